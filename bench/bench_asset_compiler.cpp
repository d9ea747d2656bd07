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
//
// BM_AssetCompilerNoOp: a second compile with nothing changed, of the sample
// project (examples/SampleGame) and of a generated project of 10,000 textures
// and 1,000 levels, each compiled once first (untimed). Each iteration runs
// the compiler and then a ninja no-op over a build file with one copy edge per
// source file of the same project (its peer), and reports the medians of the
// wall and CPU times (the process with everything it waited for), the ratio,
// and the children the compiler started (its "RunProcessAsync" lines) and the
// files it converted ("Processing Cooking" lines). The compiler lowers itself
// to the idle priority (nice 19) as it starts, so on a busy machine its wall
// time counts the waits for a core that the peer at the normal priority does
// not have: the peer is also run under nice 19 ("ninja_idle_ms", "ratio_idle").
//
// The generated project's first compile would start 22,000 children (a
// converter and a compressor per texture, two tools per level), which on a
// busy machine at the idle priority does not end: its compiled folder is made
// from a real compile of the same project cut to one texture and one level,
// whose every output is copied to the name each other texture and level
// gives it, and then completed by one compile that starts no child (it writes
// the big files and the identifier hash map). The no-op that is timed finds
// the same files, names and times as after a full first compile. The peer's
// first build is made the same way: each copy made here and its line written
// to ninja's log (the command's hash as ninja computes it); ninja builds for
// real when a dry run then finds anything to do.
#include "TaBenchProcess.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include "TaBenchTiming.h"

#include <chrono>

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

// A project of `textures` 32 x 32 textures and `levels` small levels in the
// current format (one folder each), in a folder named after this process and
// the tag.
fs::path MakeProject(int textures = TEXTURES, int levels = 0, const char* tag = "")
{
    const fs::path root =
        fs::temp_directory_path() / ("ta_bench_asset_compiler_" + std::to_string(getpid()) + tag);
    fs::remove_all(root);
    fs::create_directories(root / "Generic/Resources/Textures");
    fs::create_directories(root / "Generic/Settings/EventSystem");
    std::ofstream(root / "bench.project")
        << "<project project_version=\"1.1\"><project_settings><general>"
           "<setting name=\"generalgeneric\" value=\"Generic\"/><setting name=\"generaltmp\" value=\"Cooking\"/>"
           "</general></project_settings></project>\n";
    std::ofstream(root / "Generic/Settings/sounds.xml") << "<sounds/>\n";
    for (int i = 0; i < textures; ++i)
    {
        std::vector<uint8_t> tga(18 + SIZE * SIZE * 3);
        tga[2] = 2;
        tga[12] = SIZE;
        tga[14] = SIZE;
        tga[16] = 24;
        for (size_t p = 18; p < tga.size(); ++p)
            tga[p] = static_cast<uint8_t>(p * 7 + i * 13);
        char name[64];
        std::snprintf(name, sizeof(name), "Generic/Resources/Textures/t%05d_color.tga", i);
        std::ofstream(root / name, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()),
                                                           static_cast<std::streamsize>(tga.size()));
    }
    for (int i = 0; i < levels; ++i)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "L%04d", i);
        const fs::path folder = root / "Generic/Levels" / name;
        fs::create_directories(folder);
        std::ofstream(folder / (std::string(name) + ".level"))
            << "<level engine_save_ver=\"1.3.2\">\n    <object_list>\n"
               "        <light name=\"torch_" << i << "\"/>\n        <dummy_aabb3 name=\"gate_" << i << "\"/>\n"
               "        <entity name=\"door_" << i << "\"/>\n    </object_list>\n</level>\n";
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

// A program run to its end from a folder, standard output to a file: its
// wall and CPU seconds (with every child it waited for); false when it did
// not exit with 0. idle: it starts at the idle priority (nice 19).
struct SMeasuredRun
{
    double Seconds = 0.0;
    double CpuSeconds = 0.0;
};
bool RunMeasured(const fs::path& folder, const std::vector<std::string>& command, const fs::path& out,
                 SMeasuredRun& measured, bool idle = false)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0 || dup2(file, 1) < 0 || dup2(file, 2) < 0 || chdir(folder.c_str()) != 0 ||
            (idle && setpriority(PRIO_PROCESS, 0, 19) != 0))
            _exit(127);
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return false;
    measured.Seconds = TaBenchSeconds(start);
    measured.CpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

size_t CountLinesStartingWith(const fs::path& file, const std::string& start)
{
    std::ifstream in(file);
    size_t count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.compare(0, start.size(), start) == 0 ? 1 : 0;
    return count;
}

// The 64-bit hash ninja keeps of each command in its log (MurmurHash64A with
// ninja's seed), so that a log written here is one ninja reads as its own.
uint64_t NinjaCommandHash(const std::string& command)
{
    const uint64_t m = 0xc6a4a7935bd1e995ULL;
    const int r = 47;
    const size_t length = command.size();
    uint64_t h = 0xDECAFBADDECAFBADULL ^ (length * m);
    const unsigned char* data = reinterpret_cast<const unsigned char*>(command.data());
    size_t i = 0;
    for (; i + 8 <= length; i += 8)
    {
        uint64_t k = 0;
        for (int b = 7; b >= 0; --b)
            k = (k << 8) | data[i + static_cast<size_t>(b)];
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    if (i < length)
    {
        uint64_t tail = 0;
        for (size_t b = length; b > i; --b)
            tail = (tail << 8) | data[b - 1];
        h ^= tail;
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

// The peer: a ninja build file beside the project with one copy edge per
// file of its generic folder, into "ninja_out", built once (see the top).
bool MakeNinjaPeer(const fs::path& project)
{
    std::ofstream ninja(project / "build.ninja");
    std::ofstream log(project / ".ninja_log");
    ninja << "rule cp\n  command = cp $in $out\n";
    log << "# ninja log v5\n";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(project / "Generic"))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = fs::relative(entry.path(), project / "Generic").generic_string();
        std::string escaped;
        for (char c : relative)
        {
            if (c == ' ' || c == ':' || c == '$')
                escaped += '$';
            escaped += c;
        }
        ninja << "build ninja_out/" << escaped << ": cp Generic/" << escaped << "\n";
        const fs::path output = project / "ninja_out" / relative;
        std::error_code error;
        fs::create_directories(output.parent_path(), error);
        fs::copy_file(entry.path(), output, fs::copy_options::overwrite_existing, error);
        struct stat st = {};
        if (!error && stat(output.c_str(), &st) == 0)
        {
            const int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
            char hash[32];
            std::snprintf(hash, sizeof(hash), "%llx",
                          static_cast<unsigned long long>(
                              NinjaCommandHash("cp Generic/" + relative + " ninja_out/" + relative)));
            log << "0\t0\t" << mtime << "\tninja_out/" << relative << "\t" << hash << "\n";
        }
    }
    ninja.close();
    log.close();
    SMeasuredRun run;
    if (RunMeasured(project, {"ninja", "-n"}, project / "ninja_first.log", run) &&
        CountLinesStartingWith(project / "ninja_first.log", "ninja: no work to do.") == 1)
        return true;
    return RunMeasured(project, {"ninja"}, project / "ninja_first.log", run);
}

// The generated project with its settings replaced by the sample's complete
// ones, so that every settings output exists after the first compile.
fs::path MakeLargeProject(int textures, int levels, const char* tag)
{
    const fs::path root = MakeProject(textures, levels, tag);
    fs::remove_all(root / "Generic/Settings");
    fs::copy(TA_EXAMPLES_DIR "/SampleGame/Generic/Settings", root / "Generic/Settings", fs::copy_options::recursive);
    return root;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The compiled folder of `project` (made by MakeLargeProject) from the real
// compile of `prototype` (the same with one texture and one level): each
// output of texture 0 or level 0 copied to the name of every texture or level.
void SeedCompiledFolder(const fs::path& prototype, const fs::path& project, int textures, int levels)
{
    const fs::path from = prototype / "Cooking";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = fs::relative(entry.path(), from).generic_string();
        std::vector<std::string> names;
        if (relative.find("t00000") != std::string::npos)
        {
            for (int i = 0; i < textures; ++i)
            {
                char name[16];
                std::snprintf(name, sizeof(name), "t%05d", i);
                names.push_back(ReplaceAll(relative, "t00000", name));
            }
        }
        else if (relative.find("L0000") != std::string::npos)
        {
            for (int i = 0; i < levels; ++i)
            {
                char name[16];
                std::snprintf(name, sizeof(name), "L%04d", i);
                names.push_back(ReplaceAll(relative, "L0000", name));
            }
        }
        else
        {
            names.push_back(relative);
        }
        for (const std::string& name : names)
        {
            const fs::path target = project / "Cooking" / name;
            std::error_code error;
            fs::create_directories(target.parent_path(), error);
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, error);
        }
    }
}

// state.range(0): 0 for the sample project, 1 for the generated one.
void BM_AssetCompilerNoOp(benchmark::State& state)
{
    fs::path project;
    fs::path root;
    if (state.range(0) == 0)
    {
        root = fs::temp_directory_path() / ("ta_bench_asset_compiler_" + std::to_string(getpid()) + "_sample");
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(TA_EXAMPLES_DIR "/SampleGame", root / "SampleGame", fs::copy_options::recursive);
        project = root / "SampleGame";
    }
    const std::string projectFile = state.range(0) == 0 ? "SampleGame.project" : "bench.project";
    const std::vector<std::string> compile = {BenchToolsDirectory() + "/TaAssetCompiler", projectFile, "Linux",
                                              "OpenGL3"};
    const auto setupStart = std::chrono::steady_clock::now();
    if (state.range(0) == 1)
    {
        const int textures = 10000;
        const int levels = 1000;
        const fs::path prototype = MakeLargeProject(1, 1, "_prototype");
        SMeasuredRun compiled;
        RunMeasured(prototype, compile, prototype / "compile.log", compiled);
        root = MakeLargeProject(textures, levels, "_large");
        project = root;
        SeedCompiledFolder(prototype, project, textures, levels);
        fs::remove_all(prototype);
    }
    const fs::path log = root / "compile.log";
    SMeasuredRun first;
    // The first compile may report tools the project's data lacks (the
    // settings of the generated project): only its outputs matter here.
    RunMeasured(project, compile, log, first);
    const size_t firstChildren = CountLinesStartingWith(log, "RunProcessAsync(");
    if (!MakeNinjaPeer(project))
    {
        state.SkipWithError("the ninja peer failed");
        return;
    }
    std::vector<double> ours;
    std::vector<double> oursCpu;
    std::vector<double> peer;
    std::vector<double> peerCpu;
    std::vector<double> peerIdle;
    size_t children = 0;
    size_t conversions = 0;
    for (auto _ : state)
    {
        SMeasuredRun compiler;
        SMeasuredRun ninja;
        SMeasuredRun ninjaIdle;
        const bool compiled = RunMeasured(project, compile, log, compiler);
        children = std::max(children, CountLinesStartingWith(log, "RunProcessAsync("));
        conversions = std::max(conversions, CountLinesStartingWith(log, "Processing Cooking"));
        if (!compiled || !RunMeasured(project, {"ninja"}, root / "ninja.log", ninja) ||
            CountLinesStartingWith(root / "ninja.log", "ninja: no work to do.") != 1 ||
            !RunMeasured(project, {"ninja"}, root / "ninja_idle.log", ninjaIdle, true) ||
            CountLinesStartingWith(root / "ninja_idle.log", "ninja: no work to do.") != 1)
        {
            state.SkipWithError("a no-op run failed");
            break;
        }
        ours.push_back(compiler.Seconds);
        oursCpu.push_back(compiler.CpuSeconds);
        peer.push_back(ninja.Seconds);
        peerCpu.push_back(ninja.CpuSeconds);
        peerIdle.push_back(ninjaIdle.Seconds);
        state.SetIterationTime(compiler.Seconds + ninja.Seconds);
    }
    fs::remove_all(root);
    state.counters["first_compile_s"] = first.Seconds;
    state.counters["first_children"] = static_cast<double>(firstChildren);
    state.counters["setup_s"] = TaBenchSeconds(setupStart);
    state.counters["noop_ms"] = TaBenchMedian(ours) * 1e3;
    state.counters["noop_cpu_ms"] = TaBenchMedian(oursCpu) * 1e3;
    state.counters["ninja_ms"] = TaBenchMedian(peer) * 1e3;
    state.counters["ninja_cpu_ms"] = TaBenchMedian(peerCpu) * 1e3;
    state.counters["ratio"] = TaBenchMedian(peer) > 0.0 ? TaBenchMedian(ours) / TaBenchMedian(peer) : 0.0;
    state.counters["ninja_idle_ms"] = TaBenchMedian(peerIdle) * 1e3;
    state.counters["ratio_idle"] =
        TaBenchMedian(peerIdle) > 0.0 ? TaBenchMedian(ours) / TaBenchMedian(peerIdle) : 0.0;
    state.counters["ratio_cpu"] =
        TaBenchMedian(peerCpu) > 0.0 ? TaBenchMedian(oursCpu) / TaBenchMedian(peerCpu) : 0.0;
    state.counters["children"] = static_cast<double>(children);
    state.counters["conversions"] = static_cast<double>(conversions);
}
BENCHMARK(BM_AssetCompilerNoOp)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
