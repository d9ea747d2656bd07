// The skeleton-animation player: time and its multiplier, looping and
// stopping at the end, the velocity bone, SetTime's wrapping, bone matrices
// with masks, frame ticks, and animations whose length is 0.
#include "animation/TaSkeletonAnimationPlayer.h"

#include "animation/TaSkeletonAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Two bones over a length of 2. Bone 0 (the root) walks: (1, 2, 3) at 0,
// (5, 4, 4) at 1, (9, 6, 5) at 2, so its start differs from its steps. Bone 1 has a longer own length (4) and
// moves in z only.
void MakeWalk(CTaSkeletonAnimation& animation)
{
    // Playback wraps at bone 0's last key, so the animation's length is 2 even though bone 1 has
    // keys up to time 4. The expected times below depend on that.
    animation.SetBoneAnimationCount(2);
    CTaPRSAnimationKey* root = animation.GetBoneAnimation(0).AllocateKeys(3);
    for (int k = 0; k < 3; ++k)
    {
        // The key index doubles as the key time. k = 2 gives position (1 + 8, 2 + 4, 3 + 2) = (9,
        // 6, 5) and an x scale of 3.
        const float t = static_cast<float>(k);
        root[k].SetTime(t);
        root[k].SetPosition(1 + 4 * t, 2 + 2 * t, 3 + t);
        root[k].SetScale(1 + t, 1, 1);
    }
    CTaPRSAnimationKey* arm = animation.GetBoneAnimation(1).AllocateKeys(2);
    arm[0].SetTime(0);
    arm[0].SetPosition(0, 0, 0);
    // The slope is 2 in z per time unit, so bone 1 stands at z = 1 at time 0.5 and gets no further
    // than z = 4 before the animation's length is reached.
    arm[1].SetTime(4);
    arm[1].SetPosition(0, 0, 8);
}

// Exact comparison without a tolerance. It suits matrices that are either copied or built from the
// same inputs by the same SetTRS call.
bool SameMatrix(const CTaMatrix44& a, const CTaMatrix44& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i])
            return false;
    return true;
}

CTaMatrix44 Filled(float value)
{
    CTaMatrix44 m;
    for (float& e : m.m)
        e = value;
    return m;
}
} // namespace

TEST(SkeletonAnimationPlayer, ConstructedStateAndSetAnimation)
{
    CTaSkeletonAnimationPlayer player;
    EXPECT_EQ(player.GetSkeletonAnimation(), nullptr);
    EXPECT_EQ(player.GetTimeMultiplier(), 4.0f);
    EXPECT_FALSE(player.IsPlaying());
    // IsEnd is already true with nothing set, so on its own it does not tell that an animation has
    // played through.
    EXPECT_TRUE(player.IsEnd());
    EXPECT_FALSE(player.IsLoop());
    EXPECT_EQ(player.GetTime(), 0.0f);
    EXPECT_EQ(player.GetBoneCount(), 0);
    player.Play(true); // without an animation: nothing
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsLoop());
    // No expectation follows; the call only has to return when no animation is set.
    player.Update(1.0f);

    CTaSkeletonAnimation walk(CTaIdentifier("walk"));
    MakeWalk(walk);
    player.SetAnimation(&walk, true);
    EXPECT_EQ(player.GetBoneCount(), 2);
    EXPECT_TRUE(player.IsLoop());
    EXPECT_FALSE(player.IsPlaying()); // not started
    // The pose starts as the identity until the first update.
    EXPECT_TRUE(player.GetBonePosition(1) == CTaVector3(0, 0, 0));
    EXPECT_EQ(player.GetBoneRotation(1).w, 1.0f);
    EXPECT_TRUE(player.GetBoneScale(1) == CTaVector3(1, 1, 1));
    // A stopped player still samples, but its time stays.
    player.Update(0.25f);
    // At the default multiplier of 4 this update would have advanced a playing player by 1.
    EXPECT_EQ(player.GetTime(), 0.0f);
    EXPECT_TRUE(player.GetBonePosition(0) == CTaVector3(1, 2, 3));

    player.SetAnimation(nullptr, false);
    // Setting a null animation drops the bones, unlike Clear, which keeps the last pose and its
    // bone count.
    EXPECT_EQ(player.GetBoneCount(), 0);
}

TEST(SkeletonAnimationPlayer, UpdatesAsATable)
{
    struct Step
    {
        // Time before scaling: the player advances by dt times the multiplier. The steps of a row
        // run on one player, so each starts from the timeAfter of the step before.
        float dt;
        float sampledAt; // the pose shown is the start of the interval
        float timeAfter;
        bool playingAfter;
    };
    struct Row
    {
        const char* what;
        bool loop;
        float multiplier;
        std::vector<Step> steps;
    };
    // The length is 2. In the looping row the last step goes 1.5 + 1 = 2.5 and wraps to 0.5;
    // without looping the same step is cut to 2. Landing exactly on 2 already counts as the end: a
    // looping player shows 0, a non-looping one stays at 2 and stops. The times are all binary
    // fractions, so they can be compared exactly.
    const Row rows[] = {
        // 4 x 0.25 advances 1.
        {"looping", true, 4.0f, {{0.25f, 0.0f, 1.0f, true}, {0.125f, 1.0f, 1.5f, true}, {0.25f, 1.5f, 0.5f, true}}},
        // Past the length a non-looping player stops exactly at it; the pose
        // of that update is still the one of the time before.
        {"not looping", false, 4.0f, {{0.375f, 0.0f, 1.5f, true}, {0.25f, 1.5f, 2.0f, false}, {0.25f, 2.0f, 2.0f, false}}},
        {"lands on the length", false, 4.0f, {{0.5f, 0.0f, 2.0f, false}}},
        {"loops onto 0", true, 4.0f, {{0.5f, 0.0f, 0.0f, true}}},
        {"multiplier 1", true, 1.0f, {{1.5f, 0.0f, 1.5f, true}, {1.0f, 1.5f, 0.5f, true}}},
    };
    CTaSkeletonAnimation walk(CTaIdentifier("walk"));
    MakeWalk(walk);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        CTaSkeletonAnimationPlayer player;
        player.SetTimeMultiplier(row.multiplier);
        // Looping is off here on purpose: the looping rows pass only if the argument of Play
        // replaces the flag given to SetAnimation.
        player.SetAnimation(&walk, false);
        player.Play(row.loop);
        for (const Step& step : row.steps)
        {
            SCOPED_TRACE(step.sampledAt);
            player.Update(step.dt);
            CTaVector3 p, s;
            CTaQuaternion q;
            // The expected pose comes straight from the bone's own evaluation at the time before
            // the step, so a player that advanced first and sampled afterwards would fail. The
            // rotation is only fetched because Eval returns it.
            walk.GetBoneAnimation(0).Eval(step.sampledAt, p, q, s);
            EXPECT_TRUE(player.GetBonePosition(0) == p);
            EXPECT_TRUE(player.GetBoneScale(0) == s);
            EXPECT_EQ(player.GetTime(), step.timeAfter);
            EXPECT_EQ(player.IsPlaying(), step.playingAfter);
            // Without a velocity bone the root's motion stays in the pose and no velocity is
            // reported.
            EXPECT_TRUE(player.GetVelocity() == CTaVector3(0, 0, 0));
        }
    }
}

TEST(SkeletonAnimationPlayer, VelocityBoneTakesTheGroundPlaneMotionOut)
{
    CTaSkeletonAnimation walk(CTaIdentifier("walk"));
    MakeWalk(walk);
    CTaSkeletonAnimationPlayer player;
    player.SetAnimation(&walk, true);
    player.SetVelocityBone(0);
    player.Play(true);

    struct Step
    {
        // The change in x and y since the previous update. At time 0.5 the root is at (3, 3, 3.5),
        // so the second update reports (3, 3) - (1, 2) = (2, 1).
        CTaVector3 velocity;
        CTaVector3 root; // bone 0's position in the pose
        // Every bone loses the velocity bone's whole x and y, not just the last step. At time 0.5
        // bone 1 is at (0, 0, 1) and shows as (0, 0, 1) - (3, 3, 0) = (-3, -3, 1).
        CTaVector3 arm;  // bone 1's
        float timeAfter;
    };
    // Each update advances 0.5. The first reports the velocity bone's whole
    // ground-plane position, the next ones the step; the update that reaches
    // the length wraps and zeroes velocity and offset, and the next loop
    // starts with the whole position again. Heights stay in the pose.
    const Step steps[] = {
        {{1, 2, 0}, {0, 0, 3}, {-1, -2, 0}, 0.5f},
        {{2, 1, 0}, {0, 0, 3.5f}, {-3, -3, 1}, 1.0f},
        {{2, 1, 0}, {0, 0, 4}, {-5, -4, 2}, 1.5f},
        {{0, 0, 0}, {0, 0, 4.5f}, {-7, -5, 3}, 0.0f},
        {{1, 2, 0}, {0, 0, 3}, {-1, -2, 0}, 0.5f},
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i)
    {
        SCOPED_TRACE(i);
        // 0.125 x 4 = 0.5, so the fourth update samples at 1.5 and then reaches the length of 2.
        // Its pose still has the offset (7, 5) of time 1.5 taken out, although its velocity is
        // already zero.
        player.Update(0.125f);
        EXPECT_TRUE(player.GetVelocity() == steps[i].velocity);
        EXPECT_TRUE(player.GetBonePosition(0) == steps[i].root);
        EXPECT_TRUE(player.GetBonePosition(1) == steps[i].arm);
        EXPECT_EQ(player.GetTime(), steps[i].timeAfter);
    }
}

TEST(SkeletonAnimationPlayer, VelocityBoneOutOfRangeIsIgnored)
{
    CTaSkeletonAnimation walk(CTaIdentifier("walk"));
    MakeWalk(walk);
    // 2 is the first index past the two bones; the others lie further out on either side.
    for (int bone : {2, 7, -5})
    {
        SCOPED_TRACE(bone);
        CTaSkeletonAnimationPlayer player;
        player.SetAnimation(&walk, true);
        player.SetVelocityBone(bone);
        player.Play(true);
        player.Update(0.25f);
        EXPECT_TRUE(player.GetVelocity() == CTaVector3(0, 0, 0));
        // With a valid velocity bone 0 this would be (0, 0, 3).
        EXPECT_TRUE(player.GetBonePosition(0) == CTaVector3(1, 2, 3));
    }
}

TEST(SkeletonAnimationPlayer, SetTimeCases)
{
    CTaSkeletonAnimation walk(CTaIdentifier("walk"));
    MakeWalk(walk);
    struct Row
    {
        bool animation;
        bool playing;
        bool loop;
        // Reached through Update rather than SetTime, so that the call under test is the only
        // SetTime on the player.
        float start; // the time before SetTime
        float set;
        float expected;
    };
    // Looping wraps by as many lengths as needed: -4.5 + 3 x 2 = 1.5, where adding a single length
    // would leave -2.5. Without looping the time is clamped to the range 0 to 2.
    const Row rows[] = {
        {true, true, true, 0.0f, -0.5f, 1.5f},
        {true, true, true, 0.0f, 2.5f, 0.5f},
        {true, true, true, 0.0f, 2.0f, 0.0f},
        {true, true, true, 0.0f, 1.25f, 1.25f},
        {true, true, true, 0.0f, -4.5f, 1.5f},
        {true, true, false, 0.0f, 2.5f, 2.0f},
        {true, true, false, 0.0f, -0.5f, 0.0f},
        {true, true, false, 0.0f, 0.75f, 0.75f},
        // Stopped, or without an animation: nothing, not even the time.
        {true, false, true, 1.0f, -0.5f, 1.0f},
        {true, false, false, 1.0f, 0.5f, 1.0f},
        {false, false, true, 0.0f, 1.0f, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.set) + (row.loop ? " looping" : "") + (row.playing ? " playing" : ""));
        CTaSkeletonAnimationPlayer player;
        if (row.animation)
        {
            player.SetAnimation(&walk, row.loop);
            player.Play(row.loop);
            // Undoes the default multiplier: a start of 1 needs an update of 0.25.
            player.Update(row.start / 4.0f);
            if (!row.playing)
                player.Stop();
        }
        // Also shows that Stop leaves the time where it was, since the stopped rows start at 1.
        ASSERT_EQ(player.GetTime(), row.start);
        player.SetTime(row.set);
        EXPECT_FLOAT_EQ(player.GetTime(), row.expected);
        // SetTime differs from Update at the end: setting 2.5 without looping clamps to 2, yet the
        // player goes on playing until an update stops it.
        EXPECT_EQ(player.IsPlaying(), row.playing); // never stopped here
    }
    // AddTime adds to the current time.
    CTaSkeletonAnimationPlayer player;
    player.SetAnimation(&walk, true);
    player.Play(true);
    player.AddTime(1.5f);
    player.AddTime(1.0f);
    // 1.5 + 1 = 2.5 wraps to 0.5. AddTime is not scaled by the multiplier; scaled by 4, the calls
    // would add 6 and 4 and end at 0.
    EXPECT_FLOAT_EQ(player.GetTime(), 0.5f);
}

TEST(SkeletonAnimationPlayer, BoneMatricesWithMasks)
{
    CTaSkeletonAnimation walk(CTaIdentifier("walk"));
    MakeWalk(walk);
    CTaSkeletonAnimationPlayer player;
    player.SetAnimation(&walk, true);
    player.Play(true);
    player.Update(0.25f);
    CTaMatrix44 pose[2];
    for (int i = 0; i < 2; ++i)
        pose[i].SetTRS(player.GetBonePosition(i), player.GetBoneRotation(i), player.GetBoneScale(i));
    // A value that appears in neither pose, so an entry the player did not write can be
    // recognised.
    const CTaMatrix44 untouched = Filled(7.0f);
    const CTaMatrix44 identity(1);

    struct Row
    {
        const char* what;
        // An empty mask selects every bone, but a non-empty one that is too short leaves out the
        // bones past its end: {true} keeps matrix 1 as it was.
        std::vector<bool> mask;
        // The number of matrices the player may write. Those from the bone count up to this number
        // become the identity whatever the mask says, and those from it onwards are left alone.
        int count;
        // What each of four matrices holds afterwards: 'p' the pose, 'k' kept,
        // 'i' identity.
        const char* expected;
    };
    const Row rows[] = {
        {"empty mask: every bone", {}, 4, "ppii"},
        {"first bone only", {true}, 4, "pkii"},
        {"second bone only", {false, true}, 4, "kpii"},
        {"all masked out", {false, false}, 2, "kkkk"},
        {"count below the bone count", {}, 1, "pkkk"},
        {"count 0", {}, 0, "kkkk"},
        {"mask longer than the bones", {true, true, true, true}, 3, "ppik"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        CTaArray<bool> mask;
        for (bool b : row.mask)
            mask.Add(b);
        // Refilled for each row, so nothing written by the previous row can pass as a kept matrix.
        CTaMatrix44 matrices[4] = {untouched, untouched, untouched, untouched};
        player.UpdateBoneMatrices(row.count, matrices, mask);
        for (int i = 0; i < 4; ++i)
        {
            const CTaMatrix44& expected = row.expected[i] == 'p' ? pose[i] : row.expected[i] == 'i' ? identity : untouched;
            EXPECT_TRUE(SameMatrix(matrices[i], expected)) << i;
        }
    }
}

TEST(SkeletonAnimationPlayer, FrameTicks)
{
    CTaSkeletonAnimation walk(CTaIdentifier("walk"));
    MakeWalk(walk);
    struct Row
    {
        float time;
        float multiplier;
        // Time 1 at multiplier 4 is 1 / 4 x 25 = 6.25 frames, giving 6 + 0.25 x 0.16 = 6.04. Time
        // 0.5 at multiplier 2 is the same 6.25 frames and so the same ticks.
        float ticks;
    };
    // frames = time / multiplier x 25; ticks = whole frames + fraction x 0.16.
    const Row rows[] = {
        {0.0f, 4.0f, 0.0f},
        {1.0f, 4.0f, 6.04f},  // 6.25 frames
        {1.5f, 4.0f, 9.06f},  // 9.375 frames
        {1.0f, 1.0f, 25.0f},
        {0.5f, 2.0f, 6.04f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.time);
        CTaSkeletonAnimationPlayer player;
        player.SetTimeMultiplier(row.multiplier);
        player.SetAnimation(&walk, true);
        player.Play(true);
        // Has to come after Play, because a stopped player ignores SetTime. The row times are all
        // below the length of 2, so none of them wraps.
        player.SetTime(row.time);
        EXPECT_NEAR(player.Get3dsMaxFrameTicks(), row.ticks, 1e-5f);
    }
    CTaSkeletonAnimationPlayer empty;
    EXPECT_EQ(empty.Get3dsMaxFrameTicks(), 0.0f);
}

// With a length of 0 there is nothing to wrap by, so the time has to stay at 0 whichever way it is
// moved. A looping player keeps playing, while a non-looping one ends on its first update.
TEST(SkeletonAnimationPlayer, LengthZeroWrapsNothing)
{
    struct Row
    {
        const char* what;
        int bones;
        bool rootKeys;
    };
    const Row rows[] = {{"no bones", 0, false}, {"bone 0 without keys", 2, false}, {"last key at time 0", 2, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        CTaSkeletonAnimation animation(CTaIdentifier("still"));
        animation.SetBoneAnimationCount(row.bones);
        if (row.rootKeys)
        {
            CTaPRSAnimationKey* keys = animation.GetBoneAnimation(0).AllocateKeys(2);
            keys[0].SetPosition(1, 1, 1);
            keys[1].SetPosition(2, 2, 2); // both at time 0
        }
        // Guards the setup: each row reaches length 0 in a different way, and the checks below
        // mean nothing if one does not.
        ASSERT_EQ(animation.GetLength(), 0.0f);

        CTaSkeletonAnimationPlayer looping;
        looping.SetAnimation(&animation, true);
        looping.SetVelocityBone(0);
        looping.Play(true);
        looping.Update(0.25f);
        EXPECT_EQ(looping.GetTime(), 0.0f);
        EXPECT_TRUE(looping.IsPlaying());
        looping.SetTime(3.0f);
        EXPECT_EQ(looping.GetTime(), 0.0f);
        looping.SetTime(-3.0f);
        EXPECT_EQ(looping.GetTime(), 0.0f);
        EXPECT_EQ(looping.Get3dsMaxFrameTicks(), 0.0f);
        // Only this row gives bone 0 a position to check; in the row without bones the index would
        // not exist.
        if (row.rootKeys)
        {
            // Of the two keys at time 0 the first, (1, 1, 1), is sampled, and the velocity bone
            // then takes out its x and y.
            EXPECT_TRUE(looping.GetBonePosition(0) == CTaVector3(0, 0, 1));
        }

        CTaSkeletonAnimationPlayer once;
        once.SetAnimation(&animation, false);
        once.Play(false);
        once.Update(0.25f);
        EXPECT_EQ(once.GetTime(), 0.0f);
        EXPECT_FALSE(once.IsPlaying());
    }
}

TEST(SkeletonAnimationPlayer, ClearKeepsTheMultiplierAndThePose)
{
    CTaSkeletonAnimation walk(CTaIdentifier("walk"));
    MakeWalk(walk);
    CTaSkeletonAnimationPlayer player;
    player.SetTimeMultiplier(2.0f);
    player.SetAnimation(&walk, true);
    player.SetVelocityBone(0);
    player.Play(true);
    // Samples at time 0 and then moves to 0.25 x 2 = 0.5, so Clear has both a time to reset and a
    // pose without ground-plane motion to keep.
    player.Update(0.25f);
    player.Clear();
    EXPECT_EQ(player.GetSkeletonAnimation(), nullptr);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsLoop());
    EXPECT_EQ(player.GetTime(), 0.0f);
    EXPECT_EQ(player.GetTimeMultiplier(), 2.0f);
    // Has to hold before the pose is read, as the next line indexes bone 0.
    ASSERT_EQ(player.GetBoneCount(), 2);
    EXPECT_TRUE(player.GetBonePosition(0) == CTaVector3(0, 0, 3));
    // The velocity bone is gone: a new animation plays on the plain path.
    player.SetAnimation(&walk, true);
    player.Play(true);
    player.Update(0.25f);
    // Had the velocity bone survived Clear, this would be (0, 0, 3) with a velocity of (1, 2, 0).
    EXPECT_TRUE(player.GetBonePosition(0) == CTaVector3(1, 2, 3));
    EXPECT_TRUE(player.GetVelocity() == CTaVector3(0, 0, 0));
}
