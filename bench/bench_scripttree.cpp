// Loading a level-like script tree of about 1, 10 and 50 MB (the argument):
// from its SML file (and the same bytes in memory) and from its XML file
// through the engine's serializers, beside TinyXML parsing the same XML alone
// (in memory and from the file) in the same run. Each load iteration builds the whole tree; deleting it is not
// timed there but in the two deletion benchmarks (the engine's tree and
// TinyXML's document of the same text). BM_SmlLoadVsTinyXml loads the SML
// file and has TinyXML parse the same document's XML text in turn, in each
// iteration, and reports the medians (wall and thread CPU time) and how many
// times faster the load is; BM_SmlLoadVsTinyXmlSettled does the same with
// each side run once untimed before its timed run.
//
// BM_SmlLoadVsTinyXmlFreshProcess meets both sides as a game or a tool does
// once per file: each repetition starts this program anew twice (a fresh
// process, sharing no heap, page or cache with earlier runs), once to load
// the SML file with CTaScriptTreeSerializerSML::Load and once to have TinyXML
// load and parse the same document's XML file (TiXmlDocument::LoadFile); each
// child times its one load (wall and CPU, the file already in the page cache)
// and reports it. TA_BENCH_SCRIPTTREE_KEEP=1 keeps the files (to profile a
// child: bench_scripttree --ta-fresh-load sml|tinyxml FILE 1). It reports the medians of each side, how many times faster
// the SML load is, and the SML first load against its settled load (the
// same load repeated in the same process, BM_SmlLoadVsTinyXmlSettled's form).
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"

#include "TaBenchProcess.h"
#include "TaBenchTiming.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

// An authored level: layers of entities, each with the attributes an editor
// writes (names, vectors, colours, numbers, flags, resource paths), some with
// child nodes. About `megabytes` MB of XML.
std::string BenchLevelXml(int megabytes)
{
    std::string text = "<level version=\"1.3.2\" engine_save_ver=\"1.3.2\">\n";
    text += "    <settings vertical_fog=\"0\" ambient_red=\"0.250000\" ambient_green=\"0.250000\"/>\n";
    text += "    <layer_list>\n";
    uint32_t state = 99;
    int entity = 0;
    while (text.size() < static_cast<size_t>(megabytes) * 1000u * 1000u)
    {
        const int layer = entity / 500;
        text += "        <layer name=\"layer_" + std::to_string(layer) + "\" visible=\"1\" z_sorted=\"0\">\n";
        text += "            <entity_list>\n";
        for (int i = 0; i < 500; ++i, ++entity)
        {
            state = state * 1103515245u + 12345u;
            const int n = static_cast<int>(state >> 16);
            char line[600];
            std::snprintf(line, sizeof(line),
                          "                <entity2 name=\"entity_%d\" position=\"%d.250000 %d.500000 0.000000\" "
                          "rotation=\"0.000000 0.000000 %d.125000\" scale_x=\"1.000000\" scale_y=\"%d.5\" "
                          "color=\"1.000000 0.500000 0.250000 1.000000\" sprite_library=\"Resources\\Sprites\\set_%d\" "
                          "sprite_name=\"frame_%03d\" pivot=\"%d\" cast_shadow=\"true\" z_sorted=\"%d\"",
                          entity, n % 4000, n % 3000, n % 360, n % 3, n % 16, n % 100, n % 9, n % 2);
            text += line;
            if (i % 8 == 0)
                text += ">\n                    <tag_list>\n                        <tag name=\"enemy\"/>\n"
                        "                        <tag name=\"wave_" + std::to_string(n % 5) +
                        "\"/>\n                    </tag_list>\n                </entity2>\n";
            else
                text += "/>\n";
        }
        text += "            </entity_list>\n        </layer>\n";
    }
    text += "    </layer_list>\n</level>\n";
    return text;
}

struct SBenchFixture
{
    std::string Xml;
    std::string Folder;
    TTaString<char> XmlPath;
    TTaString<char> SmlPath;
    size_t SmlSize = 0;
    std::vector<char> Sml; // the SML file's bytes

    explicit SBenchFixture(int megabytes)
    {
        Xml = BenchLevelXml(megabytes);
        Folder = (std::filesystem::temp_directory_path() /
                  ("ta_bench_scripttree_" + std::to_string(getpid()) + "_" + std::to_string(megabytes)))
                     .string();
        std::filesystem::create_directories(Folder);
        XmlPath = (Folder + "/level.xml").c_str();
        SmlPath = (Folder + "/level.sml").c_str();
        std::ofstream(XmlPath.GetText(), std::ios::binary) << Xml;
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML().Parse(tree, TTaString<char>(Xml.c_str()));
        CTaScriptTreeSerializerSML().Save(tree, SmlPath, false);
        SmlSize = std::filesystem::file_size(SmlPath.GetText());
        std::ifstream in(SmlPath.GetText(), std::ios::binary);
        Sml.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~SBenchFixture()
    {
        if (std::getenv("TA_BENCH_SCRIPTTREE_KEEP"))
            return;
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
};

// Best of the repetitions: the figure least disturbed by other work on the
// machine (run with --benchmark_repetitions=N).
double BenchMin(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// One fixture per size, made on first use (the 50 MB one holds its text and
// files until the program ends).
SBenchFixture& Fixture(const benchmark::State& state)
{
    static std::map<int, std::unique_ptr<SBenchFixture>> s_fixtures;
    const int megabytes = static_cast<int>(state.range(0));
    std::unique_ptr<SBenchFixture>& fixture = s_fixtures[megabytes];
    if (!fixture)
        fixture = std::make_unique<SBenchFixture>(megabytes);
    return *fixture;
}

// Every benchmark runs at the three sizes.
void Sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", BenchMin);
}

void BM_ScriptTree_LoadSmlFile(benchmark::State& state)
{
    SBenchFixture& fixture = Fixture(state);
    CTaScriptTreeSerializerSML sml;
    for (auto _ : state)
    {
        CTaScriptTree tree;
        if (!sml.Load(tree, fixture.SmlPath))
            state.SkipWithError("SML load failed");
        state.PauseTiming();
        tree.Empty();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.SmlSize));
    state.counters["file_MB"] = static_cast<double>(fixture.SmlSize) / 1e6;
}
BENCHMARK(BM_ScriptTree_LoadSmlFile)->Apply(Sizes);

// The same SML bytes already in memory: the like of TinyXML's parse of text in
// memory (no file read).
void BM_ScriptTree_LoadSmlMemory(benchmark::State& state)
{
    SBenchFixture& fixture = Fixture(state);
    CTaScriptTreeSerializerSML sml;
    for (auto _ : state)
    {
        CTaScriptTree tree;
        if (!sml.LoadSmlFromMemory(tree, fixture.Sml.data(), static_cast<unsigned int>(fixture.Sml.size())))
            state.SkipWithError("SML load failed");
        state.PauseTiming();
        tree.Empty();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.Sml.size()));
}
BENCHMARK(BM_ScriptTree_LoadSmlMemory)->Apply(Sizes);

void BM_ScriptTree_LoadXmlFile(benchmark::State& state)
{
    SBenchFixture& fixture = Fixture(state);
    CTaScriptTreeSerializerXML xml;
    for (auto _ : state)
    {
        CTaScriptTree tree;
        if (!xml.Load(tree, fixture.XmlPath))
            state.SkipWithError("XML load failed");
        state.PauseTiming();
        tree.Empty();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.Xml.size()));
    state.counters["file_MB"] = static_cast<double>(fixture.Xml.size()) / 1e6;
}
BENCHMARK(BM_ScriptTree_LoadXmlFile)->Apply(Sizes);

// The same XML already in memory: the engine's parse (nesting check, TinyXML,
// conversion to the tree) and TinyXML's parse alone.
void BM_ScriptTree_ParseXmlText(benchmark::State& state)
{
    SBenchFixture& fixture = Fixture(state);
    const TTaString<char> text(fixture.Xml.c_str());
    CTaScriptTreeSerializerXML xml;
    for (auto _ : state)
    {
        CTaScriptTree tree;
        if (!xml.Parse(tree, text))
            state.SkipWithError("XML parse failed");
        state.PauseTiming();
        tree.Empty();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.Xml.size()));
}
BENCHMARK(BM_ScriptTree_ParseXmlText)->Apply(Sizes);

void BM_TinyXml_ParseText(benchmark::State& state)
{
    SBenchFixture& fixture = Fixture(state);
    for (auto _ : state)
    {
        TiXmlDocument* document = new TiXmlDocument();
        document->Parse(fixture.Xml.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        if (document->Error())
            state.SkipWithError("TinyXML parse failed");
        state.PauseTiming();
        delete document;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.Xml.size()));
}
BENCHMARK(BM_TinyXml_ParseText)->Apply(Sizes);

// TinyXML's parse with the release of its document, which the engine's parse
// includes.
void BM_TinyXml_ParseTextAndFree(benchmark::State& state)
{
    SBenchFixture& fixture = Fixture(state);
    for (auto _ : state)
    {
        TiXmlDocument document;
        document.Parse(fixture.Xml.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        if (document.Error())
            state.SkipWithError("TinyXML parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.Xml.size()));
}
BENCHMARK(BM_TinyXml_ParseTextAndFree)->Apply(Sizes);

void BM_TinyXml_LoadFile(benchmark::State& state)
{
    SBenchFixture& fixture = Fixture(state);
    for (auto _ : state)
    {
        TiXmlDocument* document = new TiXmlDocument();
        if (!document->LoadFile(fixture.XmlPath.GetText(), TIXML_ENCODING_UNKNOWN))
            state.SkipWithError("TinyXML load failed");
        state.PauseTiming();
        delete document;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.Xml.size()));
}
BENCHMARK(BM_TinyXml_LoadFile)->Apply(Sizes);

// The medians of the SML loads and TinyXML's parses (wall and CPU time) and
// how many times faster the loads are.
void ReportLoadVsParse(benchmark::State& state, const SBenchFixture& fixture, const STaBenchTimes& loads,
                       const STaBenchTimes& parses)
{
    const double load = TaBenchMedian(loads.wall);
    const double loadCpu = TaBenchMedian(loads.cpu);
    const double parse = TaBenchMedian(parses.wall);
    const double parseCpu = TaBenchMedian(parses.cpu);
    state.counters["file_MB"] = static_cast<double>(fixture.Xml.size()) / 1e6;
    state.counters["sml_ms"] = load * 1e3;
    state.counters["tinyxml_ms"] = parse * 1e3;
    state.counters["times"] = load > 0.0 ? parse / load : 0.0;
    state.counters["sml_cpu_ms"] = loadCpu * 1e3;
    state.counters["tinyxml_cpu_ms"] = parseCpu * 1e3;
    state.counters["times_cpu"] = loadCpu > 0.0 ? parseCpu / loadCpu : 0.0;
}

// The SML file's load and TinyXML's parse of the same XML in memory, in turn,
// each iteration; the tree and the document are released untimed. Each side
// then starts from the heap the other left (its freed blocks still to be
// sorted out by the allocator), unlike the separate benchmarks above, where
// each load reuses the memory its own previous iteration freed.
void BM_SmlLoadVsTinyXml(benchmark::State& state)
{
    SBenchFixture& fixture = Fixture(state);
    CTaScriptTreeSerializerSML sml;
    STaBenchTimes loads;
    STaBenchTimes parses;
    for (auto _ : state)
    {
        CTaScriptTree tree;
        bool loaded = false;
        TaBenchTime(loads, [&] { loaded = sml.Load(tree, fixture.SmlPath); });
        if (!loaded)
            state.SkipWithError("SML load failed");
        tree.Empty();

        TiXmlDocument* document = new TiXmlDocument();
        TaBenchTime(parses, [&] { document->Parse(fixture.Xml.c_str(), nullptr, TIXML_ENCODING_UNKNOWN); });
        if (document->Error())
            state.SkipWithError("TinyXML parse failed");
        delete document;
        state.SetIterationTime(loads.wall.back() + parses.wall.back());
    }
    ReportLoadVsParse(state, fixture, loads, parses);
}
BENCHMARK(BM_SmlLoadVsTinyXml)->Arg(1)->Arg(10)->Arg(50)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The same pair in turn, each side timed on a heap its own last run left:
// every iteration loads (and releases) the SML file once untimed, then once
// timed, and has TinyXML parse (and release) the text once untimed, then
// once timed. Both sides are timed within the same moments of the machine's
// load, as in BM_SmlLoadVsTinyXml, but neither starts by sorting out the
// blocks the other just freed -- the state the separate benchmarks above
// measure each side in.
void BM_SmlLoadVsTinyXmlSettled(benchmark::State& state)
{
    SBenchFixture& fixture = Fixture(state);
    CTaScriptTreeSerializerSML sml;
    STaBenchTimes loads;
    STaBenchTimes parses;
    for (auto _ : state)
    {
        bool loaded = true;
        for (int run = 0; run < 2; ++run)
        {
            CTaScriptTree tree;
            if (run == 0)
                loaded = sml.Load(tree, fixture.SmlPath) && loaded;
            else
                TaBenchTime(loads, [&] { loaded = sml.Load(tree, fixture.SmlPath) && loaded; });
            tree.Empty();
        }
        if (!loaded)
            state.SkipWithError("SML load failed");
        for (int run = 0; run < 2; ++run)
        {
            TiXmlDocument* document = new TiXmlDocument();
            if (run == 0)
                document->Parse(fixture.Xml.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
            else
                TaBenchTime(parses, [&] { document->Parse(fixture.Xml.c_str(), nullptr, TIXML_ENCODING_UNKNOWN); });
            if (document->Error())
                state.SkipWithError("TinyXML parse failed");
            delete document;
        }
        state.SetIterationTime(loads.wall.back() + parses.wall.back());
    }
    const double loadCpu = TaBenchMedian(loads.cpu);
    const double parseCpu = TaBenchMedian(parses.cpu);
    state.counters["file_MB"] = static_cast<double>(fixture.Xml.size()) / 1e6;
    state.counters["sml_cpu_ms"] = loadCpu * 1e3;
    state.counters["tinyxml_cpu_ms"] = parseCpu * 1e3;
    state.counters["times_cpu"] = loadCpu > 0.0 ? parseCpu / loadCpu : 0.0;
    const double load = TaBenchMedian(loads.wall);
    state.counters["times"] = load > 0.0 ? TaBenchMedian(parses.wall) / load : 0.0;
}
BENCHMARK(BM_SmlLoadVsTinyXmlSettled)->Arg(1)->Arg(10)->Arg(50)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// Deleting the engine's tree (loaded from the SML file; building not timed)
// beside deleting TinyXML's document of the same XML.
void BM_ScriptTree_DeleteTree(benchmark::State& state)
{
    SBenchFixture& fixture = Fixture(state);
    CTaScriptTreeSerializerSML sml;
    for (auto _ : state)
    {
        state.PauseTiming();
        CTaScriptTree tree;
        if (!sml.Load(tree, fixture.SmlPath))
            state.SkipWithError("SML load failed");
        state.ResumeTiming();
        tree.Empty();
    }
}
BENCHMARK(BM_ScriptTree_DeleteTree)->Apply(Sizes);

void BM_TinyXml_DeleteDocument(benchmark::State& state)
{
    SBenchFixture& fixture = Fixture(state);
    for (auto _ : state)
    {
        state.PauseTiming();
        TiXmlDocument* document = new TiXmlDocument();
        document->Parse(fixture.Xml.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        if (document->Error())
            state.SkipWithError("TinyXML parse failed");
        state.ResumeTiming();
        delete document;
    }
}
BENCHMARK(BM_TinyXml_DeleteDocument)->Apply(Sizes);

// The child of the fresh-process benchmark: one load of the file by that
// side, its wall and CPU seconds written to out as "wall cpu"; false when the
// load failed.
bool FreshProcessLoad(const char* side, const char* path, FILE* out)
{
    bool loaded = false;
    STaBenchTimes times;
    if (std::strcmp(side, "sml") == 0)
    {
        CTaScriptTree tree;
        CTaScriptTreeSerializerSML sml;
        TaBenchTime(times, [&] { loaded = sml.Load(tree, TTaString<char>(path)); });
    }
    else
    {
        TiXmlDocument document;
        TaBenchTime(times, [&] { loaded = document.LoadFile(path, TIXML_ENCODING_UNKNOWN); });
    }
    std::fprintf(out, "%.9f %.9f\n", times.wall.back(), times.cpu.back());
    return loaded;
}

// Starts this program anew to load path with that side; its two times.
bool RunFreshProcess(const char* side, const std::string& path, double& wall, double& cpu)
{
    std::string reply;
    return BenchRunSelf({"--ta-fresh-load", side, path}, reply) &&
           std::sscanf(reply.c_str(), "%lf %lf", &wall, &cpu) == 2;
}

void BM_SmlLoadVsTinyXmlFreshProcess(benchmark::State& state)
{
    SBenchFixture& fixture = Fixture(state);
    STaBenchTimes loads;
    STaBenchTimes parses;
    for (auto _ : state)
    {
        double wall = 0.0;
        double cpu = 0.0;
        if (!RunFreshProcess("sml", fixture.SmlPath.GetText(), wall, cpu))
        {
            state.SkipWithError("SML load failed");
            break;
        }
        loads.wall.push_back(wall);
        loads.cpu.push_back(cpu);
        if (!RunFreshProcess("tinyxml", fixture.XmlPath.GetText(), wall, cpu))
        {
            state.SkipWithError("TinyXML load failed");
            break;
        }
        parses.wall.push_back(wall);
        parses.cpu.push_back(cpu);
        state.SetIterationTime(loads.wall.back() + parses.wall.back());
    }
    // The settled load of the same file: loaded once untimed, then timed.
    STaBenchTimes settled;
    CTaScriptTreeSerializerSML sml;
    for (int run = 0; run < 6; ++run)
    {
        CTaScriptTree tree;
        if (run < 1)
            sml.Load(tree, fixture.SmlPath);
        else
            TaBenchTime(settled, [&] { sml.Load(tree, fixture.SmlPath); });
        tree.Empty();
    }
    ReportLoadVsParse(state, fixture, loads, parses);
    const double loadCpu = TaBenchMedian(loads.cpu);
    const double settledCpu = TaBenchMedian(settled.cpu);
    state.counters["settled_cpu_ms"] = settledCpu * 1e3;
    state.counters["first_vs_settled_cpu"] = settledCpu > 0.0 ? loadCpu / settledCpu : 0.0;
}
BENCHMARK(BM_SmlLoadVsTinyXmlFreshProcess)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The child of BM_SmlLoadVsTinyXmlFreshProcess: side, file, pipe.
    if (argc == 5 && std::strcmp(argv[1], "--ta-fresh-load") == 0)
    {
        FILE* out = fdopen(std::atoi(argv[4]), "w");
        if (!out)
            return 1;
        const bool loaded = FreshProcessLoad(argv[2], argv[3], out);
        std::fclose(out);
        return loaded ? 0 : 1;
    }
    return BenchMain(argc, argv);
}
