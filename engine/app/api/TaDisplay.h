// TaDisplay: the game API of the display window, as far as the runtime's
// start-up uses it: its size. Static functions only. Main thread only.
#pragma once

struct TaDisplay
{
    // The display window's size in pixels.
    static unsigned GetWidth();
    static unsigned GetHeight();
};
