// 10,000 path searches between seeded points inside the triangles of a
// 20,020-triangle mesh (100 x 110 squares of two triangles, every tenth
// column a wall with a gap every ten rows), radius 0: ComputePath beside
// Detour's dtNavMeshQuery::findPath (Debian librecast-dev) over the same
// triangles as 3-vertex polygons (integer vertices, cell size 1), for the
// same pairs in the same run. Detour is handed the start and goal polygons;
// ComputePath finds its own through the node grid.
#include <benchmark/benchmark.h>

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

const SNavigationGrid& Grid()
{
    static const SNavigationGrid grid(100, 110, 10, 10);
    return grid;
}

const std::vector<SPair>& Pairs()
{
    static const std::vector<SPair> pairs = [] {
        std::mt19937 random(52);
        std::uniform_int_distribution<int> pick(0, Grid().TriangleCount() - 1);
        std::vector<SPair> made;
        for (int i = 0; i < SEARCHES; ++i)
        {
            SPair pair;
            pair.from = pick(random);
            pair.to = pick(random);
            pair.start = Grid().RandomPointIn(pair.from, random);
            pair.goal = Grid().RandomPointIn(pair.to, random);
            made.push_back(pair);
        }
        return made;
    }();
    return pairs;
}

// The mesh in the pool "global" of the navigation-mesh manager, its graph
// built and the finder's lists sized; the pool index.
int MeshPool()
{
    static const int pool = [] {
        CTaNavigationMeshManager* meshes = CTaNavigationMeshManager::GetInstance();
        meshes->Initialize();
        const CTaIdentifier& global = TAID::GetSingleton()->global;
        CTaNavigationMesh* mesh = meshes->CreateNavigationMesh(global, CTaIdentifier("bench"));
        Grid().Fill(*mesh);
        CTaPathfinderManager::GetInstance()->Initialize();
        CTaPathfinderManager::GetInstance()->Create();
        return meshes->FindPoolIndex(global);
    }();
    return pool;
}

void BM_ComputePath(benchmark::State& state)
{
    const int pool = MeshPool();
    const std::vector<SPair>& pairs = Pairs();
    CTaPathfinderInstance finder;
    CTaArray<CTaVector2> path;
    int64_t points = 0;
    for (auto _ : state)
    {
        points = 0;
        for (const SPair& pair : pairs)
        {
            finder.ComputePath(pair.start, pair.goal, 0.0f, pool, 0);
            finder.CheckPath(path);
            points += path.GetCount();
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["triangles"] = Grid().TriangleCount();
    state.counters["path_points"] = static_cast<double>(points);
}

void BM_DetourFindPath(benchmark::State& state)
{
    static CDetourGrid detour(Grid());
    if (!detour.IsOk())
    {
        state.SkipWithError("Detour mesh not built");
        return;
    }
    const std::vector<SPair>& pairs = Pairs();
    std::vector<dtPolyRef> corridor(static_cast<size_t>(Grid().TriangleCount()));
    int64_t polygons = 0;
    for (auto _ : state)
    {
        polygons = 0;
        for (const SPair& pair : pairs)
        {
            float start[3], goal[3];
            CDetourGrid::Position(pair.start, start);
            CDetourGrid::Position(pair.goal, goal);
            int count = 0;
            detour.Query().findPath(detour.Ref(pair.from), detour.Ref(pair.to), start, goal, &detour.Filter(),
                                    corridor.data(), &count, static_cast<int>(corridor.size()));
            polygons += count;
        }
        benchmark::DoNotOptimize(polygons);
    }
    state.counters["triangles"] = Grid().TriangleCount();
    state.counters["corridor_polygons"] = static_cast<double>(polygons);
}
} // namespace

BENCHMARK(BM_ComputePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetourFindPath)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
