// The main window's generated form set up on a plain QMainWindow: every
// action with its text, tool tip, shortcut, check state, group, menu, tool
// bar and four icon images; the menus with their items in order; the tool
// bars; the window; the exclusive groups; the tool bars' right-click
// connections; and the slots bound by name.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>

#include <map>
#include <memory>
#include <set>

#include "TaEditorTestSupport.h"
#include "shell/QTaMainWindow.h"

namespace
{

// Holds the expected content of the main window form as tables and compares it with the widgets
// that TaSetUpMainWindowForm creates. The fixture registers the editor resources once, then sets
// the form up on a new QMainWindow for each test, so changed check states do not carry over.
// Lookups go by object name, which makes the names in the tables the link between all tests.
// Placement is checked from two sides: the action table says which menu and tool bar hold an
// action, while the menu and tool bar tests check the order inside each.
struct SFormAction
{
    // The object name, used to look the action up and to label failures, so it must be unique
    // within the window.
    const char* name;
    const char* text;
    // Qt derives a missing tool tip from the text without its ellipsis, which agrees with rows
    // such as "Save As ..." with "Save As" and "About..." with "About". The modifier rows differ
    // from their text altogether.
    const char* toolTip;
    // Parsed by QKeySequence, for example "Ctrl+Shift+Z". An empty string gives an empty sequence,
    // which equals the shortcut of an action that has none.
    const char* shortcut;
    // '_' not checkable, 'K' checkable, 'C' checkable and checked.
    char check;
    // False for actionLoadProject alone; the other rows expect an enabled action.
    bool enabled;
    // Object name of the action group, or "" for none. It also decides the expected parent: the
    // group if there is one, otherwise the window.
    const char* group;
    // Object name of the one menu that lists the action directly, or "" for none. For an item of a
    // sub-menu this is the sub-menu, as with NoRecentLevel in Recent_Level.
    const char* menu;
    // Object name of the one tool bar, or "" for none. It is independent of the menu: actionUndo
    // has both, actionTranslateX only a tool bar, and actionRenameObject neither.
    const char* toolBar;
    // "<folder>/<base>" under ":/gui/", or "" without icon.
    const char* icon;
};

// Row order does not matter, as each row is looked up by name. Adding or removing an action means
// changing this table, the two counts of 102 in the action test, and the lists of the menu, tool
// bar or group that holds it. actionObjectTypeText2 is the one object type without a tool bar,
// which is why its group has 19 members and toolBarObjectType only 18 actions.
const SFormAction kFormActions[] = {
        {"actionExit", "Exit", "Exit", "", '_', true, "", "File", "", ""},
        {"actionLoadProject", "Load Project", "Load Project", "", '_', false, "", "Project", "", ""},
        {"actionProjectExtensions", "Extensions", "Extensions", "", '_', true, "", "Project", "", ""},
        {"actionProjectSettingsWindow", "Settings", "Settings", "", '_', true, "", "Project", "", ""},
        {"actionCreateNewProject", "Create New Project", "Create New Project", "", '_', true, "", "Project", "", ""},
        {"actionUndo", "Undo", "Undo", "Ctrl+Z", '_', true, "", "Edit", "toolBarUndoRedo", "toolbar_main/icon_undo"},
        {"actionRedo", "Redo", "Redo", "Ctrl+Shift+Z", '_', true, "", "Edit", "toolBarUndoRedo", "toolbar_main/icon_redo"},
        {"actionTranslateX", "Translate X", "Translate X", "", 'K', true, "", "", "toolBarTranslate", "toolbar_translate/icon_translate_x"},
        {"actionTranslateY", "Translate Y", "Translate Y", "", 'K', true, "", "", "toolBarTranslate", "toolbar_translate/icon_translate_y"},
        {"actionTranslateZ", "Translate Z", "Translate Z", "", 'K', true, "", "", "toolBarTranslate", "toolbar_translate/icon_translate_z"},
        {"actionSnapX", "Snap X", "Snap X", "", 'K', true, "", "", "toolBarSnap", "toolbar_snap/icon_snap_x"},
        {"actionSnapY", "Snap Y", "Snap Y", "", 'K', true, "", "", "toolBarSnap", "toolbar_snap/icon_snap_y"},
        {"actionSnapZ", "Snap Z", "Snap Z", "", 'K', true, "", "", "toolBarSnap", "toolbar_snap/icon_snap_z"},
        {"actionSnapRuler", "Snap Ruler", "Snap Ruler", "", 'K', true, "", "", "toolBarSnap", "toolbar_snap/icon_snap_ruler"},
        {"actionMirror", "Mirror", "Mirror", "", 'K', true, "", "", "toolBarDisplay", "toolbar_display/icon_mirror"},
        {"actionGrid", "Grid", "Grid", "G", 'C', true, "", "", "toolBarDisplay", "toolbar_display/icon_grid"},
        {"actionDebugInformation", "Debug Information", "Debug Information", "", 'K', true, "", "", "toolBarDisplay", "toolbar_display/icon_debug_information"},
        {"actionPluginReset", "Reset", "Reset", "", '_', true, "", "", "toolBarPlugin", "toolbar_plugins/icon_reset"},
        {"actionNewLevelPrefab", "New Level/Prefab", "New Level/Prefab", "Ctrl+N", '_', true, "", "File", "", ""},
        {"actionOpenLevelPrefab", "Open Level/Prefab", "Open Level/Prefab", "Ctrl+O", '_', true, "", "File", "", ""},
        {"actionSaveLevelPrefab", "Save Level/Prefab", "Save Level/Prefab", "Ctrl+S", '_', true, "", "File", "", ""},
        {"actionSaveAs", "Save As ...", "Save As", "Ctrl+Shift+S", '_', true, "", "File", "", ""},
        {"actionImportFbx", "Import Fbx", "Import Fbx", "", '_', true, "", "Resources", "", ""},
        {"actionImportTerrain", "Import Terrain", "Import Terrain", "", '_', true, "", "Resources", "", ""},
        {"actionSelectNone", "Select None", "Select None", "", '_', true, "", "Edit", "", ""},
        {"actionSelectInvert", "Select  Invert", "Select  Invert", "Ctrl+I", '_', true, "", "Edit", "", ""},
        {"actionSelectByType", "Select By type", "Select By type", "", '_', true, "", "Edit", "", ""},
        {"actionSelectAll", "Select All", "Select All", "Ctrl+A", '_', true, "", "Edit", "", ""},
        {"actionSearch", "Search", "Search", "Ctrl+F", '_', true, "", "Edit", "", ""},
        {"actionFilters", "Filters", "Filters", "Ctrl+Shift+F", '_', true, "", "Edit", "", ""},
        {"actionHideNone", "Hide None", "Hide None", "", '_', true, "", "Edit", "", ""},
        {"actionHideSelected", "Hide Selected", "Hide Selected", "Alt+H", '_', true, "", "Edit", "", ""},
        {"actionHideByType", "Hide By Type", "Hide By Type", "", '_', true, "", "Edit", "", ""},
        {"actionHideAll", "Hide All", "Hide All", "", '_', true, "", "Edit", "", ""},
        {"actionFreezeNone", "Freeze None", "Freeze None", "", '_', true, "", "Edit", "", ""},
        {"actionFreezeSelected", "Freeze Selected", "Freeze Selected", "", '_', true, "", "Edit", "", ""},
        {"actionFreezeByType", "Freeze By Type", "Freeze By Type", "", '_', true, "", "Edit", "", ""},
        {"actionFreezeAll", "Freeze All", "Freeze All", "", '_', true, "", "Edit", "", ""},
        {"actionEnvironmentSettings", "Environment Settings", "Environment Settings", "Ctrl+Shift+E", '_', true, "", "Edit", "", ""},
        {"actionCameraFront", "Camera Front", "Camera Front", "Ctrl+Shift+Down", '_', true, "", "menuCamera", "", ""},
        {"actionCameraAbove", "Camera Top", "Camera Top", "Ctrl+Shift+Up", '_', true, "", "menuCamera", "", ""},
        {"actionCameraLeft", "Camera Left", "Camera Left", "Ctrl+Shift+Left", '_', true, "", "menuCamera", "", ""},
        {"actionFinal", "Final", "Final", "Ctrl+F5", '_', true, "", "menuSurface", "", ""},
        {"actionLight", "Light", "Light", "Ctrl+F6", '_', true, "", "menuSurface", "", ""},
        {"actionShadow", "Shadow", "Shadow", "Ctrl+F7", '_', true, "", "menuSurface", "", ""},
        {"actionNormal", "Normal", "Normal", "Ctrl+F8", '_', true, "", "menuSurface", "", ""},
        {"actionSSAO", "SSAO", "SSAO", "Ctrl+F9", '_', true, "", "menuSurface", "", ""},
        {"actionDepth", "Depth", "Depth", "Ctrl+F10", '_', true, "", "menuSurface", "", ""},
        {"actionGlow", "Glow", "Glow", "Ctrl+F11", '_', true, "", "menuSurface", "", ""},
        {"actionPickBuffer", "PickBuffer", "PickBuffer", "Ctrl+F12", '_', true, "", "menuSurface", "", ""},
        {"actionAbout", "About...", "About", "", '_', true, "", "Help", "", ""},
        {"actionResetLayout", "Reset Layout", "Reset Layout", "", '_', true, "", "menuWidgets", "", ""},
        {"actionShowExplorersDockWidget", "Explorers", "Explorers", "", '_', true, "", "menuWidgets", "", ""},
        {"actionShowPropertiesDockWidget", "Properties", "Properties", "", '_', true, "", "menuWidgets", "", ""},
        {"NoRecentLevel", "ne recent level", "ne recent level", "", '_', true, "", "Recent_Level", "", ""},
        {"actionReloadExtensions", "Reload Extensions", "Reload Extensions", "", '_', true, "", "Project", "", ""},
        {"actionLevelData", "Level Data", "Level Data", "", '_', true, "", "Edit", "", ""},
        {"actionCompilAssetForPlatform", "Compil Asset For Platform", "Compil Asset For Platform", "", '_', true, "", "Resources", "", ""},
        {"actionReleaseAllExtensions", "Release All Extensions", "Release All Extensions", "", '_', true, "", "", "toolBarExtension", ""},
        {"actionReloadAllExtensions", "Reload Extensions", "Reload Extensions", "", '_', true, "", "", "toolBarExtension", ""},
        {"actionTrophies", "Trophies", "Trophies", "", '_', true, "", "Resources", "", ""},
        {"actionRenameObject", "renameObject", "renameObject", "F2", '_', true, "", "", "", ""},
        {"actionBuilderPC", "Builder PC", "Builder PC", "", '_', true, "", "", "", ""},
        {"actionCustomContextMenuRequested", "CustomContextMenuRequested", "CustomContextMenuRequested", "", '_', true, "", "", "", ""},
        {"actionRightClicToolBarSnap", "RightClicToolBarSnap", "RightClicToolBarSnap", "", '_', true, "", "", "", ""},
        {"actionRightClicToolBarGrid", "RightClicToolBarGrid", "RightClicToolBarGrid", "", '_', true, "", "", "", ""},
        {"actionRightClicToolBarObjectType", "RightClicToolBarObjectType", "RightClicToolBarObjectType", "", '_', true, "", "", "", ""},
        {"actionRightClicToolBarPlugin", "RightClicToolBarPlugin", "RightClicToolBarPlugin", "", '_', true, "", "", "", ""},
        {"actionModifierSelect", "Select", "Choose modifier \"Select\"", "", 'C', true, "actionGroupModifier", "Modifier", "toolBarModifier", "toolbar_main/icon_modifier_select"},
        {"actionModifierAdd", "Add", "Choose modifier \"Add\"", "", 'K', true, "actionGroupModifier", "Modifier", "toolBarModifier", "toolbar_main/icon_modifier_add"},
        {"actionModifierMove", "Move", "Choose modifier \"Move\"", "", 'K', true, "actionGroupModifier", "Modifier", "toolBarModifier", "toolbar_main/icon_modifier_move"},
        {"actionModifierRotate", "Rotate", "Choose modifier \"Rotate\"", "", 'K', true, "actionGroupModifier", "Modifier", "toolBarModifier", "toolbar_main/icon_modifier_rotate"},
        {"actionModifierScale", "Scale", "Choose modifier \"Scale\"", "", 'K', true, "actionGroupModifier", "Modifier", "toolBarModifier", "toolbar_main/icon_modifier_scale"},
        {"actionModifierTesselate", "Tesselate", "Choose modifier \"Tesselate\"", "", 'K', true, "actionGroupModifier", "Modifier", "toolBarModifier", "toolbar_main/icon_tesselate"},
        {"actionModifierHole", "Hole", "Choose modifier \"Hole\"", "", 'K', true, "actionGroupModifier", "Modifier", "toolBarModifier", "toolbar_main/icon_navigation_mesh"},
        {"actionLink", "Link", "Link", "", 'K', true, "actionGroupModifier", "Edit", "toolBarLinkUnlink", "toolbar_main/icon_link"},
        {"actionUnlink", "Unlink", "Unlink", "", 'K', true, "actionGroupModifier", "Edit", "toolBarLinkUnlink", "toolbar_main/icon_unlink"},
        {"actionLocalModification", "Local Modification", "Local Modification", "", 'C', true, "actionGroupPrefab", "", "toolBarPrefab", "toolbar_modification_type/icon_local_modification"},
        {"actionPrefabModification", "Prefab Modification", "Prefab Modification", "", 'K', true, "actionGroupPrefab", "", "toolBarPrefab", "toolbar_modification_type/icon_prefab_modification"},
        {"actionPivotObject", "Pivot Object", "Pivot Object", "", 'C', true, "actionGroupPivot", "", "toolBarPivot", "toolbar_pivot/icon_pivot_object"},
        {"actionPivotSelection", "Pivot Modification", "Pivot Modification", "", 'K', true, "actionGroupPivot", "", "toolBarPivot", "toolbar_pivot/icon_pivot_selection"},
        {"actionPluginPlay", "Play", "Play", "", 'K', true, "actionGroupPlugins", "", "toolBarPlugin", "toolbar_plugins/icon_play"},
        {"actionPluginStop", "Stop", "Stop", "", 'C', true, "actionGroupPlugins", "", "toolBarPlugin", "toolbar_plugins/icon_stop"},
        {"actionObjectTypeParticleSystem", "Particle System", "Particle System", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_particle_system"},
        {"actionObjectTypeBillboard", "Billboard", "Billboard", "", 'C', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_billboard"},
        {"actionObjectTypeCollisionSegment", "Collision Segment", "Collision Segment", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_collision_segment"},
        {"actionObjectTypeCollisionShape", "Collision Shape", "Collision Shape", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_collision_shape"},
        {"actionObjectTypeDummyAabb2", "Dummy Aabb2", "Dummy Aabb2", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_dummy_aabb2"},
        {"actionObjectTypeDummyAabb3", "Dummy Aabb3", "Dummy Aabb3", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_dummy_aabb3"},
        {"actionObjectTypeDummyCircle", "Dummy Circle", "Dummy Circle", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_dummy_circle"},
        {"actionObjectTypeDummySphere", "Dummy Sphere", "Dummy Sphere", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_dummy_sphere"},
        {"actionObjectTypeLightOmni", "Light Omni", "Light Omni", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_light_omni"},
        {"actionObjectTypeLightDirectionnal", "Light Directionnal", "Light Directionnal", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_light_directional"},
        {"actionObjectTypeLightSpot", "Light Spot", "Light Spot", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_light_spot"},
        {"actionObjectTypeEntity3", "Entity3", "Entity3", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_entity3"},
        {"actionObjectTypeEntity2", "Entity2", "Entity2", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_entity2"},
        {"actionObjectTypePath", "Path", "Path", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_path"},
        {"actionObjectTypeRuler", "Ruler", "Ruler", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_ruler"},
        {"actionObjectTypeText2", "Text2", "Text2", "", 'K', true, "actionGroupObjectType", "", "", "toolbar_object_type/icon_text"},
        {"actionObjectTypeTextZone", "Text Zone", "Text Zone", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_text_zone"},
        {"actionObjectTypePrefab", "Prefab", "Prefab", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_prefab"},
        {"actionObjectTypeCamera", "Camera", "Camera", "", 'K', true, "actionGroupObjectType", "", "toolBarObjectType", "toolbar_object_type/icon_camera"},
};

// Eight menus of the menu bar and four sub-menus: Recent_Level, menuCamera, menuSurface and
// menuWidgets. The action test dereferences the lookup of each name without a null check, so every
// name here must exist in the form.
const char* const kFormMenus[] = {"Project", "Modifier", "Edit", "File", "Recent_Level", "View",
                                  "menuCamera", "menuSurface", "Help", "Window", "menuWidgets", "Resources"};
// Searched for every action of the table and walked again by the right-click test. As with the
// menus, a name that the form lacks would end in a null dereference.
const char* const kFormToolBars[] = {"toolBarUndoRedo", "toolBarModifier", "toolBarLinkUnlink", "toolBarTranslate",
                                     "toolBarSnap", "toolBarDisplay", "toolBarPrefab", "toolBarPivot",
                                     "toolBarPlugin", "toolBarObjectType", "toolBarExtension"};

// A plain window with the form set up on it.
class MainWindowForm : public testing::Test
{
protected:
    // Runs once, before the first window is built, because the icon files are read from resource
    // paths starting with ":/".
    static void SetUpTestSuite() { ta_editor_test::RegisterEditorResources(); }
    void SetUp() override
    {
        // A new window for every test, since some tests trigger actions and so change what is
        // checked.
        m_window = std::make_unique<QMainWindow>();
        TaSetUpMainWindowForm(m_window.get());
    }
    // The search goes through all levels, which matters because a grouped action is a child of its
    // group and not of the window. It gives null when the name is absent.
    QAction* Action(const char* name) const { return m_window->findChild<QAction*>(name); }
    // Also reaches nested menus, such as menuCamera below View.
    QMenu* Menu(const char* name) const { return m_window->findChild<QMenu*>(name); }
    QToolBar* ToolBar(const char* name) const { return m_window->findChild<QToolBar*>(name); }

    // Owns the window, and through Qt's parent links the form's widgets, groups and actions; all
    // of them go when the fixture is destroyed.
    std::unique_ptr<QMainWindow> m_window;
};

// The same size and pixels, each premultiplied channel within 1 (a
// pixmap's colours go through premultiplication).
bool SameImage(const QImage& shown, const QImage& file)
{
    // Keeps the loops below within both images. Two null images have equal sizes and no pixels and
    // would count as the same, so callers first assert that the file's image is not null.
    if (shown.size() != file.size())
        return false;
    // Bringing both to one premultiplied format makes the channels comparable and drops colour
    // hidden under full transparency: two pixels with alpha 0 are equal whatever their red, green
    // and blue were.
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = file.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            // An example of the tolerance: red 200 at alpha 128 is stored as about 100 after
            // premultiplication. A partner of 101 still matches, while 102 makes the images
            // differ.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 1 || qAbs(qGreen(p) - qGreen(q)) > 1 || qAbs(qBlue(p) - qBlue(q)) > 1 ||
                qAbs(qAlpha(p) - qAlpha(q)) > 1)
                return false;
        }
    }
    return true;
}

TEST_F(MainWindowForm, EveryActionAsTheTableGivesIt)
{
    // Finds actions at every depth, including separators and the actions that stand for menus, so
    // the total is larger than the table and only the named ones are counted.
    const QList<QAction*> all = m_window->findChildren<QAction*>();
    int named = 0;
    for (QAction* action : all)
        named += !action->objectName().isEmpty();
    // Separators and the menus' and tool bars' own actions have no name.
    EXPECT_EQ(102, named);
    // Together with the count above and the lookup of every row, this shows that the form has no
    // named action outside the table, provided the names in the table are distinct.
    ASSERT_EQ(102u, sizeof(kFormActions) / sizeof(kFormActions[0]));

    for (const SFormAction& row : kFormActions)
    {
        SCOPED_TRACE(row.name);
        QAction* action = Action(row.name);
        // Fatal, so a missing action ends the whole test here and the rows after it are not
        // checked.
        ASSERT_NE(nullptr, action);
        EXPECT_EQ(row.text, action->text());
        EXPECT_EQ(row.toolTip, action->toolTip());
        EXPECT_EQ(QKeySequence(row.shortcut), action->shortcut());
        // This and the next check decode the letter: '_' is neither checkable nor checked, 'K' is
        // checkable but not checked, and 'C' is both.
        EXPECT_EQ(row.check != '_', action->isCheckable());
        EXPECT_EQ(row.check == 'C', action->isChecked());
        EXPECT_EQ(row.enabled, action->isEnabled());
        // An action without a group yields a null string, which compares equal to the "" in its
        // row.
        const QString group = action->actionGroup() ? action->actionGroup()->objectName() : QString();
        EXPECT_EQ(row.group, group);
        // Grouped actions belong to their group, the others to the window.
        EXPECT_EQ(action->actionGroup() ? static_cast<QObject*>(action->actionGroup()) : m_window.get(),
                  action->parent());

        // Collecting names instead of stopping at the first hit makes an action that sits in two
        // menus or two tool bars fail, and the failure shows where it was found.
        QStringList menus, toolBars;
        for (const char* name : kFormMenus)
        {
            // A menu's actions() lists its direct items only, so NoRecentLevel is found in
            // Recent_Level but not also in File.
            if (Menu(name)->actions().contains(action))
                menus << name;
        }
        for (const char* name : kFormToolBars)
        {
            if (ToolBar(name)->actions().contains(action))
                toolBars << name;
        }
        // Looks at the first character to tell "" from a name. actionUndo is expected to give
        // {"Edit"} here and {"toolBarUndoRedo"} below; actionTranslateX gives an empty list here
        // and {"toolBarTranslate"} below.
        EXPECT_EQ(*row.menu ? QStringList{row.menu} : QStringList(), menus);
        EXPECT_EQ(*row.toolBar ? QStringList{row.toolBar} : QStringList(), toolBars);

        // Rows without an icon have no files to compare, so they finish once the action's icon is
        // found to be null.
        if (!*row.icon)
        {
            EXPECT_TRUE(action->icon().isNull());
            continue;
        }
        // Four images per icon, each shown in its modes and states; undo and
        // redo show the disabled image when selected.
        const QString base = QString(":/gui/") + row.icon;
        // Keyed by the file suffix, which is also what the table of modes and states below uses to
        // name the image it expects.
        std::map<QString, QImage> images;
        for (const char* state : {"up", "down", "over", "disabled"})
        {
            // For actionUndo the four paths run from ":/gui/toolbar_main/icon_undo_up.png" to
            // ":/gui/toolbar_main/icon_undo_disabled.png".
            const QString file = base + "_" + state + ".png";
            EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
            images[state] = QImage(file);
            // A file can exist and still not decode. Stopping here keeps a null image out of
            // SameImage and gives the "up" image a usable size for the requests below.
            ASSERT_FALSE(images[state].isNull()) << file.toStdString();
        }
        const bool undoRedo = QString(row.name) == "actionUndo" || QString(row.name) == "actionRedo";
        // Covers all eight pairs of four modes and two states. Only in normal mode do off and on
        // differ, "up" against "down", so a checked tool button looks pressed; the other modes
        // show one image for both states.
        const struct
        {
            QIcon::Mode mode;
            QIcon::State state;
            const char* image;
        } shown[] = {
            {QIcon::Normal, QIcon::Off, "up"},         {QIcon::Normal, QIcon::On, "down"},
            {QIcon::Disabled, QIcon::Off, "disabled"}, {QIcon::Disabled, QIcon::On, "disabled"},
            {QIcon::Active, QIcon::Off, "over"},       {QIcon::Active, QIcon::On, "over"},
            {QIcon::Selected, QIcon::Off, undoRedo ? "disabled" : "down"},
            {QIcon::Selected, QIcon::On, undoRedo ? "disabled" : "down"},
        };
        for (const auto& s : shown)
        {
            // The size asked for is that of the "up" image, because QIcon shrinks larger images to
            // fit the request and a scaled picture would not match its file.
            const QImage image = action->icon().pixmap(images["up"].size(), s.mode, s.state).toImage();
            EXPECT_TRUE(SameImage(image, images[s.image])) << "mode " << s.mode << " state " << s.state;
        }
    }
    // The data-set tag of the 2-D text type.
    EXPECT_EQ("text", Action("actionObjectTypeText2")->property("Text2").toString());
}

TEST_F(MainWindowForm, MenusHoldTheirItemsInOrderUnderTheMenuBar)
{
    // One row for each menu, sub-menus included. The title is the text shown to the user and need
    // not match the object name: menuCamera is titled "Camera".
    const struct
    {
        const char* name;
        const char* title;
        // Object name of the menu's QObject parent: "menuBar" for a top-level menu, or the
        // enclosing menu, as with Recent_Level below File.
        const char* parent;
        // Action and sub-menu names; "-" for a separator.
        QStringList items;
    } cases[] = {
        {"File", "File", "menuBar",
         {"actionNewLevelPrefab", "actionOpenLevelPrefab", "Recent_Level", "actionSaveLevelPrefab", "actionSaveAs", "-",
          "actionExit"}},
        {"Recent_Level", "Recent Level", "File", {"NoRecentLevel"}},
        {"Edit", "Edit", "menuBar",
         {"actionUndo", "actionRedo", "-", "actionSearch", "actionFilters", "-", "actionLink", "actionUnlink", "-",
          "actionSelectNone", "actionSelectInvert", "actionSelectByType", "actionSelectAll", "-", "actionHideNone",
          "actionHideSelected", "actionHideByType", "actionHideAll", "-", "actionFreezeNone", "actionFreezeSelected",
          "actionFreezeByType", "actionFreezeAll", "-", "actionEnvironmentSettings", "actionLevelData"}},
        {"Project", "Project", "menuBar",
         {"actionCreateNewProject", "actionLoadProject", "-", "actionProjectExtensions", "actionProjectSettingsWindow",
          "-", "actionReloadExtensions"}},
        {"Resources", "Resources", "menuBar",
         {"actionImportFbx", "actionImportTerrain", "-", "actionCompilAssetForPlatform", "actionTrophies"}},
        {"Modifier", "Modifier", "menuBar",
         {"actionModifierSelect", "actionModifierAdd", "actionModifierMove", "actionModifierRotate",
          "actionModifierScale", "actionModifierTesselate", "actionModifierHole"}},
        {"View", "View", "menuBar", {"menuCamera", "menuSurface"}},
        {"menuCamera", "Camera", "View", {"actionCameraFront", "actionCameraAbove", "actionCameraLeft"}},
        {"menuSurface", "Surface", "View",
         {"actionFinal", "actionLight", "actionShadow", "actionNormal", "actionSSAO", "actionDepth", "actionGlow",
          "actionPickBuffer"}},
        {"Window", "Window", "menuBar", {"menuWidgets"}},
        {"menuWidgets", "Widgets", "Window",
         {"actionShowExplorersDockWidget", "actionShowPropertiesDockWidget", "-", "actionResetLayout"}},
        {"Help", "Help", "menuBar", {"actionAbout"}},
    };
    // The search covers all levels, so 12 is the eight top-level menus plus the four sub-menus.
    // With every row found by name below, no further menu can be present.
    EXPECT_EQ(12, m_window->findChildren<QMenu*>().size());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QMenu* menu = Menu(c.name);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(c.title, menu->title());
        // Fatal, because the next line reads the parent's name.
        ASSERT_NE(nullptr, menu->parent());
        EXPECT_EQ(c.parent, menu->parent()->objectName());
        QStringList items;
        // A sub-menu appears in its parent's list as an action without a name, so the name is
        // taken from the menu behind it. Separators are tested first and become "-". File
        // therefore gives "Recent_Level" as its third item and "-" as its sixth.
        for (QAction* item : menu->actions())
            items << (item->isSeparator() ? "-" : item->menu() ? item->menu()->objectName() : item->objectName());
        EXPECT_EQ(c.items, items);
    }

    // QMainWindow creates an empty menu bar on request if none was set, so a non-null result would
    // prove nothing; the object name shows that this is the form's bar.
    QMenuBar* bar = m_window->menuBar();
    EXPECT_EQ("menuBar", bar->objectName());
    // The order from left to right on the bar, which differs from the order of the cases above and
    // is not covered by them.
    QStringList order;
    for (QAction* item : bar->actions())
        order << (item->menu() ? item->menu()->objectName() : item->objectName());
    EXPECT_EQ((QStringList{"File", "Edit", "Project", "Resources", "Modifier", "View", "Window", "Help"}), order);
}

TEST_F(MainWindowForm, ToolBarsInCreationOrderWithTitleAreaPolicyAndActions)
{
    // The rows stand in the order in which the tool bars are created, as their names are compared
    // as a sequence with the window's children. A new tool bar needs a row at the matching place.
    const struct
    {
        const char* name;
        // Compared with the window title, which is set apart from the object name:
        // toolBarExtension carries the title "toolBar".
        const char* title;
        Qt::ToolBarArea area;
        // With CustomContextMenu a right click makes the widget emit customContextMenuRequested.
        // The four rows that have it are the same four tool bars that the right-click test expects
        // to trigger an action.
        Qt::ContextMenuPolicy policy;
        // The order on the tool bar, which is not the order of the action table: actionPluginReset
        // comes last here but stands before play and stop there.
        QStringList actions;
    } cases[] = {
        {"toolBarUndoRedo", "tooBarUndoRedo", Qt::TopToolBarArea, Qt::DefaultContextMenu, {"actionUndo", "actionRedo"}},
        {"toolBarModifier", "toolBarModifier", Qt::TopToolBarArea, Qt::DefaultContextMenu,
         {"actionModifierSelect", "actionModifierAdd", "actionModifierMove", "actionModifierRotate",
          "actionModifierScale", "actionModifierTesselate", "actionModifierHole"}},
        {"toolBarLinkUnlink", "toolBarLinkUnlink", Qt::TopToolBarArea, Qt::DefaultContextMenu,
         {"actionLink", "actionUnlink"}},
        {"toolBarTranslate", "toolBarTranslate", Qt::TopToolBarArea, Qt::DefaultContextMenu,
         {"actionTranslateX", "actionTranslateY", "actionTranslateZ"}},
        {"toolBarSnap", "toolBarSnap", Qt::TopToolBarArea, Qt::CustomContextMenu,
         {"actionSnapX", "actionSnapY", "actionSnapZ", "actionSnapRuler"}},
        {"toolBarDisplay", "toolBarDisplay", Qt::TopToolBarArea, Qt::CustomContextMenu,
         {"actionMirror", "actionGrid", "actionDebugInformation"}},
        {"toolBarPrefab", "toolBarPrefab", Qt::TopToolBarArea, Qt::DefaultContextMenu,
         {"actionLocalModification", "actionPrefabModification"}},
        {"toolBarPivot", "toolBarPivot", Qt::TopToolBarArea, Qt::DefaultContextMenu,
         {"actionPivotObject", "actionPivotSelection"}},
        {"toolBarPlugin", "toolBarPlugin", Qt::TopToolBarArea, Qt::CustomContextMenu,
         {"actionPluginPlay", "actionPluginStop", "actionPluginReset"}},
        {"toolBarObjectType", "toolBarObjectType", Qt::LeftToolBarArea, Qt::CustomContextMenu,
         {"actionObjectTypeBillboard", "actionObjectTypeCamera", "actionObjectTypeCollisionSegment",
          "actionObjectTypeCollisionShape", "actionObjectTypeDummyAabb2", "actionObjectTypeDummyAabb3",
          "actionObjectTypeDummyCircle", "actionObjectTypeDummySphere", "actionObjectTypeEntity2",
          "actionObjectTypeEntity3", "actionObjectTypeLightOmni", "actionObjectTypeLightSpot",
          "actionObjectTypeLightDirectionnal", "actionObjectTypeParticleSystem", "actionObjectTypePath",
          "actionObjectTypeTextZone", "actionObjectTypeRuler", "actionObjectTypePrefab"}},
        {"toolBarExtension", "toolBar", Qt::TopToolBarArea, Qt::DefaultContextMenu,
         {"actionReleaseAllExtensions", "actionReloadAllExtensions"}},
    };
    // Only direct children are taken, in the order in which the window holds them. Comparing the
    // full lists also reports a tool bar that is missing or not expected.
    QStringList created;
    for (QToolBar* toolBar : m_window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        created << toolBar->objectName();
    QStringList expected;
    for (const auto& c : cases)
        expected << c.name;
    EXPECT_EQ(expected, created);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QToolBar* toolBar = ToolBar(c.name);
        ASSERT_NE(nullptr, toolBar);
        EXPECT_EQ(c.title, toolBar->windowTitle());
        // Asks the window and not the tool bar, since the area is part of the main window's
        // layout. Only toolBarObjectType is docked on the left.
        EXPECT_EQ(c.area, m_window->toolBarArea(toolBar));
        EXPECT_EQ(c.policy, toolBar->contextMenuPolicy());
        // Only the extension tool bar starts a new row.
        EXPECT_EQ(QString(c.name) == "toolBarExtension", m_window->toolBarBreak(toolBar));
        // A separator would add an empty name and fail the comparison, so the tool bars are
        // expected to hold nothing but the listed actions.
        QStringList actions;
        for (QAction* action : toolBar->actions())
            actions << action->objectName();
        EXPECT_EQ(c.actions, actions);
    }
    // The one focus policy this test checks, so it stands apart from the table.
    EXPECT_EQ(Qt::StrongFocus, ToolBar("toolBarSnap")->focusPolicy());
}

TEST_F(MainWindowForm, WindowSizeTitleIconAndItsParts)
{
    // The fixture's window had no name before the setup, so this one comes from the form; the end
    // of the test covers a window that was named beforehand.
    EXPECT_EQ("MainWindow", m_window->objectName());
    EXPECT_TRUE(m_window->isEnabled());
    EXPECT_EQ(QSize(1565, 805), m_window->size());
    // The base size is a separate property and does not follow the window's actual size of 1565 by
    // 805.
    EXPECT_EQ(QSize(1280, 768), m_window->baseSize());
    EXPECT_EQ("Talvo Editor", m_window->windowTitle());
    const QImage icon(":/icon/icon.png");
    ASSERT_FALSE(icon.isNull());
    // The pixmap is requested at the file's own size, so no scaling comes between the two images.
    EXPECT_TRUE(SameImage(m_window->windowIcon().pixmap(icon.size()).toImage(), icon));
    // centralWidget() gives null if none was set, whereas statusBar() would create one, so for the
    // status bar it is the name that carries the check.
    ASSERT_NE(nullptr, m_window->centralWidget());
    EXPECT_EQ("centralwidget", m_window->centralWidget()->objectName());
    EXPECT_EQ("statusbar", m_window->statusBar()->objectName());

    // A window that has a name keeps it.
    QMainWindow named;
    // The name has to be set before the setup runs, because the setup is what could overwrite it.
    named.setObjectName("Editor");
    TaSetUpMainWindowForm(&named);
    EXPECT_EQ("Editor", named.objectName());
}

TEST_F(MainWindowForm, SixInitialChecksAndOneCheckedActionPerGroup)
{
    // A set, so the order of the window's children plays no part. The six names are one action
    // from each of the five groups plus actionGrid, which belongs to no group. They are collected
    // before the loop below starts to change check states.
    std::set<QString> checked;
    for (QAction* action : m_window->findChildren<QAction*>())
    {
        if (action->isChecked())
            checked.insert(action->objectName());
    }
    EXPECT_EQ((std::set<QString>{"actionGrid", "actionModifierSelect", "actionLocalModification",
                                 "actionPivotObject", "actionPluginStop", "actionObjectTypeBillboard"}),
              checked);

    const struct
    {
        const char* name;
        // The 9 of actionGroupModifier are the seven modifiers plus actionLink and actionUnlink,
        // so linking and modifying exclude each other although they sit in different menus.
        int size;
    } groups[] = {{"actionGroupModifier", 9}, {"actionGroupPrefab", 2}, {"actionGroupPivot", 2},
                  {"actionGroupPlugins", 2},  {"actionGroupObjectType", 19}};
    // Exactly the five groups listed; each is then found by name, so none can be left out of the
    // table.
    EXPECT_EQ(5, m_window->findChildren<QActionGroup*>().size());
    for (const auto& g : groups)
    {
        SCOPED_TRACE(g.name);
        QActionGroup* group = m_window->findChild<QActionGroup*>(g.name);
        ASSERT_NE(nullptr, group);
        // The group is owned by the window and in turn owns its actions, which the action test
        // checks from the other side.
        EXPECT_EQ(m_window.get(), group->parent());
        ASSERT_EQ(g.size, group->actions().size());
        // Checking each member in turn, by a click and directly, leaves only it checked.
        for (QAction* action : group->actions())
        {
            for (bool click : {true, false})
            {
                // The member that is already checked gets clicked as well, for example
                // actionModifierSelect first. An exclusive group does not let a click uncheck it,
                // so one action stays checked.
                if (click)
                    action->trigger();
                else
                    action->setChecked(true);
                // Adds 1 for each checked member. The count alone would also pass with the wrong
                // member checked, so the action itself is tested too.
                int count = 0;
                for (QAction* member : group->actions())
                    count += member->isChecked();
                EXPECT_EQ(1, count) << action->objectName().toStdString();
                EXPECT_TRUE(action->isChecked()) << action->objectName().toStdString();
            }
        }
    }
}

TEST_F(MainWindowForm, RightClickOnFourToolBarsTriggersTheirActionOnly)
{
    // All five are watched for every tool bar. actionCustomContextMenuRequested is among them
    // although no tool bar is expected to trigger it, so a connection to it would show up.
    const char* const rightClick[] = {"actionRightClicToolBarSnap", "actionRightClicToolBarGrid",
                                      "actionRightClicToolBarObjectType", "actionRightClicToolBarPlugin",
                                      "actionCustomContextMenuRequested"};
    // Tool bars missing from this map are expected to trigger none of the watched actions.
    // toolBarDisplay leads to the action named after the grid.
    const std::map<QString, QString> expected = {{"toolBarSnap", "actionRightClicToolBarSnap"},
                                                 {"toolBarDisplay", "actionRightClicToolBarGrid"},
                                                 {"toolBarObjectType", "actionRightClicToolBarObjectType"},
                                                 {"toolBarPlugin", "actionRightClicToolBarPlugin"}};
    // Goes through all eleven tool bars, so the seven without a connection are tested as well.
    for (const char* toolBarName : kFormToolBars)
    {
        SCOPED_TRACE(toolBarName);
        // New spies for each tool bar, so every count starts at 0. They have to be attached before
        // the signal is emitted, and are held by pointer because a QObject cannot be copied.
        std::map<QString, std::unique_ptr<QSignalSpy>> spies;
        for (const char* name : rightClick)
            spies[name] = std::make_unique<QSignalSpy>(Action(name), &QAction::triggered);
        // Emits the signal directly instead of sending a right click, so this tests the connection
        // alone; whether a real click would emit it depends on the context menu policy checked in
        // the tool bar test.
        Q_EMIT ToolBar(toolBarName)->customContextMenuRequested(QPoint(3, 4));
        const auto found = expected.find(toolBarName);
        for (const auto& spy : spies)
        {
            // For toolBarSnap this is true for actionRightClicToolBarSnap only, giving one count
            // of 1 and four of 0. For toolBarPivot the lookup ends at end() and all five must be
            // 0.
            const bool wanted = found != expected.end() && found->second == spy.first;
            EXPECT_EQ(wanted ? 1 : 0, spy.second->count()) << spy.first.toStdString();
        }
    }
}

// A window with slots named after the form's actions.
class QTaFormProbeWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Separate counters for the two slots, so that a trigger arriving at the wrong one can be
    // seen.
    int m_iGrid = 0;
    int m_iUndo = 0;
public Q_SLOTS:
    // Qt's connection by name needs the pattern on_, object name, underscore, signal name, and it
    // needs declared slots in a class with Q_OBJECT. Renaming the action or the slot breaks the
    // link without a compile error, and the counter would stay at 0.
    void on_actionGrid_triggered() { ++m_iGrid; }
    void on_actionUndo_triggered() { ++m_iUndo; }
};

TEST_F(MainWindowForm, ActionsReachTheWindowsSlotsBoundByName)
{
    // A window of its own, because the fixture's plain QMainWindow has no such slots. It must be a
    // complete QTaFormProbeWindow before the setup runs, as the slots are looked up in the object
    // passed in.
    QTaFormProbeWindow probe;
    TaSetUpMainWindowForm(&probe);
    // actionGrid starts checked, so the first trigger unchecks it and the second checks it again;
    // triggered is emitted both times.
    probe.findChild<QAction*>("actionGrid")->trigger();
    probe.findChild<QAction*>("actionGrid")->trigger();
    probe.findChild<QAction*>("actionUndo")->trigger();
    // Different counts, 2 and 1, tell swapped slots apart, and a slot connected twice would give 4
    // or 2 instead.
    EXPECT_EQ(2, probe.m_iGrid);
    EXPECT_EQ(1, probe.m_iUndo);
}

}  // namespace

#include "TaMainWindowFormTests.moc"
