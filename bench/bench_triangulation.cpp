// Constrained Delaunay triangulation of walkable areas of 100 to 5,000
// outline points: a star-shaped container alone, and the same container with
// holes holding a fifth of the points. Every search of the triangulation is
// linear over its triangle list, so the time grows with the square of the
// point count; the reported complexity fit shows it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "math/geometry/TaDelaunay.h"
#include "core/TaId.h"
#include "physics/TaCollisionShape.h"
#include "scene/TaMovable.h"

namespace
{
class CBenchOutline : public CTaCollisionShape
{
public:
    void Add(float x, float y)
    {
        m_points.emplace_back(TAID::GetSingleton()->global, TAID::GetSingleton()->empty_identifier);
        m_points.back().SetRelativePosition(x, y, 0.0f, false);
    }
    int GetPointCount() const override { return static_cast<int>(m_points.size()); }
    CTaMovable* GetPoint(int index) override
    {
        const int n = GetPointCount();
        if (n == 0 || index < 0 || index > n)
            return nullptr;
        return &m_points[index == n ? 0 : index];
    }

private:
    std::vector<CTaMovable> m_points;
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

void BM_TriangulateOutline(benchmark::State& state)
{
    RunTriangulation(state, false);
}

void BM_TriangulateOutlineWithHoles(benchmark::State& state)
{
    RunTriangulation(state, true);
}
}  // namespace

BENCHMARK(BM_TriangulateOutline)
    ->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(3500)->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);
BENCHMARK(BM_TriangulateOutlineWithHoles)
    ->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(3500)->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);
