#include "scene/TaLevel.h"

#include "core/TaLog.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDirectory.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaResourceManager.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "physics/TaNavMeshFile.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLevelManager.h"
#include "scene/TaObject.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
CTaArray<CTaLevel::PreloadGatherer>& PreloadGatherers()
{
    static CTaArray<CTaLevel::PreloadGatherer> s_aGatherers;
    return s_aGatherers;
}

// A preload list of the file: its node name, the name of its entries and the
// resource type of the manager that finds them (null: never read back).
struct SPreloadList
{
    CTaIdentifier TAID::*list;
    CTaIdentifier TAID::*entry;
    CTaIdentifier TAID::*resourceType;
};

// The seven lists in file order; the loader reads the first six.
constexpr SPreloadList kPreloadLists[] = {
    {&TAID::texture_list, &TAID::texture, &TAID::resource_type_texture},
    {&TAID::animated_texture_list, &TAID::animated_texture, &TAID::resource_type_animated_texture},
    {&TAID::sprite_texture_list, &TAID::sprite_texture, &TAID::resource_type_texture},
    {&TAID::material_library_list, nullptr, &TAID::resource_type_material_library},
    {&TAID::submesh_list, &TAID::submesh, &TAID::resource_type_sub_mesh},
    {&TAID::mesh_list, &TAID::mesh, &TAID::resource_type_mesh},
    {&TAID::prefab_list, &TAID::prefab_resource, nullptr},
};

// Without duplicates, by name text ascending (a name before those it starts).
void SortUnique(CTaArray<CTaIdentifier>& names)
{
    std::vector<CTaIdentifier> sorted;
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        if (std::find(sorted.begin(), sorted.end(), names[i]) == sorted.end())
            sorted.push_back(names[i]);
    }
    std::sort(sorted.begin(), sorted.end(), [](const CTaIdentifier& a, const CTaIdentifier& b) {
        return std::strcmp(a.DebugString().GetText(), b.DebugString().GetText()) < 0;
    });
    names.SetCount(0);
    for (const CTaIdentifier& name : sorted)
        names.Add(name);
}

CTaPooledObjectManager* Manager(CTaIdentifier TAID::*identifier)
{
    return CTaPooledObjectManagerManager::GetInstance()->FindManager(TAID::GetSingleton()->*identifier);
}

CTaScriptTreeNode* AddChild(CTaScriptTreeNode* parent, const CTaIdentifier& name)
{
    CTaScriptTreeNode* child = new CTaScriptTreeNode(name);
    parent->AddChild(child);
    return child;
}

} // namespace

// --- tables ---------------------------------------------------------------------

bool STaLevelLoadRow::Reads(const CTaIdentifier& name) const
{
    const TAID* id = TAID::GetSingleton();
    return name == id->*node || (otherNode && name == id->*otherNode);
}

const CTaArray<STaLevelLoadRow>& CTaLevel::LevelLoadRows()
{
    static const CTaArray<STaLevelLoadRow> s_aRows = [] {
        CTaArray<STaLevelLoadRow> rows;
        const STaLevelLoadRow table[] = {
            {0x1, &TAID::settings, nullptr, nullptr},
            {0x2, &TAID::preload, nullptr, nullptr},
            {0x8, &TAID::layer_list, nullptr, nullptr},
            {0x10, &TAID::entity2, &TAID::sprite, &TAID::entity2_manager},
            {0x20, &TAID::ruler, nullptr, &TAID::ruler_manager},
            {0x80, &TAID::text_zone, nullptr, &TAID::text_zone_manager},
            {0x100, &TAID::entity, nullptr, &TAID::entity3_manager},
            {0x200, &TAID::billboard, nullptr, &TAID::billboard_manager},
            {0x400, &TAID::camera, nullptr, &TAID::camera_manager},
            {0x800, &TAID::particle_system, nullptr, &TAID::particle_system_instance_manager},
            {0x1000, &TAID::light, nullptr, &TAID::light_manager},
            {0x2000, &TAID::dummy_aabb2, nullptr, &TAID::dummy_aabb2_manager},
            {0x4000, &TAID::dummy_aabb3, nullptr, &TAID::dummy_aabb3_manager},
            {0x8000, &TAID::dummy_circle, nullptr, &TAID::dummy_circle_manager},
            {0x10000, &TAID::dummy_sphere, nullptr, &TAID::dummy_sphere_manager},
            {0x20000, &TAID::dialog, &TAID::dialog_list, &TAID::dialog_manager},
            {0x40000, &TAID::collision_segment, nullptr, &TAID::collision_segment_manager},
            {0, &TAID::collision_segment_point, &TAID::collision_shape_point, &TAID::point_manager},
            {0x80000, &TAID::collision_shape, nullptr, &TAID::collision_shape_manager},
            {0x100000, &TAID::navigation_mesh_node, nullptr, &TAID::navigation_mesh_manager},
            {0x200000, &TAID::path_node, nullptr, &TAID::path_manager},
            {0x400000, &TAID::animation, nullptr, &TAID::animation_manager},
            {0x800000, &TAID::prefab, nullptr, &TAID::prefab_manager},
        };
        for (const STaLevelLoadRow& row : table)
            rows.Add(row);
        return rows;
    }();
    return s_aRows;
}

const CTaArray<CTaIdentifier TAID::*>& CTaLevel::LevelSaveOrder()
{
    static const CTaArray<CTaIdentifier TAID::*> s_aOrder = [] {
        CTaArray<CTaIdentifier TAID::*> order;
        for (CTaIdentifier TAID::*m :
             {&TAID::point_manager, &TAID::entity2_manager, &TAID::ruler_manager, &TAID::text_zone_manager,
              &TAID::entity3_manager, &TAID::billboard_manager, &TAID::camera_manager,
              &TAID::particle_system_instance_manager, &TAID::light_manager, &TAID::dummy_aabb2_manager,
              &TAID::dummy_aabb3_manager, &TAID::dummy_circle_manager, &TAID::dummy_sphere_manager,
              &TAID::dialog_manager, &TAID::navigation_mesh_manager, &TAID::path_manager, &TAID::animation_manager,
              &TAID::prefab_manager, &TAID::collision_segment_manager, &TAID::collision_shape_manager})
            order.Add(m);
        return order;
    }();
    return s_aOrder;
}

const CTaArray<CTaIdentifier TAID::*>& CTaLevel::LevelReleaseOrder()
{
    static const CTaArray<CTaIdentifier TAID::*> s_aOrder = [] {
        CTaArray<CTaIdentifier TAID::*> order;
        for (CTaIdentifier TAID::*m :
             {&TAID::point_manager, &TAID::entity2_manager, &TAID::ruler_manager, &TAID::spline2_manager,
              &TAID::text_zone_manager, &TAID::billboard_manager, &TAID::camera_manager, &TAID::light_manager,
              &TAID::dialog_manager, &TAID::navigation_mesh_manager, &TAID::path_manager, &TAID::entity3_manager,
              &TAID::dummy_aabb2_manager, &TAID::dummy_aabb3_manager, &TAID::dummy_circle_manager,
              &TAID::dummy_sphere_manager, &TAID::animation_manager, &TAID::collision_data_manager,
              &TAID::collision_segment_manager, &TAID::collision_shape_manager,
              &TAID::collision_character_controller_manager, &TAID::particle_system_instance_manager,
              &TAID::prefab_manager})
            order.Add(m);
        return order;
    }();
    return s_aOrder;
}

void CTaLevel::AddPreloadGatherer(PreloadGatherer gatherer)
{
    if (gatherer && PreloadGatherers().Find(gatherer) < 0)
        PreloadGatherers().Add(gatherer);
}

void CTaLevel::RemovePreloadGatherer(PreloadGatherer gatherer)
{
    PreloadGatherers().Remove(gatherer);
}

// --- life ---------------------------------------------------------------------------

CTaLevel::CTaLevel(const CTaIdentifier& name)
    : CTaResource(name, TAID::GetSingleton()->resource_type_level, e_status_unloaded), m_sVersion("0.0.0")
{
}

CTaLevel::~CTaLevel()
{
    Release();
    for (int32_t i = 0; i < m_aDataSets.GetCount(); ++i)
        delete m_aDataSets[i];
}

// --- plugins and data sets ----------------------------------------------------------

void CTaLevel::AddPlugin(const CTaIdentifier& plugin)
{
    if (m_aPlugins.Find(plugin) < 0)
        m_aPlugins.Add(plugin);
}

void CTaLevel::AddPlugin(const CTaArray<CTaIdentifier>& plugins)
{
    for (int32_t i = 0; i < plugins.GetCount(); ++i)
        AddPlugin(plugins[i]);
}

CTaDataSetInstance* CTaLevel::GetDataSet(int index) const
{
    if (index < 0 || index >= m_aDataSets.GetCount())
        return nullptr;
    return m_aDataSets[index];
}

CTaArray<CTaDataSetInstance*> CTaLevel::GetDataSetArray() const
{
    CTaArray<CTaDataSetInstance*> copy;
    for (int32_t i = 0; i < m_aDataSets.GetCount(); ++i)
        copy.Add(m_aDataSets[i]);
    return copy;
}

CTaDataSetInstance* CTaLevel::FindDataSet(const CTaIdentifier& name) const
{
    for (int32_t i = 0; i < m_aDataSets.GetCount(); ++i)
    {
        if (CTaIdentifier(m_aDataSets[i]->GetDataSetInstanceName()) == name)
            return m_aDataSets[i];
    }
    return nullptr;
}

bool CTaLevel::AddDataSet(CTaDataSetInstance* instance)
{
    if (!instance || FindDataSet(CTaIdentifier(instance->GetDataSetInstanceName())))
        return false;
    m_aDataSets.Add(instance);
    return true;
}

void CTaLevel::RemoveDataSet(const CTaIdentifier& name)
{
    if (CTaDataSetInstance* instance = FindDataSet(name))
        m_aDataSets.Remove(instance);
}

// --- saving ---------------------------------------------------------------------------

TTaString<char> CTaLevel::GetFilePath() const
{
    const TTaString<char> name = GetIdentifier().DebugString();
    return CTaGlobalSettings::GetInstance()->GetGenericResourcePath() + "Levels\\" + name + "\\" + name + ".level";
}

STaLevelPreload CTaLevel::GatherPreload(const CTaIdentifier& pool)
{
    STaLevelPreload lists;
    const CTaArray<PreloadGatherer>& gatherers = PreloadGatherers();
    for (int32_t i = 0; i < gatherers.GetCount(); ++i)
        gatherers[i](pool, lists);
    for (CTaArray<CTaIdentifier>* list : {&lists.textures, &lists.animatedTextures, &lists.spriteTextures,
                                          &lists.submeshes, &lists.meshes, &lists.prefabResources})
        SortUnique(*list);
    return lists;
}

void CTaLevel::BuildTree(CTaScriptTreeNode* root)
{
    const TAID* id = TAID::GetSingleton();
    const CTaIdentifier& global = id->global;
    root->AddAttribute(CTaScriptTreeAttribute(id->engine_save_ver, SAVE_VERSION));

    CTaGlobalSettings::GetInstance()->SerializeTo(AddChild(root, id->settings));

    WritePreload(root, global);
    CTaLayerManager::GetInstance()->SerializeTo(global, root);
    WriteObjectList(root, global);

    if (!m_aPlugins.IsEmpty())
    {
        CTaScriptTreeNode* plugins = AddChild(root, id->plugins);
        for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
            AddChild(plugins, id->plugin)
                ->AddAttribute(CTaScriptTreeAttribute(id->name, m_aPlugins[i].DebugString()));
    }
    if (!m_aDataSets.IsEmpty())
    {
        CTaScriptTreeNode* dataSets = AddChild(root, id->data_set);
        for (int32_t i = 0; i < m_aDataSets.GetCount(); ++i)
            m_aDataSets[i]->SerializeTo(dataSets);
    }
}

void CTaLevel::WritePreload(CTaScriptTreeNode* root, const CTaIdentifier& pool)
{
    const TAID* id = TAID::GetSingleton();
    CTaScriptTreeNode* preload = AddChild(root, id->preload);
    const STaLevelPreload lists = GatherPreload(pool);
    const CTaArray<CTaIdentifier>* contents[] = {&lists.textures, &lists.animatedTextures, &lists.spriteTextures,
                                                 nullptr,         &lists.submeshes,        &lists.meshes,
                                                 &lists.prefabResources};
    for (size_t l = 0; l < sizeof(kPreloadLists) / sizeof(kPreloadLists[0]); ++l)
    {
        CTaScriptTreeNode* list = AddChild(preload, id->*kPreloadLists[l].list);
        if (!contents[l])
            continue; // the material libraries are written empty
        for (int32_t i = 0; i < contents[l]->GetCount(); ++i)
        {
            CTaScriptTreeNode* entry = AddChild(list, id->*kPreloadLists[l].entry);
            entry->AddAttribute(CTaScriptTreeAttribute(id->name, (*contents[l])[i].DebugString()));
        }
    }
}

void CTaLevel::WriteObjectList(CTaScriptTreeNode* root, const CTaIdentifier& pool)
{
    CTaScriptTreeNode* objects = AddChild(root, TAID::GetSingleton()->object_list);
    const CTaArray<CTaIdentifier TAID::*>& order = LevelSaveOrder();
    for (int32_t i = 0; i < order.GetCount(); ++i)
    {
        if (CTaPooledObjectManager* manager = Manager(order[i]))
            manager->SerializeTo(pool, objects);
    }
}

bool CTaLevel::Save()
{
    const TTaString<char> folder = CTaGlobalSettings::GetInstance()->GetGenericResourcePath() + "Levels\\" +
                                   GetIdentifier().DebugString();
    TaCreateDirectory(folder); // an existing folder is fine; a failure shows in the write
    CTaScriptTree tree;
    BuildTree(tree.CreateRootNode(TAID::GetSingleton()->level));
    CTaScriptTreeSerializerXML xml;
    return xml.Save(tree, GetFilePath());
}

// --- loading ----------------------------------------------------------------------------

TTaString<char> CTaLevel::GenericPathOf(const TTaString<char>& path)
{
    static const char* const kCompiledFolders[] = {"Dx9", "Linux\\OpenGL3"};
    for (const char* folder : kCompiledFolders)
    {
        const int32_t at = path.Find(folder, 0, false);
        if (at >= 0)
            return path.SubString(0, at) + "Generic" +
                   path.SubString(at + static_cast<int32_t>(std::strlen(folder)), -1);
    }
    return path;
}

bool CTaLevel::LoadLevel(CTaFileHandle* handle, uint32_t flags)
{
    if (!handle)
        return false;
    CTaFileHandle* file = nullptr;
    if (CTaFileSystemUnCached::Open(file, GenericPathOf(handle->GetName()), e_file_system_open_mode_read_binary,
                                    false) != 0 ||
        !file)
        return false;
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    const bool read = xml.LoadXmlFromFileHandle(tree, file) && LoadLevel(tree.GetRootNode(), flags);
    CTaFileSystemUnCached::Close(file);
    if (!read)
        return false;
    CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
    m_bLoaded = true;
    return true;
}

bool CTaLevel::LoadPreload(const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    CTaResourceManagerManager* resources = CTaResourceManagerManager::GetInstance();
    for (int32_t l = 0; l < node->GetChildCount(); ++l)
    {
        const CTaScriptTreeNode* list = node->GetChild(l);
        const SPreloadList* kind = nullptr;
        for (const SPreloadList& candidate : kPreloadLists)
        {
            if (candidate.resourceType && list->GetIdentifier() == id->*candidate.list)
                kind = &candidate;
        }
        if (!kind)
            continue;
        for (int32_t i = 0; i < list->GetChildCount(); ++i)
        {
            if (CTaGlobalSettings::GetInstance()->ShouldQuit())
                return false;
            TTaString<char> name = list->GetChild(i)->GetAttributeValueAsString(id->name);
            name.ToLower();
            CTaVoidResourceManager* manager = resources->FindManager(id->*kind->resourceType);
            if (!manager || !manager->FindVoidObject(CTaIdentifier(name)))
                return false;
        }
    }
    return true;
}

void CTaLevel::LoadObjects(CTaScriptTreeNode* node, uint32_t flags)
{
    const CTaIdentifier& global = TAID::GetSingleton()->global;
    const CTaArray<STaLevelLoadRow>& rows = LevelLoadRows();
    // A navigation mesh names its container shape, which the save order
    // writes after the meshes: meshes are read once everything else is.
    struct SDeferred
    {
        CTaPooledObjectManager* manager;
        CTaScriptTreeNode* node;
    };
    CTaArray<SDeferred> deferred;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        for (int32_t r = 0; r < rows.GetCount(); ++r)
        {
            const STaLevelLoadRow& row = rows[r];
            if (!row.manager || (row.flag != 0 && !(flags & row.flag)) || !row.Reads(child->GetIdentifier()))
                continue;
            if (CTaPooledObjectManager* manager = Manager(row.manager))
            {
                if (row.manager == &TAID::navigation_mesh_manager)
                    deferred.Add(SDeferred{manager, child});
                else
                    manager->ReadObject(global, child);
            }
            break;
        }
    }
    for (int32_t i = 0; i < deferred.GetCount(); ++i)
        deferred[i].manager->ReadObject(global, deferred[i].node);
}

bool CTaLevel::LoadLevel(CTaScriptTreeNode* root, uint32_t flags)
{
    const TAID* id = TAID::GetSingleton();
    CTaLevelManager::GetInstance()->ClearPendingObjects();
    if (!root || root->GetIdentifier() != id->level)
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Can not load level (root node identifier is not 'level')");
        return false;
    }
    root->GetAttributeValueAsString(id->engine_save_ver, m_sVersion);
    if (m_sVersion != SAVE_VERSION)
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Can not load level (version '%s' is too old)",
              m_sVersion.GetText());
        return false;
    }

    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    const CTaIdentifier& global = id->global;
    registry->SetTopPoolIdentifier(global);
    // The pool's collision data, once that kind's manager is registered.
    if (CTaPooledObjectManager* collisionData = Manager(&TAID::collision_data_manager))
        collisionData->CreateObject(global, nullptr);

    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
    {
        if (settings->ShouldQuit())
            return false;
        CTaScriptTreeNode* child = root->GetChild(i);
        const CTaIdentifier& name = child->GetIdentifier();
        if (name == id->settings && (flags & 0x1))
            settings->SerializeFrom(child);
        else if (name == id->preload && (flags & 0x2))
        {
            if (!LoadPreload(child))
                return false;
        }
        else if (name == id->layer_list && (flags & 0x8))
            CTaLayerManager::GetInstance()->SerializeFrom(global, child);
        else if (name == id->object_list)
        {
            LoadObjects(child, flags);
            CTaLevelManager::GetInstance()->CreateTempObjectPrefabResource();
            RecursiveLoadDataSet(child);
        }
    }

    if (CTaPrefabLinks* links = CTaLevelManager::GetPrefabLinks())
        links->ReloadAllPrefabDataSet();

    if (CTaScriptTreeNode* plugins = root->FindChild(id->plugins))
    {
        for (int32_t i = 0; i < plugins->GetChildCount(); ++i)
        {
            TTaString<char> plugin = plugins->GetChild(i)->GetAttributeValueAsString(id->name);
            plugin.ToLower();
            AddPlugin(CTaIdentifier(plugin));
        }
    }
    if (CTaScriptTreeNode* dataSets = root->FindChild(id->data_set))
    {
        for (int32_t i = 0; i < dataSets->GetChildCount(); ++i)
        {
            CTaDataSetInstance* instance = new CTaDataSetInstance();
            instance->SerializeFrom(dataSets->GetChild(i));
            if (!AddDataSet(instance))
                delete instance; // the first of that instance name stays
        }
    }
    m_bLoaded = true;
    // A resource release (the level manager's) now reaches ReleaseManager.
    SetStatus(e_status_loaded);
    return true;
}

bool CTaLevel::RecursiveLoadDataSet(CTaScriptTreeNode* node)
{
    if (!node)
        return true;
    const TAID* id = TAID::GetSingleton();
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    const CTaIdentifier pool = registry->GetTopPoolIdentifier();
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        if (CTaScriptTreeNode* list = child->FindChild(id->data_set_list))
        {
            TTaString<char> name = child->GetAttributeValueAsString(id->prefab);
            if (!name.IsEmpty())
                name = name + ".";
            name = name + child->GetAttributeValueAsString(id->name);
            name.ToLower();
            if (CTaObject* object = dynamic_cast<CTaObject*>(registry->FindObject(pool, CTaIdentifier(name))))
            {
                object->SerializeDataSetFrom(list);
                object->GenerateComponent();
            }
        }
        else if (child->GetIdentifier() == id->prefab)
        {
            if (CTaPrefabLinks* links = CTaLevelManager::GetPrefabLinks())
            {
                TTaString<char> name = child->GetAttributeValueAsString(id->name);
                name.ToLower();
                links->RenamePrefabDataSetValueFromResource(pool, CTaIdentifier(name));
            }
        }
        if (child->GetChildCount() > 0)
            RecursiveLoadDataSet(child);
    }
    return true;
}

bool CTaLevel::LoadFromMemory(const char* data, unsigned int size)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML sml;
    if (!data)
        return false;
    // The reader takes a writable image; the caller's bytes stay untouched.
    std::vector<char> image(data, data + size);
    if (!sml.LoadSmlFromMemory(tree, image.data(), size))
        return false;
    return LoadLevel(tree.GetRootNode(), LOAD_ALL);
}

bool CTaLevel::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    if (!LoadLevel(handle, LOAD_ALL))
        return false;
    LoadNavMesh(GetIdentifier());
    return true;
}

// The level's navigation-mesh file (same name) is read when it is registered
// and not loaded yet; a level without one keeps the graphs it has.
bool CTaLevel::LoadNavMesh(const CTaIdentifier& identifier)
{
    if (!CTaNavMeshFileManager::IsInstanced())
        return true;
    CTaNavMeshFileManager* manager = CTaNavMeshFileManager::GetInstance();
    const CTaResource* held = manager->FindExistVoidObject(identifier);
    if (held && held->GetStatus() != e_status_loaded)
        manager->LoadNavMesh(identifier);
    return true;
}

// --- releasing ------------------------------------------------------------------------

void CTaLevel::ReleaseManager()
{
    const TAID* id = TAID::GetSingleton();
    CTaLayerManager::GetInstance()->Clear(id->global);
    const CTaArray<CTaIdentifier TAID::*>& order = LevelReleaseOrder();
    for (int32_t i = 0; i < order.GetCount(); ++i)
    {
        CTaPooledObjectManager* manager = Manager(order[i]);
        if (!manager)
            continue;
        if (order[i] == &TAID::dialog_manager)
            manager->Clear();
        else
            manager->Clear(id->global);
    }
    m_bLoaded = false;
    SetStatus(e_status_unloaded);
    for (int32_t i = 0; i < m_aDataSets.GetCount(); ++i)
        delete m_aDataSets[i];
    m_aDataSets.SetCount(0);
}
