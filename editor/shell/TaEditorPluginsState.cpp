/*
 * Copies the plug-in manager's three play-state answers into a plain struct and turns such a
 * struct into status text, so the wording can be chosen from a saved snapshot without asking the
 * manager again.
 */
#include "shell/TaEditorPluginsState.h"

#include "app/TaPluginManager.h"

STaEditorPluginsState TaEditorGetPluginsState()
{
    const CTaPluginManager* manager = CTaPluginManager::GetInstance();
    STaEditorPluginsState state;
    state.bPlaying = manager->IsPlaying();
    state.bPaused = manager->IsPaused();
    state.bStopped = manager->IsStopped();
    return state;
}

QString TaEditorPluginsStateText(const STaEditorPluginsState& state)
{
    if (state.bPlaying)
        return QStringLiteral("Plugins are playing");
    if (state.bPaused)
        return QStringLiteral("Plugins have been paused");
    if (state.bStopped)
        return QStringLiteral("Plugins have been stopped");
    return QString();
}
