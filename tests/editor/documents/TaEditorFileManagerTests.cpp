// The file manager: loading levels and prefabs (the default level, a level
// from the load dialog, a missing one), saving with the editor settings and
// the follow-up compile, saving under another name (levels, navigation
// meshes, prefabs registered after their compile), releasing, and copying
// folder trees (links, hidden files, a target inside its source).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QStatusBar>
#include <QRadioButton>
#include <QTreeView>

#include "support/TaTestSupport.h"
#include "../project/TaProjectTestSupport.h"
#include "TaDocumentsTestSupport.h"
#include "documents/QTaSelectFileModel.h"
#include "files/TaDataSetInstance.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "shell/TaGameEditorSettings.h"
#include "documents/QTaSelectLevelWindows.h"
#include "project/QTaAssetCompilerWindow.h"
#include "shell/QTaStatusBar.h"
#include "files/TaDataSetResource.h"
#include "files/TaDataSetResourceManager.h"
#include "objects/TaLight.h"
#include "properties/QTaPropertyListItems.h"
#include "properties/QTaPropertySheets.h"
#include "../properties/TaPropertyListTestSupport.h"

#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>

#include <clocale>
#include <limits>

using namespace ta_editor_test;
using ta_project_test::CScopedAutoSkip;
using ta_project_test::CScopedFakeLog;

namespace
{

// The callback takes no arguments, so it counts in a variable of the file. SetUp sets it to zero,
// which makes every count below a count since the start of the test.
int g_iSaveCallBacks = 0;
void CountSaveCallBack()
{
    ++g_iSaveCallBacks;
}

// Adds the compile window and the load dialog to the document fixture. Both are single instances
// that outlive a test, so TearDown has to bring them to rest before the base fixture deletes the
// levels and prefabs.
class FileManager : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        g_iSaveCallBacks = 0;
    }
    void TearDown() override
    {
        QTaAssetCompilerWindow* compile = QTaAssetCompilerWindow::GetInstance();
        // A compile still running would end in the middle of a later test, so it is waited for, up
        // to the limit, before its callback is dropped. Tests that started none may have no
        // process at all.
        if (QProcess* process = compile->GetProcess())
            process->waitForFinished(ta_test_support::kTestWaitLimitMs);
        compile->SetCallback(nullptr);
        compile->close();
        QTaSelectLoadLevelWindow::GetInstance()->hide();
        // Last, because it deletes the documents that a compile's end may still touch.
        DocumentFixture::TearDown();
    }

    // Loads the level as the load dialog does: the row of that name chosen.
    static void LoadFromDialog(const char* name, bool prefab = false)
    {
        // A failed ASSERT in here leaves only this helper, not the test that called it, so the
        // tests check the loaded document themselves afterwards.
        QTaSelectLoadLevelWindow* dialog = QTaSelectLoadLevelWindow::GetInstance();
        // The kind is chosen before Open(), so the list is already the right one when the row is
        // looked up.
        dialog->findChild<QRadioButton*>(prefab ? "radioButtonPrefab" : "radioButtonLevel")->setChecked(true);
        dialog->Open();
        // The search starts at the first row, stops at one hit and compares the whole text without
        // regard to letter case. An empty list gives no rows and fails the assertion below.
        const QModelIndexList rows =
            dialog->GetProxyModel()->match(dialog->GetProxyModel()->index(0, 0), Qt::DisplayRole, name, 1,
                                           Qt::MatchFixedString);
        ASSERT_EQ(1, rows.size()) << name;
        // The dialog is reused between loads, so the earlier choice is cleared and the whole row
        // selected in one step.
        dialog->GetTreeView()->selectionModel()->select(
            rows[0], QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_TRUE(dialog->LoadSelectedFile());
        EXPECT_FALSE(dialog->isVisible());
    }
    // Waits until the save callbacks have run `count` times in all.
    static bool WaitForSaveCallBacks(int count)
    {
        // The event loop runs while it waits, which lets the compile's end be delivered. The
        // comparison is "at least", so a surplus call doesn't hang the wait; tests that need the
        // exact number compare it afterwards. False means the time ran out.
        return QTest::qWaitFor([count] { return g_iSaveCallBacks >= count; }, ta_test_support::kTestWaitLimitMs);
    }
    static std::vector<std::string> RecentFiles()
    {
        // Copied into standard strings, so that a failed comparison prints the names; the order of
        // the list is kept.
        CTaArray<TTaString<char>> names;
        CTaGameEditorSettings::GetRecentFile(names);
        std::vector<std::string> list;
        for (int i = 0; i < names.GetCount(); ++i)
            list.push_back(names[i].GetText());
        return list;
    }
    static QString Title() { return QTaMainWindow::GetInstance()->windowTitle(); }
};

} // namespace

TEST_F(FileManager, TheEmptyFileEditsTheDefaultLevelWhichFileSaveNeverWrites)
{
    // An empty file name isn't an error: it puts the default level in the editor. The current file
    // stays empty, and so does the part of the title after the dash.
    EXPECT_TRUE(CTaEditorFileManager::FileLoad(TTaString<char>()));
    EXPECT_EQ("level default", EditorLevelName());
    EXPECT_EQ("", CurrentFile());
    EXPECT_EQ(CTaEditorFileManager::FILE_TYPE_LEVEL, CTaEditorFileManager::GetCurrentFileTypeLoaded());
    EXPECT_EQ("Talvo Editor - ", Title());
    EXPECT_FALSE(Objects()->IsAlreadySave());
    // Even with a change, nothing is written: the default level has no name.
    Objects()->SetNeedToSave(true);
    // The log must exist before the save, so that a compile started by it would be seen.
    CScopedFakeLog log;
    EXPECT_FALSE(CTaEditorFileManager::FileSave());
    // "Levels" is the folder the fixture made itself, so it may be there, but it must be the only
    // entry and still be empty.
    EXPECT_EQ(QStringList{"Levels"}, QDir(m_generic).entryList(QDir::NoDotAndDotDot | QDir::AllEntries));
    EXPECT_TRUE(QDir(m_generic + "Levels").isEmpty());
    EXPECT_TRUE(log.Runs().isEmpty());
}

TEST_F(FileManager, ALevelFromTheLoadDialogIsEditedUnderItsFileName)
{
    // WriteLevel leaves folder and file on disk as "Forest", while the engine folds the identifier
    // to "forest". The checks below rest on that difference.
    WriteLevel("Forest", {"rock", "tree"});
    LoadFromDialog("Forest");
    EXPECT_EQ("forest", EditorLevelName());
    // Two names are kept for one document: the identifier, folded to "forest.level", and the file
    // name with its own letter case, which the title uses.
    EXPECT_EQ("forest.level", CurrentFile());
    EXPECT_EQ("Talvo Editor - Forest.level", Title());
    EXPECT_STREQ("Forest.level", CTaEditorFileManager::GetCurrentFileName().GetText());
    EXPECT_EQ(CTaEditorFileManager::FILE_TYPE_LEVEL, CTaEditorFileManager::GetCurrentFileTypeLoaded());
    // The recent list holds the level's name without the suffix. It works because the fixture gave
    // the project file an editor_settings node.
    EXPECT_EQ(std::vector<std::string>{"Forest"}, RecentFiles());
    // A level that came from a file counts as already saved, whereas the default level above
    // doesn't.
    EXPECT_TRUE(Objects()->IsAlreadySave());
    EXPECT_FALSE(Objects()->IsNeedToSave());
    EXPECT_FALSE(QTaMainWindow::GetInstance()->IsLoadingLevel());
    // The level's objects are the editor's, with their explorer rows.
    EXPECT_TRUE(Objects()->ObjectExistInList("rock"));
    EXPECT_TRUE(Objects()->ObjectExistInList("tree"));
    EXPECT_TRUE(QTaExplorerManager::GetInstance()->ItemInMapExists("rock"));
    // An edit marks the title; the name keeps the file's letter case.
    Objects()->SetNeedToSave(true);
    // The title follows SetNeedToSave at once, in both directions; no save or refresh is needed in
    // between.
    EXPECT_EQ("Talvo Editor - Forest.level *", Title());
    Objects()->SetNeedToSave(false);
    EXPECT_EQ("Talvo Editor - Forest.level", Title());
}

TEST_F(FileManager, AMissingLevelIsReportedAndChangesNothing)
{
    WriteLevel("Forest", {"rock"});
    LoadFromDialog("Forest");
    // The file goes away behind the editor's back.
    ASSERT_TRUE(QFile::remove(LevelFile("Forest")));
    // Released first, so that the empty level and file names at the end can't be left over from
    // the first load.
    CTaEditorFileManager::FileRelease();
    QString warning;
    // Set up before the load, because the message box blocks inside FileLoad until somebody closes
    // it. The handler writes to the local string through its reference, and the box opens while
    // that string is alive.
    OnNextModal([&warning](QWidget* modal) {
        QMessageBox* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(nullptr, box);
        warning = box->windowTitle() + "|" + box->text();
        box->accept();
    });
    // True here as well, so the result doesn't tell a caller that the level was missing; the
    // message and the empty editor level do.
    EXPECT_TRUE(CTaEditorFileManager::FileLoad("Forest.level"));
    EXPECT_EQ("Failed to load|Failed to load the level !", warning);
    EXPECT_EQ("<none>", EditorLevelName());
    EXPECT_EQ("", CurrentFile());
    // The loading flag is lowered on the failing path too; left up, the window would still count
    // as loading.
    EXPECT_FALSE(QTaMainWindow::GetInstance()->IsLoadingLevel());
}

TEST_F(FileManager, APrefabLoadsAsType1)
{
    // The fixture makes only "Levels" under the generic folder, so the prefab folder is added
    // before the save.
    ASSERT_TRUE(QDir().mkpath(m_generic + "Resources/Prefab"));
    {
        // The sphere is made between creating and saving the prefab, since the save writes what
        // the scene holds at that moment.
        CTaPrefabResource* crate = CTaPrefabResourceManager::CreateEmptyObject("crate");
        MakeSphere("lid");
        ASSERT_TRUE(crate->Save());
        // The sphere is taken out of the scene again, so that finding "lid" after the load proves
        // that it was read from the prefab.
        CTaPooledObjectManagerManager::GetInstance()->FindManager(TAID::GetSingleton()->dummy_sphere_manager)
            ->Clear(GlobalPool());
        // Registered under a path in the compiled folder, so that the manager knows the prefab
        // when the dialog looks for it.
        CTaPrefabResourceManager::GetInstance()->AddPrefabResource(crate, EngineText(m_compiled + "crate.prefab"));
    }
    LoadFromDialog("crate", true);
    EXPECT_EQ(CTaEditorFileManager::FILE_TYPE_PREFAB, CTaEditorFileManager::GetCurrentFileTypeLoaded());
    // The current file carries the suffix, the document's identifier doesn't; code that looks a
    // prefab up by name needs the latter.
    EXPECT_EQ("crate.prefab", CurrentFile());
    // The prefab's own name, as the prefab lists name it.
    EXPECT_EQ(CTaIdentifier("crate"), CTaEditorFileManager::GetCurrentDocumentIdentifier());
    CTaPrefabResource* edited = CTaPrefabResourceManager::GetInstance()->GetEditorPrefabResource();
    ASSERT_NE(nullptr, edited);
    EXPECT_STREQ("crate", edited->GetIdentifier().GetName());
    // Level and prefab exclude each other: while a prefab is edited there is no editor level.
    EXPECT_EQ(nullptr, CTaLevelManager::GetInstance()->GetEditorLevel());
    EXPECT_TRUE(Objects()->ObjectExistInList("lid"));
    // The load dialog goes back to levels for the next tests.
    QTaSelectLoadLevelWindow::GetInstance()->findChild<QRadioButton*>("radioButtonLevel")->setChecked(true);
    CTaEditorFileManager::FileRelease();
    EXPECT_EQ(nullptr, CTaPrefabResourceManager::GetInstance()->GetEditorPrefabResource());
}

TEST_F(FileManager, SaveWritesOneSettingsNodeAndCompilesOnce)
{
    CScopedAutoSkip autoskip(true);
    CScopedFakeLog log;
    WriteLevel("Forest", {"rock"});
    LoadFromDialog("Forest");
    // Nothing changed: nothing is saved.
    EXPECT_FALSE(CTaEditorFileManager::FileSave());
    // A save that was turned down must not start a compile either.
    EXPECT_TRUE(log.Runs().isEmpty());

    CTaEditorFileManager::SetSaveFileCallBack(CountSaveCallBack);
    // The new sphere is handed to the editor's list, then the change is flagged by hand, since
    // FileSave goes by that flag, as the refusal above shows.
    Objects()->AddObjectInEditor(MakeSphere("moss"));
    Objects()->SetNeedToSave(true);
    EXPECT_TRUE(CTaEditorFileManager::FileSave());
    EXPECT_FALSE(Objects()->IsNeedToSave());
    EXPECT_EQ("Level Saved...", QTaStatusBar::GetInstance()->currentMessage());
    // FileSave returns while the compile is still running. The callback comes at its end, so its
    // count is what to wait for.
    ASSERT_TRUE(WaitForSaveCallBacks(1));
    // The one compile has ended and no second one runs: nothing more can
    // call back but events already posted.
    QProcess* compile = QTaAssetCompilerWindow::GetInstance()->GetProcess();
    // The window may no longer have a process, which is as good as one that isn't running.
    EXPECT_TRUE(!compile || compile->state() == QProcess::NotRunning);
    QTest::qWait(0);
    EXPECT_EQ(1, g_iSaveCallBacks);
    // The callback serves one save: it is dropped once it has run. That is why the second save
    // below leaves the count at 1.
    EXPECT_EQ(nullptr, CTaEditorFileManager::GetSaveFileCallBack());
    EXPECT_EQ(1, log.Runs().size());

    const QString file = LevelFile("Forest");
    EXPECT_EQ("1", XPathOf(file, "count(/level/editor_settings)"));
    // The settings must be the last node of the level, after everything the engine wrote.
    EXPECT_EQ("editor_settings", XPathOf(file, "name(/level/*[last()])"));
    // The order of the nodes is part of the check. XPath counts from 1, so entry 0, snap_x, is
    // compared with node 1 and camera with node 10; the separate count of 10 catches a surplus
    // node.
    const char* children[] = {"snap_x",      "snap_y",      "snap_z", "snap_rulers",  "translate_x",
                              "translate_y", "translate_z", "grid",   "show_markers", "camera"};
    EXPECT_EQ("10", XPathOf(file, "count(/level/editor_settings/*)"));
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(children[i], XPathOf(file, "name(/level/editor_settings/*[" + std::to_string(i + 1) + "])"));
    }
    // The double slash finds the sphere at any depth of the object list.
    EXPECT_EQ("1", XPathOf(file, "count(/level/object_list//*[@name=\"moss\"])"));

    // A second save still leaves exactly one settings node.
    Objects()->SetNeedToSave(true);
    EXPECT_TRUE(CTaEditorFileManager::FileSave());
    EXPECT_EQ("1", XPathOf(file, "count(/level/editor_settings)"));
    // No save callback is set for this second save, so the compile window's own callback, which is
    // cleared when the compile ends, tells when it is over.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QTaAssetCompilerWindow::GetInstance()->HasCallback(); }, ta_test_support::kTestWaitLimitMs));
    EXPECT_EQ(1, g_iSaveCallBacks);
}

TEST_F(FileManager, SaveAsByTheSuffixOfTheName)
{
    CScopedAutoSkip autoskip(true);
    // WriteLevel deletes the levels the manager lists and lists them again, so both files are
    // written before one of them is edited.
    WriteLevel("Forest", {"rock"});
    WriteLevel("Keep", {});
    LoadFromDialog("Forest");
    // Kept for its address: the checks below tell a save of the same level from a save into a new
    // object.
    CTaLevel* forest = CTaLevelManager::GetInstance()->GetEditorLevel();

    // Another suffix: nothing.
    CScopedFakeLog log;
    // With a change pending, the refusal can only come from the suffix and not from having nothing
    // to save.
    Objects()->SetNeedToSave(true);
    EXPECT_FALSE(CTaEditorFileManager::FileSaveAs("Town.txt"));
    EXPECT_EQ(forest, CTaLevelManager::GetInstance()->GetEditorLevel());
    EXPECT_FALSE(QFileInfo::exists(m_generic + "Levels/town"));
    EXPECT_TRUE(log.Runs().isEmpty());

    // The level's own name: a plain save of the same level.
    EXPECT_TRUE(CTaEditorFileManager::FileSaveAs("Forest.level"));
    EXPECT_EQ(forest, CTaLevelManager::GetInstance()->GetEditorLevel());
    ASSERT_TRUE(QTest::qWaitFor([] { return !QTaAssetCompilerWindow::GetInstance()->HasCallback(); }, ta_test_support::kTestWaitLimitMs));
    // Under its own name a level is saved only when something changed, exactly as with FileSave.
    // The new name that follows needs no change: it is written although the flag is down.
    EXPECT_FALSE(CTaEditorFileManager::FileSaveAs("Forest.level"));  // nothing changed since

    // A new name: the level is saved as Town, which is edited from now on;
    // an empty navigation mesh is registered for it, no file written. Its
    // folder and file keep the letter case typed (the identifier is folded).
    CTaNavMeshFileManager* meshes = CTaNavMeshFileManager::GetInstance();
    EXPECT_TRUE(CTaEditorFileManager::FileSaveAs("Town.level"));
    EXPECT_EQ("town", EditorLevelName());
    // After a save under a new name the current file has no suffix, "town", where a loaded level
    // has one, "forest.level". Code that reads this name must cope with both forms.
    EXPECT_EQ("town", CurrentFile());
    EXPECT_STREQ("Town", CTaEditorFileManager::GetCurrentFileName().GetText());
    EXPECT_EQ("Talvo Editor - Town", Title());
    EXPECT_TRUE(Objects()->IsAlreadySave());
    EXPECT_FALSE(Objects()->IsNeedToSave());
    EXPECT_TRUE(CTaLevelManager::GetInstance()->IsLevelExists("town"));
    EXPECT_EQ(QStringList{"Town.level"}, QDir(m_generic + "Levels/Town").entryList(QDir::Files));
    // On a file system that tells letter case apart, this shows that no second folder was made
    // from the folded identifier.
    EXPECT_FALSE(QFileInfo::exists(m_generic + "Levels/town"));
    EXPECT_EQ("1", XPathOf(LevelFile("Town"), "count(/level/object_list//*[@name=\"rock\"])"));
    EXPECT_EQ("1", XPathOf(LevelFile("Town"), "count(/level/editor_settings)"));
    Objects()->SetNeedToSave(true);
    EXPECT_EQ("Talvo Editor - Town *", Title());
    Objects()->SetNeedToSave(false);
    // The identifier folds its text, so "Town" finds the mesh whichever letter case it was
    // registered with.
    CTaResource* mesh = meshes->FindExistVoidObject(CTaIdentifier("Town"));
    ASSERT_NE(nullptr, mesh);
    // The fixture leaves the compiled folder empty, so a "Levels" folder in it would mean that a
    // mesh file had been written.
    EXPECT_FALSE(QFileInfo::exists(m_compiled + "Levels"));
    ASSERT_TRUE(QTest::qWaitFor([] { return !QTaAssetCompilerWindow::GetInstance()->HasCallback(); }, ta_test_support::kTestWaitLimitMs));

    // A name whose navigation mesh the engine holds keeps that mesh; a level
    // the manager lists is replaced by the saved one.
    CTaNavMeshFileManager::GetInstance()->AddVoidObject(
        CTaNavMeshFileManager::CreateEmptyObject(EngineText(m_compiled + "Keep.navmesh")),
        EngineText(m_compiled + "Keep.navmesh"));
    // The address is kept because a new mesh under the same name would pass a mere test for
    // existence.
    CTaResource* kept = meshes->FindExistVoidObject(CTaIdentifier("Keep"));
    Objects()->SetNeedToSave(true);
    EXPECT_TRUE(CTaEditorFileManager::FileSaveAs("Keep.level"));
    EXPECT_EQ(kept, meshes->FindExistVoidObject(CTaIdentifier("Keep")));
    EXPECT_EQ(mesh, meshes->FindExistVoidObject(CTaIdentifier("Town")));
    // Each match adds 1. A sum of 2 would mean that the former Keep stayed in the list beside the
    // saved one.
    int keeps = 0;
    for (int i = 0; i < CTaLevelManager::GetInstance()->GetLevelCount(); ++i)
        keeps += CTaLevelManager::GetInstance()->GetLevel(i)->GetIdentifier() == CTaIdentifier("Keep");
    EXPECT_EQ(1, keeps);
    ASSERT_TRUE(QTest::qWaitFor([] { return !QTaAssetCompilerWindow::GetInstance()->HasCallback(); }, ta_test_support::kTestWaitLimitMs));
    // Three compiles: the save of Forest, the one of Town and the one of Keep. The refused suffix
    // and the save without a change add none.
    EXPECT_EQ(3, log.Runs().size());
}

TEST_F(FileManager, SaveAsCopiesTheDataSetsItDoesNotShareThem)
{
    CScopedAutoSkip autoskip(true);
    WriteLevel("Forest", {});
    LoadFromDialog("Forest");
    CTaLevel* forest = CTaLevelManager::GetInstance()->GetEditorLevel();
    // The instance has a name of its own, "rules", besides the identifier of its data set,
    // "level_rules"; the copy has to keep that name.
    CTaDataSetInstance* rules = new CTaDataSetInstance(CTaIdentifier("level_rules"));
    rules->SetDataSetInstanceName("rules");
    ASSERT_TRUE(forest->AddDataSet(rules));
    forest->AddPlugin(CTaIdentifier("weather"));
    EXPECT_TRUE(CTaEditorFileManager::FileSaveAs("Town.level"));
    CTaLevel* town = CTaLevelManager::GetInstance()->GetEditorLevel();
    // Fatal, because with one and the same level the comparisons below would say nothing about a
    // copy.
    ASSERT_NE(forest, town);
    ASSERT_EQ(1, town->GetDataSetCount());
    // The copy needs a new instance. With a shared pointer, the fixture would delete the same
    // object twice when it deletes both levels.
    EXPECT_NE(rules, town->GetDataSet(0));
    EXPECT_STREQ("rules", town->GetDataSet(0)->GetDataSetInstanceName().GetText());
    EXPECT_EQ(1, town->GetPlugins().GetCount());
    // The outer data_set node holds the list, the inner ones the instances, so one instance counts
    // as 1.
    EXPECT_EQ("1", XPathOf(LevelFile("Town"), "count(/level/data_set/data_set)"));
    ASSERT_TRUE(QTest::qWaitFor([] { return !QTaAssetCompilerWindow::GetInstance()->HasCallback(); }, ta_test_support::kTestWaitLimitMs));
    // Both levels are deleted at the end (the fixture): each its own instances.
}

TEST_F(FileManager, ANewPrefabIsRegisteredWhenItsCompileEnds)
{
    CScopedAutoSkip autoskip(true);
    CScopedFakeLog log;
    WriteLevel("Forest", {"rock"});
    LoadFromDialog("Forest");
    CTaPrefabResourceManager* prefabs = CTaPrefabResourceManager::GetInstance();
    // The callback is set before the save, since the compile that ends with it is started inside
    // FileSaveAs.
    CTaEditorFileManager::SetSaveFileCallBack(CountSaveCallBack);
    EXPECT_TRUE(CTaEditorFileManager::FileSaveAs("Barrel.prefab"));
    // The file as the name was typed; the resource by its identifier.
    EXPECT_EQ(QStringList{"Barrel.prefab"}, QDir(m_generic + "Resources/Prefab").entryList(QDir::Files));
    // A level was being edited, so the suffix alone turned the document into a prefab, made from
    // the objects in the scene.
    EXPECT_EQ(CTaEditorFileManager::FILE_TYPE_PREFAB, CTaEditorFileManager::GetCurrentFileTypeLoaded());
    CTaPrefabResource* barrel = prefabs->GetEditorPrefabResource();
    ASSERT_NE(nullptr, barrel);
    // The manager doesn't list the prefab until its compile ends; in the meantime this pointer is
    // how the file manager knows which resource to register.
    EXPECT_EQ(barrel, CTaEditorFileManager::GetCurrentSavedPrefabResource());
    // Registered only once the compile has ended.
    EXPECT_FALSE(prefabs->IsPrefabResourceExists("barrel"));
    ASSERT_TRUE(WaitForSaveCallBacks(1));
    EXPECT_TRUE(prefabs->IsPrefabResourceExists("barrel"));
    // The very object being edited is registered, not a second one built from the file.
    EXPECT_EQ(barrel, prefabs->GetPrefabResourceByName("barrel"));
    EXPECT_EQ("Prefab Saved...", QTaStatusBar::GetInstance()->currentMessage());

    // A later save reloads the registered resource from the compiled folder
    // (written here as the compiler would: the source tree as SML).
    {
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML xml;
        // The source is read under the name as typed, "Barrel", and written below under the folded
        // identifier, "barrel", which is where the reload looks for it.
        ASSERT_TRUE(xml.Load(tree, EngineText(m_generic + "Resources/Prefab/Barrel.prefab")));
        // The compiles in this test leave no such folder behind, so it is made here.
        ASSERT_TRUE(QDir().mkpath(m_compiled + "Resources/Prefab"));
        CTaScriptTreeSerializerSML sml;
        ASSERT_TRUE(sml.Save(tree, EngineText(m_compiled + "Resources/Prefab/barrel.prefab"), false));
    }
    // Set again, because the first callback was dropped when it ran.
    CTaEditorFileManager::SetSaveFileCallBack(CountSaveCallBack);
    Objects()->SetNeedToSave(true);
    EXPECT_TRUE(CTaEditorFileManager::FileSave());
    // The resource is unloaded as soon as the save returns and loaded again when the compile ends.
    // Between the two it has no usable content.
    EXPECT_EQ(CTaResource::e_status_unloaded, barrel->GetStatus());
    // The count runs through the whole test, so the second compile brings it to 2, not to 1.
    ASSERT_TRUE(WaitForSaveCallBacks(2));
    // The reload fills the same object, so pointers to the prefab stay valid across a save.
    EXPECT_EQ(barrel, prefabs->GetPrefabResourceByName("barrel"));
    EXPECT_EQ(CTaResource::e_status_loaded, barrel->GetStatus());
    ASSERT_EQ(1, barrel->GetPrefabResourceObjectCount());
    // The sphere came from the Forest scene, through the source file and the compiled one.
    EXPECT_STREQ("rock", barrel->GetPrefabResourceObject(0)->GetObjectName().GetText());
    // Only the first save registers the prefab; the second must not add another entry.
    EXPECT_EQ(1, prefabs->GetPrefabResourceCount());
    EXPECT_EQ(2, log.Runs().size());
    CTaEditorFileManager::FileRelease();
}

TEST_F(FileManager, ReleaseTellsTheExtensionsThenEmptiesTheViews)
{
    CScopedTracingExtension extension;
    WriteLevel("Forest", {"rock", "tree"});
    LoadFromDialog("Forest");
    CTaPickableObject* rock = Objects()->GetObjectInList("rock");
    ASSERT_NE(nullptr, rock);
    // The selection, the undo stack and the object lists each get something first, since a release
    // of empty ones would prove nothing.
    g_Selection.AddObject(rock, true);
    CTaEditorActionManager::GetInstance()->PushWithoutDo(new CTaEditorAction);
    ASSERT_EQ(1, CTaEditorActionManager::GetInstance()->GetUndoCount());
    // Forgets the calls made during the load, so that the list below holds those of the release
    // alone.
    extension.ClearCalls();

    EXPECT_TRUE(CTaEditorFileManager::FileRelease());
    // The extension is told once and still gets the level's name, so the call comes before the
    // level is taken from the editor.
    EXPECT_EQ(std::vector<std::string>{"ExtensionOnLevelReleased forest"}, extension.Calls("ExtensionOnLevelReleased"));
    EXPECT_TRUE(g_Selection.IsEmpty());
    EXPECT_FALSE(QTaExplorerManager::GetInstance()->ItemInMapExists("rock"));
    EXPECT_EQ(0, Objects()->GetCountObjectInList());
    EXPECT_EQ(nullptr, Objects()->GetObjectInList("rock"));
    EXPECT_EQ(0, CTaEditorActionManager::GetInstance()->GetUndoCount());
    EXPECT_EQ(0, QTaPropertySheetLevel::GetInstance()->GetInstances().GetCount());
    EXPECT_EQ(nullptr, CTaLevelManager::GetInstance()->GetEditorLevel());
    EXPECT_EQ("", CurrentFile());
    EXPECT_FALSE(QTaMainWindow::GetInstance()->IsLoadingLevel());
    // The level's objects left the scene.
    const CTaObjectPool* pool = CTaDummySphereManager::GetInstance()->FindPool(GlobalPool());
    // The pool may be gone altogether or be there without objects; both mean that no sphere is
    // left.
    EXPECT_TRUE(!pool || pool->GetObjects().GetCount() == 0);
    // And the level loads again.
    EXPECT_TRUE(CTaEditorFileManager::FileLoad("Forest.level"));
    // Loaded straight by file name, without the dialog, to show that the release left the listed
    // level fit for another load.
    EXPECT_EQ("forest", EditorLevelName());
    EXPECT_TRUE(Objects()->ObjectExistInList("tree"));
}

// Texts typed into a light's fields and its data set's int field, in a
// comma-decimal locale: once each edit ends the field shows what the object
// holds, the saved file holds the same, and the level read back shows it
// again (a near below the least one clamped at entry, not at the reload).
TEST_F(FileManager, ATypedValueIsWhatTheFieldShowsTheFileKeepsAndTheReloadShows)
{
    CScopedAutoSkip autoskip(true);
    // Copied into a string, because later setlocale calls may overwrite the text this pointer
    // leads to.
    const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
    // Qt and the C library each keep a locale of their own, and a comma could come in through
    // either, so both are switched.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // The base fixture doesn't start the light manager, so this test starts it here and releases
    // it at its end.
    CTaLightManager::GetInstance()->Initialize();
    CTaDataSetResource* definition = new CTaDataSetResource(CTaIdentifier("stats"));
    // GetEntries() gives read-only access, hence the cast to add the one entry, an int that starts
    // at 12.
    const_cast<CTaArray<CTaData>&>(definition->GetEntries()).Add(CTaData(CTaIdentifier("ammo"), 12));
    // Marked as loaded by hand, since there is no file behind this definition.
    definition->SetStatus(CTaResource::e_status_loaded);
    CTaDataSetResourceManager::GetInstance()->AddObject(definition, TTaString<char>("stats.dataset"));
    // Declared before the two sheets, so it is destroyed after them.
    QTabWidget tabs;
    QTaPropertySheetBase base;
    QTaPropertySheetDataSet dataSet("User", nullptr);
    base.Initialize(&tabs);
    dataSet.Initialize(&tabs);
    // These globals point to objects on this test's stack, so they are set back to null before the
    // test returns.
    g_pPropertySheetBase = &base;
    g_pPropertySheetDataSet = &dataSet;

    WriteLevel("Forest", {});
    LoadFromDialog("Forest");
    CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
    // None of the three closing values, 1, 1 and 100, is a result expected below, so each expected
    // number must come from the typing.
    CTaLight* lamp = CTaLightManager::GetInstance()->CreateLight(GlobalPool(), CTaIdentifier("lamp"), layer, true,
                                                                 CTaVector3(0, 0, 0), CTaRGBA<float>(1, 1, 1, 1),
                                                                 1.0f, 1.0f, 100.0f);
    ASSERT_NE(nullptr, lamp);
    auto* stats = new CTaDataSetInstance(CTaIdentifier("stats"));
    stats->SetDataSetInstanceName("s");
    // The instance takes the definition's entries as its own values. The edit of "ammo" below
    // works on these.
    stats->GetDatas() = definition->GetEntries();
    lamp->AddDataSet(stats);
    Objects()->AddObjectInEditor(lamp);

    // The row of that member in the base list or the data-set list.
    const auto field = [&](const char* member) -> QLineEdit* {
        // A record without exactly one row in its user list is passed over. The cast relies on the
        // row being a line edit, so this serves only such members. An unknown name is reported and
        // gives null, which callers must check.
        for (QTaPropertyList* list : {base.GetPropertyListWidget(), dataSet.GetPropertyList()})
            for (CTaReflectionInformation& record : list->GetReflectionInformationArrays()[0])
                if (record.GetIdentifier() == CTaIdentifier(member) && record.GetUserList1().GetCount() == 1)
                    return static_cast<QTaPropertyListLineEditRow*>(record.GetUserList1()[0])->GetLineEdit();
        ADD_FAILURE() << "no field " << member;
        return nullptr;
    };
    // Looks the light up by name each time, because after the reload it is a new object with a new
    // handle.
    const auto select = [&] {
        g_Selection.Clear(true);
        CTaPickableObject* handle = Objects()->GetObjectInList("lamp");
        ASSERT_NE(nullptr, handle);
        g_Selection.AddObject(handle, true);
        // The old binding is dropped before the new one is made, and the update at the end fills
        // the texts, which the checks read.
        base.UnbindProperties();
        base.BindProperties(&g_Selection.GetObjectList());
        base.UpdateProperties();
    };
    select();
    const struct
    {
        // Each text breaks a limit. "-5.5.5" ends as the least near, 0.1; a far of 0.5 ends as
        // 1.1; 1e40 is beyond a float and becomes the largest one; 99999999999999 is beyond an int
        // and becomes 2147483647.
        const char* member;
        const char* typed;
        // Float fields show four decimals, with a point in spite of the comma locale; the int has
        // none.
        const char* shown;
        const char* saved;  // XPath below the light
        // The file keeps six decimals for the same floats, so the two texts differ though the
        // value is one.
        const char* inFile;
    } cases[] = {
        {"Near", "-5.5.5", "0.1000", "@near", "0.100000"},
        {"Far", "0.5", "1.1000", "@far", "1.100000"},
        {"Multiplier", "1e40", "340282346638528859811704183484516925440.0000", "@multiplier",
         "340282346638528859811704183484516925440.000000"},
        {"ammo", "99999999999999", "2147483647", "data_set_list/data_set/data[@name=\"ammo\"]/@value", "2147483647"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.member);
        QLineEdit* edit = field(c.member);
        ASSERT_NE(nullptr, edit);
        // The focus events are sent directly, so the edit begins and ends without an active
        // window. Leaving the field is what hands the text to the object.
        ta_property_test::SendFocusEvent(edit, QEvent::FocusIn);
        // Selects the old text, so that the typed keys replace it instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        ta_property_test::SendFocusEvent(edit, QEvent::FocusOut);
        // The field is looked up again instead of using the old pointer, so the check holds even
        // if the edit rebuilt the rows.
        EXPECT_EQ(c.shown, field(c.member)->text().toStdString());
    }
    // Used twice, on the light just edited and on the one read back, so both are held to the same
    // values.
    const auto expectHeld = [](CTaLight* light) {
        ASSERT_NE(nullptr, light);
        // Compared exactly: the least near must be the float 0.1 itself, and come back as that
        // same float after being written with six decimals.
        EXPECT_EQ(0.1f, light->GetAttenuationNear());
        EXPECT_EQ(1.1f, light->GetAttenuationFar());
        EXPECT_EQ(std::numeric_limits<float>::max(), light->GetMultiplier());
        CTaDataSetInstance* instance = light->FindDataSetInstance(CTaIdentifier("s"));
        ASSERT_NE(nullptr, instance);
        ASSERT_EQ(1, instance->GetDatas().GetCount());
        EXPECT_EQ(2147483647, instance->GetDatas()[0].GetValueInt());
    };
    // Checked before the save, so the limits can't have been applied by the writing or the
    // reading.
    expectHeld(lamp);

    Objects()->SetNeedToSave(true);
    ASSERT_TRUE(CTaEditorFileManager::FileSave());
    const QString file = LevelFile("Forest");
    // The texts in the file must have a decimal point although both locales are German. On a
    // failure the whole file is printed.
    for (const auto& c : cases)
        EXPECT_EQ(c.inFile, XPathOf(file, std::string("string(/level/object_list//light[@name=\"lamp\"]/") + c.saved +
                                              ")"))
            << c.member << "\n" << ReadFileBytes(file).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QTaAssetCompilerWindow::GetInstance()->HasCallback(); }, ta_test_support::kTestWaitLimitMs));

    // Read back: the objects and the fields again.
    g_Selection.Clear(true);
    // The sheet is bound to the light, which the release deletes, so the binding goes first.
    base.UnbindProperties();
    ASSERT_TRUE(CTaEditorFileManager::FileRelease());
    LoadFromDialog("Forest");
    CTaPickableObject* reloaded = Objects()->GetObjectInList("lamp");
    ASSERT_NE(nullptr, reloaded);
    // Null when the object read back is no light; the first check inside expectHeld reports that.
    expectHeld(dynamic_cast<CTaLight*>(reloaded->GetAsObject()));
    select();
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, field(c.member)->text().toStdString()) << c.member;

    // The order goes from users to what they use: selection and binding, the global sheet
    // pointers, the level with its light, then the light manager and the data set definitions.
    g_Selection.Clear(true);
    base.UnbindProperties();
    g_pPropertySheetBase = nullptr;
    g_pPropertySheetDataSet = nullptr;
    CTaEditorFileManager::FileRelease();
    CTaLightManager::GetInstance()->Release();
    CTaDataSetResourceManager::DeleteInstance();
    // Qt's default becomes the C locale, while the C library gets back the locale it had at the
    // start.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, localeBefore.c_str());
}

// The engine refuses to write a read-only level: the user is told, nothing
// is compiled and the level stays unsaved.
TEST_F(FileManager, ASaveTheEngineRefusesIsReportedAndNotCompiled)
{
    CScopedFakeLog log;
    WriteLevel("Forest", {"rock"});
    LoadFromDialog("Forest");
    // The whole content is kept, because a failed save must leave the file untouched, not merely
    // present.
    const QByteArray before = ReadFileBytes(LevelFile("Forest"));
    // Read permission alone makes the engine's write fail. A user such as root, to whom the
    // permissions don't apply, would not see the refusal.
    ASSERT_TRUE(QFile::setPermissions(LevelFile("Forest"), QFileDevice::ReadOwner));
    Objects()->SetNeedToSave(true);
    QString warning;
    // In place before the save, as the message box holds FileSave up until it is closed.
    OnNextModal([&warning](QWidget* modal) {
        QMessageBox* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(nullptr, box);
        warning = box->windowTitle() + "|" + box->text();
        box->accept();
    });
    EXPECT_FALSE(CTaEditorFileManager::FileSave());
    EXPECT_EQ("Failed to save|Failed to save the level !", warning);
    // The change stays flagged, so a later save tries again instead of finding nothing to do.
    EXPECT_TRUE(Objects()->IsNeedToSave());
    EXPECT_EQ(before, ReadFileBytes(LevelFile("Forest")));
    EXPECT_TRUE(log.Runs().isEmpty());
    // Write permission is given back before the temporary folder is cleared away.
    QFile::setPermissions(LevelFile("Forest"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A save that writes the file returns true to its caller (extensions read it).
TEST_F(FileManager, SaveAsReturnsTheResultOfTheSave)
{
    CScopedAutoSkip autoskip(true);
    // Starts from the default level, which FileSave alone never writes; a save under a name is how
    // it gets a file.
    EXPECT_TRUE(CTaEditorFileManager::FileLoad(TTaString<char>()));
    EXPECT_FALSE(CTaEditorFileManager::FileSaveAs(""));
    // The suffix is right but no name stands before it, so this is refused like the empty text.
    EXPECT_FALSE(CTaEditorFileManager::FileSaveAs(".level"));
    EXPECT_TRUE(CTaEditorFileManager::FileSaveAs("Plain.level"));
    // Exactly one folder: the two refused names left nothing behind.
    EXPECT_EQ(QStringList{"Plain"}, QDir(m_generic + "Levels").entryList(QDir::Dirs | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFileInfo::exists(LevelFile("Plain")));
    ASSERT_TRUE(QTest::qWaitFor([] { return !QTaAssetCompilerWindow::GetInstance()->HasCallback(); }, ta_test_support::kTestWaitLimitMs));
}

// --- Copies ------------------------------------------------------------------

TEST(CopyRecursively, CopiesTreesLinksAsLinksAndRefusesLoops)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.path() + "/source";
    WriteFile(source + "/a.txt", "a");
    // Folder listings leave such names out unless hidden entries are asked for, so a copy could
    // lose this file unnoticed.
    WriteFile(source + "/.hidden", "h");
    WriteFile(source + "/sub/b.txt", "b");
    // A link to the tree's own parent: followed, the copy would never end.
    ASSERT_TRUE(QFile::link(folder.path(), source + "/sub/up"));
    // This link holds a relative path, which is read from the folder the link is in, so the copied
    // link leads to the copy of a.txt. The one above holds an absolute path.
    ASSERT_TRUE(QFile::link("a.txt", source + "/alias"));

    const QString target = folder.path() + "/target";
    EXPECT_TRUE(CTaEditorFileManager::CopyRecursively(source, target));
    EXPECT_EQ("a", ReadFileBytes(target + "/a.txt"));
    EXPECT_EQ("h", ReadFileBytes(target + "/.hidden"));
    EXPECT_EQ("b", ReadFileBytes(target + "/sub/b.txt"));
    EXPECT_TRUE(QFileInfo(target + "/sub/up").isSymLink());
    // The copied link with the absolute path still leads to the original folder. Canonical paths
    // are compared, so that links in the temporary path itself make no difference.
    EXPECT_EQ(QFileInfo(folder.path()).canonicalFilePath(), QFileInfo(target + "/sub/up").canonicalFilePath());
    // A link inside the tree points inside the copy.
    EXPECT_TRUE(QFileInfo(target + "/alias").isSymLink());
    EXPECT_EQ(QFileInfo(target + "/a.txt").canonicalFilePath(), QFileInfo(target + "/alias").canonicalFilePath());

    struct SRow
    {
        const char* name;
        QString from;
        QString to;
        bool result;
    };
    WriteFile(folder.path() + "/existing.txt", "old");
    // A single file may be the source as well as a folder. An existing target file is never
    // overwritten, and a target equal to the source or below it is refused, since the copy would
    // feed on itself. The last path, with "..", comes down to source/inner.
    const SRow rows[] = {
        {"an existing target file", source + "/a.txt", folder.path() + "/existing.txt", false},
        {"a new file", source + "/a.txt", folder.path() + "/new.txt", true},
        {"a missing source", folder.path() + "/none", folder.path() + "/none2", false},
        {"the target inside the source", source, source + "/sub/copy", false},
        {"the source itself", source, source, false},
        {"the target inside through ..", source, source + "/sub/../inner", false},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.result, CTaEditorFileManager::CopyRecursively(row.from, row.to));
    }
    // The refused copy must also have left the old content alone.
    EXPECT_EQ("old", ReadFileBytes(folder.path() + "/existing.txt"));
    EXPECT_EQ("a", ReadFileBytes(folder.path() + "/new.txt"));
    // The refusal comes before any folder is made, so no empty start of a copy remains inside the
    // source.
    EXPECT_FALSE(QFileInfo::exists(source + "/sub/copy"));
    EXPECT_FALSE(QFileInfo::exists(source + "/inner"));
}
