// Level animation objects: easings, track evaluation, the F-key easing edits
// behind their switch, the manager, and a level's animations read through
// CTaLevel, bound to a 3D dummy box, a light and a 3D entity, evaluated and
// written back the same in XML and SML.
#include "animation/TaAnimation.h"

#include "core/TaId.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "interaction/TaInputDriver.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLevel.h"
#include "support/TaTestSupport.h"
#include "TaTemplates/TaScriptTreeConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Key = CTaAnimationTrackKeyBase;

// A null time or type leaves the attribute out, whereas an empty string writes it with an empty
// value; the reader can treat the two differently. The node comes back as a bare pointer that the
// tests hand to a parent and do not delete themselves.
CTaScriptTreeNode* KeyNode(const char* time, const char* type, std::initializer_list<std::pair<const char*, const char*>> values)
{
    auto* key = new CTaScriptTreeNode(CTaIdentifier("key"));
    if (time)
        key->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("time"), time));
    if (type)
        key->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("type"), type));
    for (const auto& [name, value] : values)
        key->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(name), value));
    return key;
}

// Keys are attached in the order given, without sorting, so the order in the tree is the caller's
// and sorting by time is left to the track that reads it.
CTaScriptTreeNode* TrackNode(const char* name, const char* type, std::initializer_list<CTaScriptTreeNode*> keys)
{
    auto* track = new CTaScriptTreeNode(CTaIdentifier("track"));
    track->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("name"), name));
    track->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("type"), type));
    for (CTaScriptTreeNode* key : keys)
        track->AddChild(key);
    return track;
}

// A failure is reported at the lines in here, not at the caller, so loops that use this helper
// need a SCOPED_TRACE to tell which case failed.
void ExpectVector(const CTaVector3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}
} // namespace

// --- easings -----------------------------------------------------------------------

// Expected values computed apart in single precision (numpy float32) from
// the formulas of the easing table.
TEST(TaAnimationEasing, TableAtFivePoints)
{
    struct SCase
    {
        const char* name;
        float g[5]; // u = 0, 0.25, 0.5, 0.75, 1
    };
    // The curved rows follow sines. At u = 0.25, slow_in_slow_out gives (1 - cos 45°) / 2 =
    // 0.1464, slow_in_fast_out 1 - cos 22.5° = 0.0761, fast_in_slow_out sin 22.5° = 0.3827, and
    // fast_in_fast_out 0.5 + asin(-0.5) / π = 1/3. The step row stays at 0 until u reaches 1,
    // which is what lets a step key hold its value up to the next key.
    const SCase cases[] = {
        {"linear", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {"slow_in_slow_out", {0.0f, 0.146446615f, 0.5f, 0.853553414f, 1.0f}},
        {"slow_in_fast_out", {0.0f, 0.0761205554f, 0.292893112f, 0.617316604f, 1.00000012f}},
        {"fast_in_slow_out", {0.0f, 0.382683456f, 0.707106769f, 0.923879504f, 1.0f}},
        {"fast_in_fast_out", {0.0f, 0.333333343f, 0.5f, 0.666666687f, 1.0f}},
        {"step", {0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
        {"Linear", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}}, // unknown (-1): linear
        {"bounce", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    };
    const float us[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (const SCase& c : cases)
    {
        // The lookup is case-sensitive: "Linear" does not match "linear" and yields -1 just as
        // "bounce" does. Both still ease as linear, so a misspelt name in a file changes the curve
        // but does not stop the animation.
        const int32_t type = Key::EType::GetAsValue(c.name);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(Key::Ease(type, us[i]), c.g[i], 1e-6f) << c.name << " at " << us[i];
    }
    EXPECT_EQ(Key::EType::GetAsValue("Linear"), -1);
    EXPECT_EQ(Key::EType::GetAsValue("step"), 5);
    EXPECT_STREQ(Key::EType::DebugString(3), "fast_in_slow_out");
    // 6 is one past the last easing. The name of an unknown easing is a null pointer, so code that
    // prints or writes it has to check first.
    EXPECT_EQ(Key::EType::DebugString(6), nullptr);
    EXPECT_NEAR(Key::Ease(Key::EType::e_fast_in_slow_out, 0.5f), 0.70710677f, 1e-6f);
    EXPECT_NEAR(Key::Ease(Key::EType::e_slow_in_fast_out, 0.5f), 0.2928932f, 1e-6f);
    EXPECT_NEAR(Key::Ease(Key::EType::e_fast_in_fast_out, 0.25f), 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(Key::Ease(99, 0.3f), 0.3f, 1e-7f);
}

// --- tracks ------------------------------------------------------------------------

TEST(TaAnimationTrack, AddKeyKeepsTimeOrderAndTheFirstOfATime)
{
    CTaAnimationTrack<CTaVector3> track(CTaIdentifier("a.position"));
    EXPECT_EQ(track.AddKey(2.0f, 0, CTaVector3(2, 0, 0)), 0); // empty track: index 0
    EXPECT_EQ(track.AddKey(0.0f, 1, CTaVector3(0, 0, 0)), 0); // before
    EXPECT_EQ(track.AddKey(1.0f, 2, CTaVector3(1, 0, 0)), 1); // between
    EXPECT_EQ(track.AddKey(3.0f, 3, CTaVector3(3, 0, 0)), 3); // appended
    // The returned index is that of the key already there, and the new easing and value are
    // dropped. The index alone therefore does not tell a caller whether the key was added.
    EXPECT_EQ(track.AddKey(1.0f, 5, CTaVector3(9, 9, 9)), 1); // same time: kept unchanged
    ASSERT_EQ(track.GetKeyCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(track.GetKey(i).GetTime(), float(i));
    EXPECT_EQ(track.GetKey(1).GetType(), 2);
    ExpectVector(track.GetKey(1).GetValue(), 1, 0, 0);
}

TEST(TaAnimationTrack, ClampsOneKeyAndUnbound)
{
    CTaVector3 target(7, 7, 7);
    CTaAnimationTrack<CTaVector3> track;
    track.SetTarget(&target);
    track.Evaluate(1.0f); // no keys: nothing
    ExpectVector(target, 7, 7, 7);

    track.AddKey(5.0f, 0, CTaVector3(1, 2, 3));
    track.Evaluate(-100.0f); // one key: its value whatever the time
    ExpectVector(target, 1, 2, 3);

    CTaAnimationTrack<CTaVector3> two;
    two.SetTarget(&target);
    two.AddKey(0.0f, 0, CTaVector3(0, 0, 0));
    // Outside the keys the value is clamped to the nearest end. Inside, time 0.5 of 2 gives u =
    // 0.25, so (4, -2, 8) becomes (1, -0.5, 2).
    two.AddKey(2.0f, 0, CTaVector3(4, -2, 8));
    two.Evaluate(-1.0f);
    ExpectVector(target, 0, 0, 0);
    two.Evaluate(3.0f);
    ExpectVector(target, 4, -2, 8);
    two.Evaluate(0.5f);
    ExpectVector(target, 1, -0.5f, 2);

    two.SetTarget(nullptr); // unbound: skipped
    target = CTaVector3(7, 7, 7);
    two.Evaluate(1.0f);
    ExpectVector(target, 7, 7, 7);
}

TEST(TaAnimationTrack, StepHoldsEachKeyFromItsTimeUpToTheNextKeysTime)
{
    // Keys 0, 1, 2 at times 0, 1, 2, every one a step key: each key holds
    // from its own time, the last one from its time on.
    CTaVector3 target;
    CTaAnimationTrack<CTaVector3> track;
    track.SetTarget(&target);
    for (int32_t i = 0; i < 3; ++i)
        track.AddKey(float(i), Key::EType::e_step, CTaVector3(float(i), float(i), float(i)));
    // The order of the cases matters, because the track remembers its segment between evaluations.
    // The times rise past the last key and then drop to 0.25, so the final 1.0 is reached again
    // from the first segment. There u is 1, the step easing gives 1 and the result is already the
    // next key's value.
    const struct
    {
        float t;
        float value;
    } cases[] = {{-1.0f, 0}, {0.0f, 0}, {0.5f, 0}, {0.999f, 0}, {1.0f, 1}, {1.001f, 1},
                 {1.999f, 1}, {2.0f, 2},  {3.0f, 2}, {0.25f, 0},  {1.0f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.t);
        track.Evaluate(c.t);
        ExpectVector(target, c.value, c.value, c.value);
    }

    // A step key before a linear one: held up to the next key's time, then
    // the linear segment runs from there.
    CTaAnimationTrack<CTaVector3> mixed;
    // Easing belongs to the key that starts a segment. From 0 to 1 the first key's step applies;
    // from 1 to 2 the second key's linear easing does, so 1.5 lies halfway between 2 and 4 and
    // gives 3.
    mixed.SetTarget(&target);
    mixed.AddKey(0.0f, Key::EType::e_step, CTaVector3(1, 1, 1));
    mixed.AddKey(1.0f, 0, CTaVector3(2, 2, 2));
    mixed.AddKey(2.0f, 0, CTaVector3(4, 4, 4));
    mixed.Evaluate(0.999f);
    ExpectVector(target, 1, 1, 1);
    mixed.Evaluate(1.0f);
    ExpectVector(target, 2, 2, 2);
    mixed.Evaluate(1.5f);
    ExpectVector(target, 3, 3, 3);
}

TEST(TaAnimationTrack, SegmentsFoundForwardFromTheHintAndFromZeroAfterAJumpBack)
{
    CTaVector3 target;
    CTaAnimationTrack<CTaVector3> track;
    track.SetTarget(&target);
    for (int32_t i = 0; i < 5; ++i)
        track.AddKey(float(i), 0, CTaVector3(float(i * 10), 0, 0));
    EXPECT_EQ(track.GetCurrentSegment(), 0);
    // One track walks through these in order, each search starting from the segment left by the
    // one before. Time 3.25 skips ahead to segment 3 and gives 30 + 0.25 * 10 = 32.5. Time 10 is
    // past the end: the segment stays 3 and the value 40. Time 0.25 lies before the current
    // segment, so the search restarts at 0. Time 2 falls exactly on a key and counts as the end of
    // segment 1, not the start of segment 2: 10 + 1 * 10 = 20.
    const struct
    {
        float t;
        int32_t segment;
        float x;
    } walk[] = {{0.5f, 0, 5}, {1.5f, 1, 15}, {3.25f, 3, 32.5f}, {10.0f, 3, 40}, {0.25f, 0, 2.5f}, {2.0f, 1, 20}};
    for (const auto& step : walk)
    {
        track.Evaluate(step.t);
        EXPECT_EQ(track.GetCurrentSegment(), step.segment) << step.t;
        EXPECT_FLOAT_EQ(target.x, step.x) << step.t;
    }
}

TEST(TaAnimationTrack, EulerThroughLerpAndColoursPerComponent)
{
    CTaEulerAngles angles;
    CTaAnimationTrack<CTaEulerAngles> euler;
    euler.SetTarget(&angles);
    const CTaEulerAngles a(0.1f, 0.2f, 0.3f), b(1.0f, -0.5f, 2.0f);
    // Time 1 of 4 is u = 0.25, which the first key's easing turns into about 0.3827 before it
    // reaches Lerp. The second key's easing plays no part, since no segment starts there.
    euler.AddKey(0.0f, Key::EType::e_fast_in_slow_out, a);
    euler.AddKey(4.0f, 0, b);
    euler.Evaluate(1.0f);
    CTaEulerAngles expected;
    // The expected angles come from the same Lerp, so this checks that the eased factor is passed
    // on and leaves the way angles are blended to the angle type.
    expected.Lerp(a, b, Key::Ease(Key::EType::e_fast_in_slow_out, 0.25f));
    EXPECT_FLOAT_EQ(angles.x, expected.x);
    EXPECT_FLOAT_EQ(angles.y, expected.y);
    EXPECT_FLOAT_EQ(angles.z, expected.z);

    CTaRGBA<float> colour(0, 0, 0, 0);
    CTaAnimationTrack<CTaRGBA<float>> colours;
    colours.SetTarget(&colour);
    colours.AddKey(0.0f, 0, CTaRGBA<float>(0.0f, 1.0f, 0.5f, 0.0f));
    colours.AddKey(2.0f, 0, CTaRGBA<float>(1.0f, 0.0f, 0.5f, 1.0f));
    // u is 0.25 for the four components alike, alpha included: red rises to 0.25 while green falls
    // to 0.75, and blue stays put because both keys hold 0.5.
    colours.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(colour.r, 0.25f);
    EXPECT_FLOAT_EQ(colour.g, 0.75f);
    EXPECT_FLOAT_EQ(colour.b, 0.5f);
    EXPECT_FLOAT_EQ(colour.a, 0.25f);
}

// F1 to F6 rewrite the easing of the key that starts the evaluated segment,
// but only while the switch is on; it is off by default.
TEST(TaAnimationTrack, FKeysEditEasingsOnlyWhileSwitchedOn)
{
    // The switch and the keyboard are shared by the whole process, not owned by a track, so this
    // test has to find the switch off and leave it off with the keys released.
    EXPECT_FALSE(CTaAnimation::IsEasingKeysEnabled());
    auto* keyboard = static_cast<CTaInputDeviceKeyboard*>(
        CTaInputDriver::GetInstance()->GetDevice(TA_INPUT_DEVICE_KEYBOARD));
    ASSERT_NE(keyboard, nullptr);
    // The F keys have consecutive codes, so F(1) is 60 and F(6) is 65.
    const auto F = [](int n) { return CTaInputDeviceKeyboard::EKey(59 + n); };

    CTaVector3 target;
    CTaAnimationTrack<CTaVector3> track;
    track.SetTarget(&target);
    track.AddKey(0.0f, 0, CTaVector3(0, 0, 0));
    track.AddKey(1.0f, 0, CTaVector3(1, 0, 0));
    track.AddKey(2.0f, 0, CTaVector3(2, 0, 0));
    CTaVector3 single;
    CTaAnimationTrack<CTaVector3> one;
    one.SetTarget(&single);
    one.AddKey(0.0f, 2, CTaVector3(1, 1, 1));

    keyboard->SetPressed(F(6), true);
    ASSERT_TRUE(keyboard->IsJustPressed(F(6)));
    // Time 1.5 lies between keys 1 and 2, so key 1 is the one an edit would touch. With linear
    // easing the value is halfway, 1.5.
    track.Evaluate(1.5f); // switched off: nothing changes
    EXPECT_EQ(track.GetKey(1).GetType(), 0);
    EXPECT_FLOAT_EQ(target.x, 1.5f);

    CTaAnimation::SetEasingKeysEnabled(true);
    track.Evaluate(1.5f); // F6: the segment's first key becomes a step key, used at once
    EXPECT_EQ(track.GetKey(1).GetType(), Key::EType::e_step);
    // The edit comes before the easing is applied: the same time that gave 1.5 a moment ago now
    // gives the held value of key 1.
    EXPECT_FLOAT_EQ(target.x, 1.0f);
    EXPECT_EQ(track.GetKey(0).GetType(), 0);
    one.Evaluate(0.0f); // one key: no segment, no edit
    EXPECT_EQ(one.GetKey(0).GetType(), 2);

    // F6 is still held from above, so both keys are seen by the next evaluation. Only after F6 is
    // released does F3 decide the easing.
    keyboard->SetPressed(F(3), true); // F3 and F6 together: the later one wins
    track.Evaluate(0.5f);
    EXPECT_EQ(track.GetKey(0).GetType(), Key::EType::e_step);
    keyboard->SetPressed(F(6), false);
    track.Evaluate(0.5f);
    EXPECT_EQ(track.GetKey(0).GetType(), Key::EType::e_slow_in_fast_out);
    keyboard->SetPressed(F(3), false);

    // Left on, the switch would let key presses in later tests rewrite the easings of their
    // tracks.
    CTaAnimation::SetEasingKeysEnabled(false);
    EXPECT_FALSE(CTaAnimation::IsEasingKeysEnabled());
}

// --- animations and their manager --------------------------------------------------

TEST(TaAnimationManager, CreationNamesAndCopies)
{
    // The manager is a process-wide instance, so the test works in a pool of its own and releases
    // the manager at the end.
    const CTaIdentifier pool("anim_pool");
    CTaAnimationManager* manager = CTaAnimationManager::GetInstance();
    manager->Initialize();
    EXPECT_EQ(manager->GetIdentifier(), CTaIdentifier("animation_manager"));
    EXPECT_EQ(manager->GetManagedTypeIdentifier(), CTaIdentifier("animation"));
    EXPECT_EQ(manager->GetNamePrefix(), TTaString<char>("animation_auto"));
    EXPECT_EQ(CTaPooledObjectManagerManager::GetInstance()->FindManager(CTaIdentifier("animation_manager")), manager);

    CTaScriptTree tree;
    tree.SetRootNode(new CTaScriptTreeNode(CTaIdentifier("animation")));
    CTaScriptTreeNode& node = *tree.GetRootNode();
    EXPECT_EQ(manager->CreateObject(pool, &node), nullptr);
    CTaScriptTreeNode other(CTaIdentifier("light"));
    EXPECT_EQ(manager->CreateAnimation(pool, &other), nullptr);

    manager->CreateAnimation(pool, CTaIdentifier("animation_auto001"));
    manager->CreateAnimation(pool, CTaIdentifier("animation_auto003"));
    EXPECT_EQ(manager->CreateAnimationAutoName(pool)->GetIdentifier(), CTaIdentifier("animation_auto002"));
    EXPECT_EQ(manager->CreateAnimationAutoName(pool)->GetPoolIdentifier(), pool);
    // Two animations with given names and two with automatic ones, all in the same pool.
    EXPECT_EQ(manager->FindPool(pool)->GetObjects().GetCount(), 4);

    // A copy owns copies of the tracks: both delete theirs.
    node.AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("name"), "Walk"));
    // No object is called "nobody", so these tracks are created but stay without a target. Their
    // keys leave out components on purpose, so that the defaults can be read back below.
    node.AddChild(TrackNode("nobody.position", "vector3", {KeyNode("0", "step", {{"x", "1"}})}));
    node.AddChild(TrackNode("nobody.rotation", "euler_angles", {KeyNode("0", "step", {})}));
    node.AddChild(TrackNode("nobody.color", "color", {KeyNode("0", "", {{"g", "0.5"}})}));
    CTaAnimation* walk = manager->CreateAnimation(pool, &node);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetIdentifier(), CTaIdentifier("walk"));
    EXPECT_STREQ(walk->GetIdentifier().GetName(), "walk");
    {
        // The copies live only in this block, and walk is used again after it. If they shared its
        // tracks, their destructors would free tracks that walk still points to.
        CTaAnimation copy(*walk);
        ASSERT_EQ(copy.GetVectorTracks().GetCount(), 1);
        EXPECT_NE(copy.GetVectorTracks()[0], walk->GetVectorTracks()[0]);
        EXPECT_EQ(copy.GetPoolIdentifier(), pool);
        CTaAnimation assigned(CTaIdentifier("elsewhere"), CTaIdentifier("x"));
        // Assignment takes over the source's identifier along with its tracks; the names given to
        // the constructor are replaced.
        assigned = copy;
        EXPECT_EQ(assigned.GetColorTracks().GetCount(), 1);
        EXPECT_EQ(assigned.GetIdentifier(), CTaIdentifier("walk"));
        const CTaRGBA<float>& c = assigned.GetColorTracks()[0]->GetKey(0).GetValue();
        EXPECT_EQ(c.r, 1.0f); // missing colour components default to 1
        EXPECT_EQ(c.g, 0.5f);
        EXPECT_EQ(c.a, 1.0f);
        const CTaVector3& v = assigned.GetVectorTracks()[0]->GetKey(0).GetValue();
        ExpectVector(v, 1, 0, 0); // missing vector components default to 0
    }
    walk->Evaluate(0.0f); // unbound tracks: skipped
    EXPECT_EQ(walk->GetVectorTracks()[0]->GetTarget(), nullptr);

    CTaScriptTreeNode out(CTaIdentifier("object_list"));
    // An unknown pool is reported by the return value and adds nothing to the output node, so a
    // caller can tell it apart from a pool that was written.
    EXPECT_FALSE(manager->SerializeTo(CTaIdentifier("no_such_pool"), &out));
    EXPECT_EQ(out.GetChildCount(), 0);
    manager->Release();
}

// --- level files -------------------------------------------------------------------

namespace
{
// One animation that packs the awkward cases together: keys out of time order, two keys at one
// time, keys without a time, a track without keys, an object that does not exist, a member whose
// type does not fit the track, an unknown track type, and easing names that are miscapitalised or
// empty. The test below relies on the order of the tracks, so adding one in between shifts its
// indices.
const char* const kLevelXml = R"(<?xml version="1.0" encoding="utf-8"?>
<level engine_save_ver="1.3.2">
  <object_list>
    <animation name="Door_Open">
      <track name="dummy_aabb3_auto001.Position" type="vector3">
        <key time="2" type="fast_in_fast_out" x="4" y="2" z="-2"/>
        <key time="0" type="slow_in_slow_out" x="0" y="0" z="0"/>
        <key time="2" type="step" x="9" y="9" z="9"/>
      </track>
      <track name="lamp.Position" type="vector3"/>
      <track name="entityhero_001.Scale.x" type="vector3">
        <key type="step" x="2" y="3" z="4"/>
        <key type="linear" x="8" y="8" z="8"/>
      </track>
      <track name="nobody.Position" type="vector3">
        <key time="0" type="linear" x="1"/>
      </track>
      <track name="lamp.Multiplier" type="vector3">
        <key time="0" type="linear" x="5" y="5" z="5"/>
      </track>
      <track name="lamp.Color" type="quaternion">
        <key time="0" type="linear" x="1"/>
      </track>
      <track name="dummy_aabb3_auto001.Rotation" type="euler_angles">
        <key time="0" type="Linear" x="0" y="0" z="0"/>
        <key time="1" type="step" x="0" y="0" z="1.5"/>
      </track>
      <track name="lamp.Color" type="color">
        <key time="0" type="fast_in_slow_out" r="0" g="0" b="0" a="1"/>
        <key time="1" type="" r="1" g="0.5" b="0.25"/>
      </track>
    </animation>
  </object_list>
</level>
)";

// Sets up the objects that the level's tracks refer to and offers helpers to load, save and drop
// the animations. The managers and layers are process-wide, so they are set up before each test
// and cleared after it.
class TaLevelAnimationFiles : public ta_test_support::TempFolderTest
{
protected:
    TaLevelAnimationFiles() : TempFolderTest("ta_level_animation_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaLayerManager::GetInstance()->Initialize();
        for (CTaPooledObjectManager* manager : Managers())
            manager->Initialize();
        const CTaIdentifier& global = TAID::GetSingleton()->global;
        // The identifiers of the three objects have to match the track names in the level text.
        // The objects are made here, before a level is loaded, because the tracks are expected to
        // be bound as soon as loading returns.
        m_box = CTaDummyAABB3Manager::GetInstance()->CreateDummyAABB3(
            global, CTaIdentifier("dummy_aabb3_auto001"), nullptr, true, CTaVector3(0, 0, 0),
            CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), CTaAABB3(CTaVector3(-1, -1, -1), CTaVector3(1, 1, 1)));
        m_lamp = CTaLightManager::GetInstance()->CreateLight(global, CTaIdentifier("lamp"), nullptr, true,
                                                             CTaVector3(0, 0, 0), CTaRGBA<float>(1, 1, 1, 1), 1.0f,
                                                             1.0f, 10.0f);
        m_hero = CTaEntity3Manager::GetInstance()->CreateEntity3(
            global, CTaIdentifier("entityhero_001"), nullptr, true, CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0),
            CTaVector3(1, 1, 1), static_cast<CTaMesh*>(nullptr));
    }
    void TearDown() override
    {
        // The managers are released while the layers still exist, since their objects may sit in
        // them. The object pointers of the fixture must not be used after this.
        for (CTaPooledObjectManager* manager : Managers())
            manager->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        TempFolderTest::TearDown();
    }
    static std::vector<CTaPooledObjectManager*> Managers()
    {
        // Animations come first because their tracks point into members of the objects held by the
        // other managers. Releasing in this order drops those pointers before the memory they
        // refer to.
        return {CTaAnimationManager::GetInstance(), CTaDummyAABB3Manager::GetInstance(),
                CTaLightManager::GetInstance(), CTaEntity3Manager::GetInstance()};
    }
    static CTaAnimation* Loaded()
    {
        // Returns null unless the pool holds exactly one animation, so a load that failed and a
        // load on top of animations left from before both show up in the caller's ASSERT_NE.
        const CTaObjectPool* pool = CTaAnimationManager::GetInstance()->FindPool(TAID::GetSingleton()->global);
        if (!pool || pool->GetObjects().GetCount() != 1)
            return nullptr;
        return static_cast<CTaAnimation*>(pool->GetObjects()[0]);
    }
    // Through the level (kept: a level releases its pool when deleted).
    bool LoadInto(CTaScriptTree& tree) { return m_level.LoadLevel(tree.GetRootNode(), CTaLevel::LOAD_ALL); }
    // The animations of "global" written as a level's object list, saved as XML.
    std::string SaveAnimations(const std::string& relative) const
    {
        // Only the animation manager writes here, not the whole level, so the text is free of the
        // box, the lamp and the entity. The surrounding level and object_list nodes are built by
        // hand so that LoadInto can read the result again.
        CTaScriptTree tree;
        auto* root = new CTaScriptTreeNode(CTaIdentifier("level"));
        root->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("engine_save_ver"), "1.3.2"));
        auto* objects = new CTaScriptTreeNode(CTaIdentifier("object_list"));
        root->AddChild(objects);
        tree.SetRootNode(root);
        EXPECT_TRUE(CTaAnimationManager::GetInstance()->SerializeTo(TAID::GetSingleton()->global, objects));
        CTaScriptTreeSerializerXML xml;
        EXPECT_TRUE(xml.Save(tree, TTaString<char>(ta_test_support::EngineSpelling(Path(relative)).c_str())));
        return ReadText(relative);
    }
    void ForgetAnimations() const
    {
        // Drops the animations but keeps the box, the lamp and the entity, so that the next load
        // finds the same objects to bind to. Pointers from Loaded() and references to its tracks
        // are stale after this.
        CTaAnimationManager::GetInstance()->Clear(TAID::GetSingleton()->global);
    }

    CTaLevel m_level{CTaIdentifier("door")};
    CTaDummyAABB3* m_box = nullptr;
    CTaLight* m_lamp = nullptr;
    CTaEntity3* m_hero = nullptr;
};
} // namespace

TEST_F(TaLevelAnimationFiles, ReadBindEvaluateAndWriteBackInXmlAndSml)
{
    WriteText("door.xml", kLevelXml);
    CTaScriptTree source;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Load(source, TTaString<char>(ta_test_support::EngineSpelling(Path("door.xml")).c_str())));
    ASSERT_TRUE(LoadInto(source));
    CTaAnimation* door = Loaded();
    ASSERT_NE(door, nullptr);
    EXPECT_STREQ(door->GetIdentifier().GetName(), "door_open");

    // Vector tracks in file order (the unknown type made none); binding by
    // prefix (the box), by search (the lamp, the entity), and none for a
    // missing object or a member of another type.
    ASSERT_EQ(door->GetVectorTracks().GetCount(), 5);
    ASSERT_EQ(door->GetEulerTracks().GetCount(), 1);
    ASSERT_EQ(door->GetColorTracks().GetCount(), 1);
    // The indices follow the level text: 0 the box's position, 1 the lamp's position, 2 the
    // entity's scale, 3 the missing object, 4 the lamp's multiplier. The quaternion track takes no
    // index and does not make the load fail.
    const auto& vectors = door->GetVectorTracks();
    EXPECT_NE(vectors[0]->GetTarget(), nullptr);
    EXPECT_NE(vectors[1]->GetTarget(), nullptr); // no keys, bound all the same
    // The track is named "Scale.x" but is bound to the whole scale vector, so evaluating it writes
    // y and z as well.
    EXPECT_EQ(vectors[2]->GetTarget(), &m_hero->GetRelativeScale());
    EXPECT_EQ(vectors[3]->GetTarget(), nullptr);
    EXPECT_EQ(vectors[4]->GetTarget(), nullptr); // "Multiplier" is a float
    EXPECT_NE(door->GetColorTracks()[0]->GetTarget(), nullptr);

    // Of two keys at one time the first stays; keys without time take 0.
    ASSERT_EQ(vectors[0]->GetKeyCount(), 2);
    // The text lists time 2 before time 0. After sorting, index 1 is the key at time 2, and it is
    // the first of the two given for that time, not the step key with the nines.
    EXPECT_EQ(vectors[0]->GetKey(1).GetType(), Key::EType::e_fast_in_fast_out);
    ExpectVector(vectors[0]->GetKey(1).GetValue(), 4, 2, -2);
    ASSERT_EQ(vectors[2]->GetKeyCount(), 1);
    EXPECT_EQ(vectors[2]->GetKey(0).GetTime(), 0.0f);
    EXPECT_EQ(vectors[2]->GetKey(0).GetType(), Key::EType::e_step);
    EXPECT_EQ(door->GetEulerTracks()[0]->GetKey(0).GetType(), -1); // "Linear"

    // The position has u = 1 / 2, which slow_in_slow_out maps to 0.5, so (4, 2, -2) is halved. For
    // the rotation, time 1 is the last key's time, so its full 1.5 is reached.
    door->Evaluate(1.0f);
    ExpectVector(m_box->GetRelativePosition(), 2, 1, -1); // slow in, slow out at 0.5
    ExpectVector(m_hero->GetRelativeScale(), 2, 3, 4);     // one key
    CTaEulerAngles rotation;
    rotation.Lerp(CTaEulerAngles(0, 0, 0), CTaEulerAngles(0, 0, 1.5f), 1.0f); // "Linear": linear
    EXPECT_FLOAT_EQ(m_box->GetRelativeRotation().z, rotation.z);
    EXPECT_FLOAT_EQ(m_box->GetRelativeRotation().x, rotation.x);
    // Halfway between 0 and 1.5 the angle is 0.75; the tolerance leaves room for rounding in the
    // angle blend. The colour's second key has no alpha and defaults to 1, which keeps alpha at 1
    // throughout.
    door->Evaluate(0.5f);
    EXPECT_NEAR(m_box->GetRelativeRotation().z, 0.75f, 1e-5f);
    const CTaRGBA<float>& colour = m_lamp->GetColor();
    EXPECT_FLOAT_EQ(colour.r, Key::Ease(Key::EType::e_fast_in_slow_out, 0.5f));
    EXPECT_FLOAT_EQ(colour.a, 1.0f);

    // Written: tracks without keys left out, vector, Euler, colour order, an
    // empty easing name for "Linear"; read back and written again the same.
    const std::string first = SaveAnimations("first.xml");
    // Track names are identifiers: written as their lower-case text.
    EXPECT_EQ(first.find("lamp.position"), std::string::npos);
    EXPECT_EQ(first.find("quaternion"), std::string::npos);
    // A track without a target is still written, so saving a level while an object is missing does
    // not lose that object's animation.
    EXPECT_NE(first.find("nobody.position"), std::string::npos);
    EXPECT_LT(first.find("lamp.multiplier"), first.find("euler_angles"));
    // The quotes make this match the track's type and not the end of the name "lamp.color", which
    // has no quote before "color".
    EXPECT_LT(first.find("euler_angles"), first.find("\"color\""));
    EXPECT_EQ(first.find("Linear"), std::string::npos);
    // The easing -1 has no name to write, so it comes out empty. Read back, an empty name is
    // unknown again and eases as linear, which keeps the motion the same.
    EXPECT_NE(first.find("type=\"\""), std::string::npos);

    ForgetAnimations();
    CTaScriptTree again;
    ASSERT_TRUE(xml.Load(again, TTaString<char>(ta_test_support::EngineSpelling(Path("first.xml")).c_str())));
    ASSERT_TRUE(LoadInto(again));
    ASSERT_NE(Loaded(), nullptr);
    // One fewer than the five of the first load: the lamp's position track had no keys and was not
    // written.
    EXPECT_EQ(Loaded()->GetVectorTracks().GetCount(), 4);
    // The comparison is with the first saved text rather than the source, because the first save
    // already sorts, drops and lower-cases. From then on the text must no longer change.
    EXPECT_EQ(SaveAnimations("second.xml"), first);

    // Compiled to SML by the asset converter, read, and written the same.
    ForgetAnimations();
    // Both paths are kept in named strings because the argument array holds only pointers into
    // them, which must stay valid while the converter runs.
    const std::string from = Path("first.xml");
    const std::string to = Path("first.sml");
    const char* const arguments[] = {from.c_str(), to.c_str(), "LE"};
    ::testing::internal::CaptureStdout();
    // The converter's output is captured and shown only if the exit code is wrong, so a passing
    // run stays quiet.
    const int32_t code = CTaScriptTreeConverter::Run(3, arguments);
    const std::string output = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, CTaScriptTreeConverter::e_exit_success) << output;
    CTaScriptTree compiled;
    CTaScriptTreeSerializerSML sml;
    ASSERT_TRUE(sml.Load(compiled, TTaString<char>(ta_test_support::EngineSpelling(to).c_str())));
    ASSERT_TRUE(LoadInto(compiled));
    ASSERT_NE(Loaded(), nullptr);
    // Time 2 is the last key of the position track, so the box must land exactly on it. It was
    // last left elsewhere, at time 0.5, so this also shows that the tracks read from SML were
    // bound to the box again.
    Loaded()->Evaluate(2.0f);
    ExpectVector(m_box->GetRelativePosition(), 4, 2, -2);
    EXPECT_EQ(SaveAnimations("third.xml"), first);
}
