// TaMain: the game's way into the engine. The game module exports
// extern "C" int TaGameMain(void* instance), which sets its hooks and
// returns TaMain(instance, properties): TaMain makes the runtime application
// ("Talvo Runtime", resources under "Generic\" and "Linux\OpenGL3\"), starts
// it, runs its main loop until the game ends and releases it. The
// application is not destroyed; g_pApplication keeps pointing at it.
#pragma once

#include <cstdint>

// The game's display request: the same members, in the same order, as the
// display options (six flags, then the size; 0 takes the window's default).
struct TaDisplayProperties
{
    bool m_bDeviceOption = true;
    bool m_bScene3D = true;
    bool m_bReserved = true;
    bool m_bSpecular = true;
    bool m_bLightPrePass = true;
    bool m_bShadows = true;
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
};
static_assert(sizeof(TaDisplayProperties) == 16, "six flags, padding, width and height");

// instance points to the game module's handle, which the application keeps.
// 0 when the game has ended.
int TaMain(void* instance, const TaDisplayProperties& properties);
