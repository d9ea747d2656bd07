// Text zones drawn for real on Mesa's llvmpipe, one world unit per pixel
// with the origin at the target's centre, in DejaVu Sans rendered by
// FreeType: every lit pixel lies on a glyph quad the layout built, a
// coloured word draws in its colour, clipping keeps to its rectangle, and
// the layer's pick pass writes the zone's pick id on its glyphs only.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaFont.h"
#include "objects/TaFontManager.h"
#include "objects/TaTextZone.h"
#include "render/TaLayer2DTestSupport.h"
#include "render/TaTexture.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"
#include "scene/TaPickIdRegistry.h"
#include "support/TaFontPacker.h"

using namespace ta_render_test;

namespace ta_text_zone_gl_test
{

constexpr int kWidth = 192;
constexpr int kHeight = 64;

class TextZoneGLTest : public Layer2DFixture
{
protected:
    void SetUp() override
    {
        StartLayers2D(kWidth, kHeight, "text_gl_camera");
        CTaTextZoneManager::GetInstance()->Initialize();
        ta_font_test::SPackedFont packed;
        ASSERT_TRUE(ta_font_test::PackFont(ta_font_test::DEJAVU_SANS, 16, 255, packed));
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
        CTaTexture* page = new CTaTexture(CTaIdentifier("dejavu.tga"));
        ASSERT_TRUE(page->LoadFromMemory(packed.pageWidth, packed.pageHeight, packed.page.data()));
        ASSERT_TRUE(CTaTextureManager::GetInstance()->AddObject(page, TTaString<char>("dejavu.tga")));
        ta_test_support::WriteFileBytes(m_folder / "dejavu.abc", packed.abc.Bytes());
        CTaFontManager::GetInstance()->Initialize(m_folder.string().c_str());
        ASSERT_NE(CTaFontManager::GetInstance()->GetSpriteShader(), nullptr);
        ASSERT_NE(CTaFontManager::GetInstance()->GetSpriteShaderPickBuffer(), nullptr);
        m_font = CTaFontManager::GetInstance()->FindFont(CTaIdentifier("dejavu.abc"));
        ASSERT_NE(m_font, nullptr);
        ASSERT_EQ(m_font->GetStatus(), CTaResource::e_status_loaded);
    }
    void TearDown() override
    {
        CTaLayerManager::GetInstance()->Clear(TAID::GetSingleton()->global);
        CTaTextZoneManager::GetInstance()->Release();
        CTaFontManager::DeleteInstance();
        StopLayers2D();
    }

    CTaTextZone* Place(const wchar_t* text, const CTaAABB2& box)
    {
        CTaTextZone* zone = CTaTextZoneManager::GetInstance()->CreateTextZone(
            TAID::GetSingleton()->global, CTaIdentifier("gl_zone"), Default(), box, CTaVector3(0, 0, 0),
            CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), CTaTextZone::EAlign(0), false, m_font,
            CTaRGBA<float>(1, 1, 1, 1));
        zone->SetText(text);
        return zone;
    }

    // The zone drawn with alpha blending into the target, cleared to black.
    std::vector<uint32_t> Draw(CTaTextZone* zone)
    {
        m_target->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 0, 1));
        m_target->Begin();
        Driver()->SetBlendAlpha();
        Driver()->DisableZ();
        zone->Render(m_camera->GetViewProjectionMatrix());
        m_target->End();
        return ReadARGB(m_target);
    }

    // The glyph quads of the zone's buffer in pixels (left, top, right,
    // bottom; rows top first) with their colours.
    struct SQuad
    {
        float left, top, right, bottom;
        CTaRGBA<float> colour;
        bool Touches(int x, int y) const
        {
            return float(x) < right && float(x + 1) > left && float(y) < bottom && float(y + 1) > top;
        }
    };
    // (dx, dy) is where the zone's frame lies in the world: its position
    // plus the pivot's translation, worked out by the caller.
    static std::vector<SQuad> Quads(const CTaTextZone* zone, float dx = 0, float dy = 0)
    {
        std::vector<SQuad> quads;
        CTaDriverVertexBuffer* buffer = zone->GetVertexBuffer();
        if (!buffer)
            return quads;
        const CTaFont::SVertex* v = static_cast<const CTaFont::SVertex*>(buffer->Lock(0));
        for (int i = 0; v && i + 6 <= buffer->GetVertexCount(); i += 6)
        {
            // Top-left and bottom-right, moved into the world.
            quads.push_back({v[i].x + dx + kWidth / 2.0f, kHeight / 2.0f - (v[i].y + dy),
                             v[i + 4].x + dx + kWidth / 2.0f, kHeight / 2.0f - (v[i + 4].y + dy),
                             CTaRGBA<float>(v[i].r, v[i].g, v[i].b, v[i].a)});
        }
        buffer->Unlock();
        return quads;
    }

    CTaFont* m_font = nullptr;
};

// Every pixel the text lights lies on one of its glyph quads; every quad of
// a letter lights pixels; the green word is green.
TEST_F(TextZoneGLTest, NothingLandsOutsideTheGlyphQuads)
{
    CTaTextZone* zone = Place(L"Hello, [font color=\"#00FF00\"]gÅjy[/font] World! 0123 wrapped onto more lines",
                              CTaAABB2(CTaVector2(-60, -20), CTaVector2(60, 20)));
    // At (-80, 25) with the pivot top_left: the box, 120 × 40, moves by
    // (60, -20), so its frame's origin lies at (-20, 5).
    zone->SetRelativePosition(CTaVector3(-80, 25, 0), true);
    zone->SetPivot(CTaTextZone::EPivot(0));
    const std::vector<SQuad> quads = Quads(zone, -20, 5);
    ASSERT_EQ(int(quads.size()), zone->GetVisibleCharacterCount());
    ASSERT_EQ(quads.size(), 40u);
    const std::vector<uint32_t> pixels = Draw(zone);
    ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight));
    int lit = 0, outside = 0, greenWrong = 0;
    std::vector<int> perQuad(quads.size(), 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint32_t p = pixels[size_t(y * kWidth + x)] & 0xFFFFFF;
            if (p == 0)
                continue;
            ++lit;
            bool on = false;
            for (size_t q = 0; q < quads.size(); ++q)
                if (quads[q].Touches(x, y))
                {
                    on = true;
                    ++perQuad[q];
                    if (quads[q].colour.r == 0.0f && ((p >> 16) & 0xFF) != 0)
                        ++greenWrong; // a green word's pixel with red in it
                }
            outside += on ? 0 : 1;
        }
    EXPECT_GT(lit, 300);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(greenWrong, 0);
    // Every glyph within the target lights pixels (the last line runs off its bottom).
    size_t within = 0;
    for (size_t q = 0; q < quads.size(); ++q)
        if (quads[q].left >= 0 && quads[q].top >= 0 && quads[q].right <= kWidth && quads[q].bottom <= kHeight)
        {
            ++within;
            EXPECT_GT(perQuad[q], 0) << "quad " << q;
        }
    EXPECT_GE(within, 30u);

    // Clipped to a box of one line: nothing below it.
    zone->SetRelativePosition(CTaVector3(0, 0, 0), true);
    zone->SetPivot(CTaTextZone::EPivot(4));
    zone->SetAABB(CTaAABB2(CTaVector2(-90, 10), CTaVector2(90, 30)));
    zone->SetClipping(true);
    const CTaRectangle2i clip = zone->ComputeClipRectangle(m_camera->GetViewProjectionMatrix(), kWidth, kHeight);
    const std::vector<uint32_t> clipped = Draw(zone);
    int inside = 0, beyond = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if ((clipped[size_t(y * kWidth + x)] & 0xFFFFFF) == 0)
                continue;
            const bool in = x >= clip.GetPosition().x && x < clip.GetPosition().x + clip.GetWidth() &&
                            y >= clip.GetPosition().y && y < clip.GetPosition().y + clip.GetHeight();
            (in ? inside : beyond) += 1;
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(beyond, 0);
    EXPECT_LT(inside, lit);
}

// The layer's 2D pick pass writes the zone's pick id on its glyphs and
// nothing elsewhere; a frozen zone is not picked.
TEST_F(TextZoneGLTest, PickPassReadsTheZonesIdOnItsGlyphs)
{
    CTaTextZone* zone = Place(L"Pick me", CTaAABB2(CTaVector2(-90, -30), CTaVector2(90, 30)));
    const uint32_t id = zone->GetPickId();
    ASSERT_NE(id, 0u);
    const std::vector<SQuad> quads = Quads(zone);
    std::vector<uint32_t> pixels = Pick();
    int picked = 0, outside = 0, other = 0;
    int at = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint32_t p = pixels[size_t(y * kWidth + x)];
            if (p == 0)
                continue;
            other += p != id;
            picked += p == id;
            at = y * kWidth + x;
            outside += std::none_of(quads.begin(), quads.end(), [&](const SQuad& q) { return q.Touches(x, y); });
        }
    EXPECT_GT(picked, 50);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(outside, 0);
    ASSERT_GE(at, 0);
    EXPECT_EQ(CTaPickIdRegistry::GetInstance()->Find(pixels[size_t(at)]), zone);

    zone->SetFrozen(true);
    pixels = Pick();
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), id), 0);
}

}  // namespace ta_text_zone_gl_test
