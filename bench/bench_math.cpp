// 4x4 matrix products and vector transforms of the engine's math types,
// each beside a plain scalar loop over float arrays written here, on the same
// data in the same run. Each benchmark runs a batch of products or transforms;
// the "time_per_op" counter is the time of one product or one point.
#include "math/TaMatrix44.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
// Batches make one iteration long compared with the cost of the benchmark loop itself.
// SetPerOpCounter divides the batch size out again.
constexpr int kMatrixCount = 1024;
constexpr int kPointCount = 4096;

// A linear congruential generator that advances the caller's state and returns a value from -1 up
// to, but not including, 1.
float NextValue(uint32_t& state)
{
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform.
    state = state * 1103515245u + 12345u;
    // Bits 8 to 23 give 0 to 65535, which is scaled to 0 to just under 2 and shifted down by 1.
    // From state 99 the next state is 1873839200, the 16 bits are 45188 and the result is about
    // 0.379.
    return static_cast<float>((state >> 8) & 0xFFFF) * (1.0f / 32768.0f) - 1.0f;
}

// The seed is taken by value, so the same seed yields the same matrices in each benchmark.
std::vector<CTaMatrix44> MakeMatrices(uint32_t seed)
{
    std::vector<CTaMatrix44> matrices(kMatrixCount);
    for (CTaMatrix44& m : matrices)
    {
        m.setRotation(NextValue(seed) * 3.0f, NextValue(seed) * 1.5f, NextValue(seed) * 3.0f,
                      CTaMatrix44::e_rotation_order_xzy);
        m.scale(CTaVector3(1.5f, 1.5f, 1.5f));
        m.setTranslationOnly(CTaVector3(NextValue(seed) * 100.0f, NextValue(seed) * 100.0f, NextValue(seed) * 100.0f));
    }
    return matrices;
}

std::vector<CTaVector3> MakePoints()
{
    // Fixed, so the transform benchmarks all work on the same points.
    uint32_t seed = 99;
    std::vector<CTaVector3> points(kPointCount);
    for (CTaVector3& p : points)
        p.SetXYZ(NextValue(seed) * 50.0f, NextValue(seed) * 50.0f, NextValue(seed) * 50.0f);
    return points;
}

// Call this after the timed loop, when state.iterations() holds the final number.
void SetPerOpCounter(benchmark::State& state, int opsPerIteration)
{
    state.SetItemsProcessed(state.iterations() * opsPerIteration);
    // The rate flag multiplies by the iterations and divides by the time; kInvert turns that into
    // time per operation. For 1,024 operations and 1,000 iterations in 0.01024 s this gives 10 ns.
    state.counters["time_per_op"] = benchmark::Counter(opsPerIteration,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// The reference product: r = a x b over row-major float[16], three nested loops.
void ScalarProduct(const float* a, const float* b, float* r)
{
    // r must not overlap a or b, because elements are written while later ones still need the
    // inputs. For example r[6] is row 1 of a times column 2 of b: a[4..7] with b[2], b[6], b[10],
    // b[14].
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = sum;
        }
}

// The reference transform: (p, 1) x M, first three columns.
void ScalarTransform(const float* p, const float* m, float* out)
{
    for (int j = 0; j < 3; ++j)
    {
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k)
            sum += p[k] * m[k * 4 + j];
        // w is taken as 1, so the translation in m[12] to m[14] is added as it is. The fourth
        // column is not computed and there is no division by w.
        out[j] = sum + m[12 + j];
    }
}

void BM_Matrix44_MultiplyCorrect(benchmark::State& state)
{
    const std::vector<CTaMatrix44> a = MakeMatrices(1), b = MakeMatrices(2);
    std::vector<CTaMatrix44> r(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            r[i] = a[i].MultiplyCorrect(b[i]);
        // Together with ClobberMemory this makes the compiler treat the results as used, so it
        // cannot drop the loop or the stores.
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
    SetPerOpCounter(state, kMatrixCount);
}
BENCHMARK(BM_Matrix44_MultiplyCorrect);

void BM_Matrix44_MultiplyBugged(benchmark::State& state)
{
    // The same seeds as in the other two product benchmarks, so their times can be compared
    // directly.
    const std::vector<CTaMatrix44> a = MakeMatrices(1), b = MakeMatrices(2);
    std::vector<CTaMatrix44> r(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            r[i] = a[i].MultiplyBugged(b[i]);
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
    SetPerOpCounter(state, kMatrixCount);
}
BENCHMARK(BM_Matrix44_MultiplyBugged);

void BM_Matrix44_ScalarLoopReference(benchmark::State& state)
{
    const std::vector<CTaMatrix44> a = MakeMatrices(1), b = MakeMatrices(2);
    std::vector<CTaMatrix44> r(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            ScalarProduct(a[i].m, b[i].m, r[i].m);
        // Writes straight into the result's array, without returning a matrix by value.
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
    SetPerOpCounter(state, kMatrixCount);
}
BENCHMARK(BM_Matrix44_ScalarLoopReference);

void BM_Vector3_Transform(benchmark::State& state)
{
    // One matrix serves the whole batch, so the loop measures transforms with a fixed matrix and
    // changing points.
    const CTaMatrix44 m = MakeMatrices(3)[0];
    const std::vector<CTaVector3> points = MakePoints();
    std::vector<CTaVector3> out(kPointCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kPointCount; ++i)
            out[i] = points[i].Transform(m);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetPerOpCounter(state, kPointCount);
}
BENCHMARK(BM_Vector3_Transform);

void BM_Vector3_TransformPosition(benchmark::State& state)
{
    CTaMatrix44 m;
    m.setPerpectiveFovRH(1.0f, 1.5f, 0.5f, 500.0f);
    // Row vector order: the rotation, scale and translation come first, the projection second. The
    // perspective part gives points a w other than 1, unlike the matrix of the other transform
    // benchmarks.
    m = MakeMatrices(3)[0].MultiplyCorrect(m);
    const std::vector<CTaVector3> points = MakePoints();
    std::vector<CTaVector3> out(kPointCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kPointCount; ++i)
            out[i] = points[i].TransformPosition(m);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetPerOpCounter(state, kPointCount);
}
BENCHMARK(BM_Vector3_TransformPosition);

void BM_Vector3_TransformNormal(benchmark::State& state)
{
    // The same matrix and points as in BM_Vector3_Transform.
    const CTaMatrix44 m = MakeMatrices(3)[0];
    const std::vector<CTaVector3> points = MakePoints();
    std::vector<CTaVector3> out(kPointCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kPointCount; ++i)
            out[i] = points[i].TransformNormal(m);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetPerOpCounter(state, kPointCount);
}
BENCHMARK(BM_Vector3_TransformNormal);

void BM_Vector3_ScalarLoopReference(benchmark::State& state)
{
    const CTaMatrix44 m = MakeMatrices(3)[0];
    const std::vector<CTaVector3> points = MakePoints();
    std::vector<CTaVector3> out(kPointCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kPointCount; ++i)
            ScalarTransform(&points[i].x, m.m, &out[i].x);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetPerOpCounter(state, kPointCount);
}
BENCHMARK(BM_Vector3_ScalarLoopReference);
}  // namespace
