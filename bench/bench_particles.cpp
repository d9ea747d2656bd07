// Particle buckets: Update of 25 buckets of 4,000 particles each (100,000
// particles per frame, steady: as many born as die, dt 1/60), beside a plain
// struct-of-arrays loop doing the same per-particle arithmetic (gravity,
// motion, colour blend, ageing, size, spin, angle fold, removal of the dead)
// over 100,000 particles, in the same run. Figures are ns per particle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "render/TaFullScreenEffectLightning.h"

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

BENCHMARK_MAIN();
