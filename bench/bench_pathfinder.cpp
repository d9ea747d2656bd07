// 10,000 path searches between seeded points inside the triangles of meshes
// of about 5k, 20k, 40k and 80k triangles (squares of two triangles, every
// tenth column a wall with a gap every ten rows), radius 0: ComputePath beside
// Detour's dtNavMeshQuery::findPath (Debian librecast-dev) over the same
// triangles as 3-vertex polygons (integer vertices, cell size 1), for the
// same pairs in the same run. Detour is handed the start and goal polygons;
// ComputePath finds its own through the node grid. BM_ComputePathVsDetour
// runs both on the same searches in turn, each iteration, and reports the
// median of each and their ratio; the sizes show the growth.
//
// TA_BENCH_PATH_OUT=<file> writes every path of every size (points as exact
// hexadecimal floats) to the file, to compare the paths of two builds.
#include <benchmark/benchmark.h>

#include "TaBenchProcess.h"

#include "TaBenchTiming.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "core/TaId.h"
#include "physics/TaNavigationGridSupport.h"
#include "physics/TaPathfinder.h"

using ta_physics_test::CDetourGrid;
using ta_physics_test::SNavigationGrid;

namespace
{
constexpr int SEARCHES = 10000;

struct SPair
{
    int from, to;
    CTaVector2 start, goal;
};

// One mesh size: the grid, its mesh in the navigation-mesh manager's pool
// "global", the searches and Detour's copy.
struct SMeshCase
{
    explicit SMeshCase(int rows) : grid(100, rows, 10, 10)
    {
        CTaNavigationMeshManager* meshes = CTaNavigationMeshManager::GetInstance();
        const CTaIdentifier& global = TAID::GetSingleton()->global;
        if (meshes->FindPoolIndex(global) < 0)
        {
            meshes->Initialize();
            CTaPathfinderManager::GetInstance()->Initialize();
        }
        pool = meshes->FindPoolIndex(global);
        mesh = meshes->GetObjectCount(pool);
        CTaNavigationMesh* created =
            meshes->CreateNavigationMesh(global, CTaIdentifier(("bench" + std::to_string(rows)).c_str()));
        grid.Fill(*created);
        CTaPathfinderManager::GetInstance()->Create();

        std::mt19937 random(52);
        std::uniform_int_distribution<int> pick(0, grid.TriangleCount() - 1);
        for (int i = 0; i < SEARCHES; ++i)
        {
            SPair pair;
            pair.from = pick(random);
            pair.to = pick(random);
            pair.start = grid.RandomPointIn(pair.from, random);
            pair.goal = grid.RandomPointIn(pair.to, random);
            pairs.push_back(pair);
        }
        detour = std::make_unique<CDetourGrid>(grid);
        corridor.resize(static_cast<size_t>(grid.TriangleCount()));
    }

    // Every search by ComputePath; the number of path points.
    int64_t RunOurs(FILE* out = nullptr)
    {
        int64_t points = 0;
        for (const SPair& pair : pairs)
        {
            finder.ComputePath(pair.start, pair.goal, 0.0f, pool, mesh);
            finder.CheckPath(path);
            points += path.GetCount();
            if (out)
            {
                for (const CTaVector2& p : path)
                    std::fprintf(out, "%a %a ", static_cast<double>(p.x), static_cast<double>(p.y));
                std::fprintf(out, "\n");
            }
        }
        return points;
    }

    // Every search by Detour's findPath; the number of corridor polygons.
    int64_t RunDetour()
    {
        int64_t polygons = 0;
        for (const SPair& pair : pairs)
        {
            float start[3], goal[3];
            CDetourGrid::Position(pair.start, start);
            CDetourGrid::Position(pair.goal, goal);
            int count = 0;
            detour->Query().findPath(detour->Ref(pair.from), detour->Ref(pair.to), start, goal, &detour->Filter(),
                                     corridor.data(), &count, static_cast<int>(corridor.size()));
            polygons += count;
        }
        return polygons;
    }

    SNavigationGrid grid;
    int pool = 0;
    int mesh = 0;
    std::vector<SPair> pairs;
    std::unique_ptr<CDetourGrid> detour;
    std::vector<dtPolyRef> corridor;
    CTaPathfinderInstance finder;
    CTaArray<CTaVector2> path;
};

SMeshCase& Case(int rows)
{
    static std::map<int, std::unique_ptr<SMeshCase>> s_cases;
    std::unique_ptr<SMeshCase>& found = s_cases[rows];
    if (!found)
        found = std::make_unique<SMeshCase>(rows);
    return *found;
}

void BM_ComputePath(benchmark::State& state)
{
    SMeshCase& mesh = Case(static_cast<int>(state.range(0)));
    int64_t points = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(points = mesh.RunOurs());
    state.counters["triangles"] = mesh.grid.TriangleCount();
    state.counters["path_points"] = static_cast<double>(points);
}

void BM_DetourFindPath(benchmark::State& state)
{
    SMeshCase& mesh = Case(static_cast<int>(state.range(0)));
    if (!mesh.detour->IsOk())
    {
        state.SkipWithError("Detour mesh not built");
        return;
    }
    int64_t polygons = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(polygons = mesh.RunDetour());
    state.counters["triangles"] = mesh.grid.TriangleCount();
    state.counters["corridor_polygons"] = static_cast<double>(polygons);
}

// Both on the same searches in turn: the medians and ours / Detour.
void BM_ComputePathVsDetour(benchmark::State& state)
{
    SMeshCase& mesh = Case(static_cast<int>(state.range(0)));
    if (!mesh.detour->IsOk())
    {
        state.SkipWithError("Detour mesh not built");
        return;
    }
    STaBenchTimes ours;
    STaBenchTimes theirs;
    for (auto _ : state)
    {
        TaBenchTime(ours, [&] { benchmark::DoNotOptimize(mesh.RunOurs()); });
        TaBenchTime(theirs, [&] { benchmark::DoNotOptimize(mesh.RunDetour()); });
        state.SetIterationTime(ours.wall.back() + theirs.wall.back());
    }
    // CPU time leads (the machine may be shared); wall time beside it.
    const double a = TaBenchMedian(ours.cpu);
    const double b = TaBenchMedian(theirs.cpu);
    const double aWall = TaBenchMedian(ours.wall);
    const double bWall = TaBenchMedian(theirs.wall);
    state.counters["triangles"] = mesh.grid.TriangleCount();
    state.counters["ours_ms"] = a * 1e3;
    state.counters["detour_ms"] = b * 1e3;
    state.counters["ratio"] = b > 0.0 ? a / b : 0.0;
    state.counters["ratio_wall"] = bWall > 0.0 ? aWall / bWall : 0.0;
}

// The rows of the four sizes: about 5k, 20k, 40k and 80k triangles.
void Sizes(benchmark::internal::Benchmark* bench)
{
    for (int rows : {28, 110, 220, 440})
        bench->Arg(rows);
}
} // namespace

BENCHMARK(BM_ComputePath)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetourFindPath)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputePathVsDetour)->Apply(Sizes)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (const char* file = std::getenv("TA_BENCH_PATH_OUT"))
    {
        FILE* out = std::fopen(file, "w");
        if (!out)
            return 1;
        for (int rows : {28, 110, 220, 440})
        {
            std::fprintf(out, "rows %d\n", rows);
            Case(rows).RunOurs(out);
        }
        std::fclose(out);
        return 0;
    }
    return BenchMain(argc, argv);
}
