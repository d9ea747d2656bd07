// The world-matrix update of a 10,000-movable tree (UpdateWorldTM(true) on
// its root: every transform rebuilt from its angles, then multiplied onto its
// parent's world matrix, top-down) beside the same number of 4x4 products
// done with GLM over a flat array ordered parents first, and beside GLM
// composing each local matrix from the same angles before the product.
#include <benchmark/benchmark.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/TaId.h"
#include "scene/TaMovable.h"

namespace
{
constexpr int kMovables = 10000;
constexpr int kBranching = 4;

// Deterministic values in [lo, hi).
float BenchValue(uint32_t& state, float lo, float hi)
{
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>((state >> 8) * (1.0 / 16777216.0));
}

struct SPlacement
{
    float position[3];
    float angles[3];
    float scale;
};

// Node i's parent is (i - 1) / kBranching: a complete tree, parents first.
std::vector<SPlacement> MakePlacements()
{
    std::vector<SPlacement> placements(kMovables);
    uint32_t state = 26103;
    for (SPlacement& p : placements)
    {
        for (float& v : p.position)
            v = BenchValue(state, -10.0f, 10.0f);
        for (float& v : p.angles)
            v = BenchValue(state, -3.0f, 3.0f);
        p.scale = BenchValue(state, 0.9f, 1.1f);
    }
    return placements;
}

void BM_MovableTreeUpdateWorldTM(benchmark::State& state)
{
    const std::vector<SPlacement> placements = MakePlacements();
    const CTaIdentifier pool = TAID::GetSingleton()->global;
    std::vector<std::unique_ptr<CTaMovable>> nodes;
    nodes.reserve(kMovables);
    for (int i = 0; i < kMovables; ++i)
    {
        nodes.push_back(std::make_unique<CTaMovable>(pool, TAID::GetSingleton()->empty_identifier));
        const SPlacement& p = placements[i];
        CTaMovable* node = nodes.back().get();
        node->SetRelativePosition(p.position[0], p.position[1], p.position[2], false);
        node->SetRelativeRotation(p.angles[0], p.angles[1], p.angles[2], false);
        node->SetRelativeScale(p.scale, p.scale, p.scale, false);
        if (i > 0)
            nodes[(i - 1) / kBranching]->AddChild(node, false);
    }
    for (auto _ : state)
    {
        nodes[0]->UpdateWorldTM(true);
        benchmark::DoNotOptimize(nodes.back()->GetWorldTM().m[12]);
    }
    state.SetItemsProcessed(state.iterations() * kMovables);
    // Leaves first, so that no parent releases a child that is still listed.
    for (int i = kMovables - 1; i > 0; --i)
        nodes[(i - 1) / kBranching]->RemoveChild(nodes[i].get(), true);
}
BENCHMARK(BM_MovableTreeUpdateWorldTM)->Unit(benchmark::kMicrosecond);

// The local matrix of a placement in GLM's column-vector convention:
// Rx Rz Ry scaled, with the translation in column 3.
glm::mat4 GlmLocal(const SPlacement& p)
{
    glm::mat4 local = glm::eulerAngleXZY(p.angles[0], p.angles[2], p.angles[1]);
    local[0] *= p.scale;
    local[1] *= p.scale;
    local[2] *= p.scale;
    local[3] = glm::vec4(p.position[0], p.position[1], p.position[2], 1.0f);
    return local;
}

// Local matrices built outside the timing.
std::vector<glm::mat4> MakeGlmLocals(const std::vector<SPlacement>& placements)
{
    std::vector<glm::mat4> locals(kMovables);
    for (int i = 0; i < kMovables; ++i)
        locals[i] = GlmLocal(placements[i]);
    return locals;
}

void BM_GlmFlatArrayProducts(benchmark::State& state)
{
    const std::vector<glm::mat4> locals = MakeGlmLocals(MakePlacements());
    std::vector<glm::mat4> worlds(kMovables);
    for (auto _ : state)
    {
        worlds[0] = locals[0];
        for (int i = 1; i < kMovables; ++i)
            worlds[i] = worlds[(i - 1) / kBranching] * locals[i];
        benchmark::DoNotOptimize(worlds.back()[3][0]);
    }
    state.SetItemsProcessed(state.iterations() * kMovables);
}
BENCHMARK(BM_GlmFlatArrayProducts)->Unit(benchmark::kMicrosecond);

// The same products with each local matrix composed from its angles, scale
// and position inside the loop, as UpdateWorldTM does.
void BM_GlmFlatArrayComposeAndProducts(benchmark::State& state)
{
    const std::vector<SPlacement> placements = MakePlacements();
    std::vector<glm::mat4> worlds(kMovables);
    for (auto _ : state)
    {
        for (int i = 0; i < kMovables; ++i)
        {
            const glm::mat4 local = GlmLocal(placements[i]);
            worlds[i] = i == 0 ? local : worlds[(i - 1) / kBranching] * local;
        }
        benchmark::DoNotOptimize(worlds.back()[3][0]);
    }
    state.SetItemsProcessed(state.iterations() * kMovables);
}
BENCHMARK(BM_GlmFlatArrayComposeAndProducts)->Unit(benchmark::kMicrosecond);
} // namespace
