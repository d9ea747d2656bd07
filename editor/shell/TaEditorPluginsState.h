// The game plug-ins' play state as the editor shows it, read from the
// engine's plug-in manager, and its words in the status bar.
#pragma once

#include <QString>

struct STaEditorPluginsState
{
    bool bPlaying = false;
    bool bPaused = false;
    bool bStopped = false;
};

// The plug-in manager's state now.
STaEditorPluginsState TaEditorGetPluginsState();
// "Plugins are playing" when playing, else "Plugins have been paused" when
// paused, else "Plugins have been stopped" when stopped, else "".
QString TaEditorPluginsStateText(const STaEditorPluginsState& state);
