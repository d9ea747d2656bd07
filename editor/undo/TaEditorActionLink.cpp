/*
 * Changes which parent an object hangs under and adds copies of objects to the scene, each as a
 * step that can be undone. The link actions keep two things together, the engine's parent link and
 * the row in the scene explorer. The duplicate action makes its copies once, when it is built, and
 * holds them outside the engine until Do; Undo takes them out again without freeing them. After Do
 * has added the copies it links them among themselves and points their object references at copies
 * where there are any.
 */
#include "undo/TaEditorActionLink.h"

#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "explorers/QTaItemExplorer.h"
#include "properties/QTaPropertySheets.h"
#include "files/TaDataSetData.h"
#include "files/TaDataSetInstance.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPath.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"
#include "scene/TaMovable.h"
#include "scene/TaObject.h"

namespace
{

// The scene-explorer row of a named object; null when it has none.
QStandardItem* SceneRow(const CTaMovable* object)
{
    if (!object)
        return nullptr;
    CTaArray<QTaItemExplorer*> rows;
    if (!QTaExplorerManager::GetInstance()->FindItemInMap(object->GetIdentifier().DebugString(), rows))
        return nullptr;
    // Index 1 is the scene explorer, the same index ParentRow passes to GetRootItem. A name with
    // fewer than two rows therefore has no scene row.
    return rows.GetCount() > 1 ? rows[1] : nullptr;
}

// The scene row of a parent, or the scene root when it has none.
QStandardItem* ParentRow(const CTaMovable* parent)
{
    // The root also serves a parent that exists but has no row of its own.
    QStandardItem* row = SceneRow(parent);
    return row ? row : QTaExplorerManager::GetInstance()->GetRootItem(1);
}

// Without both rows the explorer stays as it is; callers still change the engine link.
void MoveSceneRow(const CTaMovable* child, const CTaMovable* parent)
{
    QStandardItem* childRow = SceneRow(child);
    QStandardItem* parentRow = ParentRow(parent);
    if (childRow && parentRow)
        QTaExplorerManager::GetInstance()->MoveItem(childRow, parentRow);
}

void ClearSelections()
{
    g_Selection.Clear(false);
    QTaExplorerManager::GetInstance()->DeselectAll();
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
}

} // namespace

// --- links ---------------------------------------------------------------------------------

CTaEditorActionCreateLink::CTaEditorActionCreateLink(const CTaPickableObject& parent, const CTaPickableObject& child)
    : m_pParent(parent.GetAsMovable()), m_pChild(child.GetAsMovable())
{
    // The present parent is recorded as the one to return to; null means that the child was at the
    // top level.
    if (m_pChild)
        m_pOtherParent = m_pChild->GetParent();
}

void CTaEditorActionCreateLink::Do()
{
    CTaEditorAction::Do();
    Step();
}

void CTaEditorActionCreateLink::Undo()
{
    CTaEditorAction::Undo();
    Step();
}

// Do and Undo share this step because it swaps the two parents at its end. With a child under Q
// and a new parent P, Do links to P and leaves Q as the next target; Undo links to Q and leaves P
// for a redo. A refused link returns before the swap, so the target stays the same.
void CTaEditorActionCreateLink::Step()
{
    if (!m_pChild)
        return;
    // The engine refuses to make an object its own ancestor; the row must
    // not end up inside its own subtree either.
    if (m_pParent && (m_pParent == m_pChild || m_pChild->HasChild(m_pParent, true)))
        return;
    MoveSceneRow(m_pChild, m_pParent);
    m_pChild->Link(m_pParent, true);
    std::swap(m_pParent, m_pOtherParent);
}

// The parent is read from the child itself; the first argument is not used. Unlike the create
// action there is no swap, so m_pParent stays the same through undo and redo.
CTaEditorActionDestroyLink::CTaEditorActionDestroyLink(const CTaPickableObject&, const CTaPickableObject& child)
    : m_pChild(child.GetAsMovable())
{
    if (m_pChild)
        m_pParent = m_pChild->GetParent();
}

void CTaEditorActionDestroyLink::Do()
{
    CTaEditorAction::Do();
    if (!m_pChild)
        return;
    // A null parent sends the row to the scene root.
    MoveSceneRow(m_pChild, nullptr);
    m_pChild->UnLink(m_pParent, true);
}

void CTaEditorActionDestroyLink::Undo()
{
    CTaEditorAction::Undo();
    if (!m_pChild)
        return;
    MoveSceneRow(m_pChild, m_pParent);
    m_pChild->Link(m_pParent, true);
}

// --- duplicates ----------------------------------------------------------------------------

CTaEditorActionDuplicateObjectList::CTaEditorActionDuplicateObjectList(const CTaArray<CTaMovable*>& objects)
{
    // Null sources and copies that are not movable are dropped, so m_aPairs can be shorter than
    // the given list. The copies leave the engine at once and wait for Do.
    for (int i = 0; i < objects.GetCount(); ++i)
    {
        CTaMovable* source = objects[i];
        if (!source)
            continue;
        CTaObject* made = source->Duplicate();
        if (!made || !made->IsMovable())
        {
            if (made)
            {
                // A rejected copy is in no pair, so nothing else would free it; it has to be taken
                // out of the engine and deleted here.
                made->RemoveObjectFromEngine(true);
                made->Release();
                delete made;
            }
            continue;
        }
        CTaMovable* copy = static_cast<CTaMovable*>(made);
        copy->RemoveObjectFromEngine(true);
        if (source->GetTypeIdentifier() == TAID::GetSingleton()->path)
            static_cast<CTaPath*>(copy)->RenamePathPoint();
        m_aPairs.Add(SPair{source, copy});
    }
}

CTaEditorActionDuplicateObjectList::~CTaEditorActionDuplicateObjectList()
{
    // Once done, the copies belong to the scene. An action that was never done counts as undone
    // and frees them too.
    if (IsDone())
        return;
    for (int i = 0; i < m_aPairs.GetCount(); ++i)
    {
        // A copy still listed by another copy leaves it first, so that its
        // parent's release does not take it along.
        CTaMovable* copy = m_aPairs[i].copy;
        if (CTaMovable* parent = copy->GetParent())
            parent->RemoveChild(copy, true);
    }
    // A second loop on purpose: every copy has left its parent before the first one is released.
    for (int i = 0; i < m_aPairs.GetCount(); ++i)
    {
        m_aPairs[i].copy->Release();
        delete m_aPairs[i].copy;
    }
}

// Null means that the object was not duplicated by this action. If a source is listed twice, the
// first copy is the one found.
CTaMovable* CTaEditorActionDuplicateObjectList::FindTargetBySource(CTaObject* source) const
{
    for (int i = 0; i < m_aPairs.GetCount(); ++i)
        if (m_aPairs[i].source == source)
            return m_aPairs[i].copy;
    return nullptr;
}

void CTaEditorActionDuplicateObjectList::Do()
{
    ClearSelections();
    CTaEditorAction::Do();
    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    // Each copy must be in the editor before it can be selected, because the selection takes the
    // entry the editor list holds under its name.
    for (int i = 0; i < m_aPairs.GetCount(); ++i)
    {
        CTaMovable* copy = m_aPairs[i].copy;
        copy->AddObjectIntoEngine();
        objects->AddObjectInEditor(copy);
        g_Selection.AddObject(objects->GetObjectInList(copy->GetIdentifier().DebugString()), false);
    }
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
    if (!g_Selection.IsEmpty())
    {
        QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
        // The signals are off while the rows are selected, so this selection, made by code, does
        // not run the slots meant for user clicks.
        explorers->DisconnectSignalAndSlot();
        explorers->SelectMultipleObjects(g_Selection.GetObjectList());
        explorers->ReConnectSignalAndSlot();
        if (g_pPropertySheetBase)
            g_pPropertySheetBase->BindProperties(&g_Selection.GetObjectList());
    }
    // Links and references come after the loop, when all copies are in the engine and the editor.
    // They are worked out again on each redo.
    GenerateParentChildLink();
    GenerateAllDataSetReference();
}

// Clears the selection first, as it may hold the copies that are about to leave. Links between
// copies are kept, which is why the destructor has to take them apart.
void CTaEditorActionDuplicateObjectList::Undo()
{
    ClearSelections();
    CTaEditorAction::Undo();
    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    for (int i = 0; i < m_aPairs.GetCount(); ++i)
    {
        CTaMovable* copy = m_aPairs[i].copy;
        copy->RemoveObjectFromEngine(true);
        objects->RemoveObjectFromEditor(copy);
    }
}

// Rebuilds the hierarchy inside the copied group. If P and its child C were both copied, the copy
// of C goes under the copy of P. If only C was copied, no copy of P is found and the copy of C is
// taken off any parent it has.
void CTaEditorActionDuplicateObjectList::GenerateParentChildLink()
{
    for (int i = 0; i < m_aPairs.GetCount(); ++i)
    {
        const SPair& pair = m_aPairs[i];
        CTaMovable* sourceParent =
            pair.source->IsMovable() ? static_cast<CTaMovable*>(pair.source)->GetParent() : nullptr;
        CTaMovable* parentCopy = sourceParent ? FindTargetBySource(sourceParent) : nullptr;
        if (parentCopy)
            parentCopy->AddChild(pair.copy, true);
        else if (CTaMovable* parent = pair.copy->GetParent())
            parent->RemoveChild(pair.copy, true);
    }
}

void CTaEditorActionDuplicateObjectList::GenerateAllDataSetReference()
{
    for (int i = 0; i < m_aPairs.GetCount(); ++i)
        GenerateDataSetReference(m_aPairs[i].source, m_aPairs[i].copy);
}

// Walks source and copy side by side by index, so a set or value counts only if its identifier
// matches at the same position. If A refers to B and both were copied, the copy of A now refers to
// the copy of B; if B was not copied, the value in the copy is left alone.
void CTaEditorActionDuplicateObjectList::GenerateDataSetReference(CTaObject* source, CTaObject* copy)
{
    if (!source || !copy)
        return;
    for (int s = 0; s < source->GetDataSetCount() && s < copy->GetDataSetCount(); ++s)
    {
        CTaDataSetInstance* from = source->GetDataSet(s);
        CTaDataSetInstance* to = copy->GetDataSet(s);
        if (!from || !to || !(from->GetIdentifier() == to->GetIdentifier()))
            continue;
        const CTaArray<CTaData>& values = from->GetDatas();
        CTaArray<CTaData>& targets = to->GetDatas();
        for (int v = 0; v < values.GetCount() && v < targets.GetCount(); ++v)
        {
            const CTaData& value = values[v];
            CTaData& target = targets[v];
            if (value.GetType() != CTaData::EType::e_type_object || target.GetType() != CTaData::EType::e_type_object ||
                !(value.GetIdentifier() == target.GetIdentifier()))
                continue;
            // The reference is read from the source, not from the copy, so a redo finds the same
            // target again. A null or an object of another kind gives null here and is passed
            // over.
            CTaObject* referred = dynamic_cast<CTaObject*>(value.GetObject());
            if (CTaMovable* referredCopy = referred ? FindTargetBySource(referred) : nullptr)
            {
                target.SetObject(referredCopy);
                // Object and name are set together so that both describe the same target.
                target.SetObjectName(referredCopy->GetIdentifier().DebugString());
            }
        }
    }
    const CTaIdentifier& prefab = TAID::GetSingleton()->prefab;
    if (source->GetTypeIdentifier() == prefab && copy->GetTypeIdentifier() == prefab)
    {
        // Children of a prefab need no pair of their own, so they are matched by position, up to
        // the shorter list. Their references still change only if the object referred to is itself
        // in m_aPairs.
        CTaArray<CTaMovable*> sourceChildren, copyChildren;
        static_cast<CTaMovable*>(source)->GetChildArray(sourceChildren, true);
        static_cast<CTaMovable*>(copy)->GetChildArray(copyChildren, true);
        for (int i = 0; i < sourceChildren.GetCount() && i < copyChildren.GetCount(); ++i)
            GenerateDataSetReference(sourceChildren[i], copyChildren[i]);
    }
}
