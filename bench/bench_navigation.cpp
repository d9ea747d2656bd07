// Building a navigation graph (nodes, links with portals, maximum sizes and
// the 16 x 16 node grid) from a 20,000-triangle mesh, beside Detour's
// dtCreateNavMeshData (Debian librecast-dev) over the same triangles given
// as 3-vertex polygons with their adjacency (integer vertices, cell size 1,
// bounding-volume tree on) in the same run.
#include <benchmark/benchmark.h>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>

#include <cstring>
#include <vector>

#include "files/TaPooledObjectManagerManager.h"
#include "physics/TaGraph.h"
#include "physics/TaNavigationMesh.h"

namespace
{
// A grid of side × side squares of 4 units, two triangles each, on integer
// vertices; triangle 2k is the lower-left half of square k, 2k + 1 the
// upper-right half. neighbours[3t + e] is the triangle across edge e of t
// (edge e joins corner e and corner e + 1), -1 on the border.
struct SGridMesh
{
    int side = 0;
    std::vector<unsigned short> vertices; // (x, 0, y) per grid vertex
    std::vector<int> corners;             // 3 per triangle
    std::vector<int> neighbours;          // 3 per triangle

    explicit SGridMesh(int squaresPerSide) : side(squaresPerSide)
    {
        for (int y = 0; y <= side; ++y)
            for (int x = 0; x <= side; ++x)
            {
                vertices.push_back(static_cast<unsigned short>(4 * x));
                vertices.push_back(0);
                vertices.push_back(static_cast<unsigned short>(4 * y));
            }
        auto vertex = [&](int x, int y) { return y * (side + 1) + x; };
        auto square = [&](int x, int y) { return y * side + x; };
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                const int s = square(x, y);
                // Lower-left: (x, y), (x + 1, y), (x, y + 1).
                corners.insert(corners.end(), {vertex(x, y), vertex(x + 1, y), vertex(x, y + 1)});
                neighbours.insert(neighbours.end(), {y > 0 ? 2 * square(x, y - 1) + 1 : -1, 2 * s + 1,
                                                     x > 0 ? 2 * square(x - 1, y) + 1 : -1});
                // Upper-right: (x + 1, y), (x + 1, y + 1), (x, y + 1).
                corners.insert(corners.end(), {vertex(x + 1, y), vertex(x + 1, y + 1), vertex(x, y + 1)});
                neighbours.insert(neighbours.end(), {x + 1 < side ? 2 * square(x + 1, y) : -1,
                                                     y + 1 < side ? 2 * square(x, y + 1) : -1, 2 * s});
            }
    }
    int TriangleCount() const { return static_cast<int>(corners.size() / 3); }
    CTaVector2 Point(int v) const { return CTaVector2(vertices[3 * v], vertices[3 * v + 2]); }
};

const SGridMesh& Mesh()
{
    static const SGridMesh mesh(100); // 20,000 triangles
    return mesh;
}

void BM_BuildGraph(benchmark::State& state)
{
    const SGridMesh& grid = Mesh();
    CTaNavigationMesh mesh(CTaIdentifier("global"), CTaIdentifier("bench"));
    CTaDelaunay& triangles = mesh.GetDelaunay();
    for (int t = 0; t < grid.TriangleCount(); ++t)
        triangles.CreateTriangle(grid.Point(grid.corners[3 * t]), grid.Point(grid.corners[3 * t + 1]),
                                 grid.Point(grid.corners[3 * t + 2]));
    // The triangles keep their corner order or swap the first two; the
    // adjacency is matched to the stored corners by shared edges.
    for (int t = 0; t < grid.TriangleCount(); ++t)
    {
        CTaTriangleDelaunay* triangle = triangles.GetTriangle(t);
        int slot = 0;
        for (int e = 0; e < 3; ++e)
        {
            const int n = grid.neighbours[3 * t + e];
            if (n >= 0)
                triangle->SetNeighbor(slot++, triangles.GetTriangle(n));
        }
        while (slot < 3)
            triangle->SetNeighbor(slot++, nullptr);
    }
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
    const SGridMesh& grid = Mesh();
    const int polyCount = grid.TriangleCount();
    const int nvp = 3;
    std::vector<unsigned short> polys(static_cast<size_t>(polyCount) * 2 * nvp);
    for (int t = 0; t < polyCount; ++t)
        for (int e = 0; e < 3; ++e)
        {
            polys[t * 2 * nvp + e] = static_cast<unsigned short>(grid.corners[3 * t + e]);
            const int n = grid.neighbours[3 * t + e];
            polys[t * 2 * nvp + nvp + e] = n < 0 ? 0xffff : static_cast<unsigned short>(n);
        }
    std::vector<unsigned short> flags(polyCount, 1);
    std::vector<unsigned char> areas(polyCount, 0);

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = grid.vertices.data();
    params.vertCount = static_cast<int>(grid.vertices.size() / 3);
    params.polys = polys.data();
    params.polyFlags = flags.data();
    params.polyAreas = areas.data();
    params.polyCount = polyCount;
    params.nvp = nvp;
    params.bmin[0] = 0.0f;
    params.bmin[1] = 0.0f;
    params.bmin[2] = 0.0f;
    params.bmax[0] = 4.0f * grid.side;
    params.bmax[1] = 1.0f;
    params.bmax[2] = 4.0f * grid.side;
    params.walkableHeight = 2.0f;
    params.walkableRadius = 0.5f;
    params.walkableClimb = 0.5f;
    params.cs = 1.0f;
    params.ch = 1.0f;
    params.buildBvTree = true;
    int bytes = 0;
    for (auto _ : state)
    {
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size))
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
