// Particle buckets: Update of 25 buckets of 4,000 particles each (100,000
// particles per frame, steady: as many born as die, dt 1/60), beside a plain
// struct-of-arrays loop doing the same per-particle arithmetic (gravity,
// motion, colour blend, ageing, size, spin, angle fold, removal of the dead)
// over 100,000 particles, in the same run. Figures are ns per particle.
//
// Drawing: Render of 20 buckets of 4,999 particles on the recording back-end
// (its log cleared every frame) beside a plain loop writing the same 20 x
// 4,999 x 6 vertices (corners turned by each particle's angle, colour
// packed) into a memory array, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "TaBenchDriver.h"

#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "platform/gpu/TaGpuRecording.h"
#include "render/TaDisplayDriver.h"
#include "render/TaFullScreenEffectLightning.h"
#include "render/TaShader.h"

namespace
{
constexpr int kBuckets = 25;
constexpr int kParticles = 4000;
constexpr float kDt = 1.0f / 60.0f;

std::unique_ptr<CTaParticleSystemBucketPreset> Preset()
{
    auto preset = std::make_unique<CTaParticleSystemBucketPreset>(CTaIdentifier("bench_bucket"),
                                                                  CTaResource::e_status_loaded);
    preset->m_iDurationMode = 2;
    preset->m_iEmissionRate = kParticles;
    preset->m_iLifeTime = 1000;
    preset->m_iReceiverType = 0;
    preset->m_fRangeMax = 10.0f;
    preset->m_vGravity = CTaVector3(0.0f, 0.0f, -10.0f);
    preset->m_fStartSize = 1.0f;
    preset->m_fEndSize = 3.0f;
    preset->m_fStartAngularSpeed = 90.0f;
    preset->m_fEndAngularSpeed = 180.0f;
    preset->m_fMaxStartAngle = 360.0f;
    preset->m_EndColor = CTaRGBA<float>(0.0f, 0.5f, 1.0f, 0.0f);
    return preset;
}

void BM_BucketUpdate(benchmark::State& state)
{
    CTaFullScreenEffectLightning::SeedRandom(0);
    const auto preset = Preset();
    std::vector<std::unique_ptr<CTaParticleSystemBucket>> buckets;
    for (int i = 0; i < kBuckets; ++i)
    {
        buckets.push_back(std::make_unique<CTaParticleSystemBucket>());
        buckets.back()->Initialize(*preset);
        buckets.back()->Start();
    }
    // Past one life: as many born as die each frame.
    for (int frame = 0; frame < 90; ++frame)
        for (auto& bucket : buckets)
            bucket->Update(kDt);
    int64_t particles = 0;
    for (auto _ : state)
    {
        for (auto& bucket : buckets)
        {
            bucket->Update(kDt);
            particles += bucket->GetParticles().GetCount();
        }
    }
    state.counters["ns_per_particle"] = benchmark::Counter(double(particles) * 1e-9,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BucketUpdate)->Unit(benchmark::kMicrosecond);

// The peer: the same arithmetic over plain arrays; the dead are replaced by
// fresh particles so that the count stays at 100,000.
void BM_PlainStructOfArrays(benchmark::State& state)
{
    const int n = kBuckets * kParticles;
    std::vector<float> px(n), py(n), pz(n), vx(n), vy(n), vz(n), r(n), g(n), b(n), a(n), size(n), age(n),
        angle(n), spin(n);
    for (int i = 0; i < n; ++i)
    {
        age[i] = float(i % kParticles) / float(kParticles);
        vx[i] = float(i % 7) - 3.0f;
        vy[i] = float(i % 5) - 2.0f;
        vz[i] = float(i % 3);
        size[i] = 1.0f;
        spin[i] = 90.0f;
    }
    const float life = 1.0f;
    const float sizeRate = 2.0f;
    const float spinRate = 90.0f;
    int64_t particles = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
        {
            if (age[i] >= life)
            {
                px[i] = py[i] = pz[i] = 0.0f;
                age[i] = 0.0f;
                size[i] = 1.0f;
                spin[i] = 90.0f;
                continue;
            }
            vz[i] += -10.0f * kDt;
            px[i] += vx[i] * kDt;
            py[i] += vy[i] * kDt;
            pz[i] += vz[i] * kDt;
            const float t = std::fmin(std::fmax(age[i] / life, 0.0f), 1.0f);
            r[i] = 1.0f * (1.0f - t);
            g[i] = 1.0f * (1.0f - t) + 0.5f * t;
            b[i] = 1.0f;
            a[i] = 1.0f - t;
            age[i] += kDt;
            size[i] += sizeRate * kDt;
            spin[i] += spinRate * kDt;
            angle[i] += spin[i] * kDt * 0.017453292f;
            if (angle[i] < 0.0f || angle[i] >= 6.2831855f)
                angle[i] = float(std::fmod(double(angle[i]), 6.2831854820251465));
        }
        benchmark::DoNotOptimize(px.data());
        benchmark::ClobberMemory();
        particles += n;
    }
    state.counters["ns_per_particle"] = benchmark::Counter(double(particles) * 1e-9,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainStructOfArrays)->Unit(benchmark::kMicrosecond);
}  // namespace

namespace
{
constexpr int kDrawBuckets = 20;
constexpr int kDrawParticles = 4999;


// 20 buckets of 4,999 particles each, on the recording back-end with the
// particle effect; null when a step failed.
std::vector<std::unique_ptr<CTaParticleSystemBucket>>* DrawBuckets()
{
    static std::vector<std::unique_ptr<CTaParticleSystemBucket>>* s_buckets =
        []() -> std::vector<std::unique_ptr<CTaParticleSystemBucket>>* {
        namespace fs = std::filesystem;
        const fs::path root = fs::temp_directory_path() / "ta_bench_particles";
        fs::remove_all(root);
        fs::create_directories(root / "Shaders");
        fs::create_directories(root / "ParticleSystems" / "Systems");
        // The sample project's particle effect.
        fs::copy_file(fs::path(TA_EXAMPLES_DIR) / "SampleGame" / "Generic" / "Resources" / "Shaders" / "particle.glfx",
                      root / "Shaders" / "particle.fxb");
        if (!ta_bench_driver::Start(64, 64, TA_RENDER_BACKEND_RECORDING))
            return nullptr;
        CTaShaderManager::GetInstance()->Initialize((root / "Shaders").string().c_str(), "", false);
        CTaParticleSystemManager::GetInstance()->Initialize(
            ((root / "ParticleSystems").string() + "/").c_str(), "");
        if (CTaParticleSystemManager::GetInstance()->GetParticleShader() == nullptr)
            return nullptr;
        auto preset = Preset();
        preset->m_iEmissionRate = kDrawParticles;
        preset->m_iDurationMode = 0;
        auto* buckets = new std::vector<std::unique_ptr<CTaParticleSystemBucket>>;
        for (int b = 0; b < kDrawBuckets; ++b)
        {
            auto bucket = std::make_unique<CTaParticleSystemBucket>();
            bucket->Initialize(*preset);
            bucket->Start();
            // One emission of the whole rate at once.
            bucket->Update(0.9999f);
            buckets->push_back(std::move(bucket));
        }
        return buckets;
    }();
    return s_buckets;
}

void BM_BucketRender(benchmark::State& state)
{
    auto* buckets = DrawBuckets();
    if (buckets == nullptr)
    {
        state.SkipWithError("no recording device or particle effect");
        return;
    }
    int64_t particles = 0;
    for (const auto& bucket : *buckets)
        particles += bucket->GetParticles().GetCount();
    const CTaRGBA<float> tint(1.0f, 1.0f, 1.0f, 1.0f);
    for (auto _ : state)
    {
        for (const auto& bucket : *buckets)
            bucket->Render(tint, false);
        TaGpuClearRecordedLog(CTaDisplayDriver::GetInstance()->GetDevice());
    }
    state.counters["particles"] = double(particles);
    state.counters["ns_per_particle"] = benchmark::Counter(
        double(particles), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BucketRender)->Unit(benchmark::kMicrosecond);

struct SPlainVertex
{
    float x, y, z;
    int16_t u, v;
    uint32_t colour;
};

uint32_t PackByte(float c)
{
    return c > 0.0f ? (c >= 1.0f ? 255u : uint32_t(double(c) * 255.0)) : 0u;
}

// The same vertices written by a plain loop: axes of mode 2, turned about z.
void BM_PlainVertexLoop(benchmark::State& state)
{
    auto* buckets = DrawBuckets();
    if (buckets == nullptr)
    {
        state.SkipWithError("no recording device or particle effect");
        return;
    }
    std::vector<SPlainVertex> vertices(size_t(kDrawParticles) * 6);
    int64_t particles = 0;
    for (const auto& bucket : *buckets)
        particles += bucket->GetParticles().GetCount();
    static const int16_t kUV[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (auto _ : state)
    {
        float minimum = 1e30f, maximum = -1e30f;
        for (const auto& bucket : *buckets)
        {
            const auto& list = bucket->GetParticles();
            for (int i = 0; i < list.GetCount(); ++i)
            {
                const CTaParticle& p = list[i];
                const float c = std::cos(p.angle) * p.size, s = std::sin(p.angle) * p.size;
                const float rx = c, ry = s, ux = -s, uy = c;
                const float ax = p.position.x + 0.5f * rx - 0.5f * ux, ay = p.position.y + 0.5f * ry - 0.5f * uy;
                const float corners[4][2] = {{ax, ay}, {ax - rx, ay - ry}, {ax + ux, ay + uy},
                                             {ax + ux - rx, ay + uy - ry}};
                const int order[6] = {0, 1, 2, 2, 1, 3};
                const uint32_t colour = PackByte(p.colour.a) << 24 | PackByte(p.colour.r) << 16 |
                                        PackByte(p.colour.g) << 8 | PackByte(p.colour.b);
                SPlainVertex* out = &vertices[size_t(i) * 6];
                for (int k = 0; k < 6; ++k)
                {
                    out[k] = {corners[order[k]][0], corners[order[k]][1], p.position.z, kUV[k][0], kUV[k][1],
                              colour};
                    minimum = std::min(minimum, out[k].x);
                    maximum = std::max(maximum, out[k].x);
                }
            }
            benchmark::DoNotOptimize(vertices.data());
        }
        benchmark::DoNotOptimize(minimum + maximum);
    }
    state.counters["particles"] = double(particles);
    state.counters["ns_per_particle"] = benchmark::Counter(
        double(particles), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVertexLoop)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
