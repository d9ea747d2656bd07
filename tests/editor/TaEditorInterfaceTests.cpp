// The editor interface handed to extensions: its fresh state, the modifier's
// and the object type's effect on a creation tool, the game plug-ins in the
// order extensions are told, a library calling through the interface table,
// and the FBX import through the importer in the tools folder.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

#include <functional>

#include "TaEditorRecordingInterface.h"
#include "app/TaPlugin.h"
#include "app/TaPluginManager.h"
#include "extensions/TaExtension.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "core/TaIdentifier.h"
#include "entities/QTaEntitySelectionWindow.h"
#include "properties/QTaPropertySheetLevel.h"
#include "properties/TaPropertyListTestSupport.h"
#include "properties/QTaPropertySheets.h"
#include "documents/QTaSelectLevelWindows.h"
#include "documents/TaEditorFileManager.h"
#include "render/TaDisplayOptions.h"
#include "scene/TaGlobalSettings.h"
#include "shell/TaExtensionsManager.h"
#include "shell/TaGameEditorSettings.h"
#include "viewport/QTaRenderView.h"
#include "viewport/TaCreator.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"

using namespace ta_editor_test;

namespace
{

// The base list bound to one float member of a plain structure, so that the
// row shows when the sheet reads the values again.
void WatchFloat(QTaPropertySheetBase& sheet, ta_property_test::SAllTypes& watched)
{
    // The structure is described by one record list at infos[0], and its address goes in at
    // objects[0]. The two arrays are filled side by side because BindObjects takes them as a pair.
    CTaArray<CTaArray<ta_property_test::R>> infos;
    CTaArray<ta_property_test::R> one;
    one.Add(ta_property_test::Record(ta_property_test::R::e_float, "f"));
    infos.Add(one);
    CTaArray<void*> objects;
    // The address is bound and no copy is made, which is how a later write to watched.f can reach
    // the row. The structure therefore has to outlive the binding.
    objects.Add(&watched);
    sheet.GetPropertyListWidget()->Clear();
    sheet.GetPropertyListWidget()->BindObjects(infos, objects);
    // Shows the value held at this moment. A test that writes watched.f afterwards has a stale row
    // until something makes the sheet read again.
    sheet.GetPropertyListWidget()->UpdateValues();
}

// Returns what the row displays, not what the structure holds, so a stale row can be told from a
// refreshed one. Call it after WatchFloat: the first record and its first user entry are indexed
// without a check.
std::string WatchedText(QTaPropertySheetBase& sheet)
{
    // The unchecked cast holds because WatchFloat made the record as e_float. A record of another
    // type there would need another row class.
    auto* row = static_cast<QTaPropertyListFloatLineEdit*>(
        sheet.GetPropertyListWidget()->GetReflectionInformationArrays()[0][0].GetUserList1()[0]);
    return row->GetLineEdit()->text().toStdString();
}

// A creation tool that ignores the mouse and counts how often it is escaped, so a test can see
// whether an editor call reached the current tool and how many times.
class CCountingCreator : public CTaCreator
{
public:
    void OnLButtonDown(const CTaVector2&, const CTaRay3&) override {}
    void OnLButtonUp(const CTaVector2&, const CTaRay3&) override {}
    void OnRButtonDown(const CTaVector2&, const CTaRay3&) override {}
    void OnRButtonUp(const CTaVector2&, const CTaRay3&) override {}
    void OnMouseMove(const CTaVector2&, const CTaRay3&) override {}
    void OnEscape() override { ++escapes; }
    int escapes = 0;
};

// A render view (the engine application) for the length of a test.
class CScopedRenderView
{
public:
    // The code under test finds the view through the global, so this object has to exist before
    // the interface is driven.
    CScopedRenderView()
    {
        const CTaDisplayOptions options(true, true, true, true, true, true);
        g_pRenderView = new QTaRenderView("Render View", nullptr, TTaString<char>(), TTaString<char>(), options);
    }
    ~CScopedRenderView()
    {
        // The global is reset after the delete so that code running after the scope finds null and
        // not a dangling pointer.
        delete g_pRenderView;
        g_pRenderView = nullptr;
    }
    // A copy would delete the same view a second time, so copying is ruled out.
    CScopedRenderView(const CScopedRenderView&) = delete;
    CScopedRenderView& operator=(const CScopedRenderView&) = delete;
};

TEST(EditorInterface, AFreshInstanceAndTheTrivialSlots)
{
    // A local instance is used so that modifiers or types set elsewhere on the shared
    // g_EditorInterface cannot colour the defaults checked here.
    CTaEditorInterface fresh;
    EXPECT_EQ(0, int(fresh.GetActivedView()));
    EXPECT_EQ(0, int(fresh.GetModifier()));
    EXPECT_EQ(0, int(fresh.GetPivot()));
    EXPECT_EQ(0, int(fresh.GetSurface()));
    EXPECT_EQ(0, int(fresh.GetObjectType()));
    EXPECT_TRUE(fresh.IsLocalModification());
    EXPECT_FALSE(fresh.IsPrefabModification());
    EXPECT_EQ(nullptr, fresh.GetApplication());
    EXPECT_TRUE(fresh.LevelGetIdentifier().IsNull());
    // Both indexes must give an empty string, not a null pointer: EXPECT_STREQ fails when one side
    // is null and the other is "".
    EXPECT_STREQ("", fresh.GetString(ITaEditorInterface::EString(52)));
    EXPECT_STREQ("", fresh.GetString(ITaEditorInterface::EString(-1)));
    EXPECT_STREQ("", fresh.GetCurrentProjectPath());
    EXPECT_TRUE(fresh.GetTmpDirectoryPath().IsEmpty());
    // Only the local setting is changed, yet the prefab query turns true: the two queries are
    // opposite answers about one state.
    fresh.SetLocalModification(false);
    EXPECT_TRUE(fresh.IsPrefabModification());
    // The open and close slots of the grid and snap windows, and the
    // terrain import, do nothing.
    fresh.OpenGridOptionWindow();
    fresh.CloseGridOptionWindow();
    fresh.OpenSnapOptionWindow();
    fresh.CloseSnapOptionWindow();
    fresh.OpenImportTerrainOpenFileDialog();
    // No modal widget is active after the five calls, so none of them left a dialog open.
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());
}

TEST(EditorInterface, SaveWindowsTakeTheFileTypeTheirSlotGives)
{
    QTaSelectSaveLevelWindow window;
    // The interface reaches the window through this global. The window lives on the stack, so the
    // pointer is cleared at the end of the test while the window still exists.
    g_pSelectSaveLevelWindow = &window;
    CTaEditorInterface editor;
    // The edited file is a level while the level rows below pass e_file_type_prefab. Because the
    // two disagree, a type of 0 in those rows can only have come from the edited file.
    CTaEditorFileManager::SetCurrentFileTypeLoaded(CTaEditorFileManager::FILE_TYPE_LEVEL);
    struct SRow
    {
        const char* slot;
        std::function<void()> call;
        int type;
        bool flag;
        const char* pending;
    };
    // The rows run in order on one window, so they also show that nothing lingers from the call
    // before. Row one sets the flag, and row two expects it false with "a.level" pending; row
    // three expects the flag again and the pending name empty. The last row passes the level type
    // and still expects 1, so the prefab slot does not follow its argument either.
    const SRow rows[] = {
        // The level windows ignore the type argument: the edited file's type counts.
        {"level, flag", [&] { editor.OpenSelectSaveLevelWindow(ITaEditorInterface::e_file_type_prefab, true); }, 0,
         true, ""},
        {"level, pending",
         [&] { editor.OpenSelectSaveLevelWindow(ITaEditorInterface::e_file_type_prefab, TTaString<char>("a.level")); },
         0, false, "a.level"},
        {"prefab, flag", [&] { editor.OpenSelectSavePrefabWindow(ITaEditorInterface::e_file_type_prefab, true); }, 1,
         true, ""},
        {"prefab, pending",
         [&] { editor.OpenSelectSavePrefabWindow(ITaEditorInterface::e_file_type_level, TTaString<char>("b.level")); },
         1, false, "b.level"},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.slot);
        // Hidden first, so that the visibility check proves this row's call showed the window and
        // not an earlier one.
        window.hide();
        row.call();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(row.type, window.GetFileType());
        EXPECT_EQ(row.flag, window.GetFlag());
        EXPECT_STREQ(row.pending, window.GetPendingLevel().GetText());
    }
    window.hide();
    g_pSelectSaveLevelWindow = nullptr;
}

TEST(EditorInterface, ModifiersOtherThanAddClearTheSelectionAndEscapeTheTool)
{
    CScopedRenderView view;
    CCountingCreator creator;
    // The view works with this local object. SetCreator(nullptr) further down sets up the last
    // case and also detaches the tool before it is destroyed, which happens ahead of the view
    // because it was declared later.
    g_pRenderView->SetCreator(&creator);
    CTaPickableObject handle;
    CTaEditorInterface editor;
    struct SRow
    {
        int modifier;
        bool keeps;
    };
    // Modifier 4 must leave both selection and tool alone. For 7, 1 and 11 the selection must end
    // up empty and the counter at exactly 1, so escaping the tool twice would fail as well.
    for (const SRow& row : {SRow{4, true}, SRow{7, false}, SRow{1, false}, SRow{11, false}})
    {
        SCOPED_TRACE(row.modifier);
        // Counter and selection are both renewed for each row, because a clearing row leaves the
        // selection empty and the counter at 1.
        creator.escapes = 0;
        g_Selection.AddObject(&handle, true);
        editor.SetModifier(ITaEditorInterface::EModifier(row.modifier));
        EXPECT_EQ(row.modifier, int(editor.GetModifier()));
        EXPECT_EQ(row.keeps, !g_Selection.IsEmpty());
        EXPECT_EQ(row.keeps ? 0 : 1, creator.escapes);
    }
    // A new object type escapes the tool and keeps the selection.
    g_Selection.AddObject(&handle, true);
    creator.escapes = 0;
    editor.SetObjectType(ITaEditorInterface::e_object_type_light_spot);
    // The numeric value is checked, not just the name, so renumbering the enumeration shows up
    // here.
    EXPECT_EQ(10, int(editor.GetObjectType()));
    EXPECT_EQ(1, creator.escapes);
    EXPECT_FALSE(g_Selection.IsEmpty());
    // Without a tool nothing is cleared.
    g_pRenderView->SetCreator(nullptr);
    editor.SetModifier(ITaEditorInterface::e_modifier_move);
    EXPECT_FALSE(g_Selection.IsEmpty());
    // The selection is global and refers to the local handle, so it is emptied before the handle
    // goes out of scope.
    g_Selection.Clear(false);
}

TEST(EditorInterface, PlayAndStopTellTheExtensionsInOrder)
{
    CScopedRenderView view;
    QTabWidget tabs;
    QTaPropertySheetBase sheet;
    sheet.Initialize(&tabs);
    // Play and stop act on the sheet through this global, so it has to be set before either is
    // called and reset before the local sheet is destroyed.
    g_pPropertySheetBase = &sheet;
    ta_property_test::SAllTypes watched;
    CTaPickableObject handle;
    CTaEditorInterface editor;
    CTaPluginManager* plugins = CTaPluginManager::GetInstance();
    QStringList events;
    // The listener writes down the manager, selection and view state at the moment it is called,
    // which turns the order of steps inside play and stop into text that can be compared. It
    // captures locals by reference and must be removed before the test returns.
    CTaExtensionsManager::GetInstance()->SetListener([&](const char* event, const CTaIdentifier& level) {
        // The broadcast comes before the plug-ins start, after they stop.
        events << QString("%1 %2 playing=%3 selection=%4 pick=%5")
                      .arg(event)
                      .arg(level.GetName() ? level.GetName() : "")
                      .arg(plugins->IsPlaying())
                      .arg(g_Selection.GetPickedObjectListSize())
                      .arg(g_pRenderView->IsPickBufferNeedToUpdate());
    });
    // Play starts with a bound sheet and a selected object, so the unbound list and empty
    // selection checked afterwards are its own doing.
    WatchFloat(sheet, watched);
    g_Selection.AddObject(&handle, true);
    editor.SetPlayPlugins();
    EXPECT_TRUE(plugins->IsPlaying());
    EXPECT_FALSE(sheet.GetPropertyListWidget()->IsBound());
    EXPECT_TRUE(g_Selection.IsEmpty());

    editor.SetPausePlugins();
    EXPECT_TRUE(plugins->IsPaused());

    // Set between play and stop to separate the two names: the start event carries "global", while
    // the stop event carries the identifier of the edited file.
    CTaEditorFileManager::SetCurrentFileLoadedIdentifier(CTaIdentifier("levels\\edited.level"));
    // Selected again after play emptied the selection. The stop event then reports selection=1, so
    // stopping keeps what is selected.
    g_Selection.AddObject(&handle, true);
    WatchFloat(sheet, watched);
    // Written after the row was filled, so the row can read "7.0000" only if stopping refreshes
    // the sheet.
    watched.f = 7.0f;
    // Lowered by hand so that pick=1 in the stop event has to come from SetStopPlugins.
    g_pRenderView->SetPickBufferNeedToUpdate(false);
    editor.SetStopPlugins();
    EXPECT_TRUE(plugins->IsStopped());
    EXPECT_EQ("7.0000", WatchedText(sheet)); // the sheet read the values again
    // In the first entry selection=0 shows that the selection was emptied before extensions were
    // told, since one object was selected on entry. In the second, pick=1 shows that the redraw
    // was requested before the broadcast too. Moving either step after the broadcast would break
    // this comparison.
    EXPECT_EQ((QStringList{"OnPluginStarted global playing=0 selection=0 pick=0",
                           "OnPluginStoped levels\\edited.level playing=0 selection=1 pick=1"}),
              events);
    CTaExtensionsManager::GetInstance()->SetListener(nullptr);
    CTaEditorFileManager::SetCurrentFileLoadedIdentifier(CTaIdentifier());
    g_Selection.Clear(false);
    g_pPropertySheetBase = nullptr;
}

// The plug-in operations a record offers extensions: play always for
// "global", pause and stop for the identifier given; after the stop the
// sheets show the selection again and the pick buffer is redrawn. The
// extensions are not told (the editor interface's own stop tells them).
TEST(EditorInterface, TheExtensionRecordsPluginOperations)
{
    // Notes each call with the level name it was given, so one list checks both the order of the
    // calls and the identifier passed on.
    struct CRecordingPlugin : public CTaPlugin
    {
        CRecordingPlugin() : CTaPlugin(CTaIdentifier("recorder")) {}
        void OnPlayStart(const CTaIdentifier& level) override { events << "start " + Name(level); }
        void OnPlayStop(const CTaIdentifier& level) override { events << "stop " + Name(level); }
        void OnPlayPause(const CTaIdentifier& level) override { events << "pause " + Name(level); }
        // An identifier can have no name, in which case the null pointer is replaced by empty
        // text.
        static QString Name(const CTaIdentifier& level) { return level.GetName() ? level.GetName() : ""; }
        QStringList events;
    } plugin;
    CTaPluginManager* plugins = CTaPluginManager::GetInstance();
    plugins->RegisterPlugin(&plugin);
    CTaLevel level{CTaIdentifier("edited")};
    // The level lists the plug-in under the identifier it was registered with. The two must stay
    // equal, as this is what ties the recorder to the edited level.
    level.AddPlugin(CTaIdentifier("recorder"));
    CTaLevelManager::GetInstance()->SetEditorLevel(&level);
    CScopedRenderView view;
    QTabWidget tabs;
    QTaPropertySheetBase sheet;
    sheet.Initialize(&tabs);
    g_pPropertySheetBase = &sheet;
    ta_property_test::SAllTypes watched;
    CTaPickableObject handle;
    QStringList told;
    CTaExtensionsManager::GetInstance()->SetListener(
        [&](const char* event, const CTaIdentifier&) { told << event; });

    // This name is neither "global" nor the edited level's, so the recorded "start global" shows
    // that the argument had no influence.
    CTaExtension::PlayPlugins(CTaIdentifier("elsewhere"));
    EXPECT_TRUE(plugins->IsPlaying());
    CTaExtension::PausePlugins(CTaIdentifier("edited"));
    EXPECT_TRUE(plugins->IsPaused());
    g_Selection.AddObject(&handle, true);
    WatchFloat(sheet, watched);
    watched.f = 7.0f;
    g_pRenderView->SetPickBufferNeedToUpdate(false);
    CTaExtension::StopPlugins(CTaIdentifier("edited"));
    EXPECT_TRUE(plugins->IsStopped());
    EXPECT_EQ("7.0000", WatchedText(sheet)); // the sheet read the values again
    EXPECT_TRUE(g_pRenderView->IsPickBufferNeedToUpdate());
    EXPECT_EQ((QStringList{"start global", "pause edited", "stop edited"}), plugin.events);
    // The listener was in place during play, pause and stop, so an empty list means that none of
    // the three was broadcast.
    EXPECT_TRUE(told.isEmpty());

    // The listener, sheet, level and plug-in are all locals known to objects that outlive the
    // test, so each is withdrawn here while it still exists.
    CTaExtensionsManager::GetInstance()->SetListener(nullptr);
    g_Selection.Clear(false);
    g_pPropertySheetBase = nullptr;
    CTaLevelManager::GetInstance()->SetEditorLevel(nullptr);
    plugins->UnregisterPlugin(CTaIdentifier("recorder"));
}

TEST(EditorInterface, ALibraryBuiltAgainstTheHeaderAloneCallsThroughThePointer)
{
    // RTLD_NOW resolves the library's symbols while loading, so a function it needs but cannot
    // find fails here and not in the middle of a call. RTLD_LOCAL keeps its own symbols from
    // serving libraries loaded later.
    void* library = dlopen(TA_EDITOR_TEST_EXTENSION, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();
    using TDrive = int (*)(ITaEditorInterface*);
    // The cast is unchecked: the pointer type has to match the function in the library, and dlsym
    // finds it by this exact, unmangled name.
    TDrive drive = reinterpret_cast<TDrive>(dlsym(library, "TaTestExtensionDrive"));
    ASSERT_NE(nullptr, drive);
    // The grid setting is global, so it is saved and put back. It is forced on first so that
    // finding it off afterwards proves the library switched it off through the interface.
    const bool grid = g_EditorSettings.IsGrid();
    g_EditorSettings.SetGrid(true);
    CTaEditorInterface editor;
    // The result packs three values into one number: modifier 8, surface 5 and object type 14 give
    // 8000000 + 50000 + 1400 = 8051400. The getters below confirm the same three values on the
    // editor's side.
    EXPECT_EQ(8 * 1000000 + 5 * 10000 + 14 * 100, drive(&editor));
    EXPECT_EQ(8, int(editor.GetModifier()));
    EXPECT_EQ(5, int(editor.GetSurface()));
    EXPECT_EQ(14, int(editor.GetObjectType()));
    EXPECT_FALSE(g_EditorSettings.IsGrid());
    EXPECT_TRUE(editor.IsPrefabModification());
    g_EditorSettings.SetGrid(grid);
    // Closed last, because drive points into the library and must not be called once it is
    // unloaded.
    dlclose(library);
}

// The fake importer's log: one line per run, its name and arguments after tabs.
QStringList ReadLog(const QString& path)
{
    QFile file(path);
    // A log that cannot be opened counts as no runs, which is what the row with the missing
    // importer expects.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Skipping empty parts drops the piece after the final line break, so two runs give two
    // entries and not three.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

TEST(EditorInterface, FbxImportRunsTheImporterPerFileAndNamesTheFailures)
{
    QTemporaryDir folder;
    const QString generic = folder.path() + "/Generic";
    CTaGlobalSettings::GetInstance()->SetGenericResourcePath(TTaString<char>(QFile::encodeName(generic).constData()));
    const QString output = generic + "/Resources/";
    const QString log = folder.path() + "/importer.log";
    // Child processes inherit the environment, so this is how the importer started by the editor
    // learns where to write its log.
    qputenv("TA_FAKE_TOOL_LOG", QFile::encodeName(log));
    const QString importer = QCoreApplication::applicationDirPath() + "/Tools/TaFBXMeshImporter";
    const QString recipe = importer + ".fake";
    // A recipe left behind by an interrupted run would change the first row, which expects the
    // importer to succeed without one.
    QFile::remove(recipe);
    // The spaces and both kinds of quotes would split or alter the names if the arguments went
    // through a shell or one joined command line. The log comparison shows that each name arrives
    // whole.
    const QStringList files{folder.path() + "/first mesh.fbx", folder.path() + "/the \"second\" 'mesh'.fbx"};

    struct SRow
    {
        const char* name;
        const char* recipe;  // null: none
        bool importerThere;
        bool fails;
    };
    for (const SRow& row : {SRow{"succeeds", nullptr, true, false}, SRow{"exits 3", "exit 3\n", true, true},
                            SRow{"missing", nullptr, false, true}})
    {
        SCOPED_TRACE(row.name);
        QFile::remove(log);
        if (row.recipe)
            WriteFile(recipe, row.recipe);
        if (!row.importerThere)
        {
            // Moving the program away makes starting it fail, as opposed to the row where it
            // starts and exits with 3.
            ASSERT_TRUE(QFile::rename(importer, importer + ".away"));
        }
        QString warning;
        // Armed before the import because the warning is modal: ImportFBXFiles does not return
        // until the box has been answered.
        if (row.fails)
            OnNextModal([&warning](QWidget* modal) {
                QMessageBox* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(nullptr, box);
                warning = box->windowTitle() + "|" + box->text();
                box->accept();
            });
        const QStringList failed = g_EditorInterface.ImportFBXFiles(files);
        if (!row.importerThere)
        {
            // Put back right after the import and before the expectations, so the following rows
            // and tests find the importer again.
            ASSERT_TRUE(QFile::rename(importer + ".away", importer));
        }
        QFile::remove(recipe);
        // The test does not create this folder itself, so the import must have, and it must exist
        // even when the importer cannot be started.
        EXPECT_TRUE(QDir(output).exists());
        // In the failing rows both files come back, in their original order, so a failure on the
        // first does not end the import.
        EXPECT_EQ(row.fails ? files : QStringList(), failed);
        if (row.fails)
        {
            EXPECT_EQ("Import FBX files|These files were not imported:\n" + files.join('\n'), warning);
        }
        // One run per file, in order, each with exactly its three arguments.
        QStringList expected;
        // An importer that exits with 3 still logs both runs; only a missing one leaves the
        // expected list empty.
        if (row.importerThere)
            for (const QString& file : files)
                expected << "TaFBXMeshImporter\t-t\t" + file + "\t" + output;
        EXPECT_EQ(expected, ReadLog(log));
    }
    // The environment and the global resource path outlive the test, and both refer to the
    // temporary folder that is about to be deleted.
    qunsetenv("TA_FAKE_TOOL_LOG");
    CTaGlobalSettings::GetInstance()->SetGenericResourcePath(TTaString<char>());
}

} // namespace
