// The engine's windows on Linux: SDL2 windows made for a standalone game,
// and the geometry and cursor queries that the display window makes of its
// window, which may also be a host's X11 window (the editor's view).
//
// Handles are X11 window ids (TaWindowMessages.h). A window made here is an
// SDL window that the GPU layer can draw into with OpenGL; it is created
// hidden and shown by TaWindowShow. SDL's events reach the engine as window
// messages through TaWindowPumpEvents, which TaWindowPeekMessage calls.
//
// Rectangles are in pixels, right and bottom excluded. Window rectangles are
// in screen coordinates and include the frame the window manager draws (none
// without a window manager); the client rectangle starts at (0, 0).
//
// Nothing of SDL or X11 leaves this layer. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaString.h"
#include "platform/window/TaWindowMessages.h"

struct STaWindowRect
{
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Window kinds.
enum ETaWindowStyle : uint32_t
{
    TA_WINDOW_STYLE_CAPTION = 1,  // a top-level window with a title bar and no sizing frame
    TA_WINDOW_STYLE_CHILD = 2,    // a child of the parent window, no frame
    TA_WINDOW_STYLE_POPUP = 3,    // a top-level window without any frame (full screen)
};

// True when SDL video runs on a real display (X11 or Wayland); starts SDL's
// video on first use.
bool TaWindowHasDisplay();
// For a host program with its own event loop (the editor): SDL installs no
// handlers for SIGINT and SIGTERM when it starts, so that the signals keep
// the action the host gave them (by default they end the process) instead of
// becoming a quit event nobody reads. Called before anything of SDL starts.
void TaWindowLeaveSignalsToHost();

// Creates a hidden SDL window for OpenGL drawing at (x, y) with a client area
// of width × height. A child window is placed inside `parent` (an X11 window)
// at (x, y) of the parent's client area. Returns the new window's handle, or 0
// with `error` set.
TaWindowHandle TaWindowCreate(const char* title, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style,
                              TaWindowHandle parent, TTaString<char>& error);
// Destroys a window made by TaWindowCreate (other handles are left alone) and
// forgets its procedure and user data.
void TaWindowDestroy(TaWindowHandle window);
// True for a window made by TaWindowCreate that still exists.
bool TaWindowIsEngineWindow(TaWindowHandle window);
// The SDL_Window of a window made by TaWindowCreate (as an opaque pointer for
// the GPU layer), or null.
void* TaWindowGetSdlWindow(TaWindowHandle window);

// Outer rectangle in screen coordinates, and the client rectangle.
bool TaWindowGetRect(TaWindowHandle window, STaWindowRect& rect);
bool TaWindowGetClientRect(TaWindowHandle window, STaWindowRect& rect);
// Moves and sizes a window made by TaWindowCreate so that its outer rectangle
// is `rect` (coordinates of the parent's client area for a child window).
bool TaWindowMove(TaWindowHandle window, const STaWindowRect& rect);
// Shows a window made by TaWindowCreate and waits until the display has it.
void TaWindowShow(TaWindowHandle window);
void TaWindowHide(TaWindowHandle window);
bool TaWindowIsMinimised(TaWindowHandle window);

// The primary screen's size in pixels; false without a display.
bool TaWindowGetScreenSize(int32_t& width, int32_t& height);
// The cursor in screen coordinates; false without a display.
bool TaWindowGetCursorPos(int32_t& x, int32_t& y);
// Turns screen coordinates into the window's client coordinates; false
// without a display or for an unknown window.
bool TaWindowScreenToClient(TaWindowHandle window, int32_t& x, int32_t& y);

// Shows a modal error box; false when there is no display to show it on.
bool TaWindowShowErrorBox(const char* caption, const char* text);

// Turns the pending SDL window and mouse events into queued messages
// (TaWindowQueueEvent). Nothing when SDL video has not been started.
void TaWindowPumpEvents();

// The events the pump does not translate (keyboard, text, game pads) are
// handed, as SDL_Event pointers, to this hook of the input layer; without a
// hook they are dropped. `user` is handed back unchanged.
typedef void (*TaWindowOtherEventHook)(const void* sdlEvent, void* user);
void TaWindowSetOtherEventHook(TaWindowOtherEventHook hook, void* user);

// Mouse capture: while set, the mouse's buttons and moves keep reaching the
// engine's windows with the cursor outside them (SDL_CaptureMouse where SDL
// video runs; the flag is recorded either way, so headless runs see it).
void TaWindowSetMouseCapture(bool capture);
bool TaWindowIsMouseCaptured();

// The system cursors the GUI can ask for.
enum ETaWindowCursor : int32_t
{
    TA_WINDOW_CURSOR_ARROW = 0,
    TA_WINDOW_CURSOR_CROSS,
    TA_WINDOW_CURSOR_HAND,
    TA_WINDOW_CURSOR_NO,
    TA_WINDOW_CURSOR_IBEAM,
    TA_WINDOW_CURSOR_WAIT,
    TA_WINDOW_CURSOR_SIZE_ALL,
    TA_WINDOW_CURSOR_SIZE_NS,
    TA_WINDOW_CURSOR_SIZE_NESW,
    TA_WINDOW_CURSOR_SIZE_NWSE,
    TA_WINDOW_CURSOR_SIZE_WE,
};
// Makes that system cursor the current one (SDL's system cursors, made once
// each, where SDL video runs); the last cursor asked for is recorded either way.
void TaWindowSetSystemCursor(ETaWindowCursor cursor);
ETaWindowCursor TaWindowGetSystemCursor();
