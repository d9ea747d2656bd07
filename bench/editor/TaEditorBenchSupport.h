// The editor benchmarks over a level of dummy spheres: the Qt application
// and the level, made once for the run, and the end of the run, which frees
// the level while the application still stands (the editor's singletons
// themselves are left to the process's end).
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>
#include <vector>

#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEditorObjectManager.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "scene/TaLayerManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"

namespace ta_editor_bench
{

constexpr int kObjects = 10000;

inline std::string NameOf(int i) { return "sphere_" + std::to_string(i); }

// The Qt application (offscreen) and kObjects spheres in the pool "global".
struct SLevel
{
    SLevel()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_editor";
        static char* argv[] = {name, nullptr};
        application = new QApplication(argc, argv);
        QTaMainWindow::GetInstance();
        CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
        registry->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        CTaLayerManager::GetInstance()->Initialize();
        CTaDummySphereManager::GetInstance()->Initialize();
        CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
        for (int i = 0; i < kObjects; ++i)
            spheres.push_back(CTaDummySphereManager::GetInstance()->CreateDummySphere(
                TAID::GetSingleton()->global, CTaIdentifier(NameOf(i).c_str()), layer, true, CTaVector3(0, 0, 0),
                CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1)));
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_level);
    }
    QApplication* application = nullptr;
    std::vector<CTaDummySphere*> spheres;
};

// Kept to the end of the process: the editor's singletons (the main window,
// the explorers) are never destroyed, so neither is their application.
inline SLevel& Level()
{
    static SLevel* level = new SLevel;
    return *level;
}

} // namespace ta_editor_bench

inline int RunEditorLevelBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CTaEditorObjectManager::GetInstance()->RemoveAllObjectInList();
    QTaExplorerManager::GetInstance()->ReinitializeExplorers();
    CTaDummySphereManager::GetInstance()->Release();
    CTaLayerManager::GetInstance()->DestroyAllLayers();
    CTaPooledObjectManagerManager::GetInstance()->Release();
    return 0;
}
