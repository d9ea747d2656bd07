/*
 * Keeps the main thread's message queue and a table of each window's procedure and user data, and
 * converts window events into Win32-style messages. Events are translated and appended to the
 * queue; peeking pumps SDL first and then takes the oldest match, and dispatching passes it to the
 * window's procedure or the default one. Sending skips the queue and calls the procedure directly.
 * Queue and table are shared by the whole process without locks.
 */
#include "platform/window/TaWindowMessages.h"

#include <deque>
#include <vector>

#include "platform/window/TaWindow.h"

namespace
{

struct SWindowSlots
{
    TaWindowHandle Window = 0;
    TaWindowProcedure Procedure = nullptr;
    void* UserData = nullptr;
};

std::deque<STaWindowMessage>& Queue()
{
    static std::deque<STaWindowMessage> s_queue;
    return s_queue;
}

std::vector<SWindowSlots>& Slots()
{
    static std::vector<SWindowSlots> s_slots;
    return s_slots;
}

// The pointer is good only until the table next grows or shrinks.
SWindowSlots* FindSlots(TaWindowHandle window)
{
    for (SWindowSlots& slots : Slots())
        if (slots.Window == window)
            return &slots;
    return nullptr;
}

// Finds or adds the row. Because a row is added only after a failed search, a window has at most
// one, which lets TaWindowForget stop at its first match.
SWindowSlots& SlotsOf(TaWindowHandle window)
{
    if (SWindowSlots* slots = FindSlots(window))
        return *slots;
    Slots().push_back(SWindowSlots{window, nullptr, nullptr});
    return Slots().back();
}

// The message of a button change: down, up and double click of each button
// follow each other in the message numbers.
uint32_t ButtonMessage(uint32_t button, uint32_t kind, uint32_t clicks)
{
    uint32_t first = 0;
    switch (button)
    {
    case TA_WINDOW_BUTTON_LEFT: first = TA_WM_LBUTTONDOWN; break;
    case TA_WINDOW_BUTTON_RIGHT: first = TA_WM_RBUTTONDOWN; break;
    case TA_WINDOW_BUTTON_MIDDLE: first = TA_WM_MBUTTONDOWN; break;
    default: return 0;
    }
    // A release ignores the click count. For the right button, a press is 0x0204, a release 0x0205
    // and a second press 0x0206; a third click counts as a plain press again and a fourth as a
    // double click.
    if (kind == TA_WINDOW_EVENT_BUTTON_UP)
        return first + 1;
    // Every second click of a run is a double click, as a window that asks for
    // double clicks sees them (down, up, double click, up).
    return clicks >= 2 && clicks % 2 == 0 ? first + 2 : first;
}

}  // namespace

void TaWindowPostMessage(TaWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    Queue().push_back(STaWindowMessage{window, message, wParam, lParam});
}

void TaWindowPostQuitMessage(int32_t exitCode)
{
    // Going through uint32_t keeps the upper half of wParam zero: exit code -1 is stored as
    // 0xFFFFFFFF, and casting the low 32 bits back to int32_t restores it.
    TaWindowPostMessage(0, TA_WM_QUIT, uint64_t(uint32_t(exitCode)), 0);
}

int64_t TaWindowSendMessage(TaWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    if (window == 0)
        return 0;
    // Unlike dispatching, a window without a procedure does not fall back to the default one.
    TaWindowProcedure procedure = TaWindowGetProcedure(window);
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

bool TaWindowPeekMessage(STaWindowMessage& message, TaWindowHandle filter, bool remove)
{
    // Must come before the iterator is taken: pumping appends to this deque, which invalidates its
    // iterators.
    TaWindowPumpEvents();
    std::deque<STaWindowMessage>& queue = Queue();
    for (auto it = queue.begin(); it != queue.end(); ++it)
    {
        // The quit message is addressed to window 0, so a loop that filters by window does not
        // receive it.
        if (filter != 0 && it->Window != filter)
            continue;
        message = *it;
        if (remove)
            queue.erase(it);
        return true;
    }
    return false;
}

uint32_t TaWindowGetQueuedMessageCount() { return uint32_t(Queue().size()); }

int64_t TaWindowDispatchMessage(const STaWindowMessage& message)
{
    // Thread messages such as TA_WM_QUIT have no procedure to go to; the loop has to act on them
    // itself.
    if (message.Window == 0)
        return 0;
    if (TaWindowProcedure procedure = TaWindowGetProcedure(message.Window))
        return procedure(message.Window, message.Message, message.WParam, message.LParam);
    return TaWindowDefaultProcedure(message.Window, message.Message, message.WParam, message.LParam);
}

int64_t TaWindowDefaultProcedure(TaWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    if (message == TA_WM_CLOSE)
    {
        // The window goes out of sight at once; the SDL window itself lives on
        // until its owner destroys it, because a GPU device may still be bound
        // to it while the application shuts down.
        TaWindowHide(window);
        // Sent, not posted, so the procedure has handled TA_WM_DESTROY by the time this returns. A
        // procedure that handles TA_WM_CLOSE without calling this function keeps its window
        // visible.
        TaWindowSendMessage(window, TA_WM_DESTROY, 0, 0);
    }
    return 0;
}

void TaWindowClearMessages() { Queue().clear(); }

void TaWindowSetProcedure(TaWindowHandle window, TaWindowProcedure procedure)
{
    // Refusing 0 keeps it out of the table, so looking up window 0 finds no procedure. Setting
    // null clears the procedure but keeps the row and its user data.
    if (window != 0)
        SlotsOf(window).Procedure = procedure;
}

TaWindowProcedure TaWindowGetProcedure(TaWindowHandle window)
{
    const SWindowSlots* slots = FindSlots(window);
    return slots ? slots->Procedure : nullptr;
}

void TaWindowSetUserData(TaWindowHandle window, void* data)
{
    if (window != 0)
        SlotsOf(window).UserData = data;
}

void* TaWindowGetUserData(TaWindowHandle window)
{
    const SWindowSlots* slots = FindSlots(window);
    return slots ? slots->UserData : nullptr;
}

// Messages already queued for the window stay queued; once dispatched they reach the default
// procedure.
void TaWindowForget(TaWindowHandle window)
{
    std::vector<SWindowSlots>& slots = Slots();
    for (auto it = slots.begin(); it != slots.end(); ++it)
        if (it->Window == window)
        {
            slots.erase(it);
            return;
        }
}

bool TaWindowTranslateEvent(const STaWindowEvent& event, STaWindowMessage& message)
{
    // Clears whatever the caller's message held, so fields an event does not set are 0.
    message = STaWindowMessage();
    message.Window = event.Window;
    // Sets the lowest bit of the high word: gaining focus while minimised gives 0x10001.
    const uint64_t minimised = event.Minimised ? 0x10000u : 0u;
    switch (event.Kind)
    {
    case TA_WINDOW_EVENT_FOCUS_GAINED:
        message.Message = TA_WM_ACTIVATE;
        message.WParam = TA_WA_ACTIVE | minimised;
        return true;
    case TA_WINDOW_EVENT_FOCUS_LOST:
        message.Message = TA_WM_ACTIVATE;
        message.WParam = TA_WA_INACTIVE | minimised;
        return true;
    case TA_WINDOW_EVENT_CLOSE:
        message.Message = TA_WM_CLOSE;
        return true;
    case TA_WINDOW_EVENT_MOUSE_MOVE:
        message.Message = TA_WM_MOUSEMOVE;
        message.WParam = event.KeyState & 0xFFFF;
        message.LParam = TaWindowMakeLParam(event.X, event.Y);
        return true;
    case TA_WINDOW_EVENT_BUTTON_DOWN:
    case TA_WINDOW_EVENT_BUTTON_UP:
        message.Message = ButtonMessage(event.Button, event.Kind, event.Clicks);
        message.WParam = event.KeyState & 0xFFFF;
        message.LParam = TaWindowMakeLParam(event.X, event.Y);
        // An unknown button gave message number 0, which means there is nothing to queue.
        return message.Message != 0;
    case TA_WINDOW_EVENT_WHEEL:
    {
        message.Message = TA_WM_MOUSEWHEEL;
        // The distance is a signed 16-bit field: a burst of notches beyond it
        // is cut to its limit.
        int64_t delta = int64_t(event.WheelSteps) * TA_WHEEL_DELTA;
        // 273 notches (32760) still fit; 300 would be 36000 and are cut to 32767.
        delta = delta > INT16_MAX ? INT16_MAX : delta < INT16_MIN ? INT16_MIN : delta;
        // The cast to uint16_t stops a negative distance from spreading its sign over the upper
        // bits. One notch towards the user is -120, stored as 0xFF88, so wParam is 0xFF880000 with
        // no keys held.
        message.WParam = (uint64_t(uint16_t(int16_t(delta))) << 16) | (event.KeyState & 0xFFFF);
        message.LParam = TaWindowMakeLParam(event.X, event.Y);
        return true;
    }
    default:
        return false;
    }
}

void TaWindowQueueEvent(const STaWindowEvent& event)
{
    STaWindowMessage message;
    if (TaWindowTranslateEvent(event, message))
        Queue().push_back(message);
}
