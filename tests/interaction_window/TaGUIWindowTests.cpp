// The GUI in a real window under a virtual X server: xdotool moves and
// clicks the mouse as a user would, the window's messages reach the control
// manager as the main loop hands them on. A click on a button fires its
// signal once and its release frees the mouse capture; the client area's
// top-left pixel is over the root.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/TaTestSupport.h"
#include "interaction/gui/TaGUITestSupport.h"
#include "platform/os/TaOsProcess.h"
#include "platform/window/TaWindow.h"

namespace gui_window_tests
{

void RunTool(const std::vector<std::string>& args)
{
    STaOsChildProcess child;
    ETaOsStartFailure failure;
    int32_t error = 0;
    ASSERT_TRUE(TaOsStartProcess("xdotool", args, child, failure, error)) << "xdotool could not be started";
    EXPECT_EQ(0, TaOsWaitProcess(child)) << child.err;
}

class GUIOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TaWindowHasDisplay()) << "these tests need a display: run them under xvfb-run";
        TTaString<char> error;
        m_window = TaWindowCreate("gui test", 100, 100, 400, 300, TA_WINDOW_STYLE_CAPTION, 0, error);
        ASSERT_NE(0u, m_window) << error.GetText();
        TaWindowShow(m_window);
        RunTool({"windowfocus", "--sync", std::to_string(m_window)});
        CTaDisplayWindow* display = CTaDisplayWindow::GetInstance();
        display->SetWidth(400);
        display->SetHeight(300);
        display->m_hWindow = m_window;
        // The sample library's sizes (no device: no textures).
        CTaSpriteManager::GetInstance()->Initialize("");
        ta_gui_test::AddSampleLibrary(false);
        CTaGUIControlManager::GetInstance()->Initialize();
    }
    void TearDown() override
    {
        CTaGUIControlManager::DeleteInstance();
        CTaSpriteManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        CTaDisplayWindow::GetInstance()->m_hWindow = 0;
        CTaDisplayWindow::DeleteInstance();
        if (m_window)
            TaWindowDestroy(m_window);
        TaWindowClearMessages();
    }
    static CTaGUIControlManager* Manager() { return CTaGUIControlManager::GetInstance(); }

    // Frames as the main loop runs them (the window's mouse messages handed
    // to the GUI) until `done` holds, for at most the shared wait limit.
    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
        while (std::chrono::steady_clock::now() < end)
        {
            STaWindowMessage message;
            while (TaWindowPeekMessage(message, 0, true))
                Manager()->NotifyWindowMessage(message.Message);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void MoveTo(int x, int y)
    {
        RunTool({"mousemove", "--sync", "--window", std::to_string(m_window), std::to_string(x), std::to_string(y)});
    }

    TaWindowHandle m_window = 0;
};

struct CCounter : CTaGUIInterface
{
    void Count(CTaArray<void*>) { ++Calls; }
    int Calls = 0;
};

TEST_F(GUIOnScreen, AClickFiresTheButtonOnceAndReleasesTheCapture)
{
    CTaGUIControlButton* button = Manager()->CreateButton(
        TTaString<char>("ok"), 100, -100, nullptr, CTaIdentifier("gui"), TTaString<char>("button_up"),
        TTaString<char>("button_over"), TTaString<char>("button_down"), TTaString<char>("button_disabled"),
        CTaGUIControlButton::e_text_align_center);
    ASSERT_EQ(40.0f, button->GetWidth());
    CCounter counter;
    CTaGUIFunctor functor(&counter, static_cast<CTaGUIFunctor::TMethod>(&CCounter::Count));
    button->RegisterSlot(CTaGUIControl::e_signal_pressed, &functor);

    MoveTo(5, 5);
    MoveTo(110, 110); // client pixels: the button covers (100, 100) to (140, 120)
    ASSERT_TRUE(FramesUntil([&] { return Manager()->GetOverControl() == button; }))
        << "over: " << ta_gui_test::NameOf(Manager()->GetOverControl());
    RunTool({"mousedown", "1"});
    ASSERT_TRUE(FramesUntil([&] { return Manager()->GetCapture() == button; }));
    EXPECT_TRUE(TaWindowIsMouseCaptured());
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(1, counter.Calls);
    RunTool({"mouseup", "1"});
    ASSERT_TRUE(FramesUntil([&] { return Manager()->GetCapture() == nullptr; }));
    EXPECT_FALSE(TaWindowIsMouseCaptured());
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(1, counter.Calls);
}

TEST_F(GUIOnScreen, TheClientsTopLeftPixelIsOverTheRoot)
{
    MoveTo(50, 50);
    MoveTo(0, 0);
    ASSERT_TRUE(FramesUntil([&] { return Manager()->GetOverControl() == Manager()->GetRoot(); }))
        << "over: " << ta_gui_test::NameOf(Manager()->GetOverControl());
    const CTaVector2 cursor = CTaGUIControl::GetCursorPosition();
    EXPECT_EQ(-200.0f, cursor.x);
    EXPECT_EQ(150.0f, cursor.y);
    EXPECT_EQ(-200.0f, Manager()->GetRoot()->GetWorldPositionX());
    EXPECT_EQ(150.0f, Manager()->GetRoot()->GetWorldPositionY());
}

}  // namespace gui_window_tests
