// Ribbon trails: which pairs a trail keeps, the strip it builds through them
// (checked against GLM's Catmull-Rom), the light that follows its head, what
// it records when drawn, and the strip drawn for real on llvmpipe.
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/spline.hpp>

#include "objects/TaLight.h"
#include "particles/TaSpecialEffectRibbonTrail.h"
#include "particles/TaSpecialEffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ta_ribbon_trail_test
{
using STrailVertex = CTaSpecialEffectRibbonTrail::CUSTOMVERTEX;

// Feeds pairs of edge points to a ribbon trail and checks what comes out at each stage: the stored
// points, the vertices built from them, the borrowed light, the recorded driver calls and finally
// the pixels. Points are stored newest first, and the strip runs from that head towards the tail.
// With n pairs and s subdivisions it has 2 * (n - 1) * (s + 1) vertices, alternating between the
// two edges, and it stops short of the oldest pair. A trail takes points only between Start and
// Stop; Stop keeps them and the next Start empties them.
CTaVector3 At(float x, float y, float z) { return CTaVector3(x, y, z); }

class RibbonTrailTest : public ::testing::Test
{
protected:
    void SetUp() override { ta_special_effects_test::StartLightPool(); }
    void TearDown() override
    {
        // The trail is a member and outlives this method, so any light it still holds must go back
        // before the pool stops.
        m_trail.Release();
        ta_special_effects_test::StopLightPool();
    }
    // Initialised without shader or light, started.
    void Begin(int maxPointCount, int subdivisions)
    {
        m_trail.Initialize(nullptr, false, maxPointCount, subdivisions);
        // Start also empties the trail, which lets one test run several cases on the same object.
        m_trail.Start();
    }
    std::vector<STrailVertex> Geometry()
    {
        // CreateGeometry gets a bare pointer and no size, so the buffer has the class's maximum
        // length and is then cut to the returned count. At the limits of 90 points and 4
        // subdivisions a strip takes 2 * 89 * 5 = 890 vertices.
        std::vector<STrailVertex> vertices(CTaSpecialEffectRibbonTrail::MAX_VERTEX_COUNT);
        vertices.resize(size_t(m_trail.CreateGeometry(vertices.data())));
        return vertices;
    }

    CTaSpecialEffectRibbonTrail m_trail;
};

TEST_F(RibbonTrailTest, InitializeLimitsTheCounts)
{
    struct SCase
    {
        int Points, Subdivisions, KeptPoints, KeptSubdivisions;
    };
    // Values beyond 90 points or 4 subdivisions are cut to the limit, the limits themselves pass,
    // and negative values become 0.
    const SCase cases[] = {{200, 10, 90, 4}, {90, 4, 90, 4}, {5, 2, 5, 2}, {-3, -1, 0, 0}};
    for (const SCase& c : cases)
    {
        m_trail.Initialize(nullptr, false, c.Points, c.Subdivisions);
        EXPECT_EQ(m_trail.GetMaxPointCount(), c.KeptPoints) << c.Points;
        EXPECT_EQ(m_trail.GetSubdivisions(), c.KeptSubdivisions) << c.Subdivisions;
    }
}

TEST_F(RibbonTrailTest, MovingPairsAreKeptAndStillOnesDropTheTail)
{
    struct SCase
    {
        const char* Name;
        int Max;
        std::vector<std::pair<CTaVector3, CTaVector3>> Updates;
        std::vector<int> Counts;  // pairs after each update
    };
    const CTaVector3 o = At(0, 0, 0);
    const CTaVector3 up = At(0, 0, 1);
    // An update is compared with the newest pair. If either point moved, the pair goes in front
    // and the oldest leaves once the trail is full; if neither did, nothing is added and the
    // oldest is dropped. An empty trail has nothing to compare with and takes any pair, so a still
    // trail alternates 1, 0, 1.
    const SCase cases[] = {
        {"still from the start", 5, {{o, up}, {o, up}, {o, up}, {o, up}, {o, up}}, {1, 0, 1, 0, 1}},
        {"moving grows to the maximum",
         3,
         {{At(0, 0, 0), up}, {At(1, 0, 0), up}, {At(2, 0, 0), up}, {At(3, 0, 0), up}, {At(4, 0, 0), up}},
         {1, 2, 3, 3, 3}},
        {"only the second point moves", 4, {{o, At(0, 0, 1)}, {o, At(0, 0, 2)}, {o, At(0, 0, 3)}}, {1, 2, 3}},
        {"within 1e-5 is still", 4, {{o, up}, {At(0, 5e-6f, 0), up}, {o, up}}, {1, 0, 1}},
        {"full, then still", 2, {{At(0, 0, 0), up}, {At(1, 0, 0), up}, {At(1, 0, 0), up}, {At(1, 0, 0), up}},
         {1, 2, 1, 0}},
        // Judged against the newest pair before the oldest goes: a one-pair
        // trail that moves keeps one pair.
        {"a maximum of 0 holds the newest", -3, {{At(0, 0, 0), up}, {At(1, 0, 0), up}, {At(2, 0, 0), up}}, {1, 1, 1}},
    };
    for (const SCase& c : cases)
    {
        Begin(c.Max, 0);
        for (size_t i = 0; i < c.Updates.size(); ++i)
        {
            m_trail.Update(c.Updates[i].first, c.Updates[i].second);
            EXPECT_EQ(m_trail.GetPointCount(), c.Counts[i]) << c.Name << ", update " << i;
            // Both edges must stay the same length, as the strip reads them side by side.
            EXPECT_EQ(m_trail.GetSecondEdgePoints().GetCount(), c.Counts[i]) << c.Name;
            // A still update can empty the trail, and then there is no element 0 to read.
            if (m_trail.GetPointCount() > 0)
            {
                EXPECT_EQ(m_trail.GetFirstEdgePoints()[0], c.Updates[i].first) << c.Name << ": newest first";
            }
        }
    }
    // A trail that is not running keeps nothing.
    m_trail.Stop();
    // Stop alone would leave the last case's pair in place. Starting again empties the trail, so
    // the 0 below can only mean that the stopped trail ignored the update.
    m_trail.Start();
    m_trail.Stop();
    m_trail.Update(o, up);
    EXPECT_EQ(m_trail.GetPointCount(), 0);
}

TEST_F(RibbonTrailTest, StripOfThreePairs)
{
    struct SCase
    {
        int Subdivisions;
        std::vector<CTaVector3> FirstEdge;  // every vertex pair's first-edge point
        std::vector<uint32_t> Colours;
    };
    // With one subdivision the second vertex lies half way from (1, 1, 0) to (1, 0, 0): y = (-2 +
    // 9 + 0 - 0) / 16 = 0.4375, where the -2 comes from the end point mirrored to (1, 2, 0). Alpha
    // falls with the distance covered, not with the index: the steps are about 0.566, 0.442 and
    // 0.442 long, so the second vertex has 255 * (1 - 0.566 / 1.450), cut to 155 or 0x9B.
    const SCase cases[] = {
        {1,
         {At(1, 1, 0), At(1.0625f, 0.4375f, 0), At(1, 0, 0), At(0.5625f, -0.0625f, 0)},
         {0xFFFFFFFFu, 0x9BFFFFFFu, 0x4DFFFFFFu, 0x00FFFFFFu}},
        {0, {At(1, 1, 0), At(1, 0, 0)}, {0xFFFFFFFFu, 0x00FFFFFFu}},
    };
    for (const SCase& c : cases)
    {
        Begin(10, c.Subdivisions);
        // Given oldest first, so the strip starts at the last point, (1, 1, 0).
        for (const CTaVector3& p : {At(0, 0, 0), At(1, 0, 0), At(1, 1, 0)})
            m_trail.Update(p, p + At(0, 0, 1));
        const std::vector<STrailVertex> strip = Geometry();
        ASSERT_EQ(strip.size(), 2 * c.FirstEdge.size()) << c.Subdivisions;
        for (size_t p = 0; p < c.FirstEdge.size(); ++p)
        {
            const STrailVertex& first = strip[2 * p];
            const STrailVertex& second = strip[2 * p + 1];
            EXPECT_NEAR(first.x, c.FirstEdge[p].x, 1e-6f) << p;
            EXPECT_NEAR(first.y, c.FirstEdge[p].y, 1e-6f) << p;
            EXPECT_NEAR(first.z, 0.0f, 1e-6f) << p;
            // The second edge is the first one shifted by 1 in z. Both have the same length, which
            // is why the two vertices of a pair share a colour here.
            EXPECT_NEAR(second.z, 1.0f, 1e-6f) << p;
            EXPECT_EQ(first.Color, c.Colours[p]) << p;
            EXPECT_EQ(second.Color, c.Colours[p]) << p;
            EXPECT_EQ(first.u, 0.0f);
            EXPECT_EQ(second.u, 1.0f);
        }
    }
    // Two pairs without subdivisions: one vertex pair.
    Begin(10, 0);
    m_trail.Update(At(0, 0, 0), At(0, 0, 1));
    m_trail.Update(At(1, 0, 0), At(1, 0, 1));
    EXPECT_EQ(Geometry().size(), 2u);
    // Repeating the newest pair drops the older one, leaving a single pair and no segment to
    // build.
    m_trail.Update(At(1, 0, 0), At(1, 0, 1));
    EXPECT_EQ(Geometry().size(), 0u) << "one pair builds nothing";
}

TEST_F(RibbonTrailTest, CurveIsCatmullRomThroughExtendedEdges)
{
    const std::vector<CTaVector3> firsts = {At(0, 0, 0), At(1, 0.5f, 0), At(2.5f, 0.25f, 1), At(3, 2, 1.5f),
                                            At(5, 2.5f, 1)};
    // Covers every subdivision count that Initialize lets through.
    for (int s = 0; s <= 4; ++s)
    {
        Begin(90, s);
        // The second edge is scaled and shifted, so points taken from the wrong edge would show
        // up.
        for (const CTaVector3& p : firsts)
            m_trail.Update(p, p * 2.0f + At(0, 0, 3));
        const int n = m_trail.GetPointCount();
        ASSERT_EQ(n, 5);
        const std::vector<STrailVertex> strip = Geometry();
        ASSERT_EQ(int(strip.size()), 2 * (n - 1) * (s + 1));
        for (int e = 0; e < 2; ++e)
        {
            const CTaArray<CTaVector3>& stored = e == 0 ? m_trail.GetFirstEdgePoints() : m_trail.GetSecondEdgePoints();
            std::vector<glm::vec3> extended;
            auto g = [](const CTaVector3& v) { return glm::vec3(v.x, v.y, v.z); };
            // A Catmull-Rom segment needs a neighbour on each side, so each end is extended by
            // mirroring. Here (5, 2.5, 1) and (3, 2, 1.5) give (7, 3, 0.5).
            extended.push_back(2.0f * g(stored[0]) - g(stored[1]));
            for (int i = 0; i < n; ++i)
                extended.push_back(g(stored[i]));
            extended.push_back(2.0f * g(stored[n - 1]) - g(stored[n - 2]));
            // Starts below 0 so that the head's v of 0 passes the strictly growing check.
            float previousV = -1.0f;
            for (int i = 0; i + 1 < n; ++i)
            {
                for (int j = 0; j <= s; ++j)
                {
                    // t stays below 1, because the end of a segment is the start of the next one.
                    // For the last segment there is no next one, so the oldest pair gets no
                    // vertices.
                    const float t = float(j) / float(s + 1);
                    const glm::vec3 expected = glm::catmullRom(extended[size_t(i)], extended[size_t(i) + 1],
                                                               extended[size_t(i) + 2], extended[size_t(i) + 3], t);
                    // Each pair of stored points contributes s + 1 vertex pairs. For s = 2,
                    // segment 1, j = 1 and the second edge the index is 2 * (1 * 3 + 1) + 1 = 9.
                    const STrailVertex& v = strip[size_t(2 * (i * (s + 1) + j) + e)];
                    const std::string where =
                        "s " + std::to_string(s) + " edge " + std::to_string(e) + " segment " + std::to_string(i);
                    EXPECT_NEAR(v.x, expected.x, 1e-5f) << where << " t " << t;
                    EXPECT_NEAR(v.y, expected.y, 1e-5f) << where << " t " << t;
                    EXPECT_NEAR(v.z, expected.z, 1e-5f) << where << " t " << t;
                    // v grows from 0 at the head to 1 at the last generated
                    // point; alpha is 1 - v, truncated to a byte.
                    EXPECT_GT(v.v, previousV) << where;
                    previousV = v.v;
                    EXPECT_EQ(v.Color, (uint32_t(255.0f * (1.0f - v.v)) << 24) | 0x00FFFFFFu) << where;
                }
            }
            EXPECT_EQ(strip[size_t(e)].v, 0.0f);
            // Holds for each edge on its own, since v is measured along that edge and divided by
            // its own length.
            EXPECT_FLOAT_EQ(previousV, 1.0f);
        }
    }
}

TEST_F(RibbonTrailTest, EdgeThatNeverMovedStaysOpaque)
{
    Begin(10, 2);
    // Only the second point moves, which is enough for all three pairs to be kept; the first edge
    // then has length 0.
    for (float z : {1.0f, 2.0f, 3.0f})
        m_trail.Update(At(0, 0, 0), At(0, 0, z));
    const std::vector<STrailVertex> strip = Geometry();
    ASSERT_EQ(strip.size(), 12u);
    for (size_t k = 0; k < strip.size(); k += 2)
    {
        // With no length to divide by, v must stay 0, so this whole edge is opaque.
        EXPECT_EQ(strip[k].v, 0.0f) << k;
        EXPECT_EQ(strip[k].Color, 0xFFFFFFFFu) << k;
    }
    // The other edge still runs to 1, so the two vertices of a pair can differ in alpha.
    EXPECT_EQ(strip.back().v, 1.0f);
}

TEST_F(RibbonTrailTest, LightFollowsTheNewestPair)
{
    struct SCase
    {
        float Attenuation, Far;
    };
    CTaLightManager* lights = CTaLightManager::GetInstance();
    // The far attenuation has a lower bound: 0.5 is raised to 2, while 7 is kept. The near value
    // is 1 in both cases.
    for (const SCase& c : {SCase{0.5f, 2.0f}, SCase{7.0f, 7.0f}})
    {
        m_trail.Initialize(nullptr, true, 10, 0);
        m_trail.SetRibbonLightAttenation(c.Attenuation);
        m_trail.SetRibbonLightColor(CTaRGB<float>(0.5f, 0.25f, 1.0f));
        m_trail.Start();
        CTaDynamicLight* light = m_trail.GetLight();
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(lights->GetUsedDynamicLightCount(), 1);
        m_trail.Update(At(0, 0, 0), At(0, 0, 2));
        m_trail.Update(At(2, 4, 0), At(2, 4, 6));
        // Half way between the two points of the newest pair: (2, 4, 0) and (2, 4, 6) give (2, 4,
        // 3).
        EXPECT_EQ(light->GetRelativePosition(), At(2, 4, 3));
        EXPECT_FLOAT_EQ(light->GetAttenuationNear(), 1.0f);
        EXPECT_FLOAT_EQ(light->GetAttenuationFar(), c.Far);
        // Stop gives the light back; the points stay.
        m_trail.Stop();
        EXPECT_EQ(m_trail.GetLight(), nullptr);
        EXPECT_EQ(lights->GetUsedDynamicLightCount(), 0);
        EXPECT_EQ(m_trail.GetPointCount(), 2);
    }
    // A trail without light borrows none.
    m_trail.Initialize(nullptr, false, 10, 0);
    m_trail.Start();
    EXPECT_EQ(m_trail.GetLight(), nullptr);
    EXPECT_EQ(lights->GetUsedDynamicLightCount(), 0);
}

class RibbonTrailDrawTest : public ta_special_effects_test::SpecialEffectsDrawTest
{
protected:
    // A trail of the manager, white, started, given the pairs in order.
    CTaSpecialEffectRibbonTrail* Trail(int subdivisions, const std::vector<std::pair<CTaVector3, CTaVector3>>& pairs)
    {
        // The manager owns the trail, so tests never delete it; they either release it through the
        // manager or leave it there.
        CTaSpecialEffectRibbonTrail* trail = Effects()->CreateRibbonTrail();
        trail->Initialize(White(), false, 10, subdivisions);
        trail->Start();
        for (const auto& [first, second] : pairs)
            trail->Update(first, second);
        return trail;
    }
};

TEST_F(RibbonTrailDrawTest, RecordsOneStripAndRestoresTheStates)
{
    StartDrawing(TA_RENDER_BACKEND_RECORDING);
    CTaSpecialEffectRibbonTrail* trail =
        Trail(1, {{At(0, 0, 0), At(0, 0, 1)}, {At(1, 0, 0), At(1, 0, 1)}, {At(1, 1, 0), At(1, 1, 1)}});
    ClearLog();
    trail->Render();
    const std::string log = Log();
    // Three pairs with one subdivision make 2 * 2 * 2 = 8 vertices, and a strip of 8 has 6
    // triangles. The 24 is the vertex size in bytes: five floats and a 32-bit colour.
    EXPECT_EQ(Lines(log, "DrawPrimitiveUP"), std::vector<std::string>{"DrawPrimitiveUP TRIANGLESTRIP 6 24"}) << log;
    EXPECT_EQ(Lines(log, "Effect singletexture.fx SetTechnique").back(),
              "Effect singletexture.fx SetTechnique DefaultTechnique3");
    // The last value written counts, as blending must be off again for whatever is drawn next.
    EXPECT_EQ(Lines(log, "SetRenderState ALPHABLENDENABLE").back(), "SetRenderState ALPHABLENDENABLE 0");
    EXPECT_EQ(Lines(log).back(), "SetRenderState CULLMODE 2") << "culling back to clockwise";
    EXPECT_EQ(Lines(log, "SetRenderState DESTBLEND").front(), "SetRenderState DESTBLEND 2") << "additive";

    // Nothing is drawn for two pairs without subdivisions, for a stopped
    // trail (which keeps its points) or a trail started again (emptied).
    struct SCase
    {
        const char* Name;
        int Subdivisions;
        int Stops;  // 0 running, 1 stopped, 2 stopped and started again
    };
    // The last two cases have a subdivision, so their two pairs would give 4 vertices and a
    // visible strip; only the stop or the restart keeps them from drawing.
    for (const SCase& c : {SCase{"one vertex pair", 0, 0}, SCase{"stopped", 1, 1}, SCase{"restarted", 1, 2}})
    {
        CTaSpecialEffectRibbonTrail* other = Trail(c.Subdivisions, {{At(0, 0, 0), At(0, 0, 1)}, {At(1, 0, 0), At(1, 0, 1)}});
        if (c.Stops >= 1)
            other->Stop();
        // Checked before the restart, which empties the trail.
        EXPECT_EQ(other->GetPointCount(), 2) << c.Name;
        if (c.Stops >= 2)
            other->Start();
        ClearLog();
        other->Render();
        EXPECT_TRUE(Lines(Log(), "Draw").empty()) << c.Name << "\n" << Log();
        // The states are put back even when there was nothing to draw.
        EXPECT_EQ(Lines(Log()).back(), "SetRenderState CULLMODE 2") << c.Name;
        Effects()->ReleaseRibbonTrail(other);
    }
}

TEST_F(RibbonTrailDrawTest, StripFadesAlongItsLengthOnLlvmpipe)
{
    const int width = 64;
    const int height = 48;
    StartDrawing(TA_RENDER_BACKEND_OPENGL_HEADLESS, width, height);
    Effects()->Initialize(nullptr);
    // No current camera: the points are clip coordinates. Three pairs from
    // x = -0.5 to the newest at 0.5; the oldest is never generated, so the
    // strip runs from x = 0.5 (opaque) to x = 0 (clear), y from -0.5 to 0.5.
    CTaSpecialEffectRibbonTrail* trail =
        Trail(0, {{At(-0.5f, -0.5f, 0.5f), At(-0.5f, 0.5f, 0.5f)},
                  {At(0.0f, -0.5f, 0.5f), At(0.0f, 0.5f, 0.5f)},
                  {At(0.5f, -0.5f, 0.5f), At(0.5f, 0.5f, 0.5f)}});
    // Set after the points were added, and still applied to the whole strip when it is drawn.
    trail->SetRibbonTrailColor(CTaRGBA<float>(1.0f, 0.5f, 0.25f, 1.0f));
    ClearTo(0, 0, 0);
    Driver()->ClearDepth();
    Effects()->RenderMain();
    const std::vector<uint32_t> pixels = BackBuffer();
    ASSERT_EQ(pixels.size(), size_t(width * height));
    // Pixels are packed with red in bits 16 to 23 and green in bits 8 to 15.
    auto red = [&](int x, int y) { return int((pixels[size_t(y * width + x)] >> 16) & 0xFF); };
    auto green = [&](int x, int y) { return int((pixels[size_t(y * width + x)] >> 8) & 0xFF); };
    const int row = height / 2;
    // Pixel x covers clip x = x / 32 - 1 (pixel centres at whole screen points).
    for (int x : {36, 40, 44, 46})
    {
        const float clip = float(x) / (width / 2.0f) - 1.0f;
        // Alpha follows x because the strip is straight: x = 40 is clip 0.25, so alpha 0.5, red
        // about 127.5 and green about 64. Additive blending over black leaves just colour times
        // alpha.
        const float alpha = clip / 0.5f;
        EXPECT_NEAR(red(x, row), 255.0f * alpha, 3.0f) << "x " << x;
        EXPECT_NEAR(green(x, row), 127.5f * alpha, 3.0f) << "x " << x;
    }
    // Outside the strip the clear colour stays.
    for (int x : {4, 20, 31, 50, 60})
        EXPECT_EQ(pixels[size_t(row * width + x)] & 0x00FFFFFFu, 0u) << "x " << x;
    // Column 44 is inside the strip's width, but rows 4 and 44 lie about 0.83 from the centre,
    // beyond its half height of 0.5.
    EXPECT_EQ(pixels[size_t(4 * width + 44)] & 0x00FFFFFFu, 0u) << "above the strip";
    EXPECT_EQ(pixels[size_t(44 * width + 44)] & 0x00FFFFFFu, 0u) << "below the strip";
}

} // namespace ta_ribbon_trail_test
