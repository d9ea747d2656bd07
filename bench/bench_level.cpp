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
#include <benchmark/benchmark.h>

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
    SLevelScene()
    {
        root = std::filesystem::temp_directory_path() / ("ta_bench_level_" + std::to_string(getpid()));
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
        if (!std::getenv("TA_BENCH_LEVEL_KEEP"))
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
    const double load = TaBenchMedian(loads);
    const double parse = TaBenchMedian(parses);
    state.counters["objects"] = objects;
    state.counters["load_ms"] = load * 1e3;
    state.counters["tinyxml_ms"] = parse * 1e3;
    state.counters["ratio"] = parse > 0.0 ? load / parse : 0.0;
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
BENCHMARK(BM_LevelLoadVsTinyXml)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
