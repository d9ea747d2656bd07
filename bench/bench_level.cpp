// A level of 10,000 objects (2D boxes, spheres, rulers and cameras in three
// layers): CTaLevel::Save writing it and CTaLevel::LoadLevel reading it back
// (objects created in every manager), beside TinyXML parsing the same file
// alone, in the same run. The level is released outside the timed part.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/TaId.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummySphere.h"
#include "objects/TaRuler.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLevel.h"

namespace
{
constexpr int kObjects = 10000;

// The folder, the managers and the level file, made once for the run.
struct SLevelScene
{
    SLevelScene()
    {
        root = std::filesystem::temp_directory_path() / ("ta_bench_level_" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "Levels");
        std::string generic = root.string() + "/";
        for (char& c : generic)
            c = c == '/' ? '\\' : c;
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(TTaString<char>(generic.c_str()));
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        CTaLayerManager* layers = CTaLayerManager::GetInstance();
        layers->Initialize();
        layers->CreateLayer(CTaIdentifier("layer_background"), CTaVector3(0, 0, -5), true);
        CTaDummyAABB2Manager::GetInstance()->Initialize();
        CTaDummySphereManager::GetInstance()->Initialize();
        CTaRulerManager::GetInstance()->Initialize();
        CTaCameraManager::GetInstance()->Initialize();
        level = new CTaLevel(CTaIdentifier("bench"));
        Fill();
        level->Save();
        file = TTaString<char>((generic + "Levels\\bench\\bench.level").c_str());
        path = (root / "Levels" / "bench" / "bench.level").string();
    }
    ~SLevelScene()
    {
        delete level;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void Fill()
    {
        const CTaIdentifier& global = TAID::GetSingleton()->global;
        CTaLayerManager* layers = CTaLayerManager::GetInstance();
        CTaLayer* inLayers[] = {layers->FindLayer(TAID::GetSingleton()->layer_default),
                                layers->FindLayer(CTaIdentifier("layer_gui")),
                                layers->FindLayer(CTaIdentifier("layer_background"))};
        for (int i = 0; i < kObjects; ++i)
        {
            const CTaIdentifier name(("object_" + std::to_string(i)).c_str());
            const CTaVector3 at(static_cast<float>(i % 97) * 4.0f, static_cast<float>(i % 89) * 2.5f,
                                static_cast<float>(i % 7));
            CTaLayer* layer = inLayers[i % 3];
            switch (i % 4)
            {
            case 0:
                CTaDummyAABB2Manager::GetInstance()->CreateDummyAABB2(
                    global, name, layer, true, at, CTaEulerAngles(0, 0, 0.25f), CTaVector3(1, 1, 1),
                    CTaAABB2(CTaVector2(-1, -1), CTaVector2(1, 1)));
                break;
            case 1:
                CTaDummySphereManager::GetInstance()->CreateDummySphere(global, name, layer, true, at,
                                                                       CTaEulerAngles(0, 0, 0), CTaVector3(2, 2, 2));
                break;
            case 2:
                CTaRulerManager::GetInstance()->CreateRuler(global, name, layer, CTaRuler::EAxis(i % 2), at, true);
                break;
            default:
                CTaCameraManager::GetInstance()->CreateCamera(global, name, CTaCamera::EType(i % 3),
                                                              at + CTaVector3(0, -300, 100), at, 1.0f, 5000.0f,
                                                              0.75f);
                break;
            }
        }
    }

    std::filesystem::path root;
    CTaLevel* level = nullptr;
    TTaString<char> file;
    std::string path;
};

SLevelScene& Scene()
{
    static SLevelScene scene;
    return scene;
}

void BM_LevelSave(benchmark::State& state)
{
    SLevelScene& scene = Scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.level->Save());
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(scene.path)));
}

void BM_LevelLoad(benchmark::State& state)
{
    SLevelScene& scene = Scene();
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.level->ReleaseManager();
        CTaFileHandle* handle = nullptr;
        CTaFileSystemUnCached::Open(handle, scene.file, e_file_system_open_mode_read_binary, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene.level->LoadLevel(handle, CTaLevel::LOAD_ALL));
        state.PauseTiming();
        CTaFileSystemUnCached::Close(handle);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(scene.path)));
}

void BM_TinyXmlParseLevelFile(benchmark::State& state)
{
    SLevelScene& scene = Scene();
    for (auto _ : state)
    {
        TiXmlDocument document;
        benchmark::DoNotOptimize(document.LoadFile(scene.path.c_str()));
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(scene.path)));
}
} // namespace

BENCHMARK(BM_LevelSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyXmlParseLevelFile)->Unit(benchmark::kMillisecond);
