// The editor object manager over a level of 10,000 dummy spheres: the full
// registration walk (UpdateObjectsInEditor, with both explorer rows per
// object) beside as many std::map inserts by name, and the manager's
// look-ups by name and by object beside std::map finds by name. Runs on
// Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TaEditorBenchSupport.h"
#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableObject.h"
#include "scene/TaLayerManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"

namespace
{

constexpr int kObjects = 10000;

std::string NameOf(int i) { return "sphere_" + std::to_string(i); }

// The Qt application and a level of kObjects spheres in the pool "global",
// made once for the whole run.
struct SLevel
{
    SLevel()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_editor_objects";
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
    // Empties the editor's list and trees, then registers the level again.
    static void Register()
    {
        CTaEditorObjectManager::GetInstance()->RemoveAllObjectInList();
        QTaExplorerManager::GetInstance()->ReinitializeExplorers();
        CTaEditorObjectManager::GetInstance()->UpdateObjectsInEditor();
    }
    QApplication* application = nullptr;
    std::vector<CTaDummySphere*> spheres;
};

// Kept to the end of the process: the editor's singletons (the main window,
// the explorers) are never destroyed, so neither is their application.
SLevel& Level()
{
    static SLevel* level = new SLevel;
    return *level;
}

void BM_UpdateObjectsInEditor(benchmark::State& state)
{
    Level();
    for (auto _ : state)
    {
        SLevel::Register();
        benchmark::DoNotOptimize(CTaEditorObjectManager::GetInstance()->GetCountObjectInList());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_UpdateObjectsInEditor)->Unit(benchmark::kMillisecond);

void BM_StdMapInsertByName(benchmark::State& state)
{
    SLevel& level = Level();
    std::vector<std::string> names;
    for (int i = 0; i < kObjects; ++i)
        names.push_back(NameOf(i));
    for (auto _ : state)
    {
        std::map<std::string, void*> map;
        for (int i = 0; i < kObjects; ++i)
            map.emplace(names[size_t(i)], level.spheres[size_t(i)]);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_StdMapInsertByName)->Unit(benchmark::kMillisecond);

// One look-up of a name spread over the list per iteration.
void BM_GetObjectInListByName(benchmark::State& state)
{
    Level();
    SLevel::Register();
    std::vector<TTaString<char>> names;
    for (int i = 0; i < kObjects; i += 97)
        names.push_back(TTaString<char>(NameOf(i).c_str()));
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CTaEditorObjectManager::GetInstance()->GetObjectInList(names[next]));
        next = (next + 1) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetObjectInListByName)->Unit(benchmark::kMicrosecond);

void BM_GetPickableFromObject(benchmark::State& state)
{
    SLevel& level = Level();
    SLevel::Register();
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CTaEditorObjectManager::GetInstance()->GetPickableFromObject(level.spheres[next]));
        next = (next + 97) % level.spheres.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetPickableFromObject)->Unit(benchmark::kMicrosecond);

void BM_StdMapFindByName(benchmark::State& state)
{
    SLevel& level = Level();
    std::map<std::string, void*> map;
    for (int i = 0; i < kObjects; ++i)
        map.emplace(NameOf(i), level.spheres[size_t(i)]);
    std::vector<std::string> names;
    for (int i = 0; i < kObjects; i += 97)
        names.push_back(NameOf(i));
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.find(names[next]));
        next = (next + 1) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdMapFindByName)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return RunEditorLevelBenchmarks(argc, argv); }
