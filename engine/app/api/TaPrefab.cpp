/*
 * Exposes prefab instances to game code through the prefab manager. Creation is the one multi-step
 * path: the manager builds the instance, its data set value is renamed, its objects enter the
 * engine, and only then is a handle returned.
 */
#include "app/api/TaPrefab.h"

#include "app/api/TaLayer.h"

TaPrefab* TaPrefab::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaPrefabManager, CTaPrefab, TaPrefab>(pool, name);
}

void TaPrefab::Destroy(TaPrefab* object) { TaApiDestroy<CTaPrefabManager>(object); }

void TaPrefab::GetPrefabArray(const CTaIdentifier& pool, CTaArray<TaPrefab*>& out) { TaApiList<CTaPrefabManager, CTaPrefab>(pool, out); }

TaPrefab* TaPrefab::Duplicates(TaPrefab*) { return nullptr; }

TaPrefab* TaPrefab::Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource,
                           TaLayer* layer, const CTaVector3& position, const CTaEulerAngles& rotation,
                           const CTaVector3& scale)
{
    CTaPrefab* prefab = CTaPrefabManager::GetInstance()->CreatePrefab(pool, name, resource, TaToEngine(layer), position,
                                                                      rotation, scale);
    // The two steps below dereference the prefab, so a failed creation leaves here.
    if (!prefab)
        return nullptr;
    // The prefab is both the object called and the argument, and this runs before its objects
    // enter the engine.
    prefab->RenamePrefabDataSetValueFromResource(prefab);
    prefab->AddObjectIntoEngine();
    return TaApiCreated(prefab);
}

TaPrefab* TaPrefab::Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource,
                           const CTaIdentifier& layer, const CTaVector3& position, const CTaEulerAngles& rotation,
                           const CTaVector3& scale)
{
    // The layer name is resolved first, and whatever the lookup returns goes on untested.
    return Create(pool, name, resource, TaLayer::Find(layer), position, rotation, scale);
}

TaObject* TaPrefab::FindObjectInPrefab(TaPrefab* prefab, const CTaIdentifier& identifier)
{
    CTaMovable* child = TaToEngine(prefab)->FindChildByIdentifierResource(identifier);
    // The cast picks the CTaObject address, which is what a TaObject handle stands for.
    return child ? TaToHandle(static_cast<CTaObject*>(child)) : nullptr;
}
