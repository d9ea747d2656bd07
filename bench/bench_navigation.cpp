// Building a navigation graph (nodes, links with portals, maximum sizes and
// the 16 x 16 node grid) from a 20,000-triangle mesh, beside Detour's
// dtCreateNavMeshData (Debian librecast-dev) over the same triangles given
// as 3-vertex polygons with their adjacency (integer vertices, cell size 1,
// bounding-volume tree on) in the same run.
#include <benchmark/benchmark.h>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>

#include "physics/TaGraph.h"
#include "physics/TaNavigationGridSupport.h"

namespace
{
using ta_physics_test::SDetourInput;
using ta_physics_test::SNavigationGrid;

const SNavigationGrid& Grid()
{
    static const SNavigationGrid grid(100, 100, 0, 0); // 20,000 triangles, no walls
    return grid;
}

void BM_BuildGraph(benchmark::State& state)
{
    CTaNavigationMesh mesh(CTaIdentifier("global"), CTaIdentifier("bench"));
    Grid().Fill(mesh);
    int nodes = 0;
    for (auto _ : state)
    {
        mesh.BuildGraph();
        nodes = mesh.GetGraph()->GetCountNode();
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = nodes;
}

void BM_DetourCreateNavMeshData(benchmark::State& state)
{
    SDetourInput input(Grid());
    int bytes = 0;
    for (auto _ : state)
    {
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&input.params, &data, &size))
        {
            state.SkipWithError("dtCreateNavMeshData failed");
            break;
        }
        bytes = size;
        dtFree(data);
    }
    state.counters["bytes"] = bytes;
}
} // namespace

BENCHMARK(BM_BuildGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetourCreateNavMeshData)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
