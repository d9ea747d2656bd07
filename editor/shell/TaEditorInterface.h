// CTaEditorInterface: the editor's implementation of ITaEditorInterface and
// the holder of the tool state the main window's actions set and the render
// view, the creation tools, the selection and the explorers read: active
// view, modifier, pivot, surface, object type and the local-modification
// switch. One instance, g_EditorInterface, for the whole run. GUI thread only.
#pragma once

#include <QStringList>

#include "core/TaString.h"
#include "shell/ITaEditorInterface.h"

class CTaEditorInterface : public ITaEditorInterface
{
public:
    CTaEditorInterface() = default;

    CTaApplication* GetApplication() override;
    const CTaIdentifier& LevelGetIdentifier() override;
    void LevelLoad(const TTaString<char>& file) override;
    void OpenSelectLoadLevelWindow() override;
    void LevelSave() override;
    void LevelSaveAs(const TTaString<char>& file) override;
    void OpenSelectSaveLevelWindow(EFileType type, bool flag) override;
    void OpenSelectSaveLevelWindow(EFileType type, TTaString<char> level) override;
    void OpenSelectSavePrefabWindow(EFileType type, bool flag) override;
    void OpenSelectSavePrefabWindow(EFileType type, TTaString<char> level) override;
    void LevelRelease() override;
    void LevelReset() override {}
    bool AddRecentFile(const TTaString<char>& file) override;
    void GetRecentFile(CTaArray<TTaString<char>>& files) override;
    bool ClearRecentFile() override;
    void SetEnabledAction(const TTaString<char>& action, bool enabled) override;
    void SetCheckedAction(const TTaString<char>& action, bool checked) override;
    bool IsCheckedAction(const TTaString<char>& action) override;
    bool IsDockedWidget(const TTaString<char>& dock) override;
    void ShowDockWidget(const TTaString<char>& dock, bool show) override;
    void SetUndo() override;
    void SetRedo() override;
    void SetModifier(EModifier modifier) override;
    EModifier GetModifier() override { return m_eModifier; }
    void SetActivedView(EActiveView view) override { m_eActiveView = view; }
    EActiveView GetActivedView() override { return m_eActiveView; }
    void SetPivot(EPivot pivot) override { m_ePivot = pivot; }
    EPivot GetPivot() override { return m_ePivot; }
    void SetSurface(ESurface surface) override { m_eSurface = surface; }
    ESurface GetSurface() override { return m_eSurface; }
    void SetObjectType(EObjectType type) override;
    EObjectType GetObjectType() override { return m_eObjectType; }
    void SetAllowedTranslateX(bool allowed) override;
    bool IsAllowedTranslateX() override;
    void SetAllowedTranslateY(bool allowed) override;
    bool IsAllowedTranslateY() override;
    void SetAllowedTranslateZ(bool allowed) override;
    bool IsAllowedTranslateZ() override;
    void SetActivedSnapX(bool active) override;
    bool IsActivedSnapX() override;
    void SetActivedSnapY(bool active) override;
    bool IsActivedSnapY() override;
    void SetActivedSnapZ(bool active) override;
    bool IsActivedSnapZ() override;
    void SetActivedSnapRuler(bool active) override;
    bool IsActivedSnapRuler() override;
    void SetActivedGrid(bool active) override;
    bool IsActivedGrid() override;
    void SetShowDebugInfo(bool show) override;
    bool IsShowDebugInfo() override;
    void SetLocalModification(bool local) override { m_bLocalModification = local; }
    bool IsLocalModification() override { return m_bLocalModification; }
    bool IsPrefabModification() override { return !m_bLocalModification; }
    void SetFocusOn(const TTaString<char>& widget) override;
    void PickBufferNeedToUpdate() override;
    void ClearPickedObject() override;
    int GetPickedObjectListSize() override;
    CTaPickableObject* GetPickedObject(int index) override;
    void OpenEntity3SelectionWindow() override;
    void OpenEntity2SelectionWindow() override;
    void OpenParticleSystemSelectionWindow() override;
    void OpenPrefabSelectionWindow() override;
    void CloseEntitySelectionWindow() override;
    bool IsOpenEntitySelectionWindow() override;
    void CloseMainWindow() override;
    void OpenGridOptionWindow() override {}
    void CloseGridOptionWindow() override {}
    void OpenSnapOptionWindow() override {}
    void CloseSnapOptionWindow() override {}
    void ChangeLevelName(const TTaString<char>& name) override;
    bool IsNeedToSave() override;
    void SetNeedToSave(bool need) override;
    bool IsAlreadySave() override;
    void SetAlreadySave(bool saved) override;
    void SelectAllObjects() override;
    const char* GetString(EString index) override;
    void SetViewFront() override;
    void SetViewTop() override;
    void SetViewLeft() override;
    void OpenProjectSelectionWindow() override;
    void OpenNewProjectWizard() override;
    void OpenExtensionsWindow() override;
    void OpenProjectSettingsWindow() override;
    const char* GetCurrentProjectPath() override;
    TTaString<char> GetTmpDirectoryPath() override;
    void SetPlayPlugins() override;
    void SetPausePlugins() override;
    void SetStopPlugins() override;
    // After the game plug-ins stopped: the property sheets shown again for
    // the selection, the scene's top movables placed where the level puts
    // them, the pick buffer redrawn.
    void ShowSceneAfterPluginsStopped();
    void OpenPluginsPropertiesWindow() override;
    void OpenEnvironmentSettingsWindow() override;
    void OpenImportFBXOpenFileDialog() override;
    void OpenImportTerrainOpenFileDialog() override {}
    void BindProperties() override;
    void UnbindProperties() override;
    void CompileAssets() override;
    void CompileAssetsForPlatform(EPlatform platform, ERenderingAPI api, QProcess* process) override;
    const TTaString<char>& GetResourcePath() override;
    bool CopyRecursively(const QString& source, const QString& target) override;
    bool GetTgaData(const QString& file, QImage* image) override;
    bool GetTgaSize(const QString& file, QSize* size) override;

    // The FBX import after the file dialog: each file, in order, through
    // <editor directory>Tools/TaFBXMeshImporter with "-t", the file and the
    // output folder <generic>Resources/ (made when missing), one finished
    // before the next starts. Afterwards one warning names every file whose
    // importer did not start, crashed or exited with a code other than 0.
    // Gives those files.
    QStringList ImportFBXFiles(const QStringList& files);

private:
    EActiveView m_eActiveView = EActiveView(0);
    EModifier m_eModifier = EModifier(0);
    EPivot m_ePivot = EPivot(0);
    ESurface m_eSurface = ESurface(0);
    EObjectType m_eObjectType = EObjectType(0);
    bool m_bLocalModification = true;
};

extern CTaEditorInterface g_EditorInterface;
