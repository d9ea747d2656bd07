// The input driver on a real display: ctest runs this program under xvfb-run
// (a US keyboard map, no window manager) and xdotool types into an engine
// window as a user would. Keys go by position: the key that bears Q on this
// map is the engine's "a", the one that bears M its "semicolon".
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/TaTestSupport.h"
#include "interaction/TaInputDriver.h"
#include "platform/os/TaOsProcess.h"
#include "platform/window/TaWindow.h"

namespace input_window_tests
{


void RunTool(const char* program, const std::vector<std::string>& args)
{
    STaOsChildProcess child;
    ETaOsStartFailure failure;
    int32_t error = 0;
    ASSERT_TRUE(TaOsStartProcess(program, args, child, failure, error)) << program << " could not be started";
    EXPECT_EQ(0, TaOsWaitProcess(child)) << program << ": " << child.err;
}

class InputOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TaWindowHasDisplay()) << "these tests need a display: run them under xvfb-run";
        TTaString<char> error;
        m_window = TaWindowCreate("input test", 100, 100, 400, 300, TA_WINDOW_STYLE_CAPTION, 0, error);
        ASSERT_NE(0u, m_window) << error.GetText();
        TaWindowShow(m_window);
        RunTool("xdotool", {"windowfocus", "--sync", std::to_string(m_window)});
        m_driver = CTaInputDriver::GetInstance();
        m_driver->SetBackend(nullptr);
        m_driver->Initialize(nullptr);
    }
    void TearDown() override
    {
        if (m_driver)
            m_driver->Release();
        if (m_window)
            TaWindowDestroy(m_window);
        TaWindowClearMessages();
    }

    // Runs frames as a game does (messages dispatched, then the update) until
    // `done` holds, for at most the shared wait limit.
    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
        while (std::chrono::steady_clock::now() < end)
        {
            STaWindowMessage message;
            while (TaWindowPeekMessage(message, 0, true))
                m_messages.push_back(message.Message);
            m_driver->Update(1.0f / 60.0f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    float Key(uint32_t entry) const
    {
        return m_driver->GetDeviceState(m_driver->GetDevice(TA_INPUT_DEVICE_KEYBOARD), entry);
    }

    TaWindowHandle m_window = 0;
    CTaInputDriver* m_driver = nullptr;
    std::vector<uint32_t> m_messages;
};

TEST_F(InputOnScreen, KeysGoByPosition)
{
    const struct
    {
        const char* Key;
        uint32_t Entry;     // the entry it sets
        uint32_t NotEntry;  // the entry of the letter it bears
    } cases[] = {
        {"q", 20, 36},  // "a", not "q"
        {"m", 66, 32},  // "semicolon", not "m"
    };
    for (const auto& c : cases)
    {
        RunTool("xdotool", {"keydown", c.Key});
        EXPECT_TRUE(FramesUntil([&] { return Key(c.Entry) == 1.0f; })) << c.Key << " never set entry " << c.Entry;
        for (uint32_t entry = 0; entry < CTaInputDeviceKeyboard::STATE_COUNT; ++entry)
            EXPECT_EQ(entry == c.Entry ? 1.0f : 0.0f, Key(entry)) << c.Key << ": entry " << entry;
        EXPECT_EQ(0.0f, Key(c.NotEntry));
        RunTool("xdotool", {"keyup", c.Key});
        EXPECT_TRUE(FramesUntil([&] { return Key(c.Entry) == 0.0f; })) << c.Key << " never released";
    }
}

TEST_F(InputOnScreen, TheMouseAndTheWindowBothSeeAClick)
{
    const auto* mouse = static_cast<const CTaInputDeviceMouse*>(m_driver->GetDevice(TA_INPUT_DEVICE_MOUSE));
    RunTool("xdotool", {"mousemove", "--sync", "10", "10"});  // --sync waits for a move: start elsewhere
    RunTool("xdotool", {"mousemove", "--sync", "320", "240"});
    CTaVector2 at;
    ASSERT_TRUE(FramesUntil([&] {
        mouse->GetAbsolute(at);
        return at.x == 320.0f && at.y == 240.0f;
    })) << "the cursor is at (" << at.x << ", " << at.y << ")";

    RunTool("xdotool", {"mousedown", "3"});
    EXPECT_TRUE(FramesUntil([&] { return mouse->IsPressed(CTaInputDeviceMouse::BUTTON_RIGHT); }));
    EXPECT_FALSE(mouse->IsPressed(CTaInputDeviceMouse::BUTTON_MIDDLE));
    RunTool("xdotool", {"mouseup", "3"});
    EXPECT_TRUE(FramesUntil([&] { return !mouse->IsPressed(CTaInputDeviceMouse::BUTTON_RIGHT); }));
    // The window's loop received the button as messages all the same.
    EXPECT_NE(m_messages.end(), std::find(m_messages.begin(), m_messages.end(), TA_WM_RBUTTONDOWN));
    EXPECT_NE(m_messages.end(), std::find(m_messages.begin(), m_messages.end(), TA_WM_RBUTTONUP));
}

}  // namespace input_window_tests
