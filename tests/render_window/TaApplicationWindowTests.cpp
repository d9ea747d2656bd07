// The application in a real 1280 × 720 window under a virtual X server: the
// main loop ticks only once the window has the focus, a cursor at the
// window's centre touches at (0, 0), and Escape typed into the window ends
// the loop. The keys, the cursor and the focus come from xdotool, run from a
// helper thread while the main thread runs the loop.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/TaTestSupport.h"
#include "app/TaApplication.h"
#include "interaction/TaInputManager.h"
#include "platform/os/TaOsProcess.h"
#include "platform/window/TaWindow.h"
#include "render/TaDisplayWindow.h"
#include "render/TaRenderBackEnd.h"
#include "scene/TaGlobalSettings.h"

namespace ta_application_window_tests
{
namespace fs = std::filesystem;

std::atomic<int> g_ticks{0};
std::vector<std::pair<int, int>> g_moves;

class CWindowHost : public CTaApplication
{
public:
    CWindowHost(const TTaString<char>& resourcePath, const CTaDisplayOptions& options)
        : CTaApplication("application window", "Generic", resourcePath, options)
    {
    }
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreUpdate() override {}
    void OnPostUpdate() override {}
    void OnPreRender() override { ++g_ticks; }
    void OnPostRender() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    void OnBeginLoading() override {}
    void OnFinishLoading() override {}
};

int Xdotool(const std::vector<std::string>& args)
{
    STaOsChildProcess child;
    ETaOsStartFailure failure;
    int32_t error = 0;
    if (!TaOsStartProcess("xdotool", args, child, failure, error))
        return -1;
    return TaOsWaitProcess(child);
}

void Move(int32_t finger, float x, float y)
{
    (void)finger;
    g_moves.emplace_back(int(x), int(y));
}

TEST(ApplicationWindow, TicksOnceFocusedTouchesAtTheCentreAndEndsOnEscape)
{
    ASSERT_TRUE(TaWindowHasDisplay()) << "this test needs a display: run it under xvfb-run";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL);
    TaWindowClearMessages();
    const fs::path root = fs::temp_directory_path() / ("ta_application_window_" + std::to_string(getpid()));
    fs::create_directories(root);

    CTaDisplayOptions options;
    options.m_iWidth = 1280;
    options.m_iHeight = 720;
    CWindowHost host(TTaString<char>((root.string() + "/").c_str()), options);
    // Without a window manager the focus follows the pointer: keep it off the
    // window, which is centred on the screen, until the script focuses it.
    ASSERT_EQ(0, Xdotool({"mousemove", "--sync", "5", "5"}));
    host.Initialize();
    const TaWindowHandle window = CTaDisplayWindow::GetInstance()->m_hWindow;
    ASSERT_NE(0u, window);
    EXPECT_EQ(1280u, CTaDisplayWindow::GetInstance()->GetWidth());
    EXPECT_EQ(720u, CTaDisplayWindow::GetInstance()->GetHeight());
    CTaInputManager::GetInstance()->AddOnTouchMove(&Move);
    g_ticks = 0;
    g_moves.clear();

    // The window may take the focus when it is shown: take it away.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);

    std::atomic<int> ticksUnfocused{-1};
    std::atomic<int> ticksBeforeFocus{-1};
    std::atomic<int> ticksAfterFocus{-1};
    std::atomic<bool> finished{false};
    std::thread script([&] {
        const std::string id = std::to_string(window);
        // The focus changes were queued before the loop began, which takes
        // them all in its first pass: once it runs, watch it stand still.
        // The pause stays: the fault it looks for is a tick that comes.
        const auto runDeadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
        while (host.GetStatus() != CTaApplication::e_status_running && std::chrono::steady_clock::now() < runDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ticksUnfocused = g_ticks.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ticksBeforeFocus = g_ticks.load();
        Xdotool({"windowfocus", "--sync", id});
        Xdotool({"mousemove", "--window", id, "--sync", "640", "360"});
        // Focused, the loop ticks again: wait for the first tick.
        const auto focusDeadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
        while (g_ticks.load() == ticksBeforeFocus.load() && std::chrono::steady_clock::now() < focusDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ticksAfterFocus = g_ticks.load();
        Xdotool({"key", "--window", id, "Escape"});
        // A loop that missed the key is ended after a while, so that the
        // test fails instead of hanging.
        const auto keyDeadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
        while (!finished && std::chrono::steady_clock::now() < keyDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!finished)
            CTaGlobalSettings::GetInstance()->RequestQuit();
    });
    host.MainLoop();
    const bool byQuitFlag = CTaGlobalSettings::GetInstance()->ShouldQuit();
    finished = true;
    script.join();

    EXPECT_EQ(ticksUnfocused.load(), ticksBeforeFocus.load());
    EXPECT_GT(ticksAfterFocus.load(), ticksBeforeFocus.load());
    EXPECT_FALSE(byQuitFlag) << "Escape did not end the main loop";
    EXPECT_EQ(CTaApplication::e_status_quit, host.GetStatus());
    ASSERT_FALSE(g_moves.empty());
    EXPECT_EQ(std::make_pair(0, 0), g_moves.back());

    CTaInputManager::GetInstance()->RemoveOnTouchMove(&Move);
    CTaGlobalSettings::GetInstance()->CancelQuit();
    host.Release();
    std::error_code ec;
    fs::remove_all(root, ec);
}

} // namespace ta_application_window_tests
