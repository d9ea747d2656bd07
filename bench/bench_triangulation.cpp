// Constrained Delaunay triangulation of walkable areas of 100 to 80,000
// outline points: a star-shaped container alone, and the same container with
// holes holding a fifth of the points. Beside it, on the same outlines, the
// peer: CGAL's constrained Delaunay triangulation (exact predicates, inexact
// constructions) followed by the usual domain marking (faces at odd nesting
// depth from the infinite face are inside), which is what the engine's
// triangulation produces. The growth exponent is fitted from the sweep by
// scripts outside the program (log-log slope of the times).
//
// TA_BENCH_TRIANGLES_OUT=<file> writes instead every triangle the engine's
// triangulation lists for each benchmark input (in list order, corners and
// neighbour indexes as hexadecimal float bits), so that two builds' results
// can be compared byte for byte.
#include <benchmark/benchmark.h>

#include "TaBenchProcess.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "physics/TaDelaunay.h"
#include "core/TaId.h"
#include "physics/TaCollisionShape.h"
#include "scene/TaMovable.h"

namespace
{
// A real collision shape in no pool; its points go with it.
class CBenchOutline : public CTaCollisionShape
{
public:
    CBenchOutline() : CTaCollisionShape(TAID::GetSingleton()->global, TAID::GetSingleton()->empty_identifier) {}
    ~CBenchOutline() override
    {
        while (GetPointCount() > 0)
        {
            CTaCollisionShapePoint* point = GetShapePoint(0);
            DestroyPoint(point);
        }
    }
    void Add(float x, float y) { AddPoint(CTaVector2(x, y)); }
};

// Deterministic jitter in [0, 1).
double BenchNoise(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return (state >> 8) * (1.0 / 16777216.0);
}

void AddStar(CBenchOutline& outline, uint32_t& state, double cx, double cy, int n, double rMin, double rMax)
{
    const double twoPi = 6.283185307179586;
    for (int i = 0; i < n; ++i)
    {
        const double angle = twoPi * (i + 0.8 * BenchNoise(state)) / n;
        const double radius = rMin + (rMax - rMin) * BenchNoise(state);
        outline.Add(static_cast<float>(cx + radius * std::cos(angle)), static_cast<float>(cy + radius * std::sin(angle)));
    }
}

// A container of `points` points, or of 4/5 of them with the rest in holes
// of 20 points on a grid inside it.
std::vector<std::unique_ptr<CBenchOutline>> MakeArea(int points, bool withHoles)
{
    uint32_t state = 12345u + static_cast<uint32_t>(points);
    std::vector<std::unique_ptr<CBenchOutline>> outlines;
    const int holeCount = withHoles ? points / 5 / 20 : 0;
    outlines.push_back(std::make_unique<CBenchOutline>());
    AddStar(*outlines[0], state, 0.0, 0.0, points - holeCount * 20, 900.0, 1000.0);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(holeCount))));
    for (int h = 0; h < holeCount; ++h)
    {
        const double cell = 1100.0 / side;
        const double cx = -550.0 + cell * (h % side + 0.5);
        const double cy = -550.0 + cell * (h / side + 0.5);
        outlines.push_back(std::make_unique<CBenchOutline>());
        AddStar(*outlines.back(), state, cx, cy, 20, cell * 0.15, cell * 0.35);
    }
    return outlines;
}

void RunTriangulation(benchmark::State& state, bool withHoles)
{
    const int points = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<CBenchOutline>> outlines = MakeArea(points, withHoles);
    CTaArray<CTaCollisionShape*> shapes;
    for (auto& outline : outlines)
        shapes.Add(outline.get());
    int triangles = 0;
    for (auto _ : state)
    {
        CTaDelaunay delaunay;
        if (!delaunay.Triangulate(shapes))
        {
            state.SkipWithError("triangulation failed");
            delaunay.Initialize();
            break;
        }
        triangles = delaunay.GetTriangleCount();
        delaunay.Initialize();
    }
    state.counters["triangles"] = triangles;
    state.SetComplexityN(points);
}

// --- the peer -------------------------------------------------------------------

using CgalKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalVertexBase = CGAL::Triangulation_vertex_base_2<CgalKernel>;
// info: nesting depth from the infinite face, -1 before marking.
using CgalFaceInfo = CGAL::Triangulation_face_base_with_info_2<int, CgalKernel>;
using CgalFaceBase = CGAL::Constrained_triangulation_face_base_2<CgalKernel, CgalFaceInfo>;
using CgalTds = CGAL::Triangulation_data_structure_2<CgalVertexBase, CgalFaceBase>;
using CgalCdt = CGAL::Constrained_Delaunay_triangulation_2<CgalKernel, CgalTds, CGAL::Exact_predicates_tag>;

// Breadth-first over faces, not crossing constraints within one depth; a
// constrained edge leads to the next depth. Returns the number of faces at
// odd depth (inside the container, outside every hole).
int CgalMarkDomains(CgalCdt& cdt)
{
    for (CgalCdt::Face_handle f : cdt.all_face_handles())
        f->info() = -1;
    int inside = 0;
    std::deque<CgalCdt::Face_handle> border{cdt.infinite_face()};
    int depth = 0;
    std::deque<CgalCdt::Face_handle> next;
    while (!border.empty())
    {
        std::deque<CgalCdt::Face_handle> queue;
        for (CgalCdt::Face_handle f : border)
        {
            if (f->info() == -1)
                queue.push_back(f);
        }
        border.clear();
        while (!queue.empty())
        {
            CgalCdt::Face_handle f = queue.front();
            queue.pop_front();
            if (f->info() != -1)
                continue;
            f->info() = depth;
            if (depth % 2 == 1)
                ++inside;
            for (int i = 0; i < 3; ++i)
            {
                CgalCdt::Face_handle n = f->neighbor(i);
                if (n->info() != -1)
                    continue;
                if (cdt.is_constrained(CgalCdt::Edge(f, i)))
                    border.push_back(n);
                else
                    queue.push_back(n);
            }
        }
        ++depth;
    }
    return inside;
}

void RunCgal(benchmark::State& state, bool withHoles)
{
    const int points = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<CBenchOutline>> outlines = MakeArea(points, withHoles);
    std::vector<std::vector<CgalKernel::Point_2>> polygons;
    for (auto& outline : outlines)
    {
        polygons.emplace_back();
        for (int i = 0; i < outline->GetPointCount(); ++i)
        {
            const CTaVector2 p = outline->GetPoint(i)->GetRelativePosition2();
            polygons.back().emplace_back(p.x, p.y);
        }
    }
    int triangles = 0;
    for (auto _ : state)
    {
        CgalCdt cdt;
        for (const auto& polygon : polygons)
            cdt.insert_constraint(polygon.begin(), polygon.end(), true);
        triangles = CgalMarkDomains(cdt);
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = triangles;
    state.SetComplexityN(points);
}

void BM_CgalOutline(benchmark::State& state)
{
    RunCgal(state, false);
}

void BM_CgalOutlineWithHoles(benchmark::State& state)
{
    RunCgal(state, true);
}

void BM_TriangulateOutline(benchmark::State& state)
{
    RunTriangulation(state, false);
}

void BM_TriangulateOutlineWithHoles(benchmark::State& state)
{
    RunTriangulation(state, true);
}
}  // namespace

namespace
{
// Every listed triangle of each benchmark input, in list order.
bool WriteTriangles(const char* file)
{
    FILE* out = std::fopen(file, "w");
    if (!out)
        return false;
    bool sound = true;
    for (const bool withHoles : {false, true})
    {
        for (int points : {100, 250, 500, 1000, 2000, 5000, 10000, 20000, 80000})
        {
            std::vector<std::unique_ptr<CBenchOutline>> outlines = MakeArea(points, withHoles);
            CTaArray<CTaCollisionShape*> shapes;
            for (auto& outline : outlines)
                shapes.Add(outline.get());
            CTaDelaunay delaunay;
            const bool done = delaunay.Triangulate(shapes);
            sound = sound && done;
            std::fprintf(out, "area %d holes %d result %d triangles %d\n", points, withHoles ? 1 : 0, done ? 1 : 0,
                         delaunay.GetTriangleCount());
            std::unordered_map<const CTaTriangleDelaunay*, int> indexOf;
            for (int i = 0; i < delaunay.GetTriangleCount(); ++i)
                indexOf[delaunay.GetTriangle(i)] = i;
            for (int i = 0; i < delaunay.GetTriangleCount(); ++i)
            {
                const CTaTriangleDelaunay* t = delaunay.GetTriangle(i);
                for (int k = 0; k < 3; ++k)
                {
                    uint32_t x;
                    uint32_t y;
                    std::memcpy(&x, &t->GetVertex(k).x, 4);
                    std::memcpy(&y, &t->GetVertex(k).y, 4);
                    const CTaTriangleDelaunay* n = t->GetNeighbor(k);
                    std::fprintf(out, "%08x %08x %d ", x, y, n ? indexOf.at(n) : -1);
                }
                std::fprintf(out, "\n");
            }
            delaunay.Initialize();
        }
    }
    std::fclose(out);
    return sound;
}
} // namespace

void TriangulationSizes(benchmark::internal::Benchmark* b)
{
    for (int n : {100, 250, 500, 1000, 2000, 5000, 10000, 20000, 80000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oAuto);
}

BENCHMARK(BM_TriangulateOutline)->Apply(TriangulationSizes);
BENCHMARK(BM_CgalOutline)->Apply(TriangulationSizes);
BENCHMARK(BM_TriangulateOutlineWithHoles)->Apply(TriangulationSizes);
BENCHMARK(BM_CgalOutlineWithHoles)->Apply(TriangulationSizes);

int main(int argc, char** argv)
{
    if (const char* file = std::getenv("TA_BENCH_TRIANGLES_OUT"))
        return WriteTriangles(file) ? 0 : 1;
    return BenchMain(argc, argv);
}
