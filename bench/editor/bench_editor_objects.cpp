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

using namespace ta_editor_bench;

// Empties the editor's list and trees, then registers the level again.
void Register()
{
    CTaEditorObjectManager::GetInstance()->RemoveAllObjectInList();
    QTaExplorerManager::GetInstance()->ReinitializeExplorers();
    CTaEditorObjectManager::GetInstance()->UpdateObjectsInEditor();
}

void BM_UpdateObjectsInEditor(benchmark::State& state)
{
    Level();
    for (auto _ : state)
    {
        Register();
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
    Register();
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
    Register();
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
