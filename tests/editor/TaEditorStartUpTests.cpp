// From the chosen project to the editor windows: a project that does not
// load brings the launcher back, every time; one that loads starts the
// editor's asset compile, whose continuation builds the windows once.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "TaEditorTestSupport.h"
#include "explorers/QTaExplorerManager.h"
#include "project/QTaAssetCompilerWindow.h"
#include "documents/TaEditorFileManager.h"
#include "shell/QTaLauncher.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorStart.h"
#include "viewport/QTaRenderView.h"

using namespace ta_editor_test;

namespace
{

TEST(EditorStartUp, FailingProjectsReturnToTheLauncherAndAGoodOneBuildsTheEditorOnce)
{
    TaEditorSetUp(TA_EDITOR_BIN_DIR);
    qApp->setStyleSheet(QString());
    QTemporaryDir folder;
    const QString outdated = folder.path() + "/old.project";
    // Version 0.9 is what brings up the update question; the good project below has 1.1 and loads
    // without one.
    WriteFile(outdated, "<project project_version=\"0.9\"/>\n");
    const QString good = folder.path() + "/good.project";
    WriteFile(good, "<project project_version=\"1.1\"><project_settings><general>"
                    "<setting name=\"generalname\" value=\"Good\"/>"
                    "<setting name=\"generalGeneric\" value=\"Generic\"/>"
                    "<setting name=\"generalTmp\" value=\"Tmp\"/>"
                    "</general></project_settings></project>\n");

    QTaLauncher* launcher = QTaLauncher::GetInstance();
    QTaAssetCompilerWindow* compile = QTaAssetCompilerWindow::GetInstance();
    // Repeated because a failed choice has to leave the launcher ready for another, not just the
    // first time.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        SCOPED_TRACE(attempt);
        // Cleared on each round, so finding OnLauncherProjectChosen there afterwards proves that
        // the failed load installed it again.
        launcher->SetProjectChosenCallback(nullptr);
        launcher->show();
        QString question;
        // The outdated project asks to be updated; the user declines.
        OnNextModal([&question](QWidget* modal) {
            QMessageBox* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(nullptr, box);
            question = box->windowTitle();
            box->reject();
        });
        // The question is modal, so this call returns only after the handler above has rejected
        // the box, and by then its title has been stored.
        OnLauncherProjectChosen(QFile::encodeName(outdated).constData());
        EXPECT_EQ("Bad project version", question);
        EXPECT_TRUE(launcher->isVisible());
        EXPECT_EQ(OnLauncherProjectChosen, launcher->GetProjectChosenCallback());
        EXPECT_FALSE(compile->isVisible());
        // Neither a visible compile window nor a waiting continuation may remain after a refusal,
        // or the editor could be built for a project that was not loaded.
        EXPECT_FALSE(compile->HasCallback());
        EXPECT_EQ(nullptr, g_pRenderView);
    }

    // The good project: the launcher goes, the compile of the editor's own
    // target starts from the program's Tools folder.
    OnLauncherProjectChosen(QFile::encodeName(good).constData());
    EXPECT_FALSE(launcher->isVisible());
    EXPECT_TRUE(compile->isVisible());
    EXPECT_TRUE(compile->HasCallback());
    EXPECT_EQ(QCoreApplication::applicationDirPath() + "/Tools/TaAssetCompiler", compile->GetProcess()->program());
    // Compared as a list, so the order counts as well: the project file comes first, followed by
    // the target and the option.
    EXPECT_EQ((QStringList{good, "Linux", "OpenGL3", "-no_sprite_downscale"}), compile->GetProcess()->arguments());
    // The view does not exist while the compile is pending; building the windows is left to the
    // continuation.
    EXPECT_EQ(nullptr, g_pRenderView);

    // Skip: the continuation builds the editor.
    compile->findChild<QPushButton*>("pushButtonSkip")->click();
    // The continuation is gone once it has run, which is why closing the compile window again
    // further down can build nothing.
    EXPECT_FALSE(compile->HasCallback());
    EXPECT_FALSE(compile->isVisible());
    ASSERT_NE(nullptr, g_pRenderView);
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    EXPECT_TRUE(window->isVisible());
    ASSERT_NE(nullptr, window->centralWidget());
    EXPECT_EQ("Render View", window->centralWidget()->objectName());
    EXPECT_EQ(g_pRenderView, window->centralWidget());
    // The cast to the base class matters for the comparison: with several bases, the address of
    // the CTaApplication part can differ from that of the view.
    EXPECT_EQ(static_cast<CTaApplication*>(g_pRenderView), g_pApplication);
    // Exactly 2 at this point. After the wait below has let timers run, a range from 2 to 3 is
    // accepted.
    EXPECT_EQ(2, g_pRenderView->GetStatus());

    QDockWidget* explorers = QTaExplorerManager::GetInstance();
    QDockWidget* properties = window->findChild<QDockWidget*>("PropertiesDockWidget");
    ASSERT_NE(nullptr, properties);
    EXPECT_EQ(Qt::LeftDockWidgetArea, window->dockWidgetArea(explorers));
    EXPECT_EQ(Qt::LeftDockWidgetArea, window->dockWidgetArea(properties));
    // Explorers first: above the properties in the left area.
    QTest::qWait(0);
    // Dock positions are settled by the event loop, hence the wait before this check. A smaller
    // top means higher on the screen.
    EXPECT_LT(explorers->geometry().top(), properties->geometry().top());
    EXPECT_EQ("Properties", properties->windowTitle());
    EXPECT_EQ(256, properties->minimumWidth());
    EXPECT_EQ(256, properties->minimumHeight());
    EXPECT_EQ(Qt::AllDockWidgetAreas, properties->allowedAreas());
    QTabWidget* tabs = qobject_cast<QTabWidget*>(properties->widget());
    ASSERT_NE(nullptr, tabs);
    EXPECT_EQ("Tab Property", tabs->objectName());
    // An assertion, because the lines below use tab 1 and would dereference null if it were
    // absent.
    ASSERT_EQ(2, tabs->count());
    EXPECT_EQ("Base", tabs->tabText(0));
    EXPECT_EQ("User", tabs->tabText(1));
    EXPECT_EQ("User Properties", tabs->widget(1)->objectName());
    QMenu* recent = window->FindMenuInMenuBar("Recent_Level");
    ASSERT_NE(nullptr, recent);
    EXPECT_FALSE(recent->isEnabled());
    EXPECT_NE(nullptr, window->findChild<QWidget*>("SelectSaveLevelWindow"));

    // A second run of the continuation builds nothing.
    QTaRenderView* view = g_pRenderView;
    // Taken before the second close, so the later count is compared with what the first build
    // really made and not with a fixed number.
    const int docks = window->findChildren<QDockWidget*>().size();
    compile->CloseWindow();
    EXPECT_EQ(view, g_pRenderView);
    EXPECT_EQ(docks, window->findChildren<QDockWidget*>().size());
    // The unchanged global alone would not reveal an extra view added beside the first, so the
    // views in the window are counted too.
    EXPECT_EQ(1, window->findChildren<QTaRenderView*>().size());
    // 3 once the frame timer has ticked the engine.
    EXPECT_GE(g_pRenderView->GetStatus(), 2);
    EXPECT_LE(g_pRenderView->GetStatus(), 3);

    // Closing the main window also ends the view and resets the global, so the test deletes
    // nothing itself.
    window->close();
    EXPECT_EQ(nullptr, g_pRenderView);
}

// A single argument naming no file: the usage line and -2, no window.
TEST(EditorStartUp, CommandLine)
{
    QTemporaryDir folder;
    // Kept as a modifiable std::string because argv takes char*, and data() supplies one that
    // stays valid while the string is unchanged.
    std::string missing = (folder.path() + "/none.project").toStdString();
    char program[] = "TaGameEditor";
    // Follows the layout main receives: the closing null is not counted, so these three entries go
    // with an argc of 2.
    char* one[] = {program, missing.data(), nullptr};
    // Capturing has to start before the call; GetCapturedStdout ends it and returns what was
    // printed in between.
    testing::internal::CaptureStdout();
    EXPECT_EQ(-2, TaEditorHandleArguments(2, one));
    EXPECT_EQ("TaGameEditor <project file>\n", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(QTaLauncher::GetInstance()->isVisible());

    // None, or two arguments: the launcher, with the start-up's callback.
    char* none[] = {program, nullptr};
    // The same missing file is named twice. No usage line is expected, so with two arguments the
    // launcher opens without complaint about the file.
    char* two[] = {program, missing.data(), missing.data(), nullptr};
    const struct
    {
        int argc;
        char** argv;
    } cases[] = {{1, none}, {3, two}};
    for (const auto& c : cases)
    {
        // The launcher is a shared instance, so it is hidden and its callback removed for each
        // case; otherwise the second would pass on what the first left behind.
        QTaLauncher::GetInstance()->hide();
        QTaLauncher::GetInstance()->SetProjectChosenCallback(nullptr);
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, TaEditorHandleArguments(c.argc, c.argv));
        EXPECT_EQ("", testing::internal::GetCapturedStdout());
        EXPECT_TRUE(QTaLauncher::GetInstance()->isVisible()) << c.argc;
        EXPECT_EQ(OnLauncherProjectChosen, QTaLauncher::GetInstance()->GetProjectChosenCallback());
    }
    // Hidden again so that the shared launcher does not stay on screen after the test.
    QTaLauncher::GetInstance()->hide();
}

}  // namespace
