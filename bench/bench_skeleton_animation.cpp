// Skeleton-animation players: 100 players of one 64-bone, 600-key animation
// advanced over 1,000 frames of 1/60 s, looping (staggered or together, see
// StartTime), beside a plain baseline on the same keys in the same run: the
// keys in flat arrays per bone, the segment found with std::upper_bound, and
// GLM for the blends (a linear mix of positions and scales, a normalised
// linear blend of quaternions on the shorter arc). One iteration is the whole
// 1,000 frames; "time_per_bone" is the time of one bone sampled by one player.
#include "animation/TaSkeletonAnimation.h"
#include "animation/TaSkeletonAnimationPlayer.h"

#include <benchmark/benchmark.h>

#include "TaBenchTiming.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int kBones = 64;
constexpr int kKeys = 600;
constexpr int kPlayers = 100;
constexpr int kFrames = 1000;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kKeyStep = 0.1f; // animation time units between keys
constexpr float kMultiplier = 4.0f;

float NextValue(uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    return static_cast<float>((state >> 8) & 0xFFFF) * (1.0f / 32768.0f) - 1.0f;
}

// The keys of both sides, generated once.
struct SKeys
{
    std::vector<float> times[kBones];
    std::vector<glm::vec3> positions[kBones];
    std::vector<glm::quat> rotations[kBones];
    std::vector<glm::vec3> scales[kBones];
};

const SKeys& Keys()
{
    static const SKeys* s_keys = [] {
        SKeys* keys = new SKeys;
        uint32_t seed = 2026;
        for (int b = 0; b < kBones; ++b)
            for (int k = 0; k < kKeys; ++k)
            {
                keys->times[b].push_back(static_cast<float>(k) * kKeyStep);
                keys->positions[b].emplace_back(NextValue(seed) * 10, NextValue(seed) * 10, NextValue(seed) * 10);
                keys->rotations[b].push_back(
                    glm::normalize(glm::quat(NextValue(seed), NextValue(seed), NextValue(seed), NextValue(seed))));
                keys->scales[b].emplace_back(1 + NextValue(seed) * 0.1f, 1 + NextValue(seed) * 0.1f, 1 + NextValue(seed) * 0.1f);
            }
        return keys;
    }();
    return *s_keys;
}

std::unique_ptr<CTaSkeletonAnimation> MakeAnimation()
{
    const SKeys& keys = Keys();
    auto animation = std::make_unique<CTaSkeletonAnimation>(CTaIdentifier("bench_walk"));
    animation->SetBoneAnimationCount(kBones);
    for (int b = 0; b < kBones; ++b)
    {
        CTaPRSAnimationKey* out = animation->GetBoneAnimation(b).AllocateKeys(kKeys);
        for (int k = 0; k < kKeys; ++k)
        {
            const glm::vec3& p = keys.positions[b][k];
            const glm::quat& q = keys.rotations[b][k];
            const glm::vec3& s = keys.scales[b][k];
            out[k].SetTime(keys.times[b][k]);
            out[k].SetPosition(p.x, p.y, p.z);
            out[k].SetRotation(q.x, q.y, q.z, q.w);
            out[k].SetScale(s.x, s.y, s.z);
        }
    }
    return animation;
}

// Argument 0: every player starts at its own time, so the players of one
// animation take turns at each bone's search hint; argument 1: all start
// together and the hint serves them all.
float StartTime(const benchmark::State& state, int player)
{
    return state.range(0) == 0 ? static_cast<float>(player) * 0.37f : 0.0f;
}

void SetCounters(benchmark::State& state)
{
    const double bones = double(kPlayers) * kFrames * kBones;
    state.counters["time_per_bone"] =
        benchmark::Counter(bones, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SkeletonAnimationPlayers(benchmark::State& state)
{
    std::unique_ptr<CTaSkeletonAnimation> animation = MakeAnimation();
    std::vector<CTaSkeletonAnimationPlayer> players(kPlayers);
    for (auto _ : state)
    {
        for (int p = 0; p < kPlayers; ++p)
        {
            players[p].SetAnimation(animation.get(), true);
            players[p].Play(true);
            players[p].SetTime(StartTime(state, p));
        }
        for (int frame = 0; frame < kFrames; ++frame)
            for (CTaSkeletonAnimationPlayer& player : players)
                player.Update(kFrameTime);
        benchmark::DoNotOptimize(players[kPlayers - 1].GetBonePosition(kBones - 1).x);
    }
    SetCounters(state);
}
BENCHMARK(BM_SkeletonAnimationPlayers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The baseline: the same pose arrays, times and wrapping, sampled by
// std::upper_bound and GLM.
struct SPlainPlayer
{
    float time = 0.0f;
    std::vector<glm::vec3> positions = std::vector<glm::vec3>(kBones);
    std::vector<glm::quat> rotations = std::vector<glm::quat>(kBones);
    std::vector<glm::vec3> scales = std::vector<glm::vec3>(kBones);
};

void PlainSample(const SKeys& keys, int b, float t, glm::vec3& position, glm::quat& rotation, glm::vec3& scale)
{
    const std::vector<float>& times = keys.times[b];
    const float length = times.back();
    if (t > length)
        t = std::fmod(t, length);
    // The segment whose start is the last key time not above t.
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    const size_t i = std::min<size_t>(it == times.begin() ? 0 : size_t(it - times.begin()) - 1, times.size() - 2);
    const float f = (t - times[i]) / (times[i + 1] - times[i]);
    position = glm::mix(keys.positions[b][i], keys.positions[b][i + 1], f);
    scale = glm::mix(keys.scales[b][i], keys.scales[b][i + 1], f);
    glm::quat q1 = keys.rotations[b][i + 1];
    if (glm::dot(keys.rotations[b][i], q1) < 0.0f)
        q1 = -q1;
    rotation = glm::normalize(glm::lerp(keys.rotations[b][i], q1, f));
}

void BM_PlainUpperBoundGlm(benchmark::State& state)
{
    const SKeys& keys = Keys();
    const float length = keys.times[0].back();
    std::vector<SPlainPlayer> players(kPlayers);
    for (auto _ : state)
    {
        for (int p = 0; p < kPlayers; ++p)
            players[p].time = std::fmod(StartTime(state, p), length);
        for (int frame = 0; frame < kFrames; ++frame)
            for (SPlainPlayer& player : players)
            {
                for (int b = 0; b < kBones; ++b)
                    PlainSample(keys, b, player.time, player.positions[b], player.rotations[b], player.scales[b]);
                player.time += kMultiplier * kFrameTime;
                if (player.time >= length)
                    player.time = std::fmod(player.time, length);
            }
        benchmark::DoNotOptimize(players[kPlayers - 1].positions[kBones - 1].x);
    }
    SetCounters(state);
}
BENCHMARK(BM_PlainUpperBoundGlm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One player of a 100-bone, 1,000-key animation, frame after frame, beside a
// plain loop that interpolates the same keys with one segment index per bone
// stepped forward (back to the first segment when the time wraps). The keys
// are 0.05 time units apart and a frame advances 4/60, so every frame leaves
// the segment the last one used. Both sides blend with the same arithmetic,
// and the poses are compared bit for bit on every frame before the timing
// ("mismatches" counts the bones that differ). One iteration times the
// player's frames and the loop's frames in turn (thread CPU time); the
// counters are the medians per frame and their ratio.
constexpr int kStepBones = 100;
constexpr int kStepKeys = 1000;
constexpr float kStepKeyTime = 0.05f;
constexpr int kStepFrames = 3000;

std::unique_ptr<CTaSkeletonAnimation> MakeSteppingAnimation()
{
    auto animation = std::make_unique<CTaSkeletonAnimation>(CTaIdentifier("bench_stepping"));
    animation->SetBoneAnimationCount(kStepBones);
    uint32_t seed = 69;
    for (int b = 0; b < kStepBones; ++b)
    {
        CTaPRSAnimationKey* out = animation->GetBoneAnimation(b).AllocateKeys(kStepKeys);
        for (int k = 0; k < kStepKeys; ++k)
        {
            const glm::quat q =
                glm::normalize(glm::quat(NextValue(seed), NextValue(seed), NextValue(seed), NextValue(seed)));
            out[k].SetTime(static_cast<float>(k) * kStepKeyTime);
            out[k].SetPosition(NextValue(seed) * 10, NextValue(seed) * 10, NextValue(seed) * 10);
            out[k].SetRotation(q.x, q.y, q.z, q.w);
            out[k].SetScale(1 + NextValue(seed) * 0.1f, 1 + NextValue(seed) * 0.1f, 1 + NextValue(seed) * 0.1f);
        }
    }
    return animation;
}

// The plain loop: per bone the segment index, stepped forward while the
// next key is not after the time; the time advances and wraps as a looping
// player's does.
struct SSteppingLoop
{
    const CTaSkeletonAnimation* animation = nullptr;
    float time = 0.0f;
    std::vector<int32_t> segment = std::vector<int32_t>(kStepBones, 0);
    std::vector<CTaVector3> positions = std::vector<CTaVector3>(kStepBones);
    std::vector<CTaQuaternion> rotations = std::vector<CTaQuaternion>(kStepBones);
    std::vector<CTaVector3> scales = std::vector<CTaVector3>(kStepBones);

    void Start()
    {
        time = 0.0f;
        std::fill(segment.begin(), segment.end(), 0);
    }
    void Frame(float dt)
    {
        for (int b = 0; b < kStepBones; ++b)
        {
            const CTaPRSAnimation& bone = animation->GetBoneAnimation(b);
            const CTaPRSAnimationKey* keys = &bone.GetKey(0);
            const int32_t last = bone.GetKeyCount() - 2;
            int32_t i = segment[b];
            while (i < last && keys[i + 1].GetTime() <= time)
                ++i;
            segment[b] = i;
            const CTaPRSAnimationKey& k0 = keys[i];
            const CTaPRSAnimationKey& k1 = keys[i + 1];
            const float span = k1.GetTime() - k0.GetTime();
            const float f = span != 0.0f ? (time - k0.GetTime()) / span : 0.0f;
            const CTaVector3 &p0 = k0.GetPosition(), &p1 = k1.GetPosition();
            const CTaVector3 &s0 = k0.GetScale(), &s1 = k1.GetScale();
            positions[b] = CTaVector3(p0.x + (p1.x - p0.x) * f, p0.y + (p1.y - p0.y) * f, p0.z + (p1.z - p0.z) * f);
            scales[b] = CTaVector3(s0.x + (s1.x - s0.x) * f, s0.y + (s1.y - s0.y) * f, s0.z + (s1.z - s0.z) * f);
            TaQuaternionNLerp(&rotations[b], &k0.GetRotation(), &k1.GetRotation(), f);
        }
        const float length = animation->GetLength();
        time += CTaSkeletonAnimationPlayer::DEFAULT_TIME_MULTIPLIER * dt;
        if (time >= length)
        {
            time = std::fmod(time, length);
            std::fill(segment.begin(), segment.end(), 0);
        }
    }
};

// Bones whose pose differs (bit for bit) between the player and the loop.
int PoseMismatches(const CTaSkeletonAnimationPlayer& player, const SSteppingLoop& loop)
{
    int mismatches = 0;
    for (int b = 0; b < kStepBones; ++b)
        if (memcmp(&player.GetBonePosition(b), &loop.positions[b], sizeof(CTaVector3)) != 0 ||
            memcmp(&player.GetBoneRotation(b), &loop.rotations[b], sizeof(CTaQuaternion)) != 0 ||
            memcmp(&player.GetBoneScale(b), &loop.scales[b], sizeof(CTaVector3)) != 0)
            ++mismatches;
    return mismatches;
}

void BM_PlayerVsSteppingLoop(benchmark::State& state)
{
    std::unique_ptr<CTaSkeletonAnimation> animation = MakeSteppingAnimation();
    CTaSkeletonAnimationPlayer player;
    player.SetAnimation(animation.get(), true);
    SSteppingLoop loop;
    loop.animation = animation.get();

    int mismatches = 0;
    player.Play(true);
    loop.Start();
    for (int frame = 0; frame < kStepFrames; ++frame)
    {
        player.Update(kFrameTime);
        loop.Frame(kFrameTime);
        mismatches += PoseMismatches(player, loop);
    }

    std::vector<double> players, loops;
    for (auto _ : state)
    {
        player.Play(true);
        const double playerSeconds = TaBenchCpuSecondsOf([&] {
            for (int frame = 0; frame < kStepFrames; ++frame)
                player.Update(kFrameTime);
        });
        benchmark::DoNotOptimize(player.GetBonePosition(kStepBones - 1).x);

        loop.Start();
        const double loopSeconds = TaBenchCpuSecondsOf([&] {
            for (int frame = 0; frame < kStepFrames; ++frame)
                loop.Frame(kFrameTime);
        });
        benchmark::DoNotOptimize(loop.positions[kStepBones - 1].x);

        players.push_back(playerSeconds);
        loops.push_back(loopSeconds);
        state.SetIterationTime(playerSeconds + loopSeconds);
    }
    const double p = TaBenchMedian(players), l = TaBenchMedian(loops);
    state.counters["player_us_per_frame"] = p / kStepFrames * 1e6;
    state.counters["loop_us_per_frame"] = l / kStepFrames * 1e6;
    state.counters["ratio"] = l > 0.0 ? p / l : 0.0;
    state.counters["mismatches"] = mismatches;
}
BENCHMARK(BM_PlayerVsSteppingLoop)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
