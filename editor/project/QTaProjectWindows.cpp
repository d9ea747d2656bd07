/*
 * Holds the access points of the project-side windows: the watcher and the load window are created
 * on the first GetInstance call and reused afterwards.
 */
#include "project/QTaProjectWindows.h"

#include "shell/QTaMainWindow.h"

// Starts null and has no GetInstance, so it must be assigned before use.
QTaSelectSaveLevelWindow* g_pSelectSaveLevelWindow = nullptr;
QTaFileSystemWatcher* QTaFileSystemWatcher::ms_pInstance = nullptr;

QTaFileSystemWatcher* QTaFileSystemWatcher::GetInstance()
{
    if (!ms_pInstance)
        ms_pInstance = new QTaFileSystemWatcher;
    return ms_pInstance;
}

QTaSelectLoadLevelWindow::QTaSelectLoadLevelWindow() : QDialog(QTaMainWindow::GetInstance())
{
    setObjectName("Select Load Level");
}

QTaSelectLoadLevelWindow* QTaSelectLoadLevelWindow::GetInstance()
{
    static QTaSelectLoadLevelWindow* instance = new QTaSelectLoadLevelWindow;
    return instance;
}

