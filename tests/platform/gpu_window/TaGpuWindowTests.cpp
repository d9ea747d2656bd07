// The OpenGL back-end in real windows: an SDL2 window and an X11 window made
// by the test. Needs a display: ctest runs this program under xvfb-run. A
// cleared frame is presented and read back from the window itself with
// XGetImage; the renderer and version match what glxinfo -B reports.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "platform/gpu/TaGpuDevice.h"
#include "platform/gpu/TaGpuGL.h"
#include "platform/os/TaOsProcess.h"
#include "support/TaTestSupport.h"

namespace
{

// The 24-bit pixel (0xRRGGBB) at (x, y) of the window as the X server holds it.
uint32_t WindowPixel(Display* display, Window window, int x, int y)
{
    XSync(display, False);
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xDEADBEEF;
    uint32_t pixel = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// Clears the back buffer's top half to `top` and its bottom half to
// `bottom`, presents it, and reads the window's pixel at the middle of each
// half's outer row band (`x`, `yTop`) and (`x`, `yBottom`): again, frame
// after frame, until they are the halves' colours or the shared limit
// passed (a frame reaches the window some time after it is presented; the
// first may land before the window is shown). The pixels last read.
std::pair<uint32_t, uint32_t> PresentHalvesUntilShown(ITaGpuDevice* device, Display* display, Window window,
                                                      uint32_t top, uint32_t bottom, int x, int yTop, int yBottom)
{
    const STaGpuPresentParameters& p = device->GetPresentParameters();
    const STaGpuRect upper = {0, 0, int32_t(p.BackBufferWidth), int32_t(p.BackBufferHeight / 2)};
    const STaGpuRect lower = {0, int32_t(p.BackBufferHeight / 2), int32_t(p.BackBufferWidth),
                              int32_t(p.BackBufferHeight)};
    const std::pair<uint32_t, uint32_t> wanted(top & 0xFFFFFF, bottom & 0xFFFFFF);
    std::pair<uint32_t, uint32_t> seen;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
    do
    {
        device->Clear(1, &upper, TA_GPU_CLEAR_TARGET, top, 1.0f, 0);
        device->Clear(1, &lower, TA_GPU_CLEAR_TARGET, bottom, 1.0f, 0);
        EXPECT_EQ(TA_GPU_OK, device->Present());
        seen = {WindowPixel(display, window, x, yTop), WindowPixel(display, window, x, yBottom)};
        if (seen != wanted)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (seen != wanted && std::chrono::steady_clock::now() < limit);
    return seen;
}

// The value of the glxinfo -B line that starts with `label`.
std::string GlxInfoLine(const std::string& output, const std::string& label)
{
    size_t at = output.find(label);
    if (at == std::string::npos)
        return "";
    at += label.size();
    size_t end = output.find('\n', at);
    return output.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

TEST(GpuWindow, SdlWindowPresentsAFlippedClearedFrame)
{
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("gpu test", 0, 0, 160, 120, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    ASSERT_NE(nullptr, window) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    ASSERT_EQ(SDL_SYSWM_X11, info.subsystem);
    {
        CTaGpuGLSystem system;
        STaGpuPresentParameters parameters;
        parameters.DeviceWindow.Kind = TA_GPU_WINDOW_SDL;
        parameters.DeviceWindow.Handle = window;
        ITaGpuDevice* device = nullptr;
        ASSERT_EQ(TA_GPU_OK, system.CreateDevice(0, parameters.DeviceWindow, 0, &parameters, &device));
        EXPECT_EQ(160u, parameters.BackBufferWidth);  // the window's client size
        EXPECT_EQ(120u, parameters.BackBufferHeight);
        for (int i = 0; i < 10; ++i)
        {
            SDL_Event event;
            while (SDL_PollEvent(&event))
            {
            }
        }
        const std::pair<uint32_t, uint32_t> seen = PresentHalvesUntilShown(
            device, info.info.x11.display, info.info.x11.window, 0xFF20A060, 0xFF0000FF, 80, 10, 110);
        EXPECT_EQ(0x20A060u, seen.first);
        EXPECT_EQ(0x0000FFu, seen.second);
        device->Release();
    }
    // SDL's video stays started: quitting it unloads the GL libraries,
    // whose process-lifetime allocations the leak checker then cannot name.
    SDL_DestroyWindow(window);
}

TEST(GpuWindow, HostX11WindowPresentsAClearedFrame)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display) << "no X display";
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event;;)
    {
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            break;
    }
    {
        CTaGpuGLSystem system;
        STaGpuPresentParameters parameters;
        parameters.DeviceWindow.Kind = TA_GPU_WINDOW_X11;
        parameters.DeviceWindow.Handle = display;
        parameters.DeviceWindow.Native = window;
        ITaGpuDevice* device = nullptr;
        ASSERT_EQ(TA_GPU_OK, system.CreateDevice(0, parameters.DeviceWindow, 0, &parameters, &device));
        EXPECT_EQ(200u, parameters.BackBufferWidth);
        EXPECT_EQ(100u, parameters.BackBufferHeight);
        const std::pair<uint32_t, uint32_t> seen =
            PresentHalvesUntilShown(device, display, window, 0xFFC08040, 0xFF102030, 100, 5, 95);
        EXPECT_EQ(0xC08040u, seen.first);
        EXPECT_EQ(0x102030u, seen.second);

        // The renderer and version are what glxinfo reports for the display.
        STaOsChildProcess child;
        ETaOsStartFailure failure;
        int32_t error = 0;
        ASSERT_TRUE(TaOsStartProcess("glxinfo", {"-B"}, child, failure, error)) << "glxinfo missing";
        ASSERT_EQ(0, TaOsWaitProcess(child)) << child.err;
        EXPECT_EQ(GlxInfoLine(child.out, "OpenGL renderer string: "), TaGpuGLRenderer(device).GetText());
        EXPECT_EQ(GlxInfoLine(child.out, "OpenGL core profile version string: "), TaGpuGLVersion(device).GetText());
        device->Release();
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// A window that is not an OpenGL window is refused with a result, no crash.
TEST(GpuWindow, SdlWindowWithoutOpenGLIsRefused)
{
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("plain", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, window);
    CTaGpuGLSystem system;
    STaGpuPresentParameters parameters;
    parameters.DeviceWindow.Kind = TA_GPU_WINDOW_SDL;
    parameters.DeviceWindow.Handle = window;
    ITaGpuDevice* device = nullptr;
    EXPECT_EQ(TA_GPU_ERR_NOTAVAILABLE, system.CreateDevice(0, parameters.DeviceWindow, 0, &parameters, &device));
    EXPECT_EQ(nullptr, device);
    // SDL's video stays started: quitting it unloads the GL libraries,
    // whose process-lifetime allocations the leak checker then cannot name.
    SDL_DestroyWindow(window);
}
