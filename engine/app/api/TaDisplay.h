// TaDisplay: the game API of the display window -- its size, its
// full-screen choice, its native handle -- and of the screen's density and
// orientation. Static functions only. Main thread only.
#pragma once

#include "platform/window/TaWindowMessages.h"

#include <cstdint>

struct TaDisplay
{
    // The display window's size in pixels.
    static unsigned GetWidth();
    static unsigned GetHeight();
    // Only the window's full-screen flag changes (the flag alone; the window
    // and the device are left as they are). Without an argument it is set.
    static void SetFullScreen(bool fullScreen = true);
    static bool IsFullScreen();
    // The native handle of the window the device draws into: an X11 window
    // id; 0 without a window (headless).
    static TaWindowHandle GetHWND();
    // The screen's density is not known here: always -1.
    static int32_t GetDPI();
    // The display driver's current screen orientation (always 0, the
    // default orientation, on this platform).
    static int32_t GetOrientation();
};
