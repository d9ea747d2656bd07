// Drawing a bucket: the quads it writes, and what it records on the
// recording back-end with a stand-in particle effect.
#include "objects/TaCamera.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "files/TaBigFileGenerator.h"
#include "render/TaAnimatedTexture.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaTexture.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaShader.h"
#include "support/TaTestSupport.h"
#include "particles/TaParticlesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using SVertex = CTaParticleSystemBucket::SVertex;

// Builds a particle from the values the quad writer is tested with.
CTaParticle MakeParticle(const CTaVector3& position, float size, float angle, const CTaRGBA<float>& colour)
{
    // The braces zero the fields that are not set below, so no case depends on leftover memory.
    CTaParticle p{};
    p.position = position;
    p.colour = colour;
    p.size = size;
    p.angle = angle;
    return p;
}

// Compares with a tolerance because a quarter turn in float leaves tiny remainders where the table
// says 0; the text names the failing case.
void ExpectNear(const SVertex& v, const CTaVector3& expected, const char* what)
{
    EXPECT_NEAR(v.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(v.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(v.z, expected.z, 1e-5f) << what;
}

// Corners, texture coordinates and packed colours as one table.
TEST(ParticleBucketQuads, CornersAndColours)
{
    const CTaRGBA<float> white(1.0f, 1.0f, 1.0f, 1.0f);
    const CTaVector3 zero(0.0f, 0.0f, 0.0f);
    struct SCase
    {
        // The name labels failures, and mode selects the axes the quad is spanned by.
        const char* name;
        int mode;
        CTaParticle particle;
        CTaRGBA<float> tint;
        uint32_t colour;
        // The four corners by texture coordinate: a is (0, 0), b is (0, 1), c is (1, 0) and d is
        // (1, 1).
        CTaVector3 a, b, c, d;
    };
    // In the first case the tint halves alpha, and the products times 255 are truncated: 0.5 gives
    // 127.5 and so 7F, 0.25 gives 63.75 and so 3F, packed as alpha, red, green, blue into
    // 7FFF7F3F. Values above 1 are held at FF. Size is the full edge, so size 2 puts corners 1
    // away from the centre, and size 0 folds them all onto the position.
    const SCase cases[] = {
        {"tinted colour", 1, MakeParticle(zero, 2.0f, 0.0f, CTaRGBA<float>(1.0f, 0.5f, 0.25f, 1.0f)),
         CTaRGBA<float>(1.0f, 1.0f, 1.0f, 0.5f), 0x7FFF7F3Fu, CTaVector3(-1, -1, 0), CTaVector3(-1, 1, 0),
         CTaVector3(1, -1, 0), CTaVector3(1, 1, 0)},
        {"colour above 1", 1, MakeParticle(zero, 2.0f, 0.0f, CTaRGBA<float>(1.5f, 1.5f, 1.5f, 1.5f)), white,
         0xFFFFFFFFu, CTaVector3(-1, -1, 0), CTaVector3(-1, 1, 0), CTaVector3(1, -1, 0), CTaVector3(1, 1, 0)},
        {"size 0", 3, MakeParticle(CTaVector3(1, 2, 3), 0.0f, 1.0f, white), white, 0xFFFFFFFFu,
         CTaVector3(1, 2, 3), CTaVector3(1, 2, 3), CTaVector3(1, 2, 3), CTaVector3(1, 2, 3)},
        {"mode 2 at 90 degrees", 2, MakeParticle(zero, 2.0f, 1.5707964f, white), white, 0xFFFFFFFFu,
         CTaVector3(1, 1, 0), CTaVector3(1, -1, 0), CTaVector3(-1, 1, 0), CTaVector3(-1, -1, 0)},
        {"mode 3 moved", 3, MakeParticle(CTaVector3(5, 0, 0), 2.0f, 0.0f, white), white, 0xFFFFFFFFu,
         CTaVector3(6, 0, -1), CTaVector3(4, 0, -1), CTaVector3(6, 0, 1), CTaVector3(4, 0, 1)},
    };
    const CTaMatrix44 identity = CTaMatrix44::makeIdentity();
    for (const SCase& c : cases)
    {
        CTaVector3 n, r, u;
        // Ends the test on failure, since WriteQuads would otherwise work with axes that may not
        // have been filled in.
        ASSERT_TRUE(CTaParticleSystemBucket::GetDisplayAxes(c.mode, identity, identity, n, r, u));
        SVertex v[6];
        CTaAABB3 box;
        // Emptied for each case, so that no extent of an earlier quad is carried over.
        box.SetEmpty();
        CTaParticleSystemBucket::WriteQuads(&c.particle, 1, n, r, u, c.tint, v, box);
        // Six vertices form two triangles, a-b-c and c-b-d, which share the edge between b and c.
        // That is why b and c are each checked twice.
        ExpectNear(v[0], c.a, c.name);
        ExpectNear(v[1], c.b, c.name);
        ExpectNear(v[2], c.c, c.name);
        ExpectNear(v[3], c.c, c.name);
        ExpectNear(v[4], c.b, c.name);
        ExpectNear(v[5], c.d, c.name);
        // The coordinates follow the same order as the corners, so entries 2 and 3 are equal, as
        // are entries 1 and 4.
        const int uv[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_EQ(v[k].u, uv[k][0]) << c.name << " " << k;
            EXPECT_EQ(v[k].v, uv[k][1]) << c.name << " " << k;
            EXPECT_EQ(v[k].colour, c.colour) << c.name << " " << k;
        }
    }
    // A member added to the vertex or widened fails the build here.
    static_assert(sizeof(SVertex) == 20, "the particle vertex is 20 bytes");
}

// The packed colour is the colour conversion's for every channel value
// (truncated products near whole numbers, negatives, above 1, NaN), and the
// box holds exactly the corners written, whatever the angle.
TEST(ParticleBucketQuads, ColoursAndBoxOverManyParticles)
{
    // The hand-picked values sit where a faster packing would most likely differ from the
    // conversion: out of range, not a number, and on or just below a whole number of 255ths.
    std::vector<float> values = {-0.5f, 0.0f, 1.0f, 1.5f, std::nanf(""), 0.2f, 0.6f, 127.0f / 255.0f,
                                 128.0f / 255.0f, 254.99999f / 255.0f};
    // Adds 1001 even steps from 0 to 1, which makes 1011 particles together with the ten values
    // above.
    for (int i = 0; i <= 1000; ++i)
    {
        values.push_back(float(i) / 1000.0f);
    }
    std::vector<CTaParticle> particles;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float v = values[i];
        // The periods 7, 5 and 3 share no factor, so a position repeats only after 105 particles.
        // Size cycles through four values and the angle grows past many full turns.
        const CTaVector3 position(float(i % 7) - 3.0f, float(i % 5) * 0.5f, -float(i % 3));
        particles.push_back(
            MakeParticle(position, 0.5f + float(i % 4), float(i) * 0.37f, CTaRGBA<float>(v, 1.0f - v, v * 0.7f, v)));
    }
    const CTaRGBA<float> tint(1.0f, 0.9f, 1.0f, 0.5f);
    CTaVector3 n, r, u;
    const CTaMatrix44 identity = CTaMatrix44::makeIdentity();
    // A turn about z with cosine 0.8 and sine 0.6, whose squares add up to 1, so there is no
    // scale; the last row holds the move.
    const CTaMatrix44 world(0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1);
    CTaParticleSystemBucket::GetParticleFrameAxes(6, identity, world, n, r, u);
    // WriteQuads gets a bare pointer, so the caller must provide six vertices for each particle.
    std::vector<SVertex> vertices(particles.size() * 6);
    CTaAABB3 box;
    box.SetEmpty();
    CTaParticleSystemBucket::WriteQuads(particles.data(), int(particles.size()), n, r, u, tint, vertices.data(), box);
    // Starts inside out, so the first vertex sets both bounds.
    CTaVector3 low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
    for (size_t i = 0; i < particles.size(); ++i)
    {
        const CTaRGBA<float>& c = particles[i].colour;
        // The expected colour is computed from the tinted channels with the general conversion,
        // apart from WriteQuads, and must match to the bit.
        const uint32_t expected =
            TaConvertRGBAToARGB(CTaRGBA<float>(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a));
        ASSERT_EQ(vertices[i * 6].colour, expected) << "value " << values[i];
        for (int k = 0; k < 6; ++k)
        {
            const SVertex& v = vertices[i * 6 + size_t(k)];
            ASSERT_EQ(v.colour, expected);
            low = CTaVector3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
            high = CTaVector3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
        }
    }
    // Compared exactly: the box has to come from the very floats stored in the vertices. A box
    // estimated from centre and size would fail.
    EXPECT_EQ(box.GetMin().x, low.x);
    EXPECT_EQ(box.GetMin().y, low.y);
    EXPECT_EQ(box.GetMin().z, low.z);
    EXPECT_EQ(box.GetMax().x, high.x);
    EXPECT_EQ(box.GetMax().y, high.y);
    EXPECT_EQ(box.GetMax().z, high.z);
}

// Mode 0 follows the camera, modes 4 to 6 the world matrix; every mode is
// brought into the particle frame by the transposed rotation (scale left in
// the world rows), and a mode outside 0 to 6 is mode 0.
TEST(ParticleBucketQuads, AxesInTheParticleFrame)
{
    // Turned 90 degrees about z (x to y), scaled 2, moved.
    const CTaMatrix44 world(0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1);
    // A camera whose own axes are x' = (0, 0, 1), y' = (1, 0, 0), z' = (0, 1, 0).
    const CTaMatrix44 inverseView(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 9, 9, 9, 1);
    // The expected axes of one mode, already turned into the particle frame.
    struct SCase
    {
        int mode;
        CTaVector3 facing, right, up;
    };
    // The world's rotation turns x to y: (a, b, c) in the world is (b, -a, c)
    // in the particle frame. Mode 0 (and a mode outside the table) faces the
    // camera: normal along its back axis z', sides along x' and y'.
    const SCase cases[] = {
        {0, CTaVector3(1, 0, 0), CTaVector3(0, 0, 1), CTaVector3(0, -1, 0)},
        {9, CTaVector3(1, 0, 0), CTaVector3(0, 0, 1), CTaVector3(0, -1, 0)},
        {2, CTaVector3(0, 0, 1), CTaVector3(0, -1, 0), CTaVector3(1, 0, 0)},
        {4, CTaVector3(0, 0, 2), CTaVector3(0, -2, 0), CTaVector3(2, 0, 0)},
        {5, CTaVector3(0, 0, 2), CTaVector3(2, 0, 0), CTaVector3(0, 2, 0)},
        {6, CTaVector3(0, -2, 0), CTaVector3(2, 0, 0), CTaVector3(0, 0, 2)},
    };
    // Worked for mode 5: the world's x row (0, 2, 0) becomes (2, 0, 0) by the rule above, and its
    // y row (-2, 0, 0) becomes (0, 2, 0). The length 2 remains because only the rotation is
    // undone.
    for (const SCase& c : cases)
    {
        CTaVector3 n, r, u;
        // The moves in both matrices, (5, 6, 7) and (9, 9, 9), must not show up in any result,
        // since axes are directions.
        CTaParticleSystemBucket::GetParticleFrameAxes(c.mode, inverseView, world, n, r, u);
        const CTaVector3 got[3] = {n, r, u};
        const CTaVector3 want[3] = {c.facing, c.right, c.up};
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(got[k].x, want[k].x, 1e-5f) << "mode " << c.mode << " axis " << k;
            EXPECT_NEAR(got[k].y, want[k].y, 1e-5f) << "mode " << c.mode << " axis " << k;
            EXPECT_NEAR(got[k].z, want[k].z, 1e-5f) << "mode " << c.mode << " axis " << k;
        }
    }
}

using ta_particles_test::kParticleEffect;

// A preset with a point emitter standing still: every particle at the
// origin, size 2, drawn in the x-y plane.
std::unique_ptr<CTaParticleSystemBucketPreset> StillPreset(int mode, int rate, int blend)
{
    // Returned by pointer so that a test can change single members before handing the preset to a
    // bucket.
    auto preset = std::make_unique<CTaParticleSystemBucketPreset>(CTaIdentifier("still"),
                                                                  CTaResource::e_status_loaded);
    preset->m_iDurationMode = mode;
    preset->m_fDuration = 1000.0f;
    preset->m_iEmissionRate = rate;
    preset->m_iLifeTime = 1000;
    preset->m_iBlendMode = blend;
    preset->m_iDisplayMode = 2;
    // Equal start and end sizes keep the quad the same whatever the particle's age.
    preset->m_fStartSize = 2.0f;
    preset->m_fEndSize = 2.0f;
    // A range of 0 keeps the particles at the emitter; the visibility test raises the maximum to
    // let them fly.
    preset->m_fRangeMin = 0.0f;
    preset->m_fRangeMax = 0.0f;
    return preset;
}

// Gives each test an empty folder, a driver that logs its calls as text, and managers that are
// dropped afterwards. A test calls StartEffect, prepares a bucket, clears the log, renders and
// then compares lines.
class ParticleBucketRender : public ta_render_test::DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        m_folder = ta_test_support::UniqueTestFolder("ta_particles_render_");
        // Clears what an aborted run may have left under the same name.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "Shaders");
        fs::create_directories(m_folder / "ParticleSystems" / "Systems");
        // If the driver does not start, the fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
        // Drops an instance left by an earlier test, so that StartEffect initializes a new one.
        CTaParticleSystemManager::DeleteInstance();
    }
    void TearDown() override
    {
        // The managers go before the base class tears down, so whatever they hold from the driver
        // is released while the driver is still there.
        CTaParticleSystemManager::DeleteInstance();
        CTaAnimatedTextureManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        ta_render_test::DisplayDriverFixture::TearDown();
        // With an error code remove_all reports a failure instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    void StartEffect(bool withEffect)
    {
        // The effect file has to exist before the shader manager is given the folder. Without it
        // the folder stays empty, which is the case the last test of this fixture needs.
        if (withEffect)
        {
            ta_test_support::WriteFileText(m_folder / "Shaders" / "particle.fxb", kParticleEffect);
        }
        CTaShaderManager::GetInstance()->Initialize((m_folder / "Shaders").string().c_str(), "", false);
        // The particle manager expects the folder in the engine's spelling with a closing
        // backslash.
        const std::string particles = ta_test_support::EngineSpelling((m_folder / "ParticleSystems").string()) + "\\";
        CTaParticleSystemManager::GetInstance()->Initialize(TTaString<char>(particles.c_str()), "");
    }
    static int Count(const std::string& log, const std::string& prefix) { return int(Lines(log, prefix).size()); }

    fs::path m_folder;
};

TEST_F(ParticleBucketRender, RecordsStatesAndDrawsTheParticlesWritten)
{
    StartEffect(true);
    // Labels for failure messages only; the last one stands for a blend value outside the known
    // five.
    const char* const setters[] = {"none", "add", "alpha", "alphaadd", "sub", "other"};
    std::vector<std::vector<std::string>> blendLines;
    for (int blend = 0; blend < 6; ++blend)
    {
        CTaParticleSystemBucket bucket;
        // The temporary preset is gone once this statement ends, so the test relies on the bucket
        // having taken what it needs during Initialize.
        bucket.Initialize(*StillPreset(2, 8, blend));
        bucket.Start();
        bucket.Update(0.5f);
        // The count is read from the bucket rather than fixed, so the test does not depend on how
        // emission is timed.
        const int n = bucket.GetParticles().GetCount();
        ASSERT_GT(n, 0);
        // Drops what the setup recorded, leaving only the calls made by Render.
        ClearLog();
        bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), false);
        const std::string log = Log();
        // Two triangles for each particle in a single draw, and no other draw in the log.
        EXPECT_EQ(Lines(log, "DrawPrimitive "), std::vector<std::string>{"DrawPrimitive TRIANGLELIST 0 " + std::to_string(2 * n)})
            << setters[blend] << "\n" << log;
        EXPECT_EQ(Count(log, "SetRenderState ZENABLE 1") + Count(log, "SetRenderState ZWRITEENABLE 0"),
                  2) << "depth read on, writes off";
        blendLines.push_back(Lines(log, "SetRenderState ALPHABLENDENABLE"));
        const std::vector<std::string> blendStates = Lines(log, "SetRenderState BLEND");
        const std::vector<std::string> src = Lines(log, "SetRenderState SRCBLEND");
        const std::vector<std::string> dst = Lines(log, "SetRenderState DESTBLEND");
        // Gathers the lines of the blend states. The test asks only whether there are any, not
        // which state a blend value sets.
        std::vector<std::string> all = blendLines.back();
        all.insert(all.end(), blendStates.begin(), blendStates.end());
        all.insert(all.end(), src.begin(), src.end());
        all.insert(all.end(), dst.begin(), dst.end());
        if (blend < 5)
        {
            EXPECT_FALSE(all.empty()) << setters[blend] << " changes the blend state";
        }
        else
        {
            EXPECT_TRUE(all.empty()) << "another value leaves the blend state";
        }
        // The order matters as well: technique and light are set before Begin, and the pass is
        // closed before End. The value 0.800000012 is what the float 0.8 looks like with nine
        // digits.
        const std::vector<std::string> expectedEffect = {
            "Effect particle.fx SetTechnique NoNormalNoAnim", "Effect particle.fx Set LightVector = 0 -200 100 1",
            "Effect particle.fx Set LightColor = 0.800000012 0.800000012 0.800000012 1",
            "Effect particle.fx Begin NoNormalNoAnim flags=0x0", "Effect particle.fx BeginPass 0",
            "Effect particle.fx EndPass", "Effect particle.fx End"};
        std::vector<std::string> effect = Lines(log, "Effect particle.fx ");
        std::vector<std::string> withoutMatrices;
        for (const std::string& line : effect)
        {
            // The matrix lines are left out so that the rest can be compared as a whole, which
            // also catches an extra or missing call.
            if (line.find(" Set mWorld") == std::string::npos)
            {
                withoutMatrices.push_back(line);
            }
        }
        EXPECT_EQ(withoutMatrices, expectedEffect) << setters[blend];
    }
}

// The technique follows the normal-map and animated flags.
TEST_F(ParticleBucketRender, TechniquePerFlags)
{
    StartEffect(true);
    struct SCase
    {
        bool normal;
        const char* texture;
        const char* technique;
    };
    const SCase cases[] = {{false, "a.tga", "NoNormalNoAnim"},
                           {true, "a.tga", "NormalNoAnim"},
                           {false, "a.ifl", "NoNormalAnim"},
                           {true, "a.ifl", "NormalAnim"}};
    for (const SCase& c : cases)
    {
        auto preset = StillPreset(2, 8, 0);
        preset->m_bNormalMap = c.normal;
        // The preset is filled in memory and never read from a tree, so nothing derives the flag
        // from the name and the test must do it.
        preset->m_bAnimatedTexture = std::string(c.texture).find(".ifl") != std::string::npos;
        // No such texture files are made in this test; the technique has to follow the flags
        // alone.
        preset->m_TextureFileName = c.texture;
        CTaParticleSystemBucket bucket;
        bucket.Initialize(*preset);
        bucket.Start();
        bucket.Update(0.5f);
        ClearLog();
        bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), false);
        // Comparing the whole list also shows that the technique is set once per draw.
        EXPECT_EQ(Lines(Log(), "Effect particle.fx SetTechnique"),
                  std::vector<std::string>{std::string("Effect particle.fx SetTechnique ") + c.technique});
    }
}

// A buffer smaller than the particles (re-initialised smaller, or refused)
// draws the particles written, never past its vertices.
TEST_F(ParticleBucketRender, SmallerBufferDrawsWhatWasWritten)
{
    StartEffect(true);
    CTaParticleSystemBucket bucket;
    bucket.Initialize(*StillPreset(2, 64, 0));
    bucket.Start();
    bucket.Update(0.6f);
    // More than 8 particles are needed, or the smaller buffer would not cut anything off.
    ASSERT_GT(bucket.GetParticles().GetCount(), 8);
    ASSERT_TRUE(bucket.UpdateBuffers(8));
    ClearLog();
    bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), false);
    // Room for 8 particles gives 8 times 2, so 16 triangles, however many particles are alive.
    EXPECT_EQ(Lines(Log(), "DrawPrimitive "), std::vector<std::string>{"DrawPrimitive TRIANGLELIST 0 16"});
}

// The drawn box moves a thirtieth of the way per frame.
TEST_F(ParticleBucketRender, SmoothedBoxAfterOneFrame)
{
    StartEffect(true);
    auto preset = StillPreset(0, 10, 0);
    // Mode 3 lays the quad in the x-z plane, so both y bounds are expected to stay 0.
    preset->m_iDisplayMode = 3;
    CTaParticleSystemBucket bucket;
    bucket.Initialize(*preset);
    bucket.Start();
    bucket.Update(0.05f);
    // One particle of size 2 at the origin has a box from -1 to 1 in x and z, which makes the
    // expected step easy to work out.
    ASSERT_EQ(bucket.GetParticles().GetCount(), 1);
    bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), false);
    // Minimum x, y, z, then maximum x, y, z. Starting from 0, one frame moves each bound by a
    // thirtieth of its way to -1 or 1, which is 0.0333333.
    const float expected[6] = {-0.0333333f, 0.0f, -0.0333333f, 0.0333333f, 0.0f, 0.0333333f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(bucket.GetRenderAABB()[i], expected[i], 1e-6f) << i;
    }
}


// A bucket whose particles are outside the camera (its static box is not)
// draws nothing; the editor flag draws it anyway, gizmos first: the red
// emitter, then the green range, or the blue receiver when there is one.
TEST_F(ParticleBucketRender, InvisibleBucketDrawsOnlyInTheEditor)
{
    StartEffect(true);
    // Looks along y at height 60 from 100 away, with an angle of 45 degrees. At that distance it
    // sees about 41 up and down at most, so particles still close to the ground fall below the
    // view.
    CTaCamera camera(CTaIdentifier("global"), CTaIdentifier("eye"), true, CTaCamera::EType(1),
                     CTaVector3(0.0f, -100.0f, 60.0f), CTaVector3(0.0f, 0.0f, 60.0f), 1.0f, 1000.0f, 0.7853982f);
    camera.SetViewport(640.0f, 480.0f);
    camera.Update();
    const std::vector<std::string> particles = {"DrawPrimitive TRIANGLELIST 0 "};
    for (int receiver = 0; receiver < 2; ++receiver)
    {
        // Declared before the bucket and therefore destroyed after it, so the address the bucket
        // is given stays valid for the bucket's whole life.
        ta_particles_test::COwner owner;
        auto preset = StillPreset(2, 64, 0);
        // Straight up to z = 100: the camera sees the top of the flight only.
        preset->m_fRangeMax = 100.0f;
        preset->m_fPitchMin = 90.0f;
        preset->m_fPitchMax = 90.0f;
        preset->m_iReceiverType = receiver;
        preset->m_vReceiverPosition = CTaVector3(0.0f, 0.0f, 100.0f);
        CTaParticleSystemBucket bucket;
        bucket.Initialize(*preset);
        bucket.SetOwner(&owner);
        // The camera is shared static state. It is set only around Start and Update and put back
        // to null, so no later code meets a pointer to this local camera.
        CTaParticleSystemBucket::s_pParticleCamera = &camera;
        bucket.Start();
        bucket.Update(0.05f);
        CTaParticleSystemBucket::s_pParticleCamera = nullptr;
        const int n = bucket.GetParticles().GetCount();
        ASSERT_GT(n, 0);
        // Makes sure the case is set up as meant: there are particles, but the bucket counts as
        // not visible.
        ASSERT_FALSE(bucket.IsVisible());
        ClearLog();
        bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), false);
        // Not even a render state may be recorded for a bucket that is skipped.
        EXPECT_EQ(Log(), "");
        bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), true);
        const std::string drawn = "DrawPrimitive TRIANGLELIST 0 " + std::to_string(2 * n);
        // The log was empty before this call, so the one line found belongs to the draw with the
        // editor flag.
        EXPECT_EQ(Lines(Log(), "DrawPrimitive "), std::vector<std::string>{drawn}) << "no gizmos unless shown";
        bucket.SetShowEmitters(true);
        ClearLog();
        bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), true);
        // The draws expected with gizmos on, in order: the emitter's two lines first, then either
        // the receiver's two lines or the 32 strips of the range.
        std::vector<std::string> expected = {"DrawPrimitive LINELIST 0 2"};
        if (receiver != 0)
        {
            expected.push_back("DrawPrimitive LINELIST 0 2");
        }
        else
        {
            expected.insert(expected.end(), 32, "DrawPrimitive TRIANGLESTRIP 0 62");
        }
        // The particles come last, after whichever gizmos were drawn.
        expected.push_back(drawn);
        EXPECT_EQ(Lines(Log(), "DrawPrimitive "), expected) << "receiver " << receiver;
    }
}

// A 2 x 2 uncompressed 32-bit TGA of one colour (0xAARRGGBB).
std::vector<uint8_t> Tga2x2(uint32_t argb)
{
    std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
    for (int i = 0; i < 4; ++i)
    {
        // The lowest byte goes first, so a pixel is stored as blue, green, red, alpha: 0xFFFF0000
        // becomes 00 00 FF FF.
        bytes.push_back(uint8_t(argb));
        bytes.push_back(uint8_t(argb >> 8));
        bytes.push_back(uint8_t(argb >> 16));
        bytes.push_back(uint8_t(argb >> 24));
    }
    return bytes;
}

// A three-frame list at 15 frames per second after 0.25 s: frames 0 and 1
// bound, blended by 0.75.
TEST_F(ParticleBucketRender, AnimatedFramesAndBlendFactor)
{
    StartEffect(true);
    fs::create_directories(m_folder / "ifl");
    CTaBigFileGenerator big;
    const char* const frames[] = {"red", "green", "blue"};
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int i = 0; i < 3; ++i)
    {
        const fs::path file = m_folder / (std::string(frames[i]) + ".tga");
        ta_test_support::WriteFileBytes(file, Tga2x2(colours[i]));
        // Each file is stored under the checksum of its name's identifier, the same name the
        // texture lookups below use.
        ASSERT_TRUE(big.AddFile(file.string().c_str(), (std::string(frames[i]) + ".tga").c_str(),
                                CTaIdentifier((std::string(frames[i]) + ".tga").c_str()).GetCrc64()));
    }
    const std::string bigPath = (m_folder / "textures.big").string();
    ASSERT_TRUE(big.Save(bigPath.c_str(), false, false));
    CTaArray<TTaString<char>> bigFiles;
    bigFiles.Add(bigPath.c_str());
    // No loose folders are given, so the frames can come only from the big file saved just above.
    CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), bigFiles);
    // The list names its frames without an extension, and the checks below show that "red" leads
    // to red.tga.
    ta_test_support::WriteFileText(m_folder / "ifl" / "flame.ifl", "red\ngreen\nblue\n");
    CTaAnimatedTextureManager::GetInstance()->Initialize((m_folder / "ifl").string().c_str(), "");

    auto preset = StillPreset(2, 8, 0);
    preset->m_TextureFileName = "flame.ifl";
    preset->m_bAnimatedTexture = true;
    preset->m_fAnimationSpeed = 15.0f;
    CTaParticleSystemBucket bucket;
    bucket.Initialize(*preset);
    bucket.Start();
    bucket.Update(0.25f);
    // At 15 frames per second 0.25 s is 3.75 frames. Taken round the three-frame list that is
    // 0.75, so frame 0 is blended towards frame 1 by 0.75.
    ASSERT_NEAR(bucket.GetElapsedTime(), 0.25f, 1e-6f);
    ClearLog();
    bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), false);
    const std::string log = Log();
    // The frames' textures are made in list order: red tex1, green tex2, blue tex3.
    CTaAnimatedTexture* list = CTaAnimatedTextureManager::GetInstance()->Find(CTaIdentifier("flame.ifl"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetFrameCount(), 3);
    // Ties the list's frames to the textures by name, which together with the creation order
    // explains why tex1 and tex2 are expected.
    EXPECT_EQ(list->GetFrame(0), CTaTextureManager::GetInstance()->FindTexture(CTaIdentifier("red.tga")));
    EXPECT_EQ(list->GetFrame(1), CTaTextureManager::GetInstance()->FindTexture(CTaIdentifier("green.tga")));
    const std::vector<std::string> expected = {
        "Effect particle.fx SetTechnique NoNormalAnim", "Effect particle.fx Set Animated1Map = tex1",
        "Effect particle.fx Set Animated2Map = tex2", "Effect particle.fx Set AnimatedTextureBlendFactor = 0.75"};
    const std::vector<std::string> effect = Lines(log, "Effect particle.fx Set");
    std::vector<std::string> picked;
    for (const std::string& line : effect)
    {
        // Keeps the technique and the animation parameters, and drops matrices and light, which
        // another test covers.
        if (line.find("Technique") != std::string::npos || line.find("Anim") != std::string::npos)
        {
            picked.push_back(line);
        }
    }
    EXPECT_EQ(picked, expected) << log;
}

// Without the effect the bucket still updates, and Render returns without touching any state or
// starting a pass.
TEST_F(ParticleBucketRender, WithoutTheEffectNothingIsDrawnOrBegun)
{
    StartEffect(false);
    CTaParticleSystemBucket bucket;
    bucket.Initialize(*StillPreset(2, 8, 0));
    bucket.Start();
    bucket.Update(0.5f);
    ClearLog();
    bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), false);
    EXPECT_EQ(Log(), "");
}
}  // namespace

namespace
{
// The sample project's particle effect on llvmpipe: it compiles, every
// technique is found, and a bucket draws with each.
class ParticleEffectGL : public ta_render_test::DisplayDriverFixture
{
protected:
    void TearDown() override
    {
        CTaParticleSystemManager::DeleteInstance();
        ta_render_test::DisplayDriverFixture::TearDown();
        // If the driver did not start, m_folder is still empty, and the error code keeps
        // remove_all from throwing.
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    fs::path m_folder;
};

TEST_F(ParticleEffectGL, SampleEffectCompilesAndDraws)
{
    ASSERT_TRUE(Start(TA_RENDER_BACKEND_OPENGL_HEADLESS));
    m_folder = ta_test_support::UniqueTestFolder("ta_particles_gl_");
    fs::remove_all(m_folder);
    fs::create_directories(m_folder / "Shaders");
    fs::create_directories(m_folder / "ParticleSystems" / "Systems");
    // The effect's source is copied under the .fxb name, the same file name StartEffect uses for
    // the recording tests.
    fs::copy_file(fs::path(TA_EXAMPLES_DIR) / "SampleGame" / "Generic" / "Resources" / "Shaders" / "particle.glfx",
                  m_folder / "Shaders" / "particle.fxb");
    CTaShaderManager::GetInstance()->Initialize((m_folder / "Shaders").string().c_str(), "", false);
    const std::string particles = ta_test_support::EngineSpelling((m_folder / "ParticleSystems").string()) + "\\";
    CTaParticleSystemManager* manager = CTaParticleSystemManager::GetInstance();
    manager->Initialize(TTaString<char>(particles.c_str()), "");
    // Everything below asks this effect for its parts, so the test ends here if it did not load.
    ASSERT_NE(manager->GetParticleShader(), nullptr);
    for (int i = 0; i < CTaParticleSystemManager::e_technique_count; ++i)
    {
        // A missing technique or parameter comes back as null, so a name that the effect and the
        // manager spell differently is caught here.
        EXPECT_NE(manager->GetTechnique(CTaParticleSystemManager::ETechnique(i)), nullptr) << i;
    }
    for (int i = 0; i < CTaParticleSystemManager::e_parameter_count; ++i)
    {
        EXPECT_NE(manager->GetParameter(CTaParticleSystemManager::EParameter(i)), nullptr) << i;
    }
    // Bit 0 is the normal map and bit 1 the animation, so 0 to 3 run through the four
    // combinations.
    for (int flags = 0; flags < 4; ++flags)
    {
        auto preset = StillPreset(2, 8, 0);
        preset->m_bNormalMap = (flags & 1) != 0;
        preset->m_bAnimatedTexture = (flags & 2) != 0;
        preset->m_TextureFileName = (flags & 2) != 0 ? "none.ifl" : "none.tga";
        CTaParticleSystemBucket bucket;
        bucket.Initialize(*preset);
        bucket.Start();
        bucket.Update(0.5f);
        // Without particles the Render below might have nothing to draw and would prove nothing.
        // No pixels are compared; the draw only has to run through.
        ASSERT_GT(bucket.GetParticles().GetCount(), 0);
        bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), false);
    }
}
}  // namespace

namespace
{
// The torch's texture made by scripts/make-particle-textures.sh: a 32 x 32
// white TGA whose alpha is a soft disc, opaque-ish at the centre, clear at
// the corners and the edge midpoints.
TEST(ParticleSampleTexture, TorchDiscIsASoftDisc)
{
    const fs::path file =
        fs::path(TA_EXAMPLES_DIR) / "SampleGame" / "Generic" / "Resources" / "Textures" / "particle_disc.tga";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 18 bytes of header and 4096 of pixels make 4114. The exact size also keeps the fixed offsets
    // below within the data.
    ASSERT_EQ(bytes.size(), 18u + 32u * 32u * 4u);
    EXPECT_EQ(bytes[2], 2);   // uncompressed true colour
    EXPECT_EQ(bytes[12], 32);
    EXPECT_EQ(bytes[14], 32);
    EXPECT_EQ(bytes[16], 32);  // bits per pixel
    // Alpha is the last of a pixel's four bytes. For (16, 16) that is pixel 528, so byte 18 + 2112
    // + 3, which is 2133.
    const auto alpha = [&bytes](int x, int y) { return int(bytes[18 + (y * 32 + x) * 4 + 3]); };
    EXPECT_GT(alpha(16, 16), 200);
    // Checks the falloff at three points from the centre outwards, without fixing the exact curve.
    EXPECT_GT(alpha(16, 16), alpha(8, 16));
    EXPECT_GT(alpha(8, 16), alpha(1, 16));
    // Alpha has to reach 0 at the border, or the square edge of the quad would show around the
    // disc.
    for (const int corner : {alpha(0, 0), alpha(31, 0), alpha(0, 31), alpha(31, 31), alpha(16, 0)})
    {
        EXPECT_EQ(corner, 0);
    }
}
}  // namespace
