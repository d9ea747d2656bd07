// The display window on a headless back-end: its size rules, a host's window,
// and the window procedure's activation and mouse relay, driven by scripted
// window events through the message queue as the main loop reads it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/TaWindowMessages.h"
#include "render/TaDisplayWindow.h"
#include "render/TaRenderBackEnd.h"

namespace
{

STaWindowEvent Event(uint32_t kind, TaWindowHandle window)
{
    STaWindowEvent event;
    event.Kind = kind;
    event.Window = window;
    return event;
}

}  // namespace

class DisplayWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TaRenderSetBackEnd(TA_RENDER_BACKEND_RECORDING);
        TaWindowClearMessages();
        s_sent.clear();
    }
    void TearDown() override
    {
        CTaDisplayWindow::DeleteInstance();
        TaWindowClearMessages();
        for (TaWindowHandle window : {kWindow, kParent, kHost})
            TaWindowForget(window);
        TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL);
    }

    static constexpr TaWindowHandle kWindow = 0x2A00001;  // stands for the engine's window
    static constexpr TaWindowHandle kParent = 0x2A00002;  // a host's window receiving the relay
    static constexpr TaWindowHandle kHost = 0x2A00003;    // a host's own drawing window

    // Every message sent to the parent (or the host) window.
    static inline std::vector<STaWindowMessage> s_sent;
    static int64_t RecordingProcedure(TaWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
    {
        s_sent.push_back(STaWindowMessage{window, message, wParam, lParam});
        return 77;
    }

    // What the main loop does: take each queued message and dispatch it; the
    // messages left for the thread or the parent are collected.
    static std::vector<STaWindowMessage> RunLoop()
    {
        std::vector<STaWindowMessage> left;
        STaWindowMessage message;
        while (TaWindowPeekMessage(message, 0, true))
        {
            if (message.Window == kWindow)
                TaWindowDispatchMessage(message);
            else
                left.push_back(message);
        }
        return left;
    }
};

TEST_F(DisplayWindow, SizeRulesOnAHeadlessBackEnd)
{
    const struct
    {
        unsigned Width, Height;
        bool Fullscreen;
        int Adapter, Mode;
        unsigned ExpectWidth, ExpectHeight;
    } cases[] = {
        {1920, 0, false, -1, -1, 1280, 720},  // either side 0: the default size
        {0, 1080, false, -1, -1, 1280, 720},
        {0, 0, false, 0, 0, 1280, 720},
        {800, 600, false, -1, -1, 800, 600},
        {800, 600, true, 0, -1, 1920, 1080},  // full screen without a mode: the screen's size
        {800, 600, true, -1, 3, 1920, 1080},
        {800, 600, true, -1, -1, 1920, 1080},
        {800, 600, true, 0, 2, 800, 600},     // both ids set: the preset size stays
        {0, 600, true, 1, 4, 1280, 720},      // ... after the default-size rule
    };
    for (const auto& c : cases)
    {
        CTaDisplayWindow::DeleteInstance();
        CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
        window->SetWidth(c.Width);
        window->SetHeight(c.Height);
        window->SetFullscreen(c.Fullscreen);
        window->SetVideoAdapterId(c.Adapter);
        window->SetVideoModeId(c.Mode);
        window->Initialize("Size Rules");
        EXPECT_EQ(c.ExpectWidth, window->GetWidth()) << c.Width << "x" << c.Height << " fs=" << c.Fullscreen
                                                     << " ids " << c.Adapter << "," << c.Mode;
        EXPECT_EQ(c.ExpectHeight, window->GetHeight()) << c.Width << "x" << c.Height << " fs=" << c.Fullscreen
                                                       << " ids " << c.Adapter << "," << c.Mode;
        // Headless: no window at all.
        EXPECT_EQ(0u, window->m_hWindow);
        EXPECT_EQ(0u, window->m_hInputWindow);
        EXPECT_EQ(TA_GPU_WINDOW_NONE, window->GetGpuWindow().Kind);
    }
}

TEST_F(DisplayWindow, StartsEmptyAndKeepsTheTitleUntilRelease)
{
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    EXPECT_EQ(0u, window->GetWidth());
    EXPECT_EQ(0u, window->GetHeight());
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_EQ(-1, window->GetVideoAdapterId());
    EXPECT_EQ(-1, window->GetVideoModeId());
    EXPECT_EQ(0u, window->m_hWindow);
    EXPECT_EQ(0u, window->m_hParentWindow);
    EXPECT_EQ(0u, window->m_hInputWindow);
    window->Initialize("My Game");
    EXPECT_STREQ("My Game", window->GetTitle().GetText());
    EXPECT_FLOAT_EQ(1280.0f / 720.0f, window->GetAspectRatio());
    window->Release();
    EXPECT_TRUE(window->GetTitle().IsEmpty());
    // Without a window the cursor reads as the origin.
    EXPECT_EQ(CTaVector2(0.0f, 0.0f), window->GetCursorPosition());
}

TEST_F(DisplayWindow, APresetHandleCreatesNothingAndKeepsTheHostsProcedure)
{
    TaWindowSetProcedure(kHost, RecordingProcedure);
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    window->m_hWindow = kHost;
    window->m_hInputWindow = kParent;
    window->SetWidth(0);
    window->SetHeight(0);
    TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL);  // not headless: still nothing is made
    window->Initialize("Editor View");
    EXPECT_EQ(kHost, window->m_hWindow);
    EXPECT_EQ(kParent, window->m_hInputWindow);
    EXPECT_EQ(0u, window->GetWidth());  // no size rule either
    EXPECT_EQ(window, TaWindowGetUserData(kHost));
    EXPECT_EQ(&RecordingProcedure, TaWindowGetProcedure(kHost));
    const STaGpuWindow gpu = window->GetGpuWindow();
    EXPECT_EQ(TA_GPU_WINDOW_X11, gpu.Kind);
    EXPECT_EQ(kHost, gpu.Native);
    // A second Initialize only binds again.
    window->Initialize("Editor View");
    EXPECT_EQ(kHost, window->m_hWindow);
    window->Release();
    EXPECT_EQ(kHost, window->m_hWindow);  // a host's window is not the display window's to destroy
}

// The relay table: each scripted event goes through the queue, the main loop
// dispatches the window's messages to the display window's procedure, and
// the notices and relayed messages land where the table says.
TEST_F(DisplayWindow, ActivationAndMouseRelayTable)
{
    struct SExpect
    {
        TaWindowHandle Window;
        uint32_t Message;
        uint64_t WParam;
        int64_t LParam;
    };
    struct SCase
    {
        const char* Name;
        STaWindowEvent Event;
        std::vector<SExpect> Posted;  // left in the queue for the thread (0) or the parent
        std::vector<SExpect> Sent;    // sent to the parent's procedure
    };
    auto event = [](uint32_t kind, auto&& setup) {
        STaWindowEvent e = Event(kind, kWindow);
        setup(e);
        return e;
    };
    auto none = [](STaWindowEvent&) {};
    for (bool withParent : {false, true})
    {
        const TaWindowHandle to = withParent ? kParent : 0;
        const std::vector<SCase> cases = {
            {"focus gained", event(TA_WINDOW_EVENT_FOCUS_GAINED, none), {{to, TA_WM_USER + 2, 0, 0}}, {}},
            {"focus lost", event(TA_WINDOW_EVENT_FOCUS_LOST, none), {{to, TA_WM_USER + 3, 0, 0}}, {}},
            {"lost while minimised",
             event(TA_WINDOW_EVENT_FOCUS_LOST, [](STaWindowEvent& e) { e.Minimised = true; }), {}, {}},
            {"gained while minimised",
             event(TA_WINDOW_EVENT_FOCUS_GAINED, [](STaWindowEvent& e) { e.Minimised = true; }), {}, {}},
            {"close", event(TA_WINDOW_EVENT_CLOSE, none), {{0, TA_WM_QUIT, 0, 0}}, {}},
            {"mouse move",
             event(TA_WINDOW_EVENT_MOUSE_MOVE,
                   [](STaWindowEvent& e) {
                       e.X = 10;
                       e.Y = 20;
                       e.KeyState = TA_MK_LBUTTON | TA_MK_SHIFT;
                   }),
             {},
             {{kParent, TA_WM_MOUSEMOVE, TA_MK_LBUTTON | TA_MK_SHIFT, (20 << 16) | 10}}},
            {"move left of and above the client",
             event(TA_WINDOW_EVENT_MOUSE_MOVE,
                   [](STaWindowEvent& e) {
                       e.X = -5;
                       e.Y = -7;
                   }),
             {},
             {{kParent, TA_WM_MOUSEMOVE, 0, int64_t(0xFFF9FFFBu)}}},
            {"left down",
             event(TA_WINDOW_EVENT_BUTTON_DOWN,
                   [](STaWindowEvent& e) {
                       e.Button = TA_WINDOW_BUTTON_LEFT;
                       e.X = 1;
                       e.Y = 2;
                       e.KeyState = TA_MK_LBUTTON;
                   }),
             {},
             {{kParent, TA_WM_LBUTTONDOWN, TA_MK_LBUTTON, (2 << 16) | 1}}},
            {"left double click",
             event(TA_WINDOW_EVENT_BUTTON_DOWN,
                   [](STaWindowEvent& e) {
                       e.Button = TA_WINDOW_BUTTON_LEFT;
                       e.Clicks = 2;
                       e.KeyState = TA_MK_LBUTTON;
                   }),
             {},
             {{kParent, TA_WM_LBUTTONDBLCLK, TA_MK_LBUTTON, 0}}},
            {"right up",
             event(TA_WINDOW_EVENT_BUTTON_UP, [](STaWindowEvent& e) { e.Button = TA_WINDOW_BUTTON_RIGHT; }),
             {},
             {{kParent, TA_WM_RBUTTONUP, 0, 0}}},
            {"middle double click",
             event(TA_WINDOW_EVENT_BUTTON_DOWN,
                   [](STaWindowEvent& e) {
                       e.Button = TA_WINDOW_BUTTON_MIDDLE;
                       e.Clicks = 2;
                   }),
             {},
             {{kParent, TA_WM_MBUTTONDBLCLK, 0, 0}}},
            {"wheel towards the user",
             event(TA_WINDOW_EVENT_WHEEL,
                   [](STaWindowEvent& e) {
                       e.WheelSteps = -1;
                       e.X = 400;
                       e.Y = 300;
                       e.KeyState = TA_MK_CONTROL;
                   }),
             {},
             {{kParent, TA_WM_MOUSEWHEEL, (uint64_t(0xFF88) << 16) | TA_MK_CONTROL, (300 << 16) | 400}}},
        };
        for (const SCase& c : cases)
        {
            CTaDisplayWindow::DeleteInstance();
            TaWindowClearMessages();
            s_sent.clear();
            TaWindowForget(kWindow);
            CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
            window->m_hWindow = kWindow;
            window->m_hParentWindow = withParent ? kParent : 0;
            window->Initialize("Relay");
            // Stand in for the window Initialize would have made.
            TaWindowSetProcedure(kWindow, CTaDisplayWindow::WindowProcedure);
            TaWindowSetProcedure(kParent, RecordingProcedure);

            TaWindowQueueEvent(c.Event);
            const std::vector<STaWindowMessage> left = RunLoop();
            const std::vector<SExpect>& sent = withParent ? c.Sent : std::vector<SExpect>();
            const std::string label = std::string(c.Name) + (withParent ? " (parent)" : " (no parent)");
            ASSERT_EQ(c.Posted.size(), left.size()) << label;
            for (size_t i = 0; i < left.size(); ++i)
            {
                EXPECT_EQ(c.Posted[i].Window, left[i].Window) << label;
                EXPECT_EQ(c.Posted[i].Message, left[i].Message) << label;
                EXPECT_EQ(c.Posted[i].WParam, left[i].WParam) << label;
                EXPECT_EQ(c.Posted[i].LParam, left[i].LParam) << label;
            }
            ASSERT_EQ(sent.size(), s_sent.size()) << label;
            for (size_t i = 0; i < sent.size(); ++i)
            {
                EXPECT_EQ(sent[i].Window, s_sent[i].Window) << label;
                EXPECT_EQ(sent[i].Message, s_sent[i].Message) << label;
                EXPECT_EQ(sent[i].WParam, s_sent[i].WParam) << label;
                EXPECT_EQ(sent[i].LParam, s_sent[i].LParam) << label;
            }
        }
    }
}

TEST_F(DisplayWindow, ProcedureRowsOfRawMessages)
{
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    window->m_hWindow = kWindow;
    window->m_hParentWindow = kParent;
    window->Initialize("Raw");
    TaWindowSetProcedure(kParent, RecordingProcedure);
    // WA_CLICKACTIVE counts as active; any other word, such as an active
    // window that is minimised, posts nothing; the results are 0.
    EXPECT_EQ(0, CTaDisplayWindow::WindowProcedure(kWindow, TA_WM_ACTIVATE, TA_WA_CLICKACTIVE, 0));
    EXPECT_EQ(0, CTaDisplayWindow::WindowProcedure(kWindow, TA_WM_ACTIVATE, 0x00010001, 0));
    EXPECT_EQ(0, CTaDisplayWindow::WindowProcedure(kWindow, TA_WM_ACTIVATE, 0x00010000, 0));
    // Every message from 0x200 to 0x20A is relayed, whatever the parent answers.
    for (uint32_t message = TA_WM_MOUSEFIRST; message <= TA_WM_MOUSELAST; ++message)
        EXPECT_EQ(0, CTaDisplayWindow::WindowProcedure(kWindow, message, message, -int64_t(message)));
    STaWindowMessage posted;
    ASSERT_TRUE(TaWindowPeekMessage(posted, kParent, true));
    EXPECT_EQ(TA_WM_USER + 2, posted.Message);
    EXPECT_FALSE(TaWindowPeekMessage(posted, 0, false));
    ASSERT_EQ(11u, s_sent.size());
    EXPECT_EQ(TA_WM_MOUSEWHEEL, s_sent.back().Message);
    EXPECT_EQ(-int64_t(TA_WM_MOUSEWHEEL), s_sent.back().LParam);

    // Without a display window in the slot, activation and mouse rows do
    // nothing and still answer 0; destruction still queues quit.
    s_sent.clear();
    EXPECT_EQ(0, CTaDisplayWindow::WindowProcedure(kHost, TA_WM_ACTIVATE, TA_WA_ACTIVE, 0));
    EXPECT_EQ(0, CTaDisplayWindow::WindowProcedure(kHost, TA_WM_MOUSEMOVE, 0, 0));
    EXPECT_FALSE(TaWindowPeekMessage(posted, 0, false));
    EXPECT_TRUE(s_sent.empty());
    EXPECT_EQ(0, CTaDisplayWindow::WindowProcedure(kHost, TA_WM_DESTROY, 0, 0));
    ASSERT_TRUE(TaWindowPeekMessage(posted, 0, true));
    EXPECT_EQ(TA_WM_QUIT, posted.Message);
    EXPECT_EQ(0u, posted.Window);
}
