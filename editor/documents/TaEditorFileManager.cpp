/*
 * Opens, saves, renames and releases the one document being edited, a level or a prefab, and
 * copies folder trees. The public entry points dispatch on a static current file type, while
 * static name fields decide whether a plain save is possible. A load fills the engine's "global"
 * scene and then rebuilds the editor's lists, camera and panels from it. A save writes the XML
 * source, starts the asset compiler and leaves the remaining work to a callback registered
 * beforehand, so the static state has to be set before the compile begins. A release detaches the
 * editor's views first and clears the scene objects afterwards.
 */
#include "documents/TaEditorFileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <cstring>

#include "app/TaPluginManager.h"
#include "core/TaId.h"
#include "documents/QTaSelectLevelWindows.h"
#include "entities/QTaEntityPreviewWidget.h"
#include "entities/QTaEntitySelectionWindow.h"
#include "explorers/QTaExplorerManager.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDirectory.h"
#include "files/TaFilePath.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPrefabResource.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "physics/TaCollisionData.h"
#include "physics/TaCollisionManager.h"
#include "physics/TaNavMeshFile.h"
#include "platform/os/TaOsFile.h"
#include "project/QTaAssetCompilerWindow.h"
#include "project/TaConfigurationHelper.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "properties/QTaPropertySheetLevel.h"
#include "properties/QTaPropertySheets.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLayerObject.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/QTaStatusBar.h"
#include "shell/TaEditorInterface.h"
#include "shell/TaEditorStringManager.h"
#include "shell/TaExtensionsManager.h"
#include "shell/TaGameEditorSettings.h"
#include "undo/TaEditorActionManager.h"
#include "viewport/QTaCameraList.h"
#include "viewport/QTaRenderView.h"
#include "viewport/TaGameEditorRenderer.h"

namespace
{
// How long the save messages stay in the status bar.
constexpr int kSavedMessageMs = 3000;

// The index of the API name in the project layer's table; -1 for none.
int32_t ApiIndex(const char* name)
{
    // The match is exact and case-sensitive. The -1 for an unknown name is passed on as it is:
    // GetCompileArguments rejects a negative index, so no compile starts.
    for (int32_t i = 0; i < CTaConfigurationHelper::API_COUNT; ++i)
        if (std::strcmp(CTaConfigurationHelper::API_NAMES[i], name) == 0)
            return i;
    return -1;
}

// Engine names are held in the local 8-bit encoding. This and DocumentLocal form the pair for
// crossing to Qt and back; a character the local encoding lacks does not survive the round trip.
QString DocumentText(const TTaString<char>& text)
{
    return QString::fromLocal8Bit(text.GetText());
}

TTaString<char> DocumentLocal(const QString& text)
{
    return TTaString<char>(text.toLocal8Bit().constData());
}

// The editor's own strings are UTF-8, unlike the document names, so DocumentText must not be used
// for them.
QString DocumentMessage(CTaEditorStringManager::EString index)
{
    return QString::fromUtf8(g_EditorStringManager.GetString(index));
}

// The message body is taken from the entry right after the title: title index n shows string n as
// caption and n + 1 as text. Inserting an enumerator between such a pair would show the wrong
// text. The box is modal and holds the caller until it is closed.
void Warn(CTaEditorStringManager::EString title)
{
    QMessageBox::warning(nullptr, DocumentMessage(title), DocumentMessage(CTaEditorStringManager::EString(title + 1)),
                         QMessageBox::Ok);
}

// The preview's particle system leaves the scene while a document is saved
// or released, so that it is never written with it.
QTaEntityPreviewWidget* PreviewWidget()
{
    return QTaEntitySelectionWindow::GetInstance()->GetPreviewWidget();
}

// Has to run before a scene is turned into a tree or cleared. The saves call PreviewOn again when
// they find nothing to do, and FinishLoadingDocument does so at the end of a load.
void PreviewOff()
{
    if (QTaEntityPreviewWidget* preview = PreviewWidget())
        preview->ReleasePreview();
}

void PreviewOn()
{
    if (QTaEntityPreviewWidget* preview = PreviewWidget())
        preview->PreviewParticleSystem();
}

// Base folder of the source files written here. The navmesh path in SaveAsLevel and the path in
// ReloadSavedPrefab start from GetResourcePath() instead, so the two bases are not
// interchangeable.
const TTaString<char>& Generic()
{
    return CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
}

// A level has a folder of its own: "forest" gives Levels\forest\forest.level below the generic
// path. The backslashes stay in the string, and TaOsResolvePath is applied where Qt needs the
// path.
TTaString<char> LevelPath(const TTaString<char>& name)
{
    return Generic() + "Levels\\" + name + "\\" + name + ".level";
}

// Prefabs share one folder, so "crate" gives Resources\Prefab\crate.prefab with no folder level
// for the name.
TTaString<char> PrefabPath(const TTaString<char>& name)
{
    return Generic() + "Resources\\Prefab\\" + name + ".prefab";
}

// The prefab file goes once through the editor's own XML writer.
void RewritePrefab(const TTaString<char>& path)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    // A file that cannot be read or has no root is left as it stands, and the caller is not told.
    if (xml.Load(tree, path) && tree.GetRootNode())
        xml.Save(tree, path);
}

// The file given to the engine: with a folder or a suffix, only the name.
TTaString<char> FileName(const TTaString<char>& name)
{
    return CTaFilePath(name, false).getFileName();
}

// The objects of the kinds the engine writes only while they are in a layer
// (3D entities, billboards, particle system instances), appended to the
// object list when the level holds them in none: a level file may give them
// none (or name a resource that is missing), the editor loads and lists them,
// and a save must not drop them.
void WriteObjectsInNoLayer(CTaScriptTreeNode* root)
{
    const TAID* id = TAID::GetSingleton();
    CTaScriptTreeNode* list = root->FindChild(id->object_list);
    // The list node comes from the level's BuildTree, which therefore has to run first. Without it
    // there is nowhere to append to.
    if (!list)
        return;
    const struct
    {
        const CTaIdentifier* manager;
        const CTaIdentifier* node;
    } kinds[] = {{&id->entity3_manager, &id->entity},
                 {&id->billboard_manager, &id->billboard},
                 {&id->particle_system_instance_manager, &id->particle_system}};
    // A kind whose manager is not registered, or that has no "global" pool, is skipped, so the
    // table may name kinds that the running engine lacks.
    for (const auto& kind : kinds)
    {
        CTaPooledObjectManager* manager = CTaPooledObjectManagerManager::GetInstance()->FindManager(*kind.manager);
        const CTaObjectPool* pool = manager ? manager->FindPool(id->global) : nullptr;
        if (!pool)
            continue;
        const CTaArray<CTaManaged*>& objects = pool->GetObjects();
        for (int32_t i = 0; i < objects.GetCount(); ++i)
        {
            CTaLayerObject* object = dynamic_cast<CTaLayerObject*>(objects[i]);
            // Objects in a layer are already in the engine's tree and would appear twice. Those
            // with a parent are left out as well, and so is a pool entry that is not a layer
            // object, for which the cast gives null.
            if (!object || object->GetParent() || object->GetLayer())
                continue;
            CTaScriptTreeNode* node = new CTaScriptTreeNode(*kind.node);
            list->AddChild(node);
            object->SerializeTo(node);
        }
    }
}

// An object node's key among the nodes of its kind: a particle system
// instance goes by its instance name (the engine names it so), any other by
// its name, folded as identifiers are; empty for nodes without one.
TTaString<char> ObjectNodeKey(const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    TTaString<char> key;
    // The instance name is tried for particle systems only, and a system without one falls back to
    // its name. An instance "Smoke01" of system "Smoke" gets the key "smoke01", while an entity
    // named "Tree" gets "tree".
    if (node->GetIdentifier() != id->particle_system || !node->GetAttributeValueAsString(id->instancename, key))
        node->GetAttributeValueAsString(id->name, key);
    key.ToLower();
    return key;
}

// The kind a node is written as: a 2D entity read from "sprite" is written
// "entity2".
CTaIdentifier WrittenKind(const CTaScriptTreeNode* node)
{
    // Applied to both trees before comparing kinds; otherwise a node loaded as "sprite" would
    // never meet its "entity2" counterpart and would lose its extra attributes.
    const TAID* id = TAID::GetSingleton();
    return node->GetIdentifier() == id->sprite ? id->entity2 : node->GetIdentifier();
}

// Each node below `written` that the file held below `loaded` (same kind and
// key; unnamed nodes by their order among those of their kind) gets back the
// attributes it had there and lacks now: those the engine leaves out for an
// object whose resource is missing (a mesh, a sprite, a system) or that its
// kind does not read. Attributes written keep their written value; objects
// the file held and the level no longer does stay out.
void KeepLoadedAttributes(const CTaScriptTreeNode* loaded, CTaScriptTreeNode* written)
{
    // For each loaded node, finds its written counterpart, fills in the missing attributes and
    // descends into the pair. Only attributes are added, never nodes. If the file held x=1 y=2 and
    // the engine wrote x=5, the result is x=5 y=2.
    for (int32_t i = 0; i < loaded->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* from = loaded->GetChild(i);
        const CTaIdentifier kind = WrittenKind(from);
        const TTaString<char> key = ObjectNodeKey(from);
        int32_t place = 0;
        // For an unnamed node, counts the unnamed nodes of the same kind before it. With children
        // entity "a", entity, billboard, entity (the last three unnamed), the last one gets place
        // 1. For a named node the condition fails at once and place stays 0.
        for (int32_t j = 0; key.IsEmpty() && j < i; ++j)
            place += WrittenKind(loaded->GetChild(j)) == kind && ObjectNodeKey(loaded->GetChild(j)).IsEmpty();
        CTaScriptTreeNode* to = nullptr;
        for (int32_t j = 0; j < written->GetChildCount() && !to; ++j)
        {
            CTaScriptTreeNode* candidate = written->GetChild(j);
            if (WrittenKind(candidate) != kind || ObjectNodeKey(candidate) != key)
                continue;
            // Uses up the place by passing over that many unnamed candidates. With place 1 the
            // first match is skipped (1 > 0, leaving 0) and the second is taken. The test must
            // come after the kind and key checks, so that other nodes are not counted.
            if (key.IsEmpty() && place-- > 0)
                continue;
            to = candidate;
        }
        if (!to)
            continue;
        for (int32_t a = 0; a < from->GetAttributeCount(); ++a)
            if (!to->FindAttribute(from->GetAttribute(a).GetIdentifier()))
                to->AddAttribute(from->GetAttribute(a));
        KeepLoadedAttributes(from, to);
    }
}

// The level's file under the name as the user typed it (the engine names
// its files after identifiers, whose text is folded to lower case; an
// existing folder or file of that name in another letter case is written in
// place): the engine's tree, the objects it leaves out for having no layer,
// the attributes `source` (the file the level was loaded from) held for its
// objects and the engine left out, and the editor settings as the root's
// last child.
bool WriteLevelFile(CTaLevel* level, const TTaString<char>& name, const TTaString<char>& source)
{
    // The order of steps matters. BuildTree creates the object list, the objects in no layer are
    // appended to it, and only then are old attributes merged, so that those objects get theirs
    // back too. The settings are added last to keep them the root's last child.
    const TAID* id = TAID::GetSingleton();
    TaCreateDirectory(Generic() + "Levels\\" + name); // an existing folder is fine
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(id->level);
    level->BuildTree(root);
    WriteObjectsInNoLayer(root);
    CTaScriptTree loaded;
    CTaScriptTreeSerializerXML xml;
    // On a plain save the source is the very file about to be replaced, so it has to be read
    // before xml.Save below. An empty or absent source, as for a level not saved before, just
    // skips the merge and does not fail the save.
    if (!source.IsEmpty() && QFileInfo(QFile::decodeName(TaOsResolvePath(source).c_str())).isFile() &&
        xml.Load(loaded, source) && loaded.GetRootNode())
    {
        // Only the object lists are merged. Everything else under the root comes from the engine's
        // tree and the editor settings.
        const CTaScriptTreeNode* from = loaded.GetRootNode()->FindChild(id->object_list);
        CTaScriptTreeNode* to = root->FindChild(id->object_list);
        if (from && to)
            KeepLoadedAttributes(from, to);
    }
    g_EditorSettings.Save(root);
    return xml.Save(tree, LevelPath(name));
}

// A new prefab's file under the name as the user typed it.
bool WritePrefabFile(const CTaPrefabResource* prefab, const TTaString<char>& name)
{
    // Unlike a level, a prefab takes nothing from an earlier file: the tree holds exactly what
    // BuildTree puts into it. The folder must exist already, and SaveAsPrefab sees to that.
    CTaScriptTree tree;
    prefab->BuildTree(tree.CreateRootNode(TAID::GetSingleton()->prefab));
    CTaScriptTreeSerializerXML xml;
    return xml.Save(tree, PrefabPath(name));
}

// ToLower changes its string in place, so the work is done on a copy and the caller keeps the
// spelling the user typed: "Forest" stays, "forest" is returned.
TTaString<char> FoldedName(const TTaString<char>& name)
{
    TTaString<char> folded = name;
    folded.ToLower();
    return folded;
}

void RefreshRecentMenu()
{
    // The menu is replaced as a whole from the stored settings. It is called after AddRecentFile,
    // so that the document just opened is in the list.
    CTaArray<TTaString<char>> names;
    CTaGameEditorSettings::GetRecentFile(names);
    QStringList recent;
    for (int i = 0; i < names.GetCount(); ++i)
        recent.append(DocumentText(names[i]));
    QTaMainWindow::GetInstance()->SetRecentFileMenu("Recent_Level", recent);
}

// The collision data of the edited scene (the unnamed one of "global")
// becomes the collision manager's current one.
CTaCollisionData* UseSceneCollisionData()
{
    // The result may be null when the scene has no such data. The manager's current pointer is
    // then null as well, and LoadLevel checks the result before building.
    CTaCollisionData* data = static_cast<CTaCollisionData*>(
        CTaCollisionDataManager::GetInstance()->FindObject(TAID::GetSingleton()->global, CTaIdentifier("")));
    CTaCollisionManager::GetInstance()->m_pCurrentCollisionData = data;
    return data;
}

void StartSceneParticleSystems()
{
    CTaObjectPool* pool = CTaParticleSystemInstanceManager::GetInstance()->FindPool(TAID::GetSingleton()->global);
    if (!pool)
        return;
    // The array is copied rather than referenced, so the loop keeps its own list even if starting
    // an instance changes the pool.
    const CTaArray<CTaManaged*> instances = pool->GetObjects();
    for (int i = 0; i < instances.GetCount(); ++i)
        static_cast<CTaParticleSystemInstance*>(instances[i])->Start();
}

void MarkPickBuffer()
{
    if (g_pRenderView)
        g_pRenderView->SetPickBufferNeedToUpdate(true);
}

// The scene's objects of "global" go, kind by kind: layers first, prefab
// instances last. A kind whose manager is not registered has nothing to clear.
void ClearSceneManagers()
{
    // Used by ReleaseDocument when no level can release itself, that is for a prefab or when no
    // document is open.
    const TAID* id = TAID::GetSingleton();
    const CTaIdentifier& global = id->global;
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    const auto clear = [registry, &global](const CTaIdentifier& manager) {
        if (CTaPooledObjectManager* found = registry->FindManager(manager))
            found->Clear(global);
    };
    CTaLayerManager::GetInstance()->Clear(global);
    for (const CTaIdentifier* manager :
         {&id->point_manager, &id->entity2_manager, &id->ruler_manager, &id->spline2_manager, &id->text_zone_manager,
          &id->billboard_manager, &id->camera_manager})
        clear(*manager);
    // The particle systems, and the lights and dialogs below, are cleared without a pool
    // identifier, so they do not go through the lambda above.
    CTaParticleSystemManager::GetInstance()->Clear();
    for (const CTaIdentifier* manager : {&id->light_manager, &id->dialog_manager})
        if (CTaPooledObjectManager* found = registry->FindManager(*manager))
            found->Clear();
    // Cleared before the collision data, segments and shapes in the next list, because
    // UseSceneCollisionData has pointed this manager at an object of the collision data manager.
    CTaCollisionManager::GetInstance()->Clear();
    for (const CTaIdentifier* manager :
         {&id->navigation_mesh_manager, &id->path_manager, &id->entity3_manager, &id->dummy_aabb2_manager,
          &id->dummy_aabb3_manager, &id->dummy_circle_manager, &id->dummy_sphere_manager, &id->animation_manager,
          &id->collision_data_manager, &id->collision_segment_manager, &id->collision_shape_manager,
          &id->collision_character_controller_manager, &id->particle_system_instance_manager, &id->prefab_manager})
        clear(*manager);
}

// The plug-ins and data sets of the edited level, else of the edited
// prefab, handed to a new document.
template <class TDocument>
void CopyPluginsAndDataSets(TDocument* target)
{
    // Reads from the document that is currently edited, so it must run before the new one is made
    // the editor's level or prefab, and before the new file is written, so that the file includes
    // what was copied. With neither a level nor a prefab open, nothing is added.
    const CTaLevel* level = CTaLevelManager::GetInstance()->GetEditorLevel();
    const CTaPrefabResource* prefab = CTaPrefabResourceManager::GetInstance()->GetEditorPrefabResource();
    if (level)
        target->AddPlugin(level->GetPlugins());
    else if (prefab)
        target->AddPlugin(prefab->GetPlugins());
    const CTaArray<CTaDataSetInstance*> sets =
        level ? level->GetDataSetArray() : prefab ? prefab->GetDataSetArray() : CTaArray<CTaDataSetInstance*>();
    // Copies: each document owns and deletes its own instances.
    for (int i = 0; i < sets.GetCount(); ++i)
    {
        CTaDataSetInstance* copy = new CTaDataSetInstance(*sets[i]);
        // Ownership passes only when the document accepts the copy. A refused one still belongs to
        // this loop and has to be deleted here.
        if (!target->AddDataSet(copy))
            delete copy;
    }
}

// The separator keeps a sibling with a longer name out: "/a/bc" is not below "/a/b", while
// "/a/b/c" and "/a/b" itself are. A folder that already ends in a slash, such as "/", gets no
// second one. Both paths must be absolute and use forward slashes.
bool StartsWithFolder(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

// What every loaded document, level or prefab, goes on with: its particle
// systems started, the editor's object list made anew (with an editor camera
// when the document brings none), the recent menu, the camera list and the
// default action.
void ShowLoadedDocument(QTaMainWindow* window, CTaEditorObjectManager* objects)
{
    // Runs once the scene is filled and the document is registered as the edited one, because the
    // object list, the cameras and the particle systems are all gathered from the scene.
    StartSceneParticleSystems();

    objects->RemoveAllObjectInList();
    objects->UpdateObjectsInEditor();
    // This can only be asked after the list has been rebuilt, since the answer depends on the
    // objects of the new document.
    if (!objects->CameraEditorExist())
        g_EditorRenderer.Initialize();
    RefreshRecentMenu();
    QStringList cameras;
    const CTaArray<TTaString<char>> names = CTaCameraManager::GetInstance()->GetObjectNameArray();
    for (int i = 0; i < names.GetCount(); ++i)
        cameras.append(DocumentText(names[i]));
    window->SetCameraList("Camera View", cameras);
    MarkPickBuffer();
    window->SetDefaultAction();
}

// The end of every load: the actions shown, the preview back, the explorers
// listening again and nothing left to save.
void FinishLoadingDocument(QTaMainWindow* window, QTaExplorerManager* explorers, CTaEditorObjectManager* objects)
{
    window->UpdateActivedAction();
    PreviewOn();
    if (explorers->IsInitialized())
        explorers->ReConnectSignalAndSlot();
    // Comes after the steps above, so that a change flag raised while loading does not leave a
    // freshly opened document marked as modified.
    objects->SetNeedToSave(false);
    window->SetIsLoadingLevel(false);
}

} // namespace

// Chooses between the level and the prefab path in FileSave and FileRelease. It has to follow the
// document, so loads and the save-as methods set it.
CTaEditorFileManager::EFileType CTaEditorFileManager::ms_eCurrentFileType = CTaEditorFileManager::FILE_TYPE_LEVEL;
// Holds one pending action to run after a save. It is used once: CallSaveFileCallBack empties it.
void (*CTaEditorFileManager::ms_pSaveFileCallBack)() = nullptr;
// Null while no named document is open. SaveLevel and SavePrefab refuse to write in that state.
CTaIdentifier CTaEditorFileManager::ms_currentFile;
// The same document as the user gave it, so it may carry a folder, a suffix and upper case that
// the identifier form does not show.
TTaString<char> CTaEditorFileManager::ms_currentFileName;
// Hands the prefab to the compile callbacks, which take no arguments. It must be set before the
// compile starts.
CTaPrefabResource* CTaEditorFileManager::ms_pCurrentSavedPrefab = nullptr;

CTaEditorFileManager* CTaEditorFileManager::GetInstance()
{
    // Created on the first call and not deleted here, so it remains usable during the destruction
    // of other static objects.
    static CTaEditorFileManager* instance = new CTaEditorFileManager;
    return instance;
}

void CTaEditorFileManager::SetCurrentFileLoadedIdentifier(const CTaIdentifier& identifier)
{
    ms_currentFile = identifier;
    ms_currentFileName = TTaString<char>(identifier.GetName() ? identifier.GetName() : "");
}

void CTaEditorFileManager::SetCurrentFileName(const TTaString<char>& name)
{
    // An empty name gives a null identifier rather than one made of empty text, because the saves
    // test IsNull() to learn whether there is a file to write to.
    ms_currentFile = name.IsEmpty() ? CTaIdentifier() : CTaIdentifier(name);
    ms_currentFileName = name;
}

CTaIdentifier CTaEditorFileManager::GetCurrentDocumentIdentifier()
{
    // The stored name may be a path, so it is reduced first: "Levels\Forest\Forest.level" leads to
    // the identifier forest. SetCurrentFileLoadedIdentifier can leave the name empty, and then the
    // identifier is returned as it was set.
    if (ms_currentFileName.IsEmpty())
        return ms_currentFile;
    return CTaIdentifier(FileName(ms_currentFileName));
}

// --- Loading -----------------------------------------------------------------

bool CTaEditorFileManager::FileLoad(const TTaString<char>& file)
{
    // An empty file asks for a new default level, whatever the selection window shows. Otherwise
    // that window's file type decides, so it must still hold the user's choice at this point.
    ms_eCurrentFileType = file.IsEmpty() ? FILE_TYPE_LEVEL
                                         : EFileType(QTaSelectLoadLevelWindow::GetInstance()->GetFileType());
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    // Sorting is suspended while rows are added in bulk, and a single sort follows at the end.
    explorers->SetDynamicSorting(false);
    if (ms_eCurrentFileType == FILE_TYPE_LEVEL)
        LoadLevel(file);
    else if (ms_eCurrentFileType == FILE_TYPE_PREFAB)
        LoadPrefab(file);
    QTaEntitySelectionWindow::GetInstance()->UpdateLists();
    explorers->SetDynamicSorting(true);
    explorers->SortProxyModel();
    return true;
}

bool CTaEditorFileManager::LoadLevel(const TTaString<char>& file)
{
    // baseName() drops the folder and ends at the first dot, so "Levels/Forest/Forest.level" gives
    // "Forest". The full text in `file` is kept for the title and the current name further down.
    const TTaString<char> name = DocumentLocal(QFileInfo(DocumentText(file)).baseName());
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    CTaLevelManager* levels = CTaLevelManager::GetInstance();
    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    // While this flag is set the window counts as loading. Every return below has to clear it,
    // either directly or through FinishLoadingDocument.
    window->SetIsLoadingLevel(true);
    if (explorers->IsInitialized())
        explorers->ReinitializeExplorers();

    CTaLevel* level = nullptr;
    if (!name.IsEmpty())
    {
        // Level names are identifiers, kept folded to lower case: a file
        // authored as Forest.level is the level forest.
        level = levels->FindLevelByName(FoldedName(name));
        if (!level)
        {
            Warn(CTaEditorStringManager::MSG_FAILED_TO_LOAD_TITLE);
            window->SetIsLoadingLevel(false);
            return false;
        }
        if (CTaCollisionData* data = UseSceneCollisionData())
            data->Build();
        levels->SetEditorLevel(level);
        SetCurrentFileName(name);
        objects->SetAlreadySave(true);
        level->SetStatus(CTaResource::e_status_loaded);
        CTaGameEditorSettings::AddRecentFile(name);
    }
    else
    {
        SetCurrentFileName("Level Default");
        level = new CTaLevel(CTaIdentifier("Level Default"));
        // The manager's list takes the new level over, so it must not be deleted here.
        levels->GetLevelArray().Add(level);
        levels->SetEditorLevel(level);
        level->SetStatus(CTaResource::e_status_loaded);
        // Marks the default level as having no file yet, in contrast to a level found by name.
        objects->SetAlreadySave(false);
        UseSceneCollisionData();
    }
    ShowLoadedDocument(window, objects);

    if (!name.IsEmpty())
    {
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML xml;
        if (!xml.Load(tree, LevelPath(name)) || !tree.GetRootNode())
        {
            window->SetIsLoadingLevel(false);
            return false;
        }
        // The settings are kept inside the level file, in the node that WriteLevelFile adds to the
        // root, which is why the file is parsed once more here. It happens after
        // ShowLoadedDocument, so the stored settings are applied after any renderer initialization
        // there.
        g_EditorSettings.Load(tree.GetRootNode()->FindChild(TAID::GetSingleton()->editor_settings));
    }

    FinishLoadingDocument(window, explorers, objects);

    ms_eCurrentFileType = FILE_TYPE_LEVEL;
    // Replaces the bare name set earlier with the text as given. For the default level that text
    // is empty, so the identifier becomes null again and SaveLevel refuses until SaveAsLevel has
    // named the document.
    SetCurrentFileName(file);
    window->ChangeWindowTitle(DocumentText(file));
    QTaPropertySheetLevel::GetInstance()->LoadLevelData(level);
    CTaExtensionsManager::GetInstance()->OnLevelLoaded(CTaIdentifier(file));
    return true;
}

// Follows the same course as LoadLevel, but the objects come from instantiating the resource.
// FileLoad sends an empty file to LoadLevel, so a name is expected here.
bool CTaEditorFileManager::LoadPrefab(const TTaString<char>& file)
{
    const TTaString<char> name = DocumentLocal(QFileInfo(DocumentText(file)).baseName());
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    CTaPrefabResourceManager* prefabs = CTaPrefabResourceManager::GetInstance();
    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    window->SetIsLoadingLevel(true);
    if (explorers->IsInitialized())
        explorers->ReinitializeExplorers();

    CTaPrefabResource* resource = nullptr;
    if (!name.IsEmpty())
    {
        resource = prefabs->FindPrefabResourceByName(FoldedName(name));
        if (!resource)
        {
            Warn(CTaEditorStringManager::MSG_FAILED_TO_LOAD_TITLE);
            window->SetIsLoadingLevel(false);
            return false;
        }
        // Instantiation goes into the default layer and must come before ShowLoadedDocument, which
        // lists the scene's objects and starts its particle systems.
        resource->InstanciateObjectsInEditor(
            CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default));
        prefabs->SetEditorPrefabResource(resource);
        SetCurrentFileName(name);
        objects->SetAlreadySave(true);
        CTaGameEditorSettings::AddRecentFile(name);
        UseSceneCollisionData();
    }
    ShowLoadedDocument(window, objects);

    if (!name.IsEmpty())
    {
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML xml;
        // Nothing is taken from this tree. The file only has to be readable and have a root for
        // the load to count as complete.
        if (!xml.Load(tree, PrefabPath(name)) || !tree.GetRootNode())
        {
            window->SetIsLoadingLevel(false);
            return false;
        }
    }

    FinishLoadingDocument(window, explorers, objects);

    ms_eCurrentFileType = FILE_TYPE_PREFAB;
    SetCurrentFileName(file);
    window->ChangeWindowTitle(DocumentText(file));
    QTaPropertySheetLevel::GetInstance()->LoadPrefabData(resource);
    CTaExtensionsManager::GetInstance()->OnLevelLoaded(CTaIdentifier(file));
    return true;
}

// --- Saving ------------------------------------------------------------------

bool CTaEditorFileManager::FileSave()
{
    if (ms_eCurrentFileType == FILE_TYPE_LEVEL)
        return SaveLevel();
    if (ms_eCurrentFileType == FILE_TYPE_PREFAB)
        return SavePrefab();
    return false;
}

bool CTaEditorFileManager::FileSaveAs(const TTaString<char>& file)
{
    // The suffix alone picks the kind, and the comparison is case-sensitive: "Forest.level" saves
    // a level, while "Forest.LEVEL" or a name without a suffix returns false and writes nothing.
    const QFileInfo info(DocumentText(file));
    const TTaString<char> name = DocumentLocal(info.baseName());
    if (info.suffix() == "level")
        return SaveAsLevel(name);
    if (info.suffix() == "prefab")
        return SaveAsPrefab(name);
    return false;
}

void CTaEditorFileManager::CallSaveFileCallBack()
{
    // Emptied before the call, so the action runs once and may itself register a new one without
    // having it wiped afterwards.
    void (*callBack)() = ms_pSaveFileCallBack;
    ms_pSaveFileCallBack = nullptr;
    if (callBack)
        callBack();
}

bool CTaEditorFileManager::SaveLevel()
{
    PreviewOff();
    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    CTaLevel* level = CTaLevelManager::GetInstance()->GetEditorLevel();
    // False here means nothing was written: no named file, no unsaved change or no level. The
    // preview was switched off above and has to be restored on this way out.
    if (ms_currentFile.IsNull() || !objects->IsNeedToSave() || !level)
    {
        PreviewOn();
        return false;
    }
    // The identifier's text is folded to lower case, so a level opened as "Forest" is written
    // under "forest". Target and merge source are the same path.
    const TTaString<char> name = level->GetIdentifier().DebugString();
    if (!WriteLevelFile(level, name, LevelPath(name)))
    {
        Warn(CTaEditorStringManager::MSG_FAILED_TO_SAVE_TITLE);
        return false;
    }
    level->SetStatus(CTaResource::e_status_loaded);
    objects->SetNeedToSave(false);
    // Registered before the compile is started, so that its end cannot be reached without the
    // callback in place.
    QTaAssetCompilerWindow::GetInstance()->SetCallback(SaveLevelCallBack);
    CompileAssetsForEditor();
    QTaStatusBar::GetInstance()->showMessage("Level Saved...", kSavedMessageMs);
    return true;
}

bool CTaEditorFileManager::SaveAsLevel(const TTaString<char>& name)
{
    PreviewOff();
    if (name.IsEmpty())
    {
        PreviewOn();
        return false;
    }
    const TTaString<char> fileName = FileName(name);
    CTaLevelManager* levels = CTaLevelManager::GetInstance();
    CTaLevel* current = levels->GetEditorLevel();
    // Identifiers ignore letter case, so saving level forest as "FOREST" is an ordinary save,
    // including its refusal when nothing has changed.
    if (current && current->GetIdentifier() == CTaIdentifier(fileName))
        return SaveLevel();

    CTaLevel* level = new CTaLevel(CTaIdentifier(fileName));
    CopyPluginsAndDataSets(level);
    // The file of the level being left is the merge source, so attributes the engine leaves out
    // also reach the file under the new name. It stays empty when no level is being edited.
    const TTaString<char> source = current ? LevelPath(current->GetIdentifier().DebugString()) : TTaString<char>();
    if (!WriteLevelFile(level, fileName, source))
    {
        Warn(CTaEditorStringManager::MSG_FAILED_TO_SAVE_TITLE);
        // The new level is in no list yet, so it is still owned here. Once it has been added
        // below, it must not be deleted.
        delete level;
        return false;
    }
    level->SetStatus(CTaResource::e_status_loaded);
    levels->SetEditorLevel(level);
    g_EditorInterface.ChangeLevelName(name);
    const TTaString<char> levelName = level->GetIdentifier().DebugString();
    if (!levels->IsLevelExists(levelName))
        levels->AddLevel(level);
    else
    {
        // The list owns its levels: the new one takes the place of the one
        // of that name while that one holds nothing.
        CTaArray<CTaLevel*>& list = levels->GetLevelArray();
        bool replaced = false;
        for (int i = 0; i < list.GetCount() && !replaced; ++i)
        {
            // Four conditions guard the deletion: the entry is not the level just left, it has the
            // new name, its status is unloaded and it reports nothing loaded. An entry in use
            // therefore stays alive, because others may still point to it.
            if (list[i] != current && list[i]->GetIdentifier().DebugString() == levelName &&
                list[i]->GetStatus() == CTaResource::e_status_unloaded && !list[i]->IsLoaded())
            {
                delete list[i];
                list[i] = level;
                replaced = true;
            }
        }
        // No entry of that name could be replaced, so the new level is added beside it. It has to
        // enter the list in any case, because the list is its owner.
        if (!replaced)
            levels->AddLevel(level);
    }

    CTaNavMeshFileManager* meshes = CTaNavMeshFileManager::GetInstance();
    // A level made here has no navigation mesh file known to the manager, so an empty object is
    // registered under the path where one would be. An existing entry is kept.
    if (!meshes->FindExistVoidObject(level->GetIdentifier()))
    {
        const TTaString<char> path = CTaGlobalSettings::GetInstance()->GetResourcePath() + "Levels\\" + levelName +
                                     "\\" + levelName + ".navmesh";
        meshes->AddVoidObject(CTaNavMeshFileManager::CreateEmptyObject(path), path);
    }

    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    objects->SetNeedToSave(false);
    objects->SetAlreadySave(true);
    ms_eCurrentFileType = FILE_TYPE_LEVEL;
    SetCurrentFileName(name);
    QTaMainWindow::GetInstance()->ChangeWindowTitle(DocumentText(name));
    QTaAssetCompilerWindow::GetInstance()->SetCallback(SaveAsLevelCallBack);
    CompileAssetsForEditor();
    QTaStatusBar::GetInstance()->showMessage("Level Saved...", kSavedMessageMs);
    return true;
}

bool CTaEditorFileManager::SavePrefab()
{
    PreviewOff();
    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    CTaPrefabResource* prefab = CTaPrefabResourceManager::GetInstance()->GetEditorPrefabResource();
    if (ms_currentFile.IsNull() || !objects->IsNeedToSave() || !prefab)
    {
        PreviewOn();
        return false;
    }
    // The prefab writes its own file here, unlike a level, which goes through WriteLevelFile.
    if (!prefab->Save())
    {
        Warn(CTaEditorStringManager::MSG_FAILED_TO_SAVE_TITLE);
        return false;
    }
    // A level stays loaded after a save, but a prefab is marked unloaded, since ReloadSavedPrefab
    // loads it anew when the compile has ended.
    prefab->SetStatus(CTaResource::e_status_unloaded);
    // Has to be finished before CompileAssetsForEditor, so that the compiler reads the rewritten
    // file.
    RewritePrefab(PrefabPath(prefab->GetIdentifier().DebugString()));
    objects->SetNeedToSave(false);
    ms_pCurrentSavedPrefab = prefab;
    QTaAssetCompilerWindow::GetInstance()->SetCallback(SavePrefabCallBack);
    CompileAssetsForEditor();
    return true;
}

bool CTaEditorFileManager::SaveAsPrefab(const TTaString<char>& name)
{
    PreviewOff();
    if (name.IsEmpty())
    {
        PreviewOn();
        return false;
    }
    const QString folder = QFile::decodeName(TaOsResolvePath(Generic() + "Resources\\Prefab").c_str());
    // WritePrefabFile creates no folder, so the whole path is made here when a project has no
    // prefabs yet.
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    const TTaString<char> fileName = FileName(name);
    CTaPrefabResourceManager* prefabs = CTaPrefabResourceManager::GetInstance();
    CTaPrefabResource* current = prefabs->GetEditorPrefabResource();
    // As with levels, the same name in any letter case falls back to the plain save.
    if (current && current->GetIdentifier() == CTaIdentifier(fileName))
        return SavePrefab();

    CTaPrefabResource* prefab = CTaPrefabResourceManager::CreateEmptyObject(fileName);
    CopyPluginsAndDataSets(prefab);
    if (!WritePrefabFile(prefab, fileName))
    {
        Warn(CTaEditorStringManager::MSG_FAILED_TO_SAVE_TITLE);
        // Nothing else refers to the new prefab at this point. It is registered with the manager
        // only in the callback, after the compile.
        delete prefab;
        return false;
    }
    prefab->SetStatus(CTaResource::e_status_unloaded);
    prefabs->SetEditorPrefabResource(prefab);
    g_EditorInterface.ChangeLevelName(name);
    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    objects->SetNeedToSave(false);
    objects->SetAlreadySave(true);
    SetCurrentFileName(name);
    QTaMainWindow::GetInstance()->ChangeWindowTitle(DocumentText(name));
    ms_eCurrentFileType = FILE_TYPE_PREFAB;
    RewritePrefab(PrefabPath(prefab->GetIdentifier().DebugString()));
    objects->SetNeedToSave(false);
    ms_pCurrentSavedPrefab = prefab;
    QTaAssetCompilerWindow::GetInstance()->SetCallback(SaveAsPrefabCallBack);
    CompileAssetsForEditor();
    return true;
}

void CTaEditorFileManager::SaveLevelCallBack()
{
    // The compiler window is closed first, so that it is gone when the pending action runs, for
    // instance one that opens another document.
    QTaAssetCompilerWindow::GetInstance()->close();
    CallSaveFileCallBack();
}

void CTaEditorFileManager::SaveAsLevelCallBack()
{
    SaveLevelCallBack();
}

namespace
{
// Runs when the compile has ended. A prefab from a save-as is added to the manager if its name is
// new there; in all other cases the resource is reloaded from the path.
void ReloadSavedPrefab(CTaPrefabResource* prefab, bool registerNew)
{
    QTaAssetCompilerWindow::GetInstance()->close();
    if (prefab)
    {
        CTaPrefabResourceManager* prefabs = CTaPrefabResourceManager::GetInstance();
        const TTaString<char> name = prefab->GetIdentifier().DebugString();
        const TTaString<char> path =
            CTaGlobalSettings::GetInstance()->GetResourcePath() + "Resources\\Prefab\\" + name + ".prefab";
        if (registerNew && !prefabs->IsPrefabResourceExists(name))
            prefabs->AddPrefabResource(prefab, path);
        else
            prefabs->ReloadPrefabResource(prefab, path);
        QTaStatusBar::GetInstance()->showMessage("Prefab Saved...", kSavedMessageMs);
    }
    // Comes last, so that the pending action finds the prefab already reloaded, and it runs even
    // when there is no prefab to reload.
    CTaEditorFileManager::CallSaveFileCallBack();
}
} // namespace

void CTaEditorFileManager::SavePrefabCallBack()
{
    ReloadSavedPrefab(ms_pCurrentSavedPrefab, false);
}

void CTaEditorFileManager::SaveAsPrefabCallBack()
{
    ReloadSavedPrefab(ms_pCurrentSavedPrefab, true);
}

// --- Releasing ---------------------------------------------------------------

bool CTaEditorFileManager::FileRelease()
{
    // Plug-ins of the top pool are stopped before anything is released, so that they do not work
    // on objects that are going away.
    CTaPluginManager::GetInstance()->SetStopPlugins(
        CTaPooledObjectManagerManager::GetInstance()->GetTopPoolIdentifier());
    if (ms_eCurrentFileType == FILE_TYPE_LEVEL)
        return ReleaseLevel();
    if (ms_eCurrentFileType == FILE_TYPE_PREFAB)
        return ReleasePrefab();
    return false;
}

bool CTaEditorFileManager::ReleaseLevel()
{
    return ReleaseDocument(true);
}

bool CTaEditorFileManager::ReleasePrefab()
{
    return ReleaseDocument(false);
}

bool CTaEditorFileManager::ReleaseDocument(bool releaseLevel)
{
    CTaLevelManager* levels = CTaLevelManager::GetInstance();
    CTaPrefabResourceManager* prefabs = CTaPrefabResourceManager::GetInstance();
    CTaLevel* level = levels->GetEditorLevel();
    CTaPrefabResource* prefab = prefabs->GetEditorPrefabResource();
    // Taken as a value, and the extensions are told while the document is still whole, before any
    // view or object is cleared.
    const CTaIdentifier id = level ? level->GetIdentifier() : prefab ? prefab->GetIdentifier() : CTaIdentifier();
    CTaExtensionsManager::GetInstance()->OnLevelReleased(id);
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    window->SetIsLoadingLevel(true);

    QTaPropertySheetLevel::GetInstance()->Clear();
    g_Selection.Clear(false);
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    if (explorers->IsInitialized())
        explorers->ReinitializeExplorers();
    // The explorers' rows owned the handles of the list: the list goes with
    // them, so that nothing reaches a handle of the released document.
    CTaEditorObjectManager::GetInstance()->RemoveAllObjectInList();
    // The property sheets and the undo stack can refer to scene objects, so both let go of them
    // before the release further down.
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
    CTaEditorActionManager::GetInstance()->ResetStackAction();
    PreviewOff();

    // A level releases its own content. A prefab, or a call without an open level, has the
    // managers cleared one by one instead.
    if (releaseLevel && level)
        level->Release();
    else
        ClearSceneManagers();

    CTaEditorObjectManager::GetInstance()->ClearKindMap();
    CTaGlobalSettings::GetInstance()->Reset();
    // Only the editor's pointers are reset. The level object stays in the manager's list, which
    // owns it, and can be loaded again.
    levels->SetEditorLevel(nullptr);
    prefabs->SetEditorPrefabResource(nullptr);
    if (g_pCameraList)
        g_pCameraList->ClearCameraList();
    StartSceneParticleSystems();

    // The empty name gives a null identifier, which keeps SaveLevel and SavePrefab from writing
    // until another document is named.
    SetCurrentFileName(TTaString<char>());
    MarkPickBuffer();
    g_EditorRenderer.Initialize();
    window->SetIsLoadingLevel(false);
    return true;
}

// --- Compiles ----------------------------------------------------------------

QString CTaEditorFileManager::GetAssetCompilerProgram()
{
    TTaString<char> program = CTaGameEditorSettings::GetCurrentEditorDirectory();
    // No separator is added, so the editor directory must already end with one.
    program += "Tools\\TaAssetCompiler";
    return QFile::decodeName(TaOsResolvePath(program).c_str());
}

QStringList CTaEditorFileManager::GetCompileArguments(int32_t platform, int32_t api)
{
    // An empty list is the sign for an invalid pair, such as the -1 of ApiIndex, and
    // CompileAssetsForPlatform starts nothing for it.
    if (platform < 0 || platform >= CTaConfigurationHelper::PLATFORM_COUNT || api < 0 ||
        api >= CTaConfigurationHelper::API_COUNT)
        return {};
    const TTaString<char>& project = CTaProjectManager::GetInstance()->GetCurrentProjectFile();
    const bool mobile =
        platform == CTaConfigurationHelper::PLATFORM_IOS || platform == CTaConfigurationHelper::PLATFORM_ANDROID;
    // The order is fixed: project file, platform, API, option. There are always four arguments,
    // the last being an empty string for iOS and Android, so the count does not depend on the
    // platform.
    return {QDir::toNativeSeparators(QFile::decodeName(TaOsResolvePath(project).c_str())),
            CTaConfigurationHelper::PLATFORM_NAMES[platform], CTaConfigurationHelper::API_NAMES[api],
            mobile ? QString("") : QString("-no_sprite_downscale")};
}

QProcess* CTaEditorFileManager::CompileAssetsForPlatform(int32_t platform, int32_t api, QProcess* process)
{
    const QStringList arguments = GetCompileArguments(platform, api);
    if (arguments.isEmpty())
        return nullptr;
    // Without a process the compiler window runs the program and shows it. With one, the caller
    // keeps control of the process and no window is involved.
    if (!process)
        return QTaAssetCompilerWindow::GetInstance()->ExecuteAssetCompilerWindow(GetAssetCompilerProgram(), arguments);
    process->setProgram(GetAssetCompilerProgram());
    process->setArguments(arguments);
    process->start(QIODevice::ReadWrite);
    // Waits up to 30 seconds for the start, not for the end of the compile. The process is
    // returned even if it did not start, so the caller has to check its state.
    process->waitForStarted(30000);
    return process;
}

QProcess* CTaEditorFileManager::CompileAssetsForEditor()
{
    // Compiles for the platform and API that the editor itself was built with, by the names fixed
    // at build time.
    return CompileAssetsForPlatform(CTaConfigurationHelper::FindPlatformIndex(TA_PROJECT_COMPILED_PLATFORM),
                                    ApiIndex(TA_PROJECT_COMPILED_API), nullptr);
}

// --- Copies ------------------------------------------------------------------

bool CTaEditorFileManager::CopyRecursively(const QString& source, const QString& target)
{
    const QFileInfo from(source);
    // exists() follows links and is false for one whose target is gone. The second test lets such
    // a link be copied as a link.
    if (!from.exists() && !from.isSymLink())
        return false;
    // A target inside the source would be copied into itself without end.
    const QFileInfo to(target);
    // The target may not exist yet, and then it has no canonical path, so its parent is resolved
    // and the name appended. If /data/link points to /data/src, a target /data/link/copy becomes
    // /data/src/copy and is recognized as lying inside the source. Without an existing parent, the
    // cleaned absolute path has to do.
    const QString targetPath =
        QDir(to.absolutePath()).exists() ? QDir(to.absolutePath()).canonicalPath() + '/' + to.fileName()
                                         : QDir::cleanPath(to.absoluteFilePath());
    // Must be in the same resolved form as targetPath for the prefix test to work. It also goes
    // down the whole recursion unchanged, since CopyTree measures links against the top folder and
    // not the current one.
    const QString root = from.isSymLink() ? QDir::cleanPath(from.absoluteFilePath()) : from.canonicalFilePath();
    if (from.isDir() && !from.isSymLink() && StartsWithFolder(targetPath, root))
        return false;
    return CopyTree(source, target, root);
}

bool CTaEditorFileManager::CopyTree(const QString& source, const QString& target, const QString& root)
{
    const QFileInfo from(source);
    // Tested before isDir(), which follows links: a link to a folder would otherwise be copied as
    // a full folder, and one pointing upwards would recurse without end.
    if (from.isSymLink())
    {
        // The link itself: one into the copied tree points into the copy,
        // any other keeps its target.
        const QString pointed = from.symLinkTarget();
        // With root /a, the link /a/x/l to /a/y/f becomes "../y/f". Placed at /b/x/l in the copy,
        // it leads to /b/y/f instead of back to the original.
        const QString link = StartsWithFolder(QFileInfo(pointed).absoluteFilePath(), root)
                                 ? QDir(from.absolutePath()).relativeFilePath(pointed)
                                 : pointed;
        return QFile::link(link, target);
    }
    // QFile::copy does not overwrite, so an existing target file makes the copy fail.
    if (!from.isDir())
        return QFile::copy(source, target);
    QDir parent(QFileInfo(target).absolutePath());
    // Creates only the last folder of the path, so the target's parent must exist. An existing
    // folder is no error, and the entries are then copied into it.
    parent.mkdir(QFileInfo(target).fileName());
    // Hidden entries are asked for so the copy is complete, and System also lists links whose
    // target is missing. Without NoDotAndDotDot the recursion would enter the folder itself and
    // its parent.
    const QStringList entries = QDir(source).entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System |
                                                       QDir::NoDotAndDotDot, QDir::Unsorted);
    // Stops at the first failure and leaves what has been copied so far in place, so a caller that
    // gets false has to deal with a partial target.
    for (const QString& entry : entries)
        if (!CopyTree(source + "/" + entry, target + "/" + entry, root))
            return false;
    return true;
}
