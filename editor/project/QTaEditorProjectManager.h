// QTaEditorProjectManager: the editor's side of loading a project: the
// engine's project manager loads it, the recent-project list and the
// working folder follow, an outdated project file is offered to the project
// updater, the engine's resource paths are pointed at the project, a running
// editor re-creates its engine managers, and the extensions the project
// lists are activated. The project itself is held by the engine's
// CTaProjectManager; this class keeps no state of its own beyond a load.
#pragma once

#include <QObject>

#include "core/TaString.h"

class QTaEditorProjectManager : public QObject
{
    Q_OBJECT
public:
    static QTaEditorProjectManager* GetInstance();
    void Initialize();

    // Loads the project file (relative paths are taken against the working
    // folder when called). A running editor stops ticking (status 4) for the
    // load and goes on at status 2. False when the version check refuses the
    // file: the previous project, working folder and status are put back.
    bool LoadProject(const TTaString<char>& projectFile);
    // Version check of the current project: true when current, absent, or
    // brought up to date by the project updater (a normal exit with code 0
    // and the window closed with Ok); false when refused or not updated.
    bool IsUpToDate();
    // Hands the project's "editor_settings" node to the editor settings.
    bool LoadEditorSettings();
    // In a running editor (render view and camera list exist): the open
    // document is released and the cameras the camera list made destroyed,
    // so that no manipulator, renderer or view keeps an engine object of the
    // previous project; the engine managers are made again from the resource
    // paths now set, the camera list is emptied, the status becomes 4, the
    // empty document is loaded when one was open before (as at start-up),
    // and the entity preview remakes its read-back surface and render
    // texture.
    void ReintialiseManager();
    // Activates the extensions the current project lists, in its order. A
    // name without a package is warned about, skipped and stays listed; the
    // others are activated all the same. True when every listed extension is
    // active.
    bool ActivateExtensions();
    // Puts the path first in the settings store's "recent_project" list
    // (at most five, no repeats).
    static void SaveRecentProjectFile(const QString& projectFile);

private:
    QTaEditorProjectManager() = default;
    static QTaEditorProjectManager* ms_pInstance;
    // Set by IsUpToDate when the updater rewrote the project file.
    bool m_bUpdated = false;
};
