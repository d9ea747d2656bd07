// Animation graph evaluation: a root over two layers of four leaves each, every
// leaf publishing 64 transforms (one per bone), beside the same blends as a
// plain loop over arrays with GLM in the same run. The first layer blends its
// leaves (the first overrides, the next three blend at 0.5, 0.25 and 0.75);
// the second does the same and the root adds it to the first at weight 0.5.
// One iteration evaluates the whole graph once; "time_per_stack" is the time
// of one of the 64 × 3 stacks.
#include "animation/TaAnimNode.h"

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBones = 64;
constexpr int kLeaves = 4;
constexpr int kLayers = 2;
const float kLeafWeights[kLeaves] = {1.0f, 0.5f, 0.25f, 0.75f};
constexpr float kAdditiveWeight = 0.5f;

float NextValue(uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    return static_cast<float>((state >> 8) & 0xFFFF) * (1.0f / 32768.0f) - 1.0f;
}

struct STransform
{
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

// The leaves' values, generated once: [layer][leaf][bone].
std::vector<STransform> MakeValues()
{
    std::vector<STransform> values;
    uint32_t seed = 84;
    for (int i = 0; i < kLayers * kLeaves * kBones; ++i)
    {
        glm::quat q = glm::normalize(glm::quat(1.0f + NextValue(seed) * 0.3f, NextValue(seed) * 0.3f,
                                               NextValue(seed) * 0.3f, NextValue(seed) * 0.3f));
        values.push_back({glm::vec3(NextValue(seed), NextValue(seed), NextValue(seed)), q,
                          glm::vec3(1.0f + NextValue(seed) * 0.1f, 1.0f + NextValue(seed) * 0.1f,
                                    1.0f + NextValue(seed) * 0.1f)});
    }
    return values;
}

glm::quat NLerp(const glm::quat& a, const glm::quat& b, float t)
{
    const glm::quat c = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(a * (1.0f - t) + c * t);
}

void BM_GraphEvaluate(benchmark::State& state)
{
    const std::vector<STransform> values = MakeValues();
    CTaAnimNode root(CTaIdentifier("root"));
    std::vector<std::unique_ptr<CTaAnimProperty>> properties;
    std::vector<CTaIdentifier> boneIds;
    for (int b = 0; b < kBones; ++b)
        boneIds.emplace_back(("bone" + std::to_string(b)).c_str());
    std::vector<CTaAnimNode*> leaves;
    for (int l = 0; l < kLayers; ++l)
    {
        CTaAnimNode* layer = new CTaAnimNode(CTaIdentifier(("layer" + std::to_string(l)).c_str()));
        layer->SetBlendMode(l == 0 ? e_blend_mode_override : e_blend_mode_additive);
        layer->GetWeight().SetMainWeight(l == 0 ? 1.0f : kAdditiveWeight);
        layer->SetParent(&root);
        for (int f = 0; f < kLeaves; ++f)
        {
            CTaAnimNode* leaf = new CTaAnimNode(CTaIdentifier(("leaf" + std::to_string(l * kLeaves + f)).c_str()));
            leaf->GetWeight().SetMainWeight(kLeafWeights[f]);
            leaf->GetAccumulator().SetStoreResults(true);
            leaf->SetParent(layer);
            for (int b = 0; b < kBones; ++b)
            {
                const STransform& v = values[(l * kLeaves + f) * kBones + b];
                properties.emplace_back(new CTaAnimProperty(e_value_type_transform, boneIds[b], b));
                CTaAnimTransform* t = properties.back()->GetValueAs<CTaAnimTransform>();
                t->m_position = CTaVector3(v.position.x, v.position.y, v.position.z);
                t->m_rotation = CTaQuaternion(v.rotation.x, v.rotation.y, v.rotation.z, v.rotation.w);
                t->m_scale = CTaVector3(v.scale.x, v.scale.y, v.scale.z);
                leaf->GetAccumulator().PushResult(properties.back().get());
            }
            leaves.push_back(leaf);
        }
    }
    for (auto _ : state)
    {
        root.Update(1.0f / 60.0f);
        benchmark::DoNotOptimize(root.GetAccumulator().GetStackAt(0).m_pResult->GetValue());
    }
    state.counters["time_per_stack"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBones * (kLayers + 1),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (CTaAnimNode* leaf : leaves)
        leaf->GetAccumulator().PopResults();
}
BENCHMARK(BM_GraphEvaluate);

// The same blends over plain arrays: per layer, the first leaf copied and the
// next three mixed in (positions and scales linearly, rotations by the
// normalised linear blend); then the second layer weighted by 0.5 and added
// to the first (positions add, rotations compose, scales multiply).
void BM_GlmArrays(benchmark::State& state)
{
    const std::vector<STransform> values = MakeValues();
    std::vector<STransform> layers(kLayers * kBones);
    std::vector<STransform> result(kBones);
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    for (auto _ : state)
    {
        for (int l = 0; l < kLayers; ++l)
        {
            for (int b = 0; b < kBones; ++b)
            {
                STransform r = values[(l * kLeaves) * kBones + b];
                for (int f = 1; f < kLeaves; ++f)
                {
                    const STransform& v = values[(l * kLeaves + f) * kBones + b];
                    const float w = kLeafWeights[f];
                    r.position = glm::mix(r.position, v.position, w);
                    r.rotation = NLerp(r.rotation, v.rotation, w);
                    r.scale = glm::mix(r.scale, v.scale, w);
                }
                layers[l * kBones + b] = r;
            }
        }
        for (int b = 0; b < kBones; ++b)
        {
            STransform r = layers[b];
            const STransform& v = layers[kBones + b];
            r.position += v.position * kAdditiveWeight;
            r.rotation = NLerp(identity, v.rotation, kAdditiveWeight) * r.rotation;
            r.scale *= (v.scale - glm::vec3(1.0f)) * kAdditiveWeight + glm::vec3(1.0f);
            result[b] = r;
        }
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.counters["time_per_stack"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBones * (kLayers + 1),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GlmArrays);

} // namespace

BENCHMARK_MAIN();
