// The game API's handles: TaObject::GetWorldPosition on a movable's handle
// beside CTaMovable::GetWorldPosition called directly, a million calls each
// in the same run. A handle is the object's address, so the API call adds
// only its movable check and the call itself, no lookup.
#include <benchmark/benchmark.h>

#include "app/api/TaObject.h"
#include "core/TaId.h"
#include "scene/TaMovable.h"

namespace
{
constexpr int kCalls = 1000000;

CTaMovable& Placed()
{
    static CTaMovable movable(TAID::GetSingleton()->global, CTaIdentifier("bench_movable"));
    movable.SetWorldPosition(1.0f, 2.0f, 3.0f, true);
    return movable;
}

void BM_ApiGetWorldPosition(benchmark::State& state)
{
    TaObject* handle = TaToHandle(static_cast<CTaObject*>(&Placed()));
    for (auto _ : state)
        for (int i = 0; i < kCalls; ++i)
        {
            benchmark::DoNotOptimize(handle);
            CTaVector3 position = TaObject::GetWorldPosition(handle);
            benchmark::DoNotOptimize(position);
        }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_MovableGetWorldPosition(benchmark::State& state)
{
    CTaMovable* movable = &Placed();
    for (auto _ : state)
        for (int i = 0; i < kCalls; ++i)
        {
            benchmark::DoNotOptimize(movable);
            CTaVector3 position = movable->GetWorldPosition();
            benchmark::DoNotOptimize(position);
        }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
} // namespace

BENCHMARK(BM_ApiGetWorldPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovableGetWorldPosition)->Unit(benchmark::kMillisecond);
