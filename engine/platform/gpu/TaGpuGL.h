// The OpenGL 3.3 core back-end over Mesa. A device draws into an off-screen
// back buffer and shows it with a vertical flip on Present; headless devices
// (EGL surfaceless) never show it. Direct3D 9's rules are kept on top of GL:
// glClipControl(upper left, zero to one) for the orientation and depth
// range, pixel centres at integer screen points (the programs' epilogue
// moves every vertex by just under half a pixel, so that a centre lying on
// an edge falls on the side Direct3D's top-left rule gives it), D3DCOLOR
// attributes as normalised BGRA bytes, stride-0 streams as constant
// attributes, X8R8G8B8 with alpha 1, R16F/R32F sampled as (r, 1, 1, 1).
#pragma once

#include "platform/gpu/TaGpuDevice.h"

class CTaGpuGLSystem : public ITaGpuSystem
{
public:
    CTaGpuGLSystem();
    ~CTaGpuGLSystem() override;

    // One adapter: the GL renderer of a headless probe context ("llvmpipe
    // (LLVM 15.0.6, 256 bits)"), its driver text being the GL version. The
    // modes are the SDL display's when SDL video can start, else none; the
    // desktop mode is the first display's, else 0 × 0.
    uint32_t GetAdapterCount() override;
    TaGpuResult GetAdapterIdentifier(uint32_t adapter, uint32_t flags, STaGpuAdapterIdentifier* identifier) override;
    uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) override;
    TaGpuResult EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index, STaGpuDisplayMode* mode) override;
    TaGpuResult GetAdapterDisplayMode(uint32_t adapter, STaGpuDisplayMode* mode) override;
    TaGpuResult GetDeviceCaps(uint32_t adapter, STaGpuCaps* caps) override;
    // Answered from the formats the device makes: render targets in
    // A8R8G8B8, X8R8G8B8, the float formats (R16F included), depth-stencil
    // in D24S8, plain textures in every format it samples. The display
    // format does not matter.
    TaGpuResult CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat, uint32_t usage,
                                  uint32_t resourceType, uint32_t checkFormat) override;
    // Fails (TA_GPU_ERR_NOTAVAILABLE, with a log line) when no OpenGL 3.3
    // core context with clip control can be had for the window.
    TaGpuResult CreateDevice(uint32_t adapter, const STaGpuWindow& focus, uint32_t behaviourFlags,
                             STaGpuPresentParameters* parameters, ITaGpuDevice** device) override;

private:
    void Probe();
    bool m_Probed = false;
    bool m_Available = false;
    STaGpuAdapterIdentifier m_Identifier = {};
    STaGpuDisplayMode m_Desktop = {};
    struct SMode
    {
        STaGpuDisplayMode Mode;
    };
    SMode* m_Modes = nullptr;
    uint32_t m_ModeCount = 0;
};

// The GL_RENDERER and GL_VERSION texts of a device made by CTaGpuGLSystem
// (empty for any other device).
TTaString<char> TaGpuGLRenderer(ITaGpuDevice* device);
TTaString<char> TaGpuGLVersion(ITaGpuDevice* device);

// The whole text the GL back-end compiles for one stage of a program whose
// body is `body`: its prologue, the body and its epilogue (for the pixel
// stage with or without the alpha test), for checks by other GLSL compilers.
TTaString<char> TaGpuGLStageSource(bool pixel, bool alphaTest, const char* body);
