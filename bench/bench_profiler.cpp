// The frame profiler's Start/Stop pair beside its cost floor, two raw reads
// of the monotonic counter, in the same run. The pair reads the counter
// through the profiler's clock (a virtual call and the conversion to
// microseconds) and records one chunk; a second row keeps a bracket open
// around it, as nested code does.
#include "app/TaProfiler.h"
#include "platform/os/TaOsTime.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_Profiler_StartStop(benchmark::State& state)
{
    CTaProfiler* profiler = CTaProfiler::GetInstance();
    profiler->SetClock(nullptr);
    profiler->Initialize();
    profiler->FrameBegin();
    const bool nested = state.range(0) != 0;
    if (nested)
        profiler->Start(1, 0);
    unsigned n = 0;
    for (auto _ : state)
    {
        profiler->Start(2, n);
        profiler->Stop(2);
        // A frame a 512 brackets, as a frame holds at most 512 chunks.
        if (++n == 512)
        {
            n = 0;
            state.PauseTiming();
            profiler->FrameBegin();
            if (nested)
                profiler->Start(1, 0);
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(profiler->GetTime(2));
    CTaProfiler::DeleteInstance();
}
BENCHMARK(BM_Profiler_StartStop)->Arg(0)->Arg(1);

void BM_RawCounter_TwoReads(benchmark::State& state)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(TaOsGetPerformanceCounter());
        benchmark::DoNotOptimize(TaOsGetPerformanceCounter());
    }
}
BENCHMARK(BM_RawCounter_TwoReads);

}  // namespace

BENCHMARK_MAIN();
