/*
 * Holds the shared instances of the project-side windows; the watcher and the trophy window are
 * created on first request and then reused.
 */
#include "projectwindows/QTaProjectWindows.h"

// Starts null and must be assigned before use.
QTaSelectSaveLevelWindow* g_pSelectSaveLevelWindow = nullptr;
QTaFileSystemWatcher* QTaFileSystemWatcher::ms_pInstance = nullptr;
QTaTrophyManagerWindow* QTaTrophyManagerWindow::ms_pInstance = nullptr;

QTaFileSystemWatcher* QTaFileSystemWatcher::GetInstance()
{
    if (!ms_pInstance)
        ms_pInstance = new QTaFileSystemWatcher;
    return ms_pInstance;
}

QTaTrophyManagerWindow* QTaTrophyManagerWindow::GetInstance()
{
    if (!ms_pInstance)
        ms_pInstance = new QTaTrophyManagerWindow;
    return ms_pInstance;
}
