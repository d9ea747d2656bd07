/*
 * Loads prefab files into template objects and data sets, writes them back, and keeps the sorted
 * list of prefab resources. The loading entries parse a tree, from SML or from the XML source, and
 * end in LoadPrefabResource(root), which checks the root and version before building anything.
 * Templates are built first, then their data sets, then the resource's own data sets, because
 * object entries are bound to templates by name. Templates stay out of the engine;
 * InstanciateObjectsInEditor puts copies into the managers, and BuildTree later writes the objects
 * of the global pool rather than the templates. ReleaseResource must run before a reload that
 * should read the templates afresh.
 */
#include "objects/TaBillboard.h"
#include "objects/TaPrefabResource.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaDataSetData.h"
#include "files/TaDataSetInstance.h"
#include "files/TaFile.h"
#include "files/TaFilePath.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaCamera.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEntity2.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaPath.h"
#include "objects/TaPoint.h"
#include "objects/TaPointManager.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaRuler.h"
#include "objects/TaTextZone.h"
#include "particles/TaParticleSystemInstance.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLayerObject.h"
#include "scene/TaLevel.h"

#include <cstring>
#include <vector>

namespace
{
// Lower-casing makes names in the file independent of case: a value "Door" and a value "door" give
// the same identifier, which the lookups by name in the loader rely on.
CTaIdentifier AttributeIdentifierOf(const CTaScriptTreeNode* node, const CTaIdentifier& attribute)
{
    TTaString<char> text = node->GetAttributeValueAsString(attribute);
    text.ToLower();
    return CTaIdentifier(text);
}

// The template made for an object node, by node name; null for the kinds
// the prefab file does not hold (dialogues, navigation meshes, animations)
// and for kinds this engine has not built.
CTaMovable* NewTemplate(const CTaScriptTreeNode* node, const CTaIdentifier& pool, const CTaIdentifier& name)
{
    const TAID* id = TAID::GetSingleton();
    const CTaIdentifier& kind = node->GetIdentifier();
    // Two node names lead to the same class here, and likewise for the three-dimensional entity
    // below, so files using either name can be read.
    if (kind == id->entity2 || kind == id->sprite)
        return new CTaEntity2(pool, name);
    if (kind == id->entity3 || kind == id->entity)
        return new CTaEntity3(pool, name);
    if (kind == id->ruler)
        return new CTaRuler(pool, name);
    if (kind == id->text_zone)
        return new CTaTextZone(pool, name);
    if (kind == id->billboard)
        return new CTaBillboard(pool, name);
    if (kind == id->camera)
        return new CTaCamera(pool, name, false);
    if (kind == id->particle_system)
        return new CTaParticleSystemInstance(pool, name);
    if (kind == id->light)
        return new CTaLight(pool, name);
    if (kind == id->dummy_aabb2)
        return new CTaDummyAABB2(pool, name);
    if (kind == id->dummy_aabb3)
        return new CTaDummyAABB3(pool, name);
    if (kind == id->dummy_circle)
        return new CTaDummyCircle(pool, name);
    if (kind == id->dummy_sphere)
        return new CTaDummySphere(pool, name);
    // The owners of points: their point children come back through them.
    if (kind == id->collision_segment)
        return new CTaCollisionSegment(pool, name);
    if (kind == id->collision_shape)
        return new CTaCollisionShape(pool, name);
    if (kind == id->path_node)
        return new CTaPath(pool, name);
    if (kind == id->collision_segment_point || kind == id->collision_shape_point)
    {
        // The collision kinds register the point class of each node name.
        CTaPointManager::PointFactory factory = CTaPointManager::GetPointKind(kind);
        // A point kind that nobody has registered gives null, and the loader then skips the node
        // like any other unknown kind.
        return factory ? factory(pool, name) : nullptr;
    }
    // The nested instance takes its children from its own resource. If that resource is being
    // loaded at this moment, it is on the busy list and the instance is built without children,
    // which ends the recursion.
    if (kind == id->prefab)
        return new CTaPrefab(pool, name, AttributeIdentifierOf(node, id->prefab_resource_identifier));
    return nullptr;
}

// The kinds whose editor copies go into the given layer.
bool CopyTakesLayer(const CTaIdentifier& type)
{
    // These are type identifiers, not the node names that NewTemplate compares; the two can
    // differ, as with particle_system_instance here and particle_system there. Nested prefabs are
    // missing on purpose of the caller, which gives them their layer through SetPrefabLayer.
    const TAID* id = TAID::GetSingleton();
    for (const CTaIdentifier* kind :
         {&id->entity2, &id->ruler, &id->text_zone, &id->entity3, &id->billboard, &id->particle_system_instance,
          &id->light, &id->dummy_aabb2, &id->dummy_aabb3, &id->dummy_circle, &id->dummy_sphere})
    {
        if (type == *kind)
            return true;
    }
    return false;
}

// Binds every object entry of a data set through find (null: nothing).
template <class TFind>
void BindObjectEntries(CTaDataSetInstance* dataSet, TFind find)
{
    CTaArray<CTaData>& entries = dataSet->GetDatas();
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        // Only object entries are touched. When find returns null the entry is set to null too, so
        // an earlier binding does not survive a failed lookup.
        if (static_cast<int32_t>(entries[i].GetType()) == CTaData::EType::e_type_object)
            entries[i].SetObject(find(entries[i]));
    }
}
} // namespace

// --- life ----------------------------------------------------------------------------------

CTaPrefabResource::CTaPrefabResource(const CTaIdentifier& name) : CTaPrefabResource(name, true) {}

// The name may come with a path; only its file name part becomes the identifier, and the paths
// built later start from that identifier.
CTaPrefabResource::CTaPrefabResource(const CTaIdentifier& name, bool loadNow)
    : CTaResource(CTaIdentifier(CTaFilePath(name.DebugString(), false).getFileName()),
                  TAID::GetSingleton()->resource_type_prefab, e_status_unloaded),
      m_sVersion("0.0.0")
{
    if (!loadNow)
        return;
    const TTaString<char> path = CTaGlobalSettings::GetInstance()->GetResourcePath() + "Resources\\Prefab\\" +
                                 GetIdentifier().DebugString() + ".prefab";
    // This handle only tests whether the file exists, since LoadFromFile is given the path. If
    // there is no file, the resource stays unloaded and without templates.
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, false) == 0 && handle)
    {
        CTaFileSystemUnCached::Close(handle);
        LoadFromFile(path);
    }
}

CTaPrefabResource::~CTaPrefabResource()
{
    Release();
    CTaPrefabResource::ReleaseResource();
}

// Deletes the templates and data sets, so pointers obtained from FindObject or FindDataSet are
// invalid afterwards. Both arrays are emptied, so a second call finds nothing to delete. Plugins
// are kept.
void CTaPrefabResource::ReleaseResource()
{
    SetStatus(e_status_unloaded);
    // Without this reset the next load would skip the preload and object lists and leave the
    // resource without templates.
    m_bLoaded = false;
    // Data sets go first because their object entries can point at the templates deleted next.
    for (int32_t i = 0; i < m_aDataSets.GetCount(); ++i)
        delete m_aDataSets[i];
    m_aDataSets.SetCount(0);
    for (int32_t i = 0; i < m_aObjects.GetCount(); ++i)
        delete m_aObjects[i];
    m_aObjects.SetCount(0);
}

// --- plugins and data sets ------------------------------------------------------------------

void CTaPrefabResource::AddPlugin(const CTaIdentifier& plugin)
{
    // Repeats are dropped, which also keeps the list from doubling on a reload, as ReleaseResource
    // does not clear it.
    if (m_aPlugins.Find(plugin) < 0)
        m_aPlugins.Add(plugin);
}

void CTaPrefabResource::AddPlugin(const CTaArray<CTaIdentifier>& plugins)
{
    for (int32_t i = 0; i < plugins.GetCount(); ++i)
        AddPlugin(plugins[i]);
}

CTaDataSetInstance* CTaPrefabResource::GetDataSet(int index) const
{
    // An index outside the range, negative ones included, gives null instead of reading past the
    // array.
    return index >= 0 && index < m_aDataSets.GetCount() ? m_aDataSets[index] : nullptr;
}

CTaDataSetInstance* CTaPrefabResource::FindDataSet(const CTaIdentifier& name) const
{
    for (int32_t i = 0; i < m_aDataSets.GetCount(); ++i)
    {
        if (CTaIdentifier(m_aDataSets[i]->GetDataSetInstanceName()) == name)
            return m_aDataSets[i];
    }
    return nullptr;
}

// On true the resource owns the data set and ReleaseResource deletes it. On false, for null or an
// instance name already present, the caller still owns it and has to delete it.
bool CTaPrefabResource::AddDataSet(CTaDataSetInstance* instance)
{
    if (!instance || FindDataSet(CTaIdentifier(instance->GetDataSetInstanceName())))
        return false;
    m_aDataSets.Add(instance);
    return true;
}

void CTaPrefabResource::RemoveDataSet(const CTaIdentifier& name)
{
    if (CTaDataSetInstance* instance = FindDataSet(name))
        m_aDataSets.Remove(instance);
}

// --- templates ---------------------------------------------------------------------------------

CTaMovable* CTaPrefabResource::FindObject(const CTaIdentifier& name) const
{
    // The first template of that name wins. The loader uses this search to bind data-set entries,
    // so template names should be unique within a prefab.
    for (int32_t i = 0; i < m_aObjects.GetCount(); ++i)
    {
        if (m_aObjects[i]->GetIdentifier() == name)
            return m_aObjects[i];
    }
    return nullptr;
}

// Looks at the direct templates only. If this prefab holds an instance of B, and B holds one of C,
// asking for C gives false here; a full search for cycles has to descend by itself.
bool CTaPrefabResource::ContainsPrefabFromPrefabResourceIdentifier(const CTaIdentifier& prefab) const
{
    for (int32_t i = 0; i < m_aObjects.GetCount(); ++i)
    {
        if (m_aObjects[i]->GetTypeIdentifier() != TAID::GetSingleton()->prefab)
            continue;
        if (static_cast<const CTaPrefab*>(m_aObjects[i])->GetPrefabResourceIdentifier() == prefab)
            return true;
    }
    return false;
}

// Works in three passes: copy and register every template, bind the resource's own data sets to
// the templates, then bind the data sets of the copies to registered objects.
bool CTaPrefabResource::InstanciateObjectsInEditor(CTaLayer* layer)
{
    const TAID* id = TAID::GetSingleton();
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    for (int32_t i = 0; i < m_aObjects.GetCount(); ++i)
    {
        CTaMovable* source = m_aObjects[i];
        CTaPooledObjectManager* manager = registry->FindManager(source->GetManagerIdentifier());
        if (!manager)
            continue;
        const CTaIdentifier& type = source->GetTypeIdentifier();
        // The empty name asks for no new name. The last pass finds each copy by its template's
        // identifier, so it depends on the copies being registered under that same name.
        CTaMovable* copy = static_cast<CTaMovable*>(source->Copy(TAID::GetSingleton()->empty_identifier));
        if (!copy)
            continue;
        // A prefab passes the layer on to its children, so it has a call of its own. For the
        // others both tests are needed: the type must be one of the listed kinds, and
        // IsLayerObject must hold before the cast.
        if (type == id->prefab)
            static_cast<CTaPrefab*>(copy)->SetPrefabLayer(layer);
        else if (CopyTakesLayer(type) && copy->IsLayerObject())
            static_cast<CTaLayerObject*>(copy)->SetLayer(layer);
        manager->AddObject(copy->GetPoolIdentifier(), copy);
    }
    // These entries are bound to the templates, not to the copies just made, because FindObject
    // searches only this resource.
    for (int32_t d = 0; d < m_aDataSets.GetCount(); ++d)
        BindObjectEntries(m_aDataSets[d], [this](const CTaData& entry) -> CTaManaged* {
            return FindObject(CTaIdentifier(entry.GetObjectName()));
        });
    // A separate pass, because an entry may name an object copied later: the first copy can refer
    // to the fourth only once all four are registered.
    for (int32_t i = 0; i < m_aObjects.GetCount(); ++i)
    {
        CTaObject* copy = dynamic_cast<CTaObject*>(registry->FindObject(id->global, m_aObjects[i]->GetIdentifier()));
        for (int32_t d = 0; copy && d < copy->GetDataSetCount(); ++d)
            BindObjectEntries(copy->GetDataSet(d), [registry, id](const CTaData& entry) -> CTaManaged* {
                const CTaIdentifier name(entry.GetObjectName());
                const CTaIdentifier& pool = registry->GetTopPoolIdentifier();
                // The subtype "all" searches across the managers; any other subtype limits the
                // search to the manager of that type, so an object of another kind with the same
                // name is not taken. A subtype without a manager clears the entry.
                if (entry.GetSubType() == CTaIdentifier("all"))
                    return registry->FindObject(pool, name);
                CTaPooledObjectManager* kind = registry->FindManagerByObjectType(entry.GetSubType());
                return kind ? kind->FindObject(pool, name) : nullptr;
            });
    }
    return true;
}

// --- writing -------------------------------------------------------------------------------------

TTaString<char> CTaPrefabResource::GetSourcePath() const
{
    // Built on the generic resource path, where the XML source lies, whereas the constructor looks
    // under GetResourcePath. For the identifier "door" the path ends in
    // "Resources\Prefab\door.prefab".
    return CTaGlobalSettings::GetInstance()->GetGenericResourcePath() + "Resources\\Prefab\\" +
           GetIdentifier().DebugString() + ".prefab";
}

// Preload, layers and objects are taken from the global pool as it stands at the time of the call;
// only plugins and data sets come from this resource. Changes made to the templates themselves are
// therefore not written.
void CTaPrefabResource::BuildTree(CTaScriptTreeNode* root) const
{
    const TAID* id = TAID::GetSingleton();
    root->AddAttribute(CTaScriptTreeAttribute(id->engine_save_ver, SAVE_VERSION));
    // The order of these calls is the order in the file, and the loader handles the root's
    // children in that order: resources and layers have to come before the objects that use them.
    CTaLevel::WritePreload(root, id->global);
    CTaLayerManager::GetInstance()->SerializeTo(id->global, root);
    CTaLevel::WriteObjectList(root, id->global);
    // An empty list writes no node at all, which the loader reads as an empty list; the same goes
    // for the data sets below.
    if (!m_aPlugins.IsEmpty())
    {
        CTaScriptTreeNode* plugins = new CTaScriptTreeNode(id->plugins);
        root->AddChild(plugins);
        for (int32_t i = 0; i < m_aPlugins.GetCount(); ++i)
        {
            CTaScriptTreeNode* plugin = new CTaScriptTreeNode(id->plugin);
            plugin->AddAttribute(CTaScriptTreeAttribute(id->name, m_aPlugins[i].DebugString()));
            plugins->AddChild(plugin);
        }
    }
    if (!m_aDataSets.IsEmpty())
    {
        CTaScriptTreeNode* dataSets = new CTaScriptTreeNode(id->data_set_list);
        root->AddChild(dataSets);
        for (int32_t i = 0; i < m_aDataSets.GetCount(); ++i)
            m_aDataSets[i]->SerializeTo(dataSets);
    }
}

bool CTaPrefabResource::Save()
{
    CTaScriptTree tree;
    // The root must be called "prefab" and carry the save version, or LoadPrefabResource will
    // refuse the file.
    BuildTree(tree.CreateRootNode(TAID::GetSingleton()->prefab));
    CTaScriptTreeSerializerXML xml;
    return xml.Save(tree, GetSourcePath());
}

// --- reading ---------------------------------------------------------------------------------------

bool CTaPrefabResource::LoadFromMemory(const char* data, unsigned int size)
{
    if (!data)
        return false;
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML sml;
    // The parser is handed a writable buffer, so it gets a copy and the caller's const data stays
    // as it was.
    std::vector<char> image(data, data + size);
    if (!sml.LoadSmlFromMemory(tree, image.data(), size))
        return false;
    return LoadPrefabResource(tree.GetRootNode());
}

bool CTaPrefabResource::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML sml;
    if (!handle || !sml.LoadSmlFromFileHandle(tree, handle) || !tree.GetRootNode())
        return false;
    // The content check's result: a prefab whose root or version is refused
    // is not counted as loaded.
    if (LoadPrefabResource(tree.GetRootNode()))
        return true;
    SetStatus(e_status_unloaded);
    return false;
}

bool CTaPrefabResource::LoadFromStream(CTaScriptTreeNode* node)
{
    if (!node)
        return false;
    LoadPrefabResource(node);
    return true;
}

// Only the name of the handle is used: it is turned into the generic path, and the XML source
// there is opened separately. The caller's handle is not read or closed here, so the caller must
// still close it.
bool CTaPrefabResource::LoadPrefabResource(CTaFileHandle* handle)
{
    SetStatus(e_status_loading);
    if (!handle)
        return false;
    CTaFile file;
    if (file.Open(CTaLevel::GenericPathOf(handle->GetName()), e_file_system_open_mode_read_binary, false) != 0)
        return false;
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    const bool parsed = xml.LoadXmlFromFileHandle(tree, file.GetHandle());
    // The tree now holds everything that was parsed, so the file can be closed before the
    // templates are built, which may open other files for nested prefabs.
    file.Close();
    if (!parsed || !LoadPrefabResource(tree.GetRootNode()))
    {
        SetStatus(e_status_unloaded);
        return false;
    }
    SetStatus(e_status_loaded);
    return true;
}

bool CTaPrefabResource::LoadPrefabResource(CTaScriptTreeNode* root)
{
    const TAID* id = TAID::GetSingleton();
    SetStatus(e_status_loading);
    // Requested without a node before any object is read, so it is already done when the collision
    // templates are built.
    if (CTaPooledObjectManager* collisionData =
            CTaPooledObjectManagerManager::GetInstance()->FindManager(id->collision_data_manager))
        collisionData->CreateObject(id->global, nullptr);
    if (!root || root->GetIdentifier() != id->prefab)
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Can not load prefab (root node identifier is not 'prefab')");
        return false;
    }
    root->GetAttributeValueAsString(id->engine_save_ver, m_sVersion);
    // The version has to equal SAVE_VERSION exactly; a higher one is refused just like a lower
    // one.
    if (m_sVersion != SAVE_VERSION)
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Can not load prefab (version '%s' is too old)",
              m_sVersion.GetText());
        return false;
    }

    // While its templates are made, an instance of this prefab met below
    // (the prefab nesting itself) is built without children.
    CTaPrefab::PushBusyResource(this);
    // Failures inside the loop clear this flag instead of returning, so that PopBusyResource below
    // is reached on every path. A return from inside would leave the resource marked busy, and its
    // later instances would get no children.
    bool read = true;
    for (int32_t i = 0; read && i < root->GetChildCount(); ++i)
    {
        if (CTaGlobalSettings::GetInstance()->ShouldQuit())
        {
            read = false;
            break;
        }
        CTaScriptTreeNode* child = root->GetChild(i);
        const CTaIdentifier& name = child->GetIdentifier();
        // Preload and objects are read only while the resource is not loaded, so loading again
        // without ReleaseResource does not double the templates. The layer list has no such test
        // and is read each time.
        if (name == id->preload && !m_bLoaded)
        {
            if (!CTaLevel::LoadPreload(child))
            {
                // When loading stops because the program is quitting, the status is left as it is;
                // only a real preload failure marks the resource unloaded.
                if (!CTaGlobalSettings::GetInstance()->ShouldQuit())
                    SetStatus(e_status_unloaded);
                read = false;
            }
        }
        else if (name == id->layer_list)
            CTaLayerManager::GetInstance()->SerializeFrom(id->global, child);
        else if (name == id->object_list && !m_bLoaded)
        {
            for (int32_t o = 0; o < child->GetChildCount(); ++o)
            {
                CTaScriptTreeNode* node = child->GetChild(o);
                CTaMovable* object = NewTemplate(node, id->global, AttributeIdentifierOf(node, id->name));
                if (!object)
                    continue;
                // The layer is taken off the node before the template reads it, so the template
                // does not pick one up. Layers are given to the copies instead.
                if (const CTaScriptTreeAttribute* layer = node->FindAttribute(id->layer))
                {
                    // A copy, because the found attribute belongs to the node it is about to be
                    // removed from, and a reference to it could go stale during the removal.
                    const CTaScriptTreeAttribute doomed = *layer;
                    node->RemoveAttribute(doomed);
                }
                object->SerializeFrom(node);
                // Reading may have put the object into the engine. A template is only a pattern to
                // copy from, so it is taken out again before it is stored.
                object->RemoveObjectFromEngine(true);
                m_aObjects.Add(object);
            }
            // Data sets are read in a second pass, when all templates of the list exist, so it
            // does not matter whether an object they name stands earlier or later in the file.
            // Nodes for which no template was made find nothing and are skipped.
            for (int32_t o = 0; o < child->GetChildCount(); ++o)
            {
                CTaScriptTreeNode* node = child->GetChild(o);
                CTaScriptTreeNode* list = node->FindChild(id->data_set_list);
                if (!list)
                    continue;
                if (CTaMovable* object = FindObject(AttributeIdentifierOf(node, id->name)))
                    object->SerializeDataSetFrom(list);
            }
        }
    }
    CTaPrefab::PopBusyResource(this);
    if (!read)
        return false;

    if (CTaScriptTreeNode* plugins = root->FindChild(id->plugins))
    {
        for (int32_t i = 0; i < plugins->GetChildCount(); ++i)
            AddPlugin(AttributeIdentifierOf(plugins->GetChild(i), id->name));
    }
    if (CTaScriptTreeNode* dataSets = root->FindChild(id->data_set_list))
    {
        for (int32_t i = 0; i < dataSets->GetChildCount(); ++i)
        {
            const CTaScriptTreeNode* node = dataSets->GetChild(i);
            CTaDataSetInstance* instance = new CTaDataSetInstance();
            instance->SerializeFrom(node);
            // Goes over the same data nodes again to bind object entries to templates. An entry
            // whose value names no template stays as SerializeFrom left it.
            for (int32_t e = 0; e < node->GetChildCount(); ++e)
            {
                const CTaScriptTreeNode* data = node->GetChild(e);
                if (data->GetIdentifier() != id->data || data->GetAttributeValueAsString(id->type) != "object")
                    continue;
                CTaData* entry = instance->FindData(AttributeIdentifierOf(data, id->name));
                CTaMovable* object = FindObject(AttributeIdentifierOf(data, id->value));
                if (entry && object)
                {
                    entry->SetObjectName(data->GetAttributeValueAsString(id->value));
                    entry->SetObject(object);
                }
            }
            if (!AddDataSet(instance))
                delete instance; // the first of that instance name stays
        }
    }
    // Set only after plugins and data sets are in, so a load that broke off earlier does not count
    // as complete and may read its objects again.
    m_bLoaded = true;
    SetStatus(e_status_loaded);
    return true;
}

// --- the manager ------------------------------------------------------------------------------------

CTaPrefabResource* CTaPrefabResourceManager::CreateEmptyObject(const TTaString<char>& name)
{
    // Passing false makes the resource without touching the disk; it has a name but no templates
    // until something loads it.
    return new CTaPrefabResource(CTaIdentifier(CTaFilePath(name, false).getFileName()), false);
}

bool CTaPrefabResourceManager::Initialize(const TTaString<char>& resourcePath, const TTaString<char>&)
{
    ScanForFileType(resourcePath, "prefab");
    SetIdentifier(TAID::GetSingleton()->resource_type_prefab);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    // The list is rebuilt from the scanned entries, so a second Initialize does not leave repeats
    // behind.
    m_aList.SetCount(0);
    for (int32_t i = 0; i < GetCount(); ++i)
    {
        const CTaResource* item = GetVoidObject(i);
        if (!item)
            continue;
        // Entries without an object are skipped, and the scanned entry itself stands in when Find
        // gives nothing. The list thus holds no null, which the name searches count on when they
        // read each identifier.
        CTaPrefabResource* resource = Find(item->GetIdentifier());
        if (!resource)
            resource = static_cast<CTaPrefabResource*>(GetVoidObject(i));
        m_aList.Add(resource);
    }
    return true;
}

void CTaPrefabResourceManager::Release()
{
    CTaResourceManagerManager::GetInstance()->RemoveManager(this);
    // The list does not own the resources. It is emptied before the base class releases, so no
    // pointers are left in it afterwards.
    m_aList.SetCount(0);
    m_pEditor = nullptr;
    CTaResourceManager::Release();
}

CTaPrefabResource* CTaPrefabResourceManager::GetPrefabResourceByName(const TTaString<char>& name) const
{
    // Compares the text exactly and loads nothing, so the resource returned may still be unloaded.
    for (int32_t i = 0; i < m_aList.GetCount(); ++i)
    {
        if (m_aList[i]->GetIdentifier().DebugString() == name)
            return m_aList[i];
    }
    return nullptr;
}

// Reads the source file on each call, even if the resource is already loaded, and gives null when
// the name is not listed, the file cannot be opened or its content is refused.
CTaPrefabResource* CTaPrefabResourceManager::FindPrefabResourceByName(const TTaString<char>& name)
{
    CTaPrefabResource* resource = GetPrefabResourceByName(name);
    if (!resource)
        return nullptr;
    const TTaString<char> path =
        CTaGlobalSettings::GetInstance()->GetGenericResourcePath() + "Resources\\Prefab\\" + name + ".prefab";
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, false) != 0 || !handle)
        return nullptr;
    const bool loaded = resource->LoadPrefabResource(handle);
    // Closed after success and failure alike, since LoadPrefabResource leaves the handle open.
    CTaFileSystemUnCached::Close(handle);
    return loaded ? resource : nullptr;
}

void CTaPrefabResourceManager::AddPrefabResource(CTaPrefabResource* resource, const TTaString<char>& path)
{
    if (!resource)
        return;
    const TTaString<char> name = resource->GetIdentifier().DebugString();
    int32_t at = m_aList.GetCount();
    for (int32_t i = 0; i < m_aList.GetCount(); ++i)
    {
        // Inserts before the first greater name, in byte order: with "barrel" and "door" in the
        // list, "crate" passes "barrel", stops at "door" and goes in at index 1. An equal name
        // goes after the existing one, and the greatest name goes at the end. This presumes that
        // the list is already sorted.
        if (std::strcmp(m_aList[i]->GetIdentifier().DebugString().GetText(), name.GetText()) > 0)
        {
            at = i;
            break;
        }
    }
    m_aList.InsertAt(resource, at);
    AddVoidObject(resource, path);
}

void CTaPrefabResourceManager::ReloadPrefabResource(CTaPrefabResource* resource, const TTaString<char>& path)
{
    if (!resource)
        return;
    // The release has to come first, because it clears the loaded flag; otherwise the object list
    // of the new file would be skipped and the old templates kept.
    resource->ReleaseResource();
    resource->LoadFromFile(path);
}

void CTaPrefabResourceManager::GetRootNodePrefabResource(const TTaString<char>& name, CTaScriptTree& tree)
{
    const TTaString<char> path =
        CTaGlobalSettings::GetInstance()->GetResourcePath() + "Resources\\Prefab\\" + name + ".prefab";
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, false) != 0 || !handle)
        return;
    CTaScriptTreeSerializerSML sml;
    // A failed parse empties the tree, so the caller never gets half of one. If the file cannot be
    // opened, the function returns earlier and the tree keeps what it held. Root and version are
    // not checked here.
    if (!sml.LoadSmlFromFileHandle(tree, handle))
        tree.Empty();
    CTaFileSystemUnCached::Close(handle);
}
