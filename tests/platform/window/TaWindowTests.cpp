// The window layer: the translation of window events into messages, the
// queue, and real SDL windows on a display. ctest runs this program under
// xvfb-run with a 1920 × 1080 screen and no window manager; geometry is
// checked against xwininfo, and pointer, focus and close events are made by
// xdotool and by a second X connection, as a user's actions would be.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/TaTestSupport.h"
#include "platform/os/TaOsProcess.h"
#include "platform/window/TaWindow.h"

namespace
{

// Runs a tool to its end; its standard output, or a failure.
std::string RunTool(const char* program, const std::vector<std::string>& args)
{
    // Both kinds of failure are non-fatal, so the calling test goes on. A tool that cannot start
    // gives an empty string, while one that ends with a non-zero code still gives the output it
    // wrote.
    STaOsChildProcess child;
    ETaOsStartFailure failure;
    int32_t error = 0;
    if (!TaOsStartProcess(program, args, child, failure, error))
    {
        ADD_FAILURE() << program << " could not be started";
        return "";
    }
    const int code = TaOsWaitProcess(child);
    EXPECT_EQ(0, code) << program << ": " << child.err;
    return child.out;
}

// The number after `label` in xwininfo's report of the window.
int WinInfo(TaWindowHandle window, const std::string& label)
{
    // The handle is passed on as a decimal X window id, a form that xwininfo accepts for -id.
    const std::string out = RunTool("xwininfo", {"-id", std::to_string(window)});
    const size_t at = out.find(label);
    if (at == std::string::npos)
    {
        ADD_FAILURE() << "xwininfo has no " << label << ":\n" << out;
        // No test expects this value, so the caller's own comparison fails as well.
        return -99999;
    }
    // stoi skips the blanks after the label and stops at the first character that is not a digit.
    // It throws when no number follows, so the label has to include its colon.
    return std::stoi(out.substr(at + label.size()));
}

bool WinInfoSays(TaWindowHandle window, const std::string& text)
{
    return RunTool("xwininfo", {"-id", std::to_string(window)}).find(text) != std::string::npos;
}

// Pumps the events until a queued message of the window satisfies `want`
// (removing the messages read on the way), for at most the shared wait limit.
bool WaitForMessage(TaWindowHandle window, const std::function<bool(const STaWindowMessage&)>& want,
                    STaWindowMessage* found = nullptr)
{
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
    while (std::chrono::steady_clock::now() < end)
    {
        STaWindowMessage message;
        // Messages that do not match are lost, so successive waits must ask for messages in the
        // order in which they arrive, such as button down before button up. On a match the loop
        // stops at once, and later messages stay queued for the next wait.
        while (TaWindowPeekMessage(message, window, true))
            if (want(message))
            {
                if (found)
                    *found = message;
                return true;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

// Fixture for tests with real windows. Make records each window it creates, and TearDown destroys
// those still recorded. The message queue is shared by the tests of the process, so it is emptied
// on both sides of each test.
class WindowOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test tries to create windows
        // without a display.
        ASSERT_TRUE(TaWindowHasDisplay()) << "these tests need a display: run them under xvfb-run";
        TaWindowClearMessages();
    }
    void TearDown() override
    {
        // A test that destroys its window itself must also clear m_Windows, or the handle would be
        // destroyed a second time here.
        for (TaWindowHandle window : m_Windows)
            TaWindowDestroy(window);
        // Emptied after the windows are gone, so that messages caused by their destruction do not
        // reach the next test.
        TaWindowClearMessages();
    }
    TaWindowHandle Make(int32_t x, int32_t y, int32_t width, int32_t height,
                        uint32_t style = TA_WINDOW_STYLE_CAPTION, TaWindowHandle parent = 0)
    {
        TTaString<char> error;
        const TaWindowHandle window = TaWindowCreate("window test", x, y, width, height, style, parent, error);
        // ASSERT macros cannot be used in a function that returns a value, so this only records
        // the failure. Callers repeat the check with ASSERT_NE to stop the test.
        EXPECT_NE(0u, window) << error.GetText();
        if (window)
            m_Windows.push_back(window);
        return window;
    }
    std::vector<TaWindowHandle> m_Windows;
};


TEST(WindowEvents, TranslationEdgeCases)
{
    STaWindowEvent event;
    // No window has this handle: the event is filled in by hand, so this test needs no display.
    event.Window = 5;
    STaWindowMessage message;

    event.Kind = TA_WINDOW_EVENT_BUTTON_DOWN;
    event.Button = TA_WINDOW_BUTTON_RIGHT;
    // Odd click counts give a plain press and even ones a double click, so a third quick click
    // starts a new pair instead of being a second double click.
    const struct
    {
        uint32_t Clicks;
        uint32_t Message;
    } clicks[] = {{1, TA_WM_RBUTTONDOWN}, {2, TA_WM_RBUTTONDBLCLK}, {3, TA_WM_RBUTTONDOWN}, {4, TA_WM_RBUTTONDBLCLK}};
    for (const auto& c : clicks)
    {
        event.Clicks = c.Clicks;
        ASSERT_TRUE(TaWindowTranslateEvent(event, message));
        EXPECT_EQ(c.Message, message.Message) << c.Clicks << " clicks";
    }
    event.Button = 9;  // a side button: not a window message
    EXPECT_FALSE(TaWindowTranslateEvent(event, message));
    event.Kind = 99;
    EXPECT_FALSE(TaWindowTranslateEvent(event, message));

    // The wheel distance is a signed 16-bit field: a burst is cut to its limit.
    event.Kind = TA_WINDOW_EVENT_WHEEL;
    // One step is 120 units. 300 steps would be 36000, above the signed limit of 32767, so the
    // field holds 0x7FFF; -300 steps are cut to -32768, which is 0x8000.
    const struct
    {
        int32_t Steps;
        uint16_t Field;
    } wheels[] = {{1, 120}, {-2, uint16_t(-240)}, {300, 0x7FFF}, {-300, 0x8000}};
    for (const auto& w : wheels)
    {
        event.WheelSteps = w.Steps;
        ASSERT_TRUE(TaWindowTranslateEvent(event, message));
        // The distance is in bits 16 to 31 of WParam. The table holds it as unsigned bits, so -240
        // is compared in its 16-bit form.
        EXPECT_EQ(w.Field, uint16_t(message.WParam >> 16)) << w.Steps << " steps";
    }
    // Both ends of the signed 16-bit range must survive packing. Without sign extension -32768
    // would come back as 32768.
    EXPECT_EQ(-32768, TaWindowLParamX(TaWindowMakeLParam(-32768, 32767)));
    EXPECT_EQ(32767, TaWindowLParamY(TaWindowMakeLParam(-32768, 32767)));
}

TEST(WindowEvents, QueueFiltersByWindowAndSendReachesOnlyProcedures)
{
    TaWindowClearMessages();
    // 7 and 8 are mere numbers here: posting and filtering work on the handle value without a real
    // window.
    TaWindowPostMessage(7, 0x500, 1, 2);
    TaWindowPostMessage(8, 0x501, 3, 4);
    TaWindowPostQuitMessage(3);
    STaWindowMessage message;
    // The first peek leaves the message queued, the second takes it out, and the third finds
    // nothing for window 8 although other messages are still waiting.
    ASSERT_TRUE(TaWindowPeekMessage(message, 8, false));
    EXPECT_EQ(0x501u, message.Message);
    ASSERT_TRUE(TaWindowPeekMessage(message, 8, true));
    EXPECT_FALSE(TaWindowPeekMessage(message, 8, true));
    // A filter of 0 accepts messages of any window, oldest first: the one for window 7, then the
    // quit message with its exit code in WParam.
    ASSERT_TRUE(TaWindowPeekMessage(message, 0, true));
    EXPECT_EQ(7u, message.Window);
    ASSERT_TRUE(TaWindowPeekMessage(message, 0, true));
    EXPECT_EQ(TA_WM_QUIT, message.Message);
    EXPECT_EQ(3u, message.WParam);
    EXPECT_FALSE(TaWindowPeekMessage(message, 0, true));

    // Static, so that the procedure can count its calls without a capture.
    static int s_calls = 0;
    TaWindowSetProcedure(9, [](TaWindowHandle, uint32_t, uint64_t wParam, int64_t) -> int64_t {
        ++s_calls;
        return int64_t(wParam) * 2;
    });
    // Sending calls the procedure directly and hands back its result, here 21 * 2. The two sends
    // after it find no procedure, return 0 and leave the count at 1.
    EXPECT_EQ(42, TaWindowSendMessage(9, 0x600, 21, 0));
    EXPECT_EQ(0, TaWindowSendMessage(0, 0x600, 21, 0));   // no window
    EXPECT_EQ(0, TaWindowSendMessage(10, 0x600, 21, 0));  // no procedure
    EXPECT_EQ(1, s_calls);
    TaWindowForget(9);
    EXPECT_EQ(nullptr, TaWindowGetProcedure(9));
}

TEST_F(WindowOnScreen, ACaptionWindowHasTheAskedClientAreaWhereItIsPlaced)
{
    const TaWindowHandle window = Make(50, 60, 300, 200);
    ASSERT_NE(0u, window);
    EXPECT_TRUE(TaWindowIsEngineWindow(window));
    EXPECT_NE(nullptr, TaWindowGetSdlWindow(window));
    TaWindowShow(window);
    STaWindowRect rect, client;
    ASSERT_TRUE(TaWindowGetRect(window, rect));
    ASSERT_TRUE(TaWindowGetClientRect(window, client));
    EXPECT_EQ(0, client.Left);
    EXPECT_EQ(300, client.Right);
    EXPECT_EQ(200, client.Bottom);
    // No window manager: no frame, so the outer rectangle is the client's.
    EXPECT_EQ(50, rect.Left);
    EXPECT_EQ(60, rect.Top);
    EXPECT_EQ(350, rect.Right);
    EXPECT_EQ(260, rect.Bottom);
    EXPECT_EQ(50, WinInfo(window, "Absolute upper-left X:"));
    EXPECT_EQ(60, WinInfo(window, "Absolute upper-left Y:"));

    // The rectangle holds edges, not sizes: 500 - 100 gives a width of 400 and 420 - 120 a height
    // of 300.
    ASSERT_TRUE(TaWindowMove(window, STaWindowRect{100, 120, 500, 420}));
    EXPECT_TRUE(WinInfoSays(window, "Map State: IsViewable"));
    EXPECT_EQ(100, WinInfo(window, "Absolute upper-left X:"));
    EXPECT_EQ(120, WinInfo(window, "Absolute upper-left Y:"));
    EXPECT_EQ(400, WinInfo(window, "Width:"));
    EXPECT_EQ(300, WinInfo(window, "Height:"));

    TaWindowDestroy(window);
    // The window is already destroyed, so TearDown must not find its handle.
    m_Windows.clear();
    EXPECT_FALSE(TaWindowIsEngineWindow(window));
    EXPECT_EQ(nullptr, TaWindowGetSdlWindow(window));
    EXPECT_FALSE(TaWindowMove(window, rect));
}

TEST_F(WindowOnScreen, AChildWindowLivesInsideItsParent)
{
    // The host belongs to a separate X connection and is not made by the window layer, like a
    // window of another program.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    const ::Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 200, 100, 640, 480, 0, 0, 0);
    XMapWindow(display, host);
    // Xlib buffers requests. Without the sync the server might not know the host yet when the
    // other connection names it as parent.
    XSync(display, False);
    const TaWindowHandle child = Make(20, 30, 160, 120, TA_WINDOW_STYLE_CHILD, host);
    ASSERT_NE(0u, child);
    TaWindowShow(child);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Asks the server for the real parent, since a correct position alone would not prove it. Xlib
    // allocates the list of children and the caller frees it; the list is null when there are
    // none.
    ASSERT_TRUE(XQueryTree(display, ::Window(child), &root, &parent, &children, &count));
    if (children)
        XFree(children);
    EXPECT_EQ(host, parent);
    // The child's position is relative to the host, which has no border: 200 + 20 = 220 and 100 +
    // 30 = 130.
    EXPECT_EQ(220, WinInfo(child, "Absolute upper-left X:"));
    EXPECT_EQ(130, WinInfo(child, "Absolute upper-left Y:"));
    // The child goes first, because destroying the host would make the server destroy its
    // subwindows too.
    TaWindowDestroy(child);
    m_Windows.clear();
    XDestroyWindow(display, host);
    XCloseDisplay(display);
}

TEST_F(WindowOnScreen, ScreenCursorAndClientCoordinates)
{
    int32_t width = 0, height = 0;
    ASSERT_TRUE(TaWindowGetScreenSize(width, height));
    EXPECT_EQ(1920, width);
    EXPECT_EQ(1080, height);

    const TaWindowHandle window = Make(100, 100, 400, 300);
    ASSERT_NE(0u, window);
    TaWindowShow(window);
    RunTool("xdotool", {"mousemove", "--sync", "500", "400"});
    int32_t x = 0, y = 0;
    ASSERT_TRUE(TaWindowGetCursorPos(x, y));
    EXPECT_EQ(500, x);
    EXPECT_EQ(400, y);
    ASSERT_TRUE(TaWindowScreenToClient(window, x, y));
    // The client area starts at (100, 100), so the screen point (500, 400) becomes (400, 300).
    EXPECT_EQ(400, x);
    EXPECT_EQ(300, y);
    x = 20;
    y = 10;
    ASSERT_TRUE(TaWindowScreenToClient(window, x, y));
    // Points left of or above the window give negative values and are not clamped: 20 - 100 = -80
    // and 10 - 100 = -90.
    EXPECT_EQ(-80, x);
    EXPECT_EQ(-90, y);
    EXPECT_FALSE(TaWindowScreenToClient(0, x, y));
}

TEST_F(WindowOnScreen, PointerEventsBecomeMouseMessagesInClientCoordinates)
{
    const TaWindowHandle window = Make(100, 100, 400, 300);
    ASSERT_NE(0u, window);
    TaWindowShow(window);
    // Starts outside the window, so that the second move is a real change wherever an earlier test
    // left the pointer.
    RunTool("xdotool", {"mousemove", "--sync", "10", "10"});
    RunTool("xdotool", {"mousemove", "--sync", "150", "160"});
    STaWindowMessage message;
    ASSERT_TRUE(WaitForMessage(
        window,
        [](const STaWindowMessage& m) {
            // The position is part of the condition: 150 - 100 = 50 and 160 - 100 = 60. Moves to
            // other points are skipped.
            return m.Message == TA_WM_MOUSEMOVE && TaWindowLParamX(m.LParam) == 50 && TaWindowLParamY(m.LParam) == 60;
        },
        &message))
        << "no mouse move to (50, 60)";
    RunTool("xdotool", {"click", "1"});
    ASSERT_TRUE(WaitForMessage(window, [](const STaWindowMessage& m) { return m.Message == TA_WM_LBUTTONDOWN; },
                               &message));
    EXPECT_EQ(uint64_t(TA_MK_LBUTTON), message.WParam & TA_MK_LBUTTON);
    EXPECT_EQ(50, TaWindowLParamX(message.LParam));
    EXPECT_EQ(60, TaWindowLParamY(message.LParam));
    ASSERT_TRUE(
        WaitForMessage(window, [](const STaWindowMessage& m) { return m.Message == TA_WM_LBUTTONUP; }, &message));
    RunTool("xdotool", {"click", "5"});  // one notch towards the user
    ASSERT_TRUE(
        WaitForMessage(window, [](const STaWindowMessage& m) { return m.Message == TA_WM_MOUSEWHEEL; }, &message));
    // The cast to int16_t brings back the sign of the distance; as a plain unsigned field it would
    // be a large positive number.
    EXPECT_EQ(int16_t(-TA_WHEEL_DELTA), int16_t(uint16_t(message.WParam >> 16)));
    // A wheel message keeps 150 and 160, whereas the button message at the same point held 50 and
    // 60.
    EXPECT_EQ(150, TaWindowLParamX(message.LParam));  // screen coordinates
    EXPECT_EQ(160, TaWindowLParamY(message.LParam));
}

TEST_F(WindowOnScreen, FocusChangesBecomeActivateMessages)
{
    // The windows do not overlap. Both are shown before the focus moves, because X refuses the
    // input focus to a window that is not viewable.
    const TaWindowHandle first = Make(0, 0, 200, 200);
    const TaWindowHandle second = Make(300, 0, 200, 200);
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, second);
    TaWindowShow(first);
    TaWindowShow(second);
    RunTool("xdotool", {"windowfocus", "--sync", std::to_string(first)});
    EXPECT_TRUE(WaitForMessage(first, [](const STaWindowMessage& m) {
        return m.Message == TA_WM_ACTIVATE && m.WParam == TA_WA_ACTIVE;
    })) << "no activation of the focused window";
    RunTool("xdotool", {"windowfocus", "--sync", std::to_string(second)});
    // The wait is on the first window again: it is the one that must be told about the loss.
    EXPECT_TRUE(WaitForMessage(first, [](const STaWindowMessage& m) {
        return m.Message == TA_WM_ACTIVATE && m.WParam == TA_WA_INACTIVE;
    })) << "no deactivation of the window that lost the focus";
}

TEST_F(WindowOnScreen, ClosingHidesTheWindowAndSendsDestroy)
{
    const TaWindowHandle window = Make(10, 10, 200, 150);
    ASSERT_NE(0u, window);
    TaWindowShow(window);
    // Static, so that the procedure needs no capture; it is cleared because it would keep its
    // contents if the test were repeated in one process.
    static std::vector<uint32_t> s_seen;
    s_seen.clear();
    // Records each message before passing it on, so the close is listed ahead of the destroy that
    // handling it brings about.
    TaWindowSetProcedure(window, [](TaWindowHandle w, uint32_t message, uint64_t wParam, int64_t lParam) {
        s_seen.push_back(message);
        return TaWindowDefaultProcedure(w, message, wParam, lParam);
    });
    // What a window manager sends when the user closes the window.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = ::Window(window);
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window.
    XSendEvent(display, ::Window(window), False, NoEventMask, &close);
    XSync(display, False);
    XCloseDisplay(display);

    STaWindowMessage message;
    ASSERT_TRUE(
        WaitForMessage(window, [](const STaWindowMessage& m) { return m.Message == TA_WM_CLOSE; }, &message));
    TaWindowDispatchMessage(message);
    ASSERT_EQ(2u, s_seen.size());
    EXPECT_EQ(TA_WM_CLOSE, s_seen[0]);
    EXPECT_EQ(TA_WM_DESTROY, s_seen[1]);
    // xwininfo can still find the window, so closing has only unmapped it; TearDown destroys it.
    EXPECT_TRUE(WinInfoSays(window, "Map State: IsUnMapped"));
    // SDL queues no quit of its own for the last window.
    while (TaWindowPeekMessage(message, 0, true))
        EXPECT_NE(TA_WM_QUIT, message.Message);
}
