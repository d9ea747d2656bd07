// Avoidance: the sampling of the three types, the search, the neighbours and
// walls a query takes from the current collision data, and the penalty terms.
#include "TaCollisionDataTestSupport.h"

#include "physics/TaRVO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace ta_physics_test
{
namespace
{

constexpr float kTwoPi = 2.0f * 3.1415927f;

class RVOTest : public CollisionDataTest
{
protected:
    using Controllers_t = CTaArray<CTaCollisionCharacterController*>;

    CTaCollisionCharacterController* Moving(CTaVector2 position, float radius, CTaVector2 velocity)
    {
        CTaCollisionCharacterController* c = Body(position, radius);
        c->GetVelocity() = velocity;
        return c;
    }
    // Every controller, segment and point of the pool gone, no current data:
    // a clean start for the next case of a table.
    void ClearAll()
    {
        Manager()->m_pCurrentCollisionData = nullptr;
        Controllers()->Clear(Global());
        Segments()->Clear(Global());
        Points()->Clear(Global());
    }
    // A data of the pool built now and made current (for the cases of a
    // table, each with its own).
    void MakeCurrent(CTaCollisionData& data)
    {
        data.Build();
        Manager()->m_pCurrentCollisionData = &data;
    }
    // The collision term 3 / (0.5 t + 0.1) for a time to collision t.
    static float Term(float t) { return 3.0f / (0.5f * t + 0.1f); }

    CTaRVO m_rvo;
    Controllers_t m_none;
};

// --- sampling ---------------------------------------------------------------------

TEST(RVOSampling, ThreeTypesSampleRingsOutsideIn)
{
    struct Case
    {
        int type;
        int passes, rings, perRing, samples;
    } const cases[] = {{0, 2, 2, 5, 11}, {1, 3, 3, 7, 22}, {2, 3, 4, 7, 29}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.type);
        const CTaRVO rvo(k.type);
        EXPECT_EQ(rvo.GetRefinementPassCount(), k.passes);
        EXPECT_EQ(rvo.GetRingCount(), k.rings);
        EXPECT_EQ(rvo.GetSamplesPerRing(), k.perRing);
        ASSERT_EQ(rvo.GetSampleCount(), k.samples);
        EXPECT_EQ(rvo.GetSample(0), CTaVector2(0, 0));
        // Ring j: radius (rings - j) / rings, first sample at 2 pi j / rings,
        // the next ones 2 pi / samples per ring further on.
        int index = 1;
        for (int j = 0; j < k.rings; ++j)
        {
            const float radius = float(k.rings - j) / float(k.rings);
            for (int i = 0; i < k.perRing; ++i, ++index)
            {
                const float angle = kTwoPi * (float(j) / float(k.rings) + float(i) / float(k.perRing));
                const CTaVector2& u = rvo.GetSample(index);
                EXPECT_NEAR(u.x, std::cos(angle) * radius, 2e-6f) << "sample " << index;
                EXPECT_NEAR(u.y, std::sin(angle) * radius, 2e-6f) << "sample " << index;
            }
        }
    }
    // The outer ring starts exactly on +x.
    EXPECT_EQ(CTaRVO(0).GetSample(1), CTaVector2(1, 0));
}

TEST(RVOSampling, InitializeSwitchesOnlyToKnownTypes)
{
    CTaRVO rvo(2);
    rvo.Initialize(0);
    EXPECT_EQ(rvo.GetSampleCount(), 11);
    EXPECT_EQ(rvo.GetRefinementPassCount(), 2);
    for (int bad : {-1, 3, 100})
    {
        rvo.Initialize(bad);
        EXPECT_EQ(rvo.GetSampleCount(), 11);
        EXPECT_EQ(rvo.GetRingCount(), 2);
        EXPECT_EQ(rvo.GetSamplesPerRing(), 5);
    }
    // Constructed with an unknown type: the coarse sampling, never garbage.
    EXPECT_EQ(CTaRVO(7).GetSampleCount(), 11);
}

// --- the search ---------------------------------------------------------------------

TEST(RVOSearch, EqualPenaltiesKeepTheEarlierSample)
{
    const CTaRVO rvo(0);
    // Every candidate equal: sample 0 (the centre) stays every pass.
    EXPECT_EQ(rvo.Search(10.0f, CTaVector2(3, -4), [](const CTaVector2&) { return 1.0f; }), CTaVector2(3, -4));
    // Every candidate away from the origin scores 0: the first of them,
    // sample 1 = (1, 0) at scale 5, wins the first pass, and the centre
    // itself (sample 0) the second.
    const auto awayFromOrigin = [](const CTaVector2& v) { return v.GetLength() > 0.1f ? 0.0f : 1.0f; };
    EXPECT_EQ(rvo.Search(10.0f, CTaVector2(0, 0), awayFromOrigin), CTaVector2(5, 0));
}

TEST(RVOSearch, OnlyCandidatesWithinTheLimitCount)
{
    const CTaRVO rvo(0);
    // Centre (100, 0), scale 5: nothing within 10, so the first pass falls
    // back to the origin; the second tries scale 2.5 around it.
    const CTaVector2 result = rvo.Search(10.0f, CTaVector2(100, 0), [&](const CTaVector2& v) {
        EXPECT_LE(v.GetLength(), 10.0f);
        EXPECT_LE(v.GetLength(), 2.5f + 1e-5f) << "only the second pass has candidates";
        return v.SquaredDistance(CTaVector2(100, 0));
    });
    EXPECT_EQ(result, CTaVector2(2.5f, 0));
    // No candidate in any pass: the origin.
    EXPECT_EQ(rvo.Search(1.0f, CTaVector2(100, 0), [](const CTaVector2&) { return 0.0f; }), CTaVector2(0, 0));
    // Penalties at or above 1000000 never win either.
    EXPECT_EQ(rvo.Search(10.0f, CTaVector2(1, 0), [](const CTaVector2&) { return 1000000.0f; }), CTaVector2(0, 0));
}

// --- queries -------------------------------------------------------------------------

TEST_F(RVOTest, AloneTheWantedVelocityComesBackExactly)
{
    const CTaVector2 wanted[] = {V(0, 0), V(3, 4), V(-7.25f, 0.5f), V(0, -10)};
    for (int type = 0; type < 3; ++type)
    {
        CTaRVO rvo(type);
        for (bool current : {false, true})
        {
            ClearAll();
            CTaCollisionCharacterController* c = Moving(V(5, 5), 1.0f, V(0, 0));
            CTaCollisionData data;
            if (current)
                MakeCurrent(data);
            for (const CTaVector2& w : wanted)
            {
                SCOPED_TRACE(testing::Message() << "type " << type << " data " << current << " wanted " << w.x
                                                << "," << w.y);
                c->GetVelocity() = w;
                CTaVector2 result(99, 99);
                rvo.ComputeRVO(c, nullptr, 10.0f, w, result, m_none);
                EXPECT_EQ(result, w);
            }
            ClearAll();
        }
    }
}

TEST_F(RVOTest, BeyondTheLimitTheResultStaysWithinIt)
{
    CTaCollisionCharacterController* c = Moving(V(0, 0), 1.0f, V(0, 0));
    const CTaVector2 wanted[] = {V(12, 0), V(0, -30), V(100, 100), V(-10.5f, 0.1f)};
    for (int type = 0; type < 3; ++type)
    {
        CTaRVO rvo(type);
        for (const CTaVector2& w : wanted)
        {
            CTaVector2 result;
            rvo.ComputeRVO(c, nullptr, 10.0f, w, result, m_none);
            EXPECT_LE(result.GetLength(), 10.0f);
            EXPECT_GT(result.DotProduct(w), 0.0f) << "still heads the wanted way";
        }
    }
    // Far beyond it, the first pass falls back to the origin and the coarse
    // search's second pass ends at scale 2.5 along the wanted direction.
    CTaVector2 result;
    CTaRVO(0).ComputeRVO(c, nullptr, 10.0f, V(100, 0), result, m_none);
    EXPECT_EQ(result, V(2.5f, 0));
    // A null controller gives the origin and the query's other state alone.
    result = V(1, 1);
    m_rvo.ComputeRVO(nullptr, nullptr, 10.0f, V(3, 0), result, m_none);
    EXPECT_EQ(result, V(0, 0));
}

TEST_F(RVOTest, NeighboursAreFilteredOncePerQuery)
{
    CTaCollisionCharacterController* self = Moving(V(0, 0), 10.0f, V(0, 0));
    CTaCollisionCharacterController* near = Body(V(100, 0), 10.0f);
    CTaCollisionCharacterController* edge = Body(V(0, -509), 10.0f);   // within R = 510
    CTaCollisionCharacterController* corner = Body(V(400, 400), 10.0f); // in the box, 566 away
    CTaCollisionCharacterController* off = Body(V(150, 0), 10.0f);
    off->Disable();
    CTaCollisionCharacterController* ignored = Body(V(0, 50), 10.0f);
    CTaCollisionCharacterController* mateNear = Body(V(-150, 0), 10.0f); // within N = 210
    CTaCollisionCharacterController* mateFar = Body(V(-250, 0), 10.0f);
    CTaCollisionCharacterController* strangerFar = Body(V(0, 250), 10.0f);
    CTaCollisionCharacterController* beyond = Body(V(2000, 0), 10.0f);
    Current();
    Controllers_t mates;
    mates.Add(self);
    mates.Add(mateNear);
    mates.Add(mateFar);

    CTaVector2 result;
    m_rvo.ComputeRVO(self, ignored, 10.0f, V(0, 0), result, mates);
    EXPECT_EQ(m_rvo.GetSearchRadius(), 510.0f);
    EXPECT_EQ(m_rvo.GetNearRadius(), 210.0f);
    EXPECT_EQ(m_rvo.GetSpeedMax(), 10.0f);
    const std::set<CTaCollisionCharacterController*> kept(m_rvo.GetNeighbourArray().begin(),
                                                          m_rvo.GetNeighbourArray().end());
    const std::set<CTaCollisionCharacterController*> expected{near, edge, mateNear, strangerFar};
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(m_rvo.GetNeighbourArray().GetCount(), 4);
    (void)corner;
    (void)beyond;
    (void)off;
    (void)mateFar;

    // Without current data a query sees nobody.
    Manager()->m_pCurrentCollisionData = nullptr;
    m_rvo.ComputeRVO(self, ignored, 10.0f, V(0, 0), result, mates);
    EXPECT_EQ(m_rvo.GetNeighbourArray().GetCount(), 0);
    EXPECT_EQ(m_rvo.GetWallArray().GetCount(), 0);
    EXPECT_EQ(CTaRVO::GetWallRecordCount(), 0);
}

TEST_F(RVOTest, CompanionsCountNearOnlyAndTenTimesLater)
{
    // A at the origin, radius 10, going (10, 0) and keeping it; B ahead,
    // radius 10, still. Relative velocity 2v - w - 0 = (10, 0): at 150 the
    // circles touch after (150 - 20) / 10 = 13.
    struct Case
    {
        float distance;
        bool companion;
        bool counted;
        float t; // time to collision when counted
    } const cases[] = {
        {150, false, true, 13.0f},
        {150, true, true, 130.0f},
        {250, false, true, 23.0f},
        {250, true, false, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.distance << (k.companion ? " companion" : " stranger"));
        ClearAll();
        CTaCollisionCharacterController* a = Moving(V(0, 0), 10.0f, V(10, 0));
        CTaCollisionCharacterController* b = Moving(V(k.distance, 0), 10.0f, V(0, 0));
        CTaCollisionData data;
        MakeCurrent(data);
        Controllers_t group;
        if (k.companion)
        {
            group.Add(a);
            group.Add(b);
        }
        CTaVector2 result;
        m_rvo.ComputeRVO(a, nullptr, 20.0f, V(10, 0), result, group);
        EXPECT_EQ(m_rvo.GetNeighbourArray().GetCount(), k.counted ? 1 : 0);
        // v = wanted = current: only the collision term remains.
        const float expected = Term(k.counted ? k.t : 1000000.0f);
        EXPECT_NEAR(m_rvo.ComputePenalty(a, V(10, 0), V(10, 0)), expected, expected * 1e-5f);
        ClearAll();
    }
}

TEST_F(RVOTest, OverlappingOrParallelNeighboursAddNothing)
{
    CTaCollisionCharacterController* a = Moving(V(0, 0), 10.0f, V(10, 0));
    Moving(V(15, 0), 10.0f, V(0, 0));   // already overlapping: negative time
    Moving(V(0, 100), 10.0f, V(10, 0)); // same velocity: no relative motion
    Current();
    CTaVector2 result;
    m_rvo.ComputeRVO(a, nullptr, 20.0f, V(10, 0), result, m_none);
    EXPECT_EQ(m_rvo.GetNeighbourArray().GetCount(), 2);
    EXPECT_FLOAT_EQ(m_rvo.ComputePenalty(a, V(10, 0), V(10, 0)), Term(1000000.0f));
}

TEST_F(RVOTest, WallsAheadRaiseTheCollisionTerm)
{
    // The controller at the origin, radius 10, tries (10, 0): the probe runs
    // to (200, 0) and its box is (-10, -10)-(210, 10).
    struct Case
    {
        const char* name;
        CTaVector2 p1, p2;
        float t;
    } const cases[] = {
        {"crossing within 2r", V(15, -50), V(15, 50), 0.0f},
        {"crossing beyond 2r", V(25, -50), V(25, 50), 250.0f},
        {"alongside within r", V(-50, 9), V(50, 9), 0.0f},
        {"alongside beyond r", V(-50, 11), V(50, 11), 1000000.0f},
        {"behind, box touching", V(-10, -50), V(-10, 50), 0.0f},
        {"behind, box apart", V(-10.5f, -50), V(-10.5f, 50), 1000000.0f},
        {"in the box, beyond r", V(215, 5), V(205, 15), 1000000.0f},
        {"a point on the probe", V(100, 0), V(100, 0), 1000.0f},
        {"one end only", V(100, 0), V(100, 50), 1000.0f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        ClearAll();
        CTaCollisionCharacterController* a = Moving(V(0, 0), 10.0f, V(10, 0));
        CTaCollisionSegment* wall = Wall(k.p1, k.p2);
        CTaCollisionData data;
        MakeCurrent(data);
        // A wall that lost its second end is the point of its first.
        if (std::string(k.name) == "one end only")
            wall->SetPoint2(nullptr);
        CTaVector2 result;
        m_rvo.ComputeRVO(a, nullptr, 20.0f, V(10, 0), result, m_none);
        ASSERT_EQ(CTaRVO::GetWallRecordCount(), 1);
        const float expected = Term(k.t);
        EXPECT_NEAR(m_rvo.ComputePenalty(a, V(10, 0), V(10, 0)), expected, expected * 1e-5f);
        if (k.t == 0.0f)
        {
            EXPECT_FLOAT_EQ(expected, 30.0f);
        }
        ClearAll();
    }
}

TEST_F(RVOTest, AWallInTheWayTurnsTheResultAside)
{
    // Heading straight into a wall 15 ahead: the straight candidate scores
    // 30 and the search, with room up to twice the wanted speed, leaves it.
    CTaCollisionCharacterController* a = Moving(V(0, 0), 10.0f, V(10, 0));
    Wall(V(15, -5), V(15, 5));
    Current();
    for (int type = 0; type < 3; ++type)
    {
        SCOPED_TRACE(type);
        m_rvo.Initialize(type);
        CTaVector2 result;
        m_rvo.ComputeRVO(a, nullptr, 20.0f, V(10, 0), result, m_none);
        EXPECT_FLOAT_EQ(m_rvo.ComputePenalty(a, V(10, 0), V(10, 0)), 30.0f);
        EXPECT_LE(result.GetLength(), 20.0f);
        EXPECT_LT(m_rvo.ComputePenalty(a, result, V(10, 0)), 30.0f);
    }
}

TEST_F(RVOTest, OnlyTheFirst1024WallsCount)
{
    // Fillers: short walls well away from the probe but inside the search
    // box, small enough to be filed in grid cells, which the grid answers
    // before its overflow list; the blocking wall is large (overflow), so it
    // is the last wall of the answer.
    struct Case
    {
        int fillers;
        bool blocked;
    } const cases[] = {{1023, true}, {1024, false}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.fillers);
        ClearAll();
        for (int i = 0; i < k.fillers; ++i)
        {
            const CTaVector2 at(-400.0f + float(i % 64) * 12.5f, 100.0f + float(i / 64) * 18.0f);
            Segments()->CreateCollisionSegment(Global(), CTaIdentifier(("f" + std::to_string(i)).c_str()), at,
                                               at + V(1, 0), 0.0f);
        }
        CTaCollisionSegment* blocker = Wall(V(15, -50), V(15, 50));
        CTaCollisionCharacterController* a = Moving(V(0, 0), 10.0f, V(10, 0));
        CTaCollisionData data;
        MakeCurrent(data);
        CTaVector2 result;
        m_rvo.ComputeRVO(a, nullptr, 20.0f, V(10, 0), result, m_none);
        ASSERT_EQ(m_rvo.GetWallArray().GetCount(), k.fillers + 1);
        EXPECT_EQ(m_rvo.GetWallArray()[k.fillers], blocker);
        EXPECT_EQ(CTaRVO::GetWallRecordCount(), std::min(k.fillers + 1, 1024));
        EXPECT_FLOAT_EQ(m_rvo.ComputePenalty(a, V(10, 0), V(10, 0)), k.blocked ? 30.0f : Term(1000000.0f));
        ClearAll();
    }
}

} // namespace
} // namespace ta_physics_test
