// Automatic names of one object kind: n dummies named "dummy_aabb3_autoNNN"
// in one pool, each taking the first free counter from 1 (every creation
// searches the pool again from the start, so n names cost n(n+1)/2 look-ups),
// beside inserting the same n names into a std::unordered_set, in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_set>

#include "core/TaId.h"
#include "objects/TaDummyAABB3.h"
#include "scene/TaLayerManager.h"

namespace
{
void BM_DummyAutoNames(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CTaLayerManager::GetInstance()->Initialize();
    CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
    CTaDummyAABB3Manager* manager = CTaDummyAABB3Manager::GetInstance();
    const CTaIdentifier pool("bench");
    const CTaAABB3 box(CTaVector3(-1.0f, -1.0f, -1.0f), CTaVector3(1.0f, 1.0f, 1.0f));
    for (auto _ : state)
    {
        manager->Initialize();
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(manager->CreateDummyAABB3AutoName(pool, layer, true, CTaVector3(0, 0, 0),
                                                                       CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1),
                                                                       box));
        state.PauseTiming();
        manager->Release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_UnorderedSetSameNames(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        std::unordered_set<std::string> names;
        char text[64];
        for (int i = 1; i <= count; ++i)
        {
            std::snprintf(text, sizeof(text), "%s%03d", "dummy_aabb3_auto", i);
            names.insert(text);
        }
        benchmark::DoNotOptimize(names.size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
} // namespace

BENCHMARK(BM_DummyAutoNames)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedSetSameNames)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
