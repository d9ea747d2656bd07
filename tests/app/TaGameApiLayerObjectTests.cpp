// The game API of the visible and marker objects of layers: 2D entities
// (overlap, sprites, pivots, blending), lights (attenuation limits and the
// operations without effect), text zones, layers and levels.
#include "animation/TaAnimationPlayer.h"
#include "animation/TaAnimLayout.h"
#include "animation/TaAnimTracks.h"
#include "animation/TaMetaAnimationPlayer.h"
#include "animation/TaPropertyAnimation.h"
#include "app/api/TaEntity2.h"
#include "app/api/TaEntity3.h"
#include "app/api/TaLayer.h"
#include "app/api/TaBillboard.h"
#include "app/api/TaDataSet.h"
#include "app/api/TaDummy.h"
#include "app/api/TaLevel.h"
#include "app/api/TaLight.h"
#include "app/api/TaTextZone.h"
#include "files/TaDataSetInstance.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "app/api/TaSprite.h"
#include "objects/TaSprite.h"
#include "objects/TaObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace ta_game_api_layer_object_test
{

using namespace ta_objects_test;

// Checks the game API of objects that live in layers by acting through the static calls on handles
// and reading the result back from the engine objects, or the other way round. The fixture adds
// the text zone manager to the shared object set-up, and its helpers make zones in one pool and
// find the default layer. Entity, light and billboard tests that need no layer build the engine
// object on the stack and turn it into a handle. Tests that change shared managers, such as the
// level list or the animation manager, must restore them before their locals go away.
class GameApiLayerObjects : public ObjectsTest
{
protected:
    // The base set-up comes first and the zone manager after it; TearDown goes in the opposite
    // order, so the zones are released while the rest of the fixture still stands.
    void SetUp() override
    {
        ObjectsTest::SetUp();
        Zones()->Initialize();
    }
    void TearDown() override
    {
        Zones()->Release();
        ObjectsTest::TearDown();
    }
    static CTaTextZoneManager* Zones() { return CTaTextZoneManager::GetInstance(); }
    // Makes a shown zone with alignment 3 and a font name that leads to no font. The layer is
    // given by name, so a test can pass an unknown one and get null.
    TaTextZone* Zone(const char* name, const CTaIdentifier& layer)
    {
        return TaTextZone::Create(m_pool, CTaIdentifier(name), layer, Box2(), At(0, 0, 0), NoTurn(), Unit(),
                                  TaTextZone::EAlign(3), true, CTaIdentifier("no_font"), White(), true);
    }
    static TaLayer* Layer() { return TaLayer::Find(Id()->layer_default); }
    const CTaIdentifier m_pool{"level_a"};
};

// A sprite of the given size, outside every library.
std::unique_ptr<CTaSprite> SpriteOf(float width, float height)
{
    auto sprite = std::make_unique<CTaSprite>();
    sprite->Initialize(CTaIdentifier("s"), CTaIdentifier("t"), width, height, 0.0f, 0.0f, 1.0f, 1.0f);
    // The caller owns the sprite. Entities are given its bare pointer, so it has to outlive them.
    return sprite;
}

TEST(GameApiEntity2, IntersectComparesSpriteSizedRectanglesAroundThePositions)
{
    // Both sprites are declared ahead of the loop that makes the entities, so they are still there
    // when the last entity is destroyed.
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
    // Large enough not to be lost in rounding: floats near 3 are about 2e-7 apart, so 3 + 0.001 is
    // clearly beyond 3.
    const float gap = 1e-3f;
    // Two rectangles meet when the distance of the centres is at most the sum of the half sizes on
    // both axes: 2 + 1 = 3 across and 1 + 1 = 2 up. Shared edges count as an overlap, so x = 3 is
    // a hit and x = 3.001 is not. An entity without a sprite has half size 0 and acts as a point,
    // so (2, 1) just touches the corner of the wide sprite.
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
            // Scaled by 5, the square would reach 5 to each side and overlap at 3.001 as well.
            // That row expects false, which shows that scale, rotation and pivot stay out of the
            // test.
            b.SetRelativeRotation(CTaEulerAngles(0.0f, 0.0f, 0.7f), true);
            b.SetRelativeScale(CTaVector3(5.0f, 5.0f, 1.0f), true);
            TaEntity2::SetPivotTopLeft(TaToHandle(&b));
        }
        // Both orders are asked, since the answer must not depend on which entity comes first.
        EXPECT_EQ(TaEntity2::Intersect(TaToHandle(&a), TaToHandle(&b)), c.Expected);
        EXPECT_EQ(TaEntity2::Intersect(TaToHandle(&b), TaToHandle(&a)), c.Expected);
    }
}

TEST(GameApiEntity2, SpriteSizeBlendAndPivotSetters)
{
    const std::unique_ptr<CTaSprite> first = SpriteOf(8.0f, 3.0f);
    CTaEntity2 engine(CTaIdentifier("p"), CTaIdentifier("e"));
    TaEntity2* entity = TaToHandle(&engine);
    // The size is the sprite's, so an entity without one reads 0 by 0.
    EXPECT_EQ(TaEntity2::GetWidth(entity), 0.0f);
    EXPECT_EQ(TaEntity2::GetHeight(entity), 0.0f);
    TaEntity2::SetSprite(entity, TaToHandle(first.get()));
    EXPECT_EQ(TaEntity2::GetWidth(entity), 8.0f);
    EXPECT_EQ(TaEntity2::GetHeight(entity), 3.0f);
    // A null sprite, an unknown library or sprite: the old sprite stays.
    TaEntity2::SetSprite(entity, nullptr);
    TaEntity2::SetSprite(entity, CTaIdentifier("no_library"), CTaIdentifier("no_sprite"));
    // Both failed calls above must leave the pointer untouched; neither clears the sprite.
    EXPECT_EQ(engine.GetSprite(), first.get());

    using FSet = void (*)(TaEntity2*);
    // The position in this table is the stored blend value, from 0 for none to 4 for sub, so the
    // order of the entries matters.
    const FSet blends[] = {TaEntity2::SetBlendNone, TaEntity2::SetBlendAdd, TaEntity2::SetBlendAlpha,
                           TaEntity2::SetBlendAlphaAdd, TaEntity2::SetBlendSub};
    // Counting down makes the setter for 0 run after a value of 1. Counting up, it could pass on a
    // fresh entity without doing anything.
    for (int i = 4; i >= 0; --i)
    {
        blends[i](entity);
        EXPECT_EQ(engine.GetBlendFunction().m_value, i);
    }
    // The pivots are numbered row by row from the top, left to right, which gives 0 for top left,
    // 4 for the centre and 8 for bottom right.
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
    // A custom pivot has the value 9, after the nine fixed ones, and keeps its point in a separate
    // member.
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
    // Near is first raised to at least 0.1 and then cut to far - 1, in that order. With far 0.5 a
    // near of 0 becomes 0.1 and then -0.5, so the result can be negative. Near 9.5 with far 10 is
    // cut to 9. Far is raised to at least near + 1, so 2 with near 3 becomes 4. The setter adjusts
    // the value it is given; the other limit does not move.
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
        // The starting pair is put in by the engine call, which takes far 0.5 as it is. The API
        // setters could not produce a pair that close together.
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
    // These fractions are exact in binary, so the later comparison with 0.5 needs no tolerance.
    const CTaRGBA<float> colour(0.5f, 0.25f, 0.125f, 1.0f);
    TaLight* light = TaLight::Create(m_pool, CTaIdentifier("lamp"), Layer(), true, At(0, 0, 0), colour, 2, 1, 5);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(TaLight::IsActive(light));
    TaLight::SetActive(light, false);
    EXPECT_FALSE(TaLight::IsActive(light));
    TaLight::SetMultiplier(light, 3.5f);
    EXPECT_EQ(TaLight::GetMultiplier(light), 3.5f);
    // The addresses are compared: the specular colour is the light's own colour, not a second
    // value that happens to match.
    EXPECT_EQ(&TaLight::GetSpecularColor(light), &TaToEngine(light)->GetColor());
    // The settings that do nothing leave the light and the constants alone.
    TaLight::SetSpecularColor(light, White());
    TaLight::SetAmbientColor(light, White());
    TaLight::SetLightType(light, 3);
    TaLight::SetCastShadows(light, true);
    TaLight::SetSpotHalfAngleInner(light, 1);
    TaLight::SetSpotHalfAngleOuter(light, 2);
    // Red is still the 0.5 from creation. As the specular getter returns the light's main colour,
    // this also shows that SetSpecularColor did not overwrite that colour.
    EXPECT_EQ(TaLight::GetSpecularColor(light).r, 0.5f);
    const CTaRGBA<float>& ambient = TaLight::GetAmbientColor(light);
    // A null handle gives the same object, so the ambient colour is one shared constant that does
    // not depend on the light. It is red 1 with the other channels, alpha included, at 0.
    EXPECT_EQ(&ambient, &TaLight::GetAmbientColor(nullptr));
    EXPECT_EQ(ambient.r, 1.0f);
    EXPECT_EQ(ambient.g, 0.0f);
    EXPECT_EQ(ambient.b, 0.0f);
    EXPECT_EQ(ambient.a, 0.0f);
    // These getters give fixed answers whatever was set above: type 1 after setting 3, both angles
    // 0 after 1 and 2, and no shadows after switching them on.
    EXPECT_EQ(TaLight::GetLightType(light), 1);
    EXPECT_EQ(TaLight::GetSpotHalfAngleInner(light), 0.0f);
    EXPECT_EQ(TaLight::GetSpotHalfAngleOuter(light), 0.0f);
    EXPECT_FALSE(TaLight::IsCastingShadows(light));
}

TEST_F(GameApiLayerObjects, TextZonesNeedTheirLayerAndKeepTheirAlignmentInRange)
{
    // An unknown layer name: null and nothing made.
    EXPECT_EQ(Zone("lost", CTaIdentifier("no_layer")), nullptr);
    // The failed call must not leave a half-made zone in the pool.
    EXPECT_EQ(CountIn(Zones(), m_pool), 0);
    TaTextZone* zone = Zone("zone", Id()->layer_default);
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(TaToEngine(zone)->IsDestroyableFromSdk());
    EXPECT_EQ(TaTextZone::Find(m_pool, CTaIdentifier("zone")), zone);
    // A font name that is not found does not stop the creation; the zone simply has no font.
    EXPECT_EQ(TaToEngine(zone)->GetFont(), nullptr);
    EXPECT_EQ(TaTextZone::GetAlign(zone).m_value, 3);
    // This call takes the layer as a handle, while the helper passes its name, so both forms of
    // Create are covered.
    TaTextZone* hidden = TaTextZone::Create(m_pool, CTaIdentifier("hidden"), Layer(), Box2(), At(0, 0, 0), NoTurn(),
                                            Unit(), TaTextZone::EAlign(0), false, CTaIdentifier(), White(), false);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(TaToEngine(hidden)->IsShow());
    EXPECT_TRUE(TaToEngine(zone)->IsShow());

    struct SCase
    {
        // Set is what the API setter is given, Stored what the engine object then holds and Read
        // what the API getter returns.
        int32_t Set, Stored, Read;
    };
    // From alignment 3: in-range values are taken, the rest change nothing.
    const SCase cases[] = {{0, 0, 0}, {1, 1, 1}, {8, 8, 8}, {9, 3, 3}, {-1, 3, 3}, {100, 3, 3}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Set);
        // Each case starts again from 3 through the engine's setter, so a refused value shows up
        // as 3 and not as the result of the case before. For example 8 is stored, while 9 leaves
        // the 3.
        TaToEngine(zone)->SetAlign(TaTextZone::EAlign(3));
        TaTextZone::SetAlign(zone, TaTextZone::EAlign(c.Set));
        EXPECT_EQ(TaToEngine(zone)->GetAlign().m_value, c.Stored);
        EXPECT_EQ(TaTextZone::GetAlign(zone).m_value, c.Read);
    }
    // A stored value outside 1 to 8 reads as 0.
    TaToEngine(zone)->SetAlign(TaTextZone::EAlign(12));
    // The engine's setter accepts 12 without a range check, so the getter has to guard its own
    // result. To a caller this 0 looks the same as a real alignment of 0.
    EXPECT_EQ(TaTextZone::GetAlign(zone).m_value, 0);
}

TEST_F(GameApiLayerObjects, TextZoneTextBoxAndClipping)
{
    TaTextZone* zone = Zone("zone", Id()->layer_default);
    ASSERT_NE(zone, nullptr);
    // Bytes above 127 widen as unsigned: 0xE9 stays 233, never negative.
    TaTextZone::SetText(zone, TTaString<char>("a\xE9\x7F"));
    const TTaString<wchar_t>& text = TaTextZone::GetText(zone);
    // One wide character for each byte: the text is widened byte by byte, not decoded as a
    // multi-byte encoding.
    ASSERT_EQ(text.GetLength(), 3);
    EXPECT_EQ(text.GetText()[0], L'a');
    EXPECT_EQ(text.GetText()[1], static_cast<wchar_t>(0xE9));
    EXPECT_EQ(text.GetText()[2], static_cast<wchar_t>(0x7F));
    // The zone's own text given back keeps it.
    TaTextZone::SetText(zone, TaTextZone::GetText(zone));
    // GetText returns a reference to the zone's text, so the setter was handed the very string it
    // replaces. Emptying the old text before copying would leave a length of 0 here.
    EXPECT_EQ(TaTextZone::GetText(zone).GetLength(), 3);
    TaTextZone::SetText(zone, TTaString<wchar_t>(L"wide"));
    EXPECT_TRUE(TaTextZone::GetText(zone) == L"wide");
    TaTextZone::SetText(zone, TTaString<char>(""));
    EXPECT_TRUE(TaTextZone::GetText(zone).IsEmpty());

    TaTextZone::SetAABB(zone, CTaVector2(1, 2), CTaVector2(6, 4));
    // The size is max - min: 6 - 1 = 5 across and 4 - 2 = 2 up. With the negative corners below it
    // is -1 - (-3) = 2 and 7 - (-1) = 8.
    EXPECT_EQ(TaTextZone::GetSize(zone).x, 5.0f);
    EXPECT_EQ(TaTextZone::GetSize(zone).y, 2.0f);
    TaTextZone::SetAABB(zone, CTaAABB2(CTaVector2(-3, -1), CTaVector2(-1, 7)));
    // The getter returns the zone's own box and not a copy, so a reference kept by a caller
    // follows later changes.
    EXPECT_EQ(&TaTextZone::GetAABB(zone), &TaToEngine(zone)->GetAABB());
    EXPECT_EQ(TaTextZone::GetSize(zone).x, 2.0f);
    EXPECT_EQ(TaTextZone::GetSize(zone).y, 8.0f);
    TaTextZone::SetClipping(zone, true);
    EXPECT_TRUE(TaTextZone::IsClipping(zone));
    TaTextZone::SetClipping(zone, false);
    EXPECT_FALSE(TaTextZone::IsClipping(zone));
}

TEST_F(GameApiLayerObjects, LayersListTheirObjectsByKindAndVisibility)
{
    CTaArray<TaLayer*> layers;
    // The array starts with a stray null. The count must still equal the manager's, so the call
    // replaces the old content and does not append to it.
    layers.Add(nullptr);
    TaLayer::GetLayerArray(layers);
    const CTaLayerManager* manager = CTaLayerManager::GetInstance();
    ASSERT_EQ(layers.GetCount(), manager->GetLayerCount());
    for (int i = 0; i < layers.GetCount(); ++i)
        EXPECT_EQ(TaToEngine(layers[i]), manager->GetLayer(i));
    TaLayer* layer = Layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(TaLayer::Find(CTaIdentifier("no_layer")), nullptr);
    TaLayer::Hide(layer);
    EXPECT_FALSE(TaToEngine(layer)->IsShow());
    // The layer is shown again before objects are made in it, and the hidden and shown counts
    // below come from the flags of the objects.
    TaLayer::Show(layer);
    EXPECT_TRUE(TaToEngine(layer)->IsShow());

    // The fourth argument is whether the object is shown. The sphere alone gets false, which the
    // counts at the end rely on.
    TaDummyCircle* circle = TaDummyCircle::Create(m_pool, CTaIdentifier("c"), layer, true, At(0, 0, 0), NoTurn(), Unit());
    TaDummySphere* sphere = TaDummySphere::Create(m_pool, CTaIdentifier("s"), layer, false, At(0, 0, 0), NoTurn(), Unit());
    TaLight* light = TaLight::Create(m_pool, CTaIdentifier("l"), layer, true, At(0, 0, 0), White(), 1, 1, 2);
    TaTextZone* zone = Zone("z", Id()->layer_default);
    ASSERT_TRUE(circle && sphere && light && zone);
    // One object of each kind was made, so each kind has count 1 and its object at index 0. An
    // object listed under a wrong kind would change two of these counts.
    EXPECT_EQ(TaLayer::GetDummyCircleCount(layer), 1);
    EXPECT_EQ(TaLayer::GetDummyCircle(layer, 0), circle);
    EXPECT_EQ(TaLayer::GetDummySphereCount(layer), 1);
    EXPECT_EQ(TaLayer::GetDummySphere(layer, 0), sphere);
    EXPECT_EQ(TaLayer::GetLightCount(layer), 1);
    EXPECT_EQ(TaLayer::GetLight(layer, 0), light);
    EXPECT_EQ(TaLayer::GetTextZoneCount(layer), 1);
    EXPECT_EQ(TaLayer::GetTextZone(layer, 0), zone);
    // Kinds that were not made count 0, so the layer began empty of them.
    EXPECT_EQ(TaLayer::GetEntity2Count(layer), 0);
    EXPECT_EQ(TaLayer::GetDummyAABB2Count(layer), 0);
    // The sphere was made hidden: one hidden, three shown.
    ASSERT_EQ(TaLayer::GetHiddenObjectCount(layer), 1);
    EXPECT_EQ(TaLayer::GetHiddenObject(layer, 0), sphere);
    EXPECT_EQ(TaLayer::GetShownObjectCount(layer), 3);
}

TEST_F(GameApiLayerObjects, LevelDataSetsOnlyFromALoadingOrLoadedLevel)
{
    CTaLevelManager* manager = CTaLevelManager::GetInstance();
    // This is the manager's own array, not a copy. The test puts addresses of stack objects in it
    // and must take them out again before it returns.
    CTaArray<CTaLevel*>& list = manager->GetLevelArray();
    const int before = list.GetCount();
    CTaLevel* const editorBefore = manager->GetEditorLevel();
    CTaLevel other(CTaIdentifier("other"));
    // Two levels share the name "arena", which makes the order in the list and the status decide
    // between them.
    CTaLevel stale(CTaIdentifier("arena"));
    CTaLevel arena(CTaIdentifier("arena"));
    // Every level gets its own set named "rules", so the pointer that comes back tells which level
    // answered.
    other.AddDataSet(new CTaDataSetInstance(CTaIdentifier("rules")));
    stale.AddDataSet(new CTaDataSetInstance(CTaIdentifier("rules")));
    arena.AddDataSet(new CTaDataSetInstance(CTaIdentifier("rules")));
    // This level is loaded and first of the three in the list, yet no case expects its set,
    // because its name is not that of the current level.
    other.SetStatus(CTaResource::e_status_loaded);
    list.Add(&other);
    list.Add(&stale);
    list.Add(&arena);
    const CTaIdentifier rules("rules");
    const CTaIdentifier ignored("ignored");
    struct SCase
    {
        const char* Name;
        CTaLevel* Current;
        CTaResource::EStatus Stale, Arena;
        CTaLevel* Expected; // whose "rules"
    };
    // The current level gives only the name. The list is then searched in order for a level of
    // that name that is loading or loaded, so with both loaded the answer is stale's set although
    // arena is the current one. If stale is unloaded or failed the search goes on to arena, and if
    // neither fits, or there is no current level, the result is null.
    const SCase cases[] = {
        {"no current level", nullptr, CTaResource::e_status_loaded, CTaResource::e_status_loaded, nullptr},
        {"first of the name loaded", &arena, CTaResource::e_status_loaded, CTaResource::e_status_loaded, &stale},
        {"first unloaded, second loading", &arena, CTaResource::e_status_unloaded, CTaResource::e_status_loading, &arena},
        {"first failed, second loaded", &arena, CTaResource::e_status_failed, CTaResource::e_status_loaded, &arena},
        {"neither loading nor loaded", &arena, CTaResource::e_status_unloaded, CTaResource::e_status_failed, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        manager->SetEditorLevel(c.Current);
        stale.SetStatus(c.Stale);
        arena.SetStatus(c.Arena);
        TaDataSet* found = TaLevel::FindDataSet(ignored, rules);
        // The expected set is fetched from the level itself and compared by address; equal names
        // would not be enough to tell the levels apart.
        EXPECT_EQ(TaToEngine(found), c.Expected ? c.Expected->FindDataSet(rules) : nullptr);
    }
    manager->SetEditorLevel(&arena);
    EXPECT_EQ(TaLevel::FindDataSet(ignored, CTaIdentifier("no_set")), nullptr);
    // The editor level is put back and the list cut to its old length while the three local levels
    // still exist, so the manager keeps no pointer to them.
    manager->SetEditorLevel(editorBefore);
    list.SetCount(before);
    EXPECT_FALSE(TaLevel::Load(CTaIdentifier("arena")));
    EXPECT_FALSE(TaLevel::LoadFromURL(TTaString<char>("http://x"), TTaString<char>("arena")));
    // Both load calls return false and must also leave the list as long as it was before the test.
    EXPECT_EQ(manager->GetLevelCount(), before);
}

TEST_F(GameApiLayerObjects, DummyShapesAndBillboardSettingsAreTheMembers)
{
    // The two box shapes take a starting box at creation, while the circle and the sphere get
    // theirs from the setters below.
    TaDummyAABB2* box2 = TaDummyAABB2::Create(m_pool, CTaIdentifier("b2"), Layer(), true, At(0, 0, 0), NoTurn(), Unit(), Box2());
    TaDummyAABB3* box3 = TaDummyAABB3::Create(m_pool, CTaIdentifier("b3"), Layer(), true, At(0, 0, 0), NoTurn(), Unit(), Box3());
    TaDummyCircle* circle = TaDummyCircle::Create(m_pool, CTaIdentifier("c"), Layer(), true, At(0, 0, 0), NoTurn(), Unit());
    TaDummySphere* sphere = TaDummySphere::Create(m_pool, CTaIdentifier("s"), Layer(), true, At(0, 0, 0), NoTurn(), Unit());
    ASSERT_TRUE(box2 && box3 && circle && sphere);
    TaDummyAABB2::SetAABB(box2, CTaAABB2(CTaVector2(1, 2), CTaVector2(3, 4)));
    // The getter returns the shape's own box by reference, as the text zone's does.
    EXPECT_EQ(&TaDummyAABB2::GetAABB(box2), &TaToEngine(box2)->GetAABB());
    EXPECT_EQ(TaDummyAABB2::GetAABB(box2).GetMax().y, 4.0f);
    TaDummyAABB3::SetAABB(box3, CTaAABB3(CTaVector3(1, 2, 3), CTaVector3(4, 5, 6)));
    EXPECT_EQ(TaDummyAABB3::GetAABB(box3).GetMax().z, 6.0f);
    TaDummyCircle::SetCircle(circle, CTaCircle(At(1, 2, 0), 7));
    TaDummyCircle::SetCircle(circle, TaDummyCircle::GetCircle(circle)); // its own: unchanged
    // The circle was just set from a reference to itself, and radius 7 and centre y 2 must survive
    // that.
    EXPECT_EQ(TaDummyCircle::GetCircle(circle).GetRadius(), 7.0f);
    EXPECT_EQ(TaDummyCircle::GetCircle(circle).GetCenter().y, 2.0f);
    TaDummySphere::SetSphere(sphere, CTaSphere(At(1, 2, 3), 9));
    EXPECT_EQ(TaDummySphere::GetSphere(sphere).GetRadius(), 9.0f);

    CTaBillboard engine(m_pool, CTaIdentifier("bb"));
    TaBillboard* billboard = TaToHandle(&engine);
    TaBillboard::SetSize(billboard, CTaVector2(3, 5));
    // The size is read by reference from the engine object, so no second copy can fall out of
    // step.
    EXPECT_EQ(&TaBillboard::GetSize(billboard), &engine.GetSize());
    EXPECT_EQ(TaBillboard::GetSize(billboard).y, 5.0f);
    using FSet = void (*)(TaBillboard*);
    const FSet blends[] = {TaBillboard::SetBlendNone, TaBillboard::SetBlendAdd, TaBillboard::SetBlendAlpha,
                           TaBillboard::SetBlendAlphaAdd, TaBillboard::SetBlendSub};
    // As with the 2D entity, the table position is the stored value, and counting down keeps the
    // setter for 0 from passing on a default.
    for (int i = 4; i >= 0; --i)
    {
        blends[i](billboard);
        EXPECT_EQ(engine.GetBlendFunction().m_value, i);
    }
    // On and then off, so at least one of the two checks differs from whatever the flag was at the
    // start.
    TaBillboard::SetZSorted(billboard, true);
    EXPECT_TRUE(TaBillboard::IsZSorted(billboard));
    TaBillboard::SetZSorted(billboard, false);
    EXPECT_FALSE(TaBillboard::IsZSorted(billboard));
}

TEST_F(GameApiLayerObjects, Entity3BonesOutOfRangeAndTheDefaultLooping)
{
    // The cast gives the null the type of a mesh handle, so the call resolves to a form of
    // CreateEntity3 that takes a mesh.
    TaEntity3* entity = TaEntity3::CreateEntity3(m_pool, CTaIdentifier("e"), Layer(), true, At(4, 5, 6), NoTurn(),
                                                 Unit(), static_cast<TaMesh*>(nullptr));
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(TaEntity3::GetMesh(entity), nullptr);
    EXPECT_EQ(TaEntity3::GetMeshDynamic(entity), nullptr);
    const CTaMatrix44 identity = CTaMatrix44::makeIdentity();
    const CTaMatrix44& world = TaToEngine(entity)->GetWorldTM();
    // Without a pose every bone index is out of range.
    for (int32_t bone : {-1, 0, 1, 1000})
    {
        SCOPED_TRACE(bone);
        const CTaMatrix44& object = TaEntity3::GetBoneObjectTM(entity, bone);
        // An index out of range gives one shared matrix, the same address whichever bad index is
        // asked, so callers get a valid reference and not null.
        EXPECT_EQ(&object, &TaEntity3::GetBoneObjectTM(entity, -1));
        EXPECT_EQ(std::memcmp(&object, &identity, sizeof(CTaMatrix44)), 0);
        const CTaMatrix44 worldBone = TaEntity3::GetBoneWorldTM(entity, bone);
        // A bone without a pose sits at the entity's origin: its object matrix is the identity, so
        // its world matrix is the entity's own. The comparison is byte for byte, which leaves no
        // room for rounding in between.
        EXPECT_EQ(std::memcmp(&worldBone, &world, sizeof(CTaMatrix44)), 0);
    }
    // The translation from creation is present, so the world matrix is not the identity and the
    // two comparisons in the loop really test different things.
    EXPECT_EQ(world.getTranslation().y, 5.0f);
    // No current animation: the default flag both ways.
    TaEntity3::AnimationSetLooping(entity, true);
    EXPECT_TRUE(TaEntity3::AnimationIsLooping(entity));
    TaEntity3::AnimationSetLooping(entity, false);
    EXPECT_FALSE(TaEntity3::AnimationIsLooping(entity));
    EXPECT_FALSE(TaEntity3::AnimationIsPlaying(entity));
    // Pausing needs no animation: the flag is kept and read back even though nothing is playing.
    TaEntity3::AnimationPause(entity);
    EXPECT_TRUE(TaEntity3::AnimationIsPaused(entity));
    TaEntity3::AnimationResume(entity);
    EXPECT_FALSE(TaEntity3::AnimationIsPaused(entity));
    TaEntity3::SetCastShadow(entity, false);
    EXPECT_FALSE(TaEntity3::IsCastShadow(entity));
    TaEntity3::SetCastShadow(entity, true);
    EXPECT_TRUE(TaEntity3::IsCastShadow(entity));
}

// With a current (property) animation the flag is its playback's wrap mode;
// setting it writes both that and the default flag, which reads once the
// animation is gone.
TEST_F(GameApiLayerObjects, LoopingFollowsTheCurrentAnimationsPlaybackElseTheDefault)
{
    TaEntity3* entity = TaEntity3::CreateEntity3(m_pool, CTaIdentifier("e"), Layer(), true, At(0, 0, 0), NoTurn(),
                                                 Unit(), static_cast<TaMesh*>(nullptr));
    ASSERT_NE(entity, nullptr);
    // The player belongs to the entity, so this reference holds as long as the entity does, and
    // the test does not destroy it.
    CTaAnimationPlayer& player = *TaToEngine(entity)->GetAnimationPlayer();
    // The component plays animations by name: the animation is the manager's.
    CTaAnimationResManager::DeleteInstance();
    // The manager was deleted just above, so the GetInstance call below starts with a new one in
    // which "slide" is the only animation added.
    auto* slide = new CTaPropertyAnimation(CTaIdentifier("slide"), CTaResource::e_status_loaded);
    slide->SetDuration(1.0f);
    CTaTransformTracks* tracks =
        slide->AddTransformTracks(CTaIdentifier("bone_000"), e_anim_type_transform, e_interpolation_linear);
    // Keys at 0 and 1 span the whole duration of 1.
    tracks->GetTransformTrack()->AddKey(0.0f);
    tracks->GetTransformTrack()->AddKey(1.0f);
    ASSERT_TRUE(CTaAnimationResManager::GetInstance()->AddObject(slide, TTaString<char>()));
    // Cleans up when the test body ends, also when a failed ASSERT returns early. The player lets
    // go of the animation first and the manager is deleted after it; the other way round the
    // player would still refer to an animation that went with its manager. This happens before the
    // fixture's TearDown, while the entity still exists.
    struct SForget
    {
        CTaAnimationPlayer& Player;
        ~SForget()
        {
            Player.SetPropertyAnimation(nullptr, false, nullptr);
            CTaAnimationResManager::DeleteInstance();
        }
    } forget{player};

    // A reference, so the checks below see the default flag as it changes.
    const CTaMetaAnimationPlayer& defaults = player.GetMetaAnimationPlayer();
    ASSERT_TRUE(player.SetPropertyAnimation(slide, false, nullptr));
    // Without a playback the looping calls would fall back to the default flag, and the checks
    // that follow would prove nothing about the playback.
    ASSERT_NE(player.GetPropertyAnimationPlayer().GetPlayback(), nullptr);
    // The playback's mode reads; setting writes it and the default flag.
    EXPECT_FALSE(TaEntity3::AnimationIsLooping(entity));
    TaEntity3::AnimationSetLooping(entity, true);
    EXPECT_TRUE(TaEntity3::AnimationIsLooping(entity));
    EXPECT_TRUE(defaults.IsLoop());
    TaEntity3::AnimationSetLooping(entity, false);
    EXPECT_FALSE(TaEntity3::AnimationIsLooping(entity));
    EXPECT_FALSE(defaults.IsLoop());
    // The playback alone decides while the animation is current.
    player.GetPropertyAnimationPlayer().SetLoop(true);
    // The playback says true and the default flag false. The two were made to disagree on purpose:
    // the answer true can come from the playback alone.
    EXPECT_TRUE(TaEntity3::AnimationIsLooping(entity));
    EXPECT_FALSE(defaults.IsLoop());
    // Without the animation the default flag reads.
    player.SetPropertyAnimation(nullptr, false, nullptr);
    ASSERT_EQ(player.GetPropertyAnimationPlayer().GetPlayback(), nullptr);
    // The playback last said true and is gone now. The answer is compared with the default flag
    // itself, so the check holds whatever that flag is at this point.
    EXPECT_EQ(TaEntity3::AnimationIsLooping(entity), defaults.IsLoop());
    // With no current animation the setter still writes the default flag, which is then what the
    // getter reads.
    TaEntity3::AnimationSetLooping(entity, true);
    EXPECT_TRUE(TaEntity3::AnimationIsLooping(entity));
    EXPECT_TRUE(defaults.IsLoop());
}

} // namespace ta_game_api_layer_object_test
