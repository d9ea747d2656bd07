// Key tracks, transform tracks and the property animation's editing
// operations: adding keys, moving a track's end, optimising, finding keys with
// hints, evaluating single-axis targets (GLM as the peer for the rotation
// order) and the version word.
#include "animation/TaPropertyAnimation.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::pair<float, float>> Keys;

CTaAnimKeyTrack<float> MakeTrack(const Keys& keys)
{
    CTaAnimKeyTrack<float> track(CTaIdentifier("t"), e_interpolation_linear);
    for (const auto& k : keys)
        track.AddKey(k.first, k.second);
    return track;
}

Keys KeysOf(const CTaAnimKeyTrack<float>& track)
{
    Keys keys;
    for (const CTaAnimKey<float>& k : track.GetKeys())
        keys.push_back({k.m_time, k.m_value});
    return keys;
}
} // namespace

TEST(AnimKeyTrack, AddKeyKeepsOrderAndExistingKeys)
{
    CTaAnimKeyTrack<float> track = MakeTrack({{1.0f, 10.0f}, {2.0f, 20.0f}});
    CTaAnimKey<float>& again = track.AddKey(1.0f, 99.0f);
    EXPECT_EQ(again.m_value, 10.0f) << "a key at a taken time comes back unchanged";
    track.AddKey(0.5f, 5.0f);
    track.AddKey(1.5f, 15.0f);
    track.AddKey(3.0f);
    EXPECT_EQ(KeysOf(track), (Keys{{0.5f, 5.0f}, {1.0f, 10.0f}, {1.5f, 15.0f}, {2.0f, 20.0f}, {3.0f, 0.0f}}));
}

TEST(AnimKeyTrack, SetDurationCases)
{
    struct Row
    {
        Keys before;
        float duration;
        Keys after;
    };
    const Row rows[] = {
        {{{0.5f, 1.0f}, {1.0f, 3.0f}}, 2.0f, {{0.0f, 3.0f}, {0.5f, 1.0f}, {1.0f, 3.0f}, {2.0f, 1.0f}}},
        {{{0.5f, 1.0f}, {1.0f, 3.0f}}, 0.0f, {}},
        {{{0.0f, 1.0f}, {1.0f, 3.0f}, {2.0f, 5.0f}}, 1.5f, {{0.0f, 1.0f}, {1.0f, 3.0f}, {1.5f, 1.0f}}},
        {{{0.0f, 1.0f}, {1.0f, 3.0f}}, 1.0f, {{0.0f, 1.0f}, {1.0f, 3.0f}}},
        {{}, 2.0f, {{0.0f, 0.0f}, {2.0f, 0.0f}}},
        {{{3.0f, 7.0f}}, 1.0f, {{0.0f, 0.0f}, {1.0f, 0.0f}}},
    };
    for (const Row& r : rows)
    {
        CTaAnimKeyTrack<float> track = MakeTrack(r.before);
        track.SetDuration(r.duration);
        EXPECT_EQ(KeysOf(track), r.after) << "duration " << r.duration;
    }
}

TEST(AnimKeyTrack, OptimizeAndIsVarying)
{
    struct Row
    {
        Keys keys;
        bool varying;
        Keys after;
    };
    const Row rows[] = {
        {{{0, 1.0f}, {1, 1.005f}, {2, 0.998f}, {3, 1.0f}}, false, {{0, 1.0f}, {3, 1.0f}}},
        {{{0, 1.0f}, {1, 1.005f}, {2, 1.2f}, {3, 1.0f}}, true, {{0, 1.0f}, {1, 1.005f}, {2, 1.2f}, {3, 1.0f}}},
        {{{0, 1.0f}, {1, 1.0f}}, false, {{0, 1.0f}, {1, 1.0f}}},
    };
    for (const Row& r : rows)
    {
        CTaAnimKeyTrack<float> track = MakeTrack(r.keys);
        EXPECT_EQ(track.IsVarying(0.01f), r.varying);
        track.Optimize(0.01f);
        EXPECT_EQ(KeysOf(track), r.after);
    }
}

TEST(AnimKeyTrack, FindKeysWithHints)
{
    const CTaAnimKeyTrack<float> track = MakeTrack({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}});
    struct Row
    {
        float time;
        int32_t hint; // -2: no hint
        int earlier, later;
        int32_t hintAfter;
    };
    const Row rows[] = {
        {1.5f, -2, 1, 2, 1},  {1.5f, 1, 1, 2, 1},   {2.5f, 1, 2, 3, 2},  {0.5f, 2, 0, 1, 0}, // earlier than the hint
        {5.0f, -2, 3, 3, 3},  {5.0f, 0, 3, 3, 3},   {-1.0f, -2, 0, 1, 0}, // before the first key
        {-1.0f, 0, 0, 0, 0},                                                // hint at key 0: key 0 twice
        {1.0f, 7, 1, 2, 1},                                                 // invalid hint
        {2.0f, 3, 2, 3, 2}};
    for (const Row& r : rows)
    {
        const CTaAnimKey<float>* a = nullptr;
        const CTaAnimKey<float>* b = nullptr;
        int32_t hint = r.hint;
        ASSERT_TRUE(track.FindKeys(r.time, a, b, r.hint == -2 ? nullptr : &hint));
        EXPECT_EQ(a - track.GetKeys().GetData(), r.earlier) << r.time << " hint " << r.hint;
        EXPECT_EQ(b - track.GetKeys().GetData(), r.later) << r.time << " hint " << r.hint;
        if (r.hint != -2)
        {
            EXPECT_EQ(hint, r.hintAfter) << r.time << " hint " << r.hint;
        }
    }
    CTaAnimKeyTrack<float> empty;
    const CTaAnimKey<float>* a = &track.GetKeys()[0];
    const CTaAnimKey<float>* b = a;
    EXPECT_FALSE(empty.FindKeys(0.0f, a, b));
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

TEST(AnimKeyTrack, KeyCountSetter)
{
    CTaAnimKeyTrack<CTaAnimTransform> track;
    ASSERT_TRUE(track.SetKeyCount(40));
    EXPECT_EQ(track.GetKeyCount(), 40);
    EXPECT_EQ(track.GetKeys().GetCapacity(), 40);
    ASSERT_TRUE(track.SetKeyCount(3));
    EXPECT_EQ(track.GetKeys().GetCapacity(), 40);
}

// A key count that the bytes after it cannot hold is refused before the key
// array is sized: a few damaged bytes must not make the reader allocate
// (here 8 MB) for keys that are not there.
TEST(AnimKeyTrack, ACountBeyondTheBytesIsRefusedBeforeSizing)
{
    std::vector<uint8_t> bytes(8 + 4 + 4 + 3 * 8, 0);
    const uint32_t interpolation = 1;
    const uint32_t count = 1000000; // far below the array's own limit
    std::memcpy(bytes.data() + 8, &interpolation, 4);
    std::memcpy(bytes.data() + 12, &count, 4);
    CTaAnimKeyTrack<float> track;
    track.AddKey(0.0f, 1.0f);
    CTaAnimMemFileReader reader(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_FALSE(track.Deserialize(reader));
    EXPECT_EQ(track.GetKeyCount(), 0);
    EXPECT_LT(track.GetKeys().GetCapacity(), 4);

    // The same count with its bytes present reads.
    const uint32_t three = 3;
    std::memcpy(bytes.data() + 12, &three, 4);
    CTaAnimMemFileReader whole(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_TRUE(track.Deserialize(whole));
    EXPECT_EQ(track.GetKeyCount(), 3);
}

// Rotations blend the short way round whichever way the keys differ by more
// than pi; closer keys blend straight.
TEST(AnimTransformTracks, SingleAxisRotationTakesTheShortWay)
{
    struct SCase
    {
        float From, To, Halfway;
    };
    const SCase cases[] = {
        {3.0f, -3.0f, 3.1415927f},  // -6 is +0.28 the short way
        {-3.0f, 3.0f, -3.1415927f}, // +6 is -0.28 the short way
        {0.5f, 3.5f, 2.0f},         // 3 < pi: straight
        {1.0f, -2.0f, -0.5f},       // -3 > -pi: straight
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.From << " to " << c.To);
        CTaTransformTracks tracks(CTaIdentifier("bone"), e_anim_type_single_axis, e_interpolation_linear, 0.0f);
        tracks.GetSingleAxisTrack(5)->AddKey(0.0f, c.From);
        tracks.GetSingleAxisTrack(5)->AddKey(1.0f, c.To);
        CTaAnimTransform out;
        tracks.Evaluate(out, 0.5f);
        // About z by the halfway angle: (0, 0, sin(a/2), cos(a/2)).
        EXPECT_NEAR(out.m_rotation.z, std::sin(c.Halfway / 2.0f), 1e-5f);
        EXPECT_NEAR(out.m_rotation.w, std::cos(c.Halfway / 2.0f), 1e-5f);
    }
    CTaTransformTracks tracks(CTaIdentifier("bone"), e_anim_type_single_axis, e_interpolation_linear, 0.0f);
    tracks.GetSingleAxisTrack(5)->AddKey(0.0f, 3.0f);
    tracks.GetSingleAxisTrack(5)->AddKey(1.0f, -3.0f);
    CTaAnimTransform out;
    tracks.Evaluate(out, 0.5f);
    // Keyless components are the identity ones, scale included.
    EXPECT_EQ(out.m_position.x, 0.0f);
    EXPECT_EQ(out.m_scale.x, 1.0f);
    EXPECT_EQ(out.m_scale.z, 1.0f);
}

TEST(AnimTransformTracks, SingleAxisOrderAgreesWithGlm)
{
    CTaTransformTracks tracks(CTaIdentifier("bone"), e_anim_type_single_axis, e_interpolation_linear, 0.0f);
    const float angles[3] = {0.3f, -1.1f, 2.2f};
    for (int i = 0; i < 3; ++i)
        tracks.GetSingleAxisTrack(3 + i)->AddKey(0.0f, angles[i]);
    tracks.GetSingleAxisTrack(0)->AddKey(0.0f, 4.0f);
    tracks.GetSingleAxisTrack(7)->AddKey(0.0f, 2.0f);
    CTaAnimTransform out;
    tracks.Evaluate(out, 0.0f);
    const glm::quat g = glm::angleAxis(angles[2], glm::vec3(0, 0, 1)) * glm::angleAxis(angles[1], glm::vec3(0, 1, 0)) *
                        glm::angleAxis(angles[0], glm::vec3(1, 0, 0));
    EXPECT_NEAR(out.m_rotation.x, g.x, 1e-6f);
    EXPECT_NEAR(out.m_rotation.y, g.y, 1e-6f);
    EXPECT_NEAR(out.m_rotation.z, g.z, 1e-6f);
    EXPECT_NEAR(out.m_rotation.w, g.w, 1e-6f);
    EXPECT_EQ(out.m_position.x, 4.0f);
    EXPECT_EQ(out.m_scale.y, 2.0f);
}

TEST(AnimTransformTracks, TransformTrackEvaluation)
{
    struct Row
    {
        EInterpolationEnum interpolation;
        float time;
        float x;
    };
    const Row rows[] = {{e_interpolation_step, 0.5f, 0.0f}, {e_interpolation_linear, 0.5f, 1.0f},
                        {e_interpolation_spherical, 0.25f, 0.5f}, {e_interpolation_linear, 3.0f, 2.0f},
                        {e_interpolation_linear, -1.0f, -2.0f}}; // extrapolates before the first key
    for (const Row& r : rows)
    {
        CTaTransformTracks tracks(CTaIdentifier("t"), e_anim_type_transform, r.interpolation, 0.0f);
        CTaAnimTransform a, b;
        b.m_position = CTaVector3(2, 0, 0);
        tracks.GetTransformTrack()->AddKey(0.0f, a);
        tracks.GetTransformTrack()->AddKey(1.0f, b);
        CTaAnimTransform out;
        int32_t hint = -1;
        tracks.Evaluate(out, r.time, &hint);
        EXPECT_FLOAT_EQ(out.m_position.x, r.x) << r.interpolation << " at " << r.time;
    }
}

TEST(AnimTransformTracks, IsAnimatedAndScaleDefault)
{
    CTaTransformTracks tracks(CTaIdentifier("t"), e_anim_type_single_axis, e_interpolation_linear, 2.0f);
    // A uniform duration gives keyless scale tracks 1, so the target keeps its size.
    for (int i = 0; i < 9; ++i)
    {
        ASSERT_EQ(tracks.GetSingleAxisTrack(i)->GetKeyCount(), 2);
        EXPECT_EQ(tracks.GetSingleAxisTrack(i)->GetKeys()[0].m_value, i >= 6 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(tracks.GetSingleAxisTrack(i)->GetIdentifier(), CTaIdentifier("t"));
    }
    EXPECT_FALSE(tracks.IsAnimated(0.001f));
    tracks.GetSingleAxisTrack(1)->AddKey(1.0f, 0.5f);
    EXPECT_TRUE(tracks.IsAnimated(0.001f));
    EXPECT_FALSE(tracks.IsAnimated(0.6f));
    EXPECT_FLOAT_EQ(tracks.GetDuration(), 2.0f);
}

TEST(AnimPropertyTrack, KeysHoldTheTrackType)
{
    CTaAnimPropertyTrack track("a.b.c", e_value_type_quaternion, e_interpolation_linear, 1.0f);
    EXPECT_EQ(track.GetIdentifier(), CTaIdentifier("a.b.c"));
    ASSERT_EQ(track.GetKeyCount(), 2);
    for (const auto& key : track.GetKeys())
    {
        ASSERT_EQ(key.m_value.GetValueType(), e_value_type_quaternion);
        EXPECT_EQ(key.m_value.GetValueAs<CTaQuaternion>()->w, 1.0f);
    }
    CTaAnimValueContainer f(e_value_type_float, nullptr);
    EXPECT_EQ(track.AddKey(0.5f, f).m_value.GetValueType(), e_value_type_quaternion);
}

TEST(AnimPropertyAnimation, BuildingAndDurations)
{
    CTaPropertyAnimation anim(CTaIdentifier("walk"), CTaResource::e_status_unloaded);
    EXPECT_TRUE(anim.HasEmptyTracks(true));
    EXPECT_FALSE(anim.HasEmptyTracks(false));
    EXPECT_EQ(anim.AddTransformTracks(CTaIdentifier("x"), e_anim_type_none, e_interpolation_linear), nullptr);
    EXPECT_EQ(anim.AddTransformTracks(CTaIdentifier("x"), static_cast<EAnimTypeEnum>(3), e_interpolation_linear), nullptr);
    CTaTransformTracks* hips = anim.AddTransformTracks(CTaIdentifier("hips"), e_anim_type_transform, e_interpolation_linear);
    ASSERT_NE(hips, nullptr);
    EXPECT_EQ(anim.AddTransformTracks(CTaIdentifier("hips"), e_anim_type_single_axis, e_interpolation_step), hips);
    CTaTransformTracks* arm = anim.AddTransformTracks(CTaIdentifier("arm"), e_anim_type_single_axis, e_interpolation_linear);
    CTaAnimPropertyTrack* color = anim.AddPropertyTrack("light.color", e_value_type_vector3, e_interpolation_linear);
    EXPECT_EQ(anim.AddPropertyTrack("light.color", e_value_type_float, e_interpolation_linear), color);
    EXPECT_TRUE(anim.HasEmptyTracks(false));
    EXPECT_TRUE(anim.HasEmptyTracks(true));

    hips->GetTransformTrack()->AddKey(3.0f);
    arm->GetSingleAxisTrack(8)->AddKey(1.0f, 2.0f);
    color->AddKey(2.0f);
    EXPECT_FALSE(anim.HasEmptyTracks(true));
    EXPECT_FLOAT_EQ(anim.GetLargestTrackDuration(), 3.0f);
    anim.MakeTracksDurationUniform();
    EXPECT_FLOAT_EQ(anim.GetDuration(), 3.0f);
    EXPECT_FALSE(anim.HasEmptyTracks(false));
    EXPECT_FLOAT_EQ(arm->GetSingleAxisTrack(0)->GetDuration(), 3.0f);
    // The keyed scale track keeps its own value; the keyless ones get 1.
    EXPECT_EQ(arm->GetSingleAxisTrack(8)->GetKeys()[0].m_value, 2.0f);
    EXPECT_EQ(arm->GetSingleAxisTrack(7)->GetKeys()[0].m_value, 1.0f);

    anim.RemoveTransformTracks(CTaIdentifier("hips"));
    ASSERT_EQ(anim.GetTransformTracks().GetCount(), 1);
    EXPECT_EQ(anim.GetTransformTracks()[0], arm);
    anim.Clear();
    EXPECT_EQ(anim.GetTransformTracks().GetCount(), 0);
    EXPECT_EQ(anim.GetPropertyTracks().GetCount(), 0);
    EXPECT_EQ(anim.GetDuration(), 0.0f);
}

TEST(AnimResVers, TextAndComparisons)
{
    struct Row
    {
        const char* text;
        bool ok;
        uint32_t word; // after Set on a word holding 1.0.0
    };
    const Row rows[] = {{"1.2", false, 0x010000},   {"300.2.1", true, 0x2C0201}, {"", false, 0x010000},
                        {nullptr, false, 0x010000}, {"9.9.9", true, 0x090909},  {"a.b.c", false, 0x010000}};
    for (const Row& r : rows)
    {
        TaAnimResVersStruct v(1, 0, 0);
        EXPECT_EQ(v.Set(r.text), r.ok) << (r.text ? r.text : "null");
        EXPECT_EQ(v.m_word, r.word) << (r.text ? r.text : "null");
    }
    EXPECT_EQ(TaAnimResVersStruct("1.2").m_word, 0u);
    EXPECT_EQ(TaAnimResVersStruct("300.2.1").GetMajor(), 44);
    TTaString<char> text;
    TaAnimResVersStruct(255, 255, 255).ToString(text);
    EXPECT_STREQ(text.GetText(), "255.255.255");
    char small[4];
    TaAnimResVersStruct(12, 3, 4).ToString(small, sizeof(small));
    EXPECT_STREQ(small, "12.");
    EXPECT_LT(TaAnimResVersStruct(1, 9, 9), TaAnimResVersStruct(2, 0, 0));
    EXPECT_GT(TaAnimResVersStruct(1, 2, 0), TaAnimResVersStruct(1, 1, 200));
    const char bytes[5] = {3, 2, 1, 0, 0};
    const char* cursor = bytes;
    int size = 3;
    TaAnimResVersStruct v;
    EXPECT_FALSE(v.LoadFromMemory(cursor, size));
    size = 5;
    EXPECT_TRUE(v.LoadFromMemory(cursor, size));
    EXPECT_EQ(size, 1);
    EXPECT_EQ(cursor, bytes + 4);
    EXPECT_EQ(v.GetMajor(), 1);
    EXPECT_EQ(v.GetPatch(), 3);
}
