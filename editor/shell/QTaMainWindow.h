// QTaMainWindow: the editor's main window, a singleton created on first use.
// It owns the generated form (menus, tool bars, actions), the settings pop-up
// a right click on a tool-bar button opens, the window title and the saved
// window state. Its slots are thin: nearly every action forwards to the
// editor interface, the GUI manager, the explorers or the selection. Closing
// it shuts the editor down in a fixed order, after asking about unsaved
// changes.
#pragma once

#include <QMainWindow>
#include <QMenu>
#include <QStringList>
#include <QToolBar>

#include "core/TaString.h"

class CTaEditorInterface;
class QStackedWidget;
class QTaGridOptionWidget;
class QTaSnapOptionWidget;
class QTaSnapRulerSettingsWidget;
class Ui_MainWindow;

// The main window's generated form "MainWindow" set up on a window: its 102
// actions in five exclusive groups, the twelve menus, the eleven tool bars,
// the status bar and the central widget, with the tool bars' right-click
// connections and the slots bound by name.
void TaSetUpMainWindowForm(QMainWindow* window);

// A menu and a tool bar the extensions add; the camera list fills a QTaMenu.
class QTaMenu : public QMenu
{
    Q_OBJECT
public:
    QTaMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}
};

class QTaToolBar : public QToolBar
{
    Q_OBJECT
public:
    QTaToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent)
    {
        setContextMenuPolicy(Qt::PreventContextMenu);
    }
};

// A singleton without state, kept for the extensions that link against it.
class CTaAssignManager
{
public:
    static CTaAssignManager* GetInstance();
    void Initialize() {}
    void Release() {}
};

class QTaMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The first call creates the window and runs Initialize.
    static QTaMainWindow* GetInstance();
    // The window when it was made, else null (never makes one).
    static QTaMainWindow* GetExistingInstance() { return ms_pInstance; }
    ~QTaMainWindow() override;

    // Sets the form up, the status bar, the title "Talvo Editor" and the
    // settings pop-up with its three pages (snap rulers, snap, grid).
    void Initialize(QWidget* parent);

    // The editor interface the actions drive; null, the default, stands for
    // g_EditorInterface.
    void SetEditorInterface(CTaEditorInterface* editorInterface) { m_pEditorInterface = editorInterface; }
    CTaEditorInterface* GetEditorInterface() const;

    // "Talvo Editor - <name>".
    void ChangeWindowTitle(const QString& name);
    // Keyboard focus to the child widget of that object name (none: nothing).
    void SetFocusOn(const QString& name);
    // A dock child of that name exists and is not floating.
    bool IsDockedWidget(const QString& name) const;
    void ShowDockWidget(const QString& name, bool show);

    void SetResourcePath(const TTaString<char>& path) { m_resourcePath = path; }
    const TTaString<char>& GetResourcePath() const { return m_resourcePath; }
    void SetGenericResourcePath(const TTaString<char>& path) { m_genericResourcePath = path; }
    const TTaString<char>& GetGenericResourcePath() const { return m_genericResourcePath; }

    // Rebuilds the menu of that object name under the menu bar from the
    // paths (one action each, text and object name the path, loading that
    // path when chosen); an empty list leaves it empty and disabled; an
    // unknown menu: nothing.
    void SetRecentFileMenu(const QString& menuName, const QStringList& files);
    // Rebuilds the QTaMenu of that object name under the menu bar, one action
    // per camera name; a plain QMenu of that name is left alone.
    void SetCameraList(const QString& menuName, const QStringList& names);
    // The window's geometry, dock layout, position, size and maximised
    // state, kept in the settings store (group "mainwindow").
    void SaveEditorState();
    void RestoreEditorState();
    // The checks of the translate, snap, grid and debug actions from the
    // settings; the object types enabled when their resources exist.
    void UpdateActivedAction();
    // The tools a level starts with: level view, object pivot, final
    // surface, billboard, select, debug display, local modification, plug-ins
    // stopped, no undo or redo.
    void SetDefaultAction();

    // While a level loads, the render view does not tick the engine.
    void SetIsLoadingLevel(bool loading) { m_bIsLoadingLevel = loading; }
    bool IsLoadingLevel() const { return m_bIsLoadingLevel; }

    // The menu of that object name under the menu bar, or null.
    QMenu* FindMenuInMenuBar(const QString& name) const;

    // The project file chooser; loads the chosen project.
    static void OpenLoadProjectWindow();

    // Tool-bar right clicks: the settings page of the button's action below
    // its tool bar, or the chooser of its object type.
    void RightClickAction(QAction* action, const QPoint& position);
    void ShowToolBarMenu(QToolBar* toolBar, QWidget* page);
    QMenu* GetSettingsMenu() const { return m_pSettingsMenu; }
    QStackedWidget* GetSettingsStack() const { return m_pSettingsStack; }

public Q_SLOTS:
    void LevelLoad();
    void ChangeCameraView();
    void on_actionExit_triggered();
    void on_actionUndo_triggered();
    void on_actionRedo_triggered();
    void on_actionTranslateX_triggered();
    void on_actionTranslateY_triggered();
    void on_actionTranslateZ_triggered();
    void on_actionSnapX_triggered();
    void on_actionSnapY_triggered();
    void on_actionSnapZ_triggered();
    void on_actionSnapRuler_triggered();
    void on_actionMirror_triggered();
    void on_actionGrid_triggered();
    void on_actionDebugInformation_triggered();
    void on_actionPluginReset_triggered();
    void on_actionModifierSelect_triggered();
    void on_actionModifierAdd_triggered();
    void on_actionModifierMove_triggered();
    void on_actionModifierRotate_triggered();
    void on_actionModifierScale_triggered();
    void on_actionModifierTesselate_triggered();
    void on_actionModifierHole_triggered();
    void on_actionLink_triggered();
    void on_actionUnlink_triggered();
    void on_actionLocalModification_triggered();
    void on_actionPrefabModification_triggered();
    void on_actionPivotObject_triggered();
    void on_actionPivotSelection_triggered();
    void on_actionPluginPlay_triggered();
    // Pausing the game plug-ins: no action of the form carries it yet, so its
    // name is not one that Qt's automatic connection looks up.
    void PluginPause();
    void on_actionPluginStop_triggered();
    void on_actionObjectTypeParticleSystem_triggered();
    void on_actionObjectTypeBillboard_triggered();
    void on_actionObjectTypeCollisionSegment_triggered();
    void on_actionObjectTypeCollisionShape_triggered();
    void on_actionObjectTypeDummyAabb2_triggered();
    void on_actionObjectTypeDummyAabb3_triggered();
    void on_actionObjectTypeDummyCircle_triggered();
    void on_actionObjectTypeDummySphere_triggered();
    void on_actionObjectTypeLightOmni_triggered();
    void on_actionObjectTypeLightDirectionnal_triggered();
    void on_actionObjectTypeLightSpot_triggered();
    void on_actionObjectTypeEntity3_triggered();
    void on_actionObjectTypeEntity2_triggered();
    void on_actionObjectTypePath_triggered();
    void on_actionObjectTypeRuler_triggered();
    void on_actionObjectTypeTextZone_triggered();
    void on_actionObjectTypePrefab_triggered();
    void on_actionObjectTypeCamera_triggered();
    void on_actionNewLevelPrefab_triggered();
    void on_actionOpenLevelPrefab_triggered();
    void on_actionSaveLevelPrefab_triggered();
    void on_actionSaveAs_triggered();
    void on_actionImportFbx_triggered();
    void on_actionImportTerrain_triggered();
    void on_actionSelectNone_triggered();
    void on_actionSelectInvert_triggered();
    void on_actionSelectByType_triggered();
    void on_actionSelectAll_triggered();
    void on_actionSearch_triggered();
    void on_actionFilters_triggered();
    void on_actionHideNone_triggered();
    void on_actionHideSelected_triggered();
    void on_actionHideByType_triggered();
    void on_actionHideAll_triggered();
    void on_actionFreezeNone_triggered();
    void on_actionFreezeSelected_triggered();
    void on_actionFreezeByType_triggered();
    void on_actionFreezeAll_triggered();
    void on_actionEnvironmentSettings_triggered();
    void on_actionCameraFront_triggered();
    void on_actionCameraAbove_triggered();
    void on_actionCameraLeft_triggered();
    void on_actionFinal_triggered();
    void on_actionLight_triggered();
    void on_actionShadow_triggered();
    void on_actionNormal_triggered();
    void on_actionSSAO_triggered();
    void on_actionDepth_triggered();
    void on_actionGlow_triggered();
    void on_actionPickBuffer_triggered();
    void on_actionAbout_triggered();
    void on_actionProjectExtensions_triggered();
    void on_actionProjectSettingsWindow_triggered();
    void on_actionShowExplorersDockWidget_triggered();
    void on_actionShowPropertiesDockWidget_triggered();
    void on_actionReloadExtensions_triggered();
    void on_actionLevelData_triggered();
    void on_actionBuilderPC_triggered();
    void on_actionCompilAssetForPlatform_triggered();
    void on_actionCreateNewProject_triggered();
    void on_actionLoadProject_triggered();
    void on_actionReleaseAllExtensions_triggered();
    void on_actionReloadAllExtensions_triggered();
    void on_actionTrophies_triggered();
    void on_actionRenameObject_triggered();
    void on_actionCustomContextMenuRequested_triggered();
    void on_actionRightClicToolBarSnap_triggered();
    void on_actionRightClicToolBarGrid_triggered();
    void on_actionRightClicToolBarPlugin_triggered();
    void on_actionRightClicToolBarObjectType_triggered();

protected:
    // Asks about unsaved changes (Save, Ignore, Cancel); Cancel, or a save
    // that leaves something unsaved, keeps the window. Otherwise shuts the
    // editor down.
    void closeEvent(QCloseEvent* event) override;

private:
    QTaMainWindow();
    // Saves the level; without a file of its own, the save window runs
    // modally first.
    void SaveLevelAndWait();
    void SetObjectTypeAction(int type, const char* modification);
    void PlaceRightClick(const char* toolBar, const QPoint& position);
    void SetAllHidden(bool hidden);
    void SetAllFrozen(bool frozen);
    void SetPluginPlayIcon(QAction* play, const QString& base);

    Ui_MainWindow* m_pForm = nullptr;
    TTaString<char> m_resourcePath;
    TTaString<char> m_genericResourcePath;
    bool m_bIsLoadingLevel = false;
    QMenu* m_pSettingsMenu = nullptr;
    QStackedWidget* m_pSettingsStack = nullptr;
    QTaSnapRulerSettingsWidget* m_pSnapRulerSettings = nullptr;
    QTaSnapOptionWidget* m_pSnapSettings = nullptr;
    QTaGridOptionWidget* m_pGridSettings = nullptr;
    CTaEditorInterface* m_pEditorInterface = nullptr;
    static QTaMainWindow* ms_pInstance;
};
