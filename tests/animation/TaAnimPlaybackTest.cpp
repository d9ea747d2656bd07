// Track playbacks (property tracks, transform tracks bound to a skeleton,
// skeleton animations), playback nodes on a layer with and without
// cross-fades, fades, and the numbers of one cross-fade.
#include "animation/TaAnimAccumulator.h"
#include "animation/TaAnimComponent.h"
#include "animation/TaAnimLayout.h"
#include "animation/TaAnimNode.h"
#include "animation/TaAnimPlaybackNode.h"
#include "animation/TaAnimSkeleton.h"
#include "animation/TaAnimTrackPlayback.h"
#include "animation/TaPropertyAnimation.h"
#include "animation/TaSkeletonAnimation.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

typedef std::unique_ptr<CTaPropertyAnimation> AnimationPtr;

// An animation of that name and duration, built in memory. Its tracks are
// made with keys at 0 and the duration, which the helpers below overwrite.
AnimationPtr MakeAnimation(const char* name, float duration)
{
    AnimationPtr animation(new CTaPropertyAnimation(CTaIdentifier(name), CTaResource::e_status_unloaded));
    // Has to come before tracks are added, because a new track takes the time of its second key
    // from this duration.
    animation->SetDuration(duration);
    return animation;
}

// A kind-2 target whose position x runs linearly through the keys.
void AddXTrack(CTaPropertyAnimation& animation, const char* target, const std::vector<std::pair<float, float>>& keys)
{
    // Keys not listed stay as made. With a duration of 1 and only {0, 100} given, the key at 1
    // keeps its initial value, so a constant track needs both ends listed.
    CTaTransformTracks* tracks =
        animation.AddTransformTracks(CTaIdentifier(target), e_anim_type_transform, e_interpolation_linear);
    // On failure this leaves the helper only, and the calling test goes on.
    ASSERT_NE(tracks, nullptr);
    for (const auto& key : keys)
    {
        CTaAnimTransform value;
        value.m_position.x = key.second;
        tracks->GetTransformTrack()->AddKey(key.first).m_value = value;
    }
}

// Returns the track, which the animation owns, so a test can build a playback on it or change its
// keys later.
CTaAnimPropertyTrack* AddFloatTrack(CTaPropertyAnimation& animation, const char* path, EInterpolationEnum interpolation,
                                    const std::vector<std::pair<float, float>>& keys)
{
    CTaAnimPropertyTrack* track = animation.AddPropertyTrack(path, e_value_type_float, interpolation);
    for (const auto& key : keys)
        *track->AddKey(key.first).m_value.GetValueAs<float>() = key.second;
    return track;
}

float FloatOf(const CTaAnimProperty& property)
{
    return *property.GetValueAs<float>();
}

// The x of the first value of an accumulator.
float FirstX(const CTaAnimAccumulator& accumulator)
{
    // Needs at least one registered value holding a transform. The checks for this are left to the
    // caller.
    return accumulator.GetStackAt(0).m_pResult->GetValueAs<CTaAnimTransform>()->m_position.x;
}

// Gives one "name@bone" string per bound track, so a single comparison covers which targets were
// kept, in which order, and which bone each one got.
std::vector<std::string> BoneNames(const CTaAnimTrackPlaybackTransforms& playback)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < playback.GetTrackCount(); ++i)
        names.push_back(playback.GetTrack(i).m_property.GetIdentifier().DebugString().GetText() + std::string("@") +
                        std::to_string(playback.GetTrack(i).m_property.GetBoneIndex()));
    return names;
}

} // namespace

// --- track playbacks -----------------------------------------------------------------

TEST(TaAnimTrackPlayback, PropertyTracksSampleByInterpolationAndHint)
{
    // Duration 0: the tracks hold only the keys given.
    AnimationPtr animation = MakeAnimation("a", 0.0f);
    CTaAnimPropertyTrack* step = AddFloatTrack(*animation, "self.step", e_interpolation_step, {{0.0f, 1.0f}, {1.0f, 5.0f}});
    CTaAnimPropertyTrack* linear =
        AddFloatTrack(*animation, "self.linear", e_interpolation_linear, {{1.0f, 10.0f}, {2.0f, 20.0f}});
    CTaAnimPropertyTrack* empty = animation->AddPropertyTrack("self.empty", e_value_type_float, e_interpolation_linear);

    CTaAnimTrackPlaybackProperty stepPlayback(step);
    CTaAnimTrackPlaybackProperty linearPlayback(linear);
    CTaAnimTrackPlaybackProperty emptyPlayback(empty);
    EXPECT_EQ(stepPlayback.GetProperty().GetIdentifier(), step->GetIdentifier());
    // A property that does not drive a bone has the bone index -1.
    EXPECT_EQ(stepPlayback.GetProperty().GetBoneIndex(), -1);
    EXPECT_EQ(stepPlayback.GetProperty().GetTrack(), step);
    // -1 means that no key has been looked up yet. The first linear row below depends on this
    // fresh state.
    EXPECT_EQ(stepPlayback.GetKeyHint(), -1);

    struct SCase
    {
        CTaAnimTrackPlaybackProperty* playback;
        float time;
        float expected;
        const char* what;
    };
    // The rows must stay in this order, because each playback keeps its key hint from one sample
    // to the next. The linear track has 10 at 1 s and 20 at 2 s. At time 0 a fresh hint extends
    // that line to 10 - 10 = 0. After the sample at 1.5 the hint is on key 0, and the same time 0
    // gives the first key, 10.
    const SCase cases[] = {
        {&stepPlayback, 0.5f, 1.0f, "a step track holds the earlier key"},
        {&stepPlayback, 0.999f, 1.0f, "up to the next key's time"},
        {&stepPlayback, 1.0f, 5.0f, "and takes the next key at its time"},
        {&linearPlayback, 0.0f, 0.0f, "before the first key, a fresh hint extrapolates keys 0 and 1"},
        {&linearPlayback, 1.5f, 15.0f, "between keys, the blend"},
        {&linearPlayback, 0.0f, 10.0f, "before the first key with the hint on key 0: the first key"},
        {&linearPlayback, 3.0f, 20.0f, "after the last key, the last value"},
        {&emptyPlayback, 1.0f, 0.0f, "no keys: the value as made"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.playback->Update(c.time);
        EXPECT_NEAR(FloatOf(c.playback->GetProperty()), c.expected, 1e-5f);
    }
}

TEST(TaAnimTrackPlayback, TransformTargetsFindTheirBones)
{
    AnimationPtr animation = MakeAnimation("a", 1.0f);
    AddXTrack(*animation, "root", {{0.0f, 1.0f}});
    AddXTrack(*animation, "spine", {{0.0f, 2.0f}, {1.0f, 4.0f}});
    AddXTrack(*animation, "tail", {{0.0f, 3.0f}});
    CTaAnimSkeleton skeleton;
    // The bones are in a different order from the targets (root, spine, tail), so a binding by
    // position instead of by name would show in the indexes.
    skeleton.AddBone("pelvis");
    skeleton.AddBone("spine");
    skeleton.AddBone("root");

    const CTaArray<CTaTransformTracks*>& tracks = animation->GetTransformTracks();
    CTaArray<uint64_t> spineOnly;
    // Masks list targets by the 64-bit CRC of their names, not by bone index.
    spineOnly.Add(CTaIdentifier("spine").GetCrc64());
    CTaArray<uint64_t> none;

    CTaAnimTrackPlaybackTransforms masked(tracks, &spineOnly, &skeleton);
    EXPECT_EQ(BoneNames(masked), std::vector<std::string>({"spine@1"}));
    // Identity until sampled; then the spine's keys.
    EXPECT_EQ(masked.GetTrack(0).m_value.m_position.x, 0.0f);
    masked.Update(0.5f);
    // Halfway between the spine's keys, 2 at 0 s and 4 at 1 s, x is 3.
    EXPECT_NEAR(masked.GetTrack(0).m_value.m_position.x, 3.0f, 1e-5f);
    // The property points at the m_value stored beside it, so a new sample is seen through the
    // property without another copy.
    EXPECT_EQ(masked.GetTrack(0).m_property.GetValue(), &masked.GetTrack(0).m_value);

    // An empty mask list plays every target found; "tail" has no bone.
    CTaAnimTrackPlaybackTransforms all(tracks, &none, &skeleton);
    // The order is that of the animation's targets, while the numbers are skeleton indexes: root
    // comes first although it is bone 2.
    EXPECT_EQ(BoneNames(all), std::vector<std::string>({"root@2", "spine@1"}));
    // Without a skeleton, target j is bone j.
    CTaAnimTrackPlaybackTransforms free(tracks, nullptr, nullptr);
    EXPECT_EQ(BoneNames(free), std::vector<std::string>({"root@0", "spine@1", "tail@2"}));

    CTaAnimAccumulator accumulator;
    // Turned on before registering, so that the accumulator keeps a result pointer for each value.
    accumulator.SetStoreResults(true);
    all.RegisterProperties(accumulator);
    ASSERT_EQ(accumulator.GetStackCount(), 2);
    // The stored result is the playback's own property. It is valid only as long as the playback
    // lives and keeps its tracks.
    EXPECT_EQ(accumulator.GetStackAt(0).m_pResult, &all.GetTrack(0).m_property);
    accumulator.PopResults();
}

TEST(TaAnimTrackPlayback, DefaultBoneTargetsTakeTheirIndexInAnySkeleton)
{
    // What a converted skeleton animation holds: targets bone_000, bone_001, ...
    AnimationPtr animation = MakeAnimation("converted", 1.0f);
    AddXTrack(*animation, "bone_000", {{0.0f, 1.0f}});
    AddXTrack(*animation, "bone_001", {{0.0f, 2.0f}});
    // Index 5 lies outside both skeletons, which have two bones, and no bone has this name, so the
    // target is left out of both lists below.
    AddXTrack(*animation, "bone_005", {{0.0f, 3.0f}});

    CTaAnimSkeleton skeleton;
    skeleton.AddBone("hips");
    skeleton.AddBone("chest");
    CTaAnimTrackPlaybackTransforms playback(animation->GetTransformTracks(), nullptr, &skeleton);
    // Neither "hips" nor "chest" matches a target name. The number in the name then serves as the
    // bone index, as long as the skeleton has that bone.
    EXPECT_EQ(BoneNames(playback), std::vector<std::string>({"bone_000@0", "bone_001@1"}));

    // A bone really named so is found by name first.
    CTaAnimSkeleton named;
    // Placed in reverse on purpose: by number bone_000 would be bone 0, by name it is bone 1. The
    // expected list shows that the name wins.
    named.AddBone("bone_001");
    named.AddBone("bone_000");
    CTaAnimTrackPlaybackTransforms byName(animation->GetTransformTracks(), nullptr, &named);
    EXPECT_EQ(BoneNames(byName), std::vector<std::string>({"bone_000@1", "bone_001@0"}));
}

TEST(TaAnimTrackPlayback, SkeletonAnimationPublishesDefaultBones)
{
    CTaSkeletonAnimation animation(CTaIdentifier("walk"));
    ASSERT_TRUE(animation.SetBoneAnimationCount(3));
    for (int32_t bone = 0; bone < 3; ++bone)
    {
        CTaPRSAnimationKey* keys = animation.GetBoneAnimation(bone).AllocateKeys(2);
        ASSERT_NE(keys, nullptr);
        // Only the second key is filled in. The first stays as allocated, at time 0 and position
        // 0, so x runs from there to 10, 20 and 30 for the three bones.
        keys[1].SetTime(1.0f);
        keys[1].SetPosition(float(bone + 1) * 10.0f, 0.0f, 0.0f);
    }
    CTaAnimTrackPlaybackSkeleton playback(&animation);
    ASSERT_EQ(playback.GetTrackCount(), 3);
    CTaAnimAccumulator accumulator;
    accumulator.SetStoreResults(true);
    // Registered before the first Update. The results read afterwards carry the new sample because
    // the accumulator holds pointers to them.
    playback.RegisterProperties(accumulator);
    ASSERT_EQ(accumulator.GetStackCount(), 3);
    const char* const names[] = {"bone_000", "bone_001", "bone_002"};
    playback.Update(0.5f);
    for (int32_t i = 0; i < 3; ++i)
    {
        const CTaAnimProperty* result = accumulator.GetStackAt(i).m_pResult;
        EXPECT_EQ(result->GetIdentifier(), CTaIdentifier(names[i]));
        EXPECT_EQ(result->GetBoneIndex(), i);
        EXPECT_EQ(result->GetValueType(), e_value_type_transform);
        // Half of each bone's end value: 5, 10 and 15 at 0.5 s.
        EXPECT_NEAR(result->GetValueAs<CTaAnimTransform>()->m_position.x, float(i + 1) * 5.0f, 1e-4f);
    }
    accumulator.PopResults();

    // A null animation is allowed: it gives no tracks, and updating it does nothing.
    CTaAnimTrackPlaybackSkeleton none(nullptr);
    EXPECT_EQ(none.GetTrackCount(), 0);
    none.Update(1.0f);
}

TEST(TaAnimTrackPlayback, SkelAnimBonesIDsNameBones0To127)
{
    const CTaSkelAnimBonesIDs ids;
    EXPECT_EQ(ids[0], CTaIdentifier("bone_000"));
    EXPECT_EQ(ids[42], CTaIdentifier("bone_042"));
    EXPECT_EQ(ids[127], CTaIdentifier("bone_127"));
    EXPECT_EQ(ids[127], CTaAnimSkeleton::GetDefaultBoneIdentifier(127));
    // Indexes on either side of 0 to 127 are answered with an identifier whose CRC has all bits
    // set, so a caller can tell them from a real bone.
    EXPECT_EQ(ids[128].GetCrc64(), ~uint64_t(0));
    EXPECT_EQ(ids[-1].GetCrc64(), ~uint64_t(0));
}

// --- playback nodes ----------------------------------------------------------------------

TEST(TaAnimPlaybackNode, SamplesOnlyWhenTheTrackTimeMoves)
{
    AnimationPtr animation = MakeAnimation("a", 1.0f);
    CTaAnimPropertyTrack* track = AddFloatTrack(*animation, "self.v", e_interpolation_linear, {{0.0f, 0.0f}, {1.0f, 10.0f}});
    // A node constructed with an animation plays at once and already has its values registered,
    // one per track.
    CTaAnimPlaybackNode node(CTaIdentifier("a"), animation.get(), nullptr);
    EXPECT_TRUE(node.IsPlaying());
    EXPECT_TRUE(node.GetAccumulator().StoresResults());
    ASSERT_EQ(node.GetAccumulator().GetStackCount(), 1);
    // Taken once and read after each Update, since samples are written in place. It must not be
    // used after Stop, which removes the value.
    const CTaAnimProperty& value = *node.GetAccumulator().GetStackAt(0).m_pResult;

    node.Update(0.25f);
    EXPECT_NEAR(FloatOf(value), 2.5f, 1e-5f);
    // Played once: the track time stops at the end and the node is finished.
    node.Update(2.0f);
    EXPECT_NEAR(FloatOf(value), 10.0f, 1e-5f);
    EXPECT_TRUE(node.IsFinished());
    EXPECT_TRUE(node.IsPlaying());
    // The keys change, the track time does not: nothing is sampled.
    *track->GetKeys()[1].m_value.GetValueAs<float>() = 99.0f;
    node.Update(0.5f);
    EXPECT_NEAR(FloatOf(value), 10.0f, 1e-5f);
    // Paused: the clock stands still as well.
    node.SetTime(0.5f);
    node.SetPaused(true);
    node.Update(0.0f);
    EXPECT_NEAR(FloatOf(value), 49.5f, 1e-4f);
    node.Update(0.25f);
    EXPECT_NEAR(node.GetTime(), 0.5f, 1e-6f);

    // A permanent node stops by resetting: not playing, no values.
    node.Stop();
    EXPECT_FALSE(node.IsPlaying());
    EXPECT_EQ(node.GetAccumulator().GetStackCount(), 0);
    // Without an animation the request is refused and the node stays stopped.
    EXPECT_FALSE(node.Playback(nullptr, 1.0f, EWrapModeEnum::e_wrap_mode_loop, nullptr, nullptr));
    EXPECT_FALSE(node.IsPlaying());
}

namespace
{

// A root with a component and a layout whose table holds the transitions,
// and its default layer.
struct SLayerGraph
{
    // After this, root and layer point into the graph that the component owns. They are never
    // deleted here and are invalid once the component is released.
    SLayerGraph()
    {
        layout.reset(CTaAnimLayout::CreateDefault(CTaIdentifier("test_layout")));
        // The component plays on its copy of the layout's graph and reads
        // the layout's transition table.
        component.SetLayoutExternal(layout.get());
        root = component.GetGraphInstance();
        layer = CTaAnimLayerNode::CreateDefault(root);
    }
    ~SLayerGraph()
    {
        // The component deletes its graph while the layout it reads is there.
        component.Release();
        layout.reset();
    }
    // Lists the animations from the oldest playback to the newest, so a comparison also checks the
    // order in the layer.
    std::vector<const CTaPropertyAnimation*> Playing() const
    {
        std::vector<const CTaPropertyAnimation*> out;
        // The cast holds because a layer accepts playback nodes only.
        for (CTaAnimNode* node : layer->GetPlaybacks())
            out.push_back(static_cast<CTaAnimPlaybackNode*>(node)->GetAnimation());
        return out;
    }
    // New and reused playbacks sit at the end of the list. There must be at least one, as the
    // index is not checked.
    CTaAnimPlaybackNode* Newest() const
    {
        const CTaArray<CTaAnimNode*>& playbacks = layer->GetPlaybacks();
        return static_cast<CTaAnimPlaybackNode*>(playbacks[playbacks.GetCount() - 1]);
    }

    CTaAnimComponent component;
    std::unique_ptr<CTaAnimLayout> layout;
    CTaAnimNode* root = nullptr;
    CTaAnimLayerNode* layer = nullptr;
};

const EWrapModeEnum kLoop(EWrapModeEnum::e_wrap_mode_loop);

} // namespace

TEST(TaAnimPlaybackNode, LayerPlaysReusesAndCrossFadesAsScripted)
{
    SLayerGraph graph;
    AnimationPtr a = MakeAnimation("anim_a", 1.0f);
    AnimationPtr b = MakeAnimation("anim_b", 1.0f);
    AddXTrack(*a, "x", {{0.0f, 0.0f}, {1.0f, 10.0f}});
    AddXTrack(*b, "x", {{0.0f, 100.0f}});
    // Only this entry gives a cross-fade when Playback is called without transition data, as it is
    // in all the steps below.
    graph.layout->GetTransitions().Add(a->GetIdentifier().GetCrc64(), b->GetIdentifier().GetCrc64(),
                                       CTaAnimTransitionDatas(0.5f), true);
    // Set by the first step's check and captured by reference, so all later steps depend on the
    // first one having run.
    CTaAnimPlaybackNode* nodeA = nullptr;

    // One step of a script: the action runs first, then the layer's playbacks and transition count
    // are compared, then the step's own checks run. Each step starts from the state the previous
    // one left.
    struct SStep
    {
        const char* what;
        std::function<void()> action;
        std::vector<const CTaPropertyAnimation*> playing;
        int transitions;
        std::function<void()> check;
    };
    const std::vector<SStep> steps = {
        {"A plays at once", [&] { EXPECT_TRUE(graph.layer->Playback(a.get(), 1.0f, kLoop, nullptr, nullptr)); },
         {a.get()}, 0,
         [&] {
             nodeA = graph.Newest();
             // Nodes made by the layer's Playback delete themselves when stopped. This is what
             // later ends B, and finally nodeA.
             EXPECT_TRUE(nodeA->IsDeletedWhenStopped());
             EXPECT_EQ(nodeA->GetIdentifier(), a->GetIdentifier());
             EXPECT_EQ(nodeA->GetBlendMode(), e_blend_mode_blend);
         }},
        {"A advances", [&] { graph.root->Update(0.3f); }, {a.get()}, 0,
         [&] { EXPECT_NEAR(nodeA->GetTime(), 0.3f, 1e-6f); }},
        {"A again restarts it, keeping its speed, without transition",
         [&] {
             // The speed is set to 2 while the request below asks for 1, so the check can tell
             // which of the two a restart keeps.
             nodeA->SetSpeed(2.0f);
             EXPECT_TRUE(graph.layer->Playback(a.get(), 1.0f, kLoop, nullptr, nullptr));
         },
         {a.get()}, 0,
         [&] {
             EXPECT_EQ(graph.Newest(), nodeA);
             EXPECT_EQ(nodeA->GetClock().GetCumulativeTime(), 0.0f);
             EXPECT_EQ(nodeA->GetSpeed(), 2.0f);
         }},
        {"B cross-fades from A", [&] { EXPECT_TRUE(graph.layer->Playback(b.get(), 1.0f, kLoop, nullptr, nullptr)); },
         {a.get(), b.get()}, 1,
         [&] {
             // The fade runs from the playback that was there to the new one, and its 0.5 s come
             // from the layout's table.
             EXPECT_EQ(graph.layer->GetTransitions()[0].GetFrom(), nodeA);
             EXPECT_EQ(graph.layer->GetTransitions()[0].GetTo(), graph.Newest());
             EXPECT_EQ(graph.layer->GetTransitions()[0].GetDatas().GetDuration(), 0.5f);
         }},
        {"0.2 s into the fade", [&] { graph.root->Update(0.2f); }, {a.get(), b.get()}, 1,
         [&] { EXPECT_NEAR(graph.Newest()->GetWeight().GetTransitionWeight(), 0.4f, 1e-6f); }},
        {"A again reuses A, turning the fade round at 1 - w",
         [&] { EXPECT_TRUE(graph.layer->Playback(a.get(), 1.0f, kLoop, nullptr, nullptr)); }, {b.get(), a.get()}, 1,
         [&] {
             // A is taken again instead of being created a second time, and it moves to the end of
             // the list as the newest.
             EXPECT_EQ(graph.Newest(), nodeA);
             const CTaAnimPlaybackTransition& transition = graph.layer->GetTransitions()[0];
             EXPECT_EQ(transition.GetTo(), nodeA);
             // B had reached 0.4, which left 0.6 to A. The turned fade starts with A at that
             // share, so the blend does not jump.
             EXPECT_NEAR(transition.GetProgress(), 0.6f, 1e-6f);
             EXPECT_NEAR(transition.GetFade().GetFactor(), 0.6f, 1e-6f);
             // A reused node keeps its time (0.2 s at speed 2) and takes the new speed.
             EXPECT_NEAR(nodeA->GetClock().GetCumulativeTime(), 0.4f, 1e-6f);
             // Unlike the restart above, which kept the node's speed of 2, taking a node back out
             // of a fade applies the requested speed of 1.
             EXPECT_EQ(nodeA->GetSpeed(), 1.0f);
         }},
        {"a paused destination holds the fade",
         [&] {
             nodeA->SetPaused(true);
             graph.root->Update(0.1f);
         },
         {b.get(), a.get()}, 1,
         [&] {
             // Entry 0 is B, the source. It gets paused along with the destination, so neither
             // side moves on while the fade is held.
             EXPECT_TRUE(graph.layer->GetPlaybacks()[0] != nodeA &&
                         static_cast<CTaAnimPlaybackNode*>(graph.layer->GetPlaybacks()[0])->GetPaused());
             EXPECT_NEAR(graph.layer->GetTransitions()[0].GetProgress(), 0.6f, 1e-6f);
             EXPECT_NEAR(nodeA->GetClock().GetCumulativeTime(), 0.4f, 1e-6f);
         }},
        {"unpaused, the fade ends and deletes B",
         [&] {
             nodeA->SetPaused(false);
             // The fade stands at 0.6 and needs 0.4 * 0.5 = 0.2 s more. The first update brings it
             // to 0.8, the second goes past the end and leaves A alone at full weight.
             graph.root->Update(0.1f);
             graph.root->Update(0.2f);
         },
         {a.get()}, 0, [&] { EXPECT_EQ(nodeA->GetWeight().GetTransitionWeight(), 1.0f); }},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.action();
        EXPECT_EQ(graph.Playing(), step.playing);
        EXPECT_EQ(graph.layer->GetTransitions().GetCount(), step.transitions);
        step.check();
    }

    // A graph holding a playback made by Playback cannot be saved.
    CTaScriptTree tree;
    EXPECT_FALSE(graph.root->SaveToStream(tree.CreateRootNode(CTaIdentifier("layout"))));
    // Stopping it deletes it.
    nodeA->Stop();
    EXPECT_TRUE(graph.layer->GetPlaybacks().IsEmpty());
}

TEST(TaAnimPlaybackNode, PlaybacksWithoutAndWithTransitions)
{
    SLayerGraph graph;
    std::vector<AnimationPtr> animations;
    // These animations have no tracks, since only the bookkeeping of playbacks matters here.
    for (int i = 0; i < 9; ++i)
        animations.push_back(MakeAnimation(("anim_" + std::to_string(i)).c_str(), 1.0f));

    // Without transitions the layer holds only its newest playback.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(graph.layer->Playback(animations[i].get(), 1.0f, kLoop, nullptr, nullptr));
        EXPECT_EQ(graph.Playing(), std::vector<const CTaPropertyAnimation*>({animations[i].get()}));
    }
    // By identifier: through the managed animations, which hold none of these.
    EXPECT_FALSE(graph.layer->Playback(CTaIdentifier(), 1.0f, kLoop, nullptr, nullptr));
    // The animation exists in this test but was never handed to the manager, so its name is not
    // found. The lookups by name that follow search the layer's own playbacks instead and do
    // succeed.
    EXPECT_FALSE(graph.layer->Playback(CTaIdentifier("anim_0"), 1.0f, kLoop, nullptr, nullptr));
    EXPECT_EQ(graph.layer->GetPlayback(CTaIdentifier("anim_2")), graph.Newest());
    EXPECT_EQ(graph.layer->GetPlayback(animations[2].get()), graph.Newest());
    EXPECT_EQ(graph.layer->GetPlayback(CTaIdentifier()), nullptr);

    // With transitions at most 8: the ninth animation deletes the oldest.
    const CTaAnimTransitionDatas long_fade(10.0f);
    for (int i = 3; i < 9; ++i)
        EXPECT_TRUE(graph.layer->Playback(animations[i].get(), 1.0f, kLoop, nullptr, &long_fade));
    // The playback of animation 2 was left from the loop above, and six more (3 to 8) join it.
    EXPECT_EQ(graph.layer->GetPlaybacks().GetCount(), 7);
    EXPECT_TRUE(graph.layer->Playback(animations[0].get(), 1.0f, kLoop, nullptr, &long_fade));
    EXPECT_EQ(graph.layer->GetPlaybacks().GetCount(), 8);
    // The list is 2 to 8 and then 0, which makes eight. Adding 1 would make nine, so the oldest,
    // animation 2, goes and the count stays at 8.
    EXPECT_TRUE(graph.layer->Playback(animations[1].get(), 1.0f, kLoop, nullptr, &long_fade));
    EXPECT_EQ(graph.layer->GetPlaybacks().GetCount(), 8);
    EXPECT_EQ(graph.layer->GetPlayback(animations[2].get()), nullptr);
    EXPECT_NE(graph.layer->GetPlayback(animations[3].get()), nullptr);
    // Every transition runs between playbacks that are there.
    for (const CTaAnimPlaybackTransition& transition : graph.layer->GetTransitions())
    {
        // The transition from 2 to 3 has to disappear together with playback 2, or it would keep a
        // pointer to a deleted node.
        EXPECT_GE(graph.layer->GetPlaybacks().Find(transition.GetFrom()), 0);
        EXPECT_GE(graph.layer->GetPlaybacks().Find(transition.GetTo()), 0);
    }
    // Runs the remaining chain once after the removal, which would touch the deleted playback if a
    // transition still referred to it.
    graph.root->Update(0.1f);

    // A fade of 0 s is no transition.
    const CTaAnimTransitionDatas none(0.0f);
    // Animation 5 is already in the list, in the middle of the chain. A duration of 0 makes it the
    // only playback at once and ends all running fades.
    EXPECT_TRUE(graph.layer->Playback(animations[5].get(), 1.0f, kLoop, nullptr, &none));
    EXPECT_EQ(graph.Playing(), std::vector<const CTaPropertyAnimation*>({animations[5].get()}));
    EXPECT_TRUE(graph.layer->GetTransitions().IsEmpty());
}

TEST(TaAnimPlaybackNode, StoppedDestinationsAndTransitionsEndingTogether)
{
    SLayerGraph graph;
    AnimationPtr a = MakeAnimation("anim_a", 1.0f);
    AnimationPtr b = MakeAnimation("anim_b", 1.0f);
    const CTaAnimTransitionDatas fade(0.5f);
    graph.layer->Playback(a.get(), 1.0f, kLoop, nullptr, nullptr);
    graph.layer->Playback(b.get(), 1.0f, kLoop, nullptr, &fade);
    ASSERT_EQ(graph.layer->GetTransitions().GetCount(), 1);
    // The newest playback is B, the destination of the fade. Stopping it deletes the node and
    // takes the transition along, while the source A stays.
    graph.Newest()->Stop();
    EXPECT_TRUE(graph.layer->GetTransitions().IsEmpty());
    EXPECT_EQ(graph.Playing(), std::vector<const CTaPropertyAnimation*>({a.get()}));
    // Longer than the 0.5 s of the cancelled fade, to show that A is not deleted at the moment
    // that fade would have ended.
    graph.root->Update(0.6f);
    EXPECT_EQ(graph.Playing(), std::vector<const CTaPropertyAnimation*>({a.get()}));

    // Chained cross-fades that end in one update take their sources with them.
    AnimationPtr c = MakeAnimation("anim_c", 1.0f);
    graph.layer->Playback(b.get(), 1.0f, kLoop, nullptr, &fade);
    // B is now the destination of the first fade and the source of the second, so the two
    // transitions share a node.
    graph.layer->Playback(c.get(), 1.0f, kLoop, nullptr, &fade);
    ASSERT_EQ(graph.layer->GetTransitions().GetCount(), 2);
    // Goes past the end of both 0.5 s fades. Finishing the one from B to C deletes B, which the
    // fade from A to B also refers to, and both must still end properly in one update.
    graph.root->Update(1.0f);
    EXPECT_EQ(graph.Playing(), std::vector<const CTaPropertyAnimation*>({c.get()}));
    EXPECT_TRUE(graph.layer->GetTransitions().IsEmpty());
    EXPECT_EQ(graph.Newest()->GetWeight().GetTransitionWeight(), 1.0f);
}

TEST(TaAnimPlaybackNode, BackwardPlaybackStartsAtTheEndAndTurnsRound)
{
    SLayerGraph graph;
    AnimationPtr a = MakeAnimation("anim_a", 1.0f);
    EXPECT_TRUE(graph.layer->Playback(a.get(), -1.0f, kLoop, nullptr, nullptr));
    CTaAnimPlaybackNode* node = graph.Newest();
    EXPECT_EQ(node->GetSpeed(), -1.0f);
    // With a negative speed the start is the end of the animation, 1 s, and time then runs down: 1
    // - 0.25 = 0.75.
    EXPECT_NEAR(node->GetTime(), 1.0f, 1e-6f);
    graph.root->Update(0.25f);
    EXPECT_NEAR(node->GetTime(), 0.75f, 1e-5f);
    // Changing the speed keeps the current time and only turns the direction: 0.75 + 0.1 = 0.85.
    node->SetSpeed(1.0f);
    graph.root->Update(0.1f);
    EXPECT_NEAR(node->GetTime(), 0.85f, 1e-5f);
    // Played backwards again from the same animation: the node restarts at the end.
    EXPECT_TRUE(graph.layer->Playback(a.get(), -1.0f, kLoop, nullptr, nullptr));
    EXPECT_EQ(graph.Newest(), node);
    EXPECT_NEAR(node->GetTime(), 1.0f, 1e-6f);
}

TEST(TaAnimPlaybackNode, PlaybackMadeNodesMapAgainInTheComponentSkeleton)
{
    AnimationPtr a = MakeAnimation("anim_a", 1.0f);
    // Both keys are 7, so the value checked below does not depend on the time reached.
    AddXTrack(*a, "spine", {{0.0f, 7.0f}, {1.0f, 7.0f}});
    CTaAnimSkeleton skeleton;
    skeleton.AddBone("pelvis");
    skeleton.AddBone("spine");

    // Without a component the target keeps its place in the animation.
    CTaAnimLayerNode loose(CTaIdentifier("loose"));
    ASSERT_TRUE(loose.Playback(a.get(), 1.0f, kLoop, nullptr, nullptr));
    const CTaAnimPlaybackNode* free = static_cast<const CTaAnimPlaybackNode*>(loose.GetPlaybacks()[0]);
    ASSERT_EQ(free->GetTrackPlaybacks().GetCount(), 1);
    // The animation has transform tracks only, so the first track playback is of the type cast to.
    // With no skeleton to search, "spine" keeps index 0, its place among the targets.
    EXPECT_EQ(static_cast<const CTaAnimTrackPlaybackTransforms*>(free->GetTrackPlaybacks()[0])
                  ->GetTrack(0)
                  .m_property.GetBoneIndex(),
              0);

    SLayerGraph graph;
    // Given before Playback, so the node made there finds "spine" as bone 1 instead of taking its
    // place 0.
    graph.component.SetSkeleton(&skeleton);
    ASSERT_TRUE(graph.layer->Playback(a.get(), 1.0f, kLoop, nullptr, nullptr));
    const CTaAnimPlaybackNode* bound = graph.Newest();
    ASSERT_EQ(bound->GetTrackPlaybacks().GetCount(), 1);
    EXPECT_EQ(static_cast<const CTaAnimTrackPlaybackTransforms*>(bound->GetTrackPlaybacks()[0])
                  ->GetTrack(0)
                  .m_property.GetBoneIndex(),
              1);
    graph.root->Update(0.1f);
    // The sampled value has to arrive in the layer's own accumulator, not just in the playback
    // node.
    EXPECT_NEAR(FirstX(graph.layer->GetAccumulator()), 7.0f, 1e-5f);

    // The layer's masks leave out what they do not list.
    CTaArray<uint64_t> pelvisOnly;
    pelvisOnly.Add(CTaIdentifier("pelvis").GetCrc64());
    AnimationPtr b = MakeAnimation("anim_b", 1.0f);
    AddXTrack(*b, "spine", {{0.0f, 1.0f}});
    // The list contains "pelvis" alone while the animation moves "spine". The playback is still
    // accepted and has its track playback, only without any bound track.
    ASSERT_TRUE(graph.layer->Playback(b.get(), 1.0f, kLoop, &pelvisOnly, nullptr));
    EXPECT_EQ(static_cast<const CTaAnimTrackPlaybackTransforms*>(graph.Newest()->GetTrackPlaybacks()[0])
                  ->GetTrackCount(),
              0);
}

TEST(TaAnimPlaybackNode, CrossFadeByNumbers)
{
    AnimationPtr a = MakeAnimation("anim_a", 1.0f);
    AnimationPtr b = MakeAnimation("anim_b", 1.0f);
    AddXTrack(*a, "x", {{0.0f, 0.0f}, {1.0f, 10.0f}});
    // Both ends are set to 100, so B adds a constant and only A's value and the weights change.
    AddXTrack(*b, "x", {{0.0f, 100.0f}, {1.0f, 100.0f}});
    CTaAnimLayerNode layer(CTaIdentifier("layer"));
    ASSERT_TRUE(layer.Playback(a.get(), 1.0f, kLoop, nullptr, nullptr));
    layer.Update(0.1f);
    // A runs from 0 to 10 in 1 s, so x is 1 at 0.1 s.
    EXPECT_NEAR(FirstX(layer.GetAccumulator()), 1.0f, 1e-5f);

    const CTaAnimTransitionDatas fade(0.5f);
    ASSERT_TRUE(layer.Playback(b.get(), 1.0f, kLoop, nullptr, &fade));
    // A keeps playing during the fade, and each 0.1 s adds 0.1 / 0.5 = 0.2 to B's weight. The
    // first step has A at 2 and gives 2 * 0.8 + 100 * 0.2 = 21.6; the second has A at 3 and gives
    // 3 * 0.6 + 100 * 0.4 = 41.8. The fifth leaves B alone at 100.
    const float expected[] = {21.6f, 41.8f, 61.6f, 81.0f, 100.0f};
    for (float x : expected)
    {
        layer.Update(0.1f);
        EXPECT_NEAR(FirstX(layer.GetAccumulator()), x, 1e-3f);
    }
    ASSERT_EQ(layer.GetPlaybacks().GetCount(), 1);
    EXPECT_EQ(static_cast<CTaAnimPlaybackNode*>(layer.GetPlaybacks()[0])->GetAnimation(), b.get());
    EXPECT_TRUE(layer.GetTransitions().IsEmpty());
}

TEST(TaAnimPlaybackNode, OwnPlaybackCopyAndStoredValues)
{
    AnimationPtr additive = MakeAnimation("anim_add", 2.0f);
    // Set before playing: the node takes its blend mode from the animation when Playback is
    // called.
    additive->SetAdditive(true);
    CTaAnimPlaybackNode node(CTaIdentifier("p"));
    EXPECT_FALSE(node.IsPlaying());
    EXPECT_EQ(node.GetReflectionInformationArray().GetCount(), 3);
    EXPECT_TRUE(node.Playback(additive.get(), 1.5f, kLoop, nullptr, nullptr));
    EXPECT_TRUE(node.IsPlaying());
    EXPECT_EQ(node.GetBlendMode(), e_blend_mode_additive);
    // The clock's cycle is the duration of the animation, 2 s, and is not divided by the speed of
    // 1.5.
    EXPECT_EQ(node.GetClock().GetCycle(), 2.0f);

    CTaAnimPlaybackNode copy(CTaIdentifier("q"));
    // Copies the settings, including the identifier, so "q" becomes "p". The running state stays
    // behind: the copy knows its animation but neither plays nor has tracks.
    copy.Copy(&node);
    EXPECT_EQ(copy.GetIdentifier(), CTaIdentifier("p"));
    EXPECT_EQ(copy.GetAnimation(), additive.get());
    EXPECT_EQ(copy.GetSpeed(), 1.5f);
    EXPECT_EQ(int32_t(copy.GetWrapMode()), 1);
    EXPECT_EQ(copy.GetClock().GetCycle(), 2.0f);
    EXPECT_FALSE(copy.IsPlaying());
    EXPECT_TRUE(copy.GetTrackPlaybacks().IsEmpty());

    // Speed and wrap mode go through the node's stored values.
    CTaScriptTree tree;
    CTaScriptTreeNode* parent = tree.CreateRootNode(CTaIdentifier("layout"));
    // This node was made by its constructor and only told to play, so it can be saved, unlike a
    // graph with a node that a layer's Playback made.
    ASSERT_TRUE(node.SaveToStream(parent));
    CTaAnimNode* loaded = nullptr;
    // Saving has added the node as the first child of parent, which is why child 0 is read here.
    ASSERT_TRUE(CTaAnimNode::LoadFromStream(parent->GetChild(0), loaded));
    // Guards the cast on the next line.
    ASSERT_TRUE(loaded->GetRtti().IsExactly(CTaAnimPlaybackNode::TYPE));
    const CTaAnimPlaybackNode* back = static_cast<const CTaAnimPlaybackNode*>(loaded);
    EXPECT_EQ(back->GetSpeed(), 1.5f);
    EXPECT_EQ(int32_t(back->GetWrapMode()), 1);
    // The animation is not managed: none is found.
    EXPECT_EQ(back->GetAnimation(), nullptr);
    EXPECT_FALSE(back->IsPlaying());
    delete loaded;
}

// --- fades ---------------------------------------------------------------------------------

TEST(TaAnimPlaybackNodeFade, StartsAndRunsByTheNumbers)
{
    // A new fade is idle: type 0, complete and at full factor. Updating it leaves the factor at 1,
    // and type 0 cannot be started.
    CTaAnimPlaybackNodeFade fade;
    EXPECT_EQ(fade.GetType(), 0);
    EXPECT_EQ(fade.GetProgress(), 1.0f);
    EXPECT_EQ(fade.GetFactor(), 1.0f);
    EXPECT_EQ(fade.Update(1.0f), 1.0f);
    EXPECT_FALSE(fade.Start(0, 1.0f, 0.0f));

    // Type 1 fades in. Starting at 0.25 of 2 s puts the time at 0.5 s, with factor and progress
    // both at 0.25.
    ASSERT_TRUE(fade.Start(1, 2.0f, 0.25f));
    EXPECT_FLOAT_EQ(fade.GetFactor(), 0.25f);
    EXPECT_FLOAT_EQ(fade.GetProgress(), 0.25f);
    EXPECT_FLOAT_EQ(fade.GetTime(), 0.5f);
    // A fade of the same type that is still running is not started again.
    EXPECT_FALSE(fade.Start(1, 2.0f, 0.5f));
    // 0.5 + 1.5 reaches the full 2 s, so the factor is 1 and the fade returns to the idle type 0.
    EXPECT_FLOAT_EQ(fade.Update(1.5f), 1.0f);
    EXPECT_EQ(fade.GetType(), 0);

    CTaAnimPlaybackNodeFade out;
    ASSERT_TRUE(out.Start(2, 2.0f, 0.25f));
    // Type 2 fades out, so the factor is 1 minus the progress: 0.75 at the start. Another 0.5 s
    // brings the time to 1 of 2 s, and the factor to 0.5.
    EXPECT_FLOAT_EQ(out.GetFactor(), 0.75f);
    EXPECT_FLOAT_EQ(out.Update(0.5f), 0.5f);
    // Any other type fades out as well; a negative start keeps the factor.
    CTaAnimPlaybackNodeFade other;
    // With a duration of 0 the fade is over at the first update, whatever the time step, and the
    // factor falls from 1 to 0.
    ASSERT_TRUE(other.Start(7, 0.0f, -1.0f));
    EXPECT_FLOAT_EQ(other.GetFactor(), 1.0f);
    EXPECT_FLOAT_EQ(other.Update(0.1f), 0.0f);

    // A transition without both nodes is complete.
    CTaAnimPlaybackTransition lone(nullptr, nullptr, nullptr, 0.0f);
    EXPECT_EQ(lone.Update(0.1f), 1.0f);
    EXPECT_EQ(lone.GetDatas().GetDuration(), 0.0f);
}
