#include "shell/QTaMainWindow.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

#include "explorers/QTaPropertySheets.h"
#include "shell/QTaStatusBar.h"
#include "ui_MainWindow.h"
#include "projectwindows/QTaProjectWindows.h"
#include "viewport/QTaCameraList.h"
#include "viewport/QTaRenderView.h"

QTaMainWindow* QTaMainWindow::ms_pInstance = nullptr;

QTaMainWindow::QTaMainWindow()
{
    setObjectName("MainWindow");
    setWindowTitle("Talvo Editor");
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("menuFile");
    QMenu* recent = file->addMenu("&Recent");
    recent->setObjectName("Recent_Level");
    recent->setEnabled(false);
    QTaStatusBar* bar = QTaStatusBar::GetInstance();
    bar->Initialize(this);
    setStatusBar(bar);
}

void TaSetUpMainWindowForm(QMainWindow* window)
{
    Ui_MainWindow form;
    form.setupUi(window);
}

QTaMainWindow* QTaMainWindow::GetInstance()
{
    if (!ms_pInstance)
        ms_pInstance = new QTaMainWindow;
    return ms_pInstance;
}

QMenu* QTaMainWindow::FindMenuInMenuBar(const QString& name) const
{
    return menuBar()->findChild<QMenu*>(name);
}

void QTaMainWindow::SetRecentFileMenu(const QString& menuName, const QStringList& files)
{
    QMenu* menu = FindMenuInMenuBar(menuName);
    if (!menu)
        return;
    for (QAction* action : menu->actions())
    {
        menu->removeAction(action);
        delete action;
    }
    menu->setEnabled(!files.isEmpty());
    for (const QString& path : files)
    {
        QAction* action = new QAction(path, menu);
        action->setObjectName(path);
        menu->addAction(action);
    }
}

void QTaMainWindow::SaveEditorState()
{
    QSettings settings("TalvoResearch", "TalvoEditor");
    settings.beginGroup("mainwindow");
    settings.setValue("geometry", saveGeometry());
    settings.setValue("state", saveState());
    settings.endGroup();
}

void QTaMainWindow::RestoreEditorState()
{
    QSettings settings("TalvoResearch", "TalvoEditor");
    settings.beginGroup("mainwindow");
    restoreGeometry(settings.value("geometry").toByteArray());
    restoreState(settings.value("state").toByteArray());
    settings.endGroup();
}

void QTaMainWindow::closeEvent(QCloseEvent* event)
{
    SaveEditorState();
    if (g_pRenderView)
        g_pRenderView->SetStatus(CTaApplication::e_status_quit);
    delete g_pPropertySheetBase;
    g_pPropertySheetBase = nullptr;
    // The data-set sheet belongs to its tab widget.
    g_pPropertySheetDataSet = nullptr;
    delete g_pSelectSaveLevelWindow;
    g_pSelectSaveLevelWindow = nullptr;
    delete g_pCameraList;
    g_pCameraList = nullptr;
    delete g_pRenderView;
    g_pRenderView = nullptr;
    event->accept();
}
