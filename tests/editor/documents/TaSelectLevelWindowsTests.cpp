// The level and prefab dialogs (sizes, sorting, the recursive list by base
// name, the name filter, the save name's validator, the prefilled row, the
// read-only question, the pending level) and the file system watcher.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <vector>

#include "support/TaTestSupport.h"
#include "../project/TaProjectTestSupport.h"
#include "TaDocumentsTestSupport.h"
#include "documents/QTaFileSystemWatcher.h"
#include "documents/QTaSelectFileModel.h"
#include "documents/QTaSelectLevelWindows.h"
#include "project/QTaAssetCompilerWindow.h"

using namespace ta_editor_test;
using ta_project_test::CScopedAutoSkip;

namespace
{

// The texts of a column, in the proxy's order.
QStringList Column(const QTaSelectLevelWindowBase* dialog, int column)
{
    QStringList texts;
    // The view's model is the proxy, so rows come back as sorted and filtered at that moment.
    // rowCount() without a parent counts top-level rows, which is enough for a flat list.
    const QAbstractItemModel* model = dialog->GetTreeView()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

// Creates the parent folders first, because QFile::open does not make them, then sets the length
// without writing content. An ASSERT in here returns from this helper and not from the calling
// test.
void WriteSized(const QString& path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(bytes));
}

} // namespace

// The rows sit on both sides of each unit's limit. Sizes are cut down to a whole number, not
// rounded: 1536 bytes is 1.5KB and shows as "1KB", and 1048575 bytes is one short of a megabyte
// and shows as "1023KB".
TEST(SelectFileModel, SizeTexts)
{
    const struct
    {
        quint64 bytes;
        const char* text;
    } rows[] = {{0, "0byte(s)"},
                {900, "900byte(s)"},
                {1023, "1023byte(s)"},
                {1024, "1KB"},
                {1536, "1KB"},
                {1048575, "1023KB"},
                {1048576, "1MB"},
                {(1ull << 30) - 1, "1023MB"},
                {3ull << 30, "3GB"},
                {(1ull << 40) - 1, "1023GB"},
                {5ull << 40, "5TB"}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.text, QTaSelectFileModel::SizeText(row.bytes)) << row.bytes;
    }
    QTaSelectFileModel model;
    const QStringList headers{"Name", "Size", "Last Modification", "Read Only"};
    for (int section = 0; section < 4; ++section)
    {
        EXPECT_EQ(headers[section], model.headerData(section, Qt::Horizontal).toString());
    }
}

class SelectLevelWindows : public DocumentFixture
{
protected:
    // The load dialog and the compiler window are shared instances that outlive a test, so each is
    // put back here before the base class tears down. A process that is still running gets time to
    // finish before the callback is cleared and the window is closed.
    void TearDown() override
    {
        QTaSelectLoadLevelWindow::GetInstance()->hide();
        QTaAssetCompilerWindow* compile = QTaAssetCompilerWindow::GetInstance();
        if (QProcess* process = compile->GetProcess())
            process->waitForFinished(ta_test_support::kTestWaitLimitMs);
        compile->SetCallback(nullptr);
        compile->close();
        DocumentFixture::TearDown();
    }
};

// Three level files should be listed. The text file in Town and the prefab in its own folder must
// stay out of the level list.
TEST_F(SelectLevelWindows, TheListWalksSubfoldersByBaseNameAndSortsByBytes)
{
    WriteSized(m_generic + "Levels/Forest/Forest.level", 900);
    // The base name ends at the first dot, so this file is listed as "Forest" too, a second row
    // with the same name from a deeper folder.
    WriteSized(m_generic + "Levels/Forest/old/Forest.backup.level", 1048576);
    WriteSized(m_generic + "Levels/Town/Town.level", 2048);
    WriteSized(m_generic + "Levels/Town/notes.txt", 5);
    WriteSized(m_generic + "Resources/Prefab/crate.prefab", 10);
    // Makes Town the one row that shows "Read Only". The permission is given back at the end of
    // the test.
    QFile::setPermissions(m_generic + "Levels/Town/Town.level", QFileDevice::ReadOwner);
    QTaSelectLoadLevelWindow* dialog = QTaSelectLoadLevelWindow::GetInstance();
    // The dialog is shared, so the type is chosen here instead of relying on what an earlier user
    // of it left checked.
    dialog->findChild<QRadioButton*>("radioButtonLevel")->setChecked(true);
    dialog->Open();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ("SelectLoadLevelWindow", dialog->objectName());
    EXPECT_EQ("Load...", dialog->windowTitle());
    EXPECT_EQ(QSize(843, 561), dialog->size());
    QTreeView* tree = dialog->GetTreeView();

    tree->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ((QStringList{"Forest", "Forest", "Town"}), Column(dialog, 0));
    // Order follows the byte counts 900, 2048 and 1048576. Sorting the shown texts would give
    // "1MB", "2KB", "900byte(s)" instead.
    tree->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ((QStringList{"900byte(s)", "2KB", "1MB"}), Column(dialog, 1));
    // The rows are still in ascending size order, so the read-only Town, at 2KB, is in the middle.
    EXPECT_EQ((QStringList{"Writable", "Read Only", "Writable"}), Column(dialog, 3));
    tree->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ((QStringList{"1MB", "2KB", "900byte(s)"}), Column(dialog, 1));
    // After the descending sort row 0 is the 1MB file, which is why the date is compared with that
    // of Forest.backup.level.
    const QString date = dialog->GetTreeView()->model()->index(0, 2).data().toString();
    EXPECT_EQ(QFileInfo(m_generic + "Levels/Forest/old/Forest.backup.level")
                  .lastModified()
                  .toString("yyyy/MM/dd - hh:mm:ss"),
              date);

    // The name filter: contained, any case, with wildcards.
    tree->sortByColumn(0, Qt::AscendingOrder);
    dialog->GetLineEdit()->setText("OWN");
    EXPECT_EQ(QStringList{"Town"}, Column(dialog, 0));
    // The wildcard spans the letters between "f" and "t", so both Forest rows match, while Town
    // has no "f" at all.
    dialog->GetLineEdit()->setText("f*t");
    EXPECT_EQ((QStringList{"Forest", "Forest"}), Column(dialog, 0));
    dialog->GetLineEdit()->clear();

    // Prefabs: the other folder, and the type FileLoad reads.
    dialog->findChild<QRadioButton*>("radioButtonPrefab")->setChecked(true);
    EXPECT_EQ(1, dialog->GetFileType());
    EXPECT_EQ(QStringList{"crate"}, Column(dialog, 0));
    dialog->findChild<QRadioButton*>("radioButtonLevel")->setChecked(true);
    EXPECT_EQ(0, dialog->GetFileType());

    // Keys: Down from no selection takes row 0, then moves; Escape closes.
    tree->selectionModel()->clear();
    // The key goes to the dialog and not to the tree, so it is the dialog's own handling that
    // moves the selection.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(dialog, &down);
    EXPECT_EQ(0, tree->selectionModel()->selectedRows()[0].row());
    QApplication::sendEvent(dialog, &down);
    EXPECT_EQ(1, tree->selectionModel()->selectedRows()[0].row());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
    EXPECT_FALSE(dialog->isVisible());
    // Write permission is restored because some systems, Windows among them, refuse to delete a
    // read-only file, which would get in the way of removing the test folder.
    QFile::setPermissions(m_generic + "Levels/Town/Town.level", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(SelectLevelWindows, TheSaveDialogPrefillsTheCurrentRowAndRefusesBadNames)
{
    WriteSized(m_generic + "Levels/Abbey/Abbey.level", 10);
    WriteSized(m_generic + "Levels/Forest/Forest.level", 10);
    QTaSelectSaveLevelWindow window;
    window.Initialize(QTaMainWindow::GetInstance());
    EXPECT_EQ("SelectSaveLevelWindow", window.objectName());
    EXPECT_EQ("Save...", window.windowTitle());

    // The name takes letters, digits and underscores only.
    const QValidator* validator = window.GetLineEdit()->validator();
    ASSERT_NE(nullptr, validator);
    // The empty text is acceptable to the validator, so it does not stop a blank name. SaveFile
    // has to refuse that itself, as the end of this test checks.
    for (const char* text : {"Forest", "forest_2", ""})
    {
        // validate() takes the text and the cursor position by non-const reference, so both need
        // to be local variables.
        QString typed(text);
        int at = 0;
        EXPECT_EQ(QValidator::Acceptable, validator->validate(typed, at)) << text;
    }
    // Invalid, unlike Intermediate, makes a line edit reject the typed character at once, so these
    // names cannot be entered from the keyboard.
    for (const char* text : {"For est", "Forest.level", " ", "."})
    {
        QString typed(text);
        int at = 0;
        EXPECT_EQ(QValidator::Invalid, validator->validate(typed, at)) << text;
    }

    // The list holds Abbey in row 0 and Forest in row 1. The current name is matched without
    // regard to case, and the file's own spelling is filled in, so "forest" gives "Forest".
    // "Forest.level" equals no base name because of its extension and falls back to row 0, as does
    // an empty name.
    const struct
    {
        const char* current;
        const char* prefilled;
        int row;
    } rows[] = {{"Forest", "Forest", 1}, {"forest", "Forest", 1}, {"Forest.level", "Abbey", 0}, {"", "Abbey", 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.current);
        // The current name is set before the window is shown, so that the prefilled row can follow
        // it. Hiding the window at the end of each pass makes the next show() a fresh one.
        CTaEditorFileManager::SetCurrentFileLoadedIdentifier(CTaIdentifier(row.current));
        window.SetFileType(0);
        window.show();
        EXPECT_EQ(row.prefilled, window.GetLineEdit()->text());
        const QModelIndexList selected = window.GetTreeView()->selectionModel()->selectedRows();
        // Stops the test here when nothing is selected, since selected[0] below would then be out
        // of range.
        ASSERT_EQ(1, selected.size());
        EXPECT_EQ(row.row, selected[0].row());
        window.hide();
    }

    // A blank name is refused with a warning; nothing is saved.
    window.show();
    window.GetLineEdit()->clear();
    QString warning;
    // The handler is registered before SaveFile, because the message box blocks inside that call
    // until something closes it.
    OnNextModal([&warning](QWidget* modal) {
        QMessageBox* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(nullptr, box);
        warning = box->windowTitle() + "|" + box->text();
        box->accept();
    });
    EXPECT_FALSE(window.SaveFile());
    EXPECT_EQ("Failed to save|Failed to save the level : Bad File Name", warning);
    window.hide();
}

TEST_F(SelectLevelWindows, AReadOnlyTargetIsSavedOnlyOnYes)
{
    CScopedAutoSkip autoskip(true);
    WriteLevel("Forest", {"rock"});
    ASSERT_TRUE(CTaEditorFileManager::FileLoad(TTaString<char>()));
    const QString file = LevelFile("Forest");
    // The bytes before any save are the reference for both passes: after No the file must still
    // equal them, after Yes it must differ.
    const QByteArray before = ReadFileBytes(file);
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    QTaSelectSaveLevelWindow window;
    window.Initialize(QTaMainWindow::GetInstance());
    // No comes first, while the file and the editor's level name are still untouched. A Yes first
    // would already have changed both, and the checks for No would fail.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes})
    {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        window.SetFileType(0);
        window.show();
        window.GetLineEdit()->setText("Forest");
        QString question;
        OnNextModal([&question, answer](QWidget* modal) {
            QMessageBox* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(nullptr, box);
            question = box->windowTitle() + "|" + box->text();
            box->button(answer)->click();
        });
        EXPECT_EQ(answer == QMessageBox::Yes, window.SaveFile());
        EXPECT_EQ("Failed to save|Failed to save the level : File is read only. Do you want to overwrite it?",
                  question);
        EXPECT_EQ(answer == QMessageBox::Yes, ReadFileBytes(file) != before);
        // The name is typed as "Forest" but the editor holds it in lower case, hence the
        // comparison with "forest".
        EXPECT_EQ(answer == QMessageBox::Yes, EditorLevelName() == "forest");
        window.hide();
    }
    // A save that goes through leaves a callback with the asset compiler window. Waiting until it
    // is gone keeps the local window and the level file in place for as long as that work is
    // pending.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QTaAssetCompilerWindow::GetInstance()->HasCallback(); }, ta_test_support::kTestWaitLimitMs));
}

TEST_F(SelectLevelWindows, CancelOpensThePendingLevel)
{
    WriteLevel("Forest", {"rock"});
    ASSERT_TRUE(CTaEditorFileManager::FileLoad(TTaString<char>()));
    // Marks the loaded level as changed, so cancelling has unsaved work to drop before the pending
    // level is opened.
    Objects()->SetNeedToSave(true);
    QTaSelectSaveLevelWindow window;
    window.Initialize(QTaMainWindow::GetInstance());
    window.Open(0, TTaString<char>("Forest.level"));
    EXPECT_TRUE(window.isVisible());
    window.findChild<QPushButton*>("pushButtonCancel")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ("forest", EditorLevelName());
    EXPECT_EQ("forest.level", CurrentFile());
    // The pending name is used up by the cancel, so a later close of this window does not open the
    // same level again.
    EXPECT_TRUE(window.GetPendingLevel().IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_generic + "Levels/Level Default"));

    // The flag opens the load dialog instead.
    window.Open(0, true);
    // Escape leaves the window by the same route as the Cancel button, including the follow-up
    // step. The load dialog it leaves open is hidden in TearDown.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window, &escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.GetFlag());
    EXPECT_TRUE(QTaSelectLoadLevelWindow::GetInstance()->isVisible());
}

namespace
{
// Qt's message handler is a plain function pointer and cannot capture, so the list to fill is
// reached through this global. It points to a local of the test and is null outside it.
std::vector<QString>* g_pTraced = nullptr;
void CaptureTrace(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Keeps debug messages only. Other types are dropped while this handler is installed, since
    // nothing is passed on to the previous one.
    if (g_pTraced && type == QtDebugMsg)
        g_pTraced->push_back(text);
}
} // namespace

TEST(FileSystemWatcher, TracesChangesOfTheWatchedFolderOnly)
{
    QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString watched = folder.path() + "/Generic";
    ASSERT_TRUE(QDir().mkpath(watched + "/Levels/Forest"));
    QTaFileSystemWatcher* watcher = QTaFileSystemWatcher::GetInstance();
    EXPECT_EQ(watcher, QTaFileSystemWatcher::GetInstance());
    EXPECT_EQ(QTaMainWindow::GetInstance(), watcher->parent());
    ASSERT_TRUE(watcher->addPath(watched));
    std::vector<QString> traced;
    g_pTraced = &traced;
    const QtMessageHandler previous = qInstallMessageHandler(CaptureTrace);

    // A second watched folder marks the end of a change's traces: the
    // system reports changes in the order they happened, and a folder made in
    // the marker folder is one change of it, traced once. The lines before the
    // marker's are then all those of the change.
    const QString marker = folder.path() + "/Marker";
    // The folder must exist before addPath can watch it. It lies beside the watched folder and not
    // inside it, so making a mark does not count as a change there.
    ASSERT_TRUE(QDir().mkpath(marker));
    ASSERT_TRUE(watcher->addPath(marker));
    int marks = 0;
    // Runs one change, makes a mark, and returns the lines traced apart from the marker's.
    // qWaitFor keeps the event loop running, which the watcher needs to deliver its signals.
    const auto tracesOf = [&](const std::function<void()>& change) {
        traced.clear();
        change();
        // The counter gives each mark a new name, because mkdir fails on a folder that already
        // exists and would then cause no change to wait for.
        EXPECT_TRUE(QDir().mkdir(marker + "/" + QString::number(++marks)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::count(traced.begin(), traced.end(), marker + "\n") > 0; },
                                    ta_test_support::kTestWaitLimitMs))
            << "the marker's change was not traced";
        EXPECT_EQ(1, std::count(traced.begin(), traced.end(), marker + "\n"));
        QStringList lines;
        for (const QString& line : traced)
            if (line != marker + "\n")
                lines.append(line);
        return lines;
    };
    // The order matters: the rename needs the file made by the first step, and the delete needs
    // the name given by the second.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"created", [&] { WriteFile(watched + "/new.txt", "x"); }},
        {"renamed", [&] { QFile::rename(watched + "/new.txt", watched + "/renamed.txt"); }},
        {"deleted", [&] { QFile::remove(watched + "/renamed.txt"); }},
    };
    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE(name);
        const QStringList lines = tracesOf(change);
        // The number of notifications for one change may differ, so at least one line is required
        // and each must name the watched folder, not the file.
        EXPECT_FALSE(lines.empty());
        for (const QString& line : lines)
        {
            EXPECT_EQ(watched + "\n", line);
        }
    }
    // Two levels down: nothing.
    EXPECT_EQ("", tracesOf([&] { WriteFile(watched + "/Levels/Forest/deep.txt", "x"); }).join("").toStdString());

    // The handler and the pointer are reset before the local list goes out of scope, otherwise a
    // later debug message would be written to a dead vector.
    qInstallMessageHandler(previous);
    g_pTraced = nullptr;
    // The watcher outlives this test, so both paths are taken off it before the temporary folder
    // is deleted.
    watcher->removePath(watched);
    watcher->removePath(marker);
}
