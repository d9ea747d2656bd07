// The trophy editor: adding trophies to an empty project, the file each edit
// writes (read back with xmllint), the guard against losing edits, names
// compared exactly, and the icon copied into the project.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "support/TaTestSupport.h"
#include "../TaEditorTestSupport.h"
#include "core/TaIdentifier.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "tools/QTaTrophyManagerWindow.h"

using namespace ta_editor_test;

namespace
{

// What xmllint finds at the path expression in the file (its "string(...)"
// or "count(...)" value); "invalid" when xmllint does not read the file.
QString XPath(const QString& file, const QString& expression)
{
    QProcess lint;
    lint.start("xmllint", {"--xpath", expression, file});
    // A non-zero exit code covers a missing or malformed file. A node that does not exist is no
    // error: string(...) then gives an empty text and count(...) gives 0, so neither turns into
    // "invalid".
    if (!lint.waitForFinished(ta_test_support::kTestWaitLimitMs) || lint.exitCode() != 0)
        return "invalid";
    // Drops the line end xmllint prints after the value, and with it any white space at the ends
    // of the value itself.
    return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

// Tests address these trophies by row: 0 Gold, 1 gold, 2 Trophy1, 3 Trophy. The order is
// deliberately usable as evidence: it is not alphabetical, two names differ in case alone, and the
// last two have no description.
const char* const kFixture =
    "<trophies>\n"
    "    <trophy name=\"Gold\" difficulty=\"Legendary\" icon=\"\">\n"
    "        <description language=\"english\" value=\"Shiny\"/>\n"
    "    </trophy>\n"
    "    <trophy name=\"gold\" difficulty=\"Easy\" icon=\"\">\n"
    "        <description language=\"english\" value=\"lower\"/>\n"
    "    </trophy>\n"
    "    <trophy name=\"Trophy1\" difficulty=\"Hard\" icon=\"\"/>\n"
    "    <trophy name=\"Trophy\" difficulty=\"Easy\" icon=\"\"/>\n"
    "</trophies>\n";

// A project enabling English, German and French, its trophy file (the
// fixture above unless a test empties it) and a window of its own, shown.
class TrophyTest : public testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path();
        auto* project = new CTaProject(T("P"), T(m_root + "/P.project"), T("Generic"), T(m_root + "/tmp/"), T(""),
                                       T(""), 1, 0);
        bool on = true;
        // English is not set here, yet the language combo is expected to list it beside these two.
        // The combo shows the names in lower case.
        project->SetProperty(CTaIdentifier("general"), CTaIdentifier("German"), &on);
        project->SetProperty(CTaIdentifier("general"), CTaIdentifier("French"), &on);
        CTaProjectManager::GetInstance()->SetCurrentProject(project);
        // Only Generic is made here. The Trophies folder and its file are left to the fixture text
        // or to the window, so the empty-project test opens with no trophy file.
        QDir().mkpath(m_root + "/Generic");
        m_file = m_root + "/Generic/Trophies/trophies.xml";
    }

    void TearDown() override
    {
        if (m_window)
        {
            // Hiding does not ask about unsaved edits, as close() does. A test that stopped
            // half-way may leave such edits, and no answer would be waiting for the question.
            m_window->hide();
            delete m_window;
        }
        // Gives write access back if the guard test ended early while the file was read-only.
        // Without a file the call merely returns false, which is ignored.
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
        CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);
    }

    static TTaString<char> T(const QString& text) { return TTaString<char>(QFile::encodeName(text).constData()); }

    // Initialize reports whether it read a trophy file: false is the expected result without the
    // fixture, and the window is still shown and usable. m_window must hold no window on entry,
    // since the pointer is overwritten.
    void Open(bool withFixture = true)
    {
        if (withFixture)
            WriteFile(m_file, kFixture);
        m_window = new QTaTrophyManagerWindow;
        EXPECT_EQ(withFixture, m_window->Initialize(nullptr));
        m_window->show();
    }

    // ASSERT cannot be used in a function that returns a value, so a wrong name is reported here
    // and null is still returned; a caller that uses it then crashes just after the message.
    template <typename W>
    W* Find(const char* name)
    {
        W* widget = m_window->findChild<W*>(name);
        EXPECT_NE(nullptr, widget) << name;
        return widget;
    }
    QListWidget* List() { return Find<QListWidget>("listWidgetTrophy"); }
    QTextEdit* Description() { return Find<QTextEdit>("textEditDescription"); }
    QComboBox* Languages() { return Find<QComboBox>("comboBoxLanguage"); }
    void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }

    QStringList ListNames()
    {
        QStringList names;
        for (int i = 0; i < List()->count(); ++i)
            names.append(List()->item(i)->text());
        return names;
    }
    // Selects the row as a click does.
    void Select(int row) { List()->setCurrentRow(row, QItemSelectionModel::ClearAndSelect); }
    // Gives -1 both for no selection and for several selected rows, so a comparison with a row
    // also proves that it is the single one selected.
    int SelectedRow()
    {
        const QList<QListWidgetItem*> selected = List()->selectedItems();
        return selected.size() == 1 ? List()->row(selected.first()) : -1;
    }
    // Types into the description as a user does.
    void TypeDescription(const QString& text)
    {
        Description()->setFocus();
        // Moving to the end makes the keys append: with "Shiny" shown, typing " and new" gives
        // "Shiny and new".
        Description()->moveCursor(QTextCursor::End);
        QTest::keyClicks(Description(), text);
    }
    // The rest is a path below the trophy, such as "/@icon". If several nodes match, string()
    // takes the first in the file, so tests name the language where a trophy has more than one
    // description. The name stands in single quotes and must not contain one.
    QString Trophy(const QString& name, const QString& rest)
    {
        return XPath(m_file, "string(/trophies/trophy[@name='" + name + "']" + rest + ")");
    }

    // Answers the next message box with the button and records its title.
    void Answer(QMessageBox::StandardButton button)
    {
        // Must be called before the step that opens the box, because that step does not return
        // until the box is answered. The box has to offer the given button, as button() returns
        // null for one it lacks.
        OnNextModal([this, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(nullptr, box);
            m_titles.append(box->windowTitle());
            box->button(button)->click();
        });
    }

    // Declared first, so it is destroyed last; the folder is removed only after TearDown has
    // deleted the window that works in it.
    QTemporaryDir m_dir;
    QString m_root;
    QString m_file;
    // Owned by the fixture and deleted in TearDown. A test that deletes it earlier must set it to
    // null or to a new window, or it would be deleted twice.
    QTaTrophyManagerWindow* m_window = nullptr;
    // Titles pile up in the order the boxes were answered, so a test can check the wording as well
    // as how many questions were asked.
    QStringList m_titles;
};

TEST_F(TrophyTest, AddingToAnEmptyProjectWritesEachTrophy)
{
    Open(false);
    EXPECT_EQ(0, Find<QStackedWidget>("stackedWidget")->currentIndex());
    EXPECT_FALSE(Find<QPushButton>("pushButtonSave")->isEnabled());
    const QStringList names{"Trophy", "Trophy1", "Trophy2"};
    for (int i = 0; i < 3; ++i)
    {
        // Adding writes the file at once: Save is not pressed in this test, yet the count in the
        // file rises with each click.
        Click("pushButtonAddTrophy");
        // With i = 1 the expected list is Trophy, Trophy1: the first name has no number and new
        // trophies go to the end.
        EXPECT_EQ(names.mid(0, i + 1), ListNames());
        EXPECT_EQ(i, SelectedRow());
        EXPECT_EQ(QString::number(i + 1), XPath(m_file, "count(/trophies/trophy)"));
        EXPECT_EQ("Normal", Trophy(names[i], "/@difficulty"));
        EXPECT_EQ("", Trophy(names[i], "/@icon"));
        EXPECT_EQ("english", Trophy(names[i], "/description/@language"));
        // Counting on value='' proves the attribute is there and empty; string() would give an
        // empty text for a missing one too.
        EXPECT_EQ("1", XPath(m_file, "count(/trophies/trophy[@name='" + names[i] + "']/description[@value=''])"));
    }
    EXPECT_EQ(1, Find<QStackedWidget>("stackedWidget")->currentIndex());
    EXPECT_TRUE(Find<QPushButton>("pushButtonSave")->isEnabled());
    EXPECT_TRUE(m_window->IsSaved());
}

TEST_F(TrophyTest, EditsAndTheFileTheyLeave)
{
    struct SRow
    {
        const char* what;
        // The window and helpers come in as a parameter because these lambdas capture nothing. The
        // fixture's members are public for this: protected ones could not be reached through a
        // TrophyTest reference.
        std::function<void(TrophyTest&)> check;
    };
    const SRow rows[] = {
        {"the language combo holds the enabled languages, sorted",
         [](TrophyTest& t) {
             QStringList items;
             for (int i = 0; i < t.Languages()->count(); ++i)
                 items.append(t.Languages()->itemText(i));
             EXPECT_EQ((QStringList{"english", "french", "german"}), items);
             EXPECT_EQ((QStringList{"Gold", "gold", "Trophy1", "Trophy"}), t.ListNames());
             // Opening selects the first trophy, which is why several rows below edit Gold without
             // selecting it.
             EXPECT_EQ(0, t.SelectedRow());
         }},
        {"a duplicate name is refused and the file keeps its bytes",
         [](TrophyTest& t) {
             t.Select(2);
             QLineEdit* name = t.Find<QLineEdit>("lineEditTrophyName");
             name->setFocus();
             // Selecting the old text makes the typed name replace it: Trophy1 becomes Trophy, the
             // name row 3 already has.
             name->selectAll();
             QTest::keyClicks(name, "Trophy");
             EXPECT_FALSE(t.m_window->IsSaved());
             t.Answer(QMessageBox::Ok);
             t.Click("pushButtonSave");
             EXPECT_EQ(QStringList{"Bad Trophy Name"}, t.m_titles);
             EXPECT_EQ(QByteArray(kFixture), ReadFileBytes(t.m_file));
             EXPECT_FALSE(t.m_window->IsSaved());
             EXPECT_EQ("Trophy1", t.List()->item(2)->text());
         }},
        {"an unknown difficulty shows and saves as Normal; the saved trophy moves to the end",
         [](TrophyTest& t) {
             EXPECT_TRUE(t.Find<QRadioButton>("Normal")->isChecked());
             EXPECT_EQ("Shiny", t.Description()->toPlainText());
             // Nothing was edited, so this also shows that the Save button writes the trophy even
             // when the window counts as saved.
             t.Click("pushButtonSave");
             EXPECT_EQ("Normal", t.Trophy("Gold", "/@difficulty"));
             EXPECT_EQ("Gold", XPath(t.m_file, "string(/trophies/trophy[last()]/@name)"));
             EXPECT_EQ("4", XPath(t.m_file, "count(/trophies/trophy)"));
             // Names differ by case: the other trophy is left as it was.
             EXPECT_EQ("lower", t.Trophy("gold", "/description/@value"));
             EXPECT_EQ("Easy", t.Trophy("gold", "/@difficulty"));
         }},
        {"names differ by case: saving gold leaves Gold's element alone",
         [](TrophyTest& t) {
             t.Select(1);
             EXPECT_EQ("lower", t.Description()->toPlainText());
             t.Click("pushButtonSave");
             EXPECT_EQ("gold", XPath(t.m_file, "string(/trophies/trophy[last()]/@name)"));
             EXPECT_EQ("Legendary", t.Trophy("Gold", "/@difficulty"));
             EXPECT_EQ("Shiny", t.Trophy("Gold", "/description/@value"));
             EXPECT_EQ("4", XPath(t.m_file, "count(/trophies/trophy)"));
         }},
        {"a language without a description shows an empty editor and saves an empty value",
         [](TrophyTest& t) {
             t.Languages()->setCurrentText("french");
             EXPECT_EQ("", t.Description()->toPlainText());
             // Looking at another language is not an edit; the missing description is created only
             // by the save that follows.
             EXPECT_TRUE(t.m_window->IsSaved());
             t.Click("pushButtonSave");
             EXPECT_EQ("1", XPath(t.m_file, "count(/trophies/trophy[@name='Gold']/description[@language='french' "
                                            "and @value=''])"));
             EXPECT_EQ("Shiny", t.Trophy("Gold", "/description[@language='english']/@value"));
         }},
        {"a description is plain text; line breaks and markup survive",
         [](TrophyTest& t) {
             t.Description()->clear();
             t.TypeDescription("<b>Win</b> & \"more\"");
             t.Click("pushButtonSave");
             EXPECT_EQ("<b>Win</b> & \"more\"", t.Trophy("Gold", "/description[@language='english']/@value"));
             // An XML reader turns a raw line break or tab inside an attribute into a space, so
             // this text comes back unchanged only if they are written as character references.
             t.Description()->setPlainText("one\n\ttwo  three");
             t.Click("pushButtonSave");
             QTaTrophyManagerWindow again;
             again.Initialize(nullptr);
             again.show();
             QListWidget* list = again.findChild<QListWidget*>("listWidgetTrophy");
             // The save moved Gold to the end of the file, so a window that reads it afresh has
             // Gold in its last row.
             list->setCurrentRow(list->count() - 1, QItemSelectionModel::ClearAndSelect);
             EXPECT_EQ("one\n\ttwo  three", again.findChild<QTextEdit*>("textEditDescription")->toPlainText());
             again.hide();
         }},
        {"Remove with Yes drops exactly that trophy's element",
         [](TrophyTest& t) {
             t.Select(1);
             t.Answer(QMessageBox::Yes);
             t.Click("pushButtonRemoveTrophy");
             EXPECT_EQ(QStringList{"Do you want to remove this trophy?"}, t.m_titles);
             EXPECT_EQ((QStringList{"Gold", "Trophy1", "Trophy"}), t.ListNames());
             EXPECT_EQ("0", XPath(t.m_file, "count(/trophies/trophy[@name='gold'])"));
             EXPECT_EQ("1", XPath(t.m_file, "count(/trophies/trophy[@name='Gold'])"));
             // Row 1 of four was removed; the selection lands on row 0 and the name field follows
             // it.
             EXPECT_EQ(0, t.SelectedRow());
             EXPECT_EQ("Gold", t.Find<QLineEdit>("lineEditTrophyName")->text());
         }},
        {"Remove with No keeps it",
         [](TrophyTest& t) {
             t.Answer(QMessageBox::No);
             t.Click("pushButtonRemoveTrophy");
             EXPECT_EQ(4, t.List()->count());
             EXPECT_EQ(QByteArray(kFixture), ReadFileBytes(t.m_file));
         }},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        Open();
        m_titles.clear();
        row.check(*this);
        EXPECT_EQ(nullptr, QApplication::activeModalWidget());
        // Some rows leave unsaved edits, so the window is hidden rather than closed. The null
        // keeps TearDown from deleting it again, and the next row gets a new window and a
        // rewritten fixture.
        m_window->hide();
        delete m_window;
        m_window = nullptr;
    }
}

TEST_F(TrophyTest, UnsavedEditsAreGuarded)
{
    Open();
    // Selecting another trophy: Cancel keeps everything.
    TypeDescription(" and new");
    ASSERT_FALSE(m_window->IsSaved());
    Answer(QMessageBox::Cancel);
    Select(1);
    EXPECT_EQ(QStringList{"Trophies settings is not saved."}, m_titles);
    // The list changes its current row before the question is answered, so Cancel has to bring the
    // selection back to the edited trophy.
    EXPECT_EQ(0, SelectedRow());
    EXPECT_EQ("Shiny and new", Description()->toPlainText());
    EXPECT_FALSE(m_window->IsSaved());

    // Changing the language: Cancel keeps the language and the text.
    Answer(QMessageBox::Cancel);
    Languages()->setCurrentText("german");
    EXPECT_EQ("english", Languages()->currentText());
    EXPECT_EQ("Shiny and new", Description()->toPlainText());

    // Closing: Cancel keeps the window open; Escape does nothing.
    Answer(QMessageBox::Cancel);
    m_window->close();
    EXPECT_TRUE(m_window->isVisible());
    // No answer is waiting here, so Escape must not open the question either.
    QTest::keyClick(m_window, Qt::Key_Escape);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(QByteArray(kFixture), ReadFileBytes(m_file));

    // Ignore drops the edits.
    Answer(QMessageBox::Ignore);
    Select(1);
    EXPECT_EQ(1, SelectedRow());
    EXPECT_EQ("lower", Description()->toPlainText());
    // No answer is prepared for this step: after Ignore nothing is unsaved, and Gold shows its
    // stored text again.
    Select(0);
    EXPECT_EQ("Shiny", Description()->toPlainText());
    EXPECT_EQ(QByteArray(kFixture), ReadFileBytes(m_file));

    // Yes saves the text under the language it was typed for, then the
    // language changes.
    TypeDescription("!");
    Answer(QMessageBox::Yes);
    Languages()->setCurrentText("german");
    EXPECT_EQ("german", Languages()->currentText());
    EXPECT_EQ("Shiny!", Trophy("Gold", "/description[@language='english']/@value"));
    // Switching to German adds no empty German description; the save concerned the English text
    // alone.
    EXPECT_EQ("0", XPath(m_file, "count(/trophies/trophy[@name='Gold']/description[@language='german'])"));
    EXPECT_TRUE(m_window->IsSaved());

    // A file that cannot be written cancels the step and keeps the window
    // unsaved.
    ASSERT_TRUE(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Taken after the save above, so the later comparison shows that the two failed saves left the
    // file whole. The step needs an ordinary user, as root may write a read-only file.
    const QByteArray before = ReadFileBytes(m_file);
    TypeDescription("Gut");
    Answer(QMessageBox::Yes);
    Select(2);
    EXPECT_EQ(0, SelectedRow());
    EXPECT_FALSE(m_window->IsSaved());
    Answer(QMessageBox::Yes);
    m_window->close();
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(before, ReadFileBytes(m_file));
    // Seven questions: three answered with Cancel, one with Ignore, and three with Yes, of which
    // the last two met the read-only file.
    EXPECT_EQ(7, m_titles.count("Trophies settings is not saved."));

    // Closing after the edits are dropped is quiet.
    QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
    Answer(QMessageBox::Ignore);
    m_window->close();
    EXPECT_FALSE(m_window->isVisible());
    m_window->show();
    m_window->close();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());
}

TEST_F(TrophyTest, AChosenIconIsCopiedIntoTheProject)
{
    Open();
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(m_root + "/star.png"));
    ASSERT_TRUE(red.save(m_root + "/moon.png"));
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // Same name as the red image outside but another colour, so bytes and pixels tell which of the
    // two was used. Open() must come first, since saving an image does not create the Trophies
    // folder.
    ASSERT_TRUE(blue.save(m_root + "/Generic/Trophies/moon.png"));
    const QByteArray kept = ReadFileBytes(m_root + "/Generic/Trophies/moon.png");

    // The answer is set up before the click because the click does not return while the file
    // dialog is open.
    const auto choose = [this](const QString& file) {
        OnNextModal([file](QWidget* modal) { ChooseInFileDialog(modal, file); });
        Click("pushButtonTrophyIcon");
    };
    choose(m_root + "/star.png");
    // The copy exists as soon as the icon is chosen, before Save; only the reference in the trophy
    // file waits for the save.
    EXPECT_EQ(ReadFileBytes(m_root + "/star.png"), ReadFileBytes(m_root + "/Generic/Trophies/star.png"));
    QPushButton* icon = Find<QPushButton>("pushButtonTrophyIcon");
    ASSERT_FALSE(icon->icon().isNull());
    // The image is a single colour, so a pixel from its middle is enough to recognise it.
    EXPECT_EQ(QColor(Qt::red).rgb(), icon->icon().pixmap(8, 8).toImage().pixel(4, 4));
    EXPECT_FALSE(m_window->IsSaved());
    Click("pushButtonSave");
    EXPECT_EQ("Generic/Trophies/star.png", Trophy("Gold", "/@icon"));

    // A file of that name already there is kept, and shown.
    Select(1);
    // Row 1 is still gold here, although saving Gold moved its element to the end of the file: the
    // open window keeps its list order.
    choose(m_root + "/moon.png");
    EXPECT_EQ(kept, ReadFileBytes(m_root + "/Generic/Trophies/moon.png"));
    EXPECT_EQ(QColor(Qt::blue).rgb(), icon->icon().pixmap(8, 8).toImage().pixel(4, 4));
    Click("pushButtonSave");
    EXPECT_EQ("Generic/Trophies/moon.png", Trophy("gold", "/@icon"));

    // A reloaded window shows the stored icon.
    m_window->hide();
    delete m_window;
    m_window = new QTaTrophyManagerWindow;
    EXPECT_TRUE(m_window->Initialize(nullptr));
    m_window->show();
    // Gold and then gold were saved, so the file now reads Trophy1, Trophy, Gold, gold, and the
    // last row is gold.
    Select(List()->count() - 1);
    EXPECT_EQ("gold", Find<QLineEdit>("lineEditTrophyName")->text());
    // The button is looked up again because the earlier icon pointer belonged to the deleted
    // window.
    EXPECT_EQ(QColor(Qt::blue).rgb(),
              Find<QPushButton>("pushButtonTrophyIcon")->icon().pixmap(8, 8).toImage().pixel(4, 4));
}

}  // namespace
