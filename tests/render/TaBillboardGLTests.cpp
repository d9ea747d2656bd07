// Billboards drawn for real on Mesa's llvmpipe, one world unit per pixel
// with the origin at the target's centre, the camera looking along +z: a
// texture billboard covers exactly the pixels of its quad with its texels
// (alpha times "FadeValue"); the nearer of two overlapping billboards ends
// on top whatever their pool order; a scaled billboard is drawn and picked
// over the same pixels; a parented one is drawn and picked where its
// parent puts it; a text billboard shows its entry's text in DejaVu Sans as
// a centred text zone of its size would, and picks with its id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "files/TaPooledObjectManagerManager.h"
#include "files/TaStringTableEntry.h"
#include "files/TaStringTableManager.h"
#include "objects/TaBillboard.h"
#include "objects/TaBillboardManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaFont.h"
#include "objects/TaFontManager.h"
#include "objects/TaTextZone.h"
#include "render/TaFullScreenEffectTestSupport.h"
#include "render/TaPrimitiveTestSupport.h"
#include "render/TaTexture.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "scene/TaPickIdRegistry.h"
#include "support/TaFontPacker.h"
#include "support/TaTestSupport.h"

using namespace ta_render_test;

namespace ta_billboard_gl_test
{

constexpr int kBillboardWide = 64, kBillboardHigh = 48;

class BillboardGL : public PrimitiveFixture
{
protected:
    void SetUp() override
    {
        StartPrimitives(TA_RENDER_BACKEND_OPENGL_HEADLESS, kBillboardWide, kBillboardHigh, true,
                        {{"billboard.fxb", PrimitiveEffectSource("billboard.glfx")},
                         {"fonts.fxb", PrimitiveEffectSource("fonts.glfx")},
                         {"singletexture.fxb", PrimitiveEffectSource("singletexture.glfx")}});
        CTaPooledObjectManagerManager::GetInstance()->Release();
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(Global());
        Layers()->DestroyAllLayers();
        Layers()->Initialize();
        for (CTaPooledObjectManager* manager : Kinds())
            manager->Initialize();
        ASSERT_NE(Billboards()->GetShader(), nullptr);
        ASSERT_NE(Billboards()->GetShader()->GetEffect(), nullptr) << "billboard.fx did not load";
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
        // x in [-32, 32], y in [-24, 24], z in [0, 100].
        SetCamera(CTaMatrix44(2.0f / kBillboardWide, 0, 0, 0, 0, 2.0f / kBillboardHigh, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 1));
        m_target = BeginPickTarget(kBillboardWide, kBillboardHigh);
        // Only billboards in the pick pass: no debug shapes over them.
        CTaGlobalSettings::GetInstance()->SetShowDebugInfo(false);
    }
    void TearDown() override
    {
        if (m_target)
        {
            m_target->End();
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_target);
        }
        Layers()->Clear(Global());
        for (CTaPooledObjectManager* manager : Kinds())
            manager->Release();
        Layers()->Release();
        Layers()->DestroyAllLayers();
        CTaPooledObjectManagerManager::GetInstance()->Release();
        CTaStringTableManager::DeleteInstance();
        CTaFontManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        PrimitiveFixture::TearDown();
    }

    static std::vector<CTaPooledObjectManager*> Kinds()
    {
        return {CTaBillboardManager::GetInstance(), CTaDummyAABB3Manager::GetInstance(),
                CTaTextZoneManager::GetInstance()};
    }
    static CTaBillboardManager* Billboards() { return CTaBillboardManager::GetInstance(); }
    static CTaLayerManager* Layers() { return CTaLayerManager::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static CTaLayer* Default() { return Layers()->FindLayer(TAID::GetSingleton()->layer_default); }

    // A texture of w × h ARGB pixels, registered.
    CTaTexture* Texture(const char* name, unsigned w, unsigned h, const std::vector<uint32_t>& pixels)
    {
        CTaTexture* texture = new CTaTexture(CTaIdentifier(name));
        EXPECT_TRUE(texture->LoadFromMemory(w, h, pixels.data()));
        EXPECT_TRUE(CTaTextureManager::GetInstance()->AddObject(texture, TTaString<char>(name)));
        return texture;
    }
    CTaBillboard* Make(const char* name, const CTaVector3& position, CTaTexture* texture, const CTaVector2& size,
                       int32_t blend = EBlendFunction::e_blend_function_none, float alpha = 1.0f)
    {
        return Billboards()->CreateBillboard(Global(), CTaIdentifier(name), Default(), position,
                                             CTaBillboard::EBillboardType(0), texture, nullptr, nullptr, size,
                                             EBlendFunction(blend), CTaBillboard::EBillboardFacing(0), true,
                                             CTaRGBA<float>(1, 1, 1, alpha));
    }

    // The manager's frame into the target cleared to opaque black.
    std::vector<uint32_t> Draw()
    {
        m_target->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 0, 1));
        m_target->Clear(CTaRenderTexture::e_target_depth_stencil, CTaRGBA<float>(1, 0, 0, 0));
        Billboards()->Update();
        Billboards()->Render();
        return ReadPixels(m_target->GetD3DSurface(CTaRenderTexture::e_target_color0));
    }
    // The layer manager's pick pass into the target cleared to 0.
    std::vector<uint32_t> Pick()
    {
        m_target->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 0, 0));
        m_target->Clear(CTaRenderTexture::e_target_depth_stencil, CTaRGBA<float>(1, 0, 0, 0));
        Billboards()->Update();
        Layers()->RenderPickBuffer3D(1.0f);
        return ReadPixels(m_target->GetD3DSurface(CTaRenderTexture::e_target_color0));
    }
    // The world x and y of pixel (i, j)'s centre (rows top first).
    static float X(int i) { return float(i) + 0.5f - kBillboardWide / 2.0f; }
    static float Y(int j) { return kBillboardHigh / 2.0f - float(j) - 0.5f; }
    // The pixels whose value satisfies the test, as (i, j).
    template <class FTest>
    static std::set<std::pair<int, int>> Where(const std::vector<uint32_t>& pixels, FTest test)
    {
        std::set<std::pair<int, int>> out;
        for (int j = 0; j < kBillboardHigh; ++j)
            for (int i = 0; i < kBillboardWide; ++i)
                if (test(pixels[size_t(j * kBillboardWide + i)]))
                    out.insert({i, j});
        return out;
    }
    // The pixel centres inside the axis-aligned rectangle.
    static std::set<std::pair<int, int>> Inside(float left, float bottom, float right, float top)
    {
        std::set<std::pair<int, int>> out;
        for (int j = 0; j < kBillboardHigh; ++j)
            for (int i = 0; i < kBillboardWide; ++i)
                if (X(i) > left && X(i) < right && Y(j) > bottom && Y(j) < top)
                    out.insert({i, j});
        return out;
    }
    static int Channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

    CTaRenderTexture* m_target = nullptr;
};

// A 16 × 8 texture on a 16 × 8 quad: every covered pixel centre samples one
// texel's centre, so the quad's pixels are its texels, alpha times the fade;
// with alpha blending over black, the colours times that alpha.
TEST_F(BillboardGL, TextureBillboardCoversItsQuadWithItsTexels)
{
    std::vector<uint32_t> texels(16 * 8);
    for (unsigned v = 0; v < 8; ++v)
        for (unsigned u = 0; u < 16; ++u)
            texels[v * 16 + u] = 0xFF000000u | (u * 16u) << 16 | (v * 32u) << 8 | 0x40u;
    CTaTexture* texture = Texture("ramp.tga", 16, 8, texels);
    CTaBillboard* billboard = Make("ramp", CTaVector3(4, 2, 10), texture, CTaVector2(16, 8),
                                   EBlendFunction::e_blend_function_none, 0.5f);
    const auto expected = Inside(-4, -2, 12, 6);
    ASSERT_EQ(expected.size(), 128u);
    for (int blend : {EBlendFunction::e_blend_function_none, EBlendFunction::e_blend_function_alpha})
    {
        SCOPED_TRACE(blend);
        billboard->SetBlendFunction(EBlendFunction(blend));
        const std::vector<uint32_t> pixels = Draw();
        EXPECT_EQ(Where(pixels, [](uint32_t p) { return (p & 0x00FFFFFFu) != 0; }), expected);
        int wrong = 0;
        for (const auto& [i, j] : expected)
        {
            const unsigned u = unsigned(i - 28), v = unsigned(j - 18); // column and row in the quad
            const uint32_t texel = texels[v * 16 + u];
            const uint32_t pixel = pixels[size_t(j * kBillboardWide + i)];
            const float alpha = 0.5f; // texel alpha 1 × fade 0.5
            const float k = blend == EBlendFunction::e_blend_function_none ? 1.0f : alpha;
            // Red follows u, green follows v. The device samples with the
            // Direct3D texel convention (texel centres half a texel off the
            // pixel centres), so a pixel may blend its texel with the one
            // before it in u and in v -- never with any other.
            const uint32_t left = texels[v * 16 + (u > 0 ? u - 1 : u)];
            const uint32_t above = texels[(v > 0 ? v - 1 : v) * 16 + u];
            auto between = [&](int shift, uint32_t before) {
                const int value = Channel(pixel, shift);
                const int low = int(std::lround(Channel(before, shift) * k));
                const int high = int(std::lround(Channel(texel, shift) * k));
                return value >= low - 1 && value <= high + 1;
            };
            if (!between(16, left) || !between(8, above) || !between(0, texel))
                ++wrong;
            if (blend == EBlendFunction::e_blend_function_none && std::abs(Channel(pixel, 24) - 128) > 1)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The near billboard ends on top whatever the pool order, depth-tested
// without writing depth.
TEST_F(BillboardGL, TheNearerOfTwoEndsOnTop)
{
    CTaTexture* red = Texture("red.tga", 1, 1, {0xFFFF0000u});
    CTaTexture* green = Texture("green.tga", 1, 1, {0xFF00FF00u});
    for (bool nearFirst : {true, false})
    {
        SCOPED_TRACE(nearFirst ? "near made first" : "far made first");
        if (nearFirst)
            Make("near", CTaVector3(0, 0, 10), green, CTaVector2(8, 8));
        Make("far", CTaVector3(2, 0, 60), red, CTaVector2(8, 8));
        if (!nearFirst)
            Make("near", CTaVector3(0, 0, 10), green, CTaVector2(8, 8));
        const std::vector<uint32_t> pixels = Draw();
        EXPECT_EQ(pixels[size_t((kBillboardHigh / 2) * kBillboardWide + kBillboardWide / 2)] & 0x00FFFFFFu, 0x0000FF00u);
        EXPECT_EQ(pixels[size_t((kBillboardHigh / 2) * kBillboardWide + kBillboardWide / 2 + 5)] & 0x00FFFFFFu, 0x00FF0000u);
        Layers()->Clear(Global());
        Billboards()->Clear(Global());
    }
}

// Size (2, 2) at scale (3, 1, 1): drawn 6 wide, picked over the same 12
// pixels with its id; a billboard without texture is picked, not drawn.
TEST_F(BillboardGL, ScaledBillboardIsPickedWhereItIsDrawn)
{
    CTaTexture* white = Texture("white.tga", 1, 1, {0xFFFFFFFFu});
    CTaBillboard* wide = Make("wide", CTaVector3(0, 0, 10), white, CTaVector2(2, 2));
    wide->SetRelativeScale(CTaVector3(3, 1, 1), true);
    const auto expected = Inside(-3, -1, 3, 1);
    ASSERT_EQ(expected.size(), 12u);
    EXPECT_EQ(Where(Draw(), [](uint32_t p) { return p == 0xFFFFFFFFu; }), expected);
    const std::vector<uint32_t> picked = Pick();
    EXPECT_EQ(Where(picked, [&](uint32_t p) { return p == wide->GetPickId(); }), expected);
    EXPECT_EQ(Where(picked, [](uint32_t p) { return p != 0; }), expected);
    EXPECT_EQ(Layers()->FindPickedObject(wide->GetPickId()), wide);

    wide->SetTexture(nullptr);
    EXPECT_TRUE(Where(Draw(), [](uint32_t p) { return (p & 0x00FFFFFFu) != 0; }).empty());
    EXPECT_EQ(Where(Pick(), [&](uint32_t p) { return p == wide->GetPickId(); }), expected);
}

// At (0, 0, 0) under a parent at (100, 0, 0), seen by a camera moved to
// x = 100: drawn and picked at the centre.
TEST_F(BillboardGL, ParentedBillboardIsDrawnAndPickedAtItsWorldPosition)
{
    CTaTexture* white = Texture("white.tga", 1, 1, {0xFFFFFFFFu});
    CTaDummyAABB3* parent = CTaDummyAABB3Manager::GetInstance()->CreateDummyAABB3(
        Global(), CTaIdentifier("holder"), Default(), true, CTaVector3(100, 0, 10), CTaEulerAngles(0, 0, 0),
        CTaVector3(1, 1, 1), CTaAABB3(CTaVector3(-1, -1, -1), CTaVector3(1, 1, 1)));
    CTaBillboard* child = Make("child", CTaVector3(0, 0, 0), white, CTaVector2(4, 4));
    parent->AddChild(child, false);
    m_camera->SetViewMatrix(CTaMatrix44::makeTranslation(CTaVector3(-100, 0, 0)));
    m_camera->Update();
    const auto expected = Inside(-2, -2, 2, 2);
    EXPECT_EQ(Where(Draw(), [](uint32_t p) { return p == 0xFFFFFFFFu; }), expected);
    EXPECT_EQ(Where(Pick(), [&](uint32_t p) { return p == child->GetPickId(); }), expected);
}

// Seen by a perspective camera looking along +y with z up, a "plane"
// billboard at the target turns its face to the camera: a square centred on
// the screen, and the same after the camera has moved round to look along
// +x.
TEST_F(BillboardGL, PlaneFacingTurnsToALookAtCamera)
{
    CTaTexture* white = Texture("white.tga", 1, 1, {0xFFFFFFFFu});
    Make("face", CTaVector3(0, 0, 0), white, CTaVector2(10, 10));
    for (const CTaVector3& eye : {CTaVector3(0, -50, 0), CTaVector3(-50, 0, 0), CTaVector3(30, 40, 0)})
    {
        SCOPED_TRACE(eye.x);
        CTaCamera camera(Global(), CTaIdentifier("look_at"), false);
        camera.SetViewport(float(kBillboardWide), float(kBillboardHigh));
        camera.SetFovY(0.5f);
        camera.SetZNear(1.0f);
        camera.SetZFar(200.0f);
        camera.LockFarNear();
        camera.SetRelativePosition(eye, true);
        camera.SetTarget(CTaVector3(0, 0, 0));
        camera.Update();
        CTaCameraManager::GetInstance()->SetCurrentCamera(&camera);
        const auto lit = Where(Draw(), [](uint32_t p) { return p == 0xFFFFFFFFu; });
        CTaCameraManager::GetInstance()->SetCurrentCamera(m_camera.get());
        ASSERT_FALSE(lit.empty());
        int left = kBillboardWide, right = -1, top = kBillboardHigh, bottom = -1;
        for (const auto& [i, j] : lit)
            left = std::min(left, i), right = std::max(right, i), top = std::min(top, j), bottom = std::max(bottom, j);
        // Square (the full quad, not edge-on) and centred, within a pixel.
        EXPECT_NEAR(right - left, bottom - top, 1);
        EXPECT_GT(right - left, 4);
        EXPECT_EQ(lit.size(), size_t((right - left + 1) * (bottom - top + 1)));
        EXPECT_NEAR((left + right + 1) / 2.0, kBillboardWide / 2.0, 1.0);
        EXPECT_NEAR((top + bottom + 1) / 2.0, kBillboardHigh / 2.0, 1.0);
    }
}

// A text billboard lays its entry out centred in its size and faces the
// camera: the same pixels as a centred, wrapping text zone of that box at
// its position; its pick pass writes its id on those glyphs.
TEST_F(BillboardGL, TextBillboardShowsItsEntryCentredAndPicks)
{
    ta_font_test::SPackedFont packed;
    ASSERT_TRUE(ta_font_test::PackFont(ta_font_test::DEJAVU_SANS, 16, 255, packed));
    CTaTexture* page = new CTaTexture(CTaIdentifier("dejavu.tga"));
    ASSERT_TRUE(page->LoadFromMemory(packed.pageWidth, packed.pageHeight, packed.page.data()));
    ASSERT_TRUE(CTaTextureManager::GetInstance()->AddObject(page, TTaString<char>("dejavu.tga")));
    ta_test_support::WriteFileBytes(m_folder / "dejavu.abc", packed.abc.Bytes());
    CTaFontManager::GetInstance()->Initialize(m_folder.string().c_str());
    CTaFont* font = CTaFontManager::GetInstance()->FindFont(CTaIdentifier("dejavu.abc"));
    ASSERT_NE(font, nullptr);
    CTaStringTableEntry* entry = new CTaStringTableEntry(CTaIdentifier("inn_sign"), L"Inn");
    ASSERT_TRUE(CTaStringTableManager::GetInstance()->AddObject(entry, TTaString<char>()));

    CTaBillboard* sign = Billboards()->CreateBillboard(
        Global(), CTaIdentifier("sign"), Default(), CTaVector3(3, 2, 10), CTaBillboard::EBillboardType(1), nullptr,
        entry, font, CTaVector2(40, 20), EBlendFunction(0), CTaBillboard::EBillboardFacing(0), true,
        CTaRGBA<float>(1, 1, 0, 1));
    const std::vector<uint32_t> drawn = Draw();
    const auto lit = Where(drawn, [](uint32_t p) { return (p & 0x00FFFFFFu) != 0; });
    ASSERT_FALSE(lit.empty());
    // Yellow text (no blue), centred on (3, 2) within a pixel or two.
    int left = kBillboardWide, right = -1, top = kBillboardHigh, bottom = -1;
    for (const auto& [i, j] : lit)
    {
        EXPECT_EQ(Channel(drawn[size_t(j * kBillboardWide + i)], 0), 0);
        left = std::min(left, i), right = std::max(right, i), top = std::min(top, j), bottom = std::max(bottom, j);
    }
    EXPECT_NEAR((X(left) + X(right)) / 2, 3.0f, 2.0f);
    EXPECT_NEAR((Y(top) + Y(bottom)) / 2, 2.0f, 3.0f);
    EXPECT_GT(right - left, 15); // three letters of a 16-pixel font

    // The same text in a text zone of the box, centred, at the position.
    sign->SetShow(false);
    CTaTextZone* zone = CTaTextZoneManager::GetInstance()->CreateTextZone(
        Global(), CTaIdentifier("zone"), Default(), CTaAABB2(CTaVector2(-20, -10), CTaVector2(20, 10)),
        CTaVector3(3, 2, 10), CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), CTaTextZone::EAlign(4), false, font,
        CTaRGBA<float>(1, 1, 0, 1));
    zone->SetText(L"Inn");
    m_target->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 0, 1));
    Driver()->SetBlendAlpha();
    Driver()->DisableZ();
    zone->Render(m_camera->GetViewProjectionMatrix());
    const std::vector<uint32_t> reference = ReadPixels(m_target->GetD3DSurface(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(Where(reference, [](uint32_t p) { return (p & 0x00FFFFFFu) != 0; }), lit);
    zone->SetShow(false);
    sign->SetShow(true);

    const std::vector<uint32_t> picked = Pick();
    const auto ids = Where(picked, [&](uint32_t p) { return p == sign->GetPickId(); });
    EXPECT_FALSE(ids.empty());
    EXPECT_EQ(Where(picked, [](uint32_t p) { return p != 0; }), ids);
    for (const auto& pixel : ids)
        EXPECT_TRUE(lit.count(pixel)) << pixel.first << "," << pixel.second;
}

} // namespace ta_billboard_gl_test
