/*
 * Takes objects, or single points of a shape or path, out of the scene on Do and puts them back on
 * Undo, keeping them alive in between. Each action remembers what it needs for the way back, such
 * as the parent, a place in the camera list or a place in the engine, and frees its object only if
 * it is deleted while done. The group action takes finished actions off the undo stack and moves
 * them between two stacks of its own, so that one undo or redo covers them all. The rest writes
 * and reads actions as script tree nodes.
 */
#include "undo/TaEditorActionDestroy.h"

#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "properties/QTaPropertySheets.h"
#include "files/TaDataSetData.h"
#include "files/TaDataSetInstance.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaCamera.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPath.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPoint.h"
#include "physics/TaCollisionShape.h"
#include "scene/TaMovable.h"
#include "scene/TaObject.h"
#include "undo/TaEditorActionManager.h"
#include "viewport/QTaCameraList.h"

namespace
{

// The object leaves its manager's pool and is deleted (Release, then delete).
void FreeOutOfScene(CTaObject* object)
{
    // Null is accepted because actions can be built without an object or point, and their
    // destructors still call this once they are done.
    if (!object)
        return;
    object->Release();
    delete object;
}

// A node of that name under parent, written by the object.
bool WriteUnder(CTaScriptTreeNode* parent, const char* name, CTaObject* object)
{
    // The node joins the tree before the object writes itself, so the tree owns it whatever the
    // result; a failed write leaves the node there, possibly without content.
    if (!parent || !object)
        return false;
    CTaScriptTreeNode* node = new CTaScriptTreeNode(CTaIdentifier(name));
    parent->AddChild(node);
    return object->SerializeTo(node);
}

// Looks the manager up by the identifier the object carries and then asks it for this very object.
// No manager under that identifier counts as not held.
bool HeldByManager(const CTaObject* object)
{
    CTaPooledObjectManager* manager =
        CTaPooledObjectManagerManager::GetInstance()->FindManager(object->GetManagerIdentifier());
    return manager && manager->ObjectAlreadyExists(object);
}

} // namespace

// --- the base ------------------------------------------------------------------------------

CTaEditorActionDestroy::~CTaEditorActionDestroy()
{
    // Data sets get here only through SerializeFrom, which creates them, so they are never
    // instances that a scene object holds.
    m_aDataSets.DeleteAll();
}

namespace
{

// Values of these types carry a "value" attribute; others only name and type.
bool IsPlainValue(int32_t type)
{
    return type == CTaData::EType::e_type_int || type == CTaData::EType::e_type_float ||
           type == CTaData::EType::e_type_bool || type == CTaData::EType::e_type_string;
}

} // namespace

// Builds the tree top down under a new "data_set_list" node. An int value 5 named "hp", for
// example, becomes a "data" node with the name "hp", the type name for int and the value 5. A
// value of another type gets name and type only, and SerializeFrom later passes over it.
bool CTaEditorActionDestroy::SerializeTo(CTaScriptTreeNode* parent)
{
    if (!parent)
        return false;
    const TAID* ids = TAID::GetSingleton();
    CTaScriptTreeNode* list = new CTaScriptTreeNode(CTaIdentifier("data_set_list"));
    parent->AddChild(list);
    for (int i = 0; i < m_aDataSets.GetCount(); ++i)
    {
        CTaScriptTreeNode* set = new CTaScriptTreeNode(CTaIdentifier("data_set"));
        set->AddAttribute(CTaScriptTreeAttribute(ids->name, m_aDataSets[i]->GetIdentifier().DebugString()));
        list->AddChild(set);
        const CTaArray<CTaData>& values = m_aDataSets[i]->GetDatas();
        for (int v = 0; v < values.GetCount(); ++v)
        {
            const CTaData& value = values[v];
            const int32_t type = value.GetType();
            CTaScriptTreeNode* data = new CTaScriptTreeNode(CTaIdentifier("data"));
            data->AddAttribute(CTaScriptTreeAttribute(ids->name, value.GetIdentifier().DebugString()));
            const char* typeName = CTaData::EType::DebugString(type);
            // An unknown type has no name and is written as an empty string, since the attribute
            // needs a valid text.
            data->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("type"), typeName ? typeName : ""));
            const CTaIdentifier valueKey("value");
            switch (type)
            {
            case CTaData::EType::e_type_int: data->AddAttribute(CTaScriptTreeAttribute(valueKey, value.GetValueInt())); break;
            case CTaData::EType::e_type_float:
                data->AddAttribute(CTaScriptTreeAttribute(valueKey, value.GetValueFloat()));
                break;
            case CTaData::EType::e_type_bool:
                data->AddAttribute(CTaScriptTreeAttribute(valueKey, value.GetValueBool() ? "true" : "false"));
                break;
            case CTaData::EType::e_type_string:
                data->AddAttribute(CTaScriptTreeAttribute(valueKey, value.GetValueString()));
                break;
            default: break;
            }
            set->AddChild(data);
        }
    }
    return true;
}

// Expects the "data_set_list" node itself, not the parent that SerializeTo was given. Each child
// becomes a data set without a check of its node name; only the "data" nodes below are checked.
// Sets are appended, so reading twice into the same action holds them twice.
bool CTaEditorActionDestroy::SerializeFrom(CTaScriptTreeNode* node)
{
    if (!node)
        return false;
    const TAID* ids = TAID::GetSingleton();
    const CTaIdentifier dataKey("data"), typeKey("type"), valueKey("value");
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* setNode = node->GetChild(i);
        CTaDataSetInstance* set = new CTaDataSetInstance(CTaIdentifier(setNode->GetAttributeValueAsString(ids->name).GetText()));
        // Stored before its values are read, so the action already owns the set while it is being
        // filled.
        m_aDataSets.Add(set);
        for (int v = 0; v < setNode->GetChildCount(); ++v)
        {
            const CTaScriptTreeNode* data = setNode->GetChild(v);
            if (!(data->GetIdentifier() == dataKey))
                continue;
            const int32_t type = CTaData::EType::GetAsValue(data->GetAttributeValueAsString(typeKey).GetText());
            // Values written without a "value" attribute end here; nothing of them is restored,
            // not even the name.
            if (!IsPlainValue(type))
                continue;
            CTaData value;
            value.SetIdentifier(CTaIdentifier(data->GetAttributeValueAsString(ids->name).GetText()));
            value.SetType(type);
            switch (type)
            {
            case CTaData::EType::e_type_int: value.SetValueInt(data->GetAttributeValueAsInt(valueKey)); break;
            case CTaData::EType::e_type_float: value.SetValueFloat(data->GetAttributeValueAsFloat(valueKey)); break;
            case CTaData::EType::e_type_bool: value.SetValueBool(data->GetAttributeValueAsBool(valueKey)); break;
            // Only string can arrive here, because IsPlainValue let just four types through and
            // the other three have their own case.
            default: value.SetValueString(data->GetAttributeValueAsString(valueKey)); break;
            }
            set->GetDatas().Add(value);
        }
    }
    return true;
}

// --- an object -----------------------------------------------------------------------------

CTaEditorActionObjectDestroy::CTaEditorActionObjectDestroy(CTaObject* object)
    : CTaEditorActionDestroy(object ? object->GetIdentifier() : TAID::GetSingleton()->empty_identifier),
      m_pObject(object)
{
    // The parent is recorded now because Do unhooks the object from it. It stays null for anything
    // that is not movable, so a set m_pParent also proves that the casts to CTaMovable in Do and
    // Undo hold.
    if (object && object->IsMovable())
        m_pParent = static_cast<CTaMovable*>(object)->GetParent();
}

CTaEditorActionObjectDestroy::CTaEditorActionObjectDestroy(CTaScriptTreeNode*)
    : CTaEditorActionDestroy(TAID::GetSingleton()->empty_identifier)
{
}

CTaEditorActionObjectDestroy::~CTaEditorActionObjectDestroy()
{
    // Not done means the object is in the scene and belongs to it, so it must outlive the action.
    if (IsDone())
        FreeOutOfScene(m_pObject);
}

// Works from the outside in: camera view and list, then editor, owning path or shape, engine and
// last the parent. Undo runs the same stages backwards. The object itself is not freed, so its
// pointer stays good for Undo.
void CTaEditorActionObjectDestroy::Do()
{
    CTaEditorAction::Do();
    if (!m_pObject)
        return;
    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    if (m_pObject->GetTypeIdentifier() == TAID::GetSingleton()->camera)
    {
        // The view must not keep looking through a camera that leaves the
        // scene (and is freed with this action).
        CTaCamera* camera = static_cast<CTaCamera*>(m_pObject);
        TaHandViewBackToEditorCamera(camera);
        // Set anew on each Do, so Undo restores the state found by the latest one. Find gives a
        // negative index when the camera is not in the list, and without a list the flag is false.
        m_bWasListed = g_pCameraList && g_pCameraList->GetCameras().Find(camera) >= 0;
        if (m_bWasListed)
            g_pCameraList->RemoveCameraInList(camera);
    }
    // The points are collected into a separate array first, so the loop does not depend on the
    // object's own list while they leave the editor.
    CTaArray<CTaObject*> points;
    m_pObject->GetPointArray(points);
    for (int i = 0; i < points.GetCount(); ++i)
        objects->RemoveObjectFromEditor(points[i]);
    objects->RemoveObjectFromEditor(m_pObject);
    if (m_pObject->IsPoint())
        static_cast<CTaPoint*>(m_pObject)->RemovePointFromParent(false);
    m_pObject->RemoveObjectFromEngine(true);
    if (m_pParent)
        m_pParent->RemoveChild(static_cast<CTaMovable*>(m_pObject), false);
}

// Reverses Do: the object is back under its parent and its point owner before it enters the
// engine, and in the engine before the editor gets it.
void CTaEditorActionObjectDestroy::Undo()
{
    CTaEditorAction::Undo();
    if (!m_pObject)
        return;
    if (m_pParent)
        m_pParent->AddChild(static_cast<CTaMovable*>(m_pObject), true);
    if (m_pObject->IsPoint())
        static_cast<CTaPoint*>(m_pObject)->AddPointIntoParent();
    m_pObject->AddObjectIntoEngine();
    CTaEditorObjectManager::GetInstance()->AddObjectInEditor(m_pObject);
    // The flag is set only in the camera branch of Do, which makes this cast valid. The list is
    // checked again because it may be gone since then.
    if (m_bWasListed && g_pCameraList)
        g_pCameraList->AddCameraInList(static_cast<CTaCamera*>(m_pObject));
}

// --- a point -------------------------------------------------------------------------------

CTaEditorActionPointDestroy::CTaEditorActionPointDestroy(CTaMovable* owner, CTaPoint* point)
    : CTaEditorActionDestroy(point ? point->GetIdentifier() : TAID::GetSingleton()->empty_identifier),
      m_pOwner(owner), m_pPoint(point)
{
}

CTaEditorActionPointDestroy::~CTaEditorActionPointDestroy()
{
    if (IsDone())
        FreeOutOfScene(m_pPoint);
}

// With no owner or no point only the done state changes. That covers an action read from a node,
// which has a point but no owner.
void CTaEditorActionPointDestroy::Do()
{
    CTaEditorAction::Do();
    if (!m_pOwner || !m_pPoint)
        return;
    // The local copy keeps m_pPoint unchanged whatever the call does with its argument; the lines
    // below, Undo and the destructor all still need it.
    CTaPoint* point = m_pPoint;
    m_pOwner->RemovePoint(point, true);
    CTaEditorObjectManager::GetInstance()->RemoveObjectFromEditor(m_pPoint);
    // A point a manager lists would be left there, freed, with this action.
    m_bInEngine = HeldByManager(m_pPoint);
    if (m_bInEngine)
        m_pPoint->RemoveObjectFromEngine(false);
    Sort();
}

// The owner gets the point back first, then the engine if Do found it there, then the editor.
// Sorting comes last, when the owner's list is complete again.
void CTaEditorActionPointDestroy::Undo()
{
    CTaEditorAction::Undo();
    if (!m_pOwner || !m_pPoint)
        return;
    PutBack();
    if (m_bInEngine)
        m_pPoint->AddObjectIntoEngine();
    CTaEditorObjectManager::GetInstance()->AddObjectInEditor(m_pPoint);
    Sort();
}

CTaEditorActionCollisionShapePointDestroy::CTaEditorActionCollisionShapePointDestroy(CTaCollisionShape* shape,
                                                                                     CTaCollisionShapePoint* point)
    : CTaEditorActionPointDestroy(shape, point)
{
}

// The constructor takes only a shape and a shape point, so both casts hold. Do and Undo check for
// null before they call PutBack or Sort.
void CTaEditorActionCollisionShapePointDestroy::PutBack()
{
    static_cast<CTaCollisionShape*>(m_pOwner)->AddPoint(static_cast<CTaCollisionShapePoint*>(m_pPoint));
}

void CTaEditorActionCollisionShapePointDestroy::Sort()
{
    static_cast<CTaCollisionShape*>(m_pOwner)->SortPoint();
}

bool CTaEditorActionCollisionShapePointDestroy::SerializeTo(CTaScriptTreeNode* parent)
{
    return WriteUnder(parent, "stack_action_destroy_collision_shape_point", m_pPoint);
}

CTaEditorActionPathPointDestroy::CTaEditorActionPathPointDestroy(CTaPath* path, CTaPathPoint* point)
    : CTaEditorActionPointDestroy(path, point)
{
}

// Starts with neither owner nor point. The virtual call made from a constructor runs this class's
// own SerializeFrom, which creates the point.
CTaEditorActionPathPointDestroy::CTaEditorActionPathPointDestroy(CTaScriptTreeNode* node)
    : CTaEditorActionPointDestroy(nullptr, nullptr)
{
    SerializeFrom(node);
}

void CTaEditorActionPathPointDestroy::PutBack()
{
    static_cast<CTaPath*>(m_pOwner)->AddPoint(static_cast<CTaPathPoint*>(m_pPoint));
}

void CTaEditorActionPathPointDestroy::Sort()
{
    static_cast<CTaPath*>(m_pOwner)->SortPoint();
}

bool CTaEditorActionPathPointDestroy::SerializeTo(CTaScriptTreeNode* parent)
{
    return WriteUnder(parent, "stack_action_destroy_path_point", m_pPoint);
}

bool CTaEditorActionPathPointDestroy::SerializeFrom(CTaScriptTreeNode* node)
{
    // A blank point, owned as if destroyed (out of the scene).
    if (!m_pOwner)
        FreeOutOfScene(m_pPoint);
    // A further read replaces the earlier blank point, which was freed just above as long as there
    // is no owner.
    CTaPathPoint* point = new CTaPathPoint(TAID::GetSingleton()->global, TAID::GetSingleton()->empty_identifier);
    m_pPoint = point;
    // This is the done flag of the base action. Setting it makes the destructor free the point,
    // which no scene object holds.
    m_done = 1;
    return point->SerializeFrom(node);
}

// --- the group -----------------------------------------------------------------------------

CTaEditorActionDestroyObjectList::CTaEditorActionDestroyObjectList(int count, const CTaArray<QTaItemExplorer*>&,
                                                                   const CTaArray<TTaString<char>>&,
                                                                   const CTaArray<QTaItemExplorer*>&,
                                                                   const CTaArray<TTaString<char>>&)
    : m_count(count), m_bFirstDo(true)
{
    // Pops the newest action first, so for A pushed before B and a count of 2 the done stack holds
    // B, then A. When the manager gives back null nothing is stored, so m_count can be larger than
    // the number of actions taken.
    CTaEditorActionManager* actions = CTaEditorActionManager::GetInstance();
    for (int i = 0; i < count; ++i)
        if (CTaEditorAction* action = actions->GetPopAction())
            m_done.push_back(action);
}

CTaEditorActionDestroyObjectList::CTaEditorActionDestroyObjectList(CTaScriptTreeNode*) {}

// Both stacks are owned, and an action sits on exactly one of them at a time, so none is deleted
// twice. Each then frees its own object if it is done.
CTaEditorActionDestroyObjectList::~CTaEditorActionDestroyObjectList()
{
    for (CTaEditorAction* action : m_toDo)
        delete action;
    for (CTaEditorAction* action : m_done)
        delete action;
}

void CTaEditorActionDestroyObjectList::Do()
{
    CTaEditorAction::Do();
    // Selection, explorer and sheet let go of the objects before any action runs, so none of them
    // keeps showing something that is leaving the scene.
    g_Selection.Clear(true);
    QTaExplorerManager::GetInstance()->DeselectAll();
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
    // The collected actions already ran before they were grouped; running them again here would
    // remove their objects a second time.
    if (m_bFirstDo)
    {
        m_bFirstDo = false;
        return;
    }
    // Each action moves to the other stack right after it ran. Both loops take from the back, so a
    // redo runs in the reverse order of the undo before it: undo A, B leaves B on top, and redo
    // starts with B.
    while (!m_toDo.empty())
    {
        CTaEditorAction* action = m_toDo.back();
        m_toDo.pop_back();
        action->Do();
        m_done.push_back(action);
    }
}

void CTaEditorActionDestroyObjectList::Undo()
{
    CTaEditorAction::Undo();
    // Recorded without a do, the group is still waiting for its first one:
    // after an undo every redo does its actions again.
    m_bFirstDo = false;
    while (!m_done.empty())
    {
        CTaEditorAction* action = m_done.back();
        m_done.pop_back();
        action->Undo();
        m_toDo.push_back(action);
    }
}

// The two stacks go under separate nodes: "stack_action_do" lists what a redo would run,
// "stack_action_undo" what an undo would run. Results of the single actions are ignored, so one
// that writes nothing, such as an object destroy action, does not make the group fail.
bool CTaEditorActionDestroyObjectList::SerializeTo(CTaScriptTreeNode* parent)
{
    if (!parent)
        return false;
    CTaScriptTreeNode* node = new CTaScriptTreeNode(CTaIdentifier("stack_action_destroy_list"));
    parent->AddChild(node);
    node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("stack_action_destroy_number_object"), m_count));
    CTaScriptTreeNode* toDo = new CTaScriptTreeNode(CTaIdentifier("stack_action_do"));
    node->AddChild(toDo);
    for (CTaEditorAction* action : m_toDo)
        action->SerializeTo(toDo);
    CTaScriptTreeNode* done = new CTaScriptTreeNode(CTaIdentifier("stack_action_undo"));
    node->AddChild(done);
    for (CTaEditorAction* action : m_done)
        action->SerializeTo(done);
    CTaScriptTreeNode* explorer = new CTaScriptTreeNode(CTaIdentifier("scene_explorer"));
    explorer->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("scene_explorer_add_folder"), ""));
    node->AddChild(explorer);
    return true;
}
