// 1,000 short children through the asset compiler's pool of child-process
// slots beside `xargs -P <slots>` running the same 1,000 commands, in the same
// run. The child is the test fake tool ("ta_fake_tool exit 0": start, exit);
// both sides use as many slots as the pool gets on this machine (processors
// of the affinity mask + 1, at most 64). Each iteration starts and reaps all
// 1,000 children; the xargs side includes starting xargs itself once.
//
// The pool's slots echo every start on standard output; that goes to
// /dev/null while an iteration runs.
#include "TaBenchProcess.h"
#include "TaAssetCompilation/TaWorkerPool.h"

#include "core/TaSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

constexpr int CHILDREN = 1000;

uint32_t BenchSlots()
{
    return CTaWorkerPool::SlotCountForProcessors(TaGetProcessorCount());
}


void BM_PoolShortChildren(benchmark::State& state)
{
    CTaWorkerPool pool(BenchSlots());
    for (auto _ : state)
    {
        CQuietStdout quiet;
        for (int i = 0; i < CHILDREN; ++i)
            pool.GetFreeWorker()->RunProcessAsync(TA_FAKE_TOOL, "exit 0");
        pool.WaitForAllWorkers();
    }
    if (CTaProcess::CheckForErrors())
        state.SkipWithError("a child failed");
    state.counters["slots"] = pool.GetSlotCount();
    state.counters["children/s"] = benchmark::Counter(double(CHILDREN) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PoolShortChildren)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_XargsShortChildren(benchmark::State& state)
{
    const fs::path input = fs::temp_directory_path() / ("ta_bench_worker_pool_" + std::to_string(getpid()));
    {
        std::ofstream out(input);
        for (int i = 0; i < CHILDREN; ++i)
            out << "exit 0\n";
    }
    const std::string arguments = "-a " + input.string() + " -P " + std::to_string(BenchSlots()) + " -L 1 " +
                                  TA_FAKE_TOOL;
    CTaProcess xargs;
    for (auto _ : state)
    {
        CQuietStdout quiet;
        if (!xargs.RunProcess("xargs", arguments.c_str()))
            state.SkipWithError("xargs failed");
    }
    fs::remove(input);
    state.counters["slots"] = BenchSlots();
    state.counters["children/s"] = benchmark::Counter(double(CHILDREN) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XargsShortChildren)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
