// CTaPrefabResource: one prefab file, "Resources\Prefab\<name>.prefab" --
// template objects with their layers, the plugins the prefab needs and its
// own data sets. The editor writes the file as XML from the pool "global"
// (Save); the asset compiler turns it into the binary script tree that the
// engine reads (LoadResourceFromFileHandle). Prefab instances
// (objects/TaPrefab.h) copy its templates and data sets.
//
// CTaPrefabResourceManager registers every prefab file of the resource
// folder, keeps the known resources in name order, answers lookups by name
// and remembers the prefab being edited.
//
// The resource owns its template objects and data sets; the manager's
// registration owns the resources. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"

class CTaDataSetInstance;
class CTaFileHandle;
class CTaLayer;
class CTaMovable;
class CTaScriptTree;
class CTaScriptTreeNode;

class CTaPrefabResource : public CTaResource
{
public:
    static constexpr const char* SAVE_VERSION = "1.3.2";

    // Identifier: the file name of name's text without folder or extension.
    // Unloaded, version "0.0.0"; then it loads itself from the resource path
    // + "Resources\Prefab\<name>.prefab" (stays unloaded without the file).
    explicit CTaPrefabResource(const CTaIdentifier& name);
    ~CTaPrefabResource() override;

    // --- resource slots ---------------------------------------------------------
    // An SML image; true only when it parses and its content loads.
    bool LoadFromMemory(const char* data, unsigned int size) override;
    // Status unloaded; data sets and templates deleted. Plugins and version stay.
    void ReleaseResource() override;
    // The SML file of the handle; the content's result (false also when it
    // does not parse).
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    void GetResourceMemoryUsage(int&, int&) const override {}
    static EResourceType StaticResourceType() { return e_resource_type_prefab; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_prefab); }

    // --- file -------------------------------------------------------------------
    // generic folder + "Resources\Prefab\<name>.prefab".
    TTaString<char> GetSourcePath() const;
    // Writes the prefab file from the pool "global"; the writer's result.
    bool Save();
    // The tree Save writes, under root (a "prefab" node).
    void BuildTree(CTaScriptTreeNode* root) const;
    // The editor's reader of the XML source named by the handle (its first
    // "Dx9" becomes "Generic").
    bool LoadPrefabResource(CTaFileHandle* handle);
    // False for null; else the tree is read and true.
    bool LoadFromStream(CTaScriptTreeNode* node);
    // Reads a prefab tree; false, logged, for a wrong root or version.
    bool LoadPrefabResource(CTaScriptTreeNode* root);

    // --- templates --------------------------------------------------------------
    int GetPrefabResourceObjectCount() const { return m_aObjects.GetCount(); }
    // No range check.
    CTaMovable* GetPrefabResourceObject(int index) const { return m_aObjects[index]; }
    CTaArray<CTaMovable*> GetPrefabResourceObjects() const { return m_aObjects; }
    // The first template of that name, or null.
    CTaMovable* FindObject(const CTaIdentifier& name) const;
    bool HasResourceObject(const CTaIdentifier& name) const { return FindObject(name) != nullptr; }
    // Whether a template instance (one level down) is of that prefab.
    bool ContainsPrefabFromPrefabResourceIdentifier(const CTaIdentifier& prefab) const;
    // Copies of the templates into the pool "global" (see TaPrefabResource.cpp). True.
    bool InstanciateObjectsInEditor(CTaLayer* layer);

    // --- version, plugins, data sets ----------------------------------------------
    const TTaString<char>& GetVersion() const { return m_sVersion; }
    bool IsLoadedFlag() const { return m_bLoaded; }
    const CTaArray<CTaIdentifier>& GetPlugins() const { return m_aPlugins; }
    bool IsLevelPlugin(const CTaIdentifier& plugin) const { return m_aPlugins.Find(plugin) >= 0; }
    void AddPlugin(const CTaIdentifier& plugin);
    void AddPlugin(const CTaArray<CTaIdentifier>& plugins);
    void RemovePlugin(const CTaIdentifier& plugin) { m_aPlugins.Remove(plugin); }

    int GetDataSetCount() const { return m_aDataSets.GetCount(); }
    // Null outside the range.
    CTaDataSetInstance* GetDataSet(int index) const;
    CTaArray<CTaDataSetInstance*> GetDataSetArray() const { return m_aDataSets; }
    CTaDataSetInstance* FindDataSet(const CTaIdentifier& name) const;
    // Appended and owned unless one of that instance name is there: false,
    // and the caller keeps it.
    bool AddDataSet(CTaDataSetInstance* instance);
    // Out of the array, not deleted.
    void RemoveDataSet(const CTaIdentifier& name);
    void RemoveDataSet(CTaDataSetInstance* instance) { m_aDataSets.Remove(instance); }

private:
    friend class CTaPrefabResourceManager;
    // Without loading: the manager's registration, which loads on demand, so
    // that a prefab nesting another finds it whatever the scan order.
    CTaPrefabResource(const CTaIdentifier& name, bool loadNow);

    bool m_bLoaded = false;
    CTaArray<CTaMovable*> m_aObjects;          // owned
    TTaString<char> m_sVersion;
    CTaArray<CTaDataSetInstance*> m_aDataSets; // owned
    CTaArray<CTaIdentifier> m_aPlugins;
};

class CTaPrefabResourceManager : public CTaResourceManager<CTaPrefabResource, CTaPrefabResourceManager>,
                                 public CTaSingleton<CTaPrefabResourceManager>
{
    friend class CTaSingleton<CTaPrefabResourceManager>;

public:
    static CTaPrefabResource* CreateEmptyObject(const TTaString<char>& name);

    // Registers every ".prefab" file below the resource path, joins the
    // resource-manager registry as "resource_type_prefab" and lists the
    // resources in registration order. The big-file path is not used. True.
    bool Initialize(const TTaString<char>& resourcePath, const TTaString<char>& bigFilePath);
    // The manager leaves the registry; the registered resources are deleted.
    void Release() override;

    int GetPrefabResourceCount() const { return m_aList.GetCount(); }
    // No range check.
    CTaPrefabResource* GetPrefabResource(int index) const { return m_aList[index]; }
    // The registration's look-up, loading on demand.
    CTaPrefabResource* FindPrefabResource(const CTaIdentifier& identifier) { return Find(identifier); }
    // Byte-for-byte name compare over the list (names are lower case).
    bool IsPrefabResourceExists(const TTaString<char>& name) const { return GetPrefabResourceByName(name); }
    CTaPrefabResource* GetPrefabResourceByName(const TTaString<char>& name) const;
    // The listed resource read again from the project's source folder, or null.
    CTaPrefabResource* FindPrefabResourceByName(const TTaString<char>& name);
    // Into the list in name order (equal names after the first), and
    // registered under path.
    void AddPrefabResource(CTaPrefabResource* resource, const TTaString<char>& path);
    // Released, then loaded from path.
    void ReloadPrefabResource(CTaPrefabResource* resource, const TTaString<char>& path);

    void SetEditorPrefabResource(CTaPrefabResource* resource) { m_pEditor = resource; }
    CTaPrefabResource* GetEditorPrefabResource() const { return m_pEditor; }

    // The compiled file of the prefab (resource path + "Resources\Prefab\"
    // + name + ".prefab") read as SML into tree; tree stays empty otherwise.
    static void GetRootNodePrefabResource(const TTaString<char>& name, CTaScriptTree& tree);

private:
    CTaPrefabResourceManager() = default;

    CTaArray<CTaPrefabResource*> m_aList; // not owned
    CTaPrefabResource* m_pEditor = nullptr;
};
