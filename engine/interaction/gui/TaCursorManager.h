// CTaCursorManager: the kind of mouse cursor the GUI wants, turned into a
// system cursor on Update. The engine keeps one as a plain static object
// (g_taCursorManager). Main thread only.
#pragma once

#include <cstdint>

class CTaCursorManager
{
public:
    enum ECursor : int32_t
    {
        e_cursor_arrow = 0,
        e_cursor_up_arrow = 1, // shown as the arrow
        e_cursor_cross = 2,
        e_cursor_hand = 3,
        e_cursor_help = 4, // shown as the arrow
        e_cursor_no = 5,
        e_cursor_ibeam = 6,
        e_cursor_wait = 7,
        e_cursor_size_all = 8,
        e_cursor_size_ns = 9,
        e_cursor_size_nesw = 10,
        e_cursor_size_nwse = 11,
        e_cursor_size_we = 12,
    };

    CTaCursorManager() = default;
    virtual ~CTaCursorManager() = default;

    ECursor GetCursor() const { return m_eCursor; }
    void SetCursor(ECursor cursor) { m_eCursor = cursor; }
    // Makes the system cursor of the kind current (any other value: the arrow).
    void Update();

private:
    ECursor m_eCursor = e_cursor_arrow;
};

extern CTaCursorManager g_taCursorManager;
