#include "objects/TaPrefab.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaDataSetData.h"
#include "files/TaDataSetInstance.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaEntity2.h"
#include "objects/TaObjectKind.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaPrefabResource.h"
#include "objects/TaSprite.h"
#include "objects/TaSpriteLibrary.h"
#include "scene/TaLayerObject.h"

#include <vector>

namespace
{
CTaPooledObjectManagerManager* Registry()
{
    return CTaPooledObjectManagerManager::GetInstance();
}

const CTaIdentifier& Empty()
{
    return TAID::GetSingleton()->empty_identifier;
}

std::vector<const CTaPrefabResource*>& BusyResources()
{
    static std::vector<const CTaPrefabResource*> s_busy;
    return s_busy;
}

bool IsObjectEntry(const CTaData& entry)
{
    return static_cast<int32_t>(entry.GetType()) == CTaData::EType::e_type_object;
}

// The kinds whose copies take the instance's layer (SetChildLayer).
bool TakesPrefabLayer(const CTaIdentifier& type)
{
    const TAID* id = TAID::GetSingleton();
    for (const CTaIdentifier* kind :
         {&id->billboard, &id->dummy_aabb2, &id->dummy_aabb3, &id->dummy_circle, &id->dummy_sphere, &id->light,
          &id->entity2, &id->sprite, &id->entity3, &id->particle_system_instance, &id->ruler, &id->text_zone})
    {
        if (type == *kind)
            return true;
    }
    return false;
}

// Copies made from the resource's point kinds are the owners' own points.
bool IsPointKind(const CTaIdentifier& type)
{
    const TAID* id = TAID::GetSingleton();
    return type == id->collision_segment_point || type == id->collision_shape_point || type == id->path_point ||
           type == id->control_point;
}
} // namespace

// --- busy resources --------------------------------------------------------------------

bool CTaPrefab::IsResourceBusy(const CTaPrefabResource* resource)
{
    for (const CTaPrefabResource* busy : BusyResources())
    {
        if (busy == resource)
            return true;
    }
    return false;
}

void CTaPrefab::PushBusyResource(const CTaPrefabResource* resource)
{
    BusyResources().push_back(resource);
}

void CTaPrefab::PopBusyResource(const CTaPrefabResource* resource)
{
    std::vector<const CTaPrefabResource*>& busy = BusyResources();
    for (size_t i = busy.size(); i > 0; --i)
    {
        if (busy[i - 1] == resource)
        {
            busy.erase(busy.begin() + static_cast<std::ptrdiff_t>(i - 1));
            return;
        }
    }
}

// --- life --------------------------------------------------------------------------------

CTaPrefabResource* CTaPrefab::FindResource(const CTaIdentifier& resource)
{
    if (resource == Empty())
        return nullptr;
    return CTaPrefabResourceManager::GetInstance()->FindPrefabResource(resource);
}

CTaPrefab::CTaPrefab(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource)
    : CTaMovable(pool, name, e_axis_xyz), m_pResource(FindResource(resource))
{
    BuildChildren();
    GenerateDataSetFromPrefabResource(m_pResource);
}

CTaPrefab::CTaPrefab(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource,
                     CTaLayer* layer)
    : CTaPrefab(pool, name, resource)
{
    m_pLayer = layer;
    SetChildLayer();
}

CTaPrefab::CTaPrefab(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource,
                     CTaLayer* layer, const CTaVector3& position, const CTaEulerAngles& rotation,
                     const CTaVector3& scale)
    : CTaMovable(pool, name, e_axis_xyz, position, rotation, scale), m_pLayer(layer),
      m_pResource(FindResource(resource))
{
    BuildChildren();
    GenerateDataSetFromPrefabResource(m_pResource);
    SetChildLayer();
}

CTaPrefab::CTaPrefab(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource,
                     CTaLayer* layer, const CTaVector3& position, const CTaEulerAngles& rotation,
                     const CTaVector3& scale, CTaArray<CTaMovable*>)
    : CTaMovable(pool, name, e_axis_xyz, position, rotation, scale), m_pLayer(layer),
      m_pResource(FindResource(resource))
{
    GenerateDataSetFromPrefabResource(m_pResource);
}

CTaPrefab::CTaPrefab(const CTaPrefab& other) : CTaPrefab(other, true) {}

CTaPrefab::CTaPrefab(const CTaPrefab& other, bool withChildren)
    : CTaMovable(other), m_pLayer(other.m_pLayer), m_pResource(other.m_pResource)
{
    if (withChildren)
        BuildChildren();
    GenerateDataSetFromPrefabResource(m_pResource);
}

CTaPrefab& CTaPrefab::operator=(const CTaPrefab& other)
{
    if (&other == this)
        return *this;
    CTaMovable::operator=(other);
    m_pLayer = other.m_pLayer;
    m_pResource = other.m_pResource;
    m_aRecords = other.m_aRecords;
    return *this;
}

CTaPrefab::~CTaPrefab()
{
    CTaPrefab::Release();
}

void CTaPrefab::Release()
{
    m_pLayer = nullptr;
    m_pResource = nullptr;
    m_aRecords.SetCount(0);
    CTaMovable::Release();
}

void CTaPrefab::BuildChildren()
{
    if (!m_pResource)
        return;
    if (NestsItself())
        return;
    PushBusyResource(m_pResource);
    CreateObjects(m_pResource->GetPrefabResourceObjects(), this);
    PopBusyResource(m_pResource);
}

bool CTaPrefab::NestsItself() const
{
    if (!IsResourceBusy(m_pResource))
        return false;
    TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Prefab '%s' contains itself: the nested instance '%s' gets no children",
          m_pResource->GetIdentifier().DebugString().GetText(), GetIdentifier().DebugString().GetText());
    return true;
}

// --- identity ------------------------------------------------------------------------------

const CTaIdentifier& CTaPrefab::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->prefab;
}

const CTaIdentifier& CTaPrefab::GetManagerIdentifier() const
{
    return TAID::GetSingleton()->prefab_manager;
}

CTaIdentifier CTaPrefab::GetPrefabResourceIdentifier() const
{
    return m_pResource ? m_pResource->GetIdentifier() : Empty();
}

void CTaPrefab::RenameObject(const CTaIdentifier& name)
{
    CTaPrefabManager* manager = CTaPrefabManager::GetInstance();
    CTaManaged* self = this;
    if (!manager->ObjectAlreadyExists(this) || !manager->RenameObject(self, name))
        SetIdentifier(name);
}

// --- children from the resource ----------------------------------------------------------------

CTaMovable* CTaPrefab::CopyTemplate(CTaMovable* object, CTaMovable* parent)
{
    const TAID* id = TAID::GetSingleton();
    const CTaIdentifier& type = object->GetTypeIdentifier();
    if (IsPointKind(type))
        return parent->FindChild(object->GetIdentifier(), false);
    if (type == id->particle_system_bucket)
        return nullptr;
    if (type == id->prefab)
    {
        CTaPrefab* nested = static_cast<CTaPrefab*>(object);
        const CTaIdentifier name = GeneratePrefabObjectIdentifier(CTaIdentifier("prefab_"));
        nested->m_pLayer = m_pLayer;
        nested->SetChildLayer();
        nested->RemoveObjectFromEngine(true);
        return static_cast<CTaMovable*>(nested->Copy(name));
    }
    CTaPooledObjectManager* manager = Registry()->FindManager(object->GetManagerIdentifier());
    if (!manager)
        return nullptr;
    TTaString<char> base = manager->GetNamePrefix();
    // A 2D entity's copy is named after what it shows, "sprite_<library>_<sprite>";
    // one without library or sprite takes the prefix alone, as other kinds do.
    if (type == id->entity2 || type == id->sprite)
    {
        const CTaEntity2* entity = static_cast<const CTaEntity2*>(object);
        if (entity->GetSpriteLibrary() && entity->GetSprite())
        {
            TTaString<char> shown = entity->GetSpriteLibrary()->GetIdentifier().DebugString() + "_" +
                                    entity->GetSprite()->GetIdentifier().DebugString();
            shown.ToLower();
            base = base + "_" + shown;
        }
    }
    const CTaIdentifier name = GeneratePrefabObjectIdentifier(CTaIdentifier(base));
    return static_cast<CTaMovable*>(object->Copy(name));
}

void CTaPrefab::CreateObjects(const CTaArray<CTaMovable*>& objects, CTaMovable* parent)
{
    parent->RemoveAllChild(true);
    for (int32_t i = 0; i < objects.GetCount(); ++i)
    {
        CTaMovable* object = objects[i];
        if (!object)
            continue;
        object->SetPoolIdentifier(GetPoolIdentifier());
        CTaMovable* child = CopyTemplate(object, parent);
        if (!child)
            continue;
        if (!child->GetParent())
            parent->AddChild(child, false);
        m_aRecords.Add({object->GetIdentifier(), child});
        // A nested instance built its own children from its own resource.
        if (object->GetTypeIdentifier() != TAID::GetSingleton()->prefab && !object->GetChildArray().IsEmpty())
        {
            const CTaArray<CTaMovable*> grandChildren = object->GetChildArray();
            CreateObjects(grandChildren, child);
        }
    }
    if (parent == this)
        RemoveObjectFromEngine(false);
}

CTaIdentifier CTaPrefab::GeneratePrefabObjectIdentifier(const CTaIdentifier& base) const
{
    const TTaString<char> text = base.DebugString();
    const CTaIdentifier& pool = Registry()->GetTopPoolIdentifier();
    for (int n = 1;; ++n)
    {
        const CTaIdentifier candidate(TaFormatAutoName("%s_%03d", text.GetText(), n));
        if (!Registry()->FindObject(pool, candidate) && !ChildExists(candidate))
            return candidate;
    }
}

// --- layers ----------------------------------------------------------------------------------------

void CTaPrefab::SetPrefabLayer(CTaLayer* layer)
{
    m_pLayer = layer;
    SetChildLayer();
}

void CTaPrefab::SetChildLayer() const
{
    const TAID* id = TAID::GetSingleton();
    const CTaArray<CTaMovable*>& children = GetChildArray();
    for (int32_t i = 0; i < children.GetCount(); ++i)
    {
        CTaMovable* child = children[i];
        const CTaIdentifier& type = child->GetTypeIdentifier();
        if (type == id->prefab)
        {
            CTaPrefab* nested = static_cast<CTaPrefab*>(child);
            nested->m_pLayer = m_pLayer;
            nested->SetChildLayer();
        }
        else if (TakesPrefabLayer(type) && child->IsLayerObject())
            static_cast<CTaLayerObject*>(child)->SetLayer(m_pLayer);
    }
}

// --- records ----------------------------------------------------------------------------------------

CTaMovable* CTaPrefab::FindChildByIdentifierResource(const CTaIdentifier& identifier) const
{
    for (int32_t i = 0; i < m_aRecords.GetCount(); ++i)
    {
        if (m_aRecords[i].identifier == identifier)
            return m_aRecords[i].child;
    }
    return nullptr;
}

CTaIdentifier CTaPrefab::GetIdentifierResourceByChild(const CTaMovable* child) const
{
    for (int32_t i = 0; i < m_aRecords.GetCount(); ++i)
    {
        if (m_aRecords[i].child == child)
            return m_aRecords[i].identifier;
    }
    return Empty();
}

bool CTaPrefab::ChildExists(const CTaIdentifier& name) const
{
    for (int32_t i = 0; i < m_aRecords.GetCount(); ++i)
    {
        if (m_aRecords[i].child && m_aRecords[i].child->GetIdentifier() == name)
            return true;
    }
    return false;
}

void CTaPrefab::RemoveChildFromPrefab(const CTaMovable* child)
{
    for (int32_t i = 0; i < m_aRecords.GetCount(); ++i)
    {
        if (m_aRecords[i].child == child)
        {
            m_aRecords.RemoveAt(i);
            return;
        }
    }
}

// --- engine ---------------------------------------------------------------------------------------------

void CTaPrefab::AddObjectIntoEngine()
{
    CTaMovable::AddObjectIntoEngine();
    for (int32_t i = 0; i < m_aRecords.GetCount(); ++i)
    {
        CTaMovable* child = m_aRecords[i].child;
        if (!child)
            continue;
        if (child->IsLayerObject())
            static_cast<CTaLayerObject*>(child)->SetLayer(m_pLayer);
        if (!child->GetParent())
        {
            child->AddObjectIntoEngine();
            AddChild(child, true);
        }
    }
}

void CTaPrefab::RemoveObjectFromEngine(bool unlink)
{
    CTaMovable::RemoveObjectFromEngine(unlink);
    for (int32_t i = 0; i < m_aRecords.GetCount(); ++i)
    {
        if (m_aRecords[i].child && m_aRecords[i].child->HasPoint())
            m_aRecords[i].child->RemoveObjectFromEngine(true);
    }
}

// --- copies ------------------------------------------------------------------------------------------------

CTaObject* CTaPrefab::Copy(const CTaIdentifier& name) const
{
    CTaPrefab* copy = new CTaPrefab(*this);
    if (name != Empty())
        copy->SetIdentifier(name);
    copy->DuplicateDataSets(*this);
    return copy;
}

CTaObject* CTaPrefab::Duplicate() const
{
    CTaPrefab* copy = new CTaPrefab(*this, false);
    copy->SetIdentifier(Registry()->GenerateIdentifierSuffix(GetIdentifier()));
    copy->DuplicateDataSets(*this);

    CTaArray<CTaMovable*> descendants;
    GetChildArray(descendants, true);
    for (int32_t i = 0; i < descendants.GetCount(); ++i)
    {
        CTaMovable* source = descendants[i];
        // Points go with the owner that lists them.
        if (source->IsPoint() || !source->IsMovable())
            continue;
        CTaMovable* twin = static_cast<CTaMovable*>(source->Duplicate());
        if (!twin)
            continue;
        copy->AddChild(twin, true);
        copy->m_aRecords.Add({GetIdentifierResourceByChild(source), twin});
    }
    copy->SetChildLayer();
    copy->RenameDuplicatedPrefabDataSetValue(this, copy);
    if (CTaPooledObjectManager* manager = Registry()->FindManager(GetManagerIdentifier()))
        manager->AddObject(copy->GetPoolIdentifier(), copy);
    return copy;
}

// --- data sets -----------------------------------------------------------------------------------------------

void CTaPrefab::GenerateDataSetFromPrefabResource(const CTaPrefabResource* resource)
{
    if (!resource)
        return;
    for (int32_t i = 0; i < resource->GetDataSetCount(); ++i)
    {
        const CTaDataSetInstance* source = resource->GetDataSet(i);
        CTaDataSetInstance* instance = new CTaDataSetInstance();
        instance->SetAssociatedDataSetInPrefabResource(CTaIdentifier(source->GetDataSetInstanceName()));
        instance->Duplicate(source);
        AddDataSet(instance);
    }
}

void CTaPrefab::RenamePrefabDataSetValueFromResource(CTaMovable* movable) const
{
    if (!movable)
        return;
    for (int32_t d = 0; d < movable->GetDataSetCount(); ++d)
    {
        CTaArray<CTaData>& entries = movable->GetDataSet(d)->GetDatas();
        for (int32_t e = 0; e < entries.GetCount(); ++e)
        {
            CTaData& entry = entries[e];
            if (!IsObjectEntry(entry) || !m_pResource)
                continue;
            const CTaIdentifier name(entry.GetObjectName());
            if (!m_pResource->HasResourceObject(name))
                continue;
            if (CTaMovable* child = FindChildByIdentifierResource(name))
                entry.SetObject(child);
        }
    }
    const CTaArray<CTaMovable*>& children = movable->GetChildArray();
    for (int32_t i = 0; i < children.GetCount(); ++i)
        RenamePrefabDataSetValueFromResource(children[i]);
}

void CTaPrefab::RenameDuplicatedPrefabDataSetValue(const CTaPrefab* source, CTaMovable* movable) const
{
    if (!source || !movable)
        return;
    for (int32_t d = 0; d < movable->GetDataSetCount(); ++d)
    {
        CTaArray<CTaData>& entries = movable->GetDataSet(d)->GetDatas();
        for (int32_t e = 0; e < entries.GetCount(); ++e)
        {
            CTaData& entry = entries[e];
            CTaObject* bound = dynamic_cast<CTaObject*>(entry.GetObject());
            if (!IsObjectEntry(entry) || !bound)
                continue;
            bool inside = false;
            if (bound->IsMovable())
                inside = source->HasChild(static_cast<CTaMovable*>(bound), true);
            else
            {
                CTaArray<CTaObject*> points;
                if (bound->GetPointArray(points))
                {
                    inside = true;
                    for (int32_t p = 0; p < points.GetCount(); ++p)
                    {
                        if (points[p] && points[p]->IsMovable() &&
                            !source->HasChild(static_cast<CTaMovable*>(points[p]), true))
                            inside = false;
                    }
                }
            }
            if (!inside || !bound->IsMovable())
                continue;
            const CTaIdentifier identifier = source->GetIdentifierResourceByChild(static_cast<CTaMovable*>(bound));
            if (identifier == Empty())
                continue;
            if (CTaMovable* counterpart = FindChildByIdentifierResource(identifier))
                entry.SetObject(counterpart);
        }
    }
    const CTaArray<CTaMovable*>& children = movable->GetChildArray();
    for (int32_t i = 0; i < children.GetCount(); ++i)
        RenameDuplicatedPrefabDataSetValue(source, children[i]);
}
