// A full compile of a generated project of 500 textures for Linux/OpenGL3 by
// TaAssetCompiler and the real tools beside it (texture compiler, compressor,
// settings tools), with the process's affinity set to one core and to every
// core of this benchmark's own mask, in the same run. The pool takes its slot
// count from the affinity (processors + 1), so the one-core case runs two
// children at a time on one core; the ratio of the two times is the speed-up
// that parallel children give on this machine.
//
// Each iteration deletes the compiled folder first (untimed), so every texture
// is converted and compressed again. Textures are 32 x 32 24-bit TGA files.
#include "TaBenchProcess.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr int TEXTURES = 500;
constexpr int SIZE = 32;

fs::path MakeProject()
{
    const fs::path root = fs::temp_directory_path() / ("ta_bench_asset_compiler_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Generic/Resources/Textures");
    fs::create_directories(root / "Generic/Settings/EventSystem");
    std::ofstream(root / "bench.project")
        << "<project project_version=\"1.1\"><project_settings><general>"
           "<setting name=\"generalgeneric\" value=\"Generic\"/><setting name=\"generaltmp\" value=\"Cooking\"/>"
           "</general></project_settings></project>\n";
    std::ofstream(root / "Generic/Settings/sounds.xml") << "<sounds/>\n";
    for (int i = 0; i < TEXTURES; ++i)
    {
        std::vector<uint8_t> tga(18 + SIZE * SIZE * 3);
        tga[2] = 2;
        tga[12] = SIZE;
        tga[14] = SIZE;
        tga[16] = 24;
        for (size_t p = 18; p < tga.size(); ++p)
            tga[p] = static_cast<uint8_t>(p * 7 + i * 13);
        char name[64];
        std::snprintf(name, sizeof(name), "Generic/Resources/Textures/t%03d_color.tga", i);
        std::ofstream(root / name, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()),
                                                           static_cast<std::streamsize>(tga.size()));
    }
    return root;
}

int CountOutputs(const fs::path& folder)
{
    int count = 0;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        count += entry.path().extension() == ".ktx" ? 1 : 0;
    return count;
}

// state.range(0): 1 for one core, 0 for every core of the mask.
void BM_AssetCompilerFullCompile(benchmark::State& state)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof(all), &all);
    cpu_set_t used = all;
    if (state.range(0) == 1)
    {
        CPU_ZERO(&used);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        {
            if (CPU_ISSET(cpu, &all))
            {
                CPU_SET(cpu, &used);
                break;
            }
        }
    }
    const fs::path project = MakeProject();
    const fs::path previous = fs::current_path();
    const std::string compiler = BenchToolsDirectory() + "/TaAssetCompiler";
    const std::vector<std::string> arguments = {"bench.project", "Linux", "OpenGL3"};
    // The compiler and its children inherit the affinity and the folder.
    sched_setaffinity(0, sizeof(used), &used);
    fs::current_path(project);
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove_all(project / "Cooking");
        state.ResumeTiming();
        BenchRun(compiler, arguments); // the settings tools may report the missing event files
        state.PauseTiming();
        const int converted = CountOutputs(project / "Cooking/Linux/OpenGL3/Resources/Textures");
        state.ResumeTiming();
        if (converted != TEXTURES)
        {
            state.SkipWithError(("only " + std::to_string(converted) + " textures compiled").c_str());
            break;
        }
    }
    fs::current_path(previous);
    sched_setaffinity(0, sizeof(all), &all);
    fs::remove_all(project);
    state.counters["cores"] = CPU_COUNT(&used);
    state.counters["textures/s"] =
        benchmark::Counter(double(TEXTURES) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AssetCompilerFullCompile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
