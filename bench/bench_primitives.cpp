// Appending 100,000 debug shapes -- boxes and spheres, wire and solid, a
// quarter each -- to a line batch and a triangle batch of 1,024 reserved
// vertices (as the primitive manager makes them), beside a plain loop that
// transforms the same stored vertices through the same index sequences into
// a std::vector. Both report vertices per second; the batches and the vector
// keep their storage from one iteration to the next, as frames do.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "TaBenchTiming.h"

#include "render/primitives/TaPrimitiveCurved.h"
#include "render/primitives/TaPrimitiveDrawer.h"
#include "render/primitives/TaPrimitiveLists.h"
#include "render/primitives/TaPrimitiveShapes.h"

namespace
{

constexpr int kShapes = 100000;
constexpr int kStepsX = 4, kStepsZ = 2;

struct SShapes
{
    SShapes()
    {
        const CTaRGBA<float> colour(0.2f, 0.6f, 1.0f, 1.0f);
        for (int i = 0; i < 2; ++i)
        {
            box[i].Initialize(CTaVector3(1, 2, 3), CTaVector3(1, 1, 1), colour);
            box[i].SetRelativePosition(CTaVector3(10, 0, 0), true);
            box[i].SetRelativeRotation(0.3f, 0.2f, 0.1f, true);
            box[i].SetWireFrame(i == 0);
            sphere[i].Initialize(CTaVector3(0, 5, 0), 2.0f, kStepsX, kStepsZ, colour);
            sphere[i].SetRelativeRotation(0.1f, 0.2f, 0.3f, true);
            sphere[i].SetWireFrame(i == 0);
        }
    }
    CTaPrimitiveBox box[2];        // wire, solid
    CTaPrimitiveSphere sphere[2];  // wire, solid
};

// The project's side: the shapes appended to the two batches.
struct SBatchFrame
{
    SShapes shapes;
    CTaPrimitiveLineList lines{1024};
    CTaPrimitiveTriangleList triangles{1024};

    void operator()()
    {
        lines.Reset();
        triangles.Reset();
        for (int i = 0; i < kShapes; ++i)
        {
            CTaPrimitive& shape = (i & 2) ? static_cast<CTaPrimitive&>(shapes.sphere[i & 1])
                                          : static_cast<CTaPrimitive&>(shapes.box[i & 1]);
            shape.RenderWith(&lines, &triangles);
        }
    }
    int64_t Vertices() const { return lines.GetVertexCount() + triangles.GetVertexCount(); }
};

void BM_PrimitiveBatches(benchmark::State& state)
{
    SBatchFrame frame;
    frame();  // the first frame grows the storage; the timed ones reuse it
    int64_t vertices = 0;
    for (auto _ : state)
    {
        frame();
        vertices += frame.Vertices();
        benchmark::DoNotOptimize(frame.lines.GetVertices());
        benchmark::DoNotOptimize(frame.triangles.GetVertices());
    }
    state.counters["vertices/s"] = benchmark::Counter(double(vertices), benchmark::Counter::kIsRate);
    state.counters["vertices"] = double(frame.Vertices());
}
BENCHMARK(BM_PrimitiveBatches)->Unit(benchmark::kMillisecond);

// The same vertex sequences written out as index lists once, then a plain
// transform loop per shape.
std::vector<int> StripEdges(int count)
{
    std::vector<int> out;
    const CTaPrimitiveStripEdgeIndexContainer edges(4 * count - 6);
    for (int i = 0; i < edges.GetCount(); ++i)
        out.push_back(edges.GetIndex(i));
    return out;
}

std::vector<int> StripTriangles(int count)
{
    std::vector<int> out;
    for (int k = 0; k + 2 < count; ++k)
    {
        out.push_back(k);
        out.push_back(k % 2 == 0 ? k + 1 : k + 2);
        out.push_back(k % 2 == 0 ? k + 2 : k + 1);
    }
    return out;
}

void Transform(const CTaMatrix44& m, const STaPrimitiveVertex* source, const std::vector<int>& indices,
               uint32_t colour, std::vector<STaPrimitiveVertex>& out)
{
    for (int index : indices)
    {
        const CTaVector3 p = TaPrimitivePosition(source[index]).TransformPosition(m);
        out.push_back(STaPrimitiveVertex{p.x, p.y, p.z, colour});
    }
}

// The peer: the same vertex sequences through the plain transform loop.
struct SPlainFrame
{
    SShapes shapes;
    const std::vector<int> boxLines{CTaPrimitiveBox::LINE_INDICES, CTaPrimitiveBox::LINE_INDICES + 24};
    const std::vector<int> boxTriangles{CTaPrimitiveBox::TRIANGLE_INDICES, CTaPrimitiveBox::TRIANGLE_INDICES + 36};
    const int band = shapes.sphere[0].GetBandVertexCount();
    const std::vector<int> bandLines = StripEdges(band), bandTriangles = StripTriangles(band);
    const uint32_t colour = TaConvertRGBAToARGB(shapes.box[0].GetColor());
    std::vector<STaPrimitiveVertex> lines, triangles;

    void operator()()
    {
        lines.clear();
        triangles.clear();
        for (int i = 0; i < kShapes; ++i)
        {
            const bool wire = (i & 1) == 0;
            std::vector<STaPrimitiveVertex>& out = wire ? lines : triangles;
            if (i & 2)
            {
                const CTaPrimitiveSphere& sphere = shapes.sphere[i & 1];
                for (int b = 0; b < sphere.GetBandCount(); ++b)
                    Transform(sphere.GetWorldTM(), sphere.GetBand(b), wire ? bandLines : bandTriangles, colour, out);
            }
            else
            {
                const CTaPrimitiveBox& box = shapes.box[i & 1];
                Transform(box.GetWorldTM(), box.GetVertices(), wire ? boxLines : boxTriangles, colour, out);
            }
        }
    }
    int64_t Vertices() const { return int64_t(lines.size() + triangles.size()); }
};

void BM_PlainTransformLoop(benchmark::State& state)
{
    SPlainFrame frame;
    frame();
    int64_t vertices = 0;
    for (auto _ : state)
    {
        frame();
        vertices += frame.Vertices();
        benchmark::DoNotOptimize(frame.lines.data());
        benchmark::DoNotOptimize(frame.triangles.data());
    }
    state.counters["vertices/s"] = benchmark::Counter(double(vertices), benchmark::Counter::kIsRate);
    state.counters["vertices"] = double(frame.Vertices());
}
BENCHMARK(BM_PlainTransformLoop)->Unit(benchmark::kMillisecond);


// Both sides in one iteration, in turn, on the same shapes: medians of each
// side's frame time (thread CPU time) and their ratio; "same_vertices" is 1 when both frames
// produced the same vertices, bit for bit.
void BM_BatchesVsPlainLoop(benchmark::State& state)
{
    SBatchFrame batches;
    SPlainFrame plain;
    batches();
    plain();
    const bool same =
        batches.lines.GetVertexCount() == int(plain.lines.size()) &&
        batches.triangles.GetVertexCount() == int(plain.triangles.size()) &&
        memcmp(batches.lines.GetVertices(), plain.lines.data(), plain.lines.size() * sizeof(STaPrimitiveVertex)) == 0 &&
        memcmp(batches.triangles.GetVertices(), plain.triangles.data(),
               plain.triangles.size() * sizeof(STaPrimitiveVertex)) == 0;
    std::vector<double> batchTimes, plainTimes;
    for (auto _ : state)
    {
        const double batch = TaBenchCpuSecondsOf([&] {
            batches();
            benchmark::DoNotOptimize(batches.lines.GetVertices());
        });
        const double loop = TaBenchCpuSecondsOf([&] {
            plain();
            benchmark::DoNotOptimize(plain.lines.data());
        });
        batchTimes.push_back(batch);
        plainTimes.push_back(loop);
        state.SetIterationTime(batch + loop);
    }
    const double b = TaBenchMedian(batchTimes), p = TaBenchMedian(plainTimes);
    state.counters["batches_ms"] = b * 1e3;
    state.counters["plain_ms"] = p * 1e3;
    state.counters["ratio"] = p > 0.0 ? b / p : 0.0;
    state.counters["same_vertices"] = same ? 1 : 0;
}
BENCHMARK(BM_BatchesVsPlainLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
