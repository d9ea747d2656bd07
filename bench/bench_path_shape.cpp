// Distance queries along a 128-point curve: CTaShape::GetTimeAtDistance then
// GetPositionAtTime (segment scan, four-step binary search, one cubic per
// axis), beside the same query written with the standard library and GLM:
// std::lower_bound over a cumulative-length table of the same resolution
// (ten samples per segment) and glm::catmullRom on the four neighbours.
// Both answer the same million distances, drawn once, in the same run.
#define GLM_ENABLE_EXPERIMENTAL
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtx/spline.hpp>

#include <algorithm>
#include <random>
#include <vector>

#include "objects/TaControlPoint.h"
#include "objects/TaShape.h"

namespace
{
constexpr int kPoints = 128;
constexpr int kQueries = 1000000;

struct SCurve
{
    SCurve()
    {
        std::mt19937 random(128);
        std::uniform_real_distribution<float> step(5.0f, 15.0f);
        std::uniform_real_distribution<float> wobble(-10.0f, 10.0f);
        float x = 0.0f;
        for (int i = 0; i < kPoints; ++i)
        {
            x += step(random);
            points.emplace_back(x, wobble(random), wobble(random));
            shape.AddControlPoint(new CTaControlPoint(CTaVector3(points.back().x, points.back().y, points.back().z)));
        }
        // The peer's table: the same eleven samples per segment, summed.
        auto at = [&](int i) {
            if (i < 0)
                return 2.0f * points[0] - points[1];
            if (i >= kPoints)
                return 2.0f * points[kPoints - 1] - points[kPoints - 2];
            return points[size_t(i)];
        };
        table.push_back(0.0f);
        glm::vec3 previous = points[0];
        for (int s = 0; s + 1 < kPoints; ++s)
            for (int k = 1; k <= 10; ++k)
            {
                const glm::vec3 p = glm::catmullRom(at(s - 1), at(s), at(s + 1), at(s + 2), k / 10.0f);
                table.push_back(table.back() + glm::length(p - previous));
                previous = p;
            }
        std::uniform_real_distribution<float> distance(0.0f, shape.GetLength());
        for (int q = 0; q < kQueries; ++q)
            distances.push_back(distance(random));
    }

    glm::vec3 PeerPosition(float d) const
    {
        const auto it = std::lower_bound(table.begin(), table.end(), d);
        const size_t high = std::max<size_t>(1, std::min(table.size() - 1, size_t(it - table.begin())));
        const size_t low = high - 1;
        const float span = table[high] - table[low];
        const float u = (float(low % 10) + (span > 0.0f ? (d - table[low]) / span : 0.0f)) / 10.0f;
        const int s = int(low / 10);
        auto at = [&](int i) { return points[size_t(std::clamp(i, 0, kPoints - 1))]; };
        return glm::catmullRom(at(s - 1), at(s), at(s + 1), at(s + 2), u);
    }

    CTaShape shape{CTaIdentifier("bench"), CTaResource::e_status_loaded};
    std::vector<glm::vec3> points;
    std::vector<float> table;
    std::vector<float> distances;
};

SCurve& Curve()
{
    static SCurve s_curve;
    return s_curve;
}

void BM_ShapeDistanceQueries(benchmark::State& state)
{
    const SCurve& curve = Curve();
    for (auto _ : state)
    {
        for (float d : curve.distances)
        {
            const CTaVector3 p = curve.shape.GetPositionAtTime(curve.shape.GetTimeAtDistance(d));
            benchmark::DoNotOptimize(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_ShapeDistanceQueries)->Unit(benchmark::kMillisecond);

void BM_GlmLowerBoundDistanceQueries(benchmark::State& state)
{
    const SCurve& curve = Curve();
    for (auto _ : state)
    {
        for (float d : curve.distances)
        {
            const glm::vec3 p = curve.PeerPosition(d);
            benchmark::DoNotOptimize(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GlmLowerBoundDistanceQueries)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
