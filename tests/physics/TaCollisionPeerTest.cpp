// The collision queries checked against Box2D (Debian libbox2d-dev), used
// here as an independent reference only: the closest-points routine against
// GJK distance on two-vertex proxies, and the ray cast against a world of
// static edge shapes (closest hit).
#include "TaCollisionDataTestSupport.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace ta_physics_test
{
namespace
{

// Box2D's GJK distance of two segments as two-vertex proxies, squared.
float GjkSquaredDistance(const CTaVector2& p1, const CTaVector2& q1, const CTaVector2& p2, const CTaVector2& q2,
                         int& iterations)
{
    // Both arrays must outlive the b2Distance call: a proxy keeps a pointer to its vertices, not a
    // copy.
    const b2Vec2 a[2] = {b2Vec2(p1.x, p1.y), b2Vec2(q1.x, q1.y)};
    const b2Vec2 b[2] = {b2Vec2(p2.x, p2.y), b2Vec2(q2.x, q2.y)};
    b2DistanceInput input;
    input.proxyA.Set(a, 2, 0.0f);
    input.proxyB.Set(b, 2, 0.0f);
    input.transformA.SetIdentity();
    input.transformB.SetIdentity();
    // The distance is wanted between the bare edges, with no skin radius taken off.
    input.useRadii = false;
    b2SimplexCache cache;
    // Box2D reads the cache as a starting simplex. A count of 0 tells it that there is none yet.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    iterations = output.iterations;
    return output.distance * output.distance;
}

// Pairs that cross at a shallow angle (a thousandth of a radian to about
// three degrees) at a point inside both: 0 for both sides.
TEST(CollisionPeer, ShallowCrossingsMatchGjkDistance)
{
    // A fixed seed repeats the same pairs from run to run, so the pair number in a failure message
    // can be found again.
    std::mt19937 random(68);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    std::uniform_real_distribution<float> direction(0.0f, 6.2831853f);
    std::uniform_real_distribution<float> shallow(1e-3f, 0.05f);
    std::uniform_real_distribution<float> reach(0.5f, 20.0f);
    for (int i = 0; i < 20000; ++i)
    {
        const CTaVector2 centre(coordinate(random), coordinate(random));
        const float a = direction(random);
        // The sign alternates, so the second segment is turned clockwise from the first for even i
        // and counter-clockwise for odd i.
        const float b = a + (i % 2 ? 1.0f : -1.0f) * shallow(random);
        const CTaVector2 u(std::cos(a), std::sin(a)), v(std::cos(b), std::sin(b));
        // Each end draws its own reach of at least 0.5, so the crossing point lies well inside
        // both segments and seldom in their middle.
        const CTaVector2 p1 = centre - u * reach(random), q1 = centre + u * reach(random);
        const CTaVector2 p2 = centre - v * reach(random), q2 = centre + v * reach(random);
        const float ours = TaClosestPointsSegmentSegment(p1, q1, p2, q2).squaredDistance;
        int iterations = 0;
        const float theirs = GjkSquaredDistance(p1, q1, p2, q2, iterations);
        // The routine must return exactly 0 for a crossing. Box2D's iterative result may keep a
        // rounding remainder, so just the second check has a tolerance.
        ASSERT_EQ(ours, 0.0f) << "pair " << i << " " << p1.x << "," << p1.y << " " << q1.x << "," << q1.y << " "
                              << p2.x << "," << p2.y << " " << q2.x << "," << q2.y;
        ASSERT_NEAR(ours, theirs, 1e-6f) << "pair " << i << " iters " << iterations;
    }
}

TEST(CollisionPeer, ClosestPointsMatchGjkDistance)
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    int compared = 0;
    for (int i = 0; i < 100000; ++i)
    {
        const CTaVector2 p1(coordinate(random), coordinate(random)), q1(coordinate(random), coordinate(random));
        const CTaVector2 p2(coordinate(random), coordinate(random)), q2(coordinate(random), coordinate(random));
        // Segments shorter than the routine's point threshold are points for
        // it and two-vertex edges for Box2D: left out.
        if ((q1 - p1).GetSquaredLength() <= 0.001f || (q2 - p2).GetSquaredLength() <= 0.001f)
            continue;
        const float ours = TaClosestPointsSegmentSegment(p1, q1, p2, q2).squaredDistance;

        int iterations = 0;
        // The tolerance below grows with the squared distance: 1e-4 up to a value of 1, and 0.0025
        // for a value of 25.
        const float theirs = GjkSquaredDistance(p1, q1, p2, q2, iterations);
        // 1e-4 relative; crossing pairs are 0 on both sides up to rounding.
        ASSERT_NEAR(ours, theirs, 1e-4f * std::max(1.0f, theirs))
            << "pair " << i << " " << p1.x << "," << p1.y << " " << q1.x << "," << q1.y << " " << p2.x << "," << p2.y
            << " " << q2.x << "," << q2.y << " iters " << iterations;
        ++compared;
    }
    // Fewer than 1000 of the 100000 pairs may be skipped, so the filter above cannot hollow out
    // the test.
    EXPECT_GT(compared, 99000);
}

// Box2D reports fixtures in no fixed order. Since each report shortens the ray, a later one can
// only be nearer, and the last point stored is the closest.
class ClosestHit : public b2RayCastCallback
{
public:
    float ReportFixture(b2Fixture*, const b2Vec2& point, const b2Vec2&, float fraction) override
    {
        hit = true;
        this->point = point;
        return fraction; // clip the ray: the closest hit remains
    }
    bool hit = false;
    // Holds a value only once hit is true.
    b2Vec2 point;
};

class CollisionPeerRayTest : public CollisionDataTest
{
};

TEST_F(CollisionPeerRayTest, RaycastMatchesBox2dClosestHit)
{
    std::mt19937 random(4711);
    std::uniform_real_distribution<float> coordinate(0.0f, 100.0f);
    std::uniform_real_distribution<float> offset(-8.0f, 8.0f);
    std::vector<std::pair<CTaVector2, CTaVector2>> walls;
    for (int i = 0; i < 300; ++i)
    {
        const CTaVector2 p(coordinate(random), coordinate(random));
        walls.emplace_back(p, p + V(offset(random), offset(random)));
    }
    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef def;
    // A default body is static and stands at the origin, so the wall coordinates serve as world
    // coordinates unchanged.
    b2Body* body = world.CreateBody(&def);
    for (const auto& w : walls)
    {
        Wall(w.first, w.second);
        b2EdgeShape edge;
        // Two-sided, because a one-sided edge would let rays through from behind.
        edge.SetTwoSided(b2Vec2(w.first.x, w.first.y), b2Vec2(w.second.x, w.second.y));
        body->CreateFixture(&edge, 0.0f);
    }
    // Build comes after the last wall and before the first ray.
    m_data.Build();

    int compared = 0, hits = 0;
    for (int i = 0; i < 10000; ++i)
    {
        const CTaVector2 from(coordinate(random), coordinate(random));
        const CTaVector2 to = from + V(offset(random) * 3.0f, offset(random) * 3.0f);
        if ((to - from).GetSquaredLength() < 1e-2f)
            continue;
        // Near-parallel and end-grazing rays are left out: the two sides
        // round them differently by design. Decided in double.
        bool borderline = false;
        for (const auto& w : walls)
        {
            const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
            const double ex = double(w.second.x) - w.first.x, ey = double(w.second.y) - w.first.y;
            const double cross = dx * ey - dy * ex;
            const double scale = std::sqrt((dx * dx + dy * dy) * (ex * ex + ey * ey));
            // cross / scale is the sine of the angle between ray and wall, so this drops angles
            // under about 0.06 degrees. Leaving here also keeps a tiny cross out of the divisions
            // below.
            if (std::fabs(cross) < 1e-3 * scale)
            {
                borderline = true;
                break;
            }
            const double fx = double(from.x) - w.first.x, fy = double(from.y) - w.first.y;
            // t is the crossing's fraction along the ray and u its fraction along the wall. Ray
            // (0, 0) to (10, 0) and wall (5, -5) to (5, 5) give cross 100, t = 50 / 100 and u = 50
            // / 100: the middle of both.
            const double t = (fy * ex - fx * ey) / cross;
            const double u = (fy * dx - fx * dy) / cross;
            // A ray end near the wall's line matters only when the crossing also falls on the
            // wall, give or take the same margin.
            if ((std::fabs(t) < 1e-3 || std::fabs(t - 1) < 1e-3) && u > -1e-3 && u < 1 + 1e-3)
                borderline = true;
            if ((std::fabs(u) < 1e-3 || std::fabs(u - 1) < 1e-3) && t > -1e-3 && t < 1 + 1e-3)
                borderline = true;
            if (borderline)
                break;
        }
        if (borderline)
            continue;
        CTaVector2 ours(0, 0);
        const bool ourHit = m_data.Raycast(from, to, ours);
        ClosestHit theirs;
        world.RayCast(&theirs, b2Vec2(from.x, from.y), b2Vec2(to.x, to.y));
        ASSERT_EQ(ourHit, theirs.hit) << "ray " << i;
        if (ourHit)
        {
            ASSERT_NEAR(ours.x, theirs.point.x, 1e-4f * std::max(1.0f, std::fabs(ours.x))) << "ray " << i;
            ASSERT_NEAR(ours.y, theirs.point.y, 1e-4f * std::max(1.0f, std::fabs(ours.y))) << "ray " << i;
            ++hits;
        }
        ++compared;
    }
    // Lower bounds on rays compared and on hits: without them the test could pass on skipped rays
    // or on misses alone.
    EXPECT_GT(compared, 8000);
    EXPECT_GT(hits, 1000);
}

} // namespace
} // namespace ta_physics_test
