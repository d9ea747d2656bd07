// The display driver on the recording back-end: its calls against golden
// recordings, its stored values, and device loss through the GPU layer's
// simulation.
#include <cstdio>
#include <string>

#include "core/TaLog.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "support/TaLogCatcher.h"

using namespace ta_render_test;

class DisplayDriver : public DisplayDriverFixture
{
protected:
    // One object in each manager, as a running game holds them.
    void MakeOneOfEach()
    {
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        m_Vertices = CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(16, 4, 0, 0, "vb", nullptr);
        m_Indices = CTaDriverIndexBufferManager::GetInstance()->CreateIndexBuffer(2, 6, 0, "ib", indices);
        const uint32_t pixels[4] = {0xFF000000u, 0x80FFFFFFu, 0u, 0xFF00FF00u};
        m_Base = CTaBaseTextureManager::GetInstance()->CreateBaseTexture(2, 2, pixels);
        m_Dynamic = CTaDynamicTextureManager::GetInstance()->CreateDynamicTexture(8, 8, e_surface_pixel_format_argb8);
        m_Target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        m_Target->CreateTarget(CTaRenderTexture::e_target_color0, 16, 16, e_surface_pixel_format_argb8,
                               e_surface_msaa_none);
        ITaGpuEffect* effect = nullptr;
        ASSERT_EQ(TA_GPU_OK, TaGpuCreateEffect(Device(), kQuadEffect, uint32_t(strlen(kQuadEffect)), "quad.fx",
                                               &effect, nullptr));
        m_Shader = new CTestShader(effect);
        CTaShaderManager::GetInstance()->AddObject(m_Shader, "test.fx");
    }
    void TearDown() override
    {
        CTaDriverVertexBufferManager::GetInstance()->DestroyVertexBuffer(m_Vertices);
        CTaDriverIndexBufferManager::GetInstance()->DestroyIndexBuffer(m_Indices);
        CTaBaseTextureManager::GetInstance()->DestroyBaseTexture(m_Base);
        CTaDynamicTextureManager::GetInstance()->DestroyDynamicTexture(m_Dynamic);
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_Target);
        DisplayDriverFixture::TearDown();
    }

    CTaDriverVertexBuffer* m_Vertices = nullptr;
    CTaDriverIndexBuffer* m_Indices = nullptr;
    CTaBaseTexture* m_Base = nullptr;
    CTaDynamicTexture* m_Dynamic = nullptr;
    CTaRenderTexture* m_Target = nullptr;
    CTestShader* m_Shader = nullptr;
};

// ---------------------------------------------------------------------------
// Device, presentation and device loss.

TEST_F(DisplayDriver, InitializeWindowedAsRecorded)
{
    ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
    EXPECT_EQ("CreateDevice 0 64x48 A8R8G8B8 windowed=1\n"
              "SetRenderState LIGHTING 0\n"
              "SetRenderState ZENABLE 1\n"
              "GetBackBuffer 0 -> backbuffer1\n"
              "GetDepthStencilSurface -> autodepth2\n"
              "SetTextureStageState 0 1 4\n"  // colour: texture modulated with diffuse
              "SetTextureStageState 0 2 2\n"
              "SetTextureStageState 0 3 0\n"
              "SetTextureStageState 0 4 2\n"  // alpha: the texture's
              "SetTextureStageState 0 5 2\n"
              "SetTextureStageState 0 6 1\n"
              "CreateVertexBuffer 96 usage=0x0 fvf=0x142 DEFAULT -> vb1\n"  // the sprite quad
              "Lock vb1 0 96 0x0\n"
              "Unlock vb1\n"
              "CreateVertexDeclaration 0:0:3:0:0 0:16:3:5:0 0:32:4:10:0 -> decl1\n"  // screen quads
              "SetRenderState CULLMODE 2\n",
              Log());

    // The sprite quad: unit corners in strip order, opaque white.
    CTaDriverVertexBuffer* sprite = Driver()->GetSpriteVertexBuffer();
    ASSERT_NE(nullptr, sprite);
    EXPECT_EQ(24, sprite->GetStride());
    const float* vertex = static_cast<const float*>(sprite->Lock(0));
    ASSERT_NE(nullptr, vertex);
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i, vertex += 6)
    {
        EXPECT_EQ(corners[i][0], vertex[0]);
        EXPECT_EQ(corners[i][1], vertex[1]);
        EXPECT_EQ(0.0f, vertex[2]);
        uint32_t colour = 0;
        memcpy(&colour, vertex + 3, 4);
        EXPECT_EQ(0xFFFFFFFFu, colour);
        EXPECT_EQ(corners[i][0], vertex[4]);  // u, v
        EXPECT_EQ(corners[i][1], vertex[5]);
    }
    sprite->Unlock();

    // The quad index list: six indices per quad, 98,304 in all.
    const uint16_t* indices = Driver()->GetQuadIndices();
    ASSERT_NE(nullptr, indices);
    EXPECT_EQ(98304, CTaDisplayDriver::QUAD_INDEX_COUNT);
    const uint16_t first[6] = {0, 1, 2, 2, 1, 3}, last[6] = {65532, 65533, 65534, 65534, 65533, 65535};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(first[i], indices[i]);
        EXPECT_EQ(last[i], indices[98304 - 6 + i]);
    }

    // The main render texture is the back buffer and the automatic depth-stencil surface.
    CTaRenderTexture& main = Driver()->GetMainRenderTarget();
    EXPECT_STREQ("backbuffer1", main.GetD3DSurface(CTaRenderTexture::e_target_color0)->GetName());
    EXPECT_STREQ("autodepth2", main.GetD3DSurface(CTaRenderTexture::e_target_depth_stencil)->GetName());
    EXPECT_EQ(Driver()->GetDepthStencilTarget()->GetD3DSurface(),
              main.GetD3DSurface(CTaRenderTexture::e_target_depth_stencil));

    // Defaults.
    EXPECT_EQ(0u, Driver()->GetClearColor());
    EXPECT_EQ(0.5f, Driver()->GetBrightness());
    EXPECT_EQ(TA_FILL_SOLID, Driver()->GetFillMode());
    EXPECT_EQ(0u, Driver()->GetFrameCount());
    int width = -1, height = -1;
    Driver()->GetRenderTargetSize(width, height);
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, height);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(nullptr, Driver()->GetRenderTarget(i));
}

TEST_F(DisplayDriver, PresentationParametersOfBothForms)
{
    struct SCase
    {
        bool Fullscreen;
        uint32_t Width, Height, Format, Refresh;
        bool Windowed;
        const char* Created;
    } const table[] = {
        // Windowed: the window's client size (a headless window's is its drawing area).
        {false, 64, 48, TA_GPU_FMT_UNKNOWN, 0, true, "CreateDevice 0 64x48 A8R8G8B8 windowed=1"},
        // Full screen: the display window's size, which without a chosen mode
        // is the (headless) primary screen's.
        {true, 1920, 1080, TA_GPU_FMT_A8R8G8B8, 60, false, "CreateDevice 0 1920x1080 A8R8G8B8 windowed=0"},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.Fullscreen ? "full screen" : "windowed");
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING, 64, 48, c.Fullscreen));
        const STaGpuPresentParameters& p = Driver()->GetPresentParameters();
        EXPECT_EQ(c.Width, p.BackBufferWidth);
        EXPECT_EQ(c.Height, p.BackBufferHeight);
        EXPECT_EQ(c.Format, p.BackBufferFormat);
        EXPECT_EQ(c.Windowed, p.Windowed);
        EXPECT_EQ(c.Refresh, p.FullScreenRefreshRate);
        EXPECT_EQ(1u, p.BackBufferCount);
        EXPECT_EQ(uint32_t(TA_GPU_MULTISAMPLE_NONE), p.MultiSampleType);
        EXPECT_EQ(0u, p.MultiSampleQuality);
        EXPECT_EQ(1u, p.SwapEffect);
        EXPECT_TRUE(p.EnableAutoDepthStencil);
        EXPECT_EQ(uint32_t(TA_GPU_FMT_D24S8), p.AutoDepthStencilFormat);
        EXPECT_EQ(0u, p.Flags);
        EXPECT_EQ(1u, p.PresentationInterval);
        EXPECT_EQ(c.Created, Lines(Log())[0]);
        TearDown();
    }
}

TEST_F(DisplayDriver, LossReleasesOnceInManagerOrderAndResetRestoresInTheSameOrder)
{
    ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
    MakeOneOfEach();
    Device()->SimulateDeviceLoss();
    ClearLog();
    EXPECT_FALSE(Driver()->IsDeviceAvailable());
    EXPECT_TRUE(Driver()->IsDeviceLost());
    EXPECT_EQ("TestCooperativeLevel\n"
              "Lock vb1 0 96 0x0\n"  // vertex buffers: the sprite quad, then the test's
              "Unlock vb1\n"
              "Release vb1\n"
              "Lock vb2 0 64 0x0\n"
              "Unlock vb2\n"
              "Release vb2\n"
              "Lock ib1 0 12 0x0\n"  // index buffers
              "Unlock ib1\n"
              "Release ib1\n"
              "Release tex1\n"  // base textures
              "Release tex2\n"  // dynamic textures
              "Release rt1\n"   // render textures
              "Effect quad.fx OnLostDevice\n",  // shaders
              Log());
    ASSERT_EQ(std::vector<uint32_t>{100}, g_sleeps);

    // Still lost: nothing released again, no second sleep.
    Device()->SimulateDeviceLoss();
    ClearLog();
    EXPECT_FALSE(Driver()->IsDeviceAvailable());
    EXPECT_EQ("TestCooperativeLevel\n", Log());
    EXPECT_EQ(std::vector<uint32_t>{100}, g_sleeps);

    // Resettable: reset, then the same order restores.
    ClearLog();
    EXPECT_TRUE(Driver()->IsDeviceAvailable());
    EXPECT_FALSE(Driver()->IsDeviceLost());
    EXPECT_EQ("TestCooperativeLevel\n"
              "Reset 64x48 UNKNOWN windowed=1\n"
              "Release backbuffer1\n"
              "Release autodepth2\n"
              "CreateVertexBuffer 96 usage=0x0 fvf=0x142 DEFAULT -> vb3\n"
              "Lock vb3 0 96 0x0\n"
              "Unlock vb3\n"
              "CreateVertexBuffer 64 usage=0x0 fvf=0x0 DEFAULT -> vb4\n"
              "Lock vb4 0 64 0x0\n"
              "Unlock vb4\n"
              "CreateIndexBuffer 12 usage=0x0 INDEX16 DEFAULT -> ib2\n"
              "Lock ib2 0 12 0x0\n"
              "Unlock ib2\n"
              "CreateTexture 2x2 levels=2 usage=0x600 A8R8G8B8 DEFAULT -> tex3\n"
              "LockRect tex3 0 0x2000\n"
              "UnlockRect tex3 0\n"
              "CreateTexture 8x8 levels=1 usage=0x200 A8R8G8B8 DEFAULT -> tex4\n"
              "CreateRenderTarget 16x16 A8R8G8B8 ms=0 lockable=0 -> rt2\n"
              "Effect quad.fx OnResetDevice\n"
              "GetBackBuffer 0 -> backbuffer3\n"
              "GetDepthStencilSurface -> autodepth4\n"
              "SetRenderState CULLMODE 2\n",
              Log());
    EXPECT_EQ(std::vector<uint32_t>{100}, g_sleeps);
    // The main render texture is on the new back buffer and depth surface
    // (the old ones were released above, before the managers restored).
    CTaRenderTexture& main = Driver()->GetMainRenderTarget();
    EXPECT_STREQ("backbuffer3", main.GetD3DSurface(CTaRenderTexture::e_target_color0)->GetName());
    EXPECT_STREQ("autodepth4", main.GetD3DSurface(CTaRenderTexture::e_target_depth_stencil)->GetName());
    EXPECT_STREQ("rt2", m_Target->GetD3DSurface(CTaRenderTexture::e_target_color0)->GetName());
    ClearLog();
    EXPECT_TRUE(Driver()->IsDeviceAvailable());
    EXPECT_EQ("TestCooperativeLevel\n", Log());
}

// A device that says it can be reset although this driver never saw it lost
// (someone else asked it first): the release walk still runs before the
// reset, which the device would refuse while default-pool objects live.
TEST_F(DisplayDriver, ResettableDeviceNeverSeenLostIsReleasedBeforeTheReset)
{
    ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
    MakeOneOfEach();
    Device()->SimulateDeviceLoss();
    EXPECT_EQ(TA_GPU_ERR_DEVICELOST, Device()->TestCooperativeLevel());
    ta_test_support::LogCatcher log;
    EXPECT_TRUE(Driver()->IsDeviceAvailable());
    EXPECT_TRUE(log.Matching("Unable to reset device !").empty());
    EXPECT_FALSE(Driver()->IsDeviceLost());
    EXPECT_NE(nullptr, m_Vertices->GetDrivenObj());
    EXPECT_NE(nullptr, m_Target->GetD3DSurface(CTaRenderTexture::e_target_color0));
    EXPECT_TRUE(g_sleeps.empty());
}

TEST_F(DisplayDriver, FailedResetLogsAndALaterCallRecovers)
{
    ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
    // A default-pool buffer made outside the managers blocks the reset.
    ITaGpuVertexBuffer* stray = nullptr;
    ASSERT_EQ(TA_GPU_OK, Device()->CreateVertexBuffer(64, 0, 0, TA_GPU_POOL_DEFAULT, &stray));
    Device()->SimulateDeviceLoss();
    EXPECT_FALSE(Driver()->IsDeviceAvailable());
    {
        ta_test_support::LogCatcher log;
        EXPECT_FALSE(Driver()->IsDeviceAvailable());
        const std::vector<std::string> lines = log.Matching("Unable to reset device !");
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::string::npos, lines[0].find("ERROR")) << lines[0];
    }
    EXPECT_TRUE(Driver()->IsDeviceLost());
    stray->Release();
    EXPECT_TRUE(Driver()->IsDeviceAvailable());
    EXPECT_FALSE(Driver()->IsDeviceLost());
    EXPECT_NE(nullptr, Driver()->GetSpriteVertexBuffer()->GetDrivenObj());
}

TEST_F(DisplayDriver, ResetTakesTheWindowsNewSizeAndIsSkippedWhileLost)
{
    ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING, 1280, 720));
    const std::string oldBackBuffer =
        Driver()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0)->GetName();
    // The editor resized its view.
    CTaDisplayWindow::GetInstance()->SetWidth(800);
    CTaDisplayWindow::GetInstance()->SetHeight(600);
    ClearLog();
    Driver()->Reset();
    EXPECT_EQ(std::vector<uint32_t>{100}, g_sleeps);
    EXPECT_EQ("Reset 800x600 UNKNOWN windowed=1", Lines(Log(), "Reset")[0]);
    EXPECT_FALSE(Driver()->IsDeviceLost());
    // The old back buffer is released and the main render texture takes the
    // new one, at the new size.
    EXPECT_EQ(1u, Lines(Log(), ("Release " + oldBackBuffer).c_str()).size()) << Log();
    CTaRenderTexture& main = Driver()->GetMainRenderTarget();
    const std::string newBackBuffer = main.GetD3DSurface(CTaRenderTexture::e_target_color0)->GetName();
    EXPECT_NE(oldBackBuffer, newBackBuffer);
    EXPECT_EQ(1u, Lines(Log(), ("GetBackBuffer 0 -> " + newBackBuffer).c_str()).size()) << Log();
    EXPECT_EQ(800, main.GetWidth(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(600, main.GetHeight(CTaRenderTexture::e_target_color0));
    STaGpuSurfaceDesc desc = {};
    main.GetD3DSurface(CTaRenderTexture::e_target_color0)->GetDesc(&desc);
    EXPECT_EQ(800u, desc.Width);
    EXPECT_EQ(600u, desc.Height);

    // While the flag is set Reset does nothing at all.
    Device()->SimulateDeviceLoss();
    EXPECT_FALSE(Driver()->IsDeviceAvailable());
    ClearLog();
    g_sleeps.clear();
    Driver()->Reset();
    EXPECT_EQ("", Log());
    EXPECT_TRUE(g_sleeps.empty());
    EXPECT_TRUE(Driver()->IsDeviceAvailable());
}

TEST_F(DisplayDriver, PresentCountsFramesAndTheRenderThreadIsNeverCalled)
{
    struct CThread : CTaDisplayDriverRenderThread
    {
        int Calls = 0;
        void Thread_Start() override { ++Calls; }
        void Thread_Render() override { ++Calls; }
        void Thread_Stop() override { ++Calls; }
    } thread;
    ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
    ClearLog();
    Driver()->StartRenderThread(&thread);
    Driver()->BeginScene();
    Driver()->EndScene();
    Driver()->Present();
    Driver()->Present();
    Driver()->StopRenderThread();
    EXPECT_EQ(0, thread.Calls);
    EXPECT_EQ(2u, Driver()->GetFrameCount());
    EXPECT_EQ("BeginScene\nEndScene\nPresent\nPresent\n", Log());
    Driver()->SetBrightness(0.75f);
    EXPECT_EQ(0.75f, Driver()->GetBrightness());
    EXPECT_EQ(TA_SCREEN_ORIENTATION_DEFAULT, Driver()->GetCurrentScreenOrientation());
}

TEST_F(DisplayDriver, NamedEventNamesAreCutTo255Characters)
{
    ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
    const std::string name(300, 'n');
    const std::string accented = std::string(254, 'a') + "\xC3\xA9\xC3\xA9";  // 256 characters
    ClearLog();
    Driver()->BeginNamedEvent(name.c_str(), 0xFF00FF00u);
    Driver()->EndNamedEvent();
    Driver()->BeginNamedEvent("R3D:Shadow", 0);
    Driver()->EndNamedEvent();
    Driver()->BeginNamedEvent(accented.c_str(), 0);
    Driver()->EndNamedEvent();
    const std::vector<std::string> begun = Lines(Log(), "BeginEvent");
    ASSERT_EQ(3u, begun.size());
    EXPECT_EQ("BeginEvent 0xff00ff00 " + std::string(255, 'n'), begun[0]);
    EXPECT_EQ("BeginEvent 0x00000000 R3D:Shadow", begun[1]);
    EXPECT_EQ("BeginEvent 0x00000000 " + std::string(254, 'a') + "\xC3\xA9", begun[2]);
    EXPECT_EQ(3u, Lines(Log(), "EndEvent").size());
}
