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

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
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
} // namespace
