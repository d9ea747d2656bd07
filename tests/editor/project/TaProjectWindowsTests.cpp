// The project updater window and the asset compiler windows with their
// children: the real project updater on an old copy of the sample, and the
// fake tool standing for both in the test program's Tools/ folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include "support/TaTestSupport.h"
#include "../TaEditorTestSupport.h"
#include "TaProjectTestSupport.h"
#include "project/QTaAssetCompilerWindow.h"
#include "project/QTaProjectUpdaterWindow.h"
#include "documents/TaEditorFileManager.h"
#include "project/TaProjectManager.h"

using namespace ta_project_test;

namespace
{

QTaConsole* Console(QWidget* window)
{
    return window->findChild<QTaConsole*>("console");
}

QPushButton* Button(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(name);
}

// Runs the updater window modally; `act` answers it while it is up.
int RunUpdater(const QString& program, const QStringList& arguments, std::function<void(QWidget*)> act)
{
    QTaProjectUpdaterWindow* window = QTaProjectUpdaterWindow::GetInstance();
    window->SetProcess(program, arguments);
    CModalDriver driver(act);
    return window->exec();
}

void ClickOk(QWidget* modal)
{
    ClickWhenEnabled(modal, "ProjectUpdaterWindow", "pushButtonOk");
}

TEST(ProjectUpdaterWindow, TheRealUpdaterBringsAnOldCopyUpToDate)
{
    QTemporaryDir folder;
    ASSERT_TRUE(CTaEditorFileManager::CopyRecursively(TA_EXAMPLES_DIR "/OldSampleGame", folder.path() + "/Old"));
    const QString file = folder.path() + "/Old/OldSampleGame.project";
    QTaProjectUpdaterWindow* window = QTaProjectUpdaterWindow::GetInstance();
    EXPECT_EQ(Qt::CustomizeWindowHint | Qt::WindowTitleHint, window->windowFlags() & ~Qt::WindowType_Mask);

    EXPECT_EQ(QDialog::Accepted, RunUpdater(TA_PROJECT_UPDATER, {file}, ClickOk));
    EXPECT_TRUE(window->IsUpdateSucceeded());
    const QStringList lines = Lines(Console(window));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ("Project updater Process Started", lines.first());
    EXPECT_TRUE(lines.contains("Update project to 1.1")) << lines.join('\n').toStdString();
    EXPECT_EQ("Project updater ended successfully !", lines.last());
    QFile updated(file);
    ASSERT_TRUE(updated.open(QIODevice::ReadOnly));
    EXPECT_TRUE(updated.readLine().contains("project_version=\"1.1\""));
    QProgressBar* bar = window->findChild<QProgressBar*>("progressBar");
    EXPECT_EQ(100, bar->maximum());
    EXPECT_EQ(100, bar->value());
}

// How a run ends: a program that does not start leaves Ok disabled and only
// Escape closes the window; a non-zero exit is an error line in the Error
// colour, and Ok then accepts without the update counting as done. Each
// show starts from an empty console.
TEST(ProjectUpdaterWindow, FailedRunsAndASecondShow)
{
    QTaProjectUpdaterWindow* window = QTaProjectUpdaterWindow::GetInstance();
    QTaConsole* console = Console(window);
    bool okWasDisabled = false;
    EXPECT_EQ(QDialog::Rejected, RunUpdater("/nonexistent/TaProjectUpdater", {"x.project"}, [&](QWidget* modal) {
                  if (!Lines(console).contains("Project updater Process error : 0"))
                      return;
                  okWasDisabled = !Button(modal, "pushButtonOk")->isEnabled();
                  QTest::keyClick(modal, Qt::Key_Escape);
              }));
    EXPECT_TRUE(okWasDisabled);
    EXPECT_FALSE(window->IsUpdateSucceeded());
    EXPECT_FALSE(Lines(console).contains("Project updater Process Started"));

    {
        CScopedRecipe recipe("TaProjectUpdater", "stderr cannot update\nexit 3\n");
        EXPECT_EQ(QDialog::Accepted, RunUpdater(FakeTool("TaProjectUpdater"), {"x.project"}, ClickOk));
    }
    EXPECT_FALSE(window->IsUpdateSucceeded());
    EXPECT_EQ((QStringList{"Project updater Process Started", "cannot update", "Project updater ended with errors !"}),
              Lines(console));
    EXPECT_EQ(console->FindStyle("Error")->m_color, LineColor(console, "Project updater ended with errors !"));

    // Shown again: the last run's lines are gone, Ok is disabled until the end.
    bool disabledAtStart = false;
    bool first = true;
    EXPECT_EQ(QDialog::Accepted, RunUpdater(FakeTool("TaProjectUpdater"), {"x.project"}, [&](QWidget* modal) {
                  if (first)
                      disabledAtStart = !Lines(console).contains("Project updater ended with errors !");
                  first = false;
                  ClickOk(modal);
              }));
    EXPECT_TRUE(disabledAtStart);
    EXPECT_TRUE(window->IsUpdateSucceeded());
    EXPECT_EQ((QStringList{"Project updater Process Started", "Project updater ended successfully !"}), Lines(console));
}

// A current project for the compile arguments, the autoskip choice cleared.
class AssetCompilerWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        m_project = m_folder.path() + "/P.project";
        ta_editor_test::WriteFile(m_project, "<project project_version=\"1.1\"/>\n");
        CTaProjectManager::GetInstance()->LoadProject(TTaString<char>(QFile::encodeName(m_project).constData()));
        QSettings("TalvoResearch", "TalvoEditor").remove("assetswindow");
        ms_iRuns = 0;
    }
    void TearDown() override
    {
        QTaAssetCompilerWindow* window = QTaAssetCompilerWindow::GetInstance();
        window->SetCallback(nullptr);
        if (window->GetProcess())
            window->GetProcess()->waitForFinished(ta_test_support::kTestWaitLimitMs);
        window->close();
        CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);
        QSettings("TalvoResearch", "TalvoEditor").remove("assetswindow");
    }
    // The continuation the editor would set: closes the window first.
    static void Continue()
    {
        ++ms_iRuns;
        QTaAssetCompilerWindow::GetInstance()->close();
    }
    // Waits until the compile's end has been handled.
    static bool WaitForEnd()
    {
        QTaAssetCompilerWindow* window = QTaAssetCompilerWindow::GetInstance();
        return QTest::qWaitFor(
            [window] { return Button(window, "pushButtonSkip")->text() == "Continue" || ms_iRuns > 0; }, ta_test_support::kTestWaitLimitMs);
    }

    QTemporaryDir m_folder;
    QString m_project;
    static int ms_iRuns;
};
int AssetCompilerWindows::ms_iRuns = 0;

TEST_F(AssetCompilerWindows, EachPlatformItemCompilesForItsTarget)
{
    static const struct
    {
        const char* item;
        const char* platform;
        const char* api;
        const char* option;
    } rows[] = {
        {"Android", "Android", "OpenGLES2", ""},
        {"Ios", "iOS", "OpenGLES2", ""},
        {"PS3", "PS3", "GCM", "-no_sprite_downscale"},
        {"PS4", "PS4", "GNM", "-no_sprite_downscale"},
        {"PSVita", "PSVita", "GXM", "-no_sprite_downscale"},
        {"XBox360", "Xbox360", "DX9", "-no_sprite_downscale"},
        {"XBoxOne", "XboxOne", "DX11", "-no_sprite_downscale"},
        {"WiiU", "WiiU", "GX2", "-no_sprite_downscale"},
        {"3DS", "3DS", "GX", "-no_sprite_downscale"},
        {"Pc", "Windows", "DX9", "-no_sprite_downscale"},
        {"Mac", "Mac", "OpenGL3", "-no_sprite_downscale"},
        {"Linux", "Linux", "OpenGL3", "-no_sprite_downscale"},
    };
    QTaPlatformAssetCompilerWindow* platforms = QTaPlatformAssetCompilerWindow::GetInstance();
    QListWidget* list = platforms->findChild<QListWidget*>("listWidgetPlatform");
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(int(std::size(rows)), list->count());
    QTaAssetCompilerWindow* compile = QTaAssetCompilerWindow::GetInstance();
    CScopedFakeLog log;
    QStringList expected;
    for (int i = 0; i < list->count(); ++i)
    {
        SCOPED_TRACE(rows[i].item);
        EXPECT_EQ(rows[i].item, list->item(i)->text());
        list->setCurrentRow(i);
        Button(platforms, "pushButtonCompilAsset")->click();
        const QStringList arguments{m_project, rows[i].platform, rows[i].api, rows[i].option};
        EXPECT_EQ(arguments, compile->GetProcess()->arguments());
        EXPECT_EQ(FakeTool("TaAssetCompiler"), compile->GetProcess()->program());
        EXPECT_TRUE(compile->isVisible());
        EXPECT_TRUE(WaitForEnd());
        compile->CloseWindow();
        EXPECT_FALSE(compile->isVisible());
        expected.append("TaAssetCompiler\t" + arguments.join('\t'));
    }
    // The child got the argument vectors, an empty fourth argument included.
    EXPECT_EQ(expected, log.Runs());

    // Nothing selected: nothing starts.
    list->clearSelection();
    Button(platforms, "pushButtonCompilAsset")->click();
    EXPECT_FALSE(compile->isVisible());
    EXPECT_EQ(expected, log.Runs());
    Button(platforms, "pushButtonClose")->click();
    EXPECT_FALSE(platforms->isVisible());

    // The editor's own compile: Linux and OpenGL3.
    compile->SetCallback(Continue);
    CTaEditorFileManager::CompileAssetsForEditor();
    EXPECT_EQ((QStringList{m_project, "Linux", "OpenGL3", "-no_sprite_downscale"}), compile->GetProcess()->arguments());
    // A target outside the tables starts nothing.
    EXPECT_EQ(nullptr, CTaEditorFileManager::CompileAssetsForPlatform(12, 0, nullptr));
    EXPECT_EQ(nullptr, CTaEditorFileManager::CompileAssetsForPlatform(0, 9, nullptr));
}

// When the continuation runs: with autoskip after a success on its own; after
// a failure, or without autoskip, only on the Continue button.
TEST_F(AssetCompilerWindows, AutoSkipAndTheContinuation)
{
    static const struct
    {
        bool autoskip;
        int exitCode;
        bool runsOnItsOwn;
    } rows[] = {{true, 0, true}, {true, 3, false}, {false, 0, false}, {false, 3, false}};
    QTaAssetCompilerWindow* compile = QTaAssetCompilerWindow::GetInstance();
    QTaConsole* console = Console(compile);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "autoskip " << row.autoskip << " exit " << row.exitCode);
        CScopedAutoSkip autoskip(row.autoskip);
        CScopedRecipe recipe("TaAssetCompiler", "stderr compiling\nexit " + QByteArray::number(row.exitCode) + "\n");
        ms_iRuns = 0;
        compile->SetCallback(Continue);
        CTaEditorFileManager::CompileAssetsForEditor();
        EXPECT_EQ(row.autoskip, compile->findChild<QCheckBox*>("checkBoxStartEditor")->isChecked());
        ASSERT_TRUE(WaitForEnd());
        const QString end = row.exitCode == 0 ? "Asset Compiler ended successfully !" : "Asset Compiler ended with errors !";
        EXPECT_EQ((QStringList{"Asset Compiler Process Started", "compiling", end}), Lines(console));
        if (row.exitCode != 0)
        {
            EXPECT_EQ(console->FindStyle("Error")->m_color, LineColor(console, end));
        }
        EXPECT_EQ(row.runsOnItsOwn ? 1 : 0, ms_iRuns);
        EXPECT_EQ(!row.runsOnItsOwn, compile->isVisible());
        if (!row.runsOnItsOwn)
        {
            EXPECT_EQ("Continue", Button(compile, "pushButtonSkip")->text());
            Button(compile, "pushButtonSkip")->click();
        }
        EXPECT_EQ(1, ms_iRuns);
        EXPECT_FALSE(compile->HasCallback());
        EXPECT_FALSE(compile->isVisible());
    }
}

// Skip while the compiler runs kills it and continues at once; a compiler
// that crashes ended with errors whatever its code, and autoskip waits.
TEST_F(AssetCompilerWindows, SkipKillsAndACrashIsAnError)
{
    CScopedAutoSkip autoskip(true);
    QTaAssetCompilerWindow* compile = QTaAssetCompilerWindow::GetInstance();
    compile->SetCallback(Continue);
    QProcess* process = compile->ExecuteAssetCompilerWindow(FakeTool("TaAssetCompiler"), {"sleep", "30000", "0"});
    ASSERT_EQ(QProcess::Running, process->state());
    EXPECT_EQ("Skip", Button(compile, "pushButtonSkip")->text());
    Button(compile, "pushButtonSkip")->click();
    EXPECT_EQ(1, ms_iRuns);
    EXPECT_EQ(QProcess::NotRunning, process->state());
    // The child was waited for: only events already posted could run the
    // continuation a second time.
    QTest::qWait(0);
    EXPECT_EQ(1, ms_iRuns);

    ms_iRuns = 0;
    compile->SetCallback(Continue);
    process = compile->ExecuteAssetCompilerWindow(FakeTool("TaAssetCompiler"), {"sleep", "30000", "0"});
    ASSERT_EQ(QProcess::Running, process->state());
    ::kill(pid_t(process->processId()), SIGKILL);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(QProcess::CrashExit, process->exitStatus());
    EXPECT_TRUE(Lines(Console(compile)).contains("Asset Compiler ended with errors !"));
    EXPECT_EQ(0, ms_iRuns);
    EXPECT_TRUE(compile->isVisible());
    compile->CloseWindow();
    EXPECT_EQ(1, ms_iRuns);

    // A program that does not start: the error line, the bar stays busy.
    ms_iRuns = 0;
    compile->ExecuteAssetCompilerWindow("/nonexistent/TaAssetCompiler", {});
    EXPECT_TRUE(QTest::qWaitFor([compile] { return Lines(Console(compile)).contains("Asset Compiler Process error : 0"); },
                                 ta_test_support::kTestWaitLimitMs));
    EXPECT_EQ(0, compile->findChild<QProgressBar*>("progressBar")->maximum());
    EXPECT_EQ("Skip", Button(compile, "pushButtonSkip")->text());
    compile->CloseWindow();
    EXPECT_FALSE(compile->isVisible());
}

// The check box is the stored choice, read at each compile.
TEST_F(AssetCompilerWindows, TheCheckBoxIsKept)
{
    QTaAssetCompilerWindow* compile = QTaAssetCompilerWindow::GetInstance();
    QCheckBox* box = compile->findChild<QCheckBox*>("checkBoxStartEditor");
    compile->ExecuteAssetCompilerWindow(FakeTool("TaAssetCompiler"), {"exit", "0"});
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(QSettings("TalvoResearch", "TalvoEditor").value("assetswindow/autoskip").toBool());
    // The store is the INI file under the user's configuration folder.
    QSettings("TalvoResearch", "TalvoEditor").sync();
    QFile store(QFile::decodeName(qgetenv("XDG_CONFIG_HOME")) + "/TalvoResearch/TalvoEditor.conf");
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_TRUE(store.readAll().contains("[assetswindow]\nautoskip=true\n"));
    compile->GetProcess()->waitForFinished(ta_test_support::kTestWaitLimitMs);
    compile->CloseWindow();
    box->setChecked(false); // as another run of the editor would start
    QSettings("TalvoResearch", "TalvoEditor").setValue("assetswindow/autoskip", true);
    compile->ExecuteAssetCompilerWindow(FakeTool("TaAssetCompiler"), {"exit", "0"});
    EXPECT_TRUE(box->isChecked());
    box->click();
    EXPECT_FALSE(QSettings("TalvoResearch", "TalvoEditor").value("assetswindow/autoskip").toBool());
}

} // namespace
