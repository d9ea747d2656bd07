/*
 * Passes the editor's commands on to the managers, windows and settings that carry them out, and
 * keeps a few tool modes itself. The render view, the property sheets, the save window and the
 * camera manipulator are reached through pointers that may be null; where a method calls into one
 * of them, it tests the pointer first and drops the request if there is none. Starting and
 * stopping the game plug-ins are the sequences where order counts, as the selection, the sheets,
 * the extensions and the cameras all have to follow. Texts meant for Qt are converted from UTF-8
 * on the way.
 */
#include "shell/TaEditorInterface.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>

#include "app/TaApplication.h"
#include "app/TaPluginManager.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "explorers/QTaExplorerManager.h"
#include "entities/QTaEntitySelectionWindow.h"
#include "properties/QTaPropertySheetLevel.h"
#include "properties/QTaPropertySheets.h"
#include "objects/TaCameraManipulator.h"
#include "platform/os/TaOsFile.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "project/QTaNewProjectWizard.h"
#include "project/QTaProjectExtensionsWindow.h"
#include "project/QTaProjectSettingsWindow.h"
#include "documents/QTaSelectLevelWindows.h"
#include "documents/TaEditorFileManager.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "scene/TaMovable.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorStringManager.h"
#include "shell/TaExtensionsManager.h"
#include "shell/TaGameEditorSettings.h"
#include "shell/TaPluginPropertiesWindow.h"
#include "viewport/QTaRenderView.h"
#include "viewport/TaCreator.h"
#include "undo/TaEditorActionManager.h"
#include "objects/TaEditorObjectManager.h"
#include "viewport/TaGameEditorRenderer.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"

CTaEditorInterface g_EditorInterface;

namespace
{

QString Text(const TTaString<char>& text)
{
    return QString::fromUtf8(text.GetText());
}

const CTaIdentifier& GlobalPluginLevel()
{
    // Built on the first call and shared by SetPlayPlugins and SetPausePlugins, so both address
    // the plug-ins under the same identifier.
    static const CTaIdentifier global("global");
    return global;
}

void OpenEntitySelection(int page)
{
    QTaEntitySelectionWindow::GetInstance()->Open(page);
}

} // namespace

CTaApplication* CTaEditorInterface::GetApplication()
{
    // The render view is itself the application object, so callers get null while there is no
    // view.
    return g_pRenderView;
}

const CTaIdentifier& CTaEditorInterface::LevelGetIdentifier()
{
    // Static because the method returns a reference: a plain local would be gone before the caller
    // could read it.
    static const CTaIdentifier empty;
    const CTaLevel* level = CTaLevelManager::GetInstance()->GetEditorLevel();
    return level ? level->GetIdentifier() : empty;
}

void CTaEditorInterface::LevelLoad(const TTaString<char>& file)
{
    CTaEditorFileManager::FileLoad(file);
}

void CTaEditorInterface::OpenSelectLoadLevelWindow()
{
    QTaSelectLoadLevelWindow::GetInstance()->Open();
}

void CTaEditorInterface::LevelSave()
{
    CTaEditorFileManager::FileSave();
}

void CTaEditorInterface::LevelSaveAs(const TTaString<char>& file)
{
    CTaEditorFileManager::FileSaveAs(file);
}

namespace
{

void ShowSaveWindow(int type, bool flag, const TTaString<char>& pending)
{
    // Without the window the request is dropped, and the caller is not told.
    if (!g_pSelectSaveLevelWindow)
        return;
    // All three values are set at every opening, before the window shows, so it does not appear
    // with the type, flag or pending level of an earlier request.
    g_pSelectSaveLevelWindow->SetFileType(type);
    g_pSelectSaveLevelWindow->SetFlag(flag);
    g_pSelectSaveLevelWindow->SetPendingLevel(pending);
    g_pSelectSaveLevelWindow->show();
}

} // namespace

void CTaEditorInterface::OpenSelectSaveLevelWindow(EFileType, bool flag)
{
    // The type argument is ignored: the type of the file now loaded decides what the window saves.
    // The empty string stands for no pending level.
    ShowSaveWindow(CTaEditorFileManager::GetCurrentFileTypeLoaded(), flag, TTaString<char>());
}

void CTaEditorInterface::OpenSelectSaveLevelWindow(EFileType, TTaString<char> level)
{
    ShowSaveWindow(CTaEditorFileManager::GetCurrentFileTypeLoaded(), false, level);
}

void CTaEditorInterface::OpenSelectSavePrefabWindow(EFileType type, bool flag)
{
    // Here the caller's type is used, unlike in the level variants above and in the overload
    // below, which fixes the type to prefab.
    ShowSaveWindow(type, flag, TTaString<char>());
}

void CTaEditorInterface::OpenSelectSavePrefabWindow(EFileType, TTaString<char> level)
{
    ShowSaveWindow(e_file_type_prefab, false, level);
}

void CTaEditorInterface::LevelRelease()
{
    CTaEditorFileManager::FileRelease();
}

bool CTaEditorInterface::AddRecentFile(const TTaString<char>& file)
{
    return CTaGameEditorSettings::AddRecentFile(file);
}

void CTaEditorInterface::GetRecentFile(CTaArray<TTaString<char>>& files)
{
    CTaGameEditorSettings::GetRecentFile(files);
}

bool CTaEditorInterface::ClearRecentFile()
{
    return CTaGameEditorSettings::ClearRecentFile();
}

void CTaEditorInterface::SetEnabledAction(const TTaString<char>& action, bool enabled)
{
    QTaEditorGuiManager::GetInstance()->SetEnabledAction(Text(action), enabled);
}

void CTaEditorInterface::SetCheckedAction(const TTaString<char>& action, bool checked)
{
    QTaEditorGuiManager::GetInstance()->SetCheckedAction(Text(action), checked);
}

bool CTaEditorInterface::IsCheckedAction(const TTaString<char>& action)
{
    return QTaEditorGuiManager::GetInstance()->IsCheckedAction(Text(action));
}

bool CTaEditorInterface::IsDockedWidget(const TTaString<char>& dock)
{
    return QTaMainWindow::GetInstance()->IsDockedWidget(Text(dock));
}

void CTaEditorInterface::ShowDockWidget(const TTaString<char>& dock, bool show)
{
    QTaMainWindow::GetInstance()->ShowDockWidget(Text(dock), show);
}

void CTaEditorInterface::SetUndo()
{
    CTaEditorActionManager::GetInstance()->Undo();
}

void CTaEditorInterface::SetRedo()
{
    CTaEditorActionManager::GetInstance()->Redo();
}

void CTaEditorInterface::SetModifier(EModifier modifier)
{
    // Stored before the tests, so the new modifier holds even when the method returns early.
    // Adding keeps the current selection; another modifier clears it and sends the creation tool
    // an escape, provided the render view and its creator exist.
    m_eModifier = modifier;
    if (modifier == e_modifier_add || !g_pRenderView || !g_pRenderView->GetCreator())
        return;
    g_Selection.Clear(false);
    g_pRenderView->GetCreator()->NotifyEscape();
}

void CTaEditorInterface::SetObjectType(EObjectType type)
{
    // The type is stored first, so the explorers and the creation tool already find the new one if
    // they ask for it. There is no test for an unchanged type: choosing the same one again also
    // expands the list and sends the escape.
    m_eObjectType = type;
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    if (explorers->IsInitialized())
        explorers->ExpandList(type);
    if (g_pRenderView && g_pRenderView->GetCreator())
        g_pRenderView->GetCreator()->NotifyEscape();
}

// This switch and those down to IsActivedGrid live in g_EditorSettings, with no copy here, so a
// change made directly in the settings is seen through this interface at once.
void CTaEditorInterface::SetAllowedTranslateX(bool allowed) { g_EditorSettings.SetTranslateX(allowed); }
bool CTaEditorInterface::IsAllowedTranslateX() { return g_EditorSettings.IsTranslateX(); }
void CTaEditorInterface::SetAllowedTranslateY(bool allowed) { g_EditorSettings.SetTranslateY(allowed); }
bool CTaEditorInterface::IsAllowedTranslateY() { return g_EditorSettings.IsTranslateY(); }
void CTaEditorInterface::SetAllowedTranslateZ(bool allowed) { g_EditorSettings.SetTranslateZ(allowed); }
bool CTaEditorInterface::IsAllowedTranslateZ() { return g_EditorSettings.IsTranslateZ(); }
void CTaEditorInterface::SetActivedSnapX(bool active) { g_EditorSettings.SetSnapX(active); }
bool CTaEditorInterface::IsActivedSnapX() { return g_EditorSettings.IsSnapX(); }
void CTaEditorInterface::SetActivedSnapY(bool active) { g_EditorSettings.SetSnapY(active); }
bool CTaEditorInterface::IsActivedSnapY() { return g_EditorSettings.IsSnapY(); }
void CTaEditorInterface::SetActivedSnapZ(bool active) { g_EditorSettings.SetSnapZ(active); }
bool CTaEditorInterface::IsActivedSnapZ() { return g_EditorSettings.IsSnapZ(); }
void CTaEditorInterface::SetActivedSnapRuler(bool active) { g_EditorSettings.SetSnapRulers(active); }
bool CTaEditorInterface::IsActivedSnapRuler() { return g_EditorSettings.IsSnapRulers(); }
void CTaEditorInterface::SetActivedGrid(bool active) { g_EditorSettings.SetGrid(active); }
bool CTaEditorInterface::IsActivedGrid() { return g_EditorSettings.IsGrid(); }

void CTaEditorInterface::SetShowDebugInfo(bool show)
{
    if (g_pRenderView)
        g_pRenderView->SetShowDebugInfo(show);
}

bool CTaEditorInterface::IsShowDebugInfo()
{
    // Without a render view the answer is false, and SetShowDebugInfo leaves nothing behind that a
    // later view could pick up.
    return g_pRenderView && g_pRenderView->IsShowDebugInfo();
}

void CTaEditorInterface::SetFocusOn(const TTaString<char>& widget)
{
    QTaMainWindow::GetInstance()->SetFocusOn(Text(widget));
}

void CTaEditorInterface::PickBufferNeedToUpdate()
{
    if (g_pRenderView)
        g_pRenderView->SetPickBufferNeedToUpdate(true);
}

void CTaEditorInterface::ClearPickedObject()
{
    // The selection, the explorers and the property sheets are told one by one. SetModifier, by
    // contrast, calls just the first of these steps, and SetPlayPlugins leaves out the explorers.
    g_Selection.Clear(false);
    QTaExplorerManager::GetInstance()->DeselectAll();
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
}

int CTaEditorInterface::GetPickedObjectListSize()
{
    return g_Selection.GetPickedObjectListSize();
}

CTaPickableObject* CTaEditorInterface::GetPickedObject(int index)
{
    // The index is passed on unchecked. It is meant to lie below GetPickedObjectListSize(): with
    // three objects picked, 0 to 2.
    return g_Selection.GetPickedObject(index);
}

// The four methods open the same window on a different page. The numbers 0 to 3 have to match the
// order of its pages, so reordering those means changing them here.
void CTaEditorInterface::OpenEntity3SelectionWindow() { OpenEntitySelection(0); }
void CTaEditorInterface::OpenEntity2SelectionWindow() { OpenEntitySelection(1); }
void CTaEditorInterface::OpenParticleSystemSelectionWindow() { OpenEntitySelection(2); }
void CTaEditorInterface::OpenPrefabSelectionWindow() { OpenEntitySelection(3); }

void CTaEditorInterface::CloseEntitySelectionWindow()
{
    QTaEntitySelectionWindow::GetInstance()->close();
}

bool CTaEditorInterface::IsOpenEntitySelectionWindow()
{
    // A minimized window is not hidden in Qt's sense, so it still counts as open.
    return !QTaEntitySelectionWindow::GetInstance()->isHidden();
}

void CTaEditorInterface::CloseMainWindow()
{
    QTaMainWindow::GetInstance()->close();
}

void CTaEditorInterface::ChangeLevelName(const TTaString<char>& name)
{
    // The name is kept in two places, the file manager and the window title; changing it through
    // this method keeps them in step.
    CTaEditorFileManager::SetCurrentFileName(name);
    QTaMainWindow::GetInstance()->ChangeWindowTitle(Text(name));
}

bool CTaEditorInterface::IsNeedToSave() { return CTaEditorObjectManager::GetInstance()->IsNeedToSave(); }
void CTaEditorInterface::SetNeedToSave(bool need) { CTaEditorObjectManager::GetInstance()->SetNeedToSave(need); }
bool CTaEditorInterface::IsAlreadySave() { return CTaEditorObjectManager::GetInstance()->IsAlreadySave(); }
void CTaEditorInterface::SetAlreadySave(bool saved) { CTaEditorObjectManager::GetInstance()->SetAlreadySave(saved); }
void CTaEditorInterface::SelectAllObjects() { CTaEditorObjectManager::GetInstance()->SelectAllObjects(); }

const char* CTaEditorInterface::GetString(EString index)
{
    // The cast goes by number from the interface's enum to the string manager's own, so both must
    // list their strings in the same order. An entry inserted in one of them alone shifts the
    // texts of those after it.
    return g_EditorStringManager.GetString(CTaEditorStringManager::EString(index));
}

void CTaEditorInterface::SetViewFront()
{
    // The manipulator may be missing; then the view request is dropped, here and in the two
    // methods below.
    if (CTaCameraManipulator* manipulator = g_EditorRenderer.GetEditorCameraManipulator())
        manipulator->SetViewFront();
}

void CTaEditorInterface::SetViewTop()
{
    if (CTaCameraManipulator* manipulator = g_EditorRenderer.GetEditorCameraManipulator())
        manipulator->SetViewTop();
}

void CTaEditorInterface::SetViewLeft()
{
    if (CTaCameraManipulator* manipulator = g_EditorRenderer.GetEditorCameraManipulator())
        manipulator->SetViewLeft();
}

void CTaEditorInterface::OpenProjectSelectionWindow()
{
    QTaMainWindow::OpenLoadProjectWindow();
}

void CTaEditorInterface::OpenNewProjectWizard()
{
    QTaNewProjectWizard::GetInstance()->show();
}

void CTaEditorInterface::OpenExtensionsWindow()
{
    // Makes a new window at every call, unlike the wizard and the project settings, which reuse
    // one instance. Initialize runs before the window is shown.
    QTaProjectExtensionsWindow* window = new QTaProjectExtensionsWindow;
    window->Initialize();
    window->show();
}

void CTaEditorInterface::OpenProjectSettingsWindow()
{
    // showNormal also restores a minimized window, which a plain show would leave minimized.
    QTaProjectSettingsWindow::GetInstance()->showNormal();
}

const char* CTaEditorInterface::GetCurrentProjectPath()
{
    const CTaProject* project = CTaProjectManager::GetInstance()->GetCurrentProject();
    // Without a project the result is an empty text, not null, so callers can use it as a string
    // untested. The pointer is borrowed: copy the text if it is needed after the project may have
    // changed.
    return project ? project->GetProjectFile().GetText() : "";
}

TTaString<char> CTaEditorInterface::GetTmpDirectoryPath()
{
    const CTaProject* project = CTaProjectManager::GetInstance()->GetCurrentProject();
    return project ? project->GetProjectTempDirectory() : TTaString<char>();
}

void CTaEditorInterface::SetPlayPlugins()
{
    // The sheets are unbound while the selection still holds its objects, and the selection is
    // emptied after that, both before any plug-in starts to change the scene.
    if (!g_Selection.IsEmpty())
    {
        UnbindProperties();
        g_Selection.Clear(false);
    }
    // The extensions hear of the start before the plug-ins run; on stopping they are told after
    // the plug-ins have stopped and the scene is shown again.
    CTaExtensionsManager::GetInstance()->OnPluginStarted(GlobalPluginLevel());
    CTaPluginManager::GetInstance()->SetPlayPlugins(GlobalPluginLevel());
}

void CTaEditorInterface::SetPausePlugins()
{
    CTaPluginManager::GetInstance()->SetPausePlugins(GlobalPluginLevel());
}

void CTaEditorInterface::SetStopPlugins()
{
    // Held as a copy, so the plug-in manager and the extensions get the same identifier even if
    // stopping changes what the file manager reports.
    const CTaIdentifier level = CTaEditorFileManager::GetCurrentFileLoadedIdentifier();
    CTaPluginManager::GetInstance()->SetStopPlugins(level);
    ShowSceneAfterPluginsStopped();
    CTaExtensionsManager::GetInstance()->OnPluginStoped(level);
    CTaCameraManipulator* manipulator = g_EditorRenderer.GetEditorCameraManipulator();
    if (g_pRenderView && manipulator)
    {
        // The 2D and the 3D camera are both set to the manipulator's, so the view is back on the
        // editor's camera whichever one it showed while the plug-ins ran.
        g_pRenderView->SetCamera2D(manipulator->GetCamera());
        g_pRenderView->SetCamera3D(manipulator->GetCamera());
    }
}

void CTaEditorInterface::ShowSceneAfterPluginsStopped()
{
    // The selection may have been made while the plug-ins ran, and its values may have changed
    // since; the sheets are refreshed in place, not bound anew.
    if (!g_Selection.IsEmpty() && g_pPropertySheetBase)
        g_pPropertySheetBase->UpdateProperties();
    for (CTaPickableObject* handle : CTaEditorObjectManager::GetInstance()->GetObjectList())
    {
        CTaObject* object = handle->GetAsObject();
        // A handle may have no object behind it, hence the null test. The IsMovable test is what
        // makes the static_cast below valid, so it has to stay in front of it.
        if (object && object->IsMovable())
        {
            CTaMovable* movable = static_cast<CTaMovable*>(object);
            // Movables with a parent are passed over; the update is started at the top of each
            // hierarchy.
            if (!movable->GetParent())
                movable->UpdateWorldTM(true);
        }
    }
    // Comes last, because the updates above can move objects and so outdate the pick buffer.
    PickBufferNeedToUpdate();
}

void CTaEditorInterface::OpenPluginsPropertiesWindow()
{
    CTaPluginPropertiesWindow::GetInstance()->show();
}

void CTaEditorInterface::OpenEnvironmentSettingsWindow()
{
    QTaEnvironmentSettingsWindow::GetInstance()->Open();
}

void CTaEditorInterface::OpenImportFBXOpenFileDialog()
{
    const QStringList files = QFileDialog::getOpenFileNames(nullptr, "Import FBX files", QString(), "FBX files (*.fbx)");
    // Cancelling the dialog gives an empty list, and then nothing is imported and no folder is
    // made.
    if (!files.isEmpty())
        ImportFBXFiles(files);
}

QStringList CTaEditorInterface::ImportFBXFiles(const QStringList& files)
{
    // A copy on purpose of the path: the += below must not lengthen the one kept in the global
    // settings.
    TTaString<char> output = CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
    output += "Resources\\";
    const QString outputFolder = QFile::decodeName(TaOsResolvePath(output).c_str());
    // mkpath creates missing parent folders as well and accepts a folder that already exists, so
    // repeated imports need no test.
    QDir().mkpath(outputFolder);
    TTaString<char> program = CTaGameEditorSettings::GetCurrentEditorDirectory();
    program += "Tools\\TaFBXMeshImporter";
    const QString importer = QFile::decodeName(TaOsResolvePath(program).c_str());

    QStringList failed;
    for (const QString& file : files)
    {
        QProcess process;
        // The importer's output goes straight to the editor's own output channels, so there is
        // nothing to read from the process here.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        // The arguments go as a list, not as one command line, so a path such as "my tree.fbx"
        // stays one argument without quotes.
        process.start(importer, {"-t", file, outputFolder});
        // -1 means no time limit, so the calling thread waits here until the importer ends. If the
        // process does not start, the && skips the second wait.
        const bool ran = process.waitForStarted(-1) && process.waitForFinished(-1);
        // The exit code has a meaning only after a normal exit, so a crash is tested for first. A
        // failure does not end the loop: if the second of three files exits with code 1, the third
        // is still imported and only the second is returned.
        if (!ran || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            failed.append(file);
    }
    if (!failed.isEmpty())
        QMessageBox::warning(nullptr, "Import FBX files",
                             "These files were not imported:\n" + failed.join('\n'));
    return failed;
}

void CTaEditorInterface::BindProperties()
{
    // With an empty selection the sheets keep what they are bound to; use UnbindProperties to
    // empty them. They are given the address of the selection's own list.
    if (!g_Selection.IsEmpty() && g_pPropertySheetBase)
        g_pPropertySheetBase->BindProperties(&g_Selection.GetObjectList());
}

void CTaEditorInterface::UnbindProperties()
{
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
}

void CTaEditorInterface::CompileAssets()
{
    CTaEditorFileManager::CompileAssetsForEditor();
}

void CTaEditorInterface::CompileAssetsForPlatform(EPlatform platform, ERenderingAPI api, QProcess* process)
{
    // The process is handed through untouched; this method neither starts it nor waits for it.
    CTaEditorFileManager::CompileAssetsForPlatform(platform, api, process);
}

const TTaString<char>& CTaEditorInterface::GetResourcePath()
{
    // Gives a reference to the path in the settings; copy it before appending to it, as
    // ImportFBXFiles does.
    return CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
}

bool CTaEditorInterface::CopyRecursively(const QString& source, const QString& target)
{
    return CTaEditorFileManager::CopyRecursively(source, target);
}

bool CTaEditorInterface::GetTgaData(const QString& file, QImage* image)
{
    return CTaEditorTgaManager::GetTgaData(file, image);
}

bool CTaEditorInterface::GetTgaSize(const QString& file, QSize* size)
{
    return CTaEditorTgaManager::GetTgaSize(file, size);
}
