// QTaEditorProjectManager: the editor's side of loading a project: the
// engine's project manager loads it, the recent-project list and the
// working folder follow, an outdated project file is offered to the project
// updater, the engine's resource paths are pointed at the project and the
// extensions the project lists are activated.
#pragma once

#include <QObject>

#include "core/TaString.h"

class QTaEditorProjectManager : public QObject
{
    Q_OBJECT
public:
    static QTaEditorProjectManager* GetInstance();
    void Initialize();

    // False when the project file is outdated and not updated: the editor
    // then shows the launcher again.
    bool LoadProject(const TTaString<char>& projectFile);
    // Hands the project's "editor_settings" node to the editor settings.
    bool LoadEditorSettings();
    // Activates the extensions the current project lists, in its order. A
    // name without a package is traced, skipped and stays listed; the others
    // are activated all the same. True when every listed extension is active.
    bool ActivateExtensions();
    // Puts the path first in the settings store's "recent_project" list
    // (at most five, no repeats).
    static void SaveRecentProjectFile(const QString& projectFile);

private:
    QTaEditorProjectManager() = default;
    // True when the project file is recent enough, absent, or updated.
    bool IsUpToDate();
    static QTaEditorProjectManager* ms_pInstance;
};
