/*
 * Builds the editor's main window and turns its menu and tool bar actions into calls on the editor
 * interface, the settings and the tool windows. Setting up the form connects the on_..._triggered
 * slots by name, and other code runs the same slots by triggering an action through the GUI
 * manager. Commands that leave the current level ask about unsaved changes first, and closing
 * stores the layout before it deletes the shared windows. Hide, freeze and invert walk the object
 * managers or the selection and keep the explorer rows in step. Tool bar right clicks share one
 * pop-up whose stack shows the page for the clicked button.
 */
#include "shell/QTaMainWindow.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDockWidget>
#include <QFileDialog>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "core/TaArray.h"
#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "explorers/QTaItemExplorer.h"
#include "entities/QTaEntitySelectionWindow.h"
#include "properties/QTaPropertySheetLevel.h"
#include "properties/QTaPropertySheets.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaFontManager.h"
#include "objects/TaMeshManager.h"
#include "objects/TaPrefabResource.h"
#include "objects/TaSpriteManager.h"
#include "particles/TaParticleSystem.h"
#include "app/TaPluginManager.h"
#include "project/TaProjectManager.h"
#include "project/QTaAssetCompilerWindow.h"
#include "project/QTaEditorProjectManager.h"
#include "documents/QTaSelectLevelWindows.h"
#include "documents/TaEditorFileManager.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaMovable.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaOptionWidgets.h"
#include "shell/QTaStatusBar.h"
#include "shell/TaEditorInterface.h"
#include "shell/TaEditorStringManager.h"
#include "shell/TaExtensionsManager.h"
#include "shell/TaGameEditorSettings.h"
#include "tools/QTaBuilder.h"
#include "tools/QTaTrophyManagerWindow.h"
#include "ui_MainWindow.h"
#include "viewport/QTaCameraList.h"
#include "viewport/QTaRenderView.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"

QTaMainWindow* QTaMainWindow::ms_pInstance = nullptr;

namespace
{

using E = ITaEditorInterface;

QTaEditorGuiManager* G()
{
    return QTaEditorGuiManager::GetInstance();
}

const char* const kNotSavedTitle = "Level or prefab not saved.";
const char* const kNotSavedText = "The current level or prefab is not saved. Do you want to save this ?";

// Save, Ignore or Cancel, without parent or default button.
QMessageBox::StandardButton AskToSave(const QString& title, const QString& text)
{
    // Escape or closing the box counts as Cancel, so callers can treat an answer other than Save
    // and Ignore as "stay here".
    return QMessageBox::warning(nullptr, title, text, QMessageBox::Save | QMessageBox::Ignore | QMessageBox::Cancel,
                                QMessageBox::NoButton);
}

QString Message(CTaEditorStringManager::EString index)
{
    return QString::fromUtf8(g_EditorStringManager.GetString(index));
}

} // namespace

void TaSetUpMainWindowForm(QMainWindow* window)
{
    // The form object is only a set of pointers and may go out of scope; the widgets it creates
    // belong to the window.
    Ui_MainWindow form;
    form.setupUi(window);
}

CTaAssignManager* CTaAssignManager::GetInstance()
{
    static CTaAssignManager manager;
    return &manager;
}

// The widgets are not made here but in Initialize, so a window built without that call has an
// empty form.
QTaMainWindow::QTaMainWindow() : m_pForm(new Ui_MainWindow) {}

QTaMainWindow::~QTaMainWindow()
{
    delete m_pForm;
    // Clearing the pointer lets a later GetInstance build a new window instead of returning a
    // deleted one.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

QTaMainWindow* QTaMainWindow::GetInstance()
{
    if (!ms_pInstance)
    {
        // The pointer is stored before Initialize runs, so code called from there that asks for
        // the main window gets this one, still being built, rather than starting another.
        ms_pInstance = new QTaMainWindow;
        ms_pInstance->Initialize(nullptr);
    }
    return ms_pInstance;
}

CTaEditorInterface* QTaMainWindow::GetEditorInterface() const
{
    // An interface set on the window takes precedence; otherwise the global one is used, so the
    // result is not null.
    return m_pEditorInterface ? m_pEditorInterface : &g_EditorInterface;
}

void QTaMainWindow::Initialize(QWidget* parent)
{
    (void)parent;
    // This comes first because it creates the menus, actions and docks that the rest of the class
    // looks up by name, and connects the slots.
    m_pForm->setupUi(this);
    // Child widgets inherit the locale, so numbers in the editor are written and read the English
    // way whatever the system is set to.
    setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
    // With this policy a right click emits customContextMenuRequested instead of opening Qt's own
    // menu of docks and tool bars.
    setContextMenuPolicy(Qt::CustomContextMenu);
    QTaStatusBar* bar = QTaStatusBar::GetInstance();
    bar->Initialize(this);
    setStatusBar(bar);
    setWindowTitle("Talvo Editor");

    // The pop-up is a QMenu used as a frame for ordinary widgets. It has no parent, so closeEvent
    // has to delete it.
    m_pSettingsMenu = new QMenu;
    QVBoxLayout* layout = new QVBoxLayout(m_pSettingsMenu);
    m_pSettingsMenu->setFocusPolicy(Qt::StrongFocus);
    m_pSettingsStack = new QStackedWidget(m_pSettingsMenu);
    m_pSettingsStack->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_pSettingsStack);
    m_pSnapRulerSettings = new QTaSnapRulerSettingsWidget;
    m_pSnapRulerSettings->Initialize();
    m_pSnapSettings = new QTaSnapOptionWidget;
    m_pSnapSettings->Initialize();
    m_pGridSettings = new QTaGridOptionWidget;
    m_pGridSettings->Initialize();
    // The stack becomes the pages' parent here, so deleting the pop-up deletes the stack and all
    // three pages.
    m_pSettingsStack->addWidget(m_pSnapRulerSettings);
    m_pSettingsStack->addWidget(m_pSnapSettings);
    m_pSettingsStack->addWidget(m_pGridSettings);
}

void QTaMainWindow::ChangeWindowTitle(const QString& name)
{
    setWindowTitle(QString("Talvo Editor") + " - " + name);
}

void QTaMainWindow::SetFocusOn(const QString& name)
{
    if (name.isEmpty())
        return;
    if (QWidget* widget = findChild<QWidget*>(name))
        widget->setFocus();
}

bool QTaMainWindow::IsDockedWidget(const QString& name) const
{
    const QDockWidget* dock = name.isEmpty() ? nullptr : findChild<QDockWidget*>(name);
    // An unknown name gives false, just like a floating dock. Visibility is not looked at, so a
    // hidden dock that is not floating still counts as docked.
    return dock && !dock->isFloating();
}

void QTaMainWindow::ShowDockWidget(const QString& name, bool show)
{
    if (QDockWidget* dock = name.isEmpty() ? nullptr : findChild<QDockWidget*>(name))
        dock->setVisible(show);
}

QMenu* QTaMainWindow::FindMenuInMenuBar(const QString& name) const
{
    return name.isEmpty() ? nullptr : menuBar()->findChild<QMenu*>(name);
}

void QTaMainWindow::SetRecentFileMenu(const QString& menuName, const QStringList& files)
{
    QMenu* menu = FindMenuInMenuBar(menuName);
    if (!menu)
        return;
    // actions() returns a copy of the list, so removing entries from the menu does not disturb the
    // loop.
    for (QAction* action : menu->actions())
    {
        menu->removeAction(action);
        delete action;
    }
    // An empty history greys the menu out instead of opening an empty one.
    menu->setEnabled(!files.isEmpty());
    for (const QString& path : files)
    {
        QAction* action = new QAction(path, menu);
        // The object name carries the path: LevelLoad reads it back from the action that sent the
        // signal.
        action->setObjectName(path);
        menu->addAction(action);
        connect(action, &QAction::triggered, this, &QTaMainWindow::LevelLoad);
    }
}

void QTaMainWindow::SetCameraList(const QString& menuName, const QStringList& names)
{
    // The search is for a QTaMenu, so a plain QMenu of the same name is not found and the call
    // then does nothing.
    QTaMenu* menu = menuName.isEmpty() ? nullptr : menuBar()->findChild<QTaMenu*>(menuName);
    if (!menu)
        return;
    for (QAction* action : menu->actions())
    {
        menu->removeAction(action);
        delete action;
    }
    for (const QString& name : names)
    {
        QAction* action = new QAction(name, menu);
        action->setObjectName(name);
        menu->addAction(action);
    }
}

void QTaMainWindow::SaveEditorState()
{
    QSettings settings("TalvoResearch", "TalvoEditor");
    settings.beginGroup("mainwindow");
    settings.setValue("geometry", saveGeometry());
    // Version 0 is also the default of restoreState, which the restore relies on; with another
    // number here the saved layout would be refused.
    settings.setValue("state", saveState(0));
    settings.setValue("maximized", isMaximized());
    settings.setValue("pos", pos());
    settings.setValue("size", size());
    settings.endGroup();
}

void QTaMainWindow::RestoreEditorState()
{
    QSettings settings("TalvoResearch", "TalvoEditor");
    settings.beginGroup("mainwindow");
    restoreGeometry(settings.value("geometry").toByteArray());
    restoreState(settings.value("state").toByteArray());
    move(settings.value("pos").toPoint());
    resize(settings.value("size").toSize());
    // Maximizing comes last, after position and size have been set for the normal window.
    if (settings.value("maximized").toBool())
        showMaximized();
    settings.endGroup();
}

void QTaMainWindow::UpdateActivedAction()
{
    // Only the check marks are set, which does not emit triggered. That matters for the snap and
    // grid actions, whose slots flip the setting: running them here would undo the very state
    // being shown.
    G()->SetCheckedAction("actionTranslateX", g_EditorSettings.IsTranslateX());
    G()->SetCheckedAction("actionTranslateY", g_EditorSettings.IsTranslateY());
    G()->SetCheckedAction("actionTranslateZ", g_EditorSettings.IsTranslateZ());
    G()->SetCheckedAction("actionSnapX", g_EditorSettings.IsSnapX());
    G()->SetCheckedAction("actionSnapY", g_EditorSettings.IsSnapY());
    G()->SetCheckedAction("actionSnapZ", g_EditorSettings.IsSnapZ());
    G()->SetCheckedAction("actionSnapRuler", g_EditorSettings.IsSnapRulers());
    G()->SetCheckedAction("actionGrid", g_EditorSettings.IsGrid());
    G()->SetCheckedAction("actionDebugInformation", CTaGlobalSettings::GetInstance()->IsShowDebugInfo());
    // These object types need a resource to be placed, so their actions follow the managers'
    // counts: with no font the text zone action is grey, with one it is enabled.
    G()->SetEnabledAction("actionObjectTypeTextZone", CTaFontManager::GetInstance()->GetCount() > 0);
    G()->SetEnabledAction("actionObjectTypeParticleSystem", CTaParticleSystemManager::GetInstance()->GetCount() > 0);
    G()->SetEnabledAction("actionObjectTypeEntity3", CTaMeshManager::GetInstance()->GetCount() > 0);
    G()->SetEnabledAction("actionObjectTypeEntity2", CTaSpriteManager::GetInstance()->GetCount() > 0);
    G()->SetEnabledAction("actionObjectTypePrefab", CTaPrefabResourceManager::GetInstance()->GetCount() > 0);
}

void QTaMainWindow::SetDefaultAction()
{
    GetEditorInterface()->SetActivedView(E::e_active_view_level);
    // Checking sets the mark and triggering runs the slot that passes the choice to the editor.
    // The order counts: the billboard slot ends by triggering actionModifierAdd, so
    // actionModifierSelect must come after it or the editor would start in add mode.
    for (const char* name : {"actionPivotObject", "actionFinal", "actionObjectTypeBillboard", "actionModifierSelect"})
    {
        G()->SetCheckedAction(name, true);
        G()->TriggerAction(name);
    }
    if (!G()->IsCheckedAction("actionDebugInformation"))
    {
        G()->SetCheckedAction("actionDebugInformation", true);
        G()->TriggerAction("actionDebugInformation");
    }
    G()->SetCheckedAction("actionLocalModification", true);
    G()->TriggerAction("actionLocalModification");
    // Only the mark is set; the stop slot is not run, so no plug-in is told to stop here.
    G()->SetCheckedAction("actionPluginStop", true);
    G()->SetEnabledAction("actionUndo", false);
    G()->SetEnabledAction("actionRedo", false);
}

void QTaMainWindow::SaveLevelAndWait()
{
    CTaEditorInterface* editor = GetEditorInterface();
    // When the editor reports an existing save, LevelSave is called directly and no window is
    // needed.
    if (editor->IsAlreadySave())
    {
        editor->LevelSave();
        return;
    }
    editor->OpenSelectSaveLevelWindow(E::e_file_type_level, false);
    // Opening the window does not wait for the user. Running exec on it does, so that the caller
    // can test afterwards whether the level was really saved.
    if (g_pSelectSaveLevelWindow && g_pSelectSaveLevelWindow->isVisible())
        g_pSelectSaveLevelWindow->exec();
}

void QTaMainWindow::closeEvent(QCloseEvent* event)
{
    CTaEditorInterface* editor = GetEditorInterface();
    if (editor->IsNeedToSave())
    {
        const QMessageBox::StandardButton answer = AskToSave(kNotSavedTitle, kNotSavedText);
        if (answer == QMessageBox::Save)
            SaveLevelAndWait();
        // Cancel keeps the window open, and so does a Save that left changes behind: if the user
        // backs out of the save window, IsNeedToSave is still true and the close is refused.
        if ((answer != QMessageBox::Save && answer != QMessageBox::Ignore) ||
            (answer == QMessageBox::Save && editor->IsNeedToSave()))
        {
            event->ignore();
            return;
        }
    }
    // The layout is stored only once closing is certain, and while the docks and tool bars are
    // still in place.
    SaveEditorState();
    // The render view is told to quit well before it is deleted at the end of this method.
    if (g_pRenderView)
        g_pRenderView->SetStatus(CTaApplication::e_status_quit);
    // The stack and pages die with the pop-up, so their pointers are only cleared.
    // RightClickAction and ShowToolBarMenu test m_pSettingsMenu to see that it is gone.
    delete m_pSettingsMenu;
    m_pSettingsMenu = nullptr;
    m_pSettingsStack = nullptr;
    m_pSnapRulerSettings = nullptr;
    m_pSnapSettings = nullptr;
    m_pGridSettings = nullptr;
    // The shared pointers are set to null after deletion because slots such as
    // on_actionSelectNone_triggered test them before use.
    delete g_pPropertySheetBase;
    g_pPropertySheetBase = nullptr;
    // The data-set sheet belongs to its tab widget.
    g_pPropertySheetDataSet = nullptr;
    delete g_pSelectSaveLevelWindow;
    g_pSelectSaveLevelWindow = nullptr;
    delete g_pCameraList;
    g_pCameraList = nullptr;
    delete g_pRenderView;
    g_pRenderView = nullptr;
    event->accept();
}

// --- Level and project files ------------------------------------------------

namespace
{

// With unsaved changes, asks with the message texts `title` and `title` + 1
// (Save, Ignore, Cancel); Save runs `save`. True when the level may be left:
// nothing was unsaved, Ignore, or a save that left nothing unsaved (a save
// window, which is not modal, has not saved yet).
bool MayLeaveLevel(CTaEditorInterface* editor, int title, const std::function<void()>& save)
{
    if (!editor->IsNeedToSave())
        return true;
    // The two texts must be neighbours in the string table: 18 asks with message 18 as title and
    // 19 as text.
    const QMessageBox::StandardButton answer = AskToSave(Message(CTaEditorStringManager::EString(title)),
                                                         Message(CTaEditorStringManager::EString(title + 1)));
    if (answer == QMessageBox::Ignore)
        return true;
    if (answer != QMessageBox::Save)
        return false;
    save();
    return !editor->IsNeedToSave();
}

} // namespace

void QTaMainWindow::LevelLoad()
{
    // The path comes from the action that was triggered, so a direct call, which has no sender,
    // does nothing.
    QObject* action = sender();
    if (!action)
        return;
    // The path is copied out at the start because SetRecentFileMenu deletes these actions when the
    // list is rebuilt; nothing after this line needs the action.
    const TTaString<char> path(action->objectName().toUtf8().constData());
    CTaEditorInterface* editor = GetEditorInterface();
    const auto save = [editor, &path] {
        if (editor->IsAlreadySave())
            editor->LevelSave();
        else
            editor->OpenSelectSaveLevelWindow(E::e_file_type_level, path);
    };
    // If Save had to open the save window, the level is still unsaved at this point, so the test
    // fails and the chosen level is not loaded here.
    if (!MayLeaveLevel(editor, 18, save))
        return;
    // The old level is released only after the question is settled, and before the new one is
    // loaded.
    editor->LevelRelease();
    editor->LevelLoad(path);
}

void QTaMainWindow::on_actionNewLevelPrefab_triggered()
{
    CTaEditorInterface* editor = GetEditorInterface();
    // Save runs the save action's slot, which either saves at once or opens the window. In the
    // second case the changes are still pending and this slot stops.
    if (!MayLeaveLevel(editor, 16, [] { G()->TriggerAction("actionSaveLevelPrefab"); }))
        return;
    editor->LevelRelease();
    editor->LevelLoad(TTaString<char>());
}

void QTaMainWindow::on_actionOpenLevelPrefab_triggered()
{
    CTaEditorInterface* editor = GetEditorInterface();
    const auto save = [editor] {
        if (editor->IsAlreadySave())
            editor->LevelSave();
        else
            editor->OpenSelectSaveLevelWindow(E::e_file_type_level, true);
    };
    // Nothing is released here, unlike in LevelLoad: this slot only opens the window in which a
    // level is picked.
    if (MayLeaveLevel(editor, 18, save))
        editor->OpenSelectLoadLevelWindow();
}

void QTaMainWindow::on_actionSaveLevelPrefab_triggered()
{
    CTaEditorInterface* editor = GetEditorInterface();
    if (editor->IsAlreadySave())
        editor->LevelSave();
    else
        editor->OpenSelectSaveLevelWindow(E::e_file_type_level, false);
}

void QTaMainWindow::on_actionSaveAs_triggered()
{
    // The window opens even when the level already has a save, which is the difference from the
    // plain save slot.
    GetEditorInterface()->OpenSelectSaveLevelWindow(E::e_file_type_level, false);
}

void QTaMainWindow::on_actionLoadProject_triggered()
{
    CTaEditorInterface* editor = GetEditorInterface();
    if (editor->IsNeedToSave())
    {
        const QMessageBox::StandardButton answer = AskToSave(kNotSavedTitle, kNotSavedText);
        if (answer == QMessageBox::Save)
        {
            // The callback is set before the save starts, so that it is in place when the file is
            // written. This branch then returns without opening the project window itself.
            CTaEditorFileManager::SetSaveFileCallBack(OpenLoadProjectWindow);
            if (editor->IsAlreadySave())
                editor->LevelSave();
            else if (g_pSelectSaveLevelWindow)
            {
                g_pSelectSaveLevelWindow->SetFileType(CTaEditorFileManager::FILE_TYPE_LEVEL);
                g_pSelectSaveLevelWindow->exec();
            }
            return;
        }
        // Only Ignore goes on to the project window; Cancel leaves everything as it was.
        if (answer != QMessageBox::Ignore)
            return;
    }
    editor->OpenProjectSelectionWindow();
}

// Handed over as a plain function pointer by the load project slot, so it has no window object to
// work with and reaches the project through singletons.
void QTaMainWindow::OpenLoadProjectWindow()
{
    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setNameFilter("Talvo Editor Project (*.project)");
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    // Besides a single chosen file, a current project is needed; without one the choice is
    // dropped.
    if (files.size() == 1 && CTaProjectManager::GetInstance()->GetCurrentProject())
        QTaEditorProjectManager::GetInstance()->LoadProject(TTaString<char>(QFile::encodeName(files[0]).constData()));
}

void QTaMainWindow::on_actionExit_triggered()
{
    if (QMessageBox::warning(this, "INFO:", "Do you really want to exit Talvo Engine Editor ?",
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) != QMessageBox::Yes)
        return;
    // The close handler asks about unsaved changes.
    GetEditorInterface()->CloseMainWindow();
}

// --- Tools -------------------------------------------------------------------

void QTaMainWindow::on_actionUndo_triggered() { GetEditorInterface()->SetUndo(); }
void QTaMainWindow::on_actionRedo_triggered() { GetEditorInterface()->SetRedo(); }
// Qt flips the check mark before it emits triggered, so isChecked already gives the new state.
void QTaMainWindow::on_actionTranslateX_triggered() { g_EditorSettings.SetTranslateX(m_pForm->actionTranslateX->isChecked()); }
void QTaMainWindow::on_actionTranslateY_triggered() { g_EditorSettings.SetTranslateY(m_pForm->actionTranslateY->isChecked()); }
void QTaMainWindow::on_actionTranslateZ_triggered() { g_EditorSettings.SetTranslateZ(m_pForm->actionTranslateZ->isChecked()); }

void QTaMainWindow::on_actionSnapX_triggered()
{
    // The new value comes from the editor's own state and not from the check mark, so each trigger
    // flips the setting even if the mark was out of step. UpdateActivedAction brings the marks
    // back in line.
    GetEditorInterface()->SetActivedSnapX(!GetEditorInterface()->IsActivedSnapX());
}

void QTaMainWindow::on_actionSnapY_triggered()
{
    GetEditorInterface()->SetActivedSnapY(!GetEditorInterface()->IsActivedSnapY());
}

void QTaMainWindow::on_actionSnapZ_triggered()
{
    GetEditorInterface()->SetActivedSnapZ(!GetEditorInterface()->IsActivedSnapZ());
}

void QTaMainWindow::on_actionSnapRuler_triggered()
{
    GetEditorInterface()->SetActivedSnapRuler(!GetEditorInterface()->IsActivedSnapRuler());
}

void QTaMainWindow::on_actionGrid_triggered() { g_EditorSettings.SetGrid(!g_EditorSettings.IsGrid()); }

void QTaMainWindow::on_actionDebugInformation_triggered()
{
    if (g_pRenderView)
        g_pRenderView->SetShowDebugInfo(!g_pRenderView->IsShowDebugInfo());
}

namespace
{

// Move, rotate and scale go through here because they also need the pick buffer refreshed; without
// a render view only the modifier is set.
void SetModifierAndPickBuffer(CTaEditorInterface* editor, E::EModifier modifier)
{
    editor->SetModifier(modifier);
    if (g_pRenderView)
        g_pRenderView->SetPickBufferNeedToUpdate(true);
}

void SetSurface(CTaEditorInterface* editor, E::ESurface surface)
{
    // The refresh is requested through the editor interface, so no render view has to exist here.
    editor->SetSurface(surface);
    editor->PickBufferNeedToUpdate();
}

} // namespace

void QTaMainWindow::on_actionModifierSelect_triggered() { GetEditorInterface()->SetModifier(E::e_modifier_select); }
void QTaMainWindow::on_actionModifierAdd_triggered() { GetEditorInterface()->SetModifier(E::e_modifier_add); }
void QTaMainWindow::on_actionModifierHole_triggered() { GetEditorInterface()->SetModifier(E::e_modifier_hole); }
void QTaMainWindow::on_actionModifierTesselate_triggered() { GetEditorInterface()->SetModifier(E::e_modifier_tesselate); }
void QTaMainWindow::on_actionModifierMove_triggered() { SetModifierAndPickBuffer(GetEditorInterface(), E::e_modifier_move); }
void QTaMainWindow::on_actionModifierRotate_triggered() { SetModifierAndPickBuffer(GetEditorInterface(), E::e_modifier_rotate); }
void QTaMainWindow::on_actionModifierScale_triggered() { SetModifierAndPickBuffer(GetEditorInterface(), E::e_modifier_scale); }
void QTaMainWindow::on_actionLink_triggered() { GetEditorInterface()->SetModifier(E::e_modifier_link); }
void QTaMainWindow::on_actionUnlink_triggered() { GetEditorInterface()->SetModifier(E::e_modifier_unlink); }
void QTaMainWindow::on_actionLocalModification_triggered() { GetEditorInterface()->SetLocalModification(true); }
void QTaMainWindow::on_actionPrefabModification_triggered() { GetEditorInterface()->SetLocalModification(false); }
void QTaMainWindow::on_actionPivotObject_triggered() { GetEditorInterface()->SetPivot(E::e_pivot_object); }
void QTaMainWindow::on_actionPivotSelection_triggered() { GetEditorInterface()->SetPivot(E::e_pivot_selection); }
void QTaMainWindow::on_actionCameraFront_triggered() { GetEditorInterface()->SetViewFront(); }
void QTaMainWindow::on_actionCameraAbove_triggered() { GetEditorInterface()->SetViewTop(); }
void QTaMainWindow::on_actionCameraLeft_triggered() { GetEditorInterface()->SetViewLeft(); }
void QTaMainWindow::on_actionFinal_triggered() { SetSurface(GetEditorInterface(), E::e_surface_final); }
void QTaMainWindow::on_actionLight_triggered() { SetSurface(GetEditorInterface(), E::e_surface_light); }
void QTaMainWindow::on_actionShadow_triggered() { SetSurface(GetEditorInterface(), E::e_surface_shadow); }
void QTaMainWindow::on_actionNormal_triggered() { SetSurface(GetEditorInterface(), E::e_surface_normal); }
void QTaMainWindow::on_actionSSAO_triggered() { SetSurface(GetEditorInterface(), E::e_surface_ssao); }
void QTaMainWindow::on_actionDepth_triggered() { SetSurface(GetEditorInterface(), E::e_surface_depth); }
void QTaMainWindow::on_actionPickBuffer_triggered() { SetSurface(GetEditorInterface(), E::e_surface_pick_buffer); }
void QTaMainWindow::on_actionGlow_triggered() { SetSurface(GetEditorInterface(), E::e_surface_glow); }
void QTaMainWindow::on_actionImportFbx_triggered() { GetEditorInterface()->OpenImportFBXOpenFileDialog(); }
void QTaMainWindow::on_actionSelectAll_triggered() { GetEditorInterface()->SelectAllObjects(); }

void QTaMainWindow::on_actionSelectNone_triggered()
{
    // The property sheet lets go of its objects first, then the explorer rows are deselected, and
    // the selection itself is emptied last.
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
    QTaExplorerManager::GetInstance()->DeselectAll();
    g_Selection.Clear(false);
}

void QTaMainWindow::on_actionEnvironmentSettings_triggered() { GetEditorInterface()->OpenEnvironmentSettingsWindow(); }
void QTaMainWindow::on_actionLevelData_triggered() { QTaPropertySheetLevel::GetInstance()->show(); }
void QTaMainWindow::on_actionProjectExtensions_triggered() { GetEditorInterface()->OpenExtensionsWindow(); }
void QTaMainWindow::on_actionProjectSettingsWindow_triggered() { GetEditorInterface()->OpenProjectSettingsWindow(); }
void QTaMainWindow::on_actionReloadExtensions_triggered() { CTaExtensionsManager::GetInstance()->ReloadExtensions(); }

void QTaMainWindow::on_actionReleaseAllExtensions_triggered()
{
    // Plug-ins are stopped before the extensions are released. Going through the action also
    // unchecks the play button and gives it back its play picture, which a direct SetStopPlugins
    // call would not do.
    G()->TriggerAction("actionPluginStop");
    CTaExtensionsManager::GetInstance()->ReleaseAllExtensions();
}

void QTaMainWindow::on_actionReloadAllExtensions_triggered()
{
    // Stopped through the action here too, so the play button does not go on showing a running
    // state across the reload.
    G()->TriggerAction("actionPluginStop");
    CTaExtensionsManager::GetInstance()->ReloadAllExtensions();
}

void QTaMainWindow::on_actionShowExplorersDockWidget_triggered() { QTaExplorerManager::GetInstance()->show(); }

void QTaMainWindow::on_actionShowPropertiesDockWidget_triggered()
{
    if (QDockWidget* dock = findChild<QDockWidget*>("PropertiesDockWidget"))
        dock->show();
}

void QTaMainWindow::on_actionSearch_triggered() { GetEditorInterface()->SetFocusOn(TTaString<char>("Explorers Filter")); }
void QTaMainWindow::on_actionFilters_triggered()
{
    GetEditorInterface()->ShowDockWidget(TTaString<char>("Filter Manager Window"), true);
}
void QTaMainWindow::on_actionTrophies_triggered() { QTaTrophyManagerWindow::GetInstance()->show(); }
void QTaMainWindow::on_actionCompilAssetForPlatform_triggered() { QTaPlatformAssetCompilerWindow::GetInstance()->show(); }
void QTaMainWindow::on_actionBuilderPC_triggered() { QTaBuilder::GetInstance()->show(); }
void QTaMainWindow::on_actionCreateNewProject_triggered() { GetEditorInterface()->OpenNewProjectWizard(); }

void QTaMainWindow::on_actionAbout_triggered()
{
    QMessageBox::about(this, "About Talvo Editor", "Talvo Editor " + QCoreApplication::applicationVersion());
}

// Left without behaviour: what they should do is open.
void QTaMainWindow::ChangeCameraView() {}
void QTaMainWindow::on_actionMirror_triggered() {}
void QTaMainWindow::PluginPause() {}
void QTaMainWindow::on_actionImportTerrain_triggered() {}
void QTaMainWindow::on_actionSelectByType_triggered() {}
void QTaMainWindow::on_actionHideByType_triggered() {}
void QTaMainWindow::on_actionFreezeByType_triggered() {}
void QTaMainWindow::on_actionRenameObject_triggered() {}

// --- Object types ------------------------------------------------------------

void QTaMainWindow::SetObjectTypeAction(int type, const char* modification)
{
    CTaEditorInterface* editor = GetEditorInterface();
    editor->SetObjectType(E::EObjectType(type));
    // The kind numbers the pages of the selection window: 0 for entity3, 1 for entity2, 2 for
    // particle systems, 3 for prefabs. It stays -1 for types that need no resource, and these skip
    // both window steps.
    int kind = -1;
    switch (type)
    {
    case E::e_object_type_entity3: kind = 0; break;
    case E::e_object_type_entity2: kind = 1; break;
    case E::e_object_type_particle_system: kind = 2; break;
    case E::e_object_type_prefab: kind = 3; break;
    default: break;
    }
    if (kind >= 0)
        QTaEntitySelectionWindow::GetInstance()->SetEntityType(kind);
    // This runs the slot that switches between local and prefab modification, so the mode follows
    // the object type.
    G()->TriggerAction(modification);
    // The window for the kind is opened only when the editor asks for it; RightClickAction opens
    // it without this test.
    if (kind >= 0 && editor->IsOpenEntitySelectionWindow())
    {
        if (kind == 0)
            editor->OpenEntity3SelectionWindow();
        else if (kind == 1)
            editor->OpenEntity2SelectionWindow();
        else if (kind == 2)
            editor->OpenParticleSystemSelectionWindow();
        else
            editor->OpenPrefabSelectionWindow();
    }
    // Choosing a type ends in add mode, ready to place an object. SetDefaultAction depends on this
    // being the last step when it orders its own actions.
    G()->TriggerAction("actionModifierAdd");
}

// Each use defines one slot. The name is pasted between on_action and _triggered to match the
// form's action, so ObjectTypePrefab gives on_actionObjectTypePrefab_triggered, which calls
// SetObjectTypeAction(17, "actionPrefabModification").
#define TA_OBJECT_TYPE_SLOT(name, type, modification) \
    void QTaMainWindow::on_action##name##_triggered() { SetObjectTypeAction(type, modification); }
// The numbers are cast to E::EObjectType, so they have to stay in step with that enumeration.
TA_OBJECT_TYPE_SLOT(ObjectTypeBillboard, 0, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeCamera, 1, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeCollisionSegment, 2, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeCollisionShape, 3, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeDummyAabb2, 4, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeDummyAabb3, 5, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeDummyCircle, 6, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeDummySphere, 7, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeEntity3, 8, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeLightOmni, 9, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeLightSpot, 10, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeLightDirectionnal, 11, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeParticleSystem, 12, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypePath, 13, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeRuler, 14, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeEntity2, 15, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypeTextZone, 16, "actionLocalModification")
TA_OBJECT_TYPE_SLOT(ObjectTypePrefab, 17, "actionPrefabModification")
#undef TA_OBJECT_TYPE_SLOT

// --- Game plug-ins -------------------------------------------------------------

void QTaMainWindow::SetPluginPlayIcon(QAction* play, const QString& base)
{
    QIcon icon;
    for (QIcon::State state : {QIcon::On, QIcon::Off})
    {
        // For the base "gui:toolbar_plugins/icon_play" the unchecked button uses icon_play_up.png
        // and the checked one icon_play_down.png; the other modes share one picture for both
        // states.
        icon.addPixmap(QPixmap(base + (state == QIcon::On ? "_down" : "_up") + ".png"), QIcon::Normal, state);
        icon.addPixmap(QPixmap(base + "_over.png"), QIcon::Active, state);
        icon.addPixmap(QPixmap(base + "_disabled.png"), QIcon::Disabled, state);
        icon.addPixmap(QPixmap(base + "_disabled.png"), QIcon::Selected, state);
    }
    play->setIcon(icon);
}

void QTaMainWindow::on_actionPluginPlay_triggered()
{
    QAction* play = G()->FindAction("actionPluginPlay");
    if (!play)
        return;
    QString base = "gui:toolbar_plugins/icon_";
    // The button shows what the next click will do: after pausing it gets the play picture, after
    // starting the pause picture.
    if (CTaPluginManager::GetInstance()->IsPlaying())
    {
        GetEditorInterface()->SetPausePlugins();
        base += "play";
    }
    else
    {
        GetEditorInterface()->SetPlayPlugins();
        base += "pause";
    }
    // The click itself may have flipped the mark. Setting it again keeps the button down both
    // while playing and while paused; only the stop slot lifts it.
    play->setChecked(true);
    SetPluginPlayIcon(play, base);
}

void QTaMainWindow::on_actionPluginStop_triggered()
{
    // Only the button depends on the action being found; the plug-ins are stopped in either case.
    if (QAction* play = G()->FindAction("actionPluginPlay"))
    {
        play->setChecked(false);
        SetPluginPlayIcon(play, "gui:toolbar_plugins/icon_play");
    }
    GetEditorInterface()->SetStopPlugins();
}

void QTaMainWindow::on_actionPluginReset_triggered()
{
    if (CTaPluginManager::GetInstance()->IsStopped())
        return;
    // Stop has to come first: the play slot is a toggle, so triggered alone during play it would
    // pause instead of starting again.
    G()->TriggerAction("actionPluginStop");
    G()->TriggerAction("actionPluginPlay");
}

// --- Hide, freeze, select over all objects -------------------------------------

namespace
{

bool IsEditorOnlyName(const char* name)
{
    // A name such as "grid@1" would be skipped by the commands below; an object without a name is
    // not.
    return name && QByteArray(name).contains('@');
}

// Every object of pool 0 of the single-pool managers other than the
// collision-shape, collision-segment and path managers, without "@" in its
// name.
template <class F>
void ForEachLevelObject(F&& visit)
{
    const TAID* ids = TAID::GetSingleton();
    CTaPooledObjectManagerManager* managers = CTaPooledObjectManagerManager::GetInstance();
    for (int32_t m = 0; m < managers->GetManagerCount(); ++m)
    {
        CTaPooledObjectManager* manager = managers->GetManager(m);
        const CTaIdentifier& id = manager->GetIdentifier();
        // Managers with no pool or with several are left out along with the three named ones.
        if (manager->GetPoolCount() != 1 || id == ids->collision_shape_manager ||
            id == ids->collision_segment_manager || id == ids->path_manager)
            continue;
        // The index runs over the manager's live list, so a visitor must not add or remove objects
        // of that manager.
        for (int32_t o = 0; o < manager->GetObjectCount(0); ++o)
        {
            CTaManaged* object = manager->GetObjectA(0, o);
            const char* name = object->GetIdentifier().GetName();
            // A missing name is passed on as an empty string, so visitors need no null test.
            if (!IsEditorOnlyName(name))
                visit(object, QString::fromUtf8(name ? name : ""));
        }
    }
}

// The object's rows in the two explorer trees.
template <class F>
void ForItems(const QString& name, F&& update)
{
    CTaArray<QTaItemExplorer*> items;
    QTaExplorerManager::GetInstance()->FindItemInMap(TTaString<char>(name.toUtf8().constData()), items);
    // At most two rows are updated, one for each tree; a third match would be left alone, and
    // empty entries are skipped.
    for (int i = 0; i < items.GetCount() && i < 2; ++i)
        if (items[i])
            update(items[i]);
}

} // namespace

void QTaMainWindow::SetAllHidden(bool hidden)
{
    ForEachLevelObject([hidden](CTaManaged* object, const QString& name) {
        // An object that is not movable has no hidden flag to set, but its explorer rows are
        // updated all the same.
        if (CTaMovable* movable = dynamic_cast<CTaMovable*>(object))
            movable->SetHidden(hidden);
        // The row's flag has the opposite sense: hiding, with hidden true, calls SetShow(false).
        ForItems(name, [hidden](QTaItemExplorer* item) { item->SetShow(!hidden); });
    });
}

void QTaMainWindow::SetAllFrozen(bool frozen)
{
    ForEachLevelObject([frozen](CTaManaged* object, const QString& name) {
        if (CTaMovable* movable = dynamic_cast<CTaMovable*>(object))
            movable->SetFrozen(frozen);
        ForItems(name, [frozen](QTaItemExplorer* item) { item->SetFrozen(frozen); });
    });
}

void QTaMainWindow::on_actionHideNone_triggered() { SetAllHidden(false); }
void QTaMainWindow::on_actionHideAll_triggered() { SetAllHidden(true); }
void QTaMainWindow::on_actionFreezeNone_triggered() { SetAllFrozen(false); }
void QTaMainWindow::on_actionFreezeAll_triggered() { SetAllFrozen(true); }

namespace
{

template <class F>
void ForEachSelectedMovable(F&& visit)
{
    CTaArray<CTaObject*> objects;
    // The selection is copied into an array first. Unlike in ForEachLevelObject, names with "@"
    // are not filtered out here.
    g_Selection.GetAsObjectArray(objects);
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        if (objects[i]->IsMovable())
        {
            const char* name = objects[i]->GetIdentifier().GetName();
            // The static cast relies on the IsMovable test above; without it a different kind of
            // object would be treated as a CTaMovable.
            visit(static_cast<CTaMovable*>(objects[i]), QString::fromUtf8(name ? name : ""));
        }
}

} // namespace

void QTaMainWindow::on_actionHideSelected_triggered()
{
    ForEachSelectedMovable([](CTaMovable* movable, const QString& name) {
        movable->SetHidden(true);
        ForItems(name, [](QTaItemExplorer* item) { item->SetShow(false); });
    });
}

void QTaMainWindow::on_actionFreezeSelected_triggered()
{
    ForEachSelectedMovable([](CTaMovable* movable, const QString& name) {
        movable->SetFrozen(true);
        ForItems(name, [](QTaItemExplorer* item) { item->SetFrozen(true); });
    });
}

void QTaMainWindow::on_actionSelectInvert_triggered()
{
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    // The explorers' signals are cut while rows and selection change, so that the changes do not
    // feed back into each other. The reconnect at the end must be reached, so an early return must
    // not be added in between.
    explorers->DisconnectSignalAndSlot();
    CTaPooledObjectManagerManager* managers = CTaPooledObjectManagerManager::GetInstance();
    for (int32_t m = 0; m < managers->GetManagerCount(); ++m)
    {
        CTaPooledObjectManager* manager = managers->GetManager(m);
        // The range is wider than in ForEachLevelObject: collision shapes, segments and paths take
        // part too, and so does the first pool of managers with several.
        if (manager->GetPoolCount() < 1)
            continue;
        for (int32_t o = 0; o < manager->GetObjectCount(0); ++o)
        {
            CTaManaged* object = manager->GetObjectA(0, o);
            const char* name = object->GetIdentifier().GetName();
            if (IsEditorOnlyName(name))
                continue;
            // The selection holds the editor's handles and not the engine objects, so the handle
            // is looked up by name; an object without one cannot be selected and is passed over.
            CTaPickableObject* handle =
                CTaEditorObjectManager::GetInstance()->GetObjectInList(TTaString<char>(name ? name : ""));
            if (!handle)
                continue;
            // With A selected among A, B and C, toggling each in turn takes A out and puts B and C
            // in.
            g_Selection.ToggleObject(handle);
            // The flag is read back from the selection after the toggle, so the object shows what
            // the selection really holds.
            if (CTaMovable* movable = dynamic_cast<CTaMovable*>(object))
                movable->SetSelected(g_Selection.Contains(handle));
        }
    }
    // The rows are cleared and set again from the final selection, rather than toggled one by one.
    explorers->DeselectAll();
    if (!g_Selection.IsEmpty())
        explorers->SelectMultipleObjects(g_Selection.GetObjectList());
    explorers->UpdateViewTreeView();
    explorers->ReConnectSignalAndSlot();
}

// --- Tool-bar right clicks -------------------------------------------------------

void QTaMainWindow::PlaceRightClick(const char* toolBarName, const QPoint& position)
{
    QToolBar* toolBar = findChild<QToolBar*>(toolBarName);
    if (!toolBar)
        return;
    // The position is in screen coordinates and childAt wants the tool bar's own. A click on a gap
    // or on another kind of widget gives null, and nothing happens.
    QToolButton* button = qobject_cast<QToolButton*>(toolBar->childAt(toolBar->mapFromGlobal(position)));
    if (button && button->defaultAction())
        RightClickAction(button->defaultAction(), position);
}

void QTaMainWindow::on_actionRightClicToolBarSnap_triggered() { PlaceRightClick("toolBarSnap", QCursor::pos()); }
// The grid button is looked for on toolBarDisplay, the same bar under which RightClickAction opens
// the grid page.
void QTaMainWindow::on_actionRightClicToolBarGrid_triggered() { PlaceRightClick("toolBarDisplay", QCursor::pos()); }
void QTaMainWindow::on_actionRightClicToolBarPlugin_triggered() { PlaceRightClick("toolBarPlugin", QCursor::pos()); }
void QTaMainWindow::on_actionRightClicToolBarObjectType_triggered()
{
    PlaceRightClick("toolBarObjectType", QCursor::pos());
}

void QTaMainWindow::on_actionCustomContextMenuRequested_triggered()
{
    QObject* source = sender();
    // The widget searched is the parent of whatever sent the signal; a direct call has no sender
    // and ends here.
    QWidget* parent = source ? qobject_cast<QWidget*>(source->parent()) : nullptr;
    if (!parent)
        return;
    const QPoint position = QCursor::pos();
    QWidget* child = parent->childAt(parent->mapFromGlobal(position));
    qDebug() << "custom context menu in" << parent->objectName() << "at" << position << "on"
             << (child ? child->objectName() : QString());
    // qobject_cast accepts null, so a click that hit no child needs no test of its own.
    QToolButton* button = qobject_cast<QToolButton*>(child);
    if (button && button->defaultAction())
        RightClickAction(button->defaultAction(), position);
}

void QTaMainWindow::RightClickAction(QAction* action, const QPoint& position)
{
    (void)position;
    // The settings pop-up is gone once the window has closed.
    if (!action || !m_pSettingsMenu)
        return;
    const QString name = action->objectName();
    CTaEditorInterface* editor = GetEditorInterface();
    if (name == "actionSnapX" || name == "actionSnapY" || name == "actionSnapZ")
    {
        // The page is refreshed before it is shown, since the settings can also change through the
        // menu actions. The three axes share this one page.
        m_pSnapSettings->UpdateWidget();
        ShowToolBarMenu(findChild<QToolBar*>("toolBarSnap"), m_pSnapSettings);
    }
    else if (name == "actionSnapRuler")
    {
        m_pSnapRulerSettings->UpdateWidget();
        ShowToolBarMenu(findChild<QToolBar*>("toolBarSnap"), m_pSnapRulerSettings);
    }
    else if (name == "actionGrid")
    {
        m_pGridSettings->UpdateWidget();
        ShowToolBarMenu(findChild<QToolBar*>("toolBarDisplay"), m_pGridSettings);
    }
    else if (name == "actionPluginPlay" || name == "actionPluginPause" || name == "actionPluginStop" ||
             name == "actionPluginReset")
        editor->OpenPluginsPropertiesWindow();
    else if (name == "actionObjectTypePrefab" || name == "actionObjectTypeParticleSystem" ||
             name == "actionObjectTypeEntity3" || name == "actionObjectTypeEntity2")
    {
        // Triggering first runs the object type's slot, so type and modification mode are set
        // before the selection window opens. That window then opens whatever
        // IsOpenEntitySelectionWindow says.
        if (QAction* found = G()->FindAction(name))
            found->trigger();
        if (name == "actionObjectTypePrefab")
            editor->OpenPrefabSelectionWindow();
        else if (name == "actionObjectTypeParticleSystem")
            editor->OpenParticleSystemSelectionWindow();
        else if (name == "actionObjectTypeEntity3")
            editor->OpenEntity3SelectionWindow();
        else
            editor->OpenEntity2SelectionWindow();
    }
}

void QTaMainWindow::ShowToolBarMenu(QToolBar* toolBar, QWidget* page)
{
    if (!toolBar || !page || !m_pSettingsMenu)
        return;
    // A stacked widget takes the size of its largest page. Setting the outgoing page to Ignored
    // stops it from holding the pop-up open too wide or too tall for the new one.
    if (QWidget* current = m_pSettingsStack->currentWidget())
        current->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    page->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_pSettingsStack->setCurrentWidget(page);
    // The stack is fixed to the page's size before the pop-up is adjusted, as the pop-up takes its
    // own size from the stack.
    m_pSettingsStack->setFixedSize(page->size());
    m_pSettingsMenu->adjustSize();
    const QPoint corner = toolBar->frameGeometry().bottomLeft();
    // A docked tool bar's geometry is relative to the window, a floating one's is already in
    // screen coordinates. Docked at (0, 20) with a height of 30, its bottom left is (0, 49); with
    // the window's origin at (100, 100) the pop-up opens at (100, 149).
    const QPoint where = toolBar->isFloating() ? corner : mapToGlobal(corner);
    m_pSettingsMenu->setFocus();
    // exec returns only when the pop-up closes, so the caller waits here while the user edits the
    // settings.
    m_pSettingsMenu->exec(where);
}
