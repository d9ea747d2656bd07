/*
 * Makes and tracks SDL windows that run on X11, answers geometry and cursor questions about them
 * and about foreign X11 windows, and turns SDL events into engine messages. A window enters one
 * process-wide table as the last step of creation and leaves it on destruction; the operations
 * that change a window look its handle up there and do nothing when it is not found. SDL events go
 * from the pump through translation to the message queue, while those not translated become a quit
 * message or go to the hook. Geometry queries pick SDL's X connection or a private one by that
 * same table.
 */
#include "platform/window/TaWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <vector>

namespace
{

// One row per window made here, tying together the three names it goes by: the X11 id callers
// hold, the SDL object that calls need, and the SDL id that events carry.
struct SEngineWindow
{
    TaWindowHandle Handle = 0;
    SDL_Window* Sdl = nullptr;
    uint32_t SdlId = 0;
    Display* XDisplay = nullptr;  // SDL's connection, which made the window
};

// A function-local static is built on first call, so the table is usable even from another file's
// static initialisers.
std::vector<SEngineWindow>& EngineWindows()
{
    static std::vector<SEngineWindow> s_windows;
    return s_windows;
}

// The pointer refers into the vector: creating or destroying a window may invalidate it, so it is
// used at once and not kept.
SEngineWindow* FindEngineWindow(TaWindowHandle handle)
{
    for (SEngineWindow& window : EngineWindows())
        if (window.Handle == handle)
            return &window;
    return nullptr;
}

// The way back from an SDL event to a handle. The 0 for an id not in the table is what makes the
// event translation turn such an event down.
TaWindowHandle HandleOfSdlId(uint32_t id)
{
    for (const SEngineWindow& window : EngineWindows())
        if (window.SdlId == id)
            return window.Handle;
    return 0;
}

TaWindowOtherEventHook s_otherEventHook = nullptr;
void* s_otherEventUser = nullptr;

bool StartVideo()
{
    // Closing a window becomes WM_CLOSE and, through the window's procedure,
    // the quit message: SDL must not queue a quit of its own for the last
    // window.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that arrives right after the window got the focus is a click
    // like any other: without this, SDL drops a button pressed within a few
    // milliseconds of the focus change, and the window never hears of it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SDL_WasInit makes repeated calls cheap and respects video started elsewhere; after a failed
    // start, the next call tries again.
    return SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// Our own connection for queries about any window, a host's included; opened
// on first use and kept for the life of the process.
Display* OwnDisplay()
{
    // The initialiser runs once, so a failed open leaves null for good and later calls do not
    // retry. Callers have to check for null.
    static Display* s_display = XOpenDisplay(nullptr);
    return s_display;
}

// The connection to ask about a window: SDL's for the engine's windows (after
// flushing what SDL has queued for them), else our own.
Display* DisplayFor(TaWindowHandle handle)
{
    if (SEngineWindow* window = FindEngineWindow(handle))
    {
        XSync(window->XDisplay, False);
        return window->XDisplay;
    }
    return OwnDisplay();
}

// The frame the window manager puts around the window (_NET_FRAME_EXTENTS:
// left, right, top, bottom); all 0 without a window manager.
void FrameExtents(Display* display, Window window, long extents[4])
{
    extents[0] = extents[1] = extents[2] = extents[3] = 0;
    // True asks for the atom only if it already exists, so None means that nobody on this display
    // has named the property and there is no frame to read.
    Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (property == None)
        return;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Xlib hands back format 32 items as an array of long, whatever the size of long, which is why
    // the copy counts in sizeof(long). A property with another format or fewer than four values
    // leaves the zeros in place.
    if (XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 4)
        memcpy(extents, data, sizeof(long) * 4);
    if (data)
        XFree(data);
}

// The buttons held, as the events so far tell (TA_MK_ bits). Followed event
// by event rather than read from SDL, whose state is already that of the
// last event pumped.
uint32_t s_buttonsHeld = 0;

// Other buttons give 0, so setting or clearing their bit leaves the held state unchanged.
uint32_t ButtonBit(uint8_t sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT: return TA_MK_LBUTTON;
    case SDL_BUTTON_RIGHT: return TA_MK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return TA_MK_MBUTTON;
    default: return 0;
    }
}

uint32_t ButtonsOfMask(uint32_t sdlMask)
{
    // The two layouts differ: SDL has middle at 2 and right at 4, the message bits have right at 2
    // and middle at 0x10. An SDL mask of 5 (left and right) therefore becomes 3.
    return ((sdlMask & SDL_BUTTON_LMASK) ? TA_MK_LBUTTON : 0) | ((sdlMask & SDL_BUTTON_RMASK) ? TA_MK_RBUTTON : 0) |
           ((sdlMask & SDL_BUTTON_MMASK) ? TA_MK_MBUTTON : 0);
}

// The key-state word of a mouse message: the buttons held and the shift and
// control keys.
uint32_t KeyState()
{
    // The modifiers come from SDL's current state, unlike the buttons, which are tracked event by
    // event.
    const SDL_Keymod mods = SDL_GetModState();
    return s_buttonsHeld | ((mods & KMOD_SHIFT) ? TA_MK_SHIFT : 0) | ((mods & KMOD_CTRL) ? TA_MK_CONTROL : 0);
}

// The SDL event as a window event; false for events this layer leaves to
// others.
bool TranslateSdlEvent(const SDL_Event& sdl, STaWindowEvent& event)
{
    switch (sdl.type)
    {
    case SDL_WINDOWEVENT:
        event.Window = HandleOfSdlId(sdl.window.windowID);
        switch (sdl.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED: event.Kind = TA_WINDOW_EVENT_FOCUS_GAINED; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: event.Kind = TA_WINDOW_EVENT_FOCUS_LOST; break;
        case SDL_WINDOWEVENT_CLOSE: event.Kind = TA_WINDOW_EVENT_CLOSE; break;
        default: return false;
        }
        // Read when the event is translated. An unknown window counts as not minimised here and is
        // then rejected by the return below.
        event.Minimised = TaWindowIsMinimised(event.Window);
        return event.Window != 0;
    case SDL_MOUSEMOTION:
        event.Kind = TA_WINDOW_EVENT_MOUSE_MOVE;
        event.Window = HandleOfSdlId(sdl.motion.windowID);
        event.X = sdl.motion.x;
        event.Y = sdl.motion.y;
        // A motion event carries the full button mask, so it replaces the tracked state and
        // corrects it if a press or release was not seen.
        s_buttonsHeld = ButtonsOfMask(sdl.motion.state);
        event.KeyState = KeyState();
        return event.Window != 0;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.Kind = sdl.type == SDL_MOUSEBUTTONDOWN ? TA_WINDOW_EVENT_BUTTON_DOWN : TA_WINDOW_EVENT_BUTTON_UP;
        event.Window = HandleOfSdlId(sdl.button.windowID);
        event.X = sdl.button.x;
        event.Y = sdl.button.y;
        // A button beyond these three becomes 0, which makes the return value false and sends the
        // event to the hook instead.
        event.Button = sdl.button.button == SDL_BUTTON_LEFT     ? uint32_t(TA_WINDOW_BUTTON_LEFT)
                       : sdl.button.button == SDL_BUTTON_MIDDLE ? uint32_t(TA_WINDOW_BUTTON_MIDDLE)
                       : sdl.button.button == SDL_BUTTON_RIGHT  ? uint32_t(TA_WINDOW_BUTTON_RIGHT)
                                                                : 0u;
        event.Clicks = sdl.button.clicks;
        // The state changes before KeyState reads it, so the word describes the buttons after the
        // change. With left and right held (3), releasing left gives 3 & ~1 = 2.
        if (sdl.type == SDL_MOUSEBUTTONDOWN)
            s_buttonsHeld |= ButtonBit(sdl.button.button);
        else
            s_buttonsHeld &= ~ButtonBit(sdl.button.button);
        event.KeyState = KeyState();
        return event.Window != 0 && event.Button != 0;
    case SDL_MOUSEWHEEL:
    {
        event.Kind = TA_WINDOW_EVENT_WHEEL;
        event.Window = HandleOfSdlId(sdl.wheel.windowID);
        // A flipped device reports the opposite sign; negating it keeps positive as away from the
        // user. Purely horizontal scrolling has y = 0 and is not translated.
        event.WheelSteps = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
        int32_t x = 0, y = 0;
        // The position is asked of the X server in screen coordinates, as wheel messages need; if
        // the query fails, both stay 0.
        TaWindowGetCursorPos(x, y);
        event.X = x;
        event.Y = y;
        event.KeyState = KeyState();
        return event.Window != 0 && event.WheelSteps != 0;
    }
    default:
        return false;
    }
}

}  // namespace

bool TaWindowHasDisplay()
{
    if (!StartVideo())
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL can also start on drivers without a real screen, such as its dummy driver; those count
    // as no display.
    return driver && (strcmp(driver, "x11") == 0 || strcmp(driver, "wayland") == 0);
}

TaWindowHandle TaWindowCreate(const char* title, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style,
                              TaWindowHandle parent, TTaString<char>& error)
{
    if (!TaWindowHasDisplay())
    {
        error = (TTaString<char>("no display to open a window on: ") + SDL_GetError());
        return 0;
    }
    // The style itself is not stored. The borderless flag set here is what TaWindowMove later
    // checks to decide how to place the window.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style == TA_WINDOW_STYLE_POPUP || style == TA_WINDOW_STYLE_CHILD)
        flags |= SDL_WINDOW_BORDERLESS;
    // X11 refuses windows of zero width or height, so each is raised to at least 1.
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width > 0 ? width : 1, height > 0 ? height : 1, flags);
    if (!sdl)
    {
        error = (TTaString<char>("SDL_CreateWindow failed: ") + SDL_GetError());
        return 0;
    }
    SDL_SysWMinfo info;
    // SDL compares this version with its own before filling the structure, so it has to be set
    // before the call.
    SDL_VERSION(&info.version);
    // TaWindowHasDisplay accepts Wayland too, but a handle has to be an X11 id, so creation on the
    // Wayland driver ends here.
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
    {
        error = "the window is not an X11 window: the engine's window handles are X11 window ids";
        SDL_DestroyWindow(sdl);
        return 0;
    }
    SEngineWindow window;
    window.Handle = TaWindowHandle(info.info.x11.window);
    window.Sdl = sdl;
    window.SdlId = SDL_GetWindowID(sdl);
    window.XDisplay = info.info.x11.display;
    if (style == TA_WINDOW_STYLE_CHILD && parent != 0)
    {
        // Done while the window is still hidden, so it does not first appear as a top-level
        // window. The sync makes the server finish the move before the handle is returned.
        XReparentWindow(window.XDisplay, Window(window.Handle), Window(parent), x, y);
        XSync(window.XDisplay, False);
    }
    // Registered only after every step that can fail, so a failed creation leaves no row behind.
    EngineWindows().push_back(window);
    return window.Handle;
}

void TaWindowDestroy(TaWindowHandle handle)
{
    std::vector<SEngineWindow>& windows = EngineWindows();
    for (auto it = windows.begin(); it != windows.end(); ++it)
        if (it->Handle == handle)
        {
            SDL_DestroyWindow(it->Sdl);
            // Erasing invalidates the iterator, so the loop is left right after. The handle was
            // passed by value and remains usable for TaWindowForget.
            windows.erase(it);
            TaWindowForget(handle);
            return;
        }
}

bool TaWindowIsEngineWindow(TaWindowHandle window) { return FindEngineWindow(window) != nullptr; }

void* TaWindowGetSdlWindow(TaWindowHandle handle)
{
    SEngineWindow* window = FindEngineWindow(handle);
    return window ? window->Sdl : nullptr;
}

bool TaWindowGetRect(TaWindowHandle handle, STaWindowRect& rect)
{
    // Handle 0 gets no connection and fails below, before any request is made for it.
    Display* display = handle ? DisplayFor(handle) : nullptr;
    XWindowAttributes attributes;
    if (!display || !XGetWindowAttributes(display, Window(handle), &attributes))
        return false;
    int x = 0, y = 0;
    Window child = 0;
    // Translating the client area's (0, 0) to the root window gives its screen position, even when
    // the window sits inside a window manager's frame or another parent.
    XTranslateCoordinates(display, Window(handle), attributes.root, 0, 0, &x, &y, &child);
    long extents[4];
    FrameExtents(display, Window(handle), extents);
    // The frame is added outwards. A 638 × 469 client area at (101, 130) with extents 1, 1, 30, 1
    // gives the rectangle (100, 100) to (740, 600).
    rect.Left = int32_t(x - extents[0]);
    rect.Top = int32_t(y - extents[2]);
    rect.Right = int32_t(x + attributes.width + extents[1]);
    rect.Bottom = int32_t(y + attributes.height + extents[3]);
    return true;
}

bool TaWindowGetClientRect(TaWindowHandle handle, STaWindowRect& rect)
{
    Display* display = handle ? DisplayFor(handle) : nullptr;
    XWindowAttributes attributes;
    if (!display || !XGetWindowAttributes(display, Window(handle), &attributes))
        return false;
    rect = STaWindowRect{0, 0, attributes.width, attributes.height};
    return true;
}

bool TaWindowMove(TaWindowHandle handle, const STaWindowRect& rect)
{
    SEngineWindow* window = FindEngineWindow(handle);
    if (!window)
        return false;
    long extents[4];
    FrameExtents(window->XDisplay, Window(handle), extents);
    // The reverse of TaWindowGetRect: the frame is taken off to get the client size. For (100,
    // 100) to (740, 600) with extents 1, 1, 30, 1 that is 640 - 2 = 638 by 500 - 31 = 469, placed
    // at (101, 130).
    const int32_t width = rect.Right - rect.Left - int32_t(extents[0] + extents[1]);
    const int32_t height = rect.Bottom - rect.Top - int32_t(extents[2] + extents[3]);
    SDL_SetWindowSize(window->Sdl, width > 0 ? width : 1, height > 0 ? height : 1);
    const int32_t x = rect.Left + int32_t(extents[0]);
    const int32_t y = rect.Top + int32_t(extents[2]);
    if (SDL_GetWindowFlags(window->Sdl) & SDL_WINDOW_BORDERLESS)
    {
        // Borderless and child windows are placed exactly; SDL would keep a
        // child's position in screen terms.
        XMoveWindow(window->XDisplay, Window(handle), x, y);
        XSync(window->XDisplay, False);
    }
    else
        SDL_SetWindowPosition(window->Sdl, x, y);
    return true;
}

void TaWindowShow(TaWindowHandle handle)
{
    if (SEngineWindow* window = FindEngineWindow(handle))
    {
        SDL_ShowWindow(window->Sdl);
        XSync(window->XDisplay, False);
    }
}

void TaWindowHide(TaWindowHandle handle)
{
    if (SEngineWindow* window = FindEngineWindow(handle))
        SDL_HideWindow(window->Sdl);
}

bool TaWindowIsMinimised(TaWindowHandle handle)
{
    SEngineWindow* window = FindEngineWindow(handle);
    // A host's window is not in the table, so the answer for it is false whatever its real state.
    return window && (SDL_GetWindowFlags(window->Sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

bool TaWindowGetScreenSize(int32_t& width, int32_t& height)
{
    SDL_DisplayMode mode;
    // Display index 0 is the one measured. On failure the outputs keep their old values.
    if (!TaWindowHasDisplay() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

bool TaWindowGetCursorPos(int32_t& x, int32_t& y)
{
    Display* display = OwnDisplay();
    if (!display)
        return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    // Asked relative to the root window, so the root coordinates are the screen position.
    // XQueryPointer fails when the pointer is on another X screen.
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask))
        return false;
    x = rootX;
    y = rootY;
    return true;
}

bool TaWindowScreenToClient(TaWindowHandle handle, int32_t& x, int32_t& y)
{
    Display* display = handle ? DisplayFor(handle) : nullptr;
    XWindowAttributes attributes;
    if (!display || !XGetWindowAttributes(display, Window(handle), &attributes))
        return false;
    int clientX = 0, clientY = 0;
    Window child = 0;
    // The outputs are also the inputs, so results go through locals and overwrite them only on
    // success. With the client area at (101, 130), screen (150, 200) becomes (49, 70).
    if (!XTranslateCoordinates(display, attributes.root, Window(handle), x, y, &clientX, &clientY, &child))
        return false;
    x = clientX;
    y = clientY;
    return true;
}

bool TaWindowShowErrorBox(const char* caption, const char* text)
{
    if (!TaWindowHasDisplay())
        return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) == 0;
}

void TaWindowLeaveSignalsToHost()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

void TaWindowPumpEvents()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");  // video may have been started elsewhere
    SDL_Event sdl;
    // Drains everything pending in arrival order, so messages are queued in the order SDL reported
    // the events.
    while (SDL_PollEvent(&sdl))
    {
        STaWindowEvent event;
        if (TranslateSdlEvent(sdl, event))
            TaWindowQueueEvent(event);
        else if (sdl.type == SDL_QUIT)
            TaWindowPostQuitMessage(0);  // the process was asked to end (SIGINT, SIGTERM)
        else
        {
            // Escape also becomes the character message that ends a game's
            // main loop; the key itself still reaches the input layer.
            if (sdl.type == SDL_KEYDOWN && sdl.key.keysym.sym == SDLK_ESCAPE)
            {
                // An Escape that belongs to none of these windows posts nothing, but still goes on
                // to the hook.
                if (const TaWindowHandle window = HandleOfSdlId(sdl.key.windowID))
                    TaWindowPostMessage(window, TA_WM_CHAR, TA_CHAR_ESCAPE, 1);
            }
            // The event is a local that the next poll overwrites, so the hook must copy what it
            // wants to keep.
            if (s_otherEventHook)
                s_otherEventHook(&sdl, s_otherEventUser);
        }
    }
}

void TaWindowSetOtherEventHook(TaWindowOtherEventHook hook, void* user)
{
    s_otherEventHook = hook;
    s_otherEventUser = user;
}

namespace
{
bool s_mouseCaptured = false;
ETaWindowCursor s_systemCursor = TA_WINDOW_CURSOR_ARROW;
}  // namespace

void TaWindowSetMouseCapture(bool capture)
{
    // Recorded before the video check, so TaWindowIsMouseCaptured reports the request, not whether
    // SDL granted it.
    s_mouseCaptured = capture;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

bool TaWindowIsMouseCaptured() { return s_mouseCaptured; }

void TaWindowSetSystemCursor(ETaWindowCursor cursor)
{
    // Indexed by ETaWindowCursor, so the order here must match that enum; a new cursor needs an
    // entry at the same position in both.
    static const SDL_SystemCursor kSdl[] = {
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_NO,
        SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_WAIT,      SDL_SYSTEM_CURSOR_SIZEALL,  SDL_SYSTEM_CURSOR_SIZENS,
        SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENWSE,  SDL_SYSTEM_CURSOR_SIZEWE,
    };
    constexpr int kCount = int(sizeof(kSdl) / sizeof(kSdl[0]));
    // A value outside the table falls back to the arrow, and the arrow is then also what gets
    // recorded: 11 becomes 0.
    if (int(cursor) < 0 || int(cursor) >= kCount)
        cursor = TA_WINDOW_CURSOR_ARROW;
    s_systemCursor = cursor;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // Made once each and kept for the life of the process, as SDL's current
    // cursor must outlive its use.
    static SDL_Cursor* s_cursors[kCount] = {};
    // A cursor that could not be made stays null and is tried again on the next request; until
    // then the current cursor is left alone.
    if (!s_cursors[cursor])
        s_cursors[cursor] = SDL_CreateSystemCursor(kSdl[cursor]);
    if (s_cursors[cursor])
        SDL_SetCursor(s_cursors[cursor]);
}

ETaWindowCursor TaWindowGetSystemCursor() { return s_systemCursor; }
