// The editor's load of a level of 5,000 dummy spheres (CTaEditorFileManager::
// FileLoad: the engine's load, the editor's object list, both explorer rows
// per object, the settings node, the views) beside the engine's load of the
// same level alone (CTaLevelManager::FindLevelByName), in the same run. Each
// iteration starts from an empty scene; the release is not timed. Runs on
// Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "core/TaId.h"
#include "documents/TaEditorFileManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummySphere.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"

namespace
{

constexpr int kObjects = 5000;

// The Qt application, a generic folder with the level "bench" of kObjects
// spheres, listed by the level manager; made once for the whole run.
struct SProject
{
    SProject()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_editor_file_load";
        static char* argv[] = {name, nullptr};
        application = new QApplication(argc, argv);
        QTaMainWindow::GetInstance();
        const QString generic = folder.path() + "/Generic/";
        QDir().mkpath(generic + "Levels");
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(
            TTaString<char>(QFile::encodeName(generic).constData()));
        const TAID* id = TAID::GetSingleton();
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(id->global);
        CTaLayerManager::GetInstance()->Initialize();
        CTaDummySphereManager::GetInstance()->Initialize();
        CTaCameraManager::GetInstance()->Initialize();
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_level);
        {
            CTaLevel level{CTaIdentifier("bench")};
            CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(id->layer_default);
            for (int i = 0; i < kObjects; ++i)
                CTaDummySphereManager::GetInstance()->CreateDummySphere(
                    id->global, CTaIdentifier(("sphere_" + std::to_string(i)).c_str()), layer, true,
                    CTaVector3(float(i % 100), float(i / 100), 0), CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1));
            level.Save();
            level.ReleaseManager();
        }
        CTaLevelManager::GetInstance()->Initialize("", "");
    }
    QApplication* application = nullptr;
    QTemporaryDir folder;
};

// Kept to the end of the process: the editor's singletons are never
// destroyed, so neither is their application.
SProject& Project()
{
    static SProject* project = new SProject;
    return *project;
}

void BM_EditorFileLoad(benchmark::State& state)
{
    Project();
    for (auto _ : state)
    {
        CTaEditorFileManager::FileLoad("bench.level");
        state.PauseTiming();
        if (!CTaLevelManager::GetInstance()->GetEditorLevel())
        {
            state.SkipWithError("the level did not load");
            break;
        }
        CTaEditorFileManager::FileRelease();
        state.ResumeTiming();
    }
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_EditorFileLoad)->Unit(benchmark::kMillisecond);

void BM_EngineFindLevelByName(benchmark::State& state)
{
    Project();
    for (auto _ : state)
    {
        CTaLevel* level = CTaLevelManager::GetInstance()->FindLevelByName("bench");
        state.PauseTiming();
        if (!level)
        {
            state.SkipWithError("the level did not load");
            break;
        }
        level->Release();
        state.ResumeTiming();
    }
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_EngineFindLevelByName)->Unit(benchmark::kMillisecond);

} // namespace

// The scene is freed and the folder removed before the process ends, while
// the application still stands; the editor's singletons are left to the end.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SProject& project = Project();
    CTaEditorFileManager::FileRelease();
    CTaArray<CTaLevel*>& levels = CTaLevelManager::GetInstance()->GetLevelArray();
    for (int i = 0; i < levels.GetCount(); ++i)
        delete levels[i];
    levels.SetCount(0);
    CTaCameraManager::GetInstance()->Release();
    CTaDummySphereManager::GetInstance()->Release();
    CTaLayerManager::GetInstance()->DestroyAllLayers();
    CTaPooledObjectManagerManager::GetInstance()->Release();
    project.folder.remove();
    return 0;
}
