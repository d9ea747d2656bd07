/*
 * Registers prefab instances in pools, reads and writes their nodes, and binds the object entries
 * of their data sets. An instance is built completely before AddObject makes it visible in its
 * pool; the list reader and the automatic naming both go through the CreatePrefab overloads. The
 * level code reaches the manager through a static link object and a gatherer function, hooked up
 * in OnPostInitialize and unhooked in OnPreRelease. Data-set binding runs from all pools down to
 * one instance and then one data set, with a flag choosing whether names are looked up in the
 * instance's records or in its pool.
 */
#include "objects/TaPrefabManager.h"

#include "core/TaId.h"
#include "files/TaDataSetData.h"
#include "files/TaDataSetInstance.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaObjectKind.h"
#include "objects/TaPoint.h"
#include "objects/TaPointManager.h"
#include "objects/TaPrefabResource.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"

#include <cstdio>

namespace
{
// The prefab steps of the level road.
class CPrefabLinks : public CTaPrefabLinks
{
public:
    // Joins an object to the nearest prefab above it in the parent chain, so with nested prefabs
    // the innermost one takes it. An object with no prefab above it is left alone: not recorded,
    // not renamed and not put into the engine.
    void AdoptPendingObject(CTaMovable* object) override
    {
        const TAID* id = TAID::GetSingleton();
        CTaPrefab* instance = nullptr;
        for (CTaMovable* up = object->GetParent(); up; up = up->GetParent())
        {
            if (up->GetTypeIdentifier() == id->prefab)
            {
                instance = static_cast<CTaPrefab*>(up);
                break;
            }
        }
        if (!instance)
            return;
        // The record has to take the identifier before Rename changes it, because later lookups go
        // by the name the object has in the resource. An object read as "door" gets a new name in
        // the next step, yet its record still says "door".
        instance->AddChildIntoPrefab({object->GetIdentifier(), object});
        Rename(object, PrefixedName(object));
        // Layers are handed out before the object enters the engine, so any layer it receives is
        // already set when it arrives there.
        instance->SetChildLayer();
        object->AddObjectIntoEngine();

        if (!object->IsPoint())
            return;
        CTaPoint* point = static_cast<CTaPoint*>(object);
        // The parent identifier of a point is matched against the records, not against current
        // names, since the owner may have been renamed when it was adopted.
        CTaMovable* owner = instance->FindChildByIdentifierResource(point->GetParentPointIdentifier());
        if (!owner)
        {
            owner = CTaPointManager::GetInstance()->CreateParentPoint(point);
            if (!owner)
                return;
            owner->AddObjectIntoEngine();
            // Recorded under the parent identifier the points carry, so the next point of the same
            // owner finds this one instead of creating a second.
            instance->AddChildIntoPrefab({point->GetParentPointIdentifier(), owner});
        }
        owner->SetPoint(point, point->GetIndex());
        char index[16];
        std::snprintf(index, sizeof(index), "%d", point->GetIndex());
        // Replaces the prefixed name given above: the point with index 2 of an owner called
        // "path_001" becomes "path_001.2". The owner must therefore be known and named first.
        Rename(object, CTaIdentifier(owner->GetIdentifier().DebugString() + "." + index));
    }

    void ReloadAllPrefabDataSet() override { CTaPrefabManager::GetInstance()->ReloadAllPrefabDataSet(); }

    void RenamePrefabDataSetValueFromResource(const CTaIdentifier& pool, const CTaIdentifier& name) override
    {
        if (CTaPrefab* instance = static_cast<CTaPrefab*>(CTaPrefabManager::GetInstance()->FindObject(pool, name)))
            instance->RenamePrefabDataSetValueFromResource(instance);
    }

private:
    // The first free "<prefix of the object's manager>_NNN" of the top pool.
    static CTaIdentifier PrefixedName(const CTaMovable* object)
    {
        // Without a manager there is no prefix to build on, and the object keeps its present name.
        CTaPooledObjectManager* manager = CTaPooledObjectManagerManager::GetInstance()->FindManagerByObjectType(object->GetTypeIdentifier());
        if (!manager)
            return object->GetIdentifier();
        return CTaPooledObjectManagerManager::GetInstance()->GenerateIdentifierSuffix(CTaIdentifier(manager->GetNamePrefix()));
    }

    // Through the object's manager when it holds the object, so that the
    // pool's index follows.
    static void Rename(CTaMovable* object, const CTaIdentifier& name)
    {
        CTaPooledObjectManager* manager = CTaPooledObjectManagerManager::GetInstance()->FindManager(object->GetManagerIdentifier());
        CTaManaged* managed = object;
        // When there is no manager, or it refuses the rename, the identifier is set directly, so
        // the object carries the new name either way.
        if (!manager || !manager->RenameObject(managed, name))
            object->SetIdentifier(name);
    }
};

CPrefabLinks& Links()
{
    // A single object whose address stays the same, which is what lets OnPreRelease recognise its
    // own links.
    static CPrefabLinks s_links;
    return s_links;
}

// The resources of a pool's instances, for the "prefab_list" preload list.
void GatherPrefabResources(const CTaIdentifier& pool, STaLevelPreload& lists)
{
    const CTaObjectPool* found = CTaPrefabManager::GetInstance()->FindPool(pool);
    if (!found)
        return;
    for (int32_t i = 0; i < found->GetObjects().GetCount(); ++i)
    {
        // One entry is added per instance with a resource, with no check here for repeats: two
        // instances of the same resource add it twice.
        const CTaIdentifier resource = static_cast<const CTaPrefab*>(found->GetObjects()[i])->GetPrefabResourceIdentifier();
        if (resource != TAID::GetSingleton()->empty_identifier)
            lists.prefabResources.Add(resource);
    }
}
} // namespace

CTaPrefabManager::CTaPrefabManager() : CTaPooledObjectManager(TAID::GetSingleton()->prefab_manager) {}

void CTaPrefabManager::OnPostInitialize()
{
    CTaLevelManager::SetPrefabLinks(&Links());
    CTaLevel::AddPreloadGatherer(&GatherPrefabResources);
}

void CTaPrefabManager::OnPreRelease()
{
    // Cleared only while the installed links are still these, so links that someone else has set
    // in the meantime survive.
    if (CTaLevelManager::GetPrefabLinks() == &Links())
        CTaLevelManager::SetPrefabLinks(nullptr);
    CTaLevel::RemovePreloadGatherer(&GatherPrefabResources);
}

const CTaIdentifier& CTaPrefabManager::GetManagedTypeIdentifier() const
{
    return TAID::GetSingleton()->prefab;
}

CTaManaged* CTaPrefabManager::CreateObject(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    return CreatePrefab(pool, node);
}

// --- creating ---------------------------------------------------------------------------------

CTaPrefab* CTaPrefabManager::CreatePrefab(const CTaIdentifier& pool, const CTaIdentifier& name,
                                          const CTaIdentifier& resource, CTaLayer* layer,
                                          const CTaVector3& position, const CTaEulerAngles& rotation,
                                          const CTaVector3& scale)
{
    CTaPrefab* instance = new CTaPrefab(pool, name, resource, layer, position, rotation, scale);
    AddObject(pool, instance);
    return instance;
}

CTaPrefab* CTaPrefabManager::CreatePrefab(const CTaIdentifier& pool, const CTaIdentifier& name,
                                          const CTaIdentifier& resource, CTaLayer* layer,
                                          const CTaVector3& position, const CTaEulerAngles& rotation,
                                          const CTaVector3& scale, CTaArray<CTaMovable*> movables)
{
    CTaPrefab* instance = new CTaPrefab(pool, name, resource, layer, position, rotation, scale, movables);
    AddObject(pool, instance);
    return instance;
}

CTaPrefab* CTaPrefabManager::CreatePrefab(const CTaPrefab& source, const CTaIdentifier& name)
{
    CTaPrefab* copy = static_cast<CTaPrefab*>(source.Copy(name));
    if (!copy)
        return nullptr;
    AddObject(source.GetPoolIdentifier(), copy);
    return copy;
}

CTaPrefab* CTaPrefabManager::CreatePrefab(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    if (!node || node->GetIdentifier() != id->prefab)
        return nullptr;
    TTaString<char> name = node->GetAttributeValueAsString(id->name);
    // Lower-cased before the identifier is made, so a node name "Door_A" registers as "door_a".
    name.ToLower();
    CTaPrefab* instance = new CTaPrefab(pool, CTaIdentifier(name), node);
    // Registered only once it has read its node: a failed instance is never
    // seen in the pool.
    if (!instance->SerializeFrom(node))
    {
        // The constructor has already put the children into the engine, so a failed instance must
        // be taken out again before it is deleted.
        instance->RemoveObjectFromEngine(true);
        delete instance;
        return nullptr;
    }
    AddObject(pool, instance);
    return instance;
}

CTaPrefab* CTaPrefabManager::CreatePrefabAutoName(const CTaIdentifier& pool, const CTaIdentifier& resource,
                                                  CTaLayer* layer, const CTaVector3& position,
                                                  const CTaEulerAngles& rotation, const CTaVector3& scale)
{
    // The prefix already ends in an underscore and the format adds another, so number 7 gives
    // "prefab__007".
    const CTaIdentifier name = TaFindFreeAutoName(*this, pool, "%s_%03d", GetNamePrefix().GetText());
    return CreatePrefab(pool, name, resource, layer, position, rotation, scale);
}

// --- reading and writing ---------------------------------------------------------------------------

bool CTaPrefabManager::SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node, CTaMovable* parent)
{
    for (int32_t i = 0; node && i < node->GetChildCount(); ++i)
    {
        // Children of another kind and instances that fail to read come back null; they are
        // skipped and the remaining children are still read.
        CTaPrefab* instance = CreatePrefab(pool, node->GetChild(i));
        if (instance && parent)
            parent->AddChild(instance, true);
    }
    return true;
}

bool CTaPrefabManager::SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    CTaObjectPool* found = FindPool(pool);
    if (!found || !node)
        return false;
    const CTaArray<CTaManaged*>& objects = found->GetObjects();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
    {
        CTaPrefab* instance = static_cast<CTaPrefab*>(objects[i]);
        // An instance linked under a parent is left out of this flat list; only the roots of the
        // pool are written here.
        if (instance->GetParent())
            continue;
        CTaScriptTreeNode* child = new CTaScriptTreeNode(TAID::GetSingleton()->prefab);
        node->AddChild(child);
        instance->SerializeTo(child);
    }
    return true;
}

// --- data sets ---------------------------------------------------------------------------------------

void CTaPrefabManager::ReloadDataSetFields(CTaDataSetInstance* dataSet, const CTaPrefab* prefab, bool fromResource)
{
    if (!dataSet || !prefab)
        return;
    CTaArray<CTaData>& entries = dataSet->GetDatas();
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        CTaData& entry = entries[i];
        // Tested before the type, so an entry of any type with an empty object name loses its
        // binding.
        if (entry.GetObjectName().IsEmpty())
        {
            entry.SetObject(nullptr);
            continue;
        }
        if (static_cast<int32_t>(entry.GetType()) != CTaData::EType::e_type_object)
            continue;
        const CTaIdentifier name(entry.GetObjectName());
        // From the resource, the name is that of a template: "door" finds the child recorded under
        // "door" whatever it is called now, and a name without a record clears the entry.
        // Otherwise "door" must be the current name of an object in the instance's pool, and an
        // entry that is already bound keeps its object.
        if (fromResource)
            entry.SetObject(prefab->FindChildByIdentifierResource(name));
        else if (!entry.GetObject())
            entry.SetObject(CTaPooledObjectManagerManager::GetInstance()->FindObject(prefab->GetPoolIdentifier(), name));
    }
}

void CTaPrefabManager::ReloadPrefabDataSet(const CTaPrefab* prefab, bool fromResource)
{
    if (!prefab)
        return;
    for (int32_t i = 0; i < prefab->GetDataSetCount(); ++i)
        ReloadDataSetFields(prefab->GetDataSet(i), prefab, fromResource);
    const CTaPrefabResource* resource = prefab->GetPrefabResource();
    for (int32_t o = 0; resource && o < resource->GetPrefabResourceObjectCount(); ++o)
    {
        // Children are reached through the resource's templates, so a child recorded under an
        // identifier that no template has is not visited. A template without a child in this
        // instance gives null, and the inner loop ends at once.
        const CTaMovable* child =
            prefab->FindChildByIdentifierResource(resource->GetPrefabResourceObject(o)->GetIdentifier());
        for (int32_t i = 0; child && i < child->GetDataSetCount(); ++i)
            ReloadDataSetFields(child->GetDataSet(i), prefab, fromResource);
    }
}

void CTaPrefabManager::ReloadAllPrefabDataSet()
{
    for (int32_t p = 0; p < GetPoolCount(); ++p)
    {
        for (int32_t i = 0; i < GetObjectCount(p); ++i)
        {
            CTaManaged* object = GetObjectA(p, i);
            // The flag is false so that bindings already made, for instance to renamed children,
            // are kept and only the unbound entries are looked up by name.
            if (object->GetTypeIdentifier() == TAID::GetSingleton()->prefab)
                ReloadPrefabDataSet(static_cast<CTaPrefab*>(object), false);
        }
    }
}
