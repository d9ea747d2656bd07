// TaLevelUpdater on generated levels of 5k, 20k and 80k objects in the oldest
// layout (one list per object kind, every kind present, prefabs holding
// collision objects, an editor explorer), run as the program itself so the
// figure is what a user waits for: load, all six steps, save. Each iteration
// writes the old file afresh (not timed) and times the child process; its
// peak resident memory comes from the kernel (wait4). The steps are linear
// work, so the time of 4N against N shows the growth.
//
// Beside it, the peer: a child that only has TinyXML parse the same file
// (BM_TinyXmlParseLevel), timed and measured the same way: what the
// updater's read would cost through TinyXML (it builds the tree from expat's
// one pass instead, for the texts where both read alike).
//
// The same at 20k and 80k objects on a level of every kind, each with the
// attributes the editor wrote (EveryKindLevelXml): the figure the updater
// must reach (under 3 s and 200 MB at 80k).
//
// One long attribute: a small level whose root carries one attribute of 5, 10
// or 20 MB, run through TaLevelUpdater (the old layout, upgraded) and
// TaNavMeshCompile (the current layout, compiled), beside TinyXML's parse of
// the same file: the times grow linearly with the attribute's length, as
// TinyXML's do.
//
// TA_BENCH_LEVEL_OUT=<folder> keeps each updated file there as
// "updated_<objects>.level" or "updated_every_kind_<objects>.level" (to
// compare outputs between builds byte for byte).
#include "TaBenchLevelXml.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A folder of this process's own, removed with everything in it at exit.
struct SBenchFolder
{
    std::string Path =
        (std::filesystem::temp_directory_path() / ("ta_bench_level_updater_" + std::to_string(getpid()))).string();
    SBenchFolder() { std::filesystem::create_directories(Path); }
    ~SBenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
};

std::string Folder()
{
    static const SBenchFolder s_folder;
    return s_folder.Path;
}

// The file at path, written once from make()'s text and then reused; its size
// in bytes goes to `bytes`. The text itself is not kept: a run's child starts
// as a copy of this process, and text held here would count towards the
// child's peak memory.
template <class TMake>
std::string WrittenOnce(const std::string& path, size_t& bytes, const TMake& make)
{
    static std::map<std::string, size_t> s_sizes;
    auto found = s_sizes.find(path);
    if (found == s_sizes.end() || !std::filesystem::exists(path))
    {
        const std::string text = make();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        found = s_sizes.insert_or_assign(path, text.size()).first;
    }
    // The text's memory back to the system: a child starts with this
    // process's resident pages, which count towards its peak.
    malloc_trim(0);
    bytes = found->second;
    return path;
}

// The generated level of that many objects, written once per size as a file
// the runs copy.
std::string LevelTemplate(int objects, bool everyKind, size_t& bytes)
{
    const std::string name = (everyKind ? "every_kind_" : "") + std::to_string(objects);
    return WrittenOnce(Folder() + "/template_" + name + ".level", bytes,
                       [objects, everyKind]() { return everyKind ? EveryKindLevelXml(objects) : OldLevelXml(objects); });
}

double BenchMin(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// The peak memory and the summed CPU time of the children run so far.
struct SChildFigures
{
    double PeakMb = 0.0;
    double CpuSeconds = 0.0;
};

// Runs body in a child process (body ends it) and times it as the
// iteration's time; its peak resident memory and CPU time (from the kernel,
// wait4) go to figures. False when it did not exit with 0.
template <class TBody>
bool RunChild(benchmark::State& state, SChildFigures& figures, const TBody& body)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
        body();
    int status = 0;
    struct rusage usage = {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    figures.PeakMb = std::max(figures.PeakMb, static_cast<double>(usage.ru_maxrss) / 1024.0);
    figures.CpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return true;
}

// The level's size (`measure` names what was scaled: objects, or the
// attribute's megabytes) and the children's figures as the benchmark's
// counters.
void ReportChildFigures(benchmark::State& state, const char* measure, int64_t value, size_t bytes,
                        const SChildFigures& figures)
{
    state.counters[measure] = static_cast<double>(value);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MB"] = figures.PeakMb;
    // The child's own user + system time per run: the figure least moved by
    // other work on a shared machine.
    state.counters["child_cpu_s"] = benchmark::Counter(figures.CpuSeconds, benchmark::Counter::kAvgIterations);
}

// The body of a tool's child: runs the tool on path (and output, when given)
// with standard output quiet (the updater prints one line per step).
[[noreturn]] void ExecQuiet(const char* tool, const std::string& path, const std::string& output)
{
    if (!std::freopen("/dev/null", "w", stdout))
        _exit(127);
    if (output.empty())
        execl(tool, tool, path.c_str(), static_cast<char*>(nullptr));
    else
        execl(tool, tool, path.c_str(), output.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// TinyXML's parse of the file in a child, as one iteration; false when it failed.
bool ParseWithTinyXml(benchmark::State& state, SChildFigures& figures, const std::string& level)
{
    return RunChild(state, figures, [&level]() {
        TiXmlDocument document;
        _exit(document.LoadFile(level.c_str(), TIXML_ENCODING_UNKNOWN) ? 0 : 1);
    });
}

// state.range(1): 1 for the level of every kind, 0 for the plain one.
void BM_TaLevelUpdater(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    const bool everyKind = state.range(1) != 0;
    size_t bytes = 0;
    const std::string level = LevelTemplate(objects, everyKind, bytes);
    const std::string name = (everyKind ? "every_kind_" : "") + std::to_string(objects);
    const std::string path = Folder() + "/bench_" + name + ".level";
    SChildFigures figures;
    for (auto _ : state)
    {
        std::error_code copyError;
        if (!std::filesystem::copy_file(level, path, std::filesystem::copy_options::overwrite_existing, copyError))
        {
            state.SkipWithError("cannot copy the level");
            break;
        }
        if (!RunChild(state, figures, [&path]() { ExecQuiet(TA_LEVEL_UPDATER, path, ""); }))
        {
            state.SkipWithError("TaLevelUpdater failed");
            break;
        }
    }
    ReportChildFigures(state, "objects", objects, bytes, figures);
    if (const char* keep = std::getenv("TA_BENCH_LEVEL_OUT"))
    {
        std::error_code ec;
        std::filesystem::copy_file(path, std::string(keep) + "/updated_" + name + ".level",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
// TinyXML's parse of the same file in a child process: its time, CPU time
// and peak memory.
void BM_TinyXmlParseLevel(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    size_t bytes = 0;
    const std::string level = LevelTemplate(objects, state.range(1) != 0, bytes);
    SChildFigures figures;
    for (auto _ : state)
    {
        if (!ParseWithTinyXml(state, figures, level))
        {
            state.SkipWithError("TinyXML failed");
            break;
        }
    }
    ReportChildFigures(state, "objects", objects, bytes, figures);
}
// The small level with an attribute of `megabytes` MB on its root, in the old
// layout or (current) as the updater writes it; written once per size and
// layout, its size in bytes to `bytes`.
std::string LongAttributeLevel(int megabytes, bool current, size_t& bytes)
{
    const std::string name = std::string(current ? "current_" : "old_") + std::to_string(megabytes);
    return WrittenOnce(Folder() + "/long_" + name + ".level", bytes, [megabytes, current]() {
        std::string text = OldLevelXml(16);
        if (current)
        {
            // The updater's own output of the small level: a level of the
            // current version, which the navigation compiler reads.
            const std::string small = Folder() + "/long_small.level";
            std::ofstream(small, std::ios::binary | std::ios::trunc) << text;
            const pid_t child = fork();
            if (child == 0)
                ExecQuiet(TA_LEVEL_UPDATER, small, "");
            int status = 0;
            waitpid(child, &status, 0);
            std::ifstream in(small, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const size_t root = text.find("<level ");
        if (root != std::string::npos)
            text.insert(root + 7, "note=\"" + std::string(static_cast<size_t>(megabytes) * 1000000, 'n') + "\" ");
        return text;
    });
}

// The long-attribute runs: one child an iteration on the level of that many
// megabytes (state.range(0)), old or current layout, then the counters.
template <class TRun>
void RunLongAttribute(benchmark::State& state, bool current, const char* failure, const TRun& run)
{
    size_t bytes = 0;
    const std::string level = LongAttributeLevel(static_cast<int>(state.range(0)), current, bytes);
    SChildFigures figures;
    for (auto _ : state)
    {
        if (!run(figures, level))
        {
            state.SkipWithError(failure);
            break;
        }
    }
    ReportChildFigures(state, "attribute_MB", state.range(0), bytes, figures);
}

// The updater upgrades a fresh copy each time (not timed).
void BM_LongAttributeTaLevelUpdater(benchmark::State& state)
{
    const std::string path = Folder() + "/bench_long.level";
    RunLongAttribute(state, false, "TaLevelUpdater failed", [&](SChildFigures& figures, const std::string& level) {
        std::error_code copyError;
        return std::filesystem::copy_file(level, path, std::filesystem::copy_options::overwrite_existing,
                                          copyError) &&
               RunChild(state, figures, [&path]() { ExecQuiet(TA_LEVEL_UPDATER, path, ""); });
    });
}

void BM_LongAttributeTaNavMeshCompile(benchmark::State& state)
{
    const std::string output = Folder() + "/bench_long.navmesh";
    RunLongAttribute(state, true, "TaNavMeshCompile failed", [&](SChildFigures& figures, const std::string& level) {
        return RunChild(state, figures, [&level, &output]() { ExecQuiet(TA_NAV_MESH_COMPILE, level, output); });
    });
}

// TinyXML's parse of the old-layout file, the updater's input.
void BM_LongAttributeTinyXml(benchmark::State& state)
{
    RunLongAttribute(state, false, "TinyXML failed", [&](SChildFigures& figures, const std::string& level) {
        return ParseWithTinyXml(state, figures, level);
    });
}

// 5, 10 and 20 MB, one timed child each.
void LongAttributeRuns(benchmark::internal::Benchmark* runs)
{
    runs->Arg(5)->Arg(10)->Arg(20)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LongAttributeTinyXml)->Apply(LongAttributeRuns);
BENCHMARK(BM_LongAttributeTaLevelUpdater)->Apply(LongAttributeRuns);
BENCHMARK(BM_LongAttributeTaNavMeshCompile)->Apply(LongAttributeRuns);

BENCHMARK(BM_TinyXmlParseLevel)
    ->Args({80000, 0})
    ->Args({80000, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", BenchMin);

BENCHMARK(BM_TaLevelUpdater)
    ->Args({5000, 0})
    ->Args({20000, 0})
    ->Args({80000, 0})
    ->Args({20000, 1})
    ->Args({80000, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", BenchMin);

} // namespace
