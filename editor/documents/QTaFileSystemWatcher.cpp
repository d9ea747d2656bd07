/*
 * Hands out the one folder and file watcher, made on the first request, and prints the path of
 * each change it reports as a debug line.
 */
#include "documents/QTaFileSystemWatcher.h"

#include <QDebug>

#include "shell/QTaMainWindow.h"

QTaFileSystemWatcher* QTaFileSystemWatcher::ms_pInstance = nullptr;

QTaFileSystemWatcher* QTaFileSystemWatcher::GetInstance()
{
    // The connections sit inside this branch so that they are made once per instance; made on each
    // call, they would print one change several times.
    if (!ms_pInstance)
    {
        ms_pInstance = new QTaFileSystemWatcher;
        ms_pInstance->setParent(QTaMainWindow::GetInstance());
        // The main window deletes the watcher when it goes.
        QObject::connect(ms_pInstance, &QObject::destroyed, [] { ms_pInstance = nullptr; });
        QObject::connect(ms_pInstance, &QFileSystemWatcher::directoryChanged, ms_pInstance,
                         &QTaFileSystemWatcher::OnDirectoryChanged);
        QObject::connect(ms_pInstance, &QFileSystemWatcher::fileChanged, ms_pInstance,
                         &QTaFileSystemWatcher::OnFileChanged);
    }
    return ms_pInstance;
}

void QTaFileSystemWatcher::OnDirectoryChanged(const QString& strPath)
{
    qDebug("%s\n", strPath.toLocal8Bit().constData());
}

void QTaFileSystemWatcher::OnFileChanged(const QString& strPath)
{
    qDebug("%s\n", strPath.toLocal8Bit().constData());
}
