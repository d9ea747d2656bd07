/*
 * Brings the editor up in stages, each handing control to the next. TaEditorMain prepares the
 * environment, creates the Qt application, loads the look and reads the command line. A project,
 * named there or picked in the launcher, goes through OpenProjectAndCompile, which leaves
 * BuildEditorWindows as the callback of the asset compile window. That last stage fills the global
 * pointers to the camera list, render view, property sheets and save window, so code using them
 * has to run after it.
 */
#include "shell/TaEditorStart.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QTabWidget>
#include <QTextStream>

#include <cstdio>
#include <memory>

#include "explorers/QTaExplorerManager.h"
#include "explorers/QTaItemExplorer.h"
#include "properties/QTaPropertySheets.h"
#include "platform/os/TaOsFile.h"
#include "platform/window/TaWindow.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "project/QTaAssetCompilerWindow.h"
#include "project/QTaEditorProjectManager.h"
#include "documents/QTaFileSystemWatcher.h"
#include "documents/QTaSelectLevelWindows.h"
#include "documents/TaEditorFileManager.h"
#include "render/TaDisplayOptions.h"
#include "shell/QTaLauncher.h"
#include "shell/QTaMainWindow.h"
#include "shell/QTaStatusBar.h"
#include "shell/TaGameEditorSettings.h"
#include "tools/QTaTrophyManagerWindow.h"
#include "viewport/QTaCameraList.h"
#include "viewport/QTaRenderView.h"

void RegisterItemExplorerMetaType(const char* typeName)
{
    qRegisterMetaType<QTaItemExplorer>(typeName);
    qRegisterMetaTypeStreamOperators<QTaItemExplorer>(typeName);
}

void TaEditorSetUp(const QString& programFolder)
{
    RegisterItemExplorerMetaType("QTaItemExplorer");
    QMetaType::registerNormalizedType(
        "QTaItemExplorer", QtMetaTypePrivate::QMetaTypeFunctionHelper<QTaItemExplorer>::Destruct,
        QtMetaTypePrivate::QMetaTypeFunctionHelper<QTaItemExplorer>::Construct, int(sizeof(QTaItemExplorer)),
        QMetaType::NeedsConstruction | QMetaType::NeedsDestruction, nullptr);

    QResource::registerResource(programFolder + "/gui/Editor.rcc", QString());
    // From here on Qt resolves a name such as "gui:icon.png" against this folder.
    QDir::addSearchPath("gui", QDir(programFolder + "/gui/").absolutePath());

    QFile style(programFolder + "/gui/darkblue.stylesheet");
    if (style.exists())
    {
        // The text is added after any sheet the application already has, for instance one from
        // Qt's -stylesheet option, so both apply and the later rules win at equal specificity.
        if (style.open(QIODevice::ReadOnly | QIODevice::Text))
            qApp->setStyleSheet(qApp->styleSheet() + QTextStream(&style).readAll());
    }
    else
        QTaStatusBar::GetInstance()->showMessage("Stylesheet not found");
}

int TaEditorHandleArguments(int argc, char** argv)
{
    // argc counts the program name too, so 2 means one argument.
    if (argc == 2)
    {
        if (QFileInfo::exists(QFile::decodeName(TaOsResolvePath(argv[1]).c_str())))
            OpenProjectAndCompile(argv[1]);
        else
        {
            std::fputs("TaGameEditor <project file>\n", stdout);
            std::fflush(stdout);
            return TA_EDITOR_EXIT_USAGE;
        }
    }
    else
    {
        QTaLauncher::GetInstance()->SetProjectChosenCallback(OnLauncherProjectChosen);
        QTaLauncher::GetInstance()->showNormal();
    }
    return 0;
}

void TaEditorPrepareEnvironment()
{
    // SIGINT and SIGTERM end the editor as they end any Qt program.
    TaWindowLeaveSignalsToHost();
    // Qt reads this variable while the application object is constructed, so it has to be set
    // earlier. A value already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

int TaEditorMain(int argc, char** argv)
{
    TaEditorPrepareEnvironment();
    // QApplication takes argc by reference and strips the options it knows, so "editor -style
    // fusion a.prj" reaches TaEditorHandleArguments with argc 2.
    QApplication application(argc, argv);
    TaEditorSetUp(QCoreApplication::applicationDirPath());
    const int result = TaEditorHandleArguments(argc, argv);
    if (result != 0)
        return result;
    return application.exec();
}

void OpenProjectAndCompile(const char* projectFile)
{
    if (!QTaEditorProjectManager::GetInstance()->LoadProject(TTaString<char>(projectFile)))
    {
        // The callback is set here as well because a project named on the command line gets this
        // far without the launcher having been given one.
        QTaLauncher::GetInstance()->SetProjectChosenCallback(OnLauncherProjectChosen);
        QTaLauncher::GetInstance()->showNormal();
        return;
    }
    // The continuation is registered before the compile starts, so it is in place whenever the
    // compile ends.
    QTaAssetCompilerWindow::GetInstance()->SetCallback(BuildEditorWindows);
    CTaEditorFileManager::CompileAssetsForEditor();
}

int OnLauncherProjectChosen(const char* projectFile)
{
    QTaLauncher::GetInstance()->hide();
    OpenProjectAndCompile(projectFile);
    return 0;
}

void BuildEditorWindows()
{
    QTaAssetCompilerWindow::GetInstance()->close();
    CTaProject* project = CTaProjectManager::GetInstance()->GetCurrentProject();
    TTaString<char> compiled, generic;
    project->GetRealCompiledPath(compiled);
    project->GetRealGenericPath(generic);

    g_pCameraList = new QTaCameraList;
    g_pCameraList->Initialize();

    const CTaDisplayOptions options(true, true, true, true, true, true);
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    g_pRenderView = new QTaRenderView("Render View", window, generic, compiled, options);
    // The engine's application is the render view's application part.
    g_pApplication = g_pRenderView;
    // g_pApplication is already set at this point, so code run by Start can reach the application
    // through it.
    g_pRenderView->Start();
    g_pRenderView->setObjectName("Render View");

    CTaArray<TTaString<char>> names;
    CTaGameEditorSettings::GetRecentFile(names);
    QStringList recent;
    for (int i = 0; i < names.GetCount(); ++i)
        recent.append(QString::fromUtf8(names[i].GetText()));
    window->SetRecentFileMenu("Recent_Level", recent);

    CTaEditorFileManager::FileLoad(TTaString<char>());

    QDockWidget* properties = new QDockWidget("Properties", window);
    // Qt's saved window layouts identify a dock by its object name; renaming it makes layouts
    // stored earlier miss this dock.
    properties->setObjectName("PropertiesDockWidget");
    properties->setAllowedAreas(Qt::AllDockWidgetAreas);
    properties->setMinimumHeight(256);
    properties->setMinimumWidth(256);
    QTabWidget* tabs = new QTabWidget(properties);
    tabs->setObjectName("Tab Property");

    g_pPropertySheetBase = new QTaPropertySheetBase;
    g_pPropertySheetBase->setObjectName("Base Properties");
    g_pPropertySheetBase->Initialize(tabs);
    tabs->insertTab(0, g_pPropertySheetBase->GetPropertyListWidget(), "Base");

    g_pPropertySheetDataSet = new QTaPropertySheetDataSet("User Properties", tabs);
    g_pPropertySheetDataSet->setObjectName("User Properties");
    g_pPropertySheetDataSet->Initialize(tabs);
    tabs->insertTab(1, g_pPropertySheetDataSet, "User");

    properties->setWidget(tabs);
    // Two docks added to the left area are stacked, the explorer above the properties.
    window->addDockWidget(Qt::LeftDockWidgetArea, QTaExplorerManager::GetInstance());
    window->addDockWidget(Qt::LeftDockWidgetArea, properties);
    // The main window takes ownership of the render view and deletes it with itself, so
    // g_pRenderView and g_pApplication must not be used after that.
    window->setCentralWidget(g_pRenderView);

    // Comes after the docks are added, since a stored layout can only be applied to docks the
    // window already has.
    window->RestoreEditorState();
    window->show();

    g_pSelectSaveLevelWindow = new QTaSelectSaveLevelWindow;
    g_pSelectSaveLevelWindow->Initialize(window);

    QTaEditorProjectManager::GetInstance()->LoadEditorSettings();
    const TTaString<char>& genericSetting = project->GetProjectGenericPath();
    // A project without a generic path setting gets no watch from here.
    if (!genericSetting.IsEmpty())
        QTaFileSystemWatcher::GetInstance()->addPath(
            QFile::decodeName(TaOsResolvePath(genericSetting).c_str()));
    QTaTrophyManagerWindow::GetInstance()->Initialize(window);
    window->show();
    // The status changes last, when the windows and global pointers above exist.
    g_pRenderView->SetStatus(CTaApplication::e_status_initialized);
}
