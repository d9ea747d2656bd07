// 2D entities drawn for real on Mesa's llvmpipe through the 2D renderer and
// the layer's pick pass, one world unit per pixel with the origin at the
// target's centre: each pivot covers the rectangle the hit test computes,
// the five blend functions over a known background, the alpha-0 rule, the
// frozen grey and the pick colour on opaque texels only.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEntity2.h"
#include "objects/TaSprite.h"
#include "render/TaLayer2DTestSupport.h"
#include "render/TaRenderer2D.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"
#include "scene/TaPickIdRegistry.h"

using namespace ta_render_test;

namespace ta_entity2_gl_test
{

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class Entity2GLTest : public Layer2DFixture
{
protected:
    void SetUp() override
    {
        StartLayers2D(kWidth, kHeight, "entity2_gl_camera");
        ASSERT_NE(CTaSpriteManager::GetInstance()->GetSpriteShader(), nullptr);
    }
    void TearDown() override
    {
        for (std::unique_ptr<CTaEntity2>& entity : m_entities)
            entity->SetLayer(nullptr);
        m_entities.clear();
        m_sprites.clear();
        StopLayers2D();
    }

    // A sprite of width × height world units over a texture of its own pixels.
    CTaSprite* MakeSprite(float width, float height, unsigned texelsX, unsigned texelsY,
                          const std::vector<uint32_t>& pixels)
    {
        m_sprites.push_back(std::make_unique<CTaSprite>());
        CTaSprite* sprite = m_sprites.back().get();
        sprite->Initialize(CTaIdentifier("gl_sprite"), CTaIdentifier("effect_test_texture.tga"), width, height, 0, 0,
                           1, 1);
        sprite->SetTexture(MakeTexture(texelsX, texelsY, pixels));
        return sprite;
    }

    CTaEntity2* Place(CTaSprite* sprite, int32_t pivot, const CTaVector3& position, int32_t blend,
                      const CTaRGBA<float>& colour = CTaRGBA<float>(1, 1, 1, 1))
    {
        m_entities.push_back(std::make_unique<CTaEntity2>(
            TAID::GetSingleton()->global, CTaIdentifier(("gl_entity_" + std::to_string(m_entities.size())).c_str()),
            true, CTaEntity2::EPivot(pivot), position, CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), sprite,
            EBlendFunction(blend), colour));
        m_entities.back()->SetLayer(Default());
        return m_entities.back().get();
    }

    void Remove(CTaEntity2* entity)
    {
        for (size_t i = 0; i < m_entities.size(); ++i)
            if (m_entities[i].get() == entity)
            {
                entity->SetLayer(nullptr);
                m_entities.erase(m_entities.begin() + long(i));
                return;
            }
    }

    // One frame of the 2D renderer into the target, cleared to `background`.
    std::vector<uint32_t> Draw(const CTaRGBA<float>& background)
    {
        m_target->Clear(CTaRenderTexture::e_target_color0, background);
        m_target->Begin();
        CTaRenderer2D renderer;
        renderer.SetCamera(m_camera.get());
        renderer.Initialize(m_target);
        renderer.Render2d(m_camera->GetViewProjectionMatrix());
        renderer.Release();
        m_target->End();
        return ReadARGB(m_target);
    }

    // The world point at the centre of pixel (x, y), rows top first.
    static CTaVector2 Centre(int x, int y)
    {
        return CTaVector2(float(x) - kWidth / 2 + 0.5f, kHeight / 2 - float(y) - 0.5f);
    }
    static int Channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

    std::vector<std::unique_ptr<CTaSprite>> m_sprites;
    std::vector<std::unique_ptr<CTaEntity2>> m_entities;
};

// Every pivot, the custom one at two points: the drawn pixels are exactly
// those whose centres the hit test puts inside.
TEST_F(Entity2GLTest, EachPivotCoversTheComputedRectangle)
{
    CTaSprite* sprite = MakeSprite(10, 6, 2, 2, std::vector<uint32_t>(4, 0xFFFF0000u));
    struct SCase
    {
        int32_t Pivot;
        CTaVector2 Custom;
    };
    const SCase cases[] = {{0, {0.5f, 0.5f}}, {1, {0.5f, 0.5f}}, {2, {0.5f, 0.5f}}, {3, {0.5f, 0.5f}},
                           {4, {0.5f, 0.5f}}, {5, {0.5f, 0.5f}}, {6, {0.5f, 0.5f}}, {7, {0.5f, 0.5f}},
                           {8, {0.5f, 0.5f}}, {9, {0.2f, 0.5f}}, {9, {1.0f, 0.0f}}, {-1, {0.5f, 0.5f}}};
    for (const SCase& c : cases)
    {
        CTaEntity2* entity = Place(sprite, c.Pivot, CTaVector3(3, -2, 0), 0);
        entity->SetPivotCustom(c.Custom);
        const std::vector<uint32_t> pixels = Draw(CTaRGBA<float>(0, 0, 0, 1));
        ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight));
        int drawn = 0, mismatched = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const bool red = (pixels[size_t(y * kWidth + x)] & 0xFFFFFF) == 0xFF0000;
                drawn += red;
                mismatched += red != entity->Includes(Centre(x, y));
            }
        EXPECT_EQ(drawn, 60) << "pivot " << c.Pivot;
        EXPECT_EQ(mismatched, 0) << "pivot " << c.Pivot;
        Remove(entity);
    }
}

// Each blend function over a known background, against the blend equation
// computed here; "alpha" and "alpha_add" with alpha 0 draw nothing, "none"
// and "additive" draw.
TEST_F(Entity2GLTest, BlendFunctionsOverABackground)
{
    // Texel (0.8, 0.4, 0.2, 0.6) and background (0.2, 0.6, 0.4, 0.5), in bytes.
    const double texel[4] = {204 / 255.0, 102 / 255.0, 51 / 255.0, 153 / 255.0}; // r, g, b, a
    const double back[4] = {51 / 255.0, 153 / 255.0, 102 / 255.0, 128 / 255.0};
    CTaSprite* sprite = MakeSprite(8, 8, 1, 1, {0x99CC6633u});
    struct SCase
    {
        int32_t Blend;
        float Alpha; // the entity's colour alpha
        bool Drawn;
    };
    const SCase cases[] = {{0, 1, true},  {1, 1, true},  {2, 1, true},   {3, 1, true},  {4, 1, true},
                           {2, 0, false}, {3, 0, false}, {0, 0, true},   {1, 0, true}};
    for (const SCase& c : cases)
    {
        CTaEntity2* entity = Place(sprite, 4, CTaVector3(0, 0, 0), c.Blend, CTaRGBA<float>(1, 1, 1, c.Alpha));
        const std::vector<uint32_t> pixels = Draw(CTaRGBA<float>(float(back[0]), float(back[1]), float(back[2]),
                                                                 float(back[3])));
        const uint32_t inside = pixels[size_t(24 * kWidth + 32)];
        const uint32_t outside = pixels[0];
        // Source: texel × colour.
        const double s[4] = {texel[0], texel[1], texel[2], texel[3] * c.Alpha};
        const double a = s[3];
        const int shifts[4] = {16, 8, 0, 24};
        for (int k = 0; k < 4; ++k)
        {
            double expected = back[k];
            if (c.Drawn)
            {
                switch (c.Blend)
                {
                case 0: expected = s[k]; break;
                case 1: expected = s[k] + back[k]; break;
                case 2: expected = s[k] * a + back[k] * (1 - a); break;
                case 3: expected = s[k] * a + back[k]; break;
                case 4: expected = s[k] * a - back[k]; break;
                }
            }
            expected = std::min(1.0, std::max(0.0, expected));
            EXPECT_NEAR(Channel(inside, shifts[k]), expected * 255.0, 1.0)
                << "blend " << c.Blend << " alpha " << c.Alpha << " channel " << k;
            EXPECT_NEAR(Channel(outside, shifts[k]), back[k] * 255.0, 1.0) << "blend " << c.Blend;
        }
        Remove(entity);
    }
}

// Frozen entities draw in grey (0.299, 0.587, 0.114 weights); hidden ones,
// those not shown and those without a sprite draw nothing.
TEST_F(Entity2GLTest, FrozenIsGreyAndHiddenDrawsNothing)
{
    CTaSprite* red = MakeSprite(4, 4, 1, 1, {0xFFFF0000u});
    CTaEntity2* entity = Place(red, 6, CTaVector3(0, 0, 0), 0);
    entity->SetFrozen(true);
    std::vector<uint32_t> pixels = Draw(CTaRGBA<float>(0, 0, 0, 1));
    const uint32_t grey = pixels[size_t(22 * kWidth + 33)]; // world (1.5, 1.5)
    EXPECT_NEAR(Channel(grey, 16), 0.299 * 255, 1.0);
    EXPECT_NEAR(Channel(grey, 8), 0.299 * 255, 1.0);
    EXPECT_NEAR(Channel(grey, 0), 0.299 * 255, 1.0);

    entity->SetFrozen(false);
    pixels = Draw(CTaRGBA<float>(0, 0, 0, 1));
    EXPECT_EQ(pixels[size_t(22 * kWidth + 33)] & 0xFFFFFF, 0xFF0000u);
    entity->SetHidden(true);
    pixels = Draw(CTaRGBA<float>(0, 0, 0, 1));
    EXPECT_EQ(pixels[size_t(22 * kWidth + 33)] & 0xFFFFFF, 0u);
    entity->SetHidden(false);
    entity->SetSprite(nullptr);
    pixels = Draw(CTaRGBA<float>(0, 0, 0, 1));
    EXPECT_EQ(pixels[size_t(22 * kWidth + 33)] & 0xFFFFFF, 0u);
}

// The layer's pick pass writes the entity's pick id where its texels are
// opaque (the top half of the image here) and nothing elsewhere; a frozen
// entity is not picked. The device keeps Direct3D 9's rules: a pixel samples
// at its top-left corner, between four texels, so the linear filter also
// picks the pixels that touch an opaque texel there -- the row just below
// the opaque half.
TEST_F(Entity2GLTest, PickPassWritesTheIdOnOpaqueTexels)
{
    // One texel per pixel.
    std::vector<uint32_t> texels(8 * 8, 0x00FFFFFFu);
    for (int i = 0; i < 32; ++i)
        texels[size_t(i)] = 0xFF00FF00u; // rows 0 to 3: the image's top half
    CTaSprite* sprite = MakeSprite(8, 8, 8, 8, texels);
    CTaEntity2* entity = Place(sprite, 0, CTaVector3(-4, 4, 0), 2);
    const uint32_t id = entity->GetPickId();
    ASSERT_NE(id, 0u);

    // Whether the filter at pixel (x, y) reads an opaque texel: the texels
    // around its corner, clamped into the image as the sampler clamps.
    auto touchesOpaque = [&](int x, int y) {
        const float cornerX = float(x - kWidth / 2), cornerY = float(kHeight / 2 - y);
        for (float dx : {-0.5f, 0.5f})
            for (float dy : {-0.5f, 0.5f})
            {
                const CTaVector2 p(std::min(3.5f, std::max(-3.5f, cornerX + dx)),
                                   std::min(3.5f, std::max(-3.5f, cornerY + dy)));
                if (entity->IncludesWithAlphaTest(p))
                    return true;
            }
        return false;
    };
    std::vector<uint32_t> pixels = Pick();
    int picked = 0, opaque = 0, wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint32_t pixel = pixels[size_t(y * kWidth + x)];
            const bool expected = entity->Includes(Centre(x, y)) && touchesOpaque(x, y);
            picked += pixel == id;
            opaque += pixel == id && entity->IncludesWithAlphaTest(Centre(x, y));
            wrong += pixel != (expected ? id : 0u);
        }
    EXPECT_EQ(opaque, 32); // every pixel over an opaque texel
    EXPECT_EQ(picked, 40); // and the row below, half covered by the filter
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(CTaPickIdRegistry::GetInstance()->Find(pixels[size_t(21 * kWidth + 30)]), entity);

    entity->SetFrozen(true);
    pixels = Pick();
    EXPECT_EQ(pixels[size_t(21 * kWidth + 30)], 0u);
}

}  // namespace ta_entity2_gl_test
