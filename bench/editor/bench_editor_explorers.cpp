// The explorers over a level of 10,000 dummy spheres, filled as a level load
// does (dynamic sorting off, the editor's registration walk giving every
// object its two rows, then dynamic sorting on and SortProxyModel), and one
// change of the filter line; beside them the same work on two plain
// QStandardItemModel + QSortFilterProxyModel pairs, each shown by a tree
// view, filled with the same names and filtered with the same wildcard.
// Runs on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QRegExp>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

#include "TaEditorBenchSupport.h"
#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "explorers/QTaItemExplorerModel.h"
#include "files/TaPooledObjectManagerManager.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEditorObjectManager.h"
#include "scene/TaLayerManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"

namespace
{

using namespace ta_editor_bench;

// The two filter texts the filter benchmarks switch between.
const char* const kFilters[2] = {"sphere_1*", "sphere_2*"};

// A level load's fill of the explorers.
void Load()
{
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    CTaEditorObjectManager::GetInstance()->RemoveAllObjectInList();
    explorers->ReinitializeExplorers();
    explorers->SetDynamicSorting(false);
    CTaEditorObjectManager::GetInstance()->UpdateObjectsInEditor();
    explorers->SetDynamicSorting(true);
    explorers->SortProxyModel();
}

// Two plain model, proxy and view sets, one per explorer.
struct SPlainPair
{
    SPlainPair()
    {
        for (int i = 0; i < 2; ++i)
        {
            proxies[i].setSourceModel(&models[i]);
            proxies[i].setFilterCaseSensitivity(Qt::CaseInsensitive);
            views[i].setModel(&proxies[i]);
            views[i].setSortingEnabled(true);
        }
    }
    void Load(const std::vector<QString>& names)
    {
        for (int i = 0; i < 2; ++i)
        {
            models[i].clear();
            proxies[i].setDynamicSortFilter(false);
            for (const QString& name : names)
                models[i].appendRow(new QStandardItem(name));
            proxies[i].setDynamicSortFilter(true);
            proxies[i].sort(0, Qt::AscendingOrder);
        }
    }
    QStandardItemModel models[2];
    QSortFilterProxyModel proxies[2];
    QTreeView views[2];
};

std::vector<QString> Names()
{
    std::vector<QString> names;
    for (int i = 0; i < kObjects; ++i)
        names.push_back(QString::fromStdString(NameOf(i)));
    return names;
}

void BM_ExplorersLoad(benchmark::State& state)
{
    Level();
    for (auto _ : state)
    {
        Load();
        benchmark::DoNotOptimize(QTaExplorerManager::GetInstance()->GetObjectProxy()->rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ExplorersLoad)->Unit(benchmark::kMillisecond);

void BM_PlainModelsLoad(benchmark::State& state)
{
    Level();
    const std::vector<QString> names = Names();
    SPlainPair plain;
    for (auto _ : state)
    {
        plain.Load(names);
        benchmark::DoNotOptimize(plain.proxies[0].rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainModelsLoad)->Unit(benchmark::kMillisecond);

void BM_ExplorersFilterChange(benchmark::State& state)
{
    Level();
    Load();
    QLineEdit* filter = QTaExplorerManager::GetInstance()->GetFilterLineEdit();
    int next = 0;
    for (auto _ : state)
    {
        filter->setText(kFilters[next]);
        next ^= 1;
        benchmark::DoNotOptimize(QTaExplorerManager::GetInstance()->GetObjectProxy()->rowCount());
    }
    filter->clear();
}
BENCHMARK(BM_ExplorersFilterChange)->Unit(benchmark::kMillisecond);

void BM_PlainModelsFilterChange(benchmark::State& state)
{
    Level();
    SPlainPair plain;
    plain.Load(Names());
    int next = 0;
    for (auto _ : state)
    {
        const QRegExp pattern(kFilters[next], Qt::CaseInsensitive, QRegExp::Wildcard);
        for (QSortFilterProxyModel& proxy : plain.proxies)
            proxy.setFilterRegExp(pattern);
        next ^= 1;
        benchmark::DoNotOptimize(plain.proxies[0].rowCount());
    }
}
BENCHMARK(BM_PlainModelsFilterChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunEditorLevelBenchmarks(argc, argv); }
