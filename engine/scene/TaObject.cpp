#include "scene/TaObject.h"

#include "core/TaId.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDataSetResource.h"
#include "files/TaDataSetResourceManager.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "scene/TaComponentManager.h"
#include "scene/TaPickIdRegistry.h"
#include "app/TaPlugin.h"

CTaObject::CTaObject(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaManaged(name), m_sObjectName(name.DebugString()), m_poolIdentifier(pool), m_bDestroyableFromSdk(false),
      m_uPickId(CTaPickIdRegistry::GetInstance()->Register(this))
{
}

CTaObject::CTaObject(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxisFlags)
    : CTaObject(pool, name)
{
}

CTaObject::CTaObject(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxisFlags, const CTaVector3&,
                     const CTaEulerAngles&, const CTaVector3&)
    : CTaManaged(name), m_poolIdentifier(pool), m_bDestroyableFromSdk(false),
      m_uPickId(CTaPickIdRegistry::GetInstance()->Register(this))
{
}

CTaObject::CTaObject(const CTaObject& other)
    : CTaManaged(other.GetIdentifier()), m_sObjectName(other.m_sObjectName), m_poolIdentifier(other.m_poolIdentifier),
      m_bDestroyableFromSdk(false), m_uPickId(CTaPickIdRegistry::GetInstance()->Register(this))
{
}

CTaObject& CTaObject::operator=(const CTaObject& other)
{
    if (&other == this)
        return *this;
    CTaManaged::operator=(other);
    m_poolIdentifier = other.m_poolIdentifier;
    return *this;
}

CTaObject::~CTaObject()
{
    CTaObject::Release();
    CTaPickIdRegistry::GetInstance()->Unregister(m_uPickId);
}

void CTaObject::Release()
{
    RemoveAllDataSetInstance();
}

void CTaObject::SetIdentifier(const CTaIdentifier& identifier)
{
    CTaManaged::SetIdentifier(identifier);
    m_sObjectName = identifier.DebugString();
}

const CTaArray<CTaReflectionInformation>& CTaObject::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        CTaArray<CTaReflectionInformation> records = CTaManaged::GetReflectionInformationArray();
        records.Add(CTaReflectionInformation(CTaIdentifier("Object Name"), CTaReflectionInformation::e_title, 0,
                                             nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(CTaReflectionInformation(CTaIdentifier("Identifier"), CTaReflectionInformation::e_string,
                                             TA_REFLECTION_OFFSET(CTaObject, m_sObjectName), nullptr, nullptr,
                                             nullptr, nullptr, nullptr));
        return records;
    }();
    return s_aRecords;
}

void CTaObject::SaveVariables()
{
    // Offsets count from the complete object, whatever kind this is.
    void* object = dynamic_cast<void*>(this);
    const CTaArray<CTaReflectionInformation>& records = GetReflectionInformationArray();
    for (int32_t i = 0; i < records.GetCount(); ++i)
        m_aSnapShots.Add(CTaReflectionInformationSnapShot(records[i], object));
}

void CTaObject::ResetVariables()
{
    for (int32_t i = 0; i < m_aSnapShots.GetCount(); ++i)
        m_aSnapShots[i].BackUp();
}

CTaObject* CTaObject::Copy(const CTaIdentifier&) const
{
    return nullptr;
}

CTaObject* CTaObject::Duplicate() const
{
    return nullptr;
}

void CTaObject::RemoveObjectFromEngine(bool)
{
    CTaPooledObjectManager* manager = CTaPooledObjectManagerManager::GetInstance()->FindManager(GetManagerIdentifier());
    if (manager && manager->ObjectAlreadyExists(this))
        manager->RemoveObject(this);
    for (CTaDataSetInstance* instance : m_aDataSets)
    {
        if (instance->GetAssociatedComponent())
            CTaComponentManager::GetInstance()->UnregisterComponent(instance->GetAssociatedComponent());
    }
}

void CTaObject::AddObjectIntoEngine()
{
    CTaPooledObjectManager* manager = CTaPooledObjectManagerManager::GetInstance()->FindManager(GetManagerIdentifier());
    if (!manager || manager->ObjectAlreadyExists(this))
        return;
    manager->AddObject(GetPoolIdentifier(), this);
    for (CTaDataSetInstance* instance : m_aDataSets)
    {
        if (instance->GetAssociatedComponent())
            CTaComponentManager::GetInstance()->RegisterComponent(instance->GetAssociatedComponent());
    }
}

bool CTaObject::SerializeFrom(CTaScriptTreeNode* node)
{
    TTaString<char> name;
    if (!node || !node->GetAttributeValueAsString(TAID::GetSingleton()->name, name) || name.IsEmpty())
        return true;
    // Names read from files become lower case (A to Z only) before they are
    // identifiers, so that the text kept equals the registered one.
    name.ToLower();
    RenameObject(CTaIdentifier(name));
    m_sObjectName = name;
    return true;
}

bool CTaObject::SerializeTo(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    node->AddAttribute(CTaScriptTreeAttribute(id->name, m_sObjectName));
    if (m_aDataSets.IsEmpty())
        return true;
    CTaScriptTreeNode* list = new CTaScriptTreeNode(id->data_set_list);
    for (const CTaDataSetInstance* instance : m_aDataSets)
        instance->SerializeTo(list);
    node->AddChild(list);
    return true;
}

void CTaObject::RenameObject(const CTaIdentifier&)
{
}

void CTaObject::DuplicateDataSets(const CTaObject& other)
{
    RemoveAllDataSetInstance();
    for (int32_t i = 0; i < other.m_aDataSets.GetCount(); ++i)
    {
        CTaDataSetInstance* instance = new CTaDataSetInstance();
        instance->SetAssociatedObject(this);
        instance->Duplicate(other.m_aDataSets[i]);
        m_aDataSets.Add(instance);
    }
    GenerateComponent();
}

bool CTaObject::GetPointArray(CTaArray<CTaObject*>&) const
{
    return false;
}

bool CTaObject::GetPointArray(CTaArray<CTaPoint*>&) const
{
    return false;
}

void CTaObject::SetPoint(CTaPoint*, int)
{
}

CTaPoint* CTaObject::GetPoint(int) const
{
    return nullptr;
}

void CTaObject::RemovePoint(CTaPoint*&, bool)
{
}

void CTaObject::RemovePoint(int, bool)
{
}

void CTaObject::SerializePointFrom(CTaScriptTreeNode*)
{
}

CTaDataSetInstance* CTaObject::CreateDataSet()
{
    CTaDataSetInstance* instance = new CTaDataSetInstance();
    AddDataSet(instance);
    return instance;
}

void CTaObject::AddDataSet(CTaDataSetInstance* instance)
{
    instance->SetAssociatedObject(this);
    m_aDataSets.Add(instance);
}

CTaDataSetInstance* CTaObject::FindDataSetInstance(const CTaIdentifier& name) const
{
    if (name == TAID::GetSingleton()->empty_identifier)
        return nullptr;
    for (CTaDataSetInstance* instance : m_aDataSets)
    {
        if (CTaIdentifier(instance->GetDataSetInstanceName()) == name)
            return instance;
    }
    return nullptr;
}

CTaDataSetInstance* CTaObject::FindDataSetInstance(const TTaString<char>& name) const
{
    for (CTaDataSetInstance* instance : m_aDataSets)
    {
        if (instance->GetDataSetInstanceName() == name)
            return instance;
    }
    return nullptr;
}

CTaDataSetInstance* CTaObject::FindDataSetInstanceByType(const CTaIdentifier& dataSet) const
{
    for (CTaDataSetInstance* instance : m_aDataSets)
    {
        if (instance->GetIdentifier() == dataSet)
            return instance;
    }
    return nullptr;
}

CTaDataSetInstance* CTaObject::FindDataSetInstanceByComponentType(const CTaIdentifier& plugin,
                                                                  const CTaIdentifier& component) const
{
    for (CTaDataSetInstance* instance : m_aDataSets)
    {
        const CTaPlugin* owner = instance->GetAssociatedPlugin();
        if (!owner || owner->GetIdentifier() != plugin)
            continue;
        const CTaDataSetResource* definition =
            CTaDataSetResourceManager::GetInstance()->Find(instance->GetIdentifier());
        if (definition && definition->GetAssociatedComponentIdentifier() == component)
            return instance;
    }
    return nullptr;
}

void CTaObject::DetachDataSet(int index)
{
    m_aDataSets[index]->SetAssociatedObject(nullptr);
    m_aDataSets.RemoveAt(index);
}

CTaDataSetInstance* CTaObject::TakeDataSetInstance(const TTaString<char>& name)
{
    CTaDataSetInstance* instance = FindDataSetInstance(name);
    if (!instance)
        return nullptr;
    DetachDataSet(m_aDataSets.Find(instance));
    return instance;
}

void CTaObject::RemoveDataSetInstance(const TTaString<char>& name)
{
    TakeDataSetInstance(name);
}

void CTaObject::RemoveDataSetInstance(int index)
{
    if (index < 0 || index >= m_aDataSets.GetCount())
        return;
    CTaDataSetInstance* instance = m_aDataSets[index];
    DetachDataSet(index);
    delete instance;
}

void CTaObject::RemoveAllDataSetInstance()
{
    for (int32_t i = m_aDataSets.GetCount() - 1; i >= 0; --i)
        RemoveDataSetInstance(i);
}

void CTaObject::GenerateComponent()
{
    for (CTaDataSetInstance* instance : m_aDataSets)
        instance->GenerateComponent(GetIdentifier());
}

bool CTaObject::SerializeDataSetFrom(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    if (!node || node->GetIdentifier() != id->data_set_list)
        return true;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        if (child->GetIdentifier() != id->data_set)
            continue;
        const TTaString<char>& instanceName = child->GetAttributeValueAsString(id->instance_name);
        CTaDataSetInstance* instance = FindDataSetInstance(instanceName);
        if (!instance)
            instance = CreateDataSet();
        instance->SerializeFrom(child);
    }
    return true;
}

bool CTaObject::FindReflectionInformation(const CTaIdentifier& identifier, CTaReflectionInformation& out) const
{
    return TaFindReflectionInformation(identifier, GetReflectionInformationArray(), out);
}
