// The recording back-end: its text log, its scripted adapters and modes, and
// a scripted frame whose recording is a golden text and which also draws on
// the GL back-end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TaGpuTestSupport.h"

using namespace ta_gpu_test;

namespace
{

// One small frame: a render-target texture, a depth surface, a declaration,
// a managed vertex buffer, a screen quad from user memory, a copy to the
// back buffer and a present. Returns the back buffer's top-left pixel read
// through a system-memory surface (0 on the recording back-end).
uint32_t RunFrame(ITaGpuDevice* device)
{
    ITaGpuTexture* texture = nullptr;
    device->CreateTexture(16, 16, 1, TA_GPU_USAGE_RENDERTARGET, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_DEFAULT, &texture);
    ITaGpuSurface* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    ITaGpuSurface* depth = nullptr;
    device->CreateDepthStencilSurface(16, 16, TA_GPU_FMT_D24S8, TA_GPU_MULTISAMPLE_NONE, 0, false, &depth);
    ITaGpuVertexDeclaration* layout = nullptr;
    device->CreateVertexDeclaration(ColouredLayout(), &layout);
    ITaGpuProgram* program = nullptr;
    device->CreateProgram(ColouredVertexSource(), ColouredPixelSource(), &program, nullptr);
    ITaGpuVertexBuffer* buffer = nullptr;
    device->CreateVertexBuffer(4 * sizeof(SVertex), TA_GPU_USAGE_WRITEONLY, 0, TA_GPU_POOL_MANAGED, &buffer);
    SVertex quad[4] = {{-1, 1, 0.5f, 1, 0xFF00FF00}, {1, 1, 0.5f, 1, 0xFF00FF00}, {-1, -1, 0.5f, 1, 0xFF00FF00},
                       {1, -1, 0.5f, 1, 0xFF00FF00}};
    void* p = nullptr;
    buffer->Lock(0, 0, &p, 0);
    memcpy(p, quad, sizeof(quad));
    buffer->Unlock();

    ITaGpuSurface* back = nullptr;
    device->GetBackBuffer(0, &back);
    device->BeginScene();
    device->BeginEvent(0xFFFFFFFF, "R3D:Scene");
    device->SetRenderTarget(0, level);
    device->SetDepthStencilSurface(depth);
    device->Clear(0, nullptr, TA_GPU_CLEAR_TARGET | TA_GPU_CLEAR_ZBUFFER | TA_GPU_CLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    device->SetRenderState(TA_GPU_RS_ZENABLE, TA_GPU_ZB_TRUE);
    device->SetRenderState(TA_GPU_RS_ZFUNC, TA_GPU_CMP_LESSEQUAL);
    device->SetRenderState(TA_GPU_RS_CULLMODE, TA_GPU_CULL_NONE);
    device->SetVertexDeclaration(layout);
    device->SetProgram(program);
    device->SetStreamSource(0, buffer, 0, sizeof(SVertex));
    device->DrawPrimitive(TA_GPU_PT_TRIANGLESTRIP, 0, 2);
    device->EndEvent();
    device->SetRenderTarget(0, back);
    device->SetDepthStencilSurface(nullptr);
    STaGpuRect corner = {0, 0, 16, 16};
    device->StretchRect(level, nullptr, back, &corner, TA_GPU_STRETCH_NONE);
    device->EndScene();

    ITaGpuSurface* plain = nullptr;
    STaGpuSurfaceDesc desc;
    back->GetDesc(&desc);
    device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, TA_GPU_POOL_SYSTEMMEM, &plain);
    device->GetRenderTargetData(back, plain);
    STaGpuLockedRect locked;
    uint32_t pixel = 0;
    if (plain->LockRect(&locked, nullptr, TA_GPU_LOCK_READONLY) == TA_GPU_OK)
    {
        memcpy(&pixel, locked.Bits, 4);
        plain->UnlockRect();
    }
    device->Present();
    plain->Release();
    back->Release();
    buffer->Release();
    program->Release();
    layout->Release();
    depth->Release();
    level->Release();
    texture->Release();
    return pixel;
}

const char kGoldenFrame[] = R"(CreateTexture 16x16 levels=1 usage=0x1 A8R8G8B8 DEFAULT -> tex1
GetSurfaceLevel tex1 0 -> tex1.0
CreateDepthStencilSurface 16x16 D24S8 ms=0 -> ds1
CreateVertexDeclaration 0:0:3:0:0 0:16:4:10:0 -> decl1
CreateProgram vs=1d7dd12e ps=ba3e7739 -> prog1
CreateVertexBuffer 80 usage=0x8 fvf=0x0 MANAGED -> vb1
Lock vb1 0 80 0x0
Unlock vb1
GetBackBuffer 0 -> backbuffer1
BeginScene
BeginEvent 0xffffffff R3D:Scene
SetRenderTarget 0 tex1.0
SetDepthStencilSurface ds1
Clear 0 0x7 0xff000000 1 0
SetRenderState ZENABLE 1
SetRenderState ZFUNC 4
SetRenderState CULLMODE 1
SetVertexDeclaration decl1
SetProgram prog1
SetStreamSource 0 vb1 0 20
DrawPrimitive TRIANGLESTRIP 0 2
EndEvent
SetRenderTarget 0 backbuffer1
SetDepthStencilSurface null
StretchRect tex1.0 0 0 16 16 backbuffer1 0 0 16 16 0
EndScene
CreateOffscreenPlainSurface 64x64 A8R8G8B8 SYSTEMMEM -> plain1
GetRenderTargetData backbuffer1 plain1
LockRect plain1 0x10
UnlockRect plain1
Present
Release plain1
Release vb1
Release prog1
Release decl1
Release ds1
Release tex1
)";

}  // namespace

TEST(GpuRecording, ScriptedFrameMatchesTheGoldenLog)
{
    CTaGpuRecordingSystem system;
    STaGpuPresentParameters parameters;
    parameters.BackBufferWidth = 64;
    parameters.BackBufferHeight = 64;
    ITaGpuDevice* device = nullptr;
    ASSERT_EQ(TA_GPU_OK, system.CreateDevice(0, STaGpuWindow(), 0, &parameters, &device));
    EXPECT_EQ("CreateDevice 0 64x64 A8R8G8B8 windowed=1\n", TaGpuRecordedLog(device));
    TaGpuClearRecordedLog(device);
    EXPECT_EQ(0u, RunFrame(device));
    EXPECT_EQ(std::string(kGoldenFrame), TaGpuRecordedLog(device));
    device->Release();
}

TEST(GpuRecording, TheSameFrameDrawsOnOpenGL)
{
    SGLDevice m;
    ASSERT_TRUE(m.Create(64, 64));
    EXPECT_EQ(0xFF00FF00u, RunFrame(m.Device));
    EXPECT_TRUE(TaGpuRecordedLog(m.Device).empty());
}

// Adapters and modes are scripted; a windowed device of size 0 on the
// recording back-end gets a 640 × 480 back buffer.
TEST(GpuRecording, ScriptedAdaptersAndModes)
{
    CTaGpuRecordingSystem system;
    ASSERT_EQ(1u, system.GetAdapterCount());
    EXPECT_EQ(5u, system.GetAdapterModeCount(0, TA_GPU_FMT_X8R8G8B8));
    system.ClearAdapters();
    EXPECT_EQ(0u, system.GetAdapterCount());
    uint32_t adapter = system.AddAdapter("driver.so", "Test GPU", {2560, 1440, 144, TA_GPU_FMT_X8R8G8B8});
    system.AddMode(adapter, {1920, 1080, 59, TA_GPU_FMT_X8R8G8B8});
    system.AddMode(adapter, {1920, 1080, 60, TA_GPU_FMT_X8R8G8B8});
    system.AddMode(adapter, {800, 600, 60, TA_GPU_FMT_R5G6B5});
    EXPECT_EQ(2u, system.GetAdapterModeCount(adapter, TA_GPU_FMT_X8R8G8B8));
    EXPECT_EQ(1u, system.GetAdapterModeCount(adapter, TA_GPU_FMT_R5G6B5));
    STaGpuDisplayMode mode;
    ASSERT_EQ(TA_GPU_OK, system.EnumAdapterModes(adapter, TA_GPU_FMT_X8R8G8B8, 1, &mode));
    EXPECT_EQ(60u, mode.RefreshRate);
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, system.EnumAdapterModes(adapter, TA_GPU_FMT_X8R8G8B8, 2, &mode));
    STaGpuAdapterIdentifier identifier;
    ASSERT_EQ(TA_GPU_OK, system.GetAdapterIdentifier(adapter, 0, &identifier));
    EXPECT_STREQ("Test GPU", identifier.Description);
    EXPECT_STREQ("driver.so", identifier.Driver);
    ASSERT_EQ(TA_GPU_OK, system.GetAdapterDisplayMode(adapter, &mode));
    EXPECT_EQ(2560u, mode.Width);
    STaGpuCaps caps;
    ASSERT_EQ(TA_GPU_OK, system.GetDeviceCaps(adapter, &caps));
    EXPECT_EQ(4u, caps.NumSimultaneousRTs);
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, system.GetAdapterIdentifier(1, 0, &identifier));

    STaGpuPresentParameters parameters;
    ITaGpuDevice* device = nullptr;
    ASSERT_EQ(TA_GPU_OK, system.CreateDevice(0, STaGpuWindow(), 0, &parameters, &device));
    EXPECT_EQ(640u, parameters.BackBufferWidth);
    EXPECT_EQ(480u, parameters.BackBufferHeight);
    device->Release();
    system.SetCreateDeviceFails(true);
    EXPECT_EQ(TA_GPU_ERR_NOTAVAILABLE, system.CreateDevice(0, STaGpuWindow(), 0, &parameters, &device));
    EXPECT_EQ(nullptr, device);
}

// Render states, samplers (vertex samplers at 257 + n) and their defaults.
TEST(GpuRecording, StatesAndSamplersAreKeptAndLogged)
{
    CTaGpuRecordingSystem system;
    STaGpuPresentParameters parameters;
    ITaGpuDevice* device = nullptr;
    ASSERT_EQ(TA_GPU_OK, system.CreateDevice(0, STaGpuWindow(), 0, &parameters, &device));
    TaGpuClearRecordedLog(device);
    uint32_t value = 0;
    device->GetRenderState(TA_GPU_RS_CULLMODE, &value);
    EXPECT_EQ(uint32_t(TA_GPU_CULL_CCW), value);
    device->GetRenderState(TA_GPU_RS_COLORWRITEENABLE, &value);
    EXPECT_EQ(0xFu, value);
    float slope = 16.0f;
    uint32_t bits;
    memcpy(&bits, &slope, 4);
    device->SetRenderState(TA_GPU_RS_SLOPESCALEDEPTHBIAS, bits);
    device->SetSamplerState(TA_GPU_VERTEX_SAMPLER_BASE + 2, TA_GPU_SAMP_MAGFILTER, TA_GPU_TEXF_LINEAR);
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, device->SetSamplerState(256, TA_GPU_SAMP_MAGFILTER, 1));
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, device->SetSamplerState(261, TA_GPU_SAMP_MAGFILTER, 1));
    device->GetSamplerState(259, TA_GPU_SAMP_MAGFILTER, &value);
    EXPECT_EQ(uint32_t(TA_GPU_TEXF_LINEAR), value);
    STaGpuViewport viewport = {0, 0, 320, 200, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    ITaGpuSurface* back = nullptr;
    device->GetBackBuffer(0, &back);
    device->SetRenderTarget(0, back);  // resets the viewport to the whole target
    back->Release();
    device->GetViewport(&viewport);
    EXPECT_EQ(640u, viewport.Width);
    EXPECT_EQ("SetRenderState SLOPESCALEDEPTHBIAS 1098907648\n"
              "SetSamplerState 259 5 2\n"
              "SetViewport 0 0 320 200 0 1\n"
              "GetBackBuffer 0 -> backbuffer1\n"
              "SetRenderTarget 0 backbuffer1\n",
              TaGpuRecordedLog(device));
    device->Release();
}

// The recording back-end finds the uniforms a program declares, in order.
TEST(GpuRecording, ProgramUniformsAreFoundByName)
{
    CTaGpuRecordingSystem system;
    STaGpuPresentParameters parameters;
    ITaGpuDevice* device = nullptr;
    ASSERT_EQ(TA_GPU_OK, system.CreateDevice(0, STaGpuWindow(), 0, &parameters, &device));
    ITaGpuProgram* program = nullptr;
    ASSERT_EQ(TA_GPU_OK, device->CreateProgram("uniform mat4 g_mWorld;\nuniform vec4 g_vLights[8];\nvoid main() {}",
                                               "uniform vec4 g_vColour;\nvoid main() {}", &program, nullptr));
    EXPECT_EQ(0, program->FindUniform("g_mWorld"));
    EXPECT_EQ(1, program->FindUniform("g_vLights"));
    EXPECT_EQ(2, program->FindUniform("g_vColour"));
    EXPECT_EQ(-1, program->FindUniform("g_vMissing"));
    device->SetProgram(program);
    const float values[4] = {1, 2, 3, 4};
    EXPECT_EQ(TA_GPU_OK, device->SetProgramFloats(2, values, 4));
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, device->SetProgramFloats(-1, values, 4));
    program->Release();
    device->Release();
}
