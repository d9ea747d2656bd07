// Rules both back-ends keep: device loss and Reset, released objects,
// reference counts of level surfaces, refused arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "TaGpuTestSupport.h"
#include "core/TaLog.h"

using namespace ta_gpu_test;

class DeviceRules : public ::testing::TestWithParam<EGpuBackEnd>
{
protected:
    void SetUp() override
    {
        UseSoftwareRendering();
        if (GetParam() == RECORDING)
            m_System = std::make_unique<CTaGpuRecordingSystem>();
        else
            m_System = std::make_unique<CTaGpuGLSystem>();
        STaGpuPresentParameters parameters;
        parameters.BackBufferWidth = 32;
        parameters.BackBufferHeight = 16;
        ASSERT_EQ(TA_GPU_OK, m_System->CreateDevice(0, STaGpuWindow(), 0, &parameters, &m_Device))
            << "no device for this back-end";
    }
    void TearDown() override
    {
        if (m_Device)
            m_Device->Release();
    }

    TaGpuResult ResetSame()
    {
        STaGpuPresentParameters parameters = m_Device->GetPresentParameters();
        return m_Device->Reset(&parameters);
    }

    std::unique_ptr<ITaGpuSystem> m_System;
    ITaGpuDevice* m_Device = nullptr;
};

// Lost, then not reset: Present fails while lost; a Reset during the lost
// phase fails; afterwards it succeeds.
TEST_P(DeviceRules, DeviceLossThenReset)
{
    EXPECT_EQ(TA_GPU_OK, m_Device->TestCooperativeLevel());
    m_Device->SimulateDeviceLoss();
    EXPECT_EQ(TA_GPU_ERR_DEVICELOST, m_Device->Present());
    EXPECT_EQ(TA_GPU_ERR_DEVICELOST, m_Device->TestCooperativeLevel());
    EXPECT_EQ(TA_GPU_ERR_DEVICENOTRESET, m_Device->TestCooperativeLevel());
    EXPECT_EQ(TA_GPU_ERR_DEVICENOTRESET, m_Device->TestCooperativeLevel());
    EXPECT_EQ(TA_GPU_OK, ResetSame());
    EXPECT_EQ(TA_GPU_OK, m_Device->TestCooperativeLevel());
    EXPECT_EQ(TA_GPU_OK, m_Device->Present());

    m_Device->SimulateDeviceLoss();
    EXPECT_EQ(TA_GPU_ERR_DEVICELOST, ResetSame());  // still in the lost phase
    EXPECT_EQ(TA_GPU_ERR_DEVICENOTRESET, m_Device->TestCooperativeLevel());
    EXPECT_EQ(TA_GPU_OK, ResetSame());
}

// Reset is refused while a default-pool buffer, texture or surface lives
// (also the back buffer held by the caller), and accepted once released.
TEST_P(DeviceRules, ResetRefusedWhileDefaultPoolObjectsLive)
{
    struct SCase
    {
        const char* Name;
        std::function<ITaGpuObject*(ITaGpuDevice*)> Make;
    };
    const SCase table[] = {
        {"vertex buffer",
         [](ITaGpuDevice* d) {
             ITaGpuVertexBuffer* b = nullptr;
             d->CreateVertexBuffer(64, TA_GPU_USAGE_DYNAMIC, 0, TA_GPU_POOL_DEFAULT, &b);
             return static_cast<ITaGpuObject*>(b);
         }},
        {"index buffer",
         [](ITaGpuDevice* d) {
             ITaGpuIndexBuffer* b = nullptr;
             d->CreateIndexBuffer(64, 0, TA_GPU_FMT_INDEX16, TA_GPU_POOL_DEFAULT, &b);
             return static_cast<ITaGpuObject*>(b);
         }},
        {"render-target texture",
         [](ITaGpuDevice* d) {
             ITaGpuTexture* t = nullptr;
             d->CreateTexture(8, 8, 1, TA_GPU_USAGE_RENDERTARGET, TA_GPU_FMT_R32F, TA_GPU_POOL_DEFAULT, &t);
             return static_cast<ITaGpuObject*>(t);
         }},
        {"render target",
         [](ITaGpuDevice* d) {
             ITaGpuSurface* s = nullptr;
             d->CreateRenderTarget(8, 8, TA_GPU_FMT_A8R8G8B8, TA_GPU_MULTISAMPLE_4_SAMPLES, 0, false, &s);
             return static_cast<ITaGpuObject*>(s);
         }},
        {"depth-stencil surface",
         [](ITaGpuDevice* d) {
             ITaGpuSurface* s = nullptr;
             d->CreateDepthStencilSurface(8, 8, TA_GPU_FMT_D24S8, 0, 0, false, &s);
             return static_cast<ITaGpuObject*>(s);
         }},
        {"held back buffer",
         [](ITaGpuDevice* d) {
             ITaGpuSurface* s = nullptr;
             d->GetBackBuffer(0, &s);
             return static_cast<ITaGpuObject*>(s);
         }},
    };
    // Managed and system-memory objects do not hold a reset back.
    ITaGpuVertexBuffer* managed = nullptr;
    ASSERT_EQ(TA_GPU_OK, m_Device->CreateVertexBuffer(64, 0, 0, TA_GPU_POOL_MANAGED, &managed));
    ITaGpuSurface* plain = nullptr;
    ASSERT_EQ(TA_GPU_OK,
              m_Device->CreateOffscreenPlainSurface(8, 8, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_SYSTEMMEM, &plain));
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.Name);
        ITaGpuObject* object = c.Make(m_Device);
        ASSERT_NE(nullptr, object);
        {
            CLogLines log;
            EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, ResetSame());
            EXPECT_TRUE(log.Contains("Reset refused")) << log.Text();
            EXPECT_TRUE(log.Contains(object->GetName())) << log.Text();
        }
        object->Release();
        EXPECT_EQ(TA_GPU_OK, ResetSame());
    }
    plain->Release();
    managed->Release();
}

// After a loss, default-pool contents are gone and managed ones are kept.
TEST_P(DeviceRules, LossKeepsManagedContentsOnly)
{
    ITaGpuIndexBuffer* managed = nullptr;
    ITaGpuIndexBuffer* lost = nullptr;
    ASSERT_EQ(TA_GPU_OK, m_Device->CreateIndexBuffer(1200, 0, TA_GPU_FMT_INDEX16, TA_GPU_POOL_MANAGED, &managed));
    ASSERT_EQ(TA_GPU_OK, m_Device->CreateIndexBuffer(1200, TA_GPU_USAGE_DYNAMIC, TA_GPU_FMT_INDEX16,
                                                     TA_GPU_POOL_DEFAULT, &lost));
    for (ITaGpuIndexBuffer* buffer : {managed, lost})
    {
        void* p = nullptr;
        ASSERT_EQ(TA_GPU_OK, buffer->Lock(0, 0, &p, 0));
        memset(p, 0xAB, 1200);
        buffer->Unlock();
    }
    m_Device->SimulateDeviceLoss();
    void* p = nullptr;
    ASSERT_EQ(TA_GPU_OK, lost->Lock(0, 0, &p, TA_GPU_LOCK_READONLY));
    EXPECT_EQ(0, static_cast<uint8_t*>(p)[600]);
    lost->Unlock();
    lost->Release();
    EXPECT_EQ(TA_GPU_ERR_DEVICELOST, m_Device->TestCooperativeLevel());
    ASSERT_EQ(TA_GPU_OK, ResetSame());
    ASSERT_EQ(TA_GPU_OK, managed->Lock(0, 0, &p, TA_GPU_LOCK_READONLY));
    EXPECT_EQ(0xAB, static_cast<uint8_t*>(p)[1199]);
    managed->Unlock();
    managed->Release();
}

// Using a released object is logged and refused, never a crash.
TEST_P(DeviceRules, ReleasedObjectsAreRefusedAndLogged)
{
    ITaGpuVertexBuffer* buffer = nullptr;
    ITaGpuTexture* texture = nullptr;
    ASSERT_EQ(TA_GPU_OK, m_Device->CreateVertexBuffer(64, 0, 0, TA_GPU_POOL_MANAGED, &buffer));
    ASSERT_EQ(TA_GPU_OK, m_Device->CreateTexture(4, 4, 1, 0, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_MANAGED, &texture));
    ASSERT_EQ(TA_GPU_OK, m_Device->SetTexture(0, texture));
    EXPECT_EQ(0u, buffer->Release());
    EXPECT_EQ(0u, texture->Release());
    CLogLines log;
    void* p = nullptr;
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, buffer->Lock(0, 0, &p, 0));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Device->SetStreamSource(0, buffer, 0, 16));
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Device->SetTexture(1, texture));
    EXPECT_EQ(0u, texture->Release());
    EXPECT_TRUE(log.Contains("vb1, which was released")) << log.Text();
    EXPECT_TRUE(log.Contains("tex1, which was released")) << log.Text();
    // The released texture left the sampler it was bound to.
    m_Device->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, 0, 1.0f, 0);
}

// A level's surface keeps its texture alive; the texture's last release
// makes the level's surface a released object too.
TEST_P(DeviceRules, LevelSurfacesShareTheTexturesLifetime)
{
    ITaGpuTexture* texture = nullptr;
    ASSERT_EQ(TA_GPU_OK, m_Device->CreateTexture(16, 16, 0, TA_GPU_USAGE_RENDERTARGET, TA_GPU_FMT_A8R8G8B8,
                                                 TA_GPU_POOL_DEFAULT, &texture));
    EXPECT_EQ(5u, texture->GetLevelCount());
    ITaGpuSurface* level = nullptr;
    ASSERT_EQ(TA_GPU_OK, texture->GetSurfaceLevel(2, &level));
    STaGpuSurfaceDesc desc;
    ASSERT_EQ(TA_GPU_OK, level->GetDesc(&desc));
    EXPECT_EQ(4u, desc.Width);
    EXPECT_EQ(1u, texture->Release());  // the level's reference holds it
    EXPECT_EQ(TA_GPU_OK, level->GetDesc(&desc));
    EXPECT_EQ(0u, level->Release());
    CLogLines log;
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, level->GetDesc(&desc));
    EXPECT_TRUE(log.Contains("released"));
    EXPECT_EQ(TA_GPU_OK, ResetSame());
}

// Bad arguments are refused with a result, never drawn or copied.
TEST_P(DeviceRules, BadArgumentsAreRefused)
{
    ITaGpuVertexBuffer* buffer = nullptr;
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Device->CreateVertexBuffer(0, 0, 0, TA_GPU_POOL_MANAGED, &buffer));
    ASSERT_EQ(TA_GPU_OK, m_Device->CreateVertexBuffer(40, 0, 0, TA_GPU_POOL_MANAGED, &buffer));
    void* p = nullptr;
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, buffer->Lock(32, 16, &p, 0));
    ASSERT_EQ(TA_GPU_OK, buffer->Lock(24, 16, &p, 0));
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, buffer->Lock(0, 0, &p, 0));  // already locked
    buffer->Unlock();
    ITaGpuVertexDeclaration* layout = nullptr;
    ASSERT_EQ(TA_GPU_OK, m_Device->CreateVertexDeclaration(ColouredLayout(), &layout));
    m_Device->SetVertexDeclaration(layout);
    // Two 20-byte vertices fit; a triangle (three) does not.
    m_Device->SetStreamSource(0, buffer, 0, 20);
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Device->DrawPrimitive(TA_GPU_PT_TRIANGLELIST, 0, 1));
    EXPECT_EQ(TA_GPU_OK, m_Device->DrawPrimitive(TA_GPU_PT_LINELIST, 0, 1));
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Device->DrawPrimitive(9, 0, 1));
    SVertex v[3] = {};
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Device->DrawPrimitiveUP(TA_GPU_PT_TRIANGLELIST, 1, v, 12));  // stride too small
    const uint16_t indices[3] = {0, 1, 5};
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Device->DrawIndexedPrimitiveUP(TA_GPU_PT_TRIANGLELIST, 0, 3, 1, indices,
                                                                       TA_GPU_FMT_INDEX16, v, sizeof(SVertex)));
    // Read-back needs a system-memory surface of the same size and format.
    ITaGpuSurface* back = nullptr;
    ITaGpuSurface* small = nullptr;
    m_Device->GetBackBuffer(0, &back);
    ASSERT_EQ(TA_GPU_OK,
              m_Device->CreateOffscreenPlainSurface(8, 8, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_SYSTEMMEM, &small));
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Device->GetRenderTargetData(back, small));
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Device->StretchRect(back, nullptr, small, nullptr, 0));
    STaGpuRect outside = {0, 0, 64, 64};
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Device->StretchRect(back, &outside, back, nullptr, 0));
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Device->SetRenderTarget(0, nullptr));
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Device->SetRenderTarget(1, small));
    // Compressed textures lock by whole blocks.
    ITaGpuTexture* dxt = nullptr;
    ASSERT_EQ(TA_GPU_OK, m_Device->CreateTexture(8, 8, 1, 0, TA_GPU_FMT_DXT5, TA_GPU_POOL_MANAGED, &dxt));
    STaGpuLockedRect locked;
    STaGpuRect odd = {2, 0, 8, 8};
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, dxt->LockRect(0, &locked, &odd, 0));
    STaGpuRect block = {4, 4, 8, 8};
    ASSERT_EQ(TA_GPU_OK, dxt->LockRect(0, &locked, &block, 0));
    EXPECT_EQ(32, locked.Pitch);
    dxt->UnlockRect(0);
    // A bad declaration element is refused.
    const STaGpuVertexElement bad[] = {{0, 0, 99, 0, 0, 0}, TA_GPU_DECL_END};
    ITaGpuVertexDeclaration* refused = nullptr;
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_Device->CreateVertexDeclaration(bad, &refused));
    dxt->Release();
    small->Release();
    back->Release();
    layout->Release();
    buffer->Release();
}

// What CheckDeviceFormat accepts as a render-target texture the device
// makes, and what it refuses the device refuses too (the GL back-end); the
// recording system accepts every format it knows until a test refuses one.
TEST_P(DeviceRules, CheckDeviceFormatAnswersWhatTheDeviceMakes)
{
    const uint32_t formats[] = {TA_GPU_FMT_A8R8G8B8, TA_GPU_FMT_X8R8G8B8, TA_GPU_FMT_R16F, TA_GPU_FMT_R32F,
                                TA_GPU_FMT_A16B16G16R16F, TA_GPU_FMT_A32B32G32R32F, TA_GPU_FMT_DXT1,
                                TA_GPU_FMT_DXT5, TA_GPU_FMT_D24S8};
    STaGpuDisplayMode mode = {};
    ASSERT_EQ(TA_GPU_OK, m_System->GetAdapterDisplayMode(0, &mode));
    for (uint32_t format : formats)
    {
        SCOPED_TRACE(TaGpuFormatName(format));
        const TaGpuResult answer = m_System->CheckDeviceFormat(0, TA_GPU_DEVTYPE_HAL, mode.Format,
                                                               TA_GPU_USAGE_RENDERTARGET, TA_GPU_RTYPE_TEXTURE, format);
        EXPECT_TRUE(answer == TA_GPU_OK || answer == TA_GPU_ERR_NOTAVAILABLE);
        if (GetParam() == OPENGL)
        {
            ITaGpuTexture* texture = nullptr;
            const TaGpuResult made =
                m_Device->CreateTexture(8, 8, 1, TA_GPU_USAGE_RENDERTARGET, format, TA_GPU_POOL_DEFAULT, &texture);
            EXPECT_EQ(answer == TA_GPU_OK, made == TA_GPU_OK);
            if (texture)
                texture->Release();
        }
    }
    EXPECT_EQ(TA_GPU_OK, m_System->CheckDeviceFormat(0, TA_GPU_DEVTYPE_HAL, mode.Format, TA_GPU_USAGE_RENDERTARGET,
                                                     TA_GPU_RTYPE_TEXTURE, TA_GPU_FMT_R16F));
    EXPECT_EQ(TA_GPU_OK, m_System->CheckDeviceFormat(0, TA_GPU_DEVTYPE_HAL, mode.Format, TA_GPU_USAGE_DEPTHSTENCIL,
                                                     TA_GPU_RTYPE_SURFACE, TA_GPU_FMT_D24S8));
    EXPECT_EQ(TA_GPU_ERR_NOTAVAILABLE, m_System->CheckDeviceFormat(0, TA_GPU_DEVTYPE_HAL, mode.Format, 0,
                                                                   TA_GPU_RTYPE_TEXTURE, 12345));
    EXPECT_EQ(TA_GPU_ERR_INVALIDCALL, m_System->CheckDeviceFormat(7, TA_GPU_DEVTYPE_HAL, mode.Format, 0,
                                                                  TA_GPU_RTYPE_TEXTURE, TA_GPU_FMT_A8R8G8B8));
    if (GetParam() == OPENGL)
    {
        EXPECT_EQ(TA_GPU_ERR_NOTAVAILABLE,
                  m_System->CheckDeviceFormat(0, TA_GPU_DEVTYPE_HAL, mode.Format, TA_GPU_USAGE_RENDERTARGET,
                                              TA_GPU_RTYPE_TEXTURE, TA_GPU_FMT_DXT1));
        return;
    }
    auto* recording = static_cast<CTaGpuRecordingSystem*>(m_System.get());
    recording->SetDeviceFormatRefused(TA_GPU_FMT_R16F, true);
    EXPECT_EQ(TA_GPU_ERR_NOTAVAILABLE, m_System->CheckDeviceFormat(0, TA_GPU_DEVTYPE_HAL, mode.Format,
                                                                   TA_GPU_USAGE_RENDERTARGET, TA_GPU_RTYPE_TEXTURE,
                                                                   TA_GPU_FMT_R16F));
    EXPECT_EQ(TA_GPU_OK, m_System->CheckDeviceFormat(0, TA_GPU_DEVTYPE_HAL, mode.Format, TA_GPU_USAGE_RENDERTARGET,
                                                     TA_GPU_RTYPE_TEXTURE, TA_GPU_FMT_R32F));
    recording->SetDeviceFormatRefused(TA_GPU_FMT_R16F, false);
    EXPECT_EQ(TA_GPU_OK, m_System->CheckDeviceFormat(0, TA_GPU_DEVTYPE_HAL, mode.Format, TA_GPU_USAGE_RENDERTARGET,
                                                     TA_GPU_RTYPE_TEXTURE, TA_GPU_FMT_R16F));
}

INSTANTIATE_TEST_SUITE_P(BackEnds, DeviceRules, ::testing::Values(RECORDING, OPENGL),
                         [](const ::testing::TestParamInfo<EGpuBackEnd>& info) {
                             return info.param == RECORDING ? std::string("Recording") : std::string("OpenGL");
                         });

// A Reset to a new size makes a new back buffer of that size, with the
// viewport over all of it and the states back at their defaults.
TEST_P(DeviceRules, ResetToANewSize)
{
    m_Device->SetRenderState(TA_GPU_RS_CULLMODE, TA_GPU_CULL_NONE);
    STaGpuPresentParameters parameters = m_Device->GetPresentParameters();
    parameters.BackBufferWidth = 48;
    parameters.BackBufferHeight = 24;
    ASSERT_EQ(TA_GPU_OK, m_Device->Reset(&parameters));
    ITaGpuSurface* back = nullptr;
    ASSERT_EQ(TA_GPU_OK, m_Device->GetBackBuffer(0, &back));
    STaGpuSurfaceDesc desc;
    back->GetDesc(&desc);
    EXPECT_EQ(48u, desc.Width);
    EXPECT_EQ(24u, desc.Height);
    STaGpuViewport viewport;
    m_Device->GetViewport(&viewport);
    EXPECT_EQ(48u, viewport.Width);
    EXPECT_EQ(24u, viewport.Height);
    uint32_t cull = 0;
    m_Device->GetRenderState(TA_GPU_RS_CULLMODE, &cull);
    EXPECT_EQ(uint32_t(TA_GPU_CULL_CCW), cull);
    EXPECT_EQ(TA_GPU_OK, m_Device->Clear(0, nullptr, TA_GPU_CLEAR_TARGET | TA_GPU_CLEAR_ZBUFFER, 0xFF102030, 1.0f, 0));
    std::vector<uint8_t> bytes = ReadBack(m_Device, back);
    ASSERT_EQ(size_t(48 * 24 * 4), bytes.size());
    if (GetParam() == OPENGL)
    {
        uint32_t last;
        memcpy(&last, bytes.data() + bytes.size() - 4, 4);
        EXPECT_EQ(0xFF102030u, last);
    }
    back->Release();
}

// The engine's largest fixed layout (skinned sub-meshes over three streams)
// is taken whole and given back with its end marker.
TEST_P(DeviceRules, SkinnedLayoutRoundTrips)
{
    std::vector<STaGpuVertexElement> layout = {
        {0, 0, TA_GPU_DECLTYPE_FLOAT3, 0, TA_GPU_DECLUSAGE_POSITION, 0},
        {0, 12, TA_GPU_DECLTYPE_FLOAT2, 0, TA_GPU_DECLUSAGE_TEXCOORD, 0},
        {0, 20, TA_GPU_DECLTYPE_FLOAT3, 0, TA_GPU_DECLUSAGE_TANGENT, 0},
        {0, 32, TA_GPU_DECLTYPE_FLOAT3, 0, TA_GPU_DECLUSAGE_BINORMAL, 0},
        {0, 44, TA_GPU_DECLTYPE_FLOAT3, 0, TA_GPU_DECLUSAGE_NORMAL, 0},
        {0, 56, TA_GPU_DECLTYPE_FLOAT4, 0, TA_GPU_DECLUSAGE_BLENDWEIGHT, 0},
        {0, 72, TA_GPU_DECLTYPE_UBYTE4, 0, TA_GPU_DECLUSAGE_BLENDINDICES, 0}};
    for (uint16_t stream = 1; stream <= 2; ++stream)
        for (uint8_t usage : {TA_GPU_DECLUSAGE_POSITION, TA_GPU_DECLUSAGE_TANGENT, TA_GPU_DECLUSAGE_BINORMAL,
                              TA_GPU_DECLUSAGE_NORMAL})
            layout.push_back({stream, uint16_t(12 * (layout.size() - 7 - 4 * (stream - 1))), TA_GPU_DECLTYPE_FLOAT3,
                              0, usage, uint8_t(stream)});
    layout.push_back(TA_GPU_DECL_END);
    ITaGpuVertexDeclaration* declaration = nullptr;
    ASSERT_EQ(TA_GPU_OK, m_Device->CreateVertexDeclaration(layout.data(), &declaration));
    uint32_t count = 0;
    ASSERT_EQ(TA_GPU_OK, declaration->GetDeclaration(nullptr, &count));
    ASSERT_EQ(uint32_t(layout.size()), count);
    std::vector<STaGpuVertexElement> back(count);
    ASSERT_EQ(TA_GPU_OK, declaration->GetDeclaration(back.data(), &count));
    EXPECT_EQ(0, memcmp(layout.data(), back.data(), count * sizeof(STaGpuVertexElement)));
    EXPECT_EQ(36, back[14].Offset);  // stream 2's normal
    EXPECT_EQ(2, back[14].Stream);
    declaration->Release();
}
