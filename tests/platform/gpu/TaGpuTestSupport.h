// Shared pieces of the GPU device tests: a headless GL device (a test that
// cannot get one fails), a small coloured-vertex program, screen-space
// vertices in Direct3D 9's pixel convention and read-back of targets.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/TaLog.h"
#include "platform/gpu/TaGpuDevice.h"
#include "platform/gpu/TaGpuGL.h"
#include "platform/gpu/TaGpuRecording.h"

namespace ta_gpu_test
{

// Opaque colours as the device reads them back (A8R8G8B8).
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

// One vertex of the test program: clip-space position and a D3DCOLOR.
struct SVertex
{
    float X, Y, Z, W;
    uint32_t Colour;
};
static_assert(sizeof(SVertex) == 20, "test vertex layout");

inline const STaGpuVertexElement* ColouredLayout()
{
    static const STaGpuVertexElement layout[] = {
        {0, 0, TA_GPU_DECLTYPE_FLOAT4, 0, TA_GPU_DECLUSAGE_POSITION, 0},
        {0, 16, TA_GPU_DECLTYPE_D3DCOLOR, 0, TA_GPU_DECLUSAGE_COLOR, 0},
        TA_GPU_DECL_END};
    return layout;
}

inline const char* ColouredVertexSource()
{
    return "in vec4 ta_Position0;\n"
           "in vec4 ta_Color0;\n"
           "out vec4 v_Colour;\n"
           "void main() { gl_Position = ta_Position0; v_Colour = ta_Color0; }\n";
}

inline const char* ColouredPixelSource()
{
    return "in vec4 v_Colour;\n"
           "void main() { ta_Target0 = v_Colour; }\n";
}

// The two back-ends, for tests run on both.
enum EGpuBackEnd
{
    RECORDING,
    OPENGL
};

// Collects the engine's log lines while it lives.
class CLogLines
{
public:
    CLogLines()
    {
        m_Outputs = TaLogGetOutputs();
        TaLogSetOutputs(m_Outputs | TA_LOG_OUTPUT_DEBUGGER);
        TaLogSetDebugOutputHook(&Collect, this);
    }
    ~CLogLines()
    {
        TaLogSetDebugOutputHook(nullptr, nullptr);
        TaLogSetOutputs(m_Outputs);
    }
    bool Contains(const std::string& text) const { return m_Text.find(text) != std::string::npos; }
    const std::string& Text() const { return m_Text; }

private:
    static void Collect(const char* line, int length, void* user)
    {
        static_cast<CLogLines*>(user)->m_Text.append(line, size_t(length));
    }
    uint32_t m_Outputs;
    std::string m_Text;
};


// Makes the headless devices use Mesa's software rasteriser, so that every
// machine draws the same pixels.
inline void UseSoftwareRendering()
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
}

// A device with its coloured program bound and a 64 × 64 (or given) back
// buffer as render target 0.
struct SGLDevice
{
    CTaGpuGLSystem System;
    ITaGpuDevice* Device = nullptr;
    ITaGpuVertexDeclaration* Layout = nullptr;
    ITaGpuProgram* Program = nullptr;

    bool Create(uint32_t width = 64, uint32_t height = 64)
    {
        UseSoftwareRendering();
        STaGpuPresentParameters parameters;
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        if (System.CreateDevice(0, STaGpuWindow(), 0, &parameters, &Device) != TA_GPU_OK)
            return false;
        TTaString<char> errors;
        if (Device->CreateVertexDeclaration(ColouredLayout(), &Layout) != TA_GPU_OK ||
            Device->CreateProgram(ColouredVertexSource(), ColouredPixelSource(), &Program, &errors) != TA_GPU_OK)
        {
            ADD_FAILURE() << errors.GetText();
            return false;
        }
        Device->SetVertexDeclaration(Layout);
        Device->SetProgram(Program);
        Device->SetRenderState(TA_GPU_RS_CULLMODE, TA_GPU_CULL_NONE);
        Device->SetRenderState(TA_GPU_RS_ZENABLE, TA_GPU_ZB_FALSE);
        return true;
    }

    ~SGLDevice()
    {
        if (Program)
            Program->Release();
        if (Layout)
            Layout->Release();
        if (Device)
            Device->Release();
    }
};

// Reads a render-target surface back through a system-memory surface.
inline std::vector<uint8_t> ReadBack(ITaGpuDevice* device, ITaGpuSurface* target)
{
    STaGpuSurfaceDesc desc;
    target->GetDesc(&desc);
    ITaGpuSurface* plain = nullptr;
    std::vector<uint8_t> bytes;
    if (device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, TA_GPU_POOL_SYSTEMMEM, &plain) !=
        TA_GPU_OK)
        return bytes;
    EXPECT_EQ(TA_GPU_OK, device->GetRenderTargetData(target, plain));
    STaGpuLockedRect locked;
    if (plain->LockRect(&locked, nullptr, 0) == TA_GPU_OK)
    {
        const uint8_t* p = static_cast<const uint8_t*>(locked.Bits);
        bytes.assign(p, p + size_t(locked.Pitch) * desc.Height);
        plain->UnlockRect();
    }
    plain->Release();
    return bytes;
}

// The current render target 0 as 32-bit ARGB values, row by row.
inline std::vector<uint32_t> ReadTarget(ITaGpuDevice* device)
{
    ITaGpuSurface* target = nullptr;
    device->GetRenderTarget(0, &target);
    std::vector<uint8_t> bytes = ReadBack(device, target);
    target->Release();
    std::vector<uint32_t> pixels(bytes.size() / 4);
    if (!pixels.empty())
        memcpy(pixels.data(), bytes.data(), pixels.size() * 4);
    return pixels;
}

// Clip-space vertex for the screen point (x, y) of a width × height target
// (Direct3D: point (i, j) is the centre of pixel (i, j)).
inline SVertex ScreenVertex(double x, double y, uint32_t width, uint32_t height, uint32_t colour, float z = 0.5f)
{
    return {float(2.0 * x / width - 1.0), float(1.0 - 2.0 * y / height), z, 1.0f, colour};
}

struct SScreenPoint
{
    double X, Y;
};

// Direct3D 9's coverage of one triangle: pixel (i, j) is covered when its
// centre (i, j) lies inside, or on a top or left edge.
inline std::vector<bool> CoverageMask(SScreenPoint a, SScreenPoint b, SScreenPoint c, int width, int height)
{
    auto edge = [](SScreenPoint p, SScreenPoint q, double x, double y) {
        return (q.X - p.X) * (y - p.Y) - (q.Y - p.Y) * (x - p.X);
    };
    if (edge(a, b, c.X, c.Y) < 0)
        std::swap(b, c);
    std::vector<bool> mask(size_t(width * height), false);
    SScreenPoint corners[3] = {a, b, c};
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
        {
            bool inside = true;
            for (int k = 0; k < 3 && inside; ++k)
            {
                SScreenPoint p = corners[k], q = corners[(k + 1) % 3];
                double e = edge(p, q, i, j);
                bool top = q.Y == p.Y && q.X > p.X, left = q.Y < p.Y;
                inside = e > 0 || (e == 0 && (top || left));
            }
            mask[size_t(j * width + i)] = inside;
        }
    return mask;
}

}  // namespace ta_gpu_test
