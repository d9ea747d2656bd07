/*
 * Turns the stored cursor kind into a window-layer cursor; a kind given to SetCursor takes effect
 * at the next Update.
 */
#include "interaction/gui/TaCursorManager.h"

#include "platform/window/TaWindow.h"

CTaCursorManager g_taCursorManager;

void CTaCursorManager::Update()
{
    // Indexed by ECursor, so a new kind needs its entry at the same position; the range test below
    // follows the table's length.
    static const ETaWindowCursor kCursors[] = {
        TA_WINDOW_CURSOR_ARROW,     TA_WINDOW_CURSOR_ARROW,   TA_WINDOW_CURSOR_CROSS,     TA_WINDOW_CURSOR_HAND,
        TA_WINDOW_CURSOR_ARROW,     TA_WINDOW_CURSOR_NO,      TA_WINDOW_CURSOR_IBEAM,     TA_WINDOW_CURSOR_WAIT,
        TA_WINDOW_CURSOR_SIZE_ALL,  TA_WINDOW_CURSOR_SIZE_NS, TA_WINDOW_CURSOR_SIZE_NESW, TA_WINDOW_CURSOR_SIZE_NWSE,
        TA_WINDOW_CURSOR_SIZE_WE,
    };
    constexpr int kCount = int(sizeof(kCursors) / sizeof(kCursors[0]));
    const int kind = int(m_eCursor);
    TaWindowSetSystemCursor(kind >= 0 && kind < kCount ? kCursors[kind] : TA_WINDOW_CURSOR_ARROW);
}
