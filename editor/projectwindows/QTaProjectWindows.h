// The editor's project-side windows that start-up brings up after the first
// compile: the save-level dialog, the file system watcher of the generic
// folder and the trophy editor.
#pragma once

#include <QDialog>
#include <QFileSystemWatcher>

class QTaSelectSaveLevelWindow : public QDialog
{
    Q_OBJECT
public:
    QTaSelectSaveLevelWindow() = default;
    void Initialize(QWidget* parent) { setParent(parent, windowFlags() | Qt::Dialog); }
};

extern QTaSelectSaveLevelWindow* g_pSelectSaveLevelWindow;

class QTaFileSystemWatcher : public QFileSystemWatcher
{
    Q_OBJECT
public:
    static QTaFileSystemWatcher* GetInstance();

private:
    QTaFileSystemWatcher() = default;
    static QTaFileSystemWatcher* ms_pInstance;
};

class QTaTrophyManagerWindow : public QDialog
{
    Q_OBJECT
public:
    static QTaTrophyManagerWindow* GetInstance();
    void Initialize(QWidget* parent) { setParent(parent, windowFlags() | Qt::Dialog); }

private:
    QTaTrophyManagerWindow() = default;
    static QTaTrophyManagerWindow* ms_pInstance;
};
