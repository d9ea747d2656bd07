// CTaLevel: the unit of content a designer edits and the engine loads -- the
// scene settings, the resources to load ahead, the layer list, every placed
// object, the plugins the level uses and its data sets -- kept in one XML
// script tree, "Levels\<name>\<name>.level" below the project's generic
// folder. Save writes it (the editor); LoadLevel reads it with flags that
// choose what to load (below).
//
// The objects of a loaded level live in the pool "global" of every object
// manager; the level does not own them, and ReleaseManager clears that pool
// everywhere. The managers are reached by identifier through the pooled
// object registry (files/TaPooledObjectManagerManager.h): a kind takes part
// in reading, writing and releasing as soon as its manager registers, and a
// node whose manager is missing is skipped. Preloaded resources are looked
// up the same way through the resource-manager registry.
//
// Load flags, tested per root child and per object node (LoadLevel's table
// is LevelLoadRows()): 0x1 "settings", 0x2 "preload", 0x8 "layer_list", and
// one bit per object kind from 0x10 (2D entities) to 0x800000 (prefab
// instances); collision points are always read. 0xFFFFFFFF loads all.
//
// The level owns its data-set instances (at most one per instance name).
// Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaId.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "files/TaResource.h"

#include <cstdint>

class CTaDataSetInstance;
class CTaFileHandle;
class CTaScriptTreeNode;

// One row of the level's load table: the flag that enables it (0: always),
// the node name read (and a second one, or null) and the manager, by
// identifier, that creates the object.
struct STaLevelLoadRow
{
    uint32_t flag;
    CTaIdentifier TAID::*node;
    CTaIdentifier TAID::*otherNode; // null when the row reads one name
    CTaIdentifier TAID::*manager;   // null for the rows of root children

    bool Reads(const CTaIdentifier& name) const;
};

// The resources a level loads ahead, gathered at save time, each list by name.
struct STaLevelPreload
{
    CTaArray<CTaIdentifier> textures;
    CTaArray<CTaIdentifier> animatedTextures;
    CTaArray<CTaIdentifier> spriteTextures;
    CTaArray<CTaIdentifier> submeshes;
    CTaArray<CTaIdentifier> meshes;
    CTaArray<CTaIdentifier> prefabResources;
};

class CTaLevel : public CTaResource
{
public:
    // The file format this code reads and writes.
    static constexpr const char* SAVE_VERSION = "1.3.2";
    static constexpr uint32_t LOAD_ALL = 0xFFFFFFFFu;

    // Fills the preload lists from the objects of a pool; the kinds that
    // draw with resources add one each (entities, particle systems, prefab
    // instances) when they start.
    typedef void (*PreloadGatherer)(const CTaIdentifier& pool, STaLevelPreload& lists);
    static void AddPreloadGatherer(PreloadGatherer gatherer);
    static void RemovePreloadGatherer(PreloadGatherer gatherer);

    // The 23 rows: the three root children, then the object kinds in the
    // order LoadLevel tries them.
    static const CTaArray<STaLevelLoadRow>& LevelLoadRows();
    // The managers, by identifier, in the order Save writes the object list.
    static const CTaArray<CTaIdentifier TAID::*>& LevelSaveOrder();
    // The managers, by identifier, in the order ReleaseManager clears "global"
    // (the dialogue manager, in its place, clears every pool).
    static const CTaArray<CTaIdentifier TAID::*>& LevelReleaseOrder();

    // Not loaded, version "0.0.0", no plugins, no data sets.
    explicit CTaLevel(const CTaIdentifier& name);
    // Releases the resource; deletes the data sets.
    ~CTaLevel() override;

    // --- resource slots ---------------------------------------------------------
    // An SML image of the level tree, loaded with every flag.
    bool LoadFromMemory(const char* data, unsigned int size) override;
    // ReleaseManager.
    void ReleaseResource() override { ReleaseManager(); }
    // LoadLevel with every flag, then the level's navigation mesh.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    void GetResourceMemoryUsage(int&, int&) const override {}
    static EResourceType StaticResourceType() { return e_resource_type_level; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_level); }

    // --- file -------------------------------------------------------------------
    // The path of the level file: generic folder + "Levels\<name>\<name>.level".
    TTaString<char> GetFilePath() const;
    // Builds the level tree from the pool "global" and writes it (creating
    // the level's folder); the writer's result.
    bool Save();
    // Builds the level tree of the pool "global" under root (a "level" node).
    void BuildTree(CTaScriptTreeNode* root);
    // Reads the level file the handle names, from the generic folder even
    // when the handle names the compiled copy; then "global" is the top pool
    // and the level is loaded. False when the file cannot be opened, parsed
    // or read.
    bool LoadLevel(CTaFileHandle* handle, uint32_t flags);
    // Reads a level tree (see TaLevel.cpp); false, with the error logged, for
    // a root that is not "level" or a version other than "1.3.2", and
    // without a message for a missing preload resource or a quit request.
    bool LoadLevel(CTaScriptTreeNode* root, uint32_t flags);
    // The navigation mesh of the level, through its file manager, unless it
    // is loaded already. True.
    bool LoadNavMesh(const CTaIdentifier& identifier);
    // The data sets written inside object nodes, given to the objects read.
    // True.
    bool RecursiveLoadDataSet(CTaScriptTreeNode* node);
    // The level's objects leave their layers; "global" is cleared in every
    // manager (LevelReleaseOrder); the data sets are deleted. Plugins and
    // version stay.
    void ReleaseManager();

    // The path LoadLevel reads for a handle's name: the first "Dx9", or else
    // the first "Linux\OpenGL3" (this target's compiled folder; any case),
    // becomes "Generic".
    static TTaString<char> GenericPathOf(const TTaString<char>& path);

    // --- state ------------------------------------------------------------------
    bool IsLoaded() const { return m_bLoaded; }
    const TTaString<char>& GetLevelVersion() const { return m_sVersion; }
    void SetLevelVersion(const TTaString<char>& version) { m_sVersion = version; }

    const CTaArray<CTaIdentifier>& GetPlugins() const { return m_aPlugins; }
    // Appended unless present.
    void AddPlugin(const CTaIdentifier& plugin);
    void AddPlugin(const CTaArray<CTaIdentifier>& plugins);
    // Removed, order of the others kept.
    void RemovePlugin(const CTaIdentifier& plugin) { m_aPlugins.Remove(plugin); }
    bool IsLevelPlugin(const CTaIdentifier& plugin) const { return m_aPlugins.Find(plugin) >= 0; }

    int GetDataSetCount() const { return m_aDataSets.GetCount(); }
    // Null outside the range.
    CTaDataSetInstance* GetDataSet(int index) const;
    // A new array holding the same (still owned) instances.
    CTaArray<CTaDataSetInstance*> GetDataSetArray() const;
    // The instance whose instance name is that identifier, or null.
    CTaDataSetInstance* FindDataSet(const CTaIdentifier& name) const;
    // Appended (and owned) unless one of its instance name is there already:
    // false then, and the caller keeps it.
    bool AddDataSet(CTaDataSetInstance* instance);
    // Out of the array (order kept), not deleted: the caller owns it again.
    void RemoveDataSet(const CTaIdentifier& name);
    void RemoveDataSet(CTaDataSetInstance* instance) { m_aDataSets.Remove(instance); }

    // --- shared with the prefab file, which has the same lists -----------------
    // The preload lists of a pool, each without duplicates and sorted by name.
    static STaLevelPreload GatherPreload(const CTaIdentifier& pool);
    // Appends the "preload" node of the pool's lists (seven lists) to root.
    static void WritePreload(CTaScriptTreeNode* root, const CTaIdentifier& pool);
    // Appends the "object_list" node of the pool, kinds in LevelSaveOrder.
    static void WriteObjectList(CTaScriptTreeNode* root, const CTaIdentifier& pool);
    // Reads the "preload" node; false on a missing resource or a quit.
    static bool LoadPreload(const CTaScriptTreeNode* node);

private:
    // Creates the objects of an "object_list" node allowed by the flags.
    static void LoadObjects(CTaScriptTreeNode* node, uint32_t flags);

    bool m_bLoaded = false;
    TTaString<char> m_sVersion;
    CTaArray<CTaIdentifier> m_aPlugins;
    CTaArray<CTaDataSetInstance*> m_aDataSets; // owned
};
