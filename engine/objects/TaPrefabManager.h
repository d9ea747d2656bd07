// CTaPrefabManager: the singleton pooled manager of prefab instances
// (objects/TaPrefab.h): manager "prefab_manager", type and node "prefab",
// name prefix "prefab_". It creates, names and registers instances, reads
// and writes the "prefab" nodes of object lists and binds the object
// references of instances' data sets.
//
// While initialised it serves the level road (CTaPrefabLinks of
// scene/TaLevelManager.h) and adds the resources of a pool's instances to
// the "prefab_list" preload list of levels and prefab files. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "files/TaPooledObjectManager.h"
#include "objects/TaPrefab.h"

class CTaDataSetInstance;

class CTaPrefabManager : public CTaPooledObjectManager, public CTaSingleton<CTaPrefabManager>
{
    friend class CTaSingleton<CTaPrefabManager>;

public:
    // Installs the level links and the preload gatherer.
    void OnPreInitialize() override {}
    void OnPostInitialize() override;
    // Removes them again.
    void OnPreRelease() override;
    void OnPostRelease() override {}
    TTaString<char> GetNamePrefix() const override { return TTaString<char>("prefab_"); }
    const CTaIdentifier& GetManagedTypeIdentifier() const override;
    // CreatePrefab(pool, node).
    CTaManaged* CreateObject(const CTaIdentifier& pool, CTaScriptTreeNode* node) override;

    // The seven-argument instance, registered in the pool.
    CTaPrefab* CreatePrefab(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource,
                            CTaLayer* layer, const CTaVector3& position, const CTaEulerAngles& rotation,
                            const CTaVector3& scale);
    // The same without children (the movables are not read).
    CTaPrefab* CreatePrefab(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource,
                            CTaLayer* layer, const CTaVector3& position, const CTaEulerAngles& rotation,
                            const CTaVector3& scale, CTaArray<CTaMovable*> movables);
    // source's Copy(name), registered under source's pool; null for a null copy.
    CTaPrefab* CreatePrefab(const CTaPrefab& source, const CTaIdentifier& name);
    // Null unless the node is a "prefab"; else an instance built from the
    // node and read from it, registered only when the read succeeds.
    CTaPrefab* CreatePrefab(const CTaIdentifier& pool, CTaScriptTreeNode* node);
    // The first free "prefab__NNN" of the pool.
    CTaPrefab* CreatePrefabAutoName(const CTaIdentifier& pool, const CTaIdentifier& resource, CTaLayer* layer,
                                    const CTaVector3& position, const CTaEulerAngles& rotation,
                                    const CTaVector3& scale);

    // Every "prefab" child of node built into the pool; linked under parent
    // (world kept) when given. True.
    bool SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node, CTaMovable* parent);
    // One "prefab" child per instance of the pool without parent, in pool
    // order. False for a pool that does not exist.
    bool SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node) override;

    // Binds the object entries of one data set (see TaPrefabManager.cpp).
    static void ReloadDataSetFields(CTaDataSetInstance* dataSet, const CTaPrefab* prefab, bool fromResource);
    // The instance's own data sets, then those of its children by resource object.
    static void ReloadPrefabDataSet(const CTaPrefab* prefab, bool fromResource);
    // ReloadPrefabDataSet(instance, false) for every instance of every pool.
    void ReloadAllPrefabDataSet();

private:
    CTaPrefabManager();
};
