// The engine's window messages: the main thread's message queue, window
// procedures, each window's user-data slot, and the translation of window
// events (focus, closing, mouse) into messages.
//
// The engine was written around a Win32 message loop, and the display window,
// the main loop and the input devices still speak in its terms: a message is a
// number with two parameters addressed to a window, Post queues it, Send calls
// the window's procedure at once, Dispatch hands a queued message to its
// window's procedure. The numbers are Win32's, so that the callers keep their
// values. Nothing here needs a display: events come from the SDL pump
// (TaWindow.h) or are queued by tests through TaWindowQueueEvent.
//
// A window handle is the native window's id (an X11 window id), so that a
// host (the editor) can hand its own windows to the engine. 0 is "no window":
// a message posted to 0 goes to the thread's queue, a message sent to 0 goes
// nowhere.
//
// Costs: the queue is a deque of 32-byte records; procedures and user data are
// kept in small tables searched linearly (a process has a handful of windows).
// Main thread only: no lock is taken.
#pragma once

#include <cstdint>

typedef uint64_t TaWindowHandle;

// Message numbers.
constexpr uint32_t TA_WM_DESTROY = 0x0002;
constexpr uint32_t TA_WM_ACTIVATE = 0x0006;
constexpr uint32_t TA_WM_CLOSE = 0x0010;
constexpr uint32_t TA_WM_QUIT = 0x0012;
// A character typed into a window; wParam is the character. The platform
// layer makes one for the Escape key (27) only.
constexpr uint32_t TA_WM_CHAR = 0x0102;
constexpr uint32_t TA_CHAR_ESCAPE = 27;
constexpr uint32_t TA_WM_MOUSEMOVE = 0x0200;
constexpr uint32_t TA_WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t TA_WM_LBUTTONUP = 0x0202;
constexpr uint32_t TA_WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t TA_WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t TA_WM_RBUTTONUP = 0x0205;
constexpr uint32_t TA_WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t TA_WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t TA_WM_MBUTTONUP = 0x0208;
constexpr uint32_t TA_WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t TA_WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t TA_WM_MOUSEFIRST = TA_WM_MOUSEMOVE;
constexpr uint32_t TA_WM_MOUSELAST = TA_WM_MOUSEWHEEL;
constexpr uint32_t TA_WM_USER = 0x0400;

// WM_ACTIVATE: the low word of wParam is the state, the high word is non-zero
// while the window is minimised.
constexpr uint32_t TA_WA_INACTIVE = 0;
constexpr uint32_t TA_WA_ACTIVE = 1;
constexpr uint32_t TA_WA_CLICKACTIVE = 2;

// Mouse messages: wParam holds these key-state bits (and, for the wheel, the
// signed distance in its high word, TA_WHEEL_DELTA per notch); lParam holds x
// in its low and y in its high 16 bits, each signed: client coordinates, or
// screen coordinates for the wheel.
constexpr uint32_t TA_MK_LBUTTON = 0x01;
constexpr uint32_t TA_MK_RBUTTON = 0x02;
constexpr uint32_t TA_MK_SHIFT = 0x04;
constexpr uint32_t TA_MK_CONTROL = 0x08;
constexpr uint32_t TA_MK_MBUTTON = 0x10;
constexpr int32_t TA_WHEEL_DELTA = 120;

inline int64_t TaWindowMakeLParam(int32_t x, int32_t y)
{
    return int64_t((uint32_t(uint16_t(int16_t(x))) | (uint32_t(uint16_t(int16_t(y))) << 16)));
}
inline int32_t TaWindowLParamX(int64_t lParam) { return int16_t(uint16_t(uint64_t(lParam) & 0xFFFF)); }
inline int32_t TaWindowLParamY(int64_t lParam) { return int16_t(uint16_t((uint64_t(lParam) >> 16) & 0xFFFF)); }

struct STaWindowMessage
{
    TaWindowHandle Window = 0;  // 0: a thread message (WM_QUIT, notices to no window)
    uint32_t Message = 0;
    uint64_t WParam = 0;
    int64_t LParam = 0;
};

typedef int64_t (*TaWindowProcedure)(TaWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

// Queues a message for the window (0: for the thread).
void TaWindowPostMessage(TaWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
// Queues WM_QUIT with the exit code as wParam.
void TaWindowPostQuitMessage(int32_t exitCode);
// Calls the window's procedure and returns its result; 0 (and nothing done)
// when the window has none, which is the case of window 0.
int64_t TaWindowSendMessage(TaWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
// Reads the oldest queued message, first turning the pending SDL events into
// messages (TaWindowPumpEvents). `filter` 0 takes any message; another handle
// takes only that window's messages (and leaves the others queued). With
// `remove` false the message stays queued. False when none is queued.
bool TaWindowPeekMessage(STaWindowMessage& message, TaWindowHandle filter, bool remove);
// The number of queued messages, without turning pending SDL events into
// messages first.
uint32_t TaWindowGetQueuedMessageCount();
// Hands a message to its window's procedure, or to the default procedure
// when the window has none; returns the result.
int64_t TaWindowDispatchMessage(const STaWindowMessage& message);
// What a window does with a message its procedure leaves alone: WM_CLOSE
// hides an engine window and sends it WM_DESTROY; everything else is 0.
int64_t TaWindowDefaultProcedure(TaWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
// Forgets every queued message (tests, and an application that starts over).
void TaWindowClearMessages();

// The window's procedure (null: none) and user-data slot. Any handle may have
// them, the engine's own windows and a host's alike.
void TaWindowSetProcedure(TaWindowHandle window, TaWindowProcedure procedure);
TaWindowProcedure TaWindowGetProcedure(TaWindowHandle window);
void TaWindowSetUserData(TaWindowHandle window, void* data);
void* TaWindowGetUserData(TaWindowHandle window);
// Forgets the procedure and the user data of a window that is gone.
void TaWindowForget(TaWindowHandle window);

// A window event as the platform reports it, before it becomes a message.
// Keyboard and pad events belong to the input layer and are not listed here.
enum ETaWindowEventKind : uint32_t
{
    TA_WINDOW_EVENT_FOCUS_GAINED = 1,
    TA_WINDOW_EVENT_FOCUS_LOST = 2,
    TA_WINDOW_EVENT_CLOSE = 3,
    TA_WINDOW_EVENT_MOUSE_MOVE = 4,
    TA_WINDOW_EVENT_BUTTON_DOWN = 5,
    TA_WINDOW_EVENT_BUTTON_UP = 6,
    TA_WINDOW_EVENT_WHEEL = 7,
};
enum ETaWindowButton : uint32_t
{
    TA_WINDOW_BUTTON_LEFT = 1,
    TA_WINDOW_BUTTON_MIDDLE = 2,
    TA_WINDOW_BUTTON_RIGHT = 3,
};
struct STaWindowEvent
{
    uint32_t Kind = 0;           // ETaWindowEventKind
    TaWindowHandle Window = 0;   // the window the event happened in
    bool Minimised = false;      // focus events: the window is minimised
    int32_t X = 0, Y = 0;        // mouse: client coordinates; wheel: screen coordinates
    uint32_t Button = 0;         // button events: ETaWindowButton
    uint32_t Clicks = 1;         // button down: 2 for the second click of a double click
    uint32_t KeyState = 0;       // TA_MK_ bits held during the event (after a button change)
    int32_t WheelSteps = 0;      // wheel: notches, positive away from the user
};

// The message an event becomes (Window, Message, WParam, LParam); false for an
// event that makes none (an unknown kind or button).
bool TaWindowTranslateEvent(const STaWindowEvent& event, STaWindowMessage& message);
// Translates the event and queues its message.
void TaWindowQueueEvent(const STaWindowEvent& event);
