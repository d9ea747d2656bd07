// A navigation mesh of squares cut into triangles, with walls of missing
// squares, given both to our navigation mesh and to Detour (Debian
// librecast-dev) as a one-tile mesh of 3-vertex polygons over the same
// integer vertices (cell size 1). Triangle t of one is polygon t of the
// other. Used by the path finder's peer test and its benchmark; whoever
// includes this links Detour.
#pragma once

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <cstring>
#include <random>
#include <vector>

#include "math/TaVector2.h"
#include "math/geometry/TaTriangleDelaunay.h"
#include "physics/TaNavigationMesh.h"

namespace ta_physics_test
{
// width × height squares of 4 units from the origin. Square (x, y) is left
// out when it lies in a wall: every wallEvery-th column (x % wallEvery ==
// wallEvery - 1) except one square in every gapEvery rows, so every part of
// the mesh stays reachable. A square gives two triangles: the lower-left
// (x, y) (x + 1, y) (x, y + 1) and the upper-right (x + 1, y) (x + 1, y + 1)
// (x, y + 1), in grid units of 4.
struct SNavigationGrid
{
    static constexpr int UNIT = 4;

    int width = 0;
    int height = 0;
    std::vector<unsigned short> vertices; // (x, 0, y) per grid vertex, Detour's axes
    std::vector<int> corners;             // 3 vertex indexes per triangle
    std::vector<int> neighbours;          // per triangle, the one across edge e (corner e to e + 1); -1 none

    SNavigationGrid(int gridWidth, int gridHeight, int wallEvery, int gapEvery) : width(gridWidth), height(gridHeight)
    {
        for (int y = 0; y <= height; ++y)
            for (int x = 0; x <= width; ++x)
                vertices.insert(vertices.end(), {static_cast<unsigned short>(UNIT * x), 0,
                                                 static_cast<unsigned short>(UNIT * y)});
        auto walkable = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= width || y >= height)
                return false;
            return wallEvery <= 0 || x % wallEvery != wallEvery - 1 || y % gapEvery == gapEvery / 2;
        };
        // First triangle of each square, -1 for a wall.
        std::vector<int> first(static_cast<size_t>(width * height), -1);
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (walkable(x, y))
                {
                    first[y * width + x] = count;
                    count += 2;
                }
        auto lower = [&](int x, int y) { return walkable(x, y) ? first[y * width + x] : -1; };
        auto upper = [&](int x, int y) { return walkable(x, y) ? first[y * width + x] + 1 : -1; };
        auto vertex = [&](int x, int y) { return y * (width + 1) + x; };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                if (!walkable(x, y))
                    continue;
                corners.insert(corners.end(), {vertex(x, y), vertex(x + 1, y), vertex(x, y + 1)});
                neighbours.insert(neighbours.end(), {upper(x, y - 1), upper(x, y), upper(x - 1, y)});
                corners.insert(corners.end(), {vertex(x + 1, y), vertex(x + 1, y + 1), vertex(x, y + 1)});
                neighbours.insert(neighbours.end(), {lower(x + 1, y), lower(x, y + 1), lower(x, y)});
            }
    }

    int TriangleCount() const { return static_cast<int>(corners.size() / 3); }
    CTaVector2 Point(int v) const { return CTaVector2(vertices[3 * v], vertices[3 * v + 2]); }
    CTaVector2 Corner(int t, int e) const { return Point(corners[3 * t + e]); }
    CTaTriangleDelaunay Triangle(int t) const { return CTaTriangleDelaunay(Corner(t, 0), Corner(t, 1), Corner(t, 2)); }
    // The midpoint of edge e of triangle t (exact: halves of integers).
    CTaVector2 EdgeMidpoint(int t, int e) const
    {
        const CTaVector2 a = Corner(t, e), b = Corner(t, (e + 1) % 3);
        return CTaVector2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    }
    // A point well inside triangle t: uniform over the triangle, then drawn
    // 10 % of the way towards its centroid.
    CTaVector2 RandomPointIn(int t, std::mt19937& random) const
    {
        std::uniform_real_distribution<float> weight(0.0f, 1.0f);
        float u = weight(random), v = weight(random);
        if (u + v > 1.0f)
        {
            u = 1.0f - u;
            v = 1.0f - v;
        }
        const CTaVector2 a = Corner(t, 0), b = Corner(t, 1), c = Corner(t, 2);
        const float x = a.x + u * (b.x - a.x) + v * (c.x - a.x), y = a.y + u * (b.y - a.y) + v * (c.y - a.y);
        const float cx = (a.x + b.x + c.x) / 3.0f, cy = (a.y + b.y + c.y) / 3.0f;
        return CTaVector2(cx + 0.9f * (x - cx), cy + 0.9f * (y - cy));
    }

    // The triangles into the mesh's triangulation, each one's neighbours in
    // its first slots in edge order, then the graph.
    void Fill(CTaNavigationMesh& mesh) const
    {
        CTaDelaunay& triangles = mesh.GetDelaunay();
        for (int t = 0; t < TriangleCount(); ++t)
            triangles.CreateTriangle(Corner(t, 0), Corner(t, 1), Corner(t, 2));
        for (int t = 0; t < TriangleCount(); ++t)
        {
            CTaTriangleDelaunay* triangle = triangles.GetTriangle(t);
            int slot = 0;
            for (int e = 0; e < 3; ++e)
                if (neighbours[3 * t + e] >= 0)
                    triangle->SetNeighbor(slot++, triangles.GetTriangle(neighbours[3 * t + e]));
            while (slot < 3)
                triangle->SetNeighbor(slot++, nullptr);
        }
        mesh.BuildGraph();
    }
};

// The grid's triangles as Detour's build input: 3-vertex polygons with their
// adjacency, integer vertices, cell size 1, bounding-volume tree on.
struct SDetourInput
{
    std::vector<unsigned short> polys;
    std::vector<unsigned short> flags;
    std::vector<unsigned char> areas;
    dtNavMeshCreateParams params;

    explicit SDetourInput(const SNavigationGrid& grid)
    {
        const int polyCount = grid.TriangleCount();
        const int nvp = 3;
        polys.resize(static_cast<size_t>(polyCount) * 2 * nvp);
        for (int t = 0; t < polyCount; ++t)
            for (int e = 0; e < 3; ++e)
            {
                // Detour winds its polygons the other way round: corners in
                // reverse, edge e then joins reversed corners e and e + 1.
                polys[t * 2 * nvp + e] = static_cast<unsigned short>(grid.corners[3 * t + (3 - e) % 3]);
                const int n = grid.neighbours[3 * t + (5 - e) % 3];
                polys[t * 2 * nvp + nvp + e] = n < 0 ? 0xffff : static_cast<unsigned short>(n);
            }
        flags.assign(static_cast<size_t>(polyCount), 1);
        areas.assign(static_cast<size_t>(polyCount), 0);
        std::memset(&params, 0, sizeof(params));
        params.verts = grid.vertices.data();
        params.vertCount = static_cast<int>(grid.vertices.size() / 3);
        params.polys = polys.data();
        params.polyFlags = flags.data();
        params.polyAreas = areas.data();
        params.polyCount = polyCount;
        params.nvp = nvp;
        params.bmax[0] = static_cast<float>(SNavigationGrid::UNIT * grid.width);
        params.bmax[1] = 1.0f;
        params.bmax[2] = static_cast<float>(SNavigationGrid::UNIT * grid.height);
        params.walkableHeight = 2.0f;
        params.walkableRadius = 0.5f;
        params.walkableClimb = 0.5f;
        params.cs = 1.0f;
        params.ch = 1.0f;
        params.buildBvTree = true;
    }
    // params points into the vectors.
    SDetourInput(const SDetourInput&) = delete;
    SDetourInput& operator=(const SDetourInput&) = delete;
};

// The same triangles as a Detour mesh with a query object.
class CDetourGrid
{
public:
    explicit CDetourGrid(const SNavigationGrid& grid)
    {
        SDetourInput input(grid);
        unsigned char* data = nullptr;
        int size = 0;
        m_bOk = dtCreateNavMeshData(&input.params, &data, &size);
        m_pMesh = dtAllocNavMesh();
        m_pQuery = dtAllocNavMeshQuery();
        if (m_bOk && dtStatusFailed(m_pMesh->init(data, size, DT_TILE_FREE_DATA)))
        {
            dtFree(data);
            m_bOk = false;
        }
        m_bOk = m_bOk && dtStatusSucceed(m_pQuery->init(m_pMesh, MAX_NODES));
        m_base = m_bOk ? m_pMesh->getPolyRefBase(m_pMesh->getTileAt(0, 0, 0)) : 0;
    }
    CDetourGrid(const CDetourGrid&) = delete;
    CDetourGrid& operator=(const CDetourGrid&) = delete;
    ~CDetourGrid()
    {
        dtFreeNavMeshQuery(m_pQuery);
        dtFreeNavMesh(m_pMesh);
    }

    bool IsOk() const { return m_bOk; }
    dtPolyRef Ref(int triangle) const { return m_base | static_cast<dtPolyRef>(triangle); }
    int Triangle(dtPolyRef ref) const { return static_cast<int>(ref & ~m_base); }
    dtNavMeshQuery& Query() { return *m_pQuery; }
    const dtQueryFilter& Filter() const { return m_filter; }
    // Our (x, y) in Detour's (x, up, z).
    static void Position(const CTaVector2& p, float out[3])
    {
        out[0] = p.x;
        out[1] = 0.0f;
        out[2] = p.y;
    }

    // The largest node pool Detour takes: enough for a whole mesh of
    // 20,000 polygons.
    static constexpr int MAX_NODES = 65535;

private:
    bool m_bOk = false;
    dtNavMesh* m_pMesh = nullptr;
    dtNavMeshQuery* m_pQuery = nullptr;
    dtQueryFilter m_filter;
    dtPolyRef m_base = 0;
};

} // namespace ta_physics_test
