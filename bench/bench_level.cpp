// Levels of 10k, 40k and 160k objects of every kind the engine reads (2D and
// 3D boxes, circles, spheres, rulers, cameras, collision segments and
// collision shapes with their points, in three layers, a sixth of them
// hidden): CTaLevel::Save writing one and CTaLevel::LoadLevel reading it back
// (objects created in every manager), beside TinyXML parsing the same file
// alone, in the same run. BM_LevelLoadVsTinyXml times both on the same file
// in turn, in each iteration, and reports the median of each and their
// ratio; the sizes show the growth. The level is released outside the timed
// part. TA_BENCH_LEVEL_KEEP=1 keeps the level files (to compare the saves of
// two builds).
//
// BM_LevelReleaseVsTinyXmlFree times the release of a loaded level
// (CTaLevel::ReleaseManager: every object taken out of its layer and its pool
// and destroyed) beside TinyXML freeing its parsed document of the same file
// (the TiXmlDocument's destruction), the load and the parse untimed, and
// reports the medians and their ratio; the sizes show the growth.
//
// BM_LevelLoadVsTinyXmlFreshProcess meets both sides as a game or the editor
// does once per level: each repetition starts this program anew twice (a
// fresh process sharing no heap, page or cache with earlier runs), once to
// set up the managers and load the level file with CTaLevel::LoadLevel
// (objects created in every manager) and once to have TinyXML load and parse
// the same file (TiXmlDocument::LoadFile); each child times its one load
// (wall and thread CPU time, the file already in the page cache) and reports
// it. It reports the medians of both sides, their ratio, and the worst ratio
// of a single repetition.
#include <benchmark/benchmark.h>

#include "TaBenchProcess.h"
#include "TaBenchTiming.h"
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/TaId.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaPointManager.h"
#include "objects/TaRuler.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLevel.h"

namespace
{
// The folder, the managers and one level file per size, made once for the run.
struct SLevelScene
{
    // In folder, or in a folder of this process's own when empty.
    explicit SLevelScene(const char* folder = "")
    {
        root = folder[0] != 0 ? std::filesystem::path(folder)
                              : std::filesystem::temp_directory_path() / ("ta_bench_level_" + std::to_string(getpid()));
        owner = folder[0] == 0;
        std::filesystem::create_directories(root / "Levels");
        generic = root.string() + "/";
        for (char& c : generic)
            c = c == '/' ? '\\' : c;
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(TTaString<char>(generic.c_str()));
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        CTaLayerManager* layers = CTaLayerManager::GetInstance();
        layers->Initialize();
        layers->CreateLayer(CTaIdentifier("layer_background"), CTaVector3(0, 0, -5), true);
        CTaPointManager::GetInstance()->Initialize();
        CTaDummyAABB2Manager::GetInstance()->Initialize();
        CTaDummyAABB3Manager::GetInstance()->Initialize();
        CTaDummyCircleManager::GetInstance()->Initialize();
        CTaDummySphereManager::GetInstance()->Initialize();
        CTaRulerManager::GetInstance()->Initialize();
        CTaCameraManager::GetInstance()->Initialize();
        CTaCollisionSegmentManager::GetInstance()->Initialize();
        CTaCollisionShapeManager::GetInstance()->Initialize();
    }
    ~SLevelScene()
    {
        for (auto& entry : levels)
            delete entry.second;
        std::error_code ec;
        if (owner && !std::getenv("TA_BENCH_LEVEL_KEEP"))
            std::filesystem::remove_all(root, ec);
    }

    // The level of that many objects, saved once; its objects are released
    // again, so each load starts from empty pools.
    CTaLevel* Level(int objects)
    {
        CTaLevel*& level = levels[objects];
        if (level)
            return level;
        for (auto& entry : levels)
        {
            if (entry.second)
                entry.second->ReleaseManager();
        }
        const std::string name = "bench" + std::to_string(objects);
        level = new CTaLevel(CTaIdentifier(name.c_str()));
        Fill(objects);
        level->Save();
        level->ReleaseManager();
        return level;
    }
    TTaString<char> File(int objects) const
    {
        const std::string name = "bench" + std::to_string(objects);
        return TTaString<char>((generic + "Levels\\" + name + "\\" + name + ".level").c_str());
    }
    std::string Path(int objects) const
    {
        const std::string name = "bench" + std::to_string(objects);
        return (root / "Levels" / name / (name + ".level")).string();
    }

    static void Fill(int objects)
    {
        const CTaIdentifier& global = TAID::GetSingleton()->global;
        CTaLayerManager* layers = CTaLayerManager::GetInstance();
        CTaLayer* inLayers[] = {layers->FindLayer(TAID::GetSingleton()->layer_default),
                                layers->FindLayer(CTaIdentifier("layer_gui")),
                                layers->FindLayer(CTaIdentifier("layer_background"))};
        for (int i = 0; i < objects; ++i)
        {
            const CTaIdentifier name(("object_" + std::to_string(i)).c_str());
            const CTaVector3 at(static_cast<float>(i % 97) * 4.0f, static_cast<float>(i % 89) * 2.5f,
                                static_cast<float>(i % 7));
            const CTaVector2 at2(at.x, at.y);
            CTaLayer* layer = inLayers[i % 3];
            const bool shown = i % 6 != 5;
            switch (i % 8)
            {
            case 0:
                CTaDummyAABB2Manager::GetInstance()->CreateDummyAABB2(
                    global, name, layer, shown, at, CTaEulerAngles(0, 0, 0.25f), CTaVector3(1, 1, 1),
                    CTaAABB2(CTaVector2(-1, -1), CTaVector2(1, 1)));
                break;
            case 1:
                CTaDummySphereManager::GetInstance()->CreateDummySphere(global, name, layer, shown, at,
                                                                       CTaEulerAngles(0, 0, 0), CTaVector3(2, 2, 2));
                break;
            case 2:
                CTaRulerManager::GetInstance()->CreateRuler(global, name, layer, CTaRuler::EAxis(i % 2), at, shown);
                break;
            case 3:
                CTaCameraManager::GetInstance()->CreateCamera(global, name, CTaCamera::EType(i % 3),
                                                              at + CTaVector3(0, -300, 100), at, 1.0f, 5000.0f,
                                                              0.75f);
                break;
            case 4:
                CTaDummyAABB3Manager::GetInstance()->CreateDummyAABB3(
                    global, name, layer, shown, at, CTaEulerAngles(0, 0.5f, 0), CTaVector3(1, 1, 1),
                    CTaAABB3(CTaVector3(-1, -1, -1), CTaVector3(1, 2, 3)));
                break;
            case 5:
                CTaDummyCircleManager::GetInstance()->CreateDummyCircle(global, name, layer, shown, at,
                                                                       CTaEulerAngles(0, 0, 0), CTaVector3(3, 3, 3));
                break;
            case 6:
                CTaCollisionSegmentManager::GetInstance()->CreateCollisionSegment(
                    global, name, at2, at2 + CTaVector2(5.0f, 1.0f), 0.5f);
                break;
            default:
            {
                CTaCollisionShape* shape = CTaCollisionShapeManager::GetInstance()->CreateCollisionShape(global, name);
                int index = 0;
                for (const CTaVector2& corner : {CTaVector2(0, 0), CTaVector2(4, 0), CTaVector2(4, 3)})
                    shape->AddPoint(at2 + corner)->SetIndex(index++);
                shape->RenamePoints();
                break;
            }
            }
        }
    }

    std::filesystem::path root;
    bool owner = true;
    std::string generic;
    std::map<int, CTaLevel*> levels;
};

SLevelScene& Scene()
{
    static SLevelScene scene;
    return scene;
}

// One timed load of the level of that many objects; released afterwards.
double TimedLoad(SLevelScene& scene, int objects)
{
    CTaLevel* level = scene.Level(objects);
    CTaFileHandle* handle = nullptr;
    CTaFileSystemUnCached::Open(handle, scene.File(objects), e_file_system_open_mode_read_binary, false);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(level->LoadLevel(handle, CTaLevel::LOAD_ALL));
    const double seconds = TaBenchSeconds(start);
    CTaFileSystemUnCached::Close(handle);
    level->ReleaseManager();
    return seconds;
}

double TimedTinyXml(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    TiXmlDocument document;
    benchmark::DoNotOptimize(document.LoadFile(path.c_str()));
    return TaBenchSeconds(start);
}

void BM_LevelSave(benchmark::State& state)
{
    SLevelScene& scene = Scene();
    const int objects = static_cast<int>(state.range(0));
    CTaLevel* level = scene.Level(objects);
    CTaFileHandle* handle = nullptr;
    CTaFileSystemUnCached::Open(handle, scene.File(objects), e_file_system_open_mode_read_binary, false);
    level->LoadLevel(handle, CTaLevel::LOAD_ALL);
    CTaFileSystemUnCached::Close(handle);
    for (auto _ : state)
        benchmark::DoNotOptimize(level->Save());
    level->ReleaseManager();
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(scene.Path(objects))));
}

void BM_LevelLoad(benchmark::State& state)
{
    SLevelScene& scene = Scene();
    const int objects = static_cast<int>(state.range(0));
    for (auto _ : state)
        state.SetIterationTime(TimedLoad(scene, objects));
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(scene.Path(objects))));
}

void BM_TinyXmlParseLevelFile(benchmark::State& state)
{
    SLevelScene& scene = Scene();
    const int objects = static_cast<int>(state.range(0));
    scene.Level(objects);
    const std::string path = scene.Path(objects);
    for (auto _ : state)
        state.SetIterationTime(TimedTinyXml(path));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

// The medians of ours and theirs (seconds) as "<ours>_ms" and
// "<theirs>_ms", and ours / theirs as "ratio<suffix>".
void ReportMedians(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& theirs,
                   const std::string& ourName, const std::string& theirName, const std::string& suffix = "")
{
    const double our = TaBenchMedian(ours);
    const double their = TaBenchMedian(theirs);
    state.counters[ourName + "_ms"] = our * 1e3;
    state.counters[theirName + "_ms"] = their * 1e3;
    state.counters["ratio" + suffix] = their > 0.0 ? our / their : 0.0;
}

// The medians of the loads and parses and their ratio.
void ReportLoadVsParse(benchmark::State& state, int objects, const std::vector<double>& loads,
                       const std::vector<double>& parses)
{
    state.counters["objects"] = objects;
    ReportMedians(state, loads, parses, "load", "tinyxml");
}

// The load and the parse of the same file in turn, each iteration: the
// medians and load / parse.
void BM_LevelLoadVsTinyXml(benchmark::State& state)
{
    SLevelScene& scene = Scene();
    const int objects = static_cast<int>(state.range(0));
    scene.Level(objects);
    const std::string path = scene.Path(objects);
    std::vector<double> loads;
    std::vector<double> parses;
    for (auto _ : state)
    {
        const double load = TimedLoad(scene, objects);
        const double parse = TimedTinyXml(path);
        loads.push_back(load);
        parses.push_back(parse);
        state.SetIterationTime(load + parse);
    }
    ReportLoadVsParse(state, objects, loads, parses);
}

// A loaded level released, and TinyXML's document of the same file freed, in
// turn, each iteration: the medians and release / free.
void BM_LevelReleaseVsTinyXmlFree(benchmark::State& state)
{
    SLevelScene& scene = Scene();
    const int objects = static_cast<int>(state.range(0));
    CTaLevel* level = scene.Level(objects);
    const std::string path = scene.Path(objects);
    STaBenchTimes releases;
    STaBenchTimes frees;
    for (auto _ : state)
    {
        CTaFileHandle* handle = nullptr;
        CTaFileSystemUnCached::Open(handle, scene.File(objects), e_file_system_open_mode_read_binary, false);
        const bool loaded = level->LoadLevel(handle, CTaLevel::LOAD_ALL);
        CTaFileSystemUnCached::Close(handle);
        TaBenchTime(releases, [&] { level->ReleaseManager(); });
        auto* document = new TiXmlDocument();
        const bool parsed = document->LoadFile(path.c_str());
        TaBenchTime(frees, [&] { delete document; });
        if (!loaded || !parsed)
        {
            state.SkipWithError("a load failed");
            break;
        }
        state.SetIterationTime(releases.wall.back() + frees.wall.back());
    }
    state.counters["objects"] = objects;
    ReportMedians(state, releases.wall, frees.wall, "release", "tinyxml_free");
    ReportMedians(state, releases.cpu, frees.cpu, "release_cpu", "tinyxml_free_cpu", "_cpu");
}

// The child of the fresh-process benchmark: one load of the level of that
// many objects in folder (side "level") or TinyXML's load of its file, the
// wall and CPU seconds written to out; false when the load failed.
bool FreshProcessLoad(const char* side, const char* folder, int objects, FILE* out)
{
    SLevelScene scene(folder);
    bool loaded = false;
    STaBenchTimes times;
    if (std::strcmp(side, "level") == 0)
    {
        const std::string name = "bench" + std::to_string(objects);
        CTaLevel level{CTaIdentifier(name.c_str())};
        CTaFileHandle* handle = nullptr;
        CTaFileSystemUnCached::Open(handle, scene.File(objects), e_file_system_open_mode_read_binary, false);
        TaBenchTime(times, [&] { loaded = level.LoadLevel(handle, CTaLevel::LOAD_ALL); });
        CTaFileSystemUnCached::Close(handle);
        level.ReleaseManager();
    }
    else
    {
        const std::string path = scene.Path(objects);
        TaBenchTime(times, [&] {
            TiXmlDocument document;
            loaded = document.LoadFile(path.c_str());
        });
    }
    std::fprintf(out, "%.9f %.9f\n", times.wall.back(), times.cpu.back());
    return loaded;
}

// Starts this program anew for one load; its wall and CPU seconds added to
// times.
bool RunFreshProcess(const char* side, const std::string& folder, int objects, STaBenchTimes& times)
{
    std::string reply;
    double wall = 0.0;
    double cpu = 0.0;
    if (!BenchRunSelf({"--ta-fresh-load", side, folder, std::to_string(objects)}, reply) ||
        std::sscanf(reply.c_str(), "%lf %lf", &wall, &cpu) != 2)
        return false;
    times.wall.push_back(wall);
    times.cpu.push_back(cpu);
    return true;
}

void BM_LevelLoadVsTinyXmlFreshProcess(benchmark::State& state)
{
    SLevelScene& scene = Scene();
    const int objects = static_cast<int>(state.range(0));
    scene.Level(objects);
    STaBenchTimes loads;
    STaBenchTimes parses;
    for (auto _ : state)
    {
        if (!RunFreshProcess("level", scene.root.string(), objects, loads) ||
            !RunFreshProcess("tinyxml", scene.root.string(), objects, parses))
        {
            state.SkipWithError("a fresh-process load failed");
            break;
        }
        state.SetIterationTime(loads.wall.back() + parses.wall.back());
    }
    ReportLoadVsParse(state, objects, loads.wall, parses.wall);
    // CPU time leaves out the waits for a core of a loaded machine; the
    // worst single repetition of each.
    ReportMedians(state, loads.cpu, parses.cpu, "load_cpu", "tinyxml_cpu", "_cpu");
    double worst = 0.0;
    double worstCpu = 0.0;
    for (size_t i = 0; i < loads.wall.size() && i < parses.wall.size(); ++i)
    {
        worst = std::max(worst, parses.wall[i] > 0.0 ? loads.wall[i] / parses.wall[i] : 0.0);
        worstCpu = std::max(worstCpu, parses.cpu[i] > 0.0 ? loads.cpu[i] / parses.cpu[i] : 0.0);
    }
    state.counters["ratio_max"] = worst;
    state.counters["ratio_cpu_max"] = worstCpu;
}
} // namespace

BENCHMARK(BM_LevelSave)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoad)->Arg(10000)->Arg(40000)->Arg(160000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyXmlParseLevelFile)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The paired forms: five repetitions at each size.
void PairedSizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(10000)->Arg(40000)->Arg(160000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_LevelLoadVsTinyXml)->Apply(PairedSizes);
BENCHMARK(BM_LevelLoadVsTinyXmlFreshProcess)->Apply(PairedSizes);
BENCHMARK(BM_LevelReleaseVsTinyXmlFree)->Apply(PairedSizes);

int main(int argc, char** argv)
{
    // The child of BM_LevelLoadVsTinyXmlFreshProcess: side, folder, objects,
    // pipe.
    if (argc == 6 && std::strcmp(argv[1], "--ta-fresh-load") == 0)
    {
        FILE* out = fdopen(std::atoi(argv[5]), "w");
        if (!out)
            return 1;
        const bool loaded = FreshProcessLoad(argv[2], argv[3], std::atoi(argv[4]), out);
        std::fclose(out);
        return loaded ? 0 : 1;
    }
    return BenchMain(argc, argv);
}
