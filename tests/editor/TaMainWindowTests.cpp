// The main window as the editor uses it: every action reaches its handler,
// the default and refreshed actions, the saved window state, the recent and
// camera menus, hiding, freezing and selecting over all objects, the game
// plug-ins' buttons, the tool-bar right clicks, and the questions about
// unsaved changes before a level, a project or the editor is left.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QSettings>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

#include "TaEditorRecordingInterface.h"
#include "app/TaPluginManager.h"
#include "explorers/QTaExplorerManager.h"
#include "explorers/QTaItemExplorer.h"
#include "objects/TaFontManager.h"
#include "documents/TaEditorFileManager.h"
#include "scene/TaGlobalSettings.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaOptionWidgets.h"
#include "shell/TaExtensionsManager.h"
#include "shell/TaGameEditorSettings.h"

using namespace ta_editor_test;

namespace
{

// Drives the main window through its named actions and menus and checks what reaches the editor
// interface, the settings, the plug-in manager and the stored window state. Tests get the window
// from Window() and fire actions through Trigger(); where editor calls matter, a scoped recording
// interface captures them as strings to compare with the expected list. Many cases are table rows
// run in a loop, each setting its own starting state. The window and managers are singletons that
// live on between tests, so tests that show the window hide it again, and callbacks or listeners
// they set are removed.
QTaMainWindow* Window()
{
    RegisterEditorResources();
    // Makes paths starting with "gui:" resolve to the built gui folder; the plug-in icon
    // comparison loads its reference images that way.
    QDir::addSearchPath("gui", TA_EDITOR_BIN_DIR "/gui");
    // Some tests close or hide the only window, and Qt would otherwise quit the application when
    // the last visible one is closed.
    qApp->setQuitOnLastWindowClosed(false);
    QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
    return QTaMainWindow::GetInstance();
}

// A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on to
// its own checks. QAction::trigger does nothing on a disabled action; callers that don't care
// about availability must enable the action first.
void Trigger(const char* name)
{
    QAction* action = QTaEditorGuiManager::GetInstance()->FindAction(name);
    ASSERT_NE(nullptr, action) << name;
    action->trigger();
}

// The editor's state as plain numbers, so that a table row can be compared with it field by field.
struct SState
{
    int modifier, surface, pivot, objectType;
    bool local;
};

SState StateOf(CTaEditorInterface& editor)
{
    // Aggregate initialization goes by position, so these values must stay in the order in which
    // SState declares its fields.
    return {int(editor.GetModifier()), int(editor.GetSurface()), int(editor.GetPivot()), int(editor.GetObjectType()),
            editor.IsLocalModification()};
}

TEST(MainWindow, EveryActionReachesItsSlotByName)
{
    Window();
    CScopedRecordingInterface scoped;
    CRecordingEditorInterface& e = scoped.editor;
    // Start from a state no row leaves: modifier 0, surface 3, pivot 1, type 2, prefab.
    struct SRow
    {
        const char* action;
        // The expected state after the action, in the order of SState; call is the one recorded
        // editor call, or null when none may be made.
        int modifier, surface, pivot, objectType;
        bool local;
        const char* call;
    };
    // A column that differs from the start state 0, 3, 1, 2, false is what the action changed.
    // actionModifierAdd changes just the modifier, to 4, while an object type action also switches
    // the modifier to 4 and turns local modification on; the prefab type is the exception and
    // leaves it off.
    const SRow rows[] = {
        {"actionModifierSelect", 1, 3, 1, 2, false, nullptr},
        {"actionModifierAdd", 4, 3, 1, 2, false, nullptr},
        {"actionModifierHole", 5, 3, 1, 2, false, nullptr},
        {"actionModifierTesselate", 6, 3, 1, 2, false, nullptr},
        {"actionModifierMove", 7, 3, 1, 2, false, nullptr},
        {"actionModifierRotate", 8, 3, 1, 2, false, nullptr},
        {"actionModifierScale", 9, 3, 1, 2, false, nullptr},
        {"actionLink", 10, 3, 1, 2, false, nullptr},
        {"actionUnlink", 11, 3, 1, 2, false, nullptr},
        {"actionFinal", 0, 0, 1, 2, false, nullptr},
        {"actionLight", 0, 1, 1, 2, false, nullptr},
        {"actionShadow", 0, 2, 1, 2, false, nullptr},
        {"actionNormal", 0, 3, 1, 2, false, nullptr},
        {"actionSSAO", 0, 4, 1, 2, false, nullptr},
        {"actionDepth", 0, 5, 1, 2, false, nullptr},
        {"actionPickBuffer", 0, 6, 1, 2, false, nullptr},
        {"actionGlow", 0, 7, 1, 2, false, nullptr},
        {"actionPivotObject", 0, 3, 0, 2, false, nullptr},
        {"actionPivotSelection", 0, 3, 1, 2, false, nullptr},
        {"actionLocalModification", 0, 3, 1, 2, true, nullptr},
        {"actionPrefabModification", 0, 3, 1, 2, false, nullptr},
        {"actionCameraFront", 0, 3, 1, 2, false, "ViewFront"},
        {"actionCameraAbove", 0, 3, 1, 2, false, "ViewTop"},
        {"actionCameraLeft", 0, 3, 1, 2, false, "ViewLeft"},
        {"actionObjectTypeBillboard", 4, 3, 1, 0, true, nullptr},
        {"actionObjectTypeCamera", 4, 3, 1, 1, true, nullptr},
        {"actionObjectTypeCollisionSegment", 4, 3, 1, 2, true, nullptr},
        {"actionObjectTypeCollisionShape", 4, 3, 1, 3, true, nullptr},
        {"actionObjectTypeDummyAabb2", 4, 3, 1, 4, true, nullptr},
        {"actionObjectTypeDummyAabb3", 4, 3, 1, 5, true, nullptr},
        {"actionObjectTypeDummyCircle", 4, 3, 1, 6, true, nullptr},
        {"actionObjectTypeDummySphere", 4, 3, 1, 7, true, nullptr},
        {"actionObjectTypeEntity3", 4, 3, 1, 8, true, nullptr},
        {"actionObjectTypeLightOmni", 4, 3, 1, 9, true, nullptr},
        {"actionObjectTypeLightSpot", 4, 3, 1, 10, true, nullptr},
        {"actionObjectTypeLightDirectionnal", 4, 3, 1, 11, true, nullptr},
        {"actionObjectTypeParticleSystem", 4, 3, 1, 12, true, nullptr},
        {"actionObjectTypePath", 4, 3, 1, 13, true, nullptr},
        {"actionObjectTypeRuler", 4, 3, 1, 14, true, nullptr},
        {"actionObjectTypeEntity2", 4, 3, 1, 15, true, nullptr},
        {"actionObjectTypeTextZone", 4, 3, 1, 16, true, nullptr},
        {"actionObjectTypePrefab", 4, 3, 1, 17, false, nullptr},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.action);
        // One recording editor serves the whole table, so each field is put back here; otherwise
        // the modifier 4 from one row would show up in the next.
        e.SetModifier(ITaEditorInterface::EModifier(0));
        e.SetSurface(ITaEditorInterface::e_surface_normal);
        // The pivot and modification rows start from the other value.
        const QByteArray name = row.action;
        e.SetPivot(name == "actionPivotSelection" ? ITaEditorInterface::e_pivot_object
                                                  : ITaEditorInterface::e_pivot_selection);
        e.SetObjectType(ITaEditorInterface::e_object_type_collision_segment);
        // Only the prefab row starts with local modification on, because it expects false and
        // would otherwise pass without the action doing anything.
        e.SetLocalModification(name == "actionPrefabModification");
        // Cleared after the setters, so that the list holds only what the action itself causes.
        e.calls.clear();
        // Enabled whatever the resources: only the slot is looked at here.
        QTaEditorGuiManager::GetInstance()->SetEnabledAction(row.action, true);
        Trigger(row.action);
        const SState state = StateOf(e);
        EXPECT_EQ(row.modifier, state.modifier);
        EXPECT_EQ(row.surface, state.surface);
        EXPECT_EQ(row.pivot, state.pivot);
        EXPECT_EQ(row.objectType, state.objectType);
        EXPECT_EQ(row.local, state.local);
        // The whole list is compared, so rows without a call also prove that nothing was recorded,
        // and a second call would fail the camera rows.
        EXPECT_EQ(row.call ? QStringList{row.call} : QStringList(), e.calls);
    }
}

TEST(MainWindow, SettingsActionsToggleTheEditorSettings)
{
    Window();
    CScopedRecordingInterface scoped;
    struct SRow
    {
        const char* action;
        // The getter to read back, as a member pointer, so that one loop can serve settings with
        // different accessors.
        bool (CTaGameEditorSettings::*read)() const;
    };
    const SRow rows[] = {
        {"actionSnapX", &CTaGameEditorSettings::IsSnapX},
        {"actionSnapY", &CTaGameEditorSettings::IsSnapY},
        {"actionSnapZ", &CTaGameEditorSettings::IsSnapZ},
        {"actionSnapRuler", &CTaGameEditorSettings::IsSnapRulers},
        {"actionGrid", &CTaGameEditorSettings::IsGrid},
    };
    // Snaps and grid toggle the setting whatever the button shows.
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.action);
        // The current value is read, not assumed, since the settings are global. The second
        // trigger brings it back, which checks the other direction and leaves the setting as it
        // was found.
        const bool before = (g_EditorSettings.*row.read)();
        Trigger(row.action);
        EXPECT_NE(before, (g_EditorSettings.*row.read)());
        Trigger(row.action);
        EXPECT_EQ(before, (g_EditorSettings.*row.read)());
    }
    // The move tool's axes take the button's checked state.
    const SRow axes[] = {
        {"actionTranslateX", &CTaGameEditorSettings::IsTranslateX},
        {"actionTranslateY", &CTaGameEditorSettings::IsTranslateY},
        {"actionTranslateZ", &CTaGameEditorSettings::IsTranslateZ},
    };
    for (const SRow& row : axes)
    {
        SCOPED_TRACE(row.action);
        QAction* action = QTaEditorGuiManager::GetInstance()->FindAction(row.action);
        // Each trigger flips a checkable button, so two passes compare the setting in both states
        // and end where they began.
        for (int i = 0; i < 2; ++i)
        {
            action->trigger();
            EXPECT_EQ(action->isChecked(), (g_EditorSettings.*row.read)());
        }
    }
}

TEST(MainWindow, DefaultAndRefreshedActions)
{
    Window();
    CScopedRecordingInterface scoped;
    CRecordingEditorInterface& e = scoped.editor;
    QTaEditorGuiManager* g = QTaEditorGuiManager::GetInstance();
    // Everything is first moved away from the defaults, so that SetDefaultAction has to change it
    // for the checks below to pass.
    g->SetCheckedAction("actionPivotSelection", true);
    g->SetCheckedAction("actionGlow", true);
    g->SetCheckedAction("actionDebugInformation", false);
    g->SetEnabledAction("actionUndo", true);
    e.SetModifier(ITaEditorInterface::e_modifier_move);
    e.SetObjectType(ITaEditorInterface::e_object_type_prefab);
    e.SetLocalModification(false);
    QTaMainWindow::GetInstance()->SetDefaultAction();
    EXPECT_EQ(5, int(e.GetActivedView()));
    // These numbers are the ones in the action table of the first test: modifier 1 is what
    // actionModifierSelect sets, pivot 0 actionPivotObject, surface 0 actionFinal and type 0
    // actionObjectTypeBillboard.
    EXPECT_EQ(1, int(e.GetModifier()));
    EXPECT_EQ(0, int(e.GetPivot()));
    EXPECT_EQ(0, int(e.GetSurface()));
    EXPECT_EQ(0, int(e.GetObjectType()));
    EXPECT_TRUE(e.IsLocalModification());
    for (const char* name :
         {"actionPivotObject", "actionObjectTypeBillboard", "actionModifierSelect", "actionLocalModification", "actionPluginStop"})
        EXPECT_TRUE(g->IsCheckedAction(name)) << name;
    // Checked at the start of this test, so it must have been released when actionPivotObject took
    // its place.
    EXPECT_FALSE(g->IsCheckedAction("actionPivotSelection"));
    EXPECT_FALSE(g->FindAction("actionUndo")->isEnabled());
    EXPECT_FALSE(g->FindAction("actionRedo")->isEnabled());

    // The checks follow the settings; the object types their resources.
    g_EditorSettings.SetSnapY(true);
    // The settings are written directly, without their actions, so the buttons learn of it only
    // through UpdateActivedAction below.
    g_EditorSettings.SetGrid(false);
    g_EditorSettings.SetTranslateZ(false);
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(false);
    // The object types whose actions depend on a loaded resource. With none loaded, all five must
    // be disabled.
    const char* const typed[] = {"actionObjectTypeTextZone", "actionObjectTypeParticleSystem", "actionObjectTypeEntity3",
                                 "actionObjectTypeEntity2", "actionObjectTypePrefab"};
    QTaMainWindow::GetInstance()->UpdateActivedAction();
    EXPECT_TRUE(g->IsCheckedAction("actionSnapY"));
    EXPECT_FALSE(g->IsCheckedAction("actionGrid"));
    EXPECT_FALSE(g->IsCheckedAction("actionTranslateZ"));
    EXPECT_FALSE(g->IsCheckedAction("actionDebugInformation"));
    for (const char* name : typed)
        EXPECT_FALSE(g->FindAction(name)->isEnabled()) << name;

    const TTaString<char> font("editor_test_font.font");
    // An assertion, because the loop below has no meaning unless the font is in. An empty font
    // object is enough: the action depends on a font being present.
    ASSERT_TRUE(CTaFontManager::GetInstance()->AddObject(CTaFontManager::CreateEmptyObject(font), font));
    QTaMainWindow::GetInstance()->UpdateActivedAction();
    // A font enables the text zone alone; the other four must stay disabled, which shows that each
    // type looks at its own resource.
    for (const char* name : typed)
        EXPECT_EQ(QByteArray(name) == "actionObjectTypeTextZone", g->FindAction(name)->isEnabled()) << name;
    // Drops the test font together with its manager, so that it can't keep the text zone action
    // enabled in later tests.
    CTaFontManager::DeleteInstance();
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
}

TEST(MainWindow, WindowStateRoundTripAndAnEmptyStore)
{
    QTaMainWindow* window = Window();
    {
        QSettings settings("TalvoResearch", "TalvoEditor");
        // The store persists between runs, so the group is removed first. RestoreEditorState then
        // finds no values, and the window has to move to (0, 0) without being maximized.
        settings.remove("mainwindow");
    }
    window->showNormal();
    // Any position but (0, 0) will do; it makes the check after the restore show that the window
    // really moved.
    window->move(40, 30);
    window->resize(1300, 800);
    window->RestoreEditorState();
    EXPECT_EQ(QPoint(0, 0), window->pos());
    EXPECT_FALSE(window->isMaximized());

    window->move(50, 60);
    window->resize(1310, 790);
    window->SaveEditorState();
    {
        // Read back through a separate settings object, to check the stored keys themselves and
        // not just that save and restore agree with each other.
        QSettings settings("TalvoResearch", "TalvoEditor");
        settings.beginGroup("mainwindow");
        EXPECT_EQ(QPoint(50, 60), settings.value("pos").toPoint());
        EXPECT_EQ(QSize(1310, 790), settings.value("size").toSize());
        EXPECT_FALSE(settings.value("maximized").toBool());
        // Geometry and state are opaque byte arrays made by Qt, so they are only required to hold
        // something.
        EXPECT_FALSE(settings.value("geometry").toByteArray().isEmpty());
        EXPECT_FALSE(settings.value("state").toByteArray().isEmpty());
    }
    // Moved and resized once more, so that the (50, 60) and 1310 x 790 expected below can come
    // only from the store.
    window->move(5, 5);
    window->resize(1290, 780);
    window->RestoreEditorState();
    EXPECT_EQ(QPoint(50, 60), window->pos());
    EXPECT_EQ(QSize(1310, 790), window->size());
    window->hide();
}

TEST(MainWindow, RecentFilesAndCameraMenus)
{
    QTaMainWindow* window = Window();
    CScopedRecordingInterface scoped;
    QMenu* recent = window->FindMenuInMenuBar("Recent_Level");
    ASSERT_NE(nullptr, recent);
    // An empty list must both clear the menu and disable it; the filled list further down enables
    // it again.
    window->SetRecentFileMenu("Recent_Level", {});
    EXPECT_TRUE(recent->actions().isEmpty());
    EXPECT_FALSE(recent->isEnabled());

    // One path holds a space and both hold backslashes: text, object name and load call must carry
    // them unchanged.
    const QStringList paths{"levels\\first level.level", "levels\\second.level"};
    window->SetRecentFileMenu("Recent_Level", paths);
    ASSERT_EQ(2, recent->actions().size());
    EXPECT_TRUE(recent->isEnabled());
    for (int i = 0; i < 2; ++i)
    {
        QAction* action = recent->actions()[i];
        EXPECT_EQ(paths[i], action->text());
        EXPECT_EQ(paths[i], action->objectName());
        // Cleared per entry, so that each one must itself release the current level first and then
        // load its own path.
        scoped.editor.calls.clear();
        action->trigger();
        EXPECT_EQ((QStringList{"LevelRelease", "LevelLoad " + paths[i]}), scoped.editor.calls);
    }
    // A name that matches no menu is ignored; the recent menu keeps its two entries.
    window->SetRecentFileMenu("No such menu", paths);
    EXPECT_EQ(2, recent->actions().size());

    // The camera list fills a QTaMenu only.
    QMenu* plain = window->FindMenuInMenuBar("menuCamera");
    ASSERT_NE(nullptr, plain);
    // Only the count before and after is compared, as this plain menu may have entries of its own.
    const int plainCount = plain->actions().size();
    window->SetCameraList("menuCamera", {"camera_a"});
    EXPECT_EQ(plainCount, plain->actions().size());
    QTaMenu* cameras = new QTaMenu("Camera View", window->menuBar());
    // SetCameraList finds the menu by object name, not by title, so the name has to be set before
    // the call.
    cameras->setObjectName("Camera View");
    // Shows that the list replaces what is there: were the cameras appended, the menu would hold
    // three actions and not two.
    cameras->addAction("old");
    window->SetCameraList("Camera View", {"camera_a", "camera b"});
    ASSERT_EQ(2, cameras->actions().size());
    EXPECT_EQ("camera_a", cameras->actions()[0]->objectName());
    EXPECT_EQ("camera b", cameras->actions()[1]->text());
    // The window lives on after this test and would keep the menu as a child of its menu bar.
    delete cameras;
}

TEST(MainWindow, PlayPauseStopAndResetDriveThePluginManager)
{
    Window();
    CTaPluginManager* plugins = CTaPluginManager::GetInstance();
    QAction* play = QTaEditorGuiManager::GetInstance()->FindAction("actionPluginPlay");
    ASSERT_NE(nullptr, play);
    // Tells whether the play button now shows the icon set of the given base name, by comparing
    // rendered pixels with the image files. It fetches the icon anew on each call, so it follows
    // the changes made between calls.
    const auto iconIs = [play](const QString& base) {
        const QIcon icon = play->icon();
        struct SImage
        {
            QIcon::Mode mode;
            QIcon::State state;
            const char* suffix;
        };
        // The suffix completes the file name: with base "play", the Normal and On image is
        // compared with icon_play_down.png. The two Active states share "_over", and Disabled and
        // Selected share "_disabled".
        for (const SImage& image : {SImage{QIcon::Normal, QIcon::On, "_down"}, SImage{QIcon::Normal, QIcon::Off, "_up"},
                                    SImage{QIcon::Active, QIcon::On, "_over"}, SImage{QIcon::Active, QIcon::Off, "_over"},
                                    SImage{QIcon::Disabled, QIcon::Off, "_disabled"},
                                    SImage{QIcon::Selected, QIcon::On, "_disabled"}})
        {
            // Both sides are converted to one pixel format, so that a difference in storage
            // doesn't count as a different picture. The sizes are compared too, so the files must
            // match the 24 x 24 requested here.
            const QImage shown = icon.pixmap(QSize(24, 24), image.mode, image.state).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage file = QImage("gui:toolbar_plugins/icon_" + base + image.suffix + ".png").convertToFormat(QImage::Format_ARGB32);
            // A file that can't be loaded counts as a mismatch; otherwise two null images could
            // compare as equal.
            if (file.isNull() || shown != file)
                return false;
        }
        return true;
    };
    // The plug-in manager is a singleton that may be in any state here, so the test stops it first
    // and goes no further unless that worked.
    Trigger("actionPluginStop");
    ASSERT_TRUE(plugins->IsStopped());
    EXPECT_FALSE(play->isChecked());
    EXPECT_TRUE(iconIs("play"));

    // Reset while stopped does nothing.
    Trigger("actionPluginReset");
    EXPECT_TRUE(plugins->IsStopped());

    Trigger("actionPluginPlay");
    EXPECT_TRUE(plugins->IsPlaying());
    EXPECT_TRUE(play->isChecked());
    // The icon shows what the next press will do: "pause" while playing, "play" while paused or
    // stopped. The checked state stays on through a pause and goes off on a stop.
    EXPECT_TRUE(iconIs("pause"));

    Trigger("actionPluginPlay");
    EXPECT_TRUE(plugins->IsPaused());
    EXPECT_TRUE(play->isChecked());
    EXPECT_TRUE(iconIs("play"));

    // Reset while paused stops and plays again; so while playing.
    std::vector<std::string> events;
    CTaExtensionsManager::GetInstance()->SetListener(
        [&events](const char* event, const CTaIdentifier&) { events.push_back(event); });
    // The first reset starts from the pause left above, the second from playing. Both must send a
    // stop and then a start, which makes the four events expected below.
    Trigger("actionPluginReset");
    EXPECT_TRUE(plugins->IsPlaying());
    Trigger("actionPluginReset");
    EXPECT_TRUE(plugins->IsPlaying());
    EXPECT_EQ((std::vector<std::string>{"OnPluginStoped", "OnPluginStarted", "OnPluginStoped", "OnPluginStarted"}), events);
    // The listener refers to the local events vector, so it is removed before the test ends and
    // before the stop below could add another event.
    CTaExtensionsManager::GetInstance()->SetListener(nullptr);

    Trigger("actionPluginStop");
    EXPECT_TRUE(plugins->IsStopped());
    EXPECT_FALSE(play->isChecked());
    EXPECT_TRUE(iconIs("play"));
}

TEST(MainWindow, RightClickOnACustomToolBarButtonOpensItsPageBelowTheBar)
{
    QTaMainWindow* window = Window();
    CScopedRecordingInterface scoped;
    // The window has to be shown for its tool bars to have a real place on the screen, which the
    // click point and the expected menu position are taken from.
    window->showNormal();
    struct SRow
    {
        const char* toolBar;
        const char* action;
        const char* page; // null: the plug-in window instead
    };
    const SRow rows[] = {
        {"toolBarSnap", "actionSnapX", "SnapOptionWidget"},
        {"toolBarSnap", "actionSnapRuler", "SnapRulerSettingsWidget"},
        {"toolBarDisplay", "actionGrid", "GridOptionWidget"},
        {"toolBarPlugin", "actionPluginStop", nullptr},
        {"toolBarObjectType", "actionObjectTypePrefab", nullptr},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.action);
        QToolBar* bar = window->findChild<QToolBar*>(row.toolBar);
        ASSERT_NE(nullptr, bar);
        QAction* action = QTaEditorGuiManager::GetInstance()->FindAction(row.action);
        QWidget* button = bar->widgetForAction(action);
        ASSERT_NE(nullptr, button);
        const QPoint at = button->mapToGlobal(button->rect().center());
        // The real cursor is moved as well, so that the cursor position and the point carried by
        // the signal agree.
        QCursor::setPos(at);
        QString shownPage;
        QPoint shownAt;
        scoped.editor.calls.clear();
        if (row.page)
        {
            // Opening the settings menu keeps the emit below from returning until the menu closes,
            // so the look at it has to be queued beforehand. The timer fires while the menu is
            // open, notes page and position, then closes it, which lets the test go on.
            QTimer::singleShot(50, [&shownPage, &shownAt, window] {
                QMenu* menu = window->GetSettingsMenu();
                // If the menu isn't open, shownPage stays empty and the comparison after the emit
                // fails.
                if (menu->isVisible())
                {
                    shownPage = window->GetSettingsStack()->currentWidget()->objectName();
                    shownAt = menu->pos();
                    menu->close();
                }
            });
        }
        // The tool bar's right-click signal, as a right click emits it.
        Q_EMIT bar->customContextMenuRequested(bar->mapFromGlobal(at));
        if (row.page)
        {
            EXPECT_EQ(row.page, shownPage);
            // frameGeometry is relative to the bar's parent, so the corner is mapped to the screen
            // through the window and not through the bar.
            EXPECT_EQ(window->mapToGlobal(bar->frameGeometry().bottomLeft()), shownAt);
        }
        else if (QByteArray(row.toolBar) == "toolBarPlugin")
        {
            EXPECT_EQ(QStringList{"PluginsWindow"}, scoped.editor.calls);
        }
        else
        {
            // The object type is chosen, then its chooser opens.
            EXPECT_EQ(17, int(scoped.editor.GetObjectType()));
            EXPECT_EQ(QStringList{"PrefabChooser"}, scoped.editor.calls);
        }
    }
    window->hide();
}

// Hide, freeze and select-invert over the level's objects are in
// TaMainWindowObjectTests.cpp.

struct SFlowRow
{
    const char* flow; // "new", "open", "recent", "project", "exit", "close"
    // needToSave makes the flow ask its question. alreadySave decides what the answer Save does:
    // true saves at once with LevelSave, false opens the save window.
    bool needToSave, alreadySave;
    // The buttons to press, one for each message box in order; their number is also the number of
    // boxes expected.
    std::vector<QMessageBox::StandardButton> answers;
    // The result of saving, which matters only in the rows that reach LevelSave.
    bool saveSucceeds;
    QStringList calls;
    // Whether the window must be hidden once the flow has run.
    bool closed;
};

TEST(MainWindow, UnsavedChangesFlows)
{
    QTaMainWindow* window = Window();
    const QString recent = "levels\\recent.level";
    // Filled before the loop because the "recent" rows trigger the menu's first entry.
    window->SetRecentFileMenu("Recent_Level", {recent});
    using B = QMessageBox;
    // A new level is a release followed by a load with an empty path, hence the space at the end.
    const QStringList release{"LevelRelease", "LevelLoad "};
    const QStringList releaseRecent{"LevelRelease", "LevelLoad " + recent};
    // A successful LevelSave lets the flow go on, a failed one ends it there. Opening the save
    // window also ends the flow for now; its last argument is the path for "recent", true for
    // "open" and false for "new" and "close". Ignore goes on without saving, and Cancel leaves
    // everything as it is. The "exit" rows answer a Yes or No box first, even with nothing to
    // save.
    const SFlowRow rows[] = {
        {"new", false, false, {}, true, release, false},
        {"new", true, true, {B::Save}, true, QStringList{"LevelSave"} + release, false},
        {"new", true, true, {B::Save}, false, {"LevelSave"}, false},
        {"new", true, false, {B::Save}, true, {"SaveWindow 0 false"}, false},
        {"new", true, true, {B::Ignore}, true, release, false},
        {"new", true, true, {B::Cancel}, true, {}, false},
        {"open", false, false, {}, true, {"LoadWindow"}, false},
        {"open", true, true, {B::Save}, true, {"LevelSave", "LoadWindow"}, false},
        {"open", true, true, {B::Save}, false, {"LevelSave"}, false},
        {"open", true, false, {B::Save}, true, {"SaveWindow 0 true"}, false},
        {"open", true, false, {B::Ignore}, true, {"LoadWindow"}, false},
        {"open", true, false, {B::Cancel}, true, {}, false},
        {"recent", false, false, {}, true, releaseRecent, false},
        {"recent", true, true, {B::Save}, true, QStringList{"LevelSave"} + releaseRecent, false},
        {"recent", true, true, {B::Save}, false, {"LevelSave"}, false},
        {"recent", true, false, {B::Save}, true, {"SaveWindow 0 " + recent}, false},
        {"recent", true, true, {B::Ignore}, true, releaseRecent, false},
        {"recent", true, true, {B::Cancel}, true, {}, false},
        {"project", false, false, {}, true, {"ProjectWindow"}, false},
        {"project", true, true, {B::Save}, true, {"LevelSave"}, false},
        {"project", true, true, {B::Ignore}, true, {"ProjectWindow"}, false},
        {"project", true, true, {B::Cancel}, true, {}, false},
        {"exit", false, false, {B::No}, true, {}, false},
        {"exit", false, false, {B::Yes}, true, {}, true},
        {"exit", true, true, {B::Yes, B::Save}, true, {"LevelSave"}, true},
        {"exit", true, true, {B::Yes, B::Save}, false, {"LevelSave"}, false},
        {"exit", true, true, {B::Yes, B::Cancel}, true, {}, false},
        {"exit", true, true, {B::Yes, B::Ignore}, true, {}, true},
        {"close", false, false, {}, true, {}, true},
        {"close", true, true, {B::Save}, true, {"LevelSave"}, true},
        {"close", true, true, {B::Save}, false, {"LevelSave"}, false},
        {"close", true, false, {B::Save}, true, {"SaveWindow 0 false"}, false},
        {"close", true, true, {B::Ignore}, true, {}, true},
        {"close", true, true, {B::Cancel}, true, {}, false},
    };
    for (const SFlowRow& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.flow << " need " << row.needToSave << " saved " << row.alreadySave
                                        << " answer " << (row.answers.empty() ? 0 : int(row.answers.back()))
                                        << " succeeds " << row.saveSucceeds);
        // A new recorder for each row, so that its call list starts empty.
        CScopedRecordingInterface scoped;
        scoped.editor.needToSave = row.needToSave;
        scoped.editor.alreadySave = row.alreadySave;
        scoped.editor.saveSucceeds = row.saveSucceeds;
        // The callback is static and a "project" row can leave one behind; cleared here, it can
        // only come from the current row when it is checked below.
        CTaEditorFileManager::SetSaveFileCallBack(nullptr);
        // A row that closed the window leaves it hidden, so it is shown again; otherwise the
        // closed check of the next row would start from the wrong state.
        window->show();
        QStringList titles;
        // Set up before the flow starts, because a modal box holds up the trigger until someone
        // answers it.
        AnswerBoxes(row.answers, &titles);
        const QString flow = row.flow;
        if (flow == "new")
            Trigger("actionNewLevelPrefab");
        else if (flow == "open")
            Trigger("actionOpenLevelPrefab");
        else if (flow == "recent")
            window->FindMenuInMenuBar("Recent_Level")->actions()[0]->trigger();
        else if (flow == "project")
            Trigger("actionLoadProject");
        else if (flow == "exit")
            Trigger("actionExit");
        else
            window->close();
        // The exact list is compared, so a load after a failed save or a cancel would fail the
        // row.
        EXPECT_EQ(row.calls, scoped.editor.calls);
        EXPECT_EQ(int(row.answers.size()), titles.size());
        EXPECT_EQ(row.closed, !window->isVisible());
        // The question about unsaved changes is the last box. On exit it comes second, after the
        // "INFO:" box, so an exit row with a single box has no such title to check.
        if (!titles.isEmpty() && (flow == "project" || flow == "close" || (flow == "exit" && titles.size() == 2)))
        {
            // One question, Load Project's, before a project or the editor is left.
            EXPECT_EQ("Level or prefab not saved.", titles.value(titles.size() - 1));
        }
        if (flow == "exit")
        {
            EXPECT_EQ("INFO:", titles.value(0));
        }
        if (flow == "new" && row.needToSave)
        {
            // The title is taken from the editor interface's own strings, so a changed wording
            // doesn't break the test.
            EXPECT_EQ(QString::fromUtf8(scoped.editor.GetString(ITaEditorInterface::EString(16))), titles.value(0));
        }
        if ((flow == "open" || flow == "recent") && row.needToSave)
        {
            EXPECT_EQ(QString::fromUtf8(scoped.editor.GetString(ITaEditorInterface::EString(18))), titles.value(0));
        }
        if (flow == "project" && row.answers == std::vector<QMessageBox::StandardButton>{B::Save})
        {
            // With Save, the project window isn't opened by the flow itself, as the row's calls
            // show; it is left as the callback to run after saving.
            EXPECT_EQ(&QTaMainWindow::OpenLoadProjectWindow, CTaEditorFileManager::GetSaveFileCallBack());
        }
    }
    // The last "project" rows or a later flow may have left a callback; it is cleared so that a
    // save in another test can't run it.
    CTaEditorFileManager::SetSaveFileCallBack(nullptr);
    window->hide();
}

} // namespace
