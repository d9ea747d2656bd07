// The display window and the video driver on a real display. ctest runs this
// program under xvfb-run with a 1920 × 1080 screen and no window manager:
// window geometry is checked with xwininfo, the cursor is moved with xdotool,
// and the adapter's renderer is compared with what glxinfo -B prints.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/TaTestSupport.h"
#include "platform/gpu/TaGpuGL.h"
#include "platform/os/TaOsProcess.h"
#include "platform/window/TaWindow.h"
#include "render/TaDisplayWindow.h"
#include "render/TaRenderBackEnd.h"
#include "render/TaVideoDriver.h"

namespace
{

struct SToolRun
{
    int Code = -1;
    std::string Out, Err;
};

SToolRun RunTool(const char* program, const std::vector<std::string>& args)
{
    SToolRun run;
    STaOsChildProcess child;
    ETaOsStartFailure failure;
    int32_t error = 0;
    if (!TaOsStartProcess(program, args, child, failure, error))
    {
        ADD_FAILURE() << program << " could not be started";
        return run;
    }
    run.Code = TaOsWaitProcess(child);
    run.Out = child.out;
    run.Err = child.err;
    return run;
}

// The number after `label` in xwininfo's report of the window.
int WinInfo(TaWindowHandle window, const std::string& label)
{
    const SToolRun run = RunTool("xwininfo", {"-id", std::to_string(window)});
    const size_t at = run.Out.find(label);
    if (run.Code != 0 || at == std::string::npos)
    {
        ADD_FAILURE() << "xwininfo has no " << label << ":\n" << run.Out << run.Err;
        return -99999;
    }
    return std::stoi(run.Out.substr(at + label.size()));
}

void MoveCursor(int x, int y)
{
    EXPECT_EQ(0, RunTool("xdotool", {"mousemove", "--sync", std::to_string(x), std::to_string(y)}).Code);
}

// The value of the glxinfo -B line that starts with `label`.
std::string GlxInfoLine(const std::string& output, const std::string& label)
{
    size_t at = output.find(label);
    if (at == std::string::npos)
        return "";
    at += label.size();
    const size_t end = output.find('\n', at);
    return output.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

class DisplayWindowOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TaWindowHasDisplay()) << "these tests need a display: run them under xvfb-run";
        TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL);
        TaWindowClearMessages();
        s_sent.clear();
    }
    void TearDown() override
    {
        CTaDisplayWindow::GetInstance()->Release();
        CTaDisplayWindow::DeleteInstance();
        CTaVideoDriver::DeleteInstance();
        TaWindowClearMessages();
    }

    static inline std::vector<STaWindowMessage> s_sent;
    static int64_t ParentProcedure(TaWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
    {
        s_sent.push_back(STaWindowMessage{window, message, wParam, lParam});
        return 0;
    }

    // The main loop's part: dispatches the display window's messages until
    // `done` holds, for at most the shared wait limit.
    static bool RunLoopUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
        const TaWindowHandle window = CTaDisplayWindow::GetInstance()->m_hWindow;
        while (std::chrono::steady_clock::now() < end)
        {
            STaWindowMessage message;
            while (TaWindowPeekMessage(message, window, true))
                TaWindowDispatchMessage(message);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};


TEST_F(DisplayWindowOnScreen, AWindowedWindowHasExactlyItsClientAreaCentredOnTheScreen)
{
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    window->SetWidth(1280);
    window->SetHeight(720);
    window->Initialize("Centred");
    const TaWindowHandle handle = window->m_hWindow;
    ASSERT_NE(0u, handle);
    EXPECT_EQ(handle, window->m_hInputWindow);
    EXPECT_EQ(1280, WinInfo(handle, "Width:"));
    EXPECT_EQ(720, WinInfo(handle, "Height:"));
    EXPECT_EQ((1920 - 1280) / 2, WinInfo(handle, "Absolute upper-left X:"));
    EXPECT_EQ((1080 - 720) / 2, WinInfo(handle, "Absolute upper-left Y:"));
    EXPECT_NE(std::string::npos, RunTool("xwininfo", {"-id", std::to_string(handle)}).Out.find("IsViewable"));

    // The display driver's device goes into this very window.
    const STaGpuWindow gpuWindow = window->GetGpuWindow();
    ASSERT_EQ(TA_GPU_WINDOW_SDL, gpuWindow.Kind);
    CTaGpuGLSystem system;
    STaGpuPresentParameters parameters;
    parameters.DeviceWindow = gpuWindow;
    ITaGpuDevice* device = nullptr;
    ASSERT_EQ(TA_GPU_OK, system.CreateDevice(0, gpuWindow, 0, &parameters, &device));
    EXPECT_EQ(1280u, parameters.BackBufferWidth);
    EXPECT_EQ(720u, parameters.BackBufferHeight);
    device->Release();

    // Release destroys the window it made.
    window->Release();
    EXPECT_EQ(0u, window->m_hWindow);
    EXPECT_NE(0, RunTool("xwininfo", {"-id", std::to_string(handle)}).Code);
}

TEST_F(DisplayWindowOnScreen, AMissingSideGivesTheDefaultWindow)
{
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    window->SetWidth(1920);
    window->SetHeight(0);
    window->Initialize("Default Size");
    EXPECT_EQ(1280u, window->GetWidth());
    EXPECT_EQ(720u, window->GetHeight());
    ASSERT_NE(0u, window->m_hWindow);
    EXPECT_EQ(1280, WinInfo(window->m_hWindow, "Width:"));
    EXPECT_EQ(720, WinInfo(window->m_hWindow, "Height:"));
}

TEST_F(DisplayWindowOnScreen, FullScreenTakesTheScreenUnlessBothIdsAreChosen)
{
    const struct
    {
        int Adapter, Mode;
        int Width, Height;
    } cases[] = {{0, -1, 1920, 1080}, {-1, 0, 1920, 1080}, {0, 0, 800, 600}};
    for (const auto& c : cases)
    {
        CTaDisplayWindow::DeleteInstance();
        CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
        window->SetWidth(800);
        window->SetHeight(600);
        window->SetFullscreen(true);
        window->SetVideoAdapterId(c.Adapter);
        window->SetVideoModeId(c.Mode);
        window->Initialize("Full Screen");
        ASSERT_NE(0u, window->m_hWindow);
        EXPECT_EQ(unsigned(c.Width), window->GetWidth());
        EXPECT_EQ(c.Width, WinInfo(window->m_hWindow, "Width:")) << c.Adapter << "," << c.Mode;
        EXPECT_EQ(c.Height, WinInfo(window->m_hWindow, "Height:")) << c.Adapter << "," << c.Mode;
        EXPECT_EQ(0, WinInfo(window->m_hWindow, "Absolute upper-left X:"));
        EXPECT_EQ(0, WinInfo(window->m_hWindow, "Absolute upper-left Y:"));
        window->Release();
    }
}

TEST_F(DisplayWindowOnScreen, CursorPositionIsInClientCoordinates)
{
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    window->SetWidth(1280);
    window->SetHeight(720);
    window->Initialize("Cursor");
    ASSERT_NE(0u, window->m_hWindow);
    const struct
    {
        int ScreenX, ScreenY;
        float X, Y;
    } cases[] = {{320, 180, 0.0f, 0.0f}, {420, 230, 100.0f, 50.0f}, {1599, 899, 1279.0f, 719.0f}, {0, 0, -320.0f, -180.0f}};
    for (const auto& c : cases)
    {
        MoveCursor(c.ScreenX, c.ScreenY);
        const CTaVector2 position = window->GetCursorPosition();
        EXPECT_EQ(c.X, position.x) << c.ScreenX << "," << c.ScreenY;
        EXPECT_EQ(c.Y, position.y) << c.ScreenX << "," << c.ScreenY;
    }
}

// A child of a host window: its pointer and focus reach the host through the
// display window's procedure, as the main loop dispatches them.
TEST_F(DisplayWindowOnScreen, AChildWindowRelaysMouseAndActivationToItsParent)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    const ::Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1920, 1080, 0, 0, 0);
    XMapWindow(display, host);
    XSync(display, False);
    TaWindowSetProcedure(host, ParentProcedure);

    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    window->m_hParentWindow = host;
    window->SetWidth(640);
    window->SetHeight(480);
    window->Initialize("Child");
    ASSERT_NE(0u, window->m_hWindow);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(display, ::Window(window->m_hWindow), &root, &parent, &children, &count));
    if (children)
        XFree(children);
    EXPECT_EQ(host, parent);
    const int left = WinInfo(window->m_hWindow, "Absolute upper-left X:");
    const int top = WinInfo(window->m_hWindow, "Absolute upper-left Y:");

    MoveCursor(5, 5);
    MoveCursor(left + 30, top + 40);
    EXPECT_TRUE(RunLoopUntil([] {
        for (const STaWindowMessage& m : s_sent)
            if (m.Message == TA_WM_MOUSEMOVE && TaWindowLParamX(m.LParam) == 30 && TaWindowLParamY(m.LParam) == 40)
                return true;
        return false;
    })) << "the parent saw no mouse move to (30, 40)";

    EXPECT_EQ(0, RunTool("xdotool", {"windowfocus", "--sync", std::to_string(window->m_hWindow)}).Code);
    bool activated = false;
    EXPECT_TRUE(RunLoopUntil([&] {
        STaWindowMessage message;
        while (TaWindowPeekMessage(message, host, true))
            activated = activated || message.Message == TA_WM_USER + 2;
        return activated;
    })) << "no activation notice for the parent";

    window->Release();
    TaWindowForget(host);
    XDestroyWindow(display, host);
    XCloseDisplay(display);
}

TEST_F(DisplayWindowOnScreen, VideoDriverAdapterIsTheRendererGlxinfoReports)
{
    CTaVideoDriver* driver = CTaVideoDriver::GetInstance();
    driver->Initialize();
    ASSERT_GE(driver->GetVideoAdapterCount(), 1);
    const CTaVideoAdapter& adapter = driver->GetVideoAdapter(0);
    const SToolRun glxinfo = RunTool("glxinfo", {"-B"});
    ASSERT_EQ(0, glxinfo.Code) << glxinfo.Err;
    const std::string renderer = GlxInfoLine(glxinfo.Out, "OpenGL renderer string: ");
    ASSERT_FALSE(renderer.empty()) << glxinfo.Out;
    EXPECT_EQ("Monitor-0-" + renderer, adapter.GetD3D9DriverDescription().GetText());
    EXPECT_EQ(&adapter, driver->FindVideoAdapter(("Monitor-0-" + renderer).c_str()));
    // The driver name is the GL vendor.
    EXPECT_EQ(GlxInfoLine(glxinfo.Out, "OpenGL vendor string: "), std::string(adapter.GetD3D9DriverName().GetText()));
    // The modes are the screen's.
    EXPECT_NE(nullptr, adapter.FindVideoMode("1920 x 1080 x 32"));
    EXPECT_EQ(1920u, adapter.GetD3D9DesktopMode().Width);
    EXPECT_EQ(1080u, adapter.GetD3D9DesktopMode().Height);
    for (int i = 0; i < adapter.GetVideoModeCount(); ++i)
        EXPECT_TRUE(adapter.GetVideoMode(i).GetWidth() >= 640 || adapter.GetVideoMode(i).GetHeight() >= 480);
    driver->Release();
}
