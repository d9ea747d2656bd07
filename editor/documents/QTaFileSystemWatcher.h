// QTaFileSystemWatcher: watches the project's generic folder while the editor
// runs and traces each change notification (the changed folder or file) to
// the debug output; nothing else reacts to it. Only the paths added are
// watched, not the folders below them. One instance, made on first use,
// whose parent is the main window. GUI thread only.
#pragma once

#include <QFileSystemWatcher>

class QTaFileSystemWatcher : public QFileSystemWatcher
{
    Q_OBJECT
public:
    // Made on the first call, parented to the main window, its own change
    // signals connected to the two slots.
    static QTaFileSystemWatcher* GetInstance();

public Q_SLOTS:
    void OnDirectoryChanged(const QString& strPath);
    void OnFileChanged(const QString& strPath);

private:
    QTaFileSystemWatcher() = default;
    static QTaFileSystemWatcher* ms_pInstance;
};
