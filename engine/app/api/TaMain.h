// TaMain: the game's way into the engine. The game module exports
// extern "C" int TaGameMain(void* instance), which sets its hooks and
// returns TaMain(instance, properties): TaMain makes the runtime application
// ("Talvo Runtime", resources under "Generic\" and "Linux\OpenGL3\"), starts
// it, runs its main loop until the game ends and releases it. The
// application is not destroyed; g_pApplication keeps pointing at it.
#pragma once

#include "render/TaDisplayOptions.h"

// The game's display request: the display options' members, in their order
// (six flags, then the size; 0 takes the window's default), which TaMain
// copies into the application's options.
struct TaDisplayProperties : public CTaDisplayOptions
{
    using CTaDisplayOptions::CTaDisplayOptions;
};
static_assert(sizeof(TaDisplayProperties) == sizeof(CTaDisplayOptions), "the display options' members only");

// instance points to the game module's handle, which the application keeps.
// 0 when the game has ended.
int TaMain(void* instance, const TaDisplayProperties& properties);

class CTaApplication;
// TaMain's start alone: the runtime application made and started
// (g_pApplication points at it), for a host that draws the frames itself
// (Tick) and releases it at its end.
CTaApplication* TaStartRuntimeApplication(void* instance, const TaDisplayProperties& properties);
