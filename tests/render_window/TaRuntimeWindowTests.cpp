// The runtime launcher with the tests' game module in a real window under a
// virtual X server: one window "Talvo Runtime" of 1280 × 720 opens, and
// Escape typed into it, or a close request sent to it, ends the game with
// exit 0 after a whole shut-down.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TaTestSupport.h"
#include "platform/os/TaOsProcess.h"

namespace ta_runtime_window_tests
{
namespace fs = std::filesystem;

std::string RunProgram(const std::vector<std::string>& args, int* code = nullptr)
{
    STaOsChildProcess child;
    ETaOsStartFailure failure;
    int32_t error = 0;
    if (!TaOsStartProcess(args[0].c_str(), std::vector<std::string>(args.begin() + 1, args.end()), child, failure,
                          error))
    {
        ADD_FAILURE() << args[0] << " could not be started";
        return std::string();
    }
    const int32_t exitCode = TaOsWaitProcess(child);
    if (code)
        *code = exitCode;
    return child.out;
}

// The windows named exactly "Talvo Runtime".
std::vector<unsigned long> RuntimeWindows()
{
    std::vector<unsigned long> windows;
    std::istringstream out(RunProgram({"xdotool", "search", "--name", "^Talvo Runtime$"}));
    std::string line;
    while (std::getline(out, line))
    {
        if (!line.empty())
            windows.push_back(std::stoul(line));
    }
    return windows;
}

// The number after `label` in xwininfo's report.
int WinInfo(unsigned long window, const std::string& label)
{
    const std::string out = RunProgram({"xwininfo", "-id", std::to_string(window)});
    const size_t at = out.find(label);
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + label.size()));
}

// What a window manager sends when the user closes the window.
void SendCloseRequest(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

class RuntimeWindow : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("ta_runtime_window_" + std::to_string(getpid()));
        const fs::path shaders = m_folder / "Linux" / "OpenGL3" / "Resources" / "Shaders";
        fs::create_directories(shaders);
        fs::create_directories(m_folder / "Generic");
        for (const char* name : {"lightprepass", "ambientocclusion", "fxaa"})
            fs::copy_file(fs::path(TA_EXAMPLES_DIR) / "SampleGame/Generic/Resources/Shaders" /
                              (std::string(name) + ".glfx"),
                          shaders / (std::string(name) + ".fxb"), fs::copy_options::overwrite_existing);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    fs::path m_folder;
};

TEST_P(RuntimeWindow, OneWindowOpensAndTheGameEndsWithExit0)
{
    const std::string how = GetParam();
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    STaOsChildProcess game;
    ETaOsStartFailure failure;
    int32_t error = 0;
    ASSERT_TRUE(TaOsStartProcess(TA_RUNTIME_PROGRAM, {TA_TEST_GAME_MODULE, "--folder", m_folder.string()},
                                 game, failure, error));

    // The window shows up while the game starts.
    std::vector<unsigned long> windows;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
    while (windows.empty() && std::chrono::steady_clock::now() < deadline && !TaOsPollProcess(game, 200))
        windows = RuntimeWindows();
    if (windows.empty())
    {
        kill(game.pid, SIGKILL);
        TaOsWaitProcess(game);
        FAIL() << "no window \"Talvo Runtime\"; the game said:\n" << game.err;
    }
    // One window, whatever comes later. The pause stays: the fault it looks
    // for is a second window that comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    windows = RuntimeWindows();
    ASSERT_EQ(1u, windows.size());
    EXPECT_EQ(1280, WinInfo(windows[0], "Width:"));
    EXPECT_EQ(720, WinInfo(windows[0], "Height:"));

    if (how == std::string("escape"))
    {
        RunProgram({"xdotool", "windowfocus", "--sync", std::to_string(windows[0])});
        RunProgram({"xdotool", "key", "Escape"});
    }
    else
    {
        SendCloseRequest(windows[0]);
    }
    bool ended = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
    while (!ended && std::chrono::steady_clock::now() < end)
        ended = TaOsPollProcess(game, 500);
    if (!ended)
    {
        kill(game.pid, SIGKILL);
        TaOsWaitProcess(game);
        FAIL() << "the game did not end on " << how << ":\n" << game.err;
    }
    EXPECT_EQ(0, game.exitCode) << game.err;

    // The whole shut-down ran: its closing hook is the log's last line.
    std::ifstream log(m_folder / "_logs" / "TaGameEditor.log");
    std::string line, last;
    while (std::getline(log, line))
        last = line;
    EXPECT_NE(std::string::npos, last.find("game OnPostRelease")) << last;
}

INSTANTIATE_TEST_SUITE_P(EscapeOrClose, RuntimeWindow, ::testing::Values("escape", "close"));

} // namespace ta_runtime_window_tests
