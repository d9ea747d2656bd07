// The end of the editor benchmarks that fill a level of dummy spheres: the
// benchmarks run, then the level is freed while the application still
// stands; the editor's singletons themselves are left to the process's end.
#pragma once

#include <benchmark/benchmark.h>

#include "explorers/QTaExplorerManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEditorObjectManager.h"
#include "scene/TaLayerManager.h"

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
