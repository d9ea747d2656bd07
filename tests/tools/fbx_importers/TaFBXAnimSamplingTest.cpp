// Animation sampling of the FBX animation importer on scenes built in memory
// through the scene layer, with channels keyed per bone: the export span, key
// times (own, flat, ranges, time scale), additive and moved filtering, track
// names, stacks, the non-prs curve copies and the legacy skeleton animation.
#include "TaFBXSharedTestSupport.h"

#include "TaFBXImporter/TaFBXAnimSampling.h"
#include "TaFBXScene/TaFBXAnimation.h"
#include "TaFBXShared/TaFBXSkeleton.h"
#include "animation/TaPropertyAnimation.h"
#include "animation/TaSkeletonAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace ta_fbx_test;

namespace
{
CTaFBXTime Seconds(double seconds)
{
    CTaFBXTime time;
    time.SetSecondDouble(seconds);
    return time;
}

// A channel whose translation x takes the given values at the given times;
// rotation and scale stay the identity (keyed at the first time).
STaFBXChannel TranslationChannel(const std::vector<double>& times, const std::vector<double>& xs, double y = 0.0)
{
    STaFBXChannel channel;
    for (size_t i = 0; i < times.size(); ++i)
        channel.Translation.push_back({Seconds(times[i]), CTaFBXVector4(xs[i], y, 0.0, 1.0)});
    channel.Rotation.push_back({Seconds(times.front()), CTaFBXQuaternion()});
    channel.Scaling.push_back({Seconds(times.front()), CTaFBXVector4(1.0, 1.0, 1.0, 1.0)});
    return channel;
}

// Transform keys of one entry as (time, translation x) pairs.
std::vector<std::pair<float, float>> TimesAndX(const CTaTransformTracks* tracks)
{
    std::vector<std::pair<float, float>> out;
    const CTaAnimKeyTrack<CTaAnimTransform>* track = tracks ? tracks->GetTransformTrack() : nullptr;
    if (!track)
        return out;
    for (int32_t k = 0; k < track->GetKeyCount(); ++k)
        out.emplace_back(track->GetKeys()[k].m_time, track->GetKeys()[k].m_value.m_position.x);
    return out;
}
} // namespace

// A skinned mesh and a chain of bones hips -> spine -> head, plus a second
// hierarchy "prop"; every bone influences one control point so that the
// skeleton keeps it. The first stack's layer animates what each test asks.
class TaFBXAnimSamplingTest : public ::testing::Test
{
protected:
    TaFBXAnimSamplingTest()
    {
        m_hips = m_scene.AddBone("ns:hips", nullptr, CTaFBXVector4(0, 1, 0));
        m_spine = m_scene.AddBone("spine", m_hips, CTaFBXVector4(0, 1, 0));
        m_head = m_scene.AddBone("head", m_spine, CTaFBXVector4(0, 1, 0));
        m_prop = m_scene.AddBone("prop", nullptr, CTaFBXVector4(5, 0, 0));
        CTaFBXNode* body = m_scene.AddSkinnedMesh("body", nullptr, 4);
        int point = 0;
        for (CTaFBXNode* bone : {m_hips, m_spine, m_head, m_prop})
            m_scene.AddCluster(body, bone, {point++}, {1.0});
        STaFBXAnimStack stack;
        stack.Name = "Take 001";
        m_layer = m_scene.Scene()->AddAnimStack(stack);
    }

    // Skeleton, groups and the property animation with the given options
    // (time span computed first); the animation stays in m_animation.
    bool BuildProperty(STaAnimExportOptions options)
    {
        TaFBXAnimComputeTimeSpan(options);
        m_skeleton.Build(m_scene.Root());
        TaFBXAnimBoneGroups groups;
        EXPECT_TRUE(TaFBXAnimCollectAnimatedBones(m_scene.Scene(), groups));
        CTaPropertyAnimation* slot = nullptr;
        const bool built = TaFBXAnimBuildPropertyAnimation(m_skeleton, groups, "anims/Walk.fbx", slot, options);
        m_animation.reset(slot);
        return built;
    }

    bool BuildLegacy(STaAnimExportOptions options)
    {
        TaFBXAnimComputeTimeSpan(options);
        m_skeleton.Build(m_scene.Root());
        TaFBXAnimBoneGroups groups;
        EXPECT_TRUE(TaFBXAnimCollectAnimatedBones(m_scene.Scene(), groups));
        CTaSkeletonAnimation* slot = nullptr;
        const bool built = TaFBXAnimBuildSkeletonAnimation(m_skeleton, groups, "Walk.fbx", slot, options);
        m_legacy.reset(slot);
        return built;
    }

    const CTaTransformTracks* Entry(const char* name) const
    {
        return m_animation ? m_animation->GetTransformTracks(CTaIdentifier(name)) : nullptr;
    }

    static STaAnimExportOptions Prs()
    {
        STaAnimExportOptions options;
        options.prs = true;
        return options;
    }

    CSkinScene m_scene;
    CTaFBXNode* m_hips;
    CTaFBXNode* m_spine;
    CTaFBXNode* m_head;
    CTaFBXNode* m_prop;
    CTaFBXAnimLayer* m_layer;
    CTaFBXSkeleton m_skeleton;
    std::unique_ptr<CTaPropertyAnimation> m_animation;
    std::unique_ptr<CTaSkeletonAnimation> m_legacy;
};

TEST(TaFBXAnimTimeSpan, SwitchesToSpan)
{
    struct Row
    {
        float tmin, tmax, tref;
        int fmin, fmax, fref;
        bool additive;
        bool hasMin, hasMax, hasRef;
        double min, max, ref; // seconds
        bool warned;
    };
    const Row rows[] = {
        {-1, -1, -1, -1, -1, -1, false, false, false, false, 0, 0, 0, false},
        {0.5f, 1, -1, -1, -1, -1, false, true, true, false, 0.5, 1, 0, false},
        {1, 0.5f, -1, -1, -1, -1, false, true, true, false, 0.5, 1, 0, true}, // swapped
        {-1, -1, -1, 15, -1, -1, false, true, false, false, 0.5, 0, 0, false}, // frame 15 at 30 fps
        {0.2f, -1, -1, 15, -1, -1, false, true, false, false, 0.5, 0, 0, false}, // the frame wins
        {0.25f, -1, -1, -1, -1, -1, true, true, false, true, 0.25, 0, 0.25, false}, // additive: ref = min
        {0.25f, -1, 0.75f, -1, -1, -1, true, true, false, true, 0.25, 0, 0.75, false},
        {-1, -1, -1, -1, 60, 3, false, false, true, true, 0, 2, 0.1, false},
        {0.25f, -1, -1, -1, -1, -1, false, true, false, false, 0.25, 0, 0, false}, // not additive: no ref
    };
    for (const Row& row : rows)
    {
        STaAnimExportOptions options;
        options.minTime = row.tmin;
        options.maxTime = row.tmax;
        options.refTime = row.tref;
        options.minFrame = row.fmin;
        options.maxFrame = row.fmax;
        options.refFrame = row.fref;
        options.additive = row.additive;
        ::testing::internal::CaptureStdout();
        TaFBXAnimComputeTimeSpan(options);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        SCOPED_TRACE(testing::Message() << row.tmin << " " << row.tmax << " " << row.fmin << " " << row.fmax);
        EXPECT_EQ(options.hasMin, row.hasMin);
        EXPECT_EQ(options.hasMax, row.hasMax);
        EXPECT_EQ(options.hasRef, row.hasRef);
        EXPECT_NEAR(options.min.GetSecondDouble(), row.min, 1e-7);
        EXPECT_NEAR(options.max.GetSecondDouble(), row.max, 1e-7);
        EXPECT_NEAR(options.ref.GetSecondDouble(), row.ref, 1e-7);
        EXPECT_EQ(printed, row.warned ? "\nWARNING: Export timespan min and max time inverted." : "");
    }
    CTaFBXTime frame;
    frame.SetFrame(1);
    EXPECT_EQ(frame.Get(), 1539538600);
}

// Keys at 0.5 and 1.0 s become keys at 0 and 0.5 s (0 and 1 s with -timescale
// 2); span bounds are inclusive and a swapped span keeps both ends.
TEST_F(TaFBXAnimSamplingTest, KeyTimesRebasedScaledAndRanged)
{
    // Not on a line, so that the optimisation keeps every key.
    m_layer->SetNodeChannel(m_hips, TranslationChannel({0.5, 1.0, 1.5}, {1.0, 2.0, 4.0}));
    struct Row
    {
        float timeScale, tmin, tmax;
        int fmin;
        std::vector<std::pair<float, float>> keys;
    };
    const Row rows[] = {
        {1.0f, -1, -1, -1, {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 4.0f}}},
        {2.0f, -1, -1, -1, {{0.0f, 1.0f}, {1.0f, 2.0f}, {2.0f, 4.0f}}},
        {1.0f, 1.0f, 0.5f, -1, {{0.0f, 1.0f}, {0.5f, 2.0f}}}, // swapped, ends kept
        {1.0f, 0.6f, -1, 15, {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 4.0f}}}, // fmin 15 = 0.5 s wins
        {1.0f, 0.6f, -1, -1, {{0.0f, 2.0f}, {0.5f, 4.0f}}},
    };
    for (const Row& row : rows)
    {
        STaAnimExportOptions options = Prs();
        options.timeScale = row.timeScale;
        options.minTime = row.tmin;
        options.maxTime = row.tmax;
        options.minFrame = row.fmin;
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(BuildProperty(options));
        ::testing::internal::GetCapturedStdout();
        SCOPED_TRACE(testing::Message() << row.timeScale << " " << row.tmin << " " << row.tmax << " " << row.fmin);
        EXPECT_EQ(TimesAndX(Entry("hips")), row.keys) << "named without the name space";
        EXPECT_EQ(m_animation->GetTransformTracks().GetCount(), 1) << "no curve, no track";
    }
}

// Flat: a child takes its ancestors' key times too; a bone without curves
// gets no track unless flat; flat samples the global transform.
TEST_F(TaFBXAnimSamplingTest, FlatAddsAncestorKeyTimes)
{
    m_layer->SetNodeChannel(m_hips, TranslationChannel({0.0, 0.5, 1.0}, {0.0, 1.0, 4.0}, 1.0));
    m_layer->SetNodeChannel(m_spine, TranslationChannel({0.25}, {0.0}, 1.0));

    // The end of every track is moved to the animation's duration afterwards
    // (the engine's rule), so the checks look at what the sampling decided.
    using Keys = std::vector<std::pair<float, float>>;
    auto has = [](const Keys& keys, std::pair<float, float> key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    ASSERT_TRUE(BuildProperty(Prs()));
    const Keys own = TimesAndX(Entry("spine"));
    ASSERT_FALSE(own.empty());
    for (const auto& key : own)
        EXPECT_EQ(key.second, 0.0f) << "local and at its own key times only";
    EXPECT_EQ(Entry("head"), nullptr);

    STaAnimExportOptions flat = Prs();
    flat.flat = true;
    ASSERT_TRUE(BuildProperty(flat));
    // The spine's global x follows the hips at the hips' key times: 1 at 0.5 s,
    // 4 at 1 s (times count from the first, the hips' key at 0).
    const Keys flatSpine = TimesAndX(Entry("spine"));
    EXPECT_TRUE(has(flatSpine, {0.0f, 0.0f}));
    EXPECT_TRUE(has(flatSpine, {0.5f, 1.0f}));
    EXPECT_TRUE(has(flatSpine, {1.0f, 4.0f}));
    const Keys head = TimesAndX(Entry("head"));
    EXPECT_TRUE(has(head, {0.5f, 1.0f})) << "no curve of its own, but its ancestors' key times";
    ASSERT_TRUE(has(head, {1.0f, 4.0f}));
    const CTaAnimKeyTrack<CTaAnimTransform>* headTrack = Entry("head")->GetTransformTrack();
    const CTaAnimTransform& last = headTrack->GetKeys()[headTrack->GetKeyCount() - 1].m_value;
    EXPECT_FLOAT_EQ(last.m_position.x, 4.0f);
    EXPECT_FLOAT_EQ(last.m_position.y, 3.0f) << "hips 1 + spine 1 + head 1";
}

// Additive: keys relative to the pose at the reference (tmin when no
// reference is given); moved drops still tracks, and with additive the ones
// whose keys are all the identity.
TEST_F(TaFBXAnimSamplingTest, AdditiveAndMoved)
{
    m_layer->SetNodeChannel(m_hips, TranslationChannel({0.0, 1.0, 2.0}, {1.0, 3.0, 5.0}, 1.0));
    m_layer->SetNodeChannel(m_prop, TranslationChannel({0.0, 1.0}, {5.0, 5.0}));

    STaAnimExportOptions additive = Prs();
    additive.additive = true;
    additive.minTime = 1.0f;
    ASSERT_TRUE(BuildProperty(additive));
    EXPECT_TRUE(m_animation->IsAdditive());
    EXPECT_EQ(TimesAndX(Entry("hips")), (std::vector<std::pair<float, float>>{{0.0f, 0.0f}, {1.0f, 2.0f}}));
    const CTaAnimTransform& first = Entry("hips")->GetTransformTrack()->GetKeys()[0].m_value;
    EXPECT_FLOAT_EQ(first.m_position.y, 0.0f) << "the reference's y (1) is taken away";
    EXPECT_FLOAT_EQ(first.m_rotation.w, 1.0f);
    EXPECT_FLOAT_EQ(first.m_scale.x, 1.0f);

    STaAnimExportOptions moved = Prs();
    moved.moved = true;
    ASSERT_TRUE(BuildProperty(moved));
    EXPECT_NE(Entry("hips"), nullptr);
    EXPECT_EQ(Entry("prop"), nullptr) << "a still bone loses its track";

    moved.additive = true;
    ASSERT_TRUE(BuildProperty(moved));
    EXPECT_NE(Entry("hips"), nullptr);
    EXPECT_EQ(Entry("prop"), nullptr) << "all keys the identity";
    EXPECT_EQ(m_animation->GetTransformTracks().GetCount(), 1);
}

// lbn numbers the tracks as they are created; without it two bones of one
// name share one entry; only the first stack counts; no keys in the span
// gives the error line.
TEST_F(TaFBXAnimSamplingTest, NamesStacksAndEmptySpans)
{
    m_layer->SetNodeChannel(m_spine, TranslationChannel({0.0, 1.0}, {0.0, 1.0}));
    m_layer->SetNodeChannel(m_prop, TranslationChannel({0.0, 1.0}, {0.0, 7.0}));
    STaFBXAnimStack second;
    second.Name = "Take 002";
    m_scene.Scene()->AddAnimStack(second)->SetNodeChannel(m_hips, TranslationChannel({0.0, 1.0}, {0.0, 9.0}));

    STaAnimExportOptions lbn = Prs();
    lbn.legacyBoneNames = true;
    ASSERT_TRUE(BuildProperty(lbn));
    ASSERT_EQ(m_animation->GetTransformTracks().GetCount(), 2) << "the second stack's hips are not exported";
    EXPECT_EQ(m_animation->GetTransformTracks()[0]->GetIdentifier(), CTaIdentifier("bone_000")) << "spine, bone 1";
    EXPECT_EQ(m_animation->GetTransformTracks()[1]->GetIdentifier(), CTaIdentifier("bone_001")) << "prop, bone 3";
    EXPECT_EQ(m_animation->GetIdentifier(), CTaIdentifier("Walk"));

    m_prop->SetName("spine");
    ASSERT_TRUE(BuildProperty(Prs()));
    ASSERT_EQ(m_animation->GetTransformTracks().GetCount(), 1);
    EXPECT_EQ(TimesAndX(Entry("spine")).back().second, 7.0f) << "the later bone's keys replace the earlier's";

    STaAnimExportOptions late = Prs();
    late.minTime = 5.0f;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(BuildProperty(late));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\nERROR: All animated tracks have no keys in the export range, you should probably reexport your FBX "
              "and check that the keyframe range covers all the exported subranges.");
}

// Without prs: nine float tracks, each the keys of its own curve rebased to
// its first, rotations in degrees as keyed.
TEST_F(TaFBXAnimSamplingTest, CurveCopiesWithoutPrs)
{
    STaFBXChannel channel = TranslationChannel({0.5, 1.0}, {1.0, 2.0});
    channel.Rotation = {{Seconds(0.5), CTaFBXQuaternion()},
                        {Seconds(1.5), CTaFBXQuaternion(0.0, 0.0, std::sin(0.25 * M_PI), std::cos(0.25 * M_PI))}};
    m_layer->SetNodeChannel(m_hips, channel);
    STaFBXChannel rotated;
    rotated.Rotation = {{Seconds(0.25), CTaFBXQuaternion(std::sin(0.5 * 0.5), 0.0, 0.0, std::cos(0.5 * 0.5))}};
    m_layer->SetStepChannel(m_spine, e_fbx_property_rotation, rotated);

    ASSERT_TRUE(BuildProperty(STaAnimExportOptions()));
    const CTaTransformTracks* hips = Entry("hips");
    ASSERT_NE(hips, nullptr);
    EXPECT_EQ(hips->GetKind(), e_anim_type_single_axis);
    // A node channel keys all nine curves at the channel's times 0.5, 1, 1.5.
    const CTaAnimKeyTrack<float>* rz = hips->GetSingleAxisTrack(5);
    ASSERT_GE(rz->GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(rz->GetKeys()[0].m_time, 0.0f);
    EXPECT_NEAR(rz->GetKeys()[rz->GetKeyCount() - 1].m_value, 90.0f, 1e-4) << "degrees";
    EXPECT_NEAR(rz->GetKeys()[rz->GetKeyCount() - 1].m_time, 1.0f, 1e-6);

    const CTaTransformTracks* spine = Entry("spine");
    ASSERT_NE(spine, nullptr);
    ASSERT_GE(spine->GetSingleAxisTrack(3)->GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(spine->GetSingleAxisTrack(3)->GetKeys()[0].m_time, 0.0f) << "rebased to its own first key";
    EXPECT_NEAR(spine->GetSingleAxisTrack(3)->GetKeys()[0].m_value, 0.5 * 180.0 / M_PI, 1e-4);

    // The copy itself: a missing curve gives a track without keys; a range
    // cut by the span is rebased to its first kept key.
    CTaAnimKeyTrack<float> tracks[3];
    CTaFBXAnimCurve* curves[3] = {m_hips->GetCurve(m_layer, e_fbx_property_translation, "X"), nullptr,
                                  m_hips->GetCurve(m_layer, e_fbx_property_translation, "Z")};
    STaAnimExportOptions span;
    span.minTime = 0.75f;
    span.timeScale = 0.5f;
    TaFBXAnimComputeTimeSpan(span);
    TaFBXAnimCopyCurveKeys(tracks, curves, span);
    ASSERT_EQ(tracks[0].GetKeyCount(), 2) << "keys at 1 and 1.5 s";
    EXPECT_FLOAT_EQ(tracks[0].GetKeys()[0].m_time, 0.0f);
    EXPECT_FLOAT_EQ(tracks[0].GetKeys()[0].m_value, 2.0f);
    EXPECT_FLOAT_EQ(tracks[0].GetKeys()[1].m_time, 0.25f);
    EXPECT_EQ(tracks[1].GetKeyCount(), 0);
    EXPECT_EQ(tracks[2].GetKeyCount(), 2);
}

// The scene layer's rotation curves unwrap from key to key: a turn about Z in
// quarter steps reads 0, 90, 180, 270, 360, not back to 0.
TEST_F(TaFBXAnimSamplingTest, RotationCurvesUnwrap)
{
    STaFBXChannel channel;
    for (int i = 0; i <= 4; ++i)
    {
        const double half = 0.5 * (M_PI / 2.0) * i;
        channel.Rotation.push_back({Seconds(i), CTaFBXQuaternion(0.0, 0.0, std::sin(half), std::cos(half))});
    }
    m_layer->SetNodeChannel(m_hips, channel);
    const CTaFBXAnimCurve* z = m_hips->GetCurve(m_layer, e_fbx_property_rotation, "Z");
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(z->KeyGetCount(), 5);
    for (int i = 0; i <= 4; ++i)
        EXPECT_NEAR(z->KeyGet(i).GetValue(), 90.0 * i, 1e-3) << i;
    EXPECT_EQ(m_hips->GetCurve(m_layer, e_fbx_property_rotation, "W"), nullptr);
    EXPECT_EQ(m_spine->GetCurve(m_layer, e_fbx_property_rotation, "Z"), nullptr);
    // Half way between keys the rotation is spherical: 45 degrees at 0.5 s.
    const CTaFBXVector4 r = m_hips->EvaluateLocalTransform(Seconds(0.5)).GetR();
    EXPECT_NEAR(r[2], 45.0, 1e-9);
    EXPECT_STREQ(m_hips->GetNameOnly(), "hips");
}

// The legacy hierarchy check and build.
TEST_F(TaFBXAnimSamplingTest, LegacyHierarchy)
{
    STaAnimExportOptions legacy = Prs();
    legacy.legacy = true;

    // A first node without nine curves fails.
    STaFBXChannel stepOnly = TranslationChannel({0.0, 1.0}, {0.0, 1.0});
    m_layer->SetStepChannel(m_hips, e_fbx_property_translation, stepOnly);
    EXPECT_FALSE(BuildLegacy(legacy));
    EXPECT_EQ(m_legacy, nullptr);

    // A curve keyed differently in the hierarchy fails.
    m_layer->SetNodeChannel(m_hips, TranslationChannel({0.0, 1.0}, {0.0, 1.0}));
    m_layer->SetNodeChannel(m_spine, TranslationChannel({0.0, 0.5}, {0.0, 1.0}));
    EXPECT_FALSE(BuildLegacy(legacy));

    // A passing skeleton: every bone keyed alike; bones without curves (head,
    // prop) take the first animated bone's key times.
    m_layer->SetNodeChannel(m_spine, TranslationChannel({0.0, 1.0}, {0.0, 4.0}));
    std::vector<STaFBXAnimBoneRecord> group = {{m_scene.Scene(), m_layer, m_hips}, {m_scene.Scene(), m_layer, m_spine}};
    EXPECT_TRUE(TaFBXAnimCheckHierarchy(group, legacy));
    EXPECT_FALSE(TaFBXAnimCheckHierarchy({}, legacy));
    ASSERT_TRUE(BuildLegacy(legacy));
    ASSERT_EQ(m_legacy->GetBoneAnimationCount(), 4);
    for (int32_t b = 0; b < 4; ++b)
        EXPECT_EQ(m_legacy->GetBoneAnimation(b).GetKeyCount(), 2) << "bone " << b;
    EXPECT_FLOAT_EQ(m_legacy->GetBoneAnimation(1).GetKey(1).GetTime(), 1.0f);
    EXPECT_FLOAT_EQ(m_legacy->GetBoneAnimation(1).GetKey(1).GetPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(m_legacy->GetBoneAnimation(3).GetKey(1).GetPosition().x, 5.0f) << "prop's default pose";

    // Two hierarchies keyed at different times: the file could not hold them.
    m_layer->SetNodeChannel(m_prop, TranslationChannel({0.0, 2.0}, {5.0, 6.0}));
    EXPECT_FALSE(BuildLegacy(legacy));
    EXPECT_EQ(m_legacy, nullptr);
}
