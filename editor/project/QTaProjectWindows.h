// The editor's project-side windows that start-up brings up after the first
// compile: the save-level dialog and the file system watcher of the generic
// folder (the trophy editor and the build wizard are in tools/).
#pragma once

#include <QDialog>
#include <QFileSystemWatcher>

#include "core/TaString.h"

class QTaSelectSaveLevelWindow : public QDialog
{
    Q_OBJECT
public:
    QTaSelectSaveLevelWindow() = default;
    void Initialize(QWidget* parent) { setParent(parent, windowFlags() | Qt::Dialog); }
    // The kind of file saved (0 level, 1 prefab), the caller's flag, and the
    // level opened once the window closes (empty: none).
    void SetFileType(int type) { m_iFileType = type; }
    int GetFileType() const { return m_iFileType; }
    void SetFlag(bool flag) { m_bFlag = flag; }
    bool GetFlag() const { return m_bFlag; }
    void SetPendingLevel(const TTaString<char>& level) { m_pendingLevel = level; }
    const TTaString<char>& GetPendingLevel() const { return m_pendingLevel; }

private:
    int m_iFileType = 0;
    bool m_bFlag = false;
    TTaString<char> m_pendingLevel;
};

// The window choosing the level or prefab to open.
class QTaSelectLoadLevelWindow : public QDialog
{
    Q_OBJECT
public:
    static QTaSelectLoadLevelWindow* GetInstance();
    void Open() { show(); }

private:
    QTaSelectLoadLevelWindow();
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
