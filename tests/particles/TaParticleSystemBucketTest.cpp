#include "particles/TaParticleSystemBucket.h"
#include "objects/TaCamera.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "particles/TaParticleSystemInstance.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaFullScreenEffectLightning.h"
#include "particles/TaParticlesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <memory>
#include <vector>

namespace
{
using ta_particles_test::MakePreset;
using ta_particles_test::PointRunPreset;

bool Finite(const CTaParticle& p)
{
    const float values[] = {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y, p.velocity.z,
                            p.size, p.age, p.angle, p.angularSpeed};
    for (float v : values)
    {
        if (!std::isfinite(v))
        {
            return false;
        }
    }
    return true;
}

bool BoxFinite(const CTaAABB3& box)
{
    return std::isfinite(box.GetMin().x) && std::isfinite(box.GetMin().y) && std::isfinite(box.GetMin().z) &&
           std::isfinite(box.GetMax().x) && std::isfinite(box.GetMax().y) && std::isfinite(box.GetMax().z);
}

// The ring run: radii 1-2, point receiver at (0, 0, 10), middle colour at
// 50 %, start angle 350-370, mode 1 for 500 ms at 32 per second, life 500 ms.
std::unique_ptr<CTaParticleSystemBucketPreset> RingRunPreset()
{
    auto preset = MakePreset(1, 32, 500);
    preset->m_fDuration = 500.0f;
    preset->m_iEmitterType = 2;
    preset->m_fEmitterRingInnerRadius = 1.0f;
    preset->m_fEmitterRingOuterRadius = 2.0f;
    preset->m_iReceiverType = 1;
    preset->m_vReceiverPosition = CTaVector3(0.0f, 0.0f, 10.0f);
    preset->m_bUseMiddleColor = true;
    preset->m_iMiddleColorPosition = 50;
    preset->m_fMinStartAngle = 370.0f;  // read as the larger: the bucket sorts them
    preset->m_fMaxStartAngle = 350.0f;
    preset->m_StartColor = CTaRGBA<float>(1.0f, 0.0f, 0.0f, 1.0f);
    preset->m_MiddleColor = CTaRGBA<float>(0.0f, 1.0f, 0.0f, 1.0f);
    preset->m_EndColor = CTaRGBA<float>(0.0f, 0.0f, 1.0f, 0.0f);
    return preset;
}

// The emission counts: one start, one step.
TEST(ParticleSystemBucket, FirstEmissionCounts)
{
    struct SCase
    {
        int mode, rate;
        float dt;
        int expected;
    };
    const SCase cases[] = {{0, 10, 0.05f, 1}, {0, 1000, 0.05f, 49}, {2, 64, 1.0f / 32.0f, 1}};
    for (const SCase& c : cases)
    {
        CTaParticleSystemBucket bucket;
        auto preset = MakePreset(c.mode, c.rate, 1000);
        bucket.Initialize(*preset);
        ASSERT_FALSE(bucket.Start());
        bucket.Update(c.dt);
        EXPECT_EQ(bucket.GetParticles().GetCount(), c.expected) << "mode " << c.mode << " rate " << c.rate;
        // Mode 0 emits once: the start is over.
        EXPECT_EQ(bucket.IsStarted(), c.mode != 0);
    }
}

// A point emitter run from generator seed 0: 1, 3, 5 ... 63, then 64
// particles; the first particle leaves with the recorded velocity.
TEST(ParticleSystemBucket, SeededPointEmitterRun)
{
    auto preset = PointRunPreset();
    CTaParticleSystemBucket bucket;
    bucket.Initialize(*preset);
    CTaFullScreenEffectLightning::SeedRandom(0);
    bucket.Start();
    for (int step = 0; step < 40; ++step)
    {
        bucket.Update(1.0f / 32.0f);
        const int expected = step < 32 ? 2 * step + 1 : 64;
        ASSERT_EQ(bucket.GetParticles().GetCount(), expected) << "step " << step;
        if (step == 0)
        {
            const CTaParticle& first = bucket.GetParticles()[0];
            EXPECT_NEAR(first.velocity.x, -0.82363f, 1e-4f);
            EXPECT_NEAR(first.velocity.y, -0.32803f, 1e-4f);
            EXPECT_NEAR(first.velocity.z, 0.76266f, 1e-4f);
        }
        for (const CTaParticle& p : bucket.GetParticles())
        {
            ASSERT_TRUE(bucket.GetStaticAABB().Contains(p.position)) << "step " << step;
            ASSERT_GE(p.angle, 0.0f);
            ASSERT_LT(p.angle, 6.2831855f);
        }
    }
}

// A ring emitter with a point receiver at (0, 0, 10) for 500 ms at 32/s,
// life 500 ms:
// 0, 1 ... 16, 16, 15 ... 0; every particle ends its life at z = 10.
TEST(ParticleSystemBucket, RingToReceiverRun)
{
    auto preset = RingRunPreset();
    CTaParticleSystemBucket bucket;
    bucket.Initialize(*preset);
    CTaFullScreenEffectLightning::SeedRandom(0);
    bucket.Start();
    std::vector<int> counts;
    for (int step = 0; step < 40; ++step)
    {
        // Just before its removal a particle has aged a whole life: at z = 10.
        for (const CTaParticle& p : bucket.GetParticles())
        {
            if (p.age >= 0.5f - 1e-6f)
            {
                ASSERT_NEAR(p.position.z, 10.0f, 1e-3f);
            }
            ASSERT_GE(p.angle, 0.0f);
            ASSERT_LT(p.angle, 6.2831855f);
            ASSERT_TRUE(bucket.GetStaticAABB().Contains(p.position));
        }
        bucket.Update(1.0f / 32.0f);
        counts.push_back(bucket.GetParticles().GetCount());
    }
    std::vector<int> expected;
    for (int k = 0; k <= 16; ++k)
        expected.push_back(k);
    for (int k = 16; k >= 0; --k)
        expected.push_back(k);
    while (expected.size() < 40)
        expected.push_back(0);
    // The first step emits nothing: n = trunc(1/32 × 32) − 1 = 0.
    EXPECT_EQ(counts, expected);
}

TEST(ParticleSystemBucket, LifeCycleCases)
{
    // Mode 1 stops after its duration; with restart 0 the bucket stays idle.
    {
        auto preset = MakePreset(1, 10, 500);
        preset->m_fDuration = 2000.0f;
        CTaParticleSystemBucket bucket;
        bucket.Initialize(*preset);
        bucket.Start();
        float time = 0.0f;
        while (time < 2.0f)
        {
            bucket.Update(0.1f);
            time += 0.1f;
        }
        bucket.Update(0.1f);
        EXPECT_FALSE(bucket.IsStarted());
        for (int i = 0; i < 20; ++i)
            bucket.Update(0.1f);
        EXPECT_EQ(bucket.GetParticles().GetCount(), 0);
        EXPECT_FALSE(bucket.IsStarted());
    }
    // A particle whose age equals the life is removed before it moves.
    {
        CTaParticleSystemBucket bucket;
        bucket.Initialize(*MakePreset(0, 10, 500));
        bucket.Start();
        bucket.Update(0.25f);
        ASSERT_EQ(bucket.GetParticles().GetCount(), 1);
        bucket.Update(0.25f);
        bucket.Update(0.25f);
        ASSERT_EQ(bucket.GetParticles().GetCount(), 1);
        EXPECT_FLOAT_EQ(bucket.GetParticles()[0].age, 0.5f);
        bucket.Update(0.25f);
        EXPECT_EQ(bucket.GetParticles().GetCount(), 0);
    }
    // StopEmission, then Start: a fresh start that emits again.
    {
        CTaParticleSystemBucket bucket;
        bucket.Initialize(*MakePreset(2, 100, 1000));
        bucket.Start();
        bucket.Update(0.1f);
        bucket.StopEmission();
        const int count = bucket.GetParticles().GetCount();
        bucket.Update(0.1f);
        EXPECT_EQ(bucket.GetParticles().GetCount(), count);
        EXPECT_FALSE(bucket.Start());
        EXPECT_TRUE(bucket.IsStarted());
        bucket.Update(0.1f);
        EXPECT_EQ(bucket.GetParticles().GetCount(), 9);
    }
}

// A life of 0 or a rate of 0 divides by nothing: particles are born, drawn
// once and removed at the next update, with no NaN anywhere.
TEST(ParticleSystemBucket, ZeroLifeAndZeroRateGiveNoNaN)
{
    struct SCase
    {
        int rate, life;
    };
    const SCase cases[] = {{10, 0}, {0, 1000}, {0, 0}};
    for (const SCase& c : cases)
    {
        auto preset = MakePreset(0, c.rate, c.life);
        preset->m_fStartSize = 1.0f;
        preset->m_fEndSize = 2.0f;
        preset->m_fEndAngularSpeed = 30.0f;
        CTaParticleSystemBucket bucket;
        bucket.Initialize(*preset);
        EXPECT_TRUE(BoxFinite(bucket.GetStaticAABB())) << c.rate << " " << c.life;
        bucket.Start();
        bucket.Update(0.05f);
        ASSERT_EQ(bucket.GetParticles().GetCount(), 1) << c.rate << " " << c.life;
        EXPECT_TRUE(Finite(bucket.GetParticles()[0]));
        bucket.Update(0.05f);
        if (c.life == 0)
        {
            EXPECT_EQ(bucket.GetParticles().GetCount(), 0);
        }
    }
}

// Rate x life past what storage can hold: computed in 64 bits, nothing
// emitted, no crash.
TEST(ParticleSystemBucket, StorageThatCannotBeHadStaysEmpty)
{
    CTaParticleSystemBucket bucket;
    bucket.Initialize(*MakePreset(2, 2000000000, 1000000));
    EXPECT_EQ(bucket.GetMaxParticleCount(), INT32_MAX);
    bucket.Start();
    bucket.Update(0.1f);
    EXPECT_EQ(bucket.GetParticles().GetCount(), 0);
    EXPECT_EQ(bucket.GetVertexBuffer(), nullptr);
}

// What each mode turns the quad to: mode 0 faces a tilted camera (its normal
// towards the eye, its sides across the view), the fixed modes keep their
// planes, the transform modes follow the world's axes. In every mode right x
// up is the facing, so no quad is drawn mirrored.
TEST(ParticleSystemBucket, DisplayAxes)
{
    const CTaVector3 eye(6.0f, -10.0f, 7.0f);
    CTaCamera camera(CTaIdentifier("global"), CTaIdentifier("axes_eye"), true, CTaCamera::EType(1), eye,
                     CTaVector3(0, 0, 0), 1.0f, 1000.0f, 0.7853982f);
    camera.SetViewport(128.0f, 96.0f);
    camera.Update();
    const CTaMatrix44& inverseView = camera.GetInverseViewMatrix();
    const CTaMatrix44 world = CTaMatrix44::makeRotationZ(1.0f);
    const CTaVector3 towardsEye = eye * (1.0f / eye.GetLength());
    for (int mode = 0; mode <= 6; ++mode)
    {
        SCOPED_TRACE(mode);
        CTaVector3 n, r, u;
        ASSERT_TRUE(CTaParticleSystemBucket::GetDisplayAxes(mode, inverseView, world, n, r, u));
        const CTaVector3 cross = r.CrossProduct(u);
        EXPECT_NEAR(n.x, cross.x, 1e-5f);
        EXPECT_NEAR(n.y, cross.y, 1e-5f);
        EXPECT_NEAR(n.z, cross.z, 1e-5f);
        EXPECT_NEAR(1.0f, n.GetLength(), 1e-5f);
    }
    CTaVector3 n, r, u;
    ASSERT_TRUE(CTaParticleSystemBucket::GetDisplayAxes(0, inverseView, world, n, r, u));
    EXPECT_NEAR(1.0f, n.DotProduct(towardsEye), 1e-5f);
    EXPECT_NEAR(0.0f, r.z, 1e-5f) << "the camera is not rolled: its right is level";
    EXPECT_GT(u.z, 0.0f);
    ASSERT_TRUE(CTaParticleSystemBucket::GetDisplayAxes(2, inverseView, world, n, r, u));
    EXPECT_EQ(n.z, 1.0f);
    EXPECT_EQ(r.x, 1.0f);
    EXPECT_EQ(u.y, 1.0f);
    ASSERT_TRUE(CTaParticleSystemBucket::GetDisplayAxes(4, inverseView, world, n, r, u));
    EXPECT_FLOAT_EQ(r.x, -world.m[4]);
    EXPECT_FLOAT_EQ(u.x, world.m[0]);
    EXPECT_FALSE(CTaParticleSystemBucket::GetDisplayAxes(7, inverseView, world, n, r, u));
}

class ParticleBucketBuffers : public ta_render_test::DisplayDriverFixture
{
};

TEST_F(ParticleBucketBuffers, SizesAndRefusals)
{
    ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
    {
        CTaParticleSystemBucket bucket;
        ASSERT_TRUE(bucket.UpdateBuffers(0));
        ASSERT_NE(bucket.GetVertexBuffer(), nullptr);
        EXPECT_EQ(bucket.GetVertexBuffer()->GetVertexCount(), 6);
        EXPECT_EQ(bucket.GetVertexBuffer()->GetStride(), 20);
        ASSERT_TRUE(bucket.UpdateBuffers(4999));
        EXPECT_EQ(bucket.GetVertexBuffer()->GetVertexCount(), 4999 * 6);
        EXPECT_FALSE(bucket.UpdateBuffers(5000));
        EXPECT_EQ(bucket.GetVertexBuffer()->GetVertexCount(), 4999 * 6);
        int memory = 0, video = 0;
        bucket.GetMemoryUsage(memory, video);
        EXPECT_EQ(memory, 56);
        EXPECT_EQ(video, 4999 * 6 * 20);
    }
}
}  // namespace

// Both runs against the reference written in Python from the same rules:
// every particle's fields in array order within 1e-4 (angles modulo 2 pi).
TEST(ParticleSystemBucket, RunsEqualThePythonReference)
{
    const std::string output = ta_particles_test::ReferenceOutput();
    ASSERT_FALSE(output.empty()) << "the reference did not run";
    std::istringstream lines(output);
    const std::unique_ptr<CTaParticleSystemBucketPreset> presets[2] = {PointRunPreset(), RingRunPreset()};
    const char* names[2] = {"point", "ring"};
    int compared = 0;
    for (int run = 0; run < 2; ++run)
    {
        CTaParticleSystemBucket bucket;
        bucket.Initialize(*presets[run]);
        CTaFullScreenEffectLightning::SeedRandom(0);
        bucket.Start();
        for (int step = 0; step < 40; ++step)
        {
            bucket.Update(1.0f / 32.0f);
            std::string word, name;
            int index = 0, count = 0;
            ASSERT_TRUE(lines >> word >> name >> index >> count);
            ASSERT_EQ(word, "step");
            ASSERT_EQ(name, names[run]);
            ASSERT_EQ(index, step);
            ASSERT_EQ(bucket.GetParticles().GetCount(), count) << names[run] << " step " << step;
            for (int i = 0; i < count; ++i)
            {
                double expected[14];
                for (double& value : expected)
                    ASSERT_TRUE(lines >> value);
                const CTaParticle& p = bucket.GetParticles()[i];
                const double actual[14] = {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y,
                                           p.velocity.z, p.colour.r,   p.colour.g,   p.colour.b,   p.colour.a,
                                           p.size,       p.age,        p.angle,      p.angularSpeed};
                for (int k = 0; k < 14; ++k)
                {
                    double difference = std::fabs(actual[k] - expected[k]);
                    if (k == 12)
                    {
                        difference = std::fmod(difference, 2.0 * M_PI);
                        difference = std::min(difference, 2.0 * M_PI - difference);
                    }
                    ASSERT_LT(difference, 1e-4) << names[run] << " step " << step << " particle " << i
                                                << " field " << k;
                }
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 1808);
}

namespace
{
using ta_particles_test::COwner;

// An owned bucket the particle camera cannot see keeps its particles frozen
// while its elapsed time grows; in front of the camera it moves again.
TEST(ParticleSystemBucket, OwnedBucketBehindTheCameraIsFrozen)
{
    CTaCamera camera(CTaIdentifier("global"), CTaIdentifier("eye"), true, CTaCamera::EType(1),
                     CTaVector3(0.0f, -100.0f, 0.0f), CTaVector3(0.0f, 0.0f, 0.0f), 1.0f, 1000.0f, 0.7853982f);
    camera.SetViewport(640.0f, 480.0f);
    camera.Update();
    COwner owner;
    auto preset = MakePreset(2, 100, 5000);
    preset->m_fRangeMax = 1.0f;
    CTaParticleSystemBucket bucket;
    bucket.Initialize(*preset);
    bucket.SetOwner(&owner);
    CTaParticleSystemBucket::s_pParticleCamera = &camera;
    bucket.Start();
    bucket.Update(0.1f);
    ASSERT_GT(bucket.GetParticles().GetCount(), 0);
    EXPECT_TRUE(bucket.IsVisible());
    // Behind the eye.
    owner.SetRelativePosition(CTaVector3(0.0f, -300.0f, 0.0f), true);
    const int count = bucket.GetParticles().GetCount();
    const CTaVector3 position = bucket.GetParticles()[0].position;
    const float elapsed = bucket.GetElapsedTime();
    for (int i = 0; i < 5; ++i)
        bucket.Update(0.1f);
    EXPECT_EQ(bucket.GetParticles().GetCount(), count);
    EXPECT_EQ(bucket.GetParticles()[0].position.x, position.x);
    EXPECT_EQ(bucket.GetParticles()[0].age, 0.0f);
    EXPECT_NEAR(bucket.GetElapsedTime(), elapsed + 0.5f, 1e-5f);
    EXPECT_TRUE(bucket.IsReady());
    owner.SetRelativePosition(CTaVector3(0.0f, 0.0f, 0.0f), true);
    bucket.Update(0.1f);
    EXPECT_GT(bucket.GetParticles().GetCount(), count);
    CTaParticleSystemBucket::s_pParticleCamera = nullptr;
}
}  // namespace

namespace
{
// The static box holds every particle of both runs over 200 steps.
TEST(ParticleSystemBucket, StaticBoxHoldsBothRunsOver200Steps)
{
    const std::unique_ptr<CTaParticleSystemBucketPreset> presets[2] = {PointRunPreset(), RingRunPreset()};
    for (const auto& preset : presets)
    {
        CTaParticleSystemBucket bucket;
        bucket.Initialize(*preset);
        CTaFullScreenEffectLightning::SeedRandom(0);
        bucket.Start();
        int seen = 0;
        for (int step = 0; step < 200; ++step)
        {
            bucket.Update(1.0f / 32.0f);
            for (const CTaParticle& p : bucket.GetParticles())
            {
                ASSERT_TRUE(bucket.GetStaticAABB().Contains(p.position)) << "step " << step;
                ++seen;
            }
        }
        EXPECT_GT(seen, 100);
    }
}

// A delayed bucket neither ages nor emits until its delay has passed; on the
// frame it ends, elapsed restarts from that frame's dt.
TEST(ParticleSystemBucket, DelayedStart)
{
    CTaParticleSystemBucket bucket;
    bucket.Initialize(*MakePreset(2, 100, 1000));
    bucket.SetDelay(250, 0);
    ASSERT_TRUE(bucket.Start());
    bucket.Update(0.1f);
    bucket.Update(0.1f);
    EXPECT_TRUE(bucket.IsDelayed());
    EXPECT_EQ(bucket.GetParticles().GetCount(), 0);
    bucket.Update(0.1f);
    EXPECT_FALSE(bucket.IsDelayed());
    // elapsed 0.1 from that frame: n = trunc(0.1 x 100) - 1 = 9.
    EXPECT_EQ(bucket.GetParticles().GetCount(), 9);
}
}  // namespace
