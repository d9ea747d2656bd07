// A no-op incremental run of the asset compiler's folder compilation beside
// `ninja` doing a no-op build, in the same run. Both look at the same shape of
// work: 10,000 small sources, each with one output, all up to date. The
// compiler's side lists the folder, applies the target's override folder,
// compares the file times of every source and output and finds the big file
// up to date (CompileAssetFolder of a plain-copy row); ninja's side loads a
// build file of 10,000 edges (phony, so no log of a first build is needed) and
// stats every source.
#include "TaBenchProcess.h"
#include "TaAssetCompilation/TaAssetConverterTable.h"
#include "TaAssetCompilation/TaAssetFolders.h"
#include "TaAssetCompilation/TaAssetKind.h"

#include "files/TaProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

constexpr int SOURCES = 10000;


fs::path BenchRoot()
{
    static const fs::path root = [] {
        const fs::path folder = fs::temp_directory_path() / ("ta_bench_asset_folders_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "tools");
        std::ofstream(folder / "tools" / "TaAssetCompiler") << "compiler";
        fs::create_directories(folder / "Generic" / "Resources" / "FSM");
        fs::create_directories(folder / "ninja" / "src");
        std::ofstream build(folder / "ninja" / "build.ninja");
        // Phony edges: ninja stats every source and needs no log of earlier
        // commands, so its no-op needs no first build of 10,000 processes.
        for (int i = 0; i < SOURCES; ++i)
        {
            const std::string name = "s" + std::to_string(i) + ".fsm";
            std::ofstream(folder / "Generic" / "Resources" / "FSM" / name) << "source " << i;
            std::ofstream(folder / "ninja" / "src" / name) << "source " << i;
            build << "build out/" << name << ": phony src/" << name << "\n";
        }
        // Removed at exit; the path is kept in a buffer that outlives the
        // static path object.
        static char* s_folder = strdup(folder.c_str());
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(s_folder, ec);
        });
        return folder;
    }();
    return root;
}

void CompileOnce(const fs::path& root)
{
    const std::string generic = (root / "Generic").string();
    const std::string compiled = (root / "Compiled").string();
    CompileAssetFolder("fsm", e_asset_kind_plain_copy, (generic + "\\Resources\\FSM").c_str(),
                       (compiled + "\\Resources\\FSM").c_str(), 1, e_asset_target_linux,
                       (compiled + "\\BF-fsm.bf").c_str(), false);
}

void BM_AssetFolderNoOp(benchmark::State& state)
{
    const fs::path root = BenchRoot();
    CTaAssetConverterTable& table = CTaAssetConverterTable::GetInstance();
    table.Initialize((root / "tools").string().c_str(), (root / "Generic").string().c_str());
    table.UpdateReferenceTimes();
    fs::create_directories(root / "Compiled" / "Resources");
    {
        CQuietStdout quiet;
        CompileOnce(root); // the full build, outside the timing
    }
    for (auto _ : state)
    {
        CQuietStdout quiet;
        CompileOnce(root);
    }
    state.counters["sources/s"] = benchmark::Counter(double(SOURCES) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AssetFolderNoOp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_NinjaNoOp(benchmark::State& state)
{
    const fs::path root = BenchRoot();
    const std::string arguments = "-C \"" + (root / "ninja").string() + "\" -j 1";
    CTaProcess ninja;
    {
        CQuietStdout quiet;
        if (!ninja.RunProcess("ninja", arguments.c_str()))
            state.SkipWithError("ninja failed");
    }
    for (auto _ : state)
    {
        CQuietStdout quiet;
        if (!ninja.RunProcess("ninja", arguments.c_str()))
            state.SkipWithError("ninja failed");
    }
    state.counters["sources/s"] = benchmark::Counter(double(SOURCES) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NinjaNoOp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
