// The build wizard: the export field, the refused export folders, the build
// that recreates Packaging/PC/Dx9 and runs a fake msbuild without blocking
// the editor, how the build's end reaches the console, and closing the wizard.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "support/TaTestSupport.h"
#include "../TaEditorTestSupport.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "shell/QTaConsole.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "tools/QTaBuilder.h"

using namespace ta_editor_test;

namespace
{

// A project with a Dx9 tree (a hidden file and a sub-folder in it), an export
// folder holding an earlier Packaging, and msbuild replaced by the fake tool
// with a recipe of the test's choosing.
class BuilderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path();
        const QString project = m_root + "/Project";
        QDir().mkpath(project);
        auto* p = new CTaProject(T("P"), T(project + "/P.project"), T(project + "/Generic/"), T(project + "/tmp/"),
                                 T(""), T(""), 1, 0);
        CTaProjectManager::GetInstance()->SetCurrentProject(p);
        WriteFile(project + "/Dx9/data.bf", "data");
        WriteFile(project + "/Dx9/.hidden", "hidden");
        WriteFile(project + "/Dx9/Levels/level.sml", "level");
        m_export = m_root + "/Out";
        WriteFile(m_export + "/Packaging/old.txt", "old");
        QDir().mkpath(m_root + "/bin");
        ASSERT_TRUE(QFile::link(TA_FAKE_TOOL, m_root + "/bin/msbuild"));
        QSettings settings("TalvoResearch", "TalvoEditor");
        settings.setValue("builder/msbuild", m_root + "/bin/msbuild");
        qputenv("TA_FAKE_TOOL_LOG", QFile::encodeName(m_root + "/log"));
        m_builder = QTaBuilder::GetInstance();
        m_builder->GetConsole()->clear();
        m_builder->show();
    }

    void TearDown() override
    {
        m_builder->close();
        qunsetenv("TA_FAKE_TOOL_LOG");
        QSettings("TalvoResearch", "TalvoEditor").remove("builder");
        CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);
    }

    static TTaString<char> T(const QString& text) { return TTaString<char>(QFile::encodeName(text).constData()); }

    void Recipe(const QByteArray& lines) { WriteFile(m_root + "/bin/msbuild.fake", lines); }

    QLineEdit* Field(const char* name) { return m_builder->findChild<QLineEdit*>(name); }

    // Fills the fields, goes to the build page and presses Build.
    void Build(const QString& exportFolder, const QString& solution = "/src/Game/Game.sln")
    {
        Field("lineEditCSolution")->setText(solution);
        Field("lineEditExportDirectory")->setText(exportFolder);
        m_builder->next();
        ASSERT_EQ(1, m_builder->currentId());
        QTest::mouseClick(m_builder->findChild<QPushButton*>("pushButtonBuild"), Qt::LeftButton);
    }

    QString Console() { return m_builder->GetConsole()->toPlainText(); }

    // Waits for the build to end; false when it did not within the shared
    // wait limit.
    bool WaitForEnd()
    {
        QElapsedTimer clock;
        clock.start();
        while (m_builder->GetProcess() && clock.elapsed() < ta_test_support::kTestWaitLimitMs)
            QTest::qWait(10);
        return !m_builder->GetProcess();
    }

    QTemporaryDir m_dir;
    QString m_root;
    QString m_export;
    QTaBuilder* m_builder = nullptr;
};

TEST_F(BuilderTest, ExportFieldEndsWithSeparator)
{
    // Choosing a folder.
    OnNextModal([this](QWidget* modal) { ChooseInFileDialog(modal, m_export); });
    QTest::mouseClick(m_builder->findChild<QPushButton*>("pushButtonExportDirectory"), Qt::LeftButton);
    EXPECT_EQ(m_export + "/", Field("lineEditExportDirectory")->text());

    // Typing: the separator follows the text, the cursor stays where one types.
    QLineEdit* field = Field("lineEditExportDirectory");
    field->clear();
    EXPECT_EQ("", field->text());
    QTest::keyClicks(field, "/tmp/Out");
    EXPECT_EQ("/tmp/Out/", field->text());

    // The solution chooser.
    WriteFile(m_root + "/Game.sln", "sln");
    OnNextModal([this](QWidget* modal) { ChooseInFileDialog(modal, m_root + "/Game.sln"); });
    QTest::mouseClick(m_builder->findChild<QPushButton*>("pushButtonSolution"), Qt::LeftButton);
    EXPECT_EQ(m_root + "/Game.sln", Field("lineEditCSolution")->text());
}

TEST_F(BuilderTest, BuildRecreatesPackagingAndRunsMsBuildWithoutBlocking)
{
    Recipe("stdout Build started: Game.sln\nsleep 300\nstderr Game.cpp(3): error C2065\nexit 2\n");
    int ticks = 0;
    QTimer painter;
    QObject::connect(&painter, &QTimer::timeout, [&ticks] { ++ticks; });
    painter.start(16);
    Build(m_export + "/");
    // The handler has returned while msbuild still runs.
    ASSERT_NE(nullptr, m_builder->GetProcess());
    EXPECT_FALSE(m_builder->findChild<QPushButton*>("pushButtonBuild")->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(m_export + "/Packaging/old.txt"));
    EXPECT_EQ("data", ReadFileBytes(m_export + "/Packaging/PC/Dx9/data.bf"));
    EXPECT_EQ("hidden", ReadFileBytes(m_export + "/Packaging/PC/Dx9/.hidden"));
    EXPECT_EQ("level", ReadFileBytes(m_export + "/Packaging/PC/Dx9/Levels/level.sml"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_GT(ticks, 0);  // the event loop kept turning during the build (timers may coalesce under load)

    EXPECT_EQ(QByteArray("msbuild\t/src/Game/Game.sln\t/p:OutDir=") + QFile::encodeName(m_export) +
                  "//Packaging/PC\n",
              ReadFileBytes(m_root + "/log"));
    const QStringList lines = Console().split('\n');
    const QStringList expected{"Build Process Started", "Build started: Game.sln", "Game.cpp(3): error C2065",
                               "Build Process exit code : 2", "Build ended with errors !"};
    EXPECT_EQ(expected, lines);
    EXPECT_TRUE(m_builder->findChild<QPushButton*>("pushButtonBuild")->isEnabled());
}

TEST_F(BuilderTest, HowTheBuildEndedReachesTheConsole)
{
    struct SRow
    {
        const char* recipe;  // null: no msbuild program at all
        QStringList last;
    };
    const SRow rows[] = {
        {"exit 0\n", {"Build Process Started", "Build ended successfully !"}},
        {nullptr, {"Build Process error : 0"}},
        {"abort\n", {"Build Process Started", "Build Process error : 1", "Build ended with errors !"}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.last.last().toStdString());
        m_builder->GetConsole()->clear();
        m_builder->restart();
        if (row.recipe)
            Recipe(row.recipe);
        QSettings("TalvoResearch", "TalvoEditor")
            .setValue("builder/msbuild", m_root + (row.recipe ? "/bin/msbuild" : "/bin/none"));
        Build(m_export + "/");
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(row.last, Console().split('\n'));
        EXPECT_TRUE(m_builder->findChild<QPushButton*>("pushButtonBuild")->isEnabled());
    }
}

TEST_F(BuilderTest, RefusedExportFoldersDeleteNothing)
{
    Recipe("exit 0\n");
    WriteFile(m_root + "/Packaging/keep.txt", "keep");
    // Relative folders would resolve against the test's folder.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_root);
    struct SRow
    {
        QString folder;
        const char* says;
    };
    const SRow rows[] = {
        {"", "No export folder"},
        {"Out/", "is not an absolute path"},
        {"./", "is not an absolute path"},
        {m_root + "/Missing/", "does not exist"},
        {"/", "is the root of the file system"},
        {m_root + "/../../../../../../../", "is the root of the file system"},
        {m_root + "/Project/Dx9/", "is inside the Dx9 folder"},
        {m_root + "/Project/Dx9/Levels/", "is inside the Dx9 folder"},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.folder.toStdString());
        m_builder->GetConsole()->clear();
        m_builder->restart();
        Build(row.folder);
        EXPECT_EQ(nullptr, m_builder->GetProcess());
        EXPECT_TRUE(Console().contains(row.says)) << Console().toStdString();
        EXPECT_TRUE(Console().contains("nothing is built"));
    }
    EXPECT_EQ("keep", ReadFileBytes(m_root + "/Packaging/keep.txt"));
    EXPECT_EQ("old", ReadFileBytes(m_export + "/Packaging/old.txt"));
    EXPECT_FALSE(QFileInfo::exists(m_root + "/log"));
    EXPECT_FALSE(QFileInfo::exists(m_root + "/Project/Dx9/Packaging"));
    QDir::setCurrent(previous);

    // Without a Dx9 folder nothing is built, and the console says why.
    m_builder->GetConsole()->clear();
    m_builder->restart();
    QDir(m_root + "/Project/Dx9").removeRecursively();
    Build(m_export + "/");
    EXPECT_EQ(nullptr, m_builder->GetProcess());
    EXPECT_TRUE(Console().contains("No Dx9 folder")) << Console().toStdString();
    EXPECT_EQ("old", ReadFileBytes(m_export + "/Packaging/old.txt"));
    EXPECT_FALSE(QFileInfo::exists(m_root + "/log"));
}

TEST_F(BuilderTest, APackagingLinkIsRemovedNotFollowed)
{
    Recipe("exit 0\n");
    QDir(m_export + "/Packaging").removeRecursively();
    WriteFile(m_root + "/Elsewhere/precious.txt", "precious");
    ASSERT_TRUE(QFile::link(m_root + "/Elsewhere", m_export + "/Packaging"));
    Build(m_export + "/");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ("precious", ReadFileBytes(m_root + "/Elsewhere/precious.txt"));
    EXPECT_FALSE(QFileInfo(m_export + "/Packaging").isSymLink());
    EXPECT_EQ("data", ReadFileBytes(m_export + "/Packaging/PC/Dx9/data.bf"));
    EXPECT_FALSE(QFileInfo::exists(m_root + "/Elsewhere/PC"));
}

TEST_F(BuilderTest, ClosingEndsARunningBuildAndReturnsToTheFirstPage)
{
    // The build would run for longer than ctest lets a test run: a close that
    // waited for it instead of ending it fails by the test's time-out.
    Recipe("stdout waiting\nsleep 900000\nexit 0\n");
    Build(m_export + "/");
    QPointer<QProcess> process = m_builder->GetProcess();
    ASSERT_FALSE(process.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(process->state() == QProcess::Running, ta_test_support::kTestWaitLimitMs);
    m_builder->close();
    EXPECT_TRUE(process.isNull());
    EXPECT_EQ(nullptr, m_builder->GetProcess());
    EXPECT_FALSE(m_builder->isVisible());
    EXPECT_EQ(0, m_builder->currentId());
    // The process is gone: only events already posted could still add an end line.
    QTest::qWait(0);
    EXPECT_FALSE(Console().contains("Build ended"));
    EXPECT_TRUE(m_builder->findChild<QPushButton*>("pushButtonBuild")->isEnabled());

    // Closing with no build is quiet: no question, no console line.
    m_builder->show();
    m_builder->GetConsole()->clear();
    m_builder->close();
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());
    EXPECT_EQ("", Console());
    EXPECT_FALSE(m_builder->isVisible());
}

TEST(Builder, MsBuildArgumentsAndTheMainWindowAction)
{
    EXPECT_EQ((QStringList{"/g/Game.sln", "/p:OutDir=/tmp/Out//Packaging/PC"}),
              QTaBuilder::GetMsBuildArguments("/g/Game.sln", "/tmp/Out/"));
    QSettings("TalvoResearch", "TalvoEditor").remove("builder");
    EXPECT_EQ("C:\\Windows\\Microsoft.NET\\Framework\\v4.0.30319\\msbuild.exe", QTaBuilder::GetMsBuildProgram());

    RegisterEditorResources();
    QDir::addSearchPath("gui", TA_EDITOR_BIN_DIR "/gui");
    qApp->setQuitOnLastWindowClosed(false);
    QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
    QTaMainWindow::GetInstance();
    QAction* action = QTaEditorGuiManager::GetInstance()->FindAction("actionBuilderPC");
    ASSERT_NE(nullptr, action);
    action->trigger();
    EXPECT_TRUE(QTaBuilder::GetInstance()->isVisible());
    QTaBuilder::GetInstance()->close();
}

}  // namespace
