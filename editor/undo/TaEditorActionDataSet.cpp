/*
 * Adds a data-set instance to a group of objects or takes it off again, as steps that can be
 * undone and redone. The shared base keeps two arrays in step: the instance at index i belongs to
 * the object at index i. Do and Undo first update the action's own state, then change the objects,
 * then refresh the property sheet and last tell the extensions. Instances stay recorded while they
 * are off their objects, and the done state tells each destructor whether the action has to free
 * them.
 */
#include "undo/TaEditorActionDataSet.h"

#include "properties/QTaPropertySheets.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDataSetResourceManager.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"
#include "scene/TaObject.h"
#include "shell/TaExtensionsManager.h"

// Map entries with a null key, or whose pickable is not a scene object, are left out, so the loops
// over m_aObjects can use its entries without a null check. A null map leaves the list empty, and
// the bool of each entry is not looked at.
CTaEditorActionDataSetBase::CTaEditorActionDataSetBase(std::map<CTaPickableObject*, bool>* objects,
                                                       const TTaString<char>& instanceName)
    : m_sInstanceName(instanceName)
{
    if (!objects)
        return;
    for (const auto& member : *objects)
        if (CTaObject* object = member.first ? member.first->GetAsObject() : nullptr)
            m_aObjects.Add(object);
}

void CTaEditorActionDataSetBase::FreeInstances()
{
    m_aInstances.DeleteAll();
}

void CTaEditorActionDataSetBase::AttachInstances()
{
    for (int32_t i = 0; i < m_aObjects.GetCount() && i < m_aInstances.GetCount(); ++i)
        if (m_aInstances[i])
            m_aObjects[i]->AddDataSet(m_aInstances[i]);
}

// Binds the selection as it is now, not m_aObjects, so an undo made after the user picked
// something else shows that other selection. The sheet is cleared before it is bound again.
void CTaEditorActionDataSetBase::RebindDataSetSheet(bool apply)
{
    if (g_Selection.IsEmpty() || !g_pPropertySheetDataSet)
        return;
    g_pPropertySheetDataSet->Clear();
    g_pPropertySheetDataSet->BindProperties(&g_Selection.GetObjectList());
    if (apply)
        g_pPropertySheetDataSet->ApplyProperties();
}

namespace
{

CTaArray<void*> AsPointers(const CTaArray<CTaObject*>& objects)
{
    CTaArray<void*> pointers;
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        pointers.Add(objects[i]);
    return pointers;
}

} // namespace

void CTaEditorActionDataSetBase::AnnounceAdd() const
{
    CTaExtensionsManager::GetInstance()->OnAddDataSet(AsPointers(m_aObjects), CTaIdentifier(m_sInstanceName.GetText()));
}

void CTaEditorActionDataSetBase::AnnounceRemove() const
{
    CTaExtensionsManager::GetInstance()->OnRemoveDataSet(AsPointers(m_aObjects),
                                                         CTaIdentifier(m_sInstanceName.GetText()));
}

// --- add ---------------------------------------------------------------------------------

CTaEditorActionAddDataSet::CTaEditorActionAddDataSet(std::map<CTaPickableObject*, bool>* objects,
                                                     const TTaString<char>& dataSetName,
                                                     const TTaString<char>& instanceName)
    : CTaEditorActionDataSetBase(objects, instanceName), m_sDataSetName(dataSetName)
{
}

CTaEditorActionAddDataSet::~CTaEditorActionAddDataSet()
{
    // Undone, the instances are the action's; done, they are the objects'.
    if (!IsDone())
        FreeInstances();
}

void CTaEditorActionAddDataSet::Do()
{
    CTaEditorAction::Do();
    // Recorded instances mark a redo: they go back as they are, with their edited values. Only
    // when none are recorded are new ones made from the resource.
    if (m_aInstances.GetCount() > 0)
        AttachInstances();
    else
    {
        const CTaIdentifier dataSet(m_sDataSetName.GetText());
        const CTaDataSetResource* resource = CTaDataSetResourceManager::GetInstance()->FindDataSetResource(dataSet);
        for (int32_t i = 0; i < m_aObjects.GetCount(); ++i)
        {
            CTaObject* object = m_aObjects[i];
            CTaDataSetInstance* instance = object->CreateDataSet();
            instance->SetIdentifier(dataSet);
            // Undo finds the instance by this name, so it has to be set for the step to be
            // reversible.
            instance->SetDataSetInstanceName(m_sInstanceName);
            instance->Generate(resource);
            instance->GenerateComponent(object->GetIdentifier());
            // Added in object order, which keeps index i valid for AttachInstances on redo.
            m_aInstances.Add(instance);
        }
    }
    RebindDataSetSheet(true);
    AnnounceAdd();
}

void CTaEditorActionAddDataSet::Undo()
{
    CTaEditorAction::Undo();
    // Only the object's hold on the instance ends here; m_aInstances still has the pointer for
    // redo or for the destructor. An object that returns no instance of the name is passed over.
    for (int32_t i = 0; i < m_aObjects.GetCount(); ++i)
        if (CTaDataSetInstance* instance = m_aObjects[i]->TakeDataSetInstance(m_sInstanceName))
            instance->UnregisterAssociatedComponent();
    RebindDataSetSheet(false);
    AnnounceRemove();
}

// --- remove ------------------------------------------------------------------------------

CTaEditorActionRemoveDataSet::CTaEditorActionRemoveDataSet(std::map<CTaPickableObject*, bool>* objects,
                                                           const TTaString<char>& instanceName)
    : CTaEditorActionDataSetBase(objects, instanceName)
{
    // One entry per object, null where the object holds no such instance:
    // undo then leaves that object alone.
    for (int32_t i = 0; i < m_aObjects.GetCount(); ++i)
        m_aInstances.Add(m_aObjects[i]->FindDataSetInstance(m_sInstanceName));
}

CTaEditorActionRemoveDataSet::~CTaEditorActionRemoveDataSet()
{
    // After an undo the objects hold the instances again, so freeing them then would leave the
    // objects with dangling pointers.
    if (IsDone())
        FreeInstances();
}

void CTaEditorActionRemoveDataSet::Do()
{
    CTaEditorAction::Do();
    // The constructor added exactly one entry per object, so both arrays can share the index.
    for (int32_t i = 0; i < m_aObjects.GetCount(); ++i)
        if (m_aInstances[i])
            m_aObjects[i]->RemoveDataSetInstance(m_sInstanceName);
    RebindDataSetSheet(false);
    AnnounceRemove();
}

void CTaEditorActionRemoveDataSet::Undo()
{
    CTaEditorAction::Undo();
    AttachInstances();
    RebindDataSetSheet(false);
    AnnounceAdd();
}
