// The level data sheet on a level and on an edited prefab (rows, adding and
// removing instances, edits that mark the level unsaved without undo actions,
// showing that only reads, an added instance through save and reload) and the
// environment window over the global settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "../objects/TaEditorObjectsTestSupport.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDataSetResource.h"
#include "files/TaDataSetResourceManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPrefabResource.h"
#include "properties/QTaPropertyListItems.h"
#include "TaPropertyListTestSupport.h"
#include "properties/QTaPropertySheetLevel.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "undo/TaEditorActionManager.h"

using namespace ta_editor_test;

namespace
{

using R = CTaReflectionInformation;

// The texts are copied in list order, so one comparison checks the number of rows, their names and
// their order together.
std::vector<std::string> LevelRowTexts(const QListWidget* list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text().toStdString());
    return texts;
}

// A "Spawn" instance: a float "delay" and a colour "tint".
CTaDataSetInstance* LevelSpawn(const char* name, float delay = 0.123456f)
{
    // The caller gets a raw pointer. The tests hand it to AddDataSet and never delete it
    // themselves.
    auto* instance = new CTaDataSetInstance(CTaIdentifier("Spawn"));
    instance->SetDataSetInstanceName(name);
    // The order matters: the tests read "delay" as index 0 and "tint" as index 1. The default
    // delay has six decimals, so rounding it to fewer digits on display and writing it back would
    // change the value.
    instance->GetDatas().Add(CTaData(CTaIdentifier("delay"), delay));
    instance->GetDatas().Add(CTaData(CTaIdentifier("tint"), CTaRGBA<float>(0.3f, 0.6f, 0.9f, 1.0f)));
    return instance;
}

// Gives each test a loaded "Spawn" definition, an empty sheet with "Spawn" chosen in its combo, an
// empty undo stack and a cleared unsaved flag. The sheet and the managers are singletons that
// outlive a test, so whatever a test changes in them has to be put back here or in the test
// itself.
class LevelDataSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterEditorResources();
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
        QTaMainWindow::GetInstance();
        StartSphereLevel();
        // The tests compare the undo count with 0, so actions left by earlier tests must go first.
        CTaEditorActionManager::GetInstance()->ResetStackAction();
        // The definition "Spawn", loaded.
        CTaDataSetResource* definition = new CTaDataSetResource(CTaIdentifier("Spawn"));
        // GetEntries gives read-only access; the cast lets the definition be filled in memory,
        // without a file. Its delay of 0.5 differs from the 0.123456 of LevelSpawn, which shows
        // whether an instance was built from the definition or by the helper.
        CTaArray<CTaData>& entries = const_cast<CTaArray<CTaData>&>(definition->GetEntries());
        entries.Add(CTaData(CTaIdentifier("delay"), 0.5f));
        entries.Add(CTaData(CTaIdentifier("tint"), CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f)));
        // Nothing is read from disk here, so the loaded status is set by hand.
        definition->SetStatus(CTaResource::e_status_loaded);
        CTaDataSetResourceManager::GetInstance()->AddObject(definition, TTaString<char>("Spawn.dataset"));
        sheet = QTaPropertySheetLevel::GetInstance();
        sheet->Clear();
        // The combo was filled when the sheet was first made.
        combo = sheet->findChild<QComboBox*>("comboBoxData");
        // The combo belongs to the shared sheet, so an entry added for an earlier test is still
        // there. The check keeps "Spawn" from being listed twice.
        if (combo->findText("Spawn") < 0)
            combo->addItem("Spawn");
        combo->setCurrentText("Spawn");
        // Cleared last, so that nothing done during the setup can pass for an edit made by the
        // test.
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
    }
    void TearDown() override
    {
        sheet->Clear();
        sheet->hide();
        // The levels and prefabs are locals of the test bodies, so their addresses must not stay
        // in the managers for the next test.
        CTaLevelManager::GetInstance()->SetEditorLevel(nullptr);
        CTaPrefabResourceManager::GetInstance()->SetEditorPrefabResource(nullptr);
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
        EndSphereLevel();
        // Drops the manager that "Spawn" was added to, so the next SetUp does not register the
        // same definition a second time.
        CTaDataSetResourceManager::DeleteInstance();
    }
    QListWidget* List() { return sheet->GetListWidget(); }
    // Leaves the named row as the only one selected, which makes the sheet show that instance. The
    // name must be listed: the first match is taken without a check.
    void Select(const char* name)
    {
        List()->clearSelection();
        List()->findItems(name, Qt::MatchExactly)[0]->setSelected(true);
    }
    static bool NeedToSave() { return CTaEditorObjectManager::GetInstance()->IsNeedToSave(); }

    QTaPropertySheetLevel* sheet = nullptr;
    QComboBox* combo = nullptr;
};

// Runs the same steps on a level and then on a prefab. The names start as Spawn_0 and Spawn_2, so
// the add button has to fill the gap with Spawn_1.
TEST_F(LevelDataSheet, RowsAddAndRemoveOnALevelAndOnAPrefab)
{
    // Both documents are declared outside the loop, so each stays alive while the sheet or a
    // manager may still refer to it.
    CTaLevel level{CTaIdentifier("edited")};
    CTaPrefabResource prefab{CTaIdentifier("crate")};
    for (int document = 0; document < 2; ++document)
    {
        SCOPED_TRACE(document ? "prefab" : "level");
        // On the second pass this removes the level's rows. The prefab uses the same instance
        // names, and a name already listed gets no new row, so old rows would hide a failed load.
        sheet->Clear();
        if (document == 0)
        {
            ASSERT_TRUE(level.AddDataSet(LevelSpawn("Spawn_0")));
            ASSERT_TRUE(level.AddDataSet(LevelSpawn("Spawn_2")));
            CTaLevelManager::GetInstance()->SetEditorLevel(&level);
            sheet->LoadLevelData(&level);
            sheet->LoadLevelData(&level); // an instance name already listed gets no second row
        }
        else
        {
            // With no level being edited, the prefab is the only document left to receive the new
            // instance.
            CTaLevelManager::GetInstance()->SetEditorLevel(nullptr);
            ASSERT_TRUE(prefab.AddDataSet(LevelSpawn("Spawn_0")));
            ASSERT_TRUE(prefab.AddDataSet(LevelSpawn("Spawn_2")));
            CTaPrefabResourceManager::GetInstance()->SetEditorPrefabResource(&prefab);
            sheet->LoadPrefabData(&prefab);
            sheet->LoadPrefabData(&prefab);
        }
        EXPECT_EQ(LevelRowTexts(List()), (std::vector<std::string>{"Spawn_0", "Spawn_2"}));
        // The definition's name as its identifier gives it back (folded).
        EXPECT_EQ(CTaIdentifier(List()->item(0)->data(Qt::UserRole).toString().toUtf8().constData()),
                  CTaIdentifier("Spawn"));

        // Numbers 0 and 2 are taken, so the new instance gets 1, and its row stands between the
        // other two instead of at the end.
        QTest::mouseClick(sheet->findChild<QPushButton*>("pushButtonAddData"), Qt::LeftButton);
        EXPECT_EQ(LevelRowTexts(List()), (std::vector<std::string>{"Spawn_0", "Spawn_1", "Spawn_2"}));
        CTaDataSetInstance* added = document == 0 ? level.FindDataSet(CTaIdentifier("Spawn_1"))
                                                  : prefab.FindDataSet(CTaIdentifier("Spawn_1"));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->GetDatas().GetCount(), 2);
        EXPECT_EQ(added->GetDatas()[0].GetValueFloat(), 0.5f); // the definition's default
        EXPECT_TRUE(NeedToSave());
        EXPECT_EQ(CTaEditorActionManager::GetInstance()->GetUndoCount(), 0);
        // The new row is the selected one, and it is shown.
        EXPECT_EQ(sheet->GetShownInstance(), CTaIdentifier("Spawn_1"));
        EXPECT_EQ(sheet->GetInstances().GetCount(), 1);

        // Adding has set the flag; it is cleared so that the check below sees the mark made by the
        // removal alone.
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
        Select("Spawn_0");
        QTest::mouseClick(sheet->findChild<QPushButton*>("pushButtonRemoveData"), Qt::LeftButton);
        EXPECT_EQ(LevelRowTexts(List()), (std::vector<std::string>{"Spawn_1", "Spawn_2"}));
        // Two instances, plus the added one, less the removed one, leaves 2.
        EXPECT_EQ(document == 0 ? level.GetDataSetCount() : prefab.GetDataSetCount(), 2);
        EXPECT_TRUE(NeedToSave());
        EXPECT_EQ(CTaEditorActionManager::GetInstance()->GetUndoCount(), 0);
        // The removed instance was the one shown. Its properties leave the tree, and no
        // neighbouring row is shown in its place.
        EXPECT_EQ(sheet->GetPropertyList()->GetTreeWidget()->topLevelItemCount(), 0);
    }
    // Empties the sheet while the level and prefab still exist; they are destroyed at the end of
    // this body, before TearDown runs.
    sheet->Clear();
}

TEST_F(LevelDataSheet, NothingAddedWithoutADefinitionOrADocument)
{
    // No level or prefab being edited: no row, nothing held, still marked.
    combo->setCurrentText("Spawn");
    QTest::mouseClick(sheet->findChild<QPushButton*>("pushButtonAddData"), Qt::LeftButton);
    EXPECT_EQ(List()->count(), 0);
    EXPECT_TRUE(NeedToSave());
    // A definition that no longer resolves.
    CTaLevel level{CTaIdentifier("edited")};
    // A level is now being edited, so the unresolved definition is the one reason left for adding
    // nothing.
    CTaLevelManager::GetInstance()->SetEditorLevel(&level);
    combo->addItem("Gone");
    combo->setCurrentText("Gone");
    QTest::mouseClick(sheet->findChild<QPushButton*>("pushButtonAddData"), Qt::LeftButton);
    EXPECT_EQ(level.GetDataSetCount(), 0);
    // The combo is shared through the sheet, so the extra entry would otherwise still be listed in
    // later tests.
    combo->removeItem(combo->findText("Gone"));
    // Removing with no row selected removes nothing.
    QTest::mouseClick(sheet->findChild<QPushButton*>("pushButtonRemoveData"), Qt::LeftButton);
    EXPECT_EQ(List()->count(), 0);
}

// Keeps the pointer to the instance and reads its values directly, so the checks see the stored
// data and not the text in the rows.
TEST_F(LevelDataSheet, ShowingOnlyReadsEditingMarksUnsavedWithoutUndo)
{
    CTaLevel level{CTaIdentifier("edited")};
    CTaDataSetInstance* spawn = LevelSpawn("Spawn_0", 0.123456f);
    ASSERT_TRUE(level.AddDataSet(spawn));
    CTaLevelManager::GetInstance()->SetEditorLevel(&level);
    sheet->LoadLevelData(&level);
    Select("Spawn_0");
    sheet->show();
    sheet->hide();
    sheet->show();
    // Looking rounds nothing and marks nothing.
    EXPECT_EQ(spawn->GetDatas()[0].GetValueFloat(), 0.123456f);
    // The comparisons are exact on purpose: a value rounded for display and then written back
    // would fail them.
    EXPECT_EQ(spawn->GetDatas()[1].GetValueColor().g, 0.6f);
    EXPECT_FALSE(NeedToSave());
    // The lookup below relies on this: array 0 belongs to the one shown instance, record 0 is
    // "delay", and the first entry of its user list is the row. The cast is unchecked and holds
    // because "delay" is a float.
    ASSERT_EQ(sheet->GetInstances().GetCount(), 1);

    // A value typed and left: the level is unsaved, the stack unchanged.
    auto* row = static_cast<QTaPropertyListFloatLineEdit*>(
        sheet->GetPropertyList()->GetReflectionInformationArrays()[0][0].GetUserList1()[0]);
    QLineEdit* edit = row->GetLineEdit();
    // Focus events are sent directly to the line edit, so the edit starts and ends without the
    // desktop having to give the window focus.
    ta_property_test::SendFocusEvent(edit, QEvent::FocusIn);
    // Selecting the text makes the typed keys replace it; otherwise "2.5" would be inserted into
    // the old number.
    edit->selectAll();
    QTest::keyClicks(edit, "2.5");
    ta_property_test::SendFocusEvent(edit, QEvent::FocusOut);
    EXPECT_EQ(spawn->GetDatas()[0].GetValueFloat(), 2.5f);
    EXPECT_TRUE(NeedToSave());
    EXPECT_EQ(CTaEditorActionManager::GetInstance()->GetUndoCount(), 0);
    // An edit that ends unchanged marks nothing.
    CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
    // Focus comes and goes with no key typed between, so the text at the end equals the text at
    // the start.
    ta_property_test::SendFocusEvent(edit, QEvent::FocusIn);
    ta_property_test::SendFocusEvent(edit, QEvent::FocusOut);
    EXPECT_FALSE(NeedToSave());
    sheet->hide();
}

TEST_F(LevelDataSheet, AnAddedInstanceSurvivesSaveAndReload)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/Levels"));
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    // The settings are global, so the old path is kept as a copy and put back at the end of the
    // test.
    const TTaString<char> previous = settings->GetGenericResourcePath();
    settings->SetGenericResourcePath(TTaString<char>((folder.path() + "/").toUtf8().constData()));
    {
        // The inner scope destroys this level before the file is read, so the reloaded values can
        // come only from disk.
        CTaLevel level{CTaIdentifier("keep")};
        CTaLevelManager::GetInstance()->SetEditorLevel(&level);
        QTest::mouseClick(sheet->findChild<QPushButton*>("pushButtonAddData"), Qt::LeftButton);
        // The level starts empty, so the first free number is 0.
        CTaDataSetInstance* added = level.FindDataSet(CTaIdentifier("Spawn_0"));
        ASSERT_NE(added, nullptr);
        // 4.25 differs from the definition's 0.5, so a file that lost the value could not pass by
        // falling back to the default. It is also exact in binary, which allows an exact
        // comparison after the trip through text.
        added->GetDatas()[0].SetValueFloat(4.25f);
        ASSERT_TRUE(level.Save());
        CTaLevelManager::GetInstance()->SetEditorLevel(nullptr);
        sheet->Clear();
    }
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Load(tree, TTaString<char>((folder.path() + "/Levels/keep/keep.level").toUtf8().constData())));
    CTaLevel reloaded{CTaIdentifier("keep")};
    ASSERT_TRUE(reloaded.LoadLevel(tree.GetRootNode(), CTaLevel::LOAD_ALL));
    CTaDataSetInstance* back = reloaded.FindDataSet(CTaIdentifier("Spawn_0"));
    ASSERT_NE(back, nullptr);
    // The instance is found by its own name, Spawn_0, while its identifier names the definition,
    // Spawn. Both must come back from the file.
    EXPECT_EQ(back->GetIdentifier(), CTaIdentifier("Spawn"));
    ASSERT_EQ(back->GetDatas().GetCount(), 2);
    EXPECT_EQ(back->GetDatas()[0].GetValueFloat(), 4.25f);
    reloaded.ReleaseManager();
    // Restored before the temporary folder is deleted on leaving the test, so the settings do not
    // keep pointing at it.
    settings->SetGenericResourcePath(previous);
}

// Every row of the tree, recursively.
int LevelCountRows(QTreeWidgetItem* item)
{
    // Starts at 1 for the item itself: an item with three childless children gives 4.
    int rows = 1;
    for (int i = 0; i < item->childCount(); ++i)
        rows += LevelCountRows(item->child(i));
    return rows;
}
// The tree itself is not a row, so an empty tree gives 0, and one top-level item with two
// childless children gives 3.
int LevelCountRows(QTreeWidget* tree)
{
    int rows = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows += LevelCountRows(tree->topLevelItem(i));
    return rows;
}

TEST(EnvironmentWindow, ListsEveryMemberOnceClosesOnKeysAndEditsTheSettings)
{
    RegisterEditorResources();
    QTaMainWindow::GetInstance();
    QTaEnvironmentSettingsWindow* window = QTaEnvironmentSettingsWindow::GetInstance();
    EXPECT_EQ(window->objectName().toStdString(), "Environment settings");
    EXPECT_EQ(window->windowTitle().toStdString(), "Environment settings");
    QTaPropertyList* list = window->GetPropertyList();
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    const CTaArray<R>& records = settings->GetReflectionInformationArray();

    window->Open();
    // This count after the first opening is the reference for the later ones; rows appended by a
    // repeated Open would make the count grow.
    const int rows = LevelCountRows(list->GetTreeWidget());
    // Every record with a row links to one, in the list's copy.
    int linked = 0;
    // Adds 1 for a record linked to exactly one row. Records without a row add nothing, so the
    // check asks only that some are linked.
    for (R& record : list->GetReflectionInformationArrays()[0])
        linked += record.GetUserList1().GetCount() == 1 ? 1 : 0;
    EXPECT_GT(linked, 0);
    EXPECT_EQ(list->GetReflectionInformationArrays()[0].GetCount(), records.GetCount());
    window->Open(); // open again without closing
    EXPECT_EQ(LevelCountRows(list->GetTreeWidget()), rows);
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
    {
        window->Open();
        EXPECT_EQ(LevelCountRows(list->GetTreeWidget()), rows);
        EXPECT_TRUE(window->isVisible());
        // QPointer becomes null by itself when the widget is deleted, so the check after closing
        // tells whether the slider still exists.
        QPointer<QWidget> channel = list->findChild<QWidget*>("colorRedSlider");
        QTest::keyClick(window, static_cast<Qt::Key>(key));
        EXPECT_FALSE(window->isVisible()) << key;
        EXPECT_EQ(list->GetTreeWidget()->topLevelItemCount(), 0);
        // A colour channel's controls may outlive their row until deleted
        // later; an event reaching one then does nothing.
        if (channel)
        {
            ta_property_test::SendFocusEvent(channel, QEvent::FocusIn);
            ta_property_test::SendFocusEvent(channel, QEvent::FocusOut);
        }
    }

    // An edit reaches the global settings.
    window->Open();
    int32_t p = 0;
    // Taken after the last Open, because each closing above emptied the tree and the rows linked
    // from earlier records are gone.
    CTaArray<R>& copies = list->GetReflectionInformationArrays()[0];
    while (p < copies.GetCount() && copies[p].GetIdentifier() != CTaIdentifier("vertical_fog_start"))
        ++p;
    // The search stops at the count when the identifier is missing, so this guards the indexing
    // below.
    ASSERT_LT(p, copies.GetCount());
    // A record describes a member and is given the object to read, so the value comes from the
    // global settings even though the record is the list's copy.
    const float before = copies[p].GetValueFloat(settings);
    auto* row = static_cast<QTaPropertyListFloatLineEdit*>(copies[p].GetUserList1()[0]);
    QLineEdit* edit = row->GetLineEdit();
    ta_property_test::SendFocusEvent(edit, QEvent::FocusIn);
    edit->selectAll();
    QTest::keyClicks(edit, "7.5");
    ta_property_test::SendFocusEvent(edit, QEvent::FocusOut);
    EXPECT_EQ(copies[p].GetValueFloat(settings), 7.5f);
    // Later tests in the same process share these settings, so the old value is written back.
    copies[p].SetValueFloat(settings, before);
    window->close();
}

} // namespace
