// The launcher: its form, the tile of the most recent project read from the
// settings store, and every way of choosing a project, each reaching the
// project-chosen callback exactly once (or not at all).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "support/TaTestSupport.h"
#include "TaEditorTestSupport.h"
#include "project/QTaNewProjectWizard.h"
#include "shell/QTaLauncher.h"
#include "shell/TaEditorStart.h"

using namespace ta_editor_test;

namespace
{

// Drives the launcher through its widgets and compares the project paths it reports with the ones
// expected. SetUp fetches the launcher, installs RecordChosen as its callback and empties
// g_chosen; the tests then click tiles or answer modal dialogs and read g_chosen. The
// recent-project cases also go through the persistent settings store, so SetMostRecent has to run
// before the tile is created. Dialog cases register their answer with OnNextModal before the press
// that opens the dialog.
std::vector<std::string> g_chosen;

int RecordChosen(const char* projectFile)
{
    // Copies the characters into a std::string, so the record does not depend on how long the
    // caller keeps its buffer.
    g_chosen.push_back(projectFile);
    return 0;
}

// Receives the addresses the help tile opens.
class CUrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Kept in the order received. The recorder outlives a single case, so the test clears this
    // list before each one.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices finds this slot by the string "Open" at run time, so a rename has to reach
    // the setUrlHandler calls as well.
    void Open(const QUrl& url) { urls.append(url); }
};

// The settings store's recent-project list: one entry, or none.
void SetMostRecent(const QString& path)
{
    // Organisation and application name select the store, and what is written stays there after
    // this object is destroyed.
    QSettings settings("TalvoResearch", "TalvoEditor");
    // Removing the key also removes everything below it, so neither an old entry nor an old array
    // size survives into a case that wants an empty store.
    settings.remove("recent_project");
    // Only a null string means no entry; an empty but non-null string would still be written as
    // one.
    if (path.isNull())
        return;
    // QSettings numbers array entries from 1 on disk: index 0 becomes recent_project/1/name, and
    // endArray stores a size of 1.
    settings.beginWriteArray("recent_project");
    settings.setArrayIndex(0);
    settings.setValue("name", path);
    settings.endArray();
}

QByteArray ProjectXml(const QString& settings)
{
    // Encoded as UTF-8, so names outside ASCII reach the file as multi-byte text. Empty settings
    // give a well-formed project element with no content.
    return ("<project project_version=\"1.1\">" + settings + "</project>\n").toUtf8();
}

QByteArray GeneralSettings(const QString& name, const QString& icon)
{
    // Both values are pasted into attributes unescaped, so callers must pass text without quotes,
    // ampersands or angle brackets. A null icon leaves the whole generalicon setting out.
    QString general = "<project_settings><general>";
    general += "<setting name=\"generalname\" value=\"" + name + "\"/>";
    if (!icon.isNull())
        general += "<setting name=\"generalicon\" value=\"" + icon + "\"/>";
    general += "<setting name=\"generalsplashscreen\" value=\"splash.png\"/>";
    general += "</general></project_settings>";
    return ProjectXml(general);
}

class Launcher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TaEditorSetUp(TA_EDITOR_BIN_DIR);
        // The application style sheet is shared by the whole process; clearing it keeps styling
        // set elsewhere from changing the launcher under test.
        qApp->setStyleSheet(QString());
        m_pLauncher = QTaLauncher::GetInstance();
        m_pLauncher->SetProjectChosenCallback(RecordChosen);
        g_chosen.clear();
    }
    // The launcher comes from GetInstance and is not owned by the fixture, so it is hidden rather
    // than deleted.
    void TearDown() override { m_pLauncher->hide(); }

    QTaLauncher* m_pLauncher = nullptr;
};

TEST_F(Launcher, FormAsItsTables)
{
    m_pLauncher->show();
    EXPECT_EQ("Launcher", m_pLauncher->objectName());
    EXPECT_EQ("Talvo Editor - Launcher", m_pLauncher->windowTitle());
    // Equal size, minimum and maximum together mean the window cannot be resized.
    EXPECT_EQ(QSize(570, 518), m_pLauncher->size());
    EXPECT_EQ(QSize(570, 518), m_pLauncher->minimumSize());
    EXPECT_EQ(QSize(570, 518), m_pLauncher->maximumSize());
    EXPECT_EQ("background-color: rgb(68, 68, 68);", m_pLauncher->styleSheet());

    const struct
    {
        const char* name;
        int height;
        const char* styleSheet;
    } rows[] = {
        {"widget", 125, "  color: #999;\n  background-color: #444;\n  border: none;"},
        {"widgetAction", 257, "background-color:#e5e5e5"},
        {"loadWidget", 123, "background-color: rgb(68, 68, 68);"},
    };
    for (const auto& row : rows)
    {
        QWidget* widget = m_pLauncher->findChild<QWidget*>(row.name);
        // A fatal check, because the lines below dereference the pointer; the streamed name tells
        // which row failed.
        ASSERT_NE(nullptr, widget) << row.name;
        EXPECT_EQ(row.height, widget->minimumHeight()) << row.name;
        EXPECT_EQ(row.height, widget->maximumHeight()) << row.name;
        EXPECT_EQ(row.styleSheet, widget->styleSheet()) << row.name;
    }
    QLabel* logo = m_pLauncher->findChild<QLabel*>("splashScreen");
    ASSERT_NE(nullptr, logo);
    EXPECT_FALSE(logo->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(Qt::AlignCenter, logo->alignment());

    const struct
    {
        const char* action;
        const char* title;
    } tiles[] = {{"createProject", "Create project"}, {"loadProject", "Load project"}, {"help", "Getting started"}};
    QLayout* row = m_pLauncher->findChild<QLayout*>("widgetActionLayout");
    ASSERT_NE(nullptr, row);
    // Has to hold before the loop, since itemAt returns null for an index past the end.
    ASSERT_EQ(3, row->count());
    for (int i = 0; i < 3; ++i)
    {
        QTaLauncherActionWidget* tile = m_pLauncher->GetActionWidget(i);
        // Ties the index of GetActionWidget to the position in the row: 0 creates, 1 loads, 2 is
        // help. The later tests rely on these numbers.
        EXPECT_EQ(tile, row->itemAt(i)->widget());
        EXPECT_EQ(tiles[i].action, tile->objectName());
        EXPECT_EQ(tiles[i].title, tile->GetTitle());
        EXPECT_EQ(QSize(210, 210), tile->minimumSize());
        EXPECT_EQ(QSize(210, 210), tile->maximumSize());
        EXPECT_EQ(Qt::PointingHandCursor, tile->cursor().shape());
        QPushButton* button = tile->findChild<QPushButton*>("iconButton");
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(QSize(147, 147), button->iconSize());
        EXPECT_FALSE(button->icon().isNull()) << tiles[i].action;
    }
}

TEST_F(Launcher, MostRecentProjectTile)
{
    QTemporaryDir folder;
    const QString root = folder.path();
    QDir().mkpath(root + "/icons");
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(root + "/icons/p.png"));
    // A second folder outside root, so the absolute icon path cannot be found by looking beside
    // the project file.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(red.save(elsewhere.path() + "/abs.png"));

    WriteFile(root + "/plain/plain.project", ProjectXml(""));
    // The icon is named with a backslash although the image was saved as icons/p.png, so the case
    // passes only if that separator is understood.
    WriteFile(root + "/relative.project", GeneralSettings("Relative Game", "icons\\p.png"));
    WriteFile(root + "/absolute.project", GeneralSettings("Absolute Game", elsewhere.path() + "/abs.png"));
    WriteFile(root + "/noicon.project", GeneralSettings("Missing Icon", "icons\\none.png"));
    // The elements are never closed, so this is not well-formed XML and no tile is expected for
    // it.
    WriteFile(root + "/broken.project", "<project><project_settings>");
    const QString unicode = root + QString::fromUtf8("/caf\xc3\xa9 \xd0\x96/game.project");
    // The icons folder lies in root, not beside this project file, so the relative path finds no
    // image and the case expects a label without an icon.
    WriteFile(unicode, GeneralSettings(QString::fromUtf8("Caf\xc3\xa9"), "icons\\p.png"));

    const struct
    {
        QString path;  // null: an empty store
        bool tile;
        QString label;
        bool icon;
    } cases[] = {
        {QString(), false, "", false},
        {root + "/plain/plain.project", true, "", false},
        {root + "/relative.project", true, "Relative Game", true},
        {root + "/absolute.project", true, "Absolute Game", true},
        {root + "/noicon.project", true, "Missing Icon", false},
        {root + "/broken.project", false, "", false},
        {root + "/missing.project", false, "", false},
        {unicode, true, QString::fromUtf8("Caf\xc3\xa9"), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path.toStdString());
        // The creation call below takes no path, only the launcher, so the store is the only way
        // to hand it this case's project.
        SetMostRecent(c.path);
        g_chosen.clear();
        QTaLauncherRecentProjectWidget* tile = QTaLauncher::CreateMostRecentProjectWidget(m_pLauncher);
        ASSERT_EQ(c.tile, tile != nullptr);
        if (!tile)
            continue;
        EXPECT_EQ(c.path, tile->objectName());
        EXPECT_EQ(c.label, tile->findChild<QLabel*>("nameVersionLabel")->text());
        QPushButton* button = tile->findChild<QPushButton*>("iconButton");
        EXPECT_EQ(c.icon, !button->icon().isNull());
        EXPECT_EQ(QSize(123, 123), tile->maximumSize());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(1u, g_chosen.size());
        EXPECT_EQ(c.path.toStdString(), g_chosen[0]);
        // The launcher given to the creation call outlives the test, so each case removes its own
        // tile.
        delete tile;
    }
    SetMostRecent(QString());
}

// The centre of a tile's label, as a position on the launcher.
QPoint LabelOf(QTaLauncher* launcher, int tile)
{
    QLabel* label = launcher->GetActionWidget(tile)->findChild<QLabel*>("boldLabel");
    // The mouse events are sent to the launcher itself, so the label's centre has to be translated
    // from label to launcher coordinates.
    return label->mapTo(launcher, label->rect().center());
}

TEST_F(Launcher, PressAndReleaseOnTiles)
{
    m_pLauncher->show();
    // The label positions are read only after the window is exposed, when its layout has been
    // applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pLauncher, ta_test_support::kTestWaitLimitMs));
    CUrlRecorder recorder;
    // URL handlers are registered for the whole process. Both schemes are caught so that a help
    // address of either kind is recorded instead of opened.
    QDesktopServices::setUrlHandler("file", &recorder, "Open");
    QDesktopServices::setUrlHandler("https", &recorder, "Open");
    const struct
    {
        int press, release, urls;
    } cases[] = {
        {2, 2, 1},  // help, on the same tile
        {1, 0, 0},  // load pressed, released on create
        {2, 1, 0},  // help pressed, released on load
    };
    for (const auto& c : cases)
    {
        recorder.urls.clear();
        QTest::mousePress(m_pLauncher, Qt::LeftButton, Qt::NoModifier, LabelOf(m_pLauncher, c.press));
        QTest::mouseRelease(m_pLauncher, Qt::LeftButton, Qt::NoModifier, LabelOf(m_pLauncher, c.release));
        EXPECT_EQ(c.urls, recorder.urls.size()) << c.press << " -> " << c.release;
        // A press and release on different tiles must open neither the wizard nor the file dialog.
        EXPECT_EQ(nullptr, QApplication::activeModalWidget());
    }
    // The help button itself opens the address the installation names.
    recorder.urls.clear();
    // Only a press is sent, with no release: the tile's icon button is expected to act on the
    // press alone.
    QTest::mousePress(m_pLauncher->GetActionWidget(2)->findChild<QPushButton*>("iconButton"), Qt::LeftButton);
    ASSERT_EQ(1, recorder.urls.size());
    EXPECT_EQ(QTaLauncher::GetHelpUrl(), recorder.urls[0]);
    EXPECT_TRUE(QTaLauncher::GetHelpUrl().isValid());
    EXPECT_TRUE(g_chosen.empty());
    // The recorder is a local object, so its handlers are taken out before it is destroyed.
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");
}

TEST_F(Launcher, WizardAndFileDialogChooseOnceOrNothing)
{
    QTemporaryDir folder;
    const QString existing = folder.path() + "/game.project";
    WriteFile(existing, ProjectXml(""));
    QPushButton* create = m_pLauncher->GetActionWidget(0)->findChild<QPushButton*>("iconButton");
    QPushButton* load = m_pLauncher->GetActionWidget(1)->findChild<QPushButton*>("iconButton");

    // Accepted wizard: the project file it wrote.
    const QString space = folder.path() + "/space";
    QDir().mkpath(space + "/Generic");
    // The handler must be registered before the press, because the modal dialog is answered while
    // that press is still being handled. The path is captured by value for the later call.
    OnNextModal([space](QWidget* modal) {
        QTaNewProjectWizard* wizard = qobject_cast<QTaNewProjectWizard*>(modal);
        ASSERT_NE(nullptr, wizard);
        QTest::keyClicks(wizard->findChild<QLineEdit*>("lineEditProjectName"), "Arena");
        wizard->findChild<QLineEdit*>("lineEditProjectDirectory")->setText(space);
        wizard->accept();
    });
    QTest::mousePress(create, Qt::LeftButton);
    ASSERT_EQ(1u, g_chosen.size());
    // The path joins the directory, the typed name and the extension: "Arena" in space gives
    // space/Arena.project.
    EXPECT_EQ((space + "/Arena.project").toStdString(), g_chosen[0]);
    EXPECT_TRUE(QFileInfo(space + "/Arena.project").isFile());

    // Cancelled wizard, cancelled dialog.
    g_chosen.clear();
    // The Arena path was cleared just above, so the single emptiness check further down covers
    // this cancelled wizard and the cancelled file dialog together.
    OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    QTest::mousePress(create, Qt::LeftButton);
    OnNextModal([](QWidget* modal) {
        EXPECT_NE(nullptr, qobject_cast<QFileDialog*>(modal));
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::mousePress(load, Qt::LeftButton);
    EXPECT_TRUE(g_chosen.empty());

    // Accepted dialog with one existing project file.
    OnNextModal([existing](QWidget* modal) {
        QFileDialog* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(QStringList{"Talvo Editor Project (*.project)"}, dialog->nameFilters());
        EXPECT_EQ(QFileDialog::ExistingFile, dialog->fileMode());
        ChooseInFileDialog(dialog, existing);
    });
    QTest::mousePress(load, Qt::LeftButton);
    // A size of exactly 1 shows that the dialog reported the file once and that the cancelled
    // attempts left nothing behind.
    ASSERT_EQ(1u, g_chosen.size());
    EXPECT_EQ(existing.toStdString(), g_chosen[0]);
}

}  // namespace

#include "TaLauncherTests.moc"
