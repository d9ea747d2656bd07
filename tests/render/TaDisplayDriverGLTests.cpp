// The display driver on the OpenGL back-end, headless on llvmpipe: clears,
// screen quads, every kind of render state, read-back, pixel queries and a
// device loss, checked against exact colours and coverage computed here.
// Without a GL context these tests fail.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/TaDisplayDriverTestSupport.h"

using namespace ta_render_test;

namespace
{

constexpr uint32_t kWidth = 128, kHeight = 128;

// The quad covering pixels [x0, x1) × [y0, y1): pixel (i, j) has its centre
// at screen point (i, j), so its edges lie half a pixel around it.
SScreenQuad Quad(int x0, int y0, int x1, int y1, uint32_t colour, float z = 0.5f)
{
    auto clipX = [](double x) { return float(2.0 * (x - 0.5) / kWidth - 1.0); };
    auto clipY = [](double y) { return float(1.0 - 2.0 * (y - 0.5) / kHeight); };
    SScreenQuad quad = {};
    const double xs[4] = {double(x0), double(x1), double(x0), double(x1)};
    const double ys[4] = {double(y0), double(y0), double(y1), double(y1)};
    for (int v = 0; v < 4; ++v)
    {
        SScreenQuad::SVertex& vertex = quad.Vertices[v];
        vertex.Position[0] = clipX(xs[v]);
        vertex.Position[1] = clipY(ys[v]);
        vertex.Position[2] = z;
        vertex.Position[3] = 1.0f;
        vertex.Colour = colour;
    }
    return quad;
}

uint8_t Channel(uint32_t argb, int shift) { return uint8_t(argb >> shift); }

}  // namespace

class DisplayDriverGL : public DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_OPENGL_HEADLESS, kWidth, kHeight));
        ITaGpuEffect* effect = nullptr;
        TTaString<char> errors;
        ASSERT_EQ(TA_GPU_OK, TaGpuCreateEffect(Device(), kQuadEffect, uint32_t(strlen(kQuadEffect)), "quad.fx",
                                               &effect, &errors))
            << errors.GetText();
        m_Shader = new CTestShader(effect);
        CTaShaderManager::GetInstance()->AddObject(m_Shader, "test.fx");
        Driver()->SetCullModeNone();
    }
    void TearDown() override
    {
        DisplayDriverFixture::TearDown();
    }
    std::vector<uint32_t> BackBuffer()
    {
        return ReadPixels(Driver()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    }
    void Draw(const SScreenQuad& quad) { Driver()->DrawScreenQuad(&quad, 1, m_Shader); }

    CTestShader* m_Shader = nullptr;
};

TEST_F(DisplayDriverGL, ClearReadsBackTheStoredColourExactly)
{
    Driver()->SetClearColor(1.5f, -0.2f, 0.5f, 1.0f);
    Driver()->ClearColorDepth();
    const std::vector<uint32_t> pixels = BackBuffer();
    ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());
    EXPECT_EQ(size_t(kWidth * kHeight), size_t(std::count(pixels.begin(), pixels.end(), 0xFFFF007Fu)));
}

TEST_F(DisplayDriverGL, ScreenQuadsStopAt16384)
{
    Driver()->DisableZ();
    Driver()->SetClearColor(0, 0, 0, 1);
    Driver()->ClearColor();
    // 20,000 one-pixel quads: the first 16,384 tile the target in green, the
    // rest would cover them in red.
    std::vector<SScreenQuad> quads;
    for (int j = 0; j < 128; ++j)
        for (int i = 0; i < 128; ++i)
            quads.push_back(Quad(i, j, i + 1, j + 1, 0xFF00FF00u));
    for (int k = 0; quads.size() < 20000; ++k)
        quads.push_back(Quad(k % 128, k / 128, k % 128 + 1, k / 128 + 1, 0xFFFF0000u));
    Driver()->DrawScreenQuad(quads.data(), int(quads.size()), m_Shader);
    std::vector<uint32_t> pixels = BackBuffer();
    EXPECT_EQ(size_t(kWidth * kHeight), size_t(std::count(pixels.begin(), pixels.end(), 0xFF00FF00u)));
    // No quads: nothing drawn.
    Driver()->DrawScreenQuad(quads.data() + 16384, 0, m_Shader);
    EXPECT_EQ(pixels, BackBuffer());
}

// Each state operation drawn: a background, then a quad over the middle
// with the state set; the centre and a corner pixel against what the state
// computes.
TEST_F(DisplayDriverGL, StateOperationsAsPictures)
{
    CTaDisplayDriver* d = Driver();
    const uint32_t background = 0xFF4080C0u;
    const uint32_t source = 0x80FF2010u;  // alpha 128
    auto blend = [&](float sf, float df, bool subtract) {
        uint32_t out = 0;
        for (int shift : {0, 8, 16, 24})
        {
            const float s = Channel(source, shift) / 255.0f, t = Channel(background, shift) / 255.0f;
            float v = subtract ? s * sf - t * df : s * sf + t * df;
            v = std::clamp(v, 0.0f, 1.0f);
            out |= uint32_t(v * 255.0f + 0.5f) << shift;
        }
        return out;
    };
    const float a = 128 / 255.0f;
    struct SCase
    {
        const char* Name;
        std::function<void()> Set;
        uint32_t Centre;
    } const table[] = {
        {"SetBlendNone", [&] { d->SetBlendNone(0); }, source},
        {"SetBlendAlpha", [&] { d->SetBlendAlpha(0); }, blend(a, 1 - a, false)},
        {"SetBlendAdd", [&] { d->SetBlendAdd(0); }, blend(1, 1, false)},
        {"SetBlendAlphaAdd", [&] { d->SetBlendAlphaAdd(0); }, blend(a, 1, false)},
        {"SetBlendSub", [&] { d->SetBlendSub(0); }, blend(a, 1, true)},
        // Red only (bit 0); green, blue and alpha keep the background's.
        {"SetColorWrite", [&] { d->SetColorWrite(0x1); }, (background & 0xFF00FFFFu) | (source & 0x00FF0000u)},
        {"SetColorWrite none", [&] { d->SetColorWrite(0); }, background},
        // The quad lies at depth 0.5 behind the cleared 0.25.
        {"EnableZ", [&] { d->EnableZ(); d->SetZFunc(TA_COMPARE_LESSEQUAL); }, background},
        {"DisableZRead", [&] { d->DisableZRead(); }, source},
        {"SetZFunc GREATER", [&] { d->EnableZRead(); d->SetZFunc(TA_COMPARE_GREATER); }, source},
        {"EnableAlphaTest passes", [&] { d->EnableAlphaTest(128, TA_COMPARE_GREATEREQUAL); }, source},
        {"EnableAlphaTest fails", [&] { d->EnableAlphaTest(129, TA_COMPARE_GREATEREQUAL); }, background},
        {"SetCullModeCW culls the quad", [&] { d->SetCullModeCW(); }, background},
        {"SetCullModeCCW", [&] { d->SetCullModeCCW(); }, source},
        {"scissor outside", [&] {
             d->SetScissorRect(CTaRectangle2i(CTaVector2i(0, 0), 10, 10));
             d->EnableScissorTest();
         }, background},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.Name);
        // Neutral states, a background and depth 0.25.
        d->SetBlendNone(0);
        d->SetColorWrite(0xF);
        d->DisableZ();
        d->DisableAlphaTest();
        d->SetCullModeNone();
        d->DisableScissorTest();
        d->ResetStencilWrite();
        d->SetClearColor(0x40 / 255.0f, 0x80 / 255.0f, 0xC0 / 255.0f, 1.0f);
        d->SetClearZ(0.25f);
        d->ClearColorDepth();
        c.Set();
        Draw(Quad(32, 32, 96, 96, source));
        const std::vector<uint32_t> pixels = BackBuffer();
        ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());
        const uint32_t centre = pixels[64 * kWidth + 64];
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR(Channel(c.Centre, shift), Channel(centre, shift), 1)
                << std::hex << "expected 0x" << c.Centre << ", read 0x" << centre;
        EXPECT_EQ(background, pixels[5 * kWidth + 5]);
    }
    d->DisableScissorTest();
    d->SetZFunc(TA_COMPARE_LESSEQUAL);
}

TEST_F(DisplayDriverGL, StencilMasksAndScissorCutToTheirRectangles)
{
    CTaDisplayDriver* d = Driver();
    d->DisableZ();
    d->SetClearColor(0, 0, 0, 1);
    d->SetClearStencil(0);
    d->ClearColorDepth();
    // Write stencil 1 under the left half, then draw blue where it equals 1.
    d->EnableStencilWrite(1);
    Draw(Quad(0, 0, 64, 128, 0xFFFF0000u));
    d->EnableStencilCompare(1, TA_COMPARE_EQUAL);
    Draw(Quad(0, 0, 128, 128, 0xFF0000FFu));
    d->ResetStencilWrite();
    // Then green through a scissor of 10 × 7 pixels at (100, 3).
    d->SetScissorRect(CTaRectangle2i(CTaVector2i(100, 3), 10, 7));
    d->EnableScissorTest();
    Draw(Quad(0, 0, 128, 128, 0xFF00FF00u));
    d->DisableScissorTest();
    const std::vector<uint32_t> pixels = BackBuffer();
    ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());
    for (uint32_t j = 0; j < kHeight; ++j)
        for (uint32_t i = 0; i < kWidth; ++i)
        {
            uint32_t expected = i < 64 ? 0xFF0000FFu : 0xFF000000u;
            if (i >= 100 && i < 110 && j >= 3 && j < 10)
                expected = 0xFF00FF00u;
            ASSERT_EQ(expected, pixels[j * kWidth + i]) << i << ", " << j;
        }
}

TEST_F(DisplayDriverGL, PixelQueryCountsTheDrawnPixels)
{
    Driver()->DisableZ();
    CTaDisplayDriverPixelQuery query;
    EXPECT_EQ(0u, query.Get());  // no query yet
    Driver()->CreatePixelQuery(query);
    query.Begin();
    Draw(Quad(20, 30, 30, 37, 0xFFFFFFFFu));  // 10 × 7
    query.End();
    EXPECT_EQ(70u, query.Get());
}

// The editor's read-back: a render target drawn through the driver and
// copied into a system-memory surface.
TEST_F(DisplayDriverGL, RenderTargetDataReturnsTheDrawnPixels)
{
    CTaRenderTexture* target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    target->CreateTarget(CTaRenderTexture::e_target_color0, 16, 12, e_surface_pixel_format_argb8,
                         e_surface_msaa_none);
    target->Begin();
    target->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 1, 1));
    Driver()->DisableZ();
    // A rectangle from screen point (2, 3) to (9, 8): the pixels whose
    // centres lie inside, top and left edges included.
    Driver()->RenderRectangle2(CTaVector2(2, 3), CTaVector2(9, 8), CTaRGB<float>(1, 1, 0));
    ITaGpuSurface* plain = nullptr;
    ASSERT_EQ(TA_GPU_OK, Driver()->m_pDevice->CreateOffscreenPlainSurface(16, 12, TA_GPU_FMT_A8R8G8B8,
                                                                          TA_GPU_POOL_SYSTEMMEM, &plain));
    Driver()->GetRenderTargetData(target->GetD3DSurface(CTaRenderTexture::e_target_color0), plain);
    STaGpuLockedRect locked = {};
    ASSERT_EQ(TA_GPU_OK, plain->LockRect(&locked, nullptr, TA_GPU_LOCK_READONLY));
    for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 16; ++i)
        {
            uint32_t pixel = 0;
            memcpy(&pixel, static_cast<const uint8_t*>(locked.Bits) + j * locked.Pitch + i * 4, 4);
            const bool inside = i >= 2 && i < 9 && j >= 3 && j < 8;
            ASSERT_EQ(inside ? 0xFFFFFF00u : 0xFF0000FFu, pixel) << i << ", " << j;
        }
    plain->UnlockRect();
    plain->Release();
    Driver()->GetMainRenderTarget().Begin();
    CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(target);
}

// A loss on the GL device: everything released, reset and restored, and the
// restored objects draw again.
TEST_F(DisplayDriverGL, DrawingGoesOnAfterALoss)
{
    CTaRenderTexture* target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    target->CreateTexture(CTaRenderTexture::e_target_color0, 32, 32, e_surface_pixel_format_argb8);
    const uint32_t pixels[4] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    CTaBaseTexture* texture = CTaBaseTextureManager::GetInstance()->CreateBaseTexture(2, 2, pixels);
    ASSERT_NE(nullptr, texture);
    Device()->SimulateDeviceLoss();
    EXPECT_FALSE(Driver()->IsDeviceAvailable());
    EXPECT_TRUE(Driver()->IsDeviceAvailable());
    Driver()->SetCullModeNone();
    Driver()->DisableZ();
    target->Begin();
    target->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(1, 0, 0, 1));
    Draw(Quad(0, 0, 64, 64, 0xFF00FF00u));  // the top-left quarter of a 128 × 128 frame: 16 × 16 here
    const std::vector<uint32_t> drawn = ReadPixels(target->GetD3DSurface(CTaRenderTexture::e_target_color0));
    ASSERT_EQ(32u * 32u, drawn.size());
    EXPECT_EQ(0xFF00FF00u, drawn[0]);
    EXPECT_EQ(0xFFFF0000u, drawn[31 * 32 + 31]);
    Driver()->GetMainRenderTarget().Begin();
    Driver()->SetClearColor(0, 1, 0, 1);
    Driver()->ClearColor();
    const std::vector<uint32_t> frame = BackBuffer();
    EXPECT_EQ(size_t(kWidth * kHeight), size_t(std::count(frame.begin(), frame.end(), 0xFF00FF00u)));
    STaGpuLockedRect locked = {};
    ASSERT_EQ(TA_GPU_OK, texture->GetTextureRef()->LockRect(0, &locked, nullptr, TA_GPU_LOCK_READONLY));
    EXPECT_EQ(0, memcmp(locked.Bits, pixels, 8));
    texture->GetTextureRef()->UnlockRect(0);
    CTaBaseTextureManager::GetInstance()->DestroyBaseTexture(texture);
    CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(target);
}
