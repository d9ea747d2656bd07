// The game API of the visible and marker objects of layers: 2D entities
// (overlap, sprites, pivots, blending), lights (attenuation limits and the
// operations without effect), text zones, layers and levels.
#include "app/api/TaEntity2.h"
#include "app/api/TaLayer.h"
#include "app/api/TaLight.h"
#include "app/api/TaSprite.h"
#include "objects/TaSprite.h"
#include "objects/TaObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace ta_game_api_layer_object_test
{

using namespace ta_objects_test;

class GameApiLayerObjects : public ObjectsTest
{
protected:
    static TaLayer* Layer() { return TaLayer::Find(Id()->layer_default); }
    const CTaIdentifier m_pool{"level_a"};
};

// A sprite of the given size, outside every library.
std::unique_ptr<CTaSprite> SpriteOf(float width, float height)
{
    auto sprite = std::make_unique<CTaSprite>();
    sprite->Initialize(CTaIdentifier("s"), CTaIdentifier("t"), width, height, 0.0f, 0.0f, 1.0f, 1.0f);
    return sprite;
}

TEST(GameApiEntity2, IntersectComparesSpriteSizedRectanglesAroundThePositions)
{
    const std::unique_ptr<CTaSprite> wide = SpriteOf(4.0f, 2.0f);   // half 2 × 1
    const std::unique_ptr<CTaSprite> square = SpriteOf(2.0f, 2.0f); // half 1 × 1
    struct SCase
    {
        const char* Name;
        CTaSprite* SpriteA;
        CTaVector2 A;
        CTaSprite* SpriteB;
        CTaVector2 B;
        bool Turned; // b rotated, scaled and with another pivot
        bool Expected;
    };
    const float gap = 1e-3f;
    const SCase cases[] = {
        {"same place", wide.get(), {0, 0}, square.get(), {0, 0}, false, true},
        {"right edges shared", wide.get(), {0, 0}, square.get(), {3, 0}, false, true},
        {"right gap", wide.get(), {0, 0}, square.get(), {3 + gap, 0}, false, false},
        {"left edges shared", wide.get(), {0, 0}, square.get(), {-3, 0}, false, true},
        {"left gap", wide.get(), {0, 0}, square.get(), {-3 - gap, 0}, false, false},
        {"top edges shared", wide.get(), {0, 0}, square.get(), {0, 2}, false, true},
        {"top gap", wide.get(), {0, 0}, square.get(), {0, 2 + gap}, false, false},
        {"bottom edges shared", wide.get(), {0, 0}, square.get(), {0, -2}, false, true},
        {"bottom gap", wide.get(), {0, 0}, square.get(), {0, -2 - gap}, false, false},
        {"corner shared", wide.get(), {0, 0}, square.get(), {3, 2}, false, true},
        {"turned, scaled, pivoted: still the plain rectangle", wide.get(), {0, 0}, square.get(), {3, 0}, true, true},
        {"turned and just apart", wide.get(), {0, 0}, square.get(), {3 + gap, 0}, true, false},
        {"no sprite: a point on the edge", wide.get(), {0, 0}, nullptr, {2, 1}, false, true},
        {"no sprite: a point just outside", wide.get(), {0, 0}, nullptr, {2 + gap, 0}, false, false},
        {"two points at one place", nullptr, {5, 5}, nullptr, {5, 5}, false, true},
        {"two points apart", nullptr, {5, 5}, nullptr, {5, 5 + gap}, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CTaEntity2 a(CTaIdentifier("p"), CTaIdentifier("a"));
        CTaEntity2 b(CTaIdentifier("p"), CTaIdentifier("b"));
        a.SetSprite(c.SpriteA);
        b.SetSprite(c.SpriteB);
        a.SetRelativePosition2(c.A.x, c.A.y, true);
        b.SetRelativePosition2(c.B.x, c.B.y, true);
        if (c.Turned)
        {
            b.SetRelativeRotation(CTaEulerAngles(0.0f, 0.0f, 0.7f), true);
            b.SetRelativeScale(CTaVector3(5.0f, 5.0f, 1.0f), true);
            TaEntity2::SetPivotTopLeft(TaToHandle(&b));
        }
        EXPECT_EQ(TaEntity2::Intersect(TaToHandle(&a), TaToHandle(&b)), c.Expected);
        EXPECT_EQ(TaEntity2::Intersect(TaToHandle(&b), TaToHandle(&a)), c.Expected);
    }
}

TEST(GameApiEntity2, SpriteSizeBlendAndPivotSetters)
{
    const std::unique_ptr<CTaSprite> first = SpriteOf(8.0f, 3.0f);
    CTaEntity2 engine(CTaIdentifier("p"), CTaIdentifier("e"));
    TaEntity2* entity = TaToHandle(&engine);
    EXPECT_EQ(TaEntity2::GetWidth(entity), 0.0f);
    EXPECT_EQ(TaEntity2::GetHeight(entity), 0.0f);
    TaEntity2::SetSprite(entity, TaToHandle(first.get()));
    EXPECT_EQ(TaEntity2::GetWidth(entity), 8.0f);
    EXPECT_EQ(TaEntity2::GetHeight(entity), 3.0f);
    // A null sprite, an unknown library or sprite: the old sprite stays.
    TaEntity2::SetSprite(entity, nullptr);
    TaEntity2::SetSprite(entity, CTaIdentifier("no_library"), CTaIdentifier("no_sprite"));
    EXPECT_EQ(engine.GetSprite(), first.get());

    using FSet = void (*)(TaEntity2*);
    const FSet blends[] = {TaEntity2::SetBlendNone, TaEntity2::SetBlendAdd, TaEntity2::SetBlendAlpha,
                           TaEntity2::SetBlendAlphaAdd, TaEntity2::SetBlendSub};
    for (int i = 4; i >= 0; --i)
    {
        blends[i](entity);
        EXPECT_EQ(engine.GetBlendFunction().m_value, i);
    }
    const FSet pivots[] = {TaEntity2::SetPivotTopLeft,      TaEntity2::SetPivotTopCenter,
                           TaEntity2::SetPivotTopRight,     TaEntity2::SetPivotCenterLeft,
                           TaEntity2::SetPivotCenterCenter, TaEntity2::SetPivotCenterRight,
                           TaEntity2::SetPivotBottomLeft,   TaEntity2::SetPivotBottomCenter,
                           TaEntity2::SetPivotBottomRight};
    for (int i = 8; i >= 0; --i)
    {
        pivots[i](entity);
        EXPECT_EQ(engine.GetPivot().m_value, i);
    }
    TaEntity2::SetPivotCustom(entity, CTaVector2(0.25f, 0.75f));
    EXPECT_EQ(engine.GetPivot().m_value, 9);
    EXPECT_EQ(engine.GetPivotCustom().x, 0.25f);
    EXPECT_EQ(engine.GetPivotCustom().y, 0.75f);
}

TEST_F(GameApiLayerObjects, LightAttenuationKeepsItsLimits)
{
    struct SCase
    {
        const char* Name;
        bool SetNear; // else far
        float Near, Far, Value;
        float ExpectedNear, ExpectedFar;
    };
    const SCase cases[] = {
        {"near 0 with far 10: the floor", true, 1, 10, 0, 0.1f, 10},
        {"near 0 with far 0.5: far - 1 wins over the floor", true, 0.1f, 0.5f, 0, -0.5f, 0.5f},
        {"near 4 with far 10", true, 1, 10, 4, 4, 10},
        {"near 9 with far 10: at most far - 1", true, 1, 10, 9.5f, 9, 10},
        {"far 2 with near 3: at least near + 1", false, 3, 10, 2, 3, 4},
        {"far 4 with near 3: exactly near + 1", false, 3, 10, 4, 3, 4},
        {"far 7 with near 3", false, 3, 10, 7, 3, 7},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CTaLight engine(m_pool, CTaIdentifier("lamp"));
        engine.SetAttenuationDirect(c.Near, c.Far);
        TaLight* light = TaToHandle(&engine);
        if (c.SetNear)
            TaLight::SetAttenuationNear(light, c.Value);
        else
            TaLight::SetAttenuationFar(light, c.Value);
        EXPECT_FLOAT_EQ(TaLight::GetAttenuationNear(light), c.ExpectedNear);
        EXPECT_FLOAT_EQ(TaLight::GetAttenuationFar(light), c.ExpectedFar);
    }
}

TEST_F(GameApiLayerObjects, LightMembersAndTheOperationsWithoutEffect)
{
    const CTaRGBA<float> colour(0.5f, 0.25f, 0.125f, 1.0f);
    TaLight* light = TaLight::Create(m_pool, CTaIdentifier("lamp"), Layer(), true, At(0, 0, 0), colour, 2, 1, 5);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(TaLight::IsActive(light));
    TaLight::SetActive(light, false);
    EXPECT_FALSE(TaLight::IsActive(light));
    TaLight::SetMultiplier(light, 3.5f);
    EXPECT_EQ(TaLight::GetMultiplier(light), 3.5f);
    EXPECT_EQ(&TaLight::GetSpecularColor(light), &TaToEngine(light)->GetColor());
    // The settings that do nothing leave the light and the constants alone.
    TaLight::SetSpecularColor(light, White());
    TaLight::SetAmbientColor(light, White());
    TaLight::SetLightType(light, 3);
    TaLight::SetCastShadows(light, true);
    TaLight::SetSpotHalfAngleInner(light, 1);
    TaLight::SetSpotHalfAngleOuter(light, 2);
    EXPECT_EQ(TaLight::GetSpecularColor(light).r, 0.5f);
    const CTaRGBA<float>& ambient = TaLight::GetAmbientColor(light);
    EXPECT_EQ(&ambient, &TaLight::GetAmbientColor(nullptr));
    EXPECT_EQ(ambient.r, 1.0f);
    EXPECT_EQ(ambient.g, 0.0f);
    EXPECT_EQ(ambient.b, 0.0f);
    EXPECT_EQ(ambient.a, 0.0f);
    EXPECT_EQ(TaLight::GetLightType(light), 1);
    EXPECT_EQ(TaLight::GetSpotHalfAngleInner(light), 0.0f);
    EXPECT_EQ(TaLight::GetSpotHalfAngleOuter(light), 0.0f);
    EXPECT_FALSE(TaLight::IsCastingShadows(light));
}

} // namespace ta_game_api_layer_object_test
