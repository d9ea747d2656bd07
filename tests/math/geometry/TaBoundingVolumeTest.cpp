/*
 * Checks that spheres and boxes enclose the points they are fitted to, and fixes the volume,
 * inertia and intersection results of several shapes. Random point sets come from a seeded
 * generator, so the seed printed with a failure leads back to the same points. A brute-force
 * search in double precision supplies the reference radius for minimal spheres; the fitted sphere
 * must hold the points and come close to that radius. Box volumes and inertia are worked out by
 * hand from half sizes, so box volumes compare with each other but are not full volumes.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "TaGeometryTestOutline.h"
#include "math/TaMatrix44.h"
#include "math/geometry/TaAABB3.h"
#include "math/geometry/TaCapsule3.h"
#include "math/geometry/TaCylinder.h"
#include "math/geometry/TaEllipsoid.h"
#include "math/geometry/TaOBB3.h"
#include "math/geometry/TaSegment3.h"
#include "math/geometry/TaSphere.h"

using ta_geometry_test::CTestRandom;

namespace
{
// The sphere through given points exposed for the tests.
struct CTestSphere : public CTaSphere
{
    using CTaSphere::ComputeFrom;
};

// Vector in double precision for the reference solution, so that its rounding errors stay far
// below the float tolerances it is used to judge.
struct SVec
{
    double x, y, z;
};
SVec operator-(SVec a, SVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
SVec operator+(SVec a, SVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
SVec operator*(SVec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(SVec a, SVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
SVec Cross(SVec a, SVec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
SVec ToVec(const CTaVector3& v) { return {v.x, v.y, v.z}; }

// The minimal enclosing sphere by brute force, in double: the smallest of the
// spheres on two, three or four of the points that holds them all.
double BruteForceMinimalRadius(const std::vector<CTaVector3>& pts)
{
    const size_t n = pts.size();
    // Stays infinite when fewer than two points are given, since no pair is tried; callers need at
    // least two.
    double best = INFINITY;
    // The radius is measured again as the largest distance from the centre to a point, so the
    // slack allowed by holdsAll cannot make the reference too small.
    auto consider = [&](SVec centre) {
        double r = 0.0;
        for (const CTaVector3& p : pts)
            r = std::fmax(r, std::sqrt(Dot(ToVec(p) - centre, ToVec(p) - centre)));
        best = std::fmin(best, r);
    };
    // The points that define a candidate lie on its surface, where rounding could put them just
    // outside. The relative and absolute slack of 1e-9 keeps such candidates.
    auto holdsAll = [&](SVec centre, double radius) {
        for (const CTaVector3& p : pts)
            if (std::sqrt(Dot(ToVec(p) - centre, ToVec(p) - centre)) > radius * (1 + 1e-9) + 1e-9)
                return false;
        return true;
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
        {
            const SVec c = (ToVec(pts[i]) + ToVec(pts[j])) * 0.5;
            if (holdsAll(c, std::sqrt(Dot(ToVec(pts[i]) - c, ToVec(pts[i]) - c))))
                consider(c);
            for (size_t k = j + 1; k < n; ++k)
            {
                const SVec o = ToVec(pts[i]), a = ToVec(pts[j]) - o, b = ToVec(pts[k]) - o;
                const SVec axb = Cross(a, b);
                const double d = 2.0 * Dot(axb, axb);
                // d is 0 for collinear points, which have no circumscribed circle; the pair of the
                // two outermost points covers them.
                if (d > 1e-12)
                {
                    // With a = (2, 0, 0) and b = (0, 2, 0), axb is (0, 0, 4) and d is 32; the two
                    // terms add up to (32, 32, 0), so the centre lies at o + (1, 1, 0).
                    const SVec c3 = o + (Cross(axb, a) * Dot(b, b) + Cross(b, axb) * Dot(a, a)) * (1.0 / d);
                    if (holdsAll(c3, std::sqrt(Dot(o - c3, o - c3))))
                        consider(c3);
                }
                for (size_t l = k + 1; l < n; ++l)
                {
                    const SVec cc = ToVec(pts[l]) - o;
                    const double d4 = 2.0 * Dot(a, Cross(b, cc));
                    // Near 0 the four points are coplanar and the division would blow up. The
                    // absolute value is needed because the sign just follows the order of the
                    // points and cancels in the quotient.
                    if (std::fabs(d4) < 1e-12)
                        continue;
                    const SVec c4 =
                        o + (Cross(a, b) * Dot(cc, cc) + Cross(cc, a) * Dot(b, b) + Cross(b, cc) * Dot(a, a)) * (1.0 / d4);
                    if (holdsAll(c4, std::sqrt(Dot(o - c4, o - c4))))
                        consider(c4);
                }
            }
        }
    return best;
}

CTaArray<CTaVector3> ToArray(const std::vector<CTaVector3>& pts)
{
    CTaArray<CTaVector3> a;
    for (const CTaVector3& p : pts)
        a.Add(p);
    return a;
}
}  // namespace

TEST(TaAABB3, StateAndMeasures)
{
    // The six numbers are pairs of lower and upper bound per axis, not two corners: 0 to 1, 2 to
    // 3, 4 to 5.
    const CTaAABB3 box(0, 1, 2, 3, 4, 5);
    EXPECT_EQ(box.GetMin(), CTaVector3(0, 2, 4));
    EXPECT_EQ(box.GetMax(), CTaVector3(1, 3, 5));

    CTaAABB3 grown;
    grown.SetEmpty();
    EXPECT_TRUE(grown.IsEmpty());
    EXPECT_EQ(grown.GetMin(), CTaVector3(FLT_MAX, FLT_MAX, FLT_MAX));
    grown.AddPoint(CTaVector3(1, 2, 3));
    EXPECT_FALSE(grown.IsEmpty());
    EXPECT_EQ(grown.GetMin(), CTaVector3(1, 2, 3));
    EXPECT_EQ(grown.GetMax(), CTaVector3(1, 2, 3));

    const CTaAABB3 cube(CTaVector3(-1, -2, -3), CTaVector3(1, 2, 3));
    EXPECT_TRUE(cube.Contains(CTaVector3(1, 2, 3)));
    EXPECT_FALSE(cube.Contains(CTaVector3(1.01f, 0, 0)));
    // The second argument is not a margin around the box: y = 2.1 is rejected although it lies
    // below 2 + 2.
    EXPECT_TRUE(cube.Contains(CTaVector3(0, 2, 0), 2.0f));
    EXPECT_FALSE(cube.Contains(CTaVector3(0, 2.1f, 0), 2.0f));
    EXPECT_FLOAT_EQ(cube.ComputeVolume(), 6.0f);  // half sizes 1 x 2 x 3
    EXPECT_FLOAT_EQ(cube.ComputeLength(), std::sqrt(56.0f));
    EXPECT_FLOAT_EQ(box.ComputeBoundingSphereRadius(), CTaVector3(0, 2, 4).GetLength());  // |min|
    EXPECT_FLOAT_EQ(box.ComputeBoundingCircleRadius(), 2.0f);
    // Mass / 12 times the squared half sizes of the other two axes: x is 4 + 9 = 13, y is 1 + 9 =
    // 10 and z is 1 + 4 = 5.
    const CTaVector3 inertia = cube.ComputeInertiaTensor(12.0f);
    EXPECT_NEAR(inertia.x, 13.0f, 1e-5f);
    EXPECT_NEAR(inertia.y, 10.0f, 1e-5f);
    EXPECT_NEAR(inertia.z, 5.0f, 1e-5f);

    CTaAABB3 fromPoints;
    fromPoints.ComputeFromPoints(ToArray({CTaVector3(1, 5, -1), CTaVector3(-2, 0, 3)}));
    EXPECT_EQ(fromPoints.GetMin(), CTaVector3(-2, 0, -1));
    EXPECT_EQ(fromPoints.GetMax(), CTaVector3(1, 5, 3));
    // Refitting to no points must clear the earlier bounds, not keep them.
    fromPoints.ComputeFromPoints(CTaArray<CTaVector3>());
    EXPECT_TRUE(fromPoints.IsEmpty());

    const CTaAABB3 u = CTaAABB3(CTaVector3(0, 0, 0), CTaVector3(1, 1, 1)).Union(CTaAABB3(CTaVector3(-1, 0.5f, 0), CTaVector3(0.5f, 2, 1)));
    EXPECT_EQ(u.GetMin(), CTaVector3(-1, 0, 0));
    EXPECT_EQ(u.GetMax(), CTaVector3(1, 2, 1));
    CTaAABB3 moved = u;
    moved.Translate(CTaVector3(1, 1, 1));
    EXPECT_EQ(moved.GetMin(), CTaVector3(0, 1, 1));
}

TEST(TaAABB3, TransformKeepsOnlyTheTwoCorners)
{
    CTaAABB3 box(CTaVector3(0, 0, 0), CTaVector3(1, 2, 3));
    CTaMatrix44 rotation;
    // This is pi / 2 rounded to float, so its cosine is tiny but not 0. x and y are therefore
    // compared with a margin, while z is not touched by the turn.
    rotation.setRotationZ(1.5707964f);  // (x, y) -> (-y, x) for row vectors
    box.ApplyTransform(rotation);
    // The bounds of (0, 0, 0) and (-2, 1, 3) only, not of the whole box.
    EXPECT_NEAR(box.GetMin().x, -2.0f, 1e-6f);
    EXPECT_NEAR(box.GetMin().y, 0.0f, 1e-6f);
    EXPECT_NEAR(box.GetMax().x, 0.0f, 1e-6f);
    EXPECT_NEAR(box.GetMax().y, 1.0f, 1e-6f);
    EXPECT_EQ(box.GetMax().z, 3.0f);

    CTaAABB3 projected(CTaVector3(1, 1, 1), CTaVector3(2, 2, 2));
    projected.ApplyTransformPosition(CTaMatrix44::makeScale(CTaVector3(2, 2, 2)));
    EXPECT_EQ(projected.GetMax(), CTaVector3(4, 4, 4));
}

TEST(TaSphere, SpheresThroughPoints)
{
    EXPECT_EQ(CTaSphere(CTaVector3(1, 2, 3)).GetRadius(), 0.001f);
    const CTaSphere two(CTaVector3(0, 0, 0), CTaVector3(4, 0, 0));
    EXPECT_EQ(two.GetCenter(), CTaVector3(2, 0, 0));
    EXPECT_EQ(two.GetRadius(), 2.0f + 0.001f);
    // No circle passes through three distinct collinear points, so the result is centre 0 and
    // radius 0. Code that uses this constructor must treat radius 0 as a failure, not as a sphere.
    const CTaSphere collinear(CTaVector3(0, 0, 0), CTaVector3(1, 1, 1), CTaVector3(2, 2, 2));
    EXPECT_EQ(collinear.GetCenter(), CTaVector3(0, 0, 0));
    EXPECT_EQ(collinear.GetRadius(), 0.0f);
    const CTaSphere three(CTaVector3(0, 0, 0), CTaVector3(2, 0, 0), CTaVector3(0, 2, 0));
    EXPECT_NEAR(three.GetCenter().x, 1.0f, 1e-6f);
    EXPECT_NEAR(three.GetCenter().y, 1.0f, 1e-6f);
    EXPECT_NEAR(three.GetRadius(), std::sqrt(2.0f) + 0.001f, 1e-6f);
    const CTaSphere four(CTaVector3(1, 0, 0), CTaVector3(-1, 0, 0), CTaVector3(0, 1, 0), CTaVector3(0, 0, 1));
    EXPECT_NEAR(four.GetCenter().GetLength(), 0.0f, 1e-6f);
    EXPECT_NEAR(four.GetRadius(), 1.001f, 1e-6f);
    // The four corners of a square share a circle but do not fix a single sphere, so they get
    // radius 0 like the collinear triple.
    const CTaSphere coplanar(CTaVector3(0, 0, 0), CTaVector3(1, 0, 0), CTaVector3(0, 1, 0), CTaVector3(1, 1, 0));
    EXPECT_EQ(coplanar.GetRadius(), 0.0f);
}

TEST(TaSphere, MinimalSphereHoldsEveryPointAndIsMinimal)
{
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        CTestRandom random(seed);
        const int n = 1 + static_cast<int>(random.Next() * 9);
        const double scale = seed % 3 == 0 ? 100.0 : 5.0;
        std::vector<CTaVector3> pts;
        for (int i = 0; i < n; ++i)
            pts.emplace_back(static_cast<float>(random.Range(-scale, scale)), static_cast<float>(random.Range(-scale, scale)),
                             static_cast<float>(random.Range(-scale, scale)));
        const CTaArray<CTaVector3> points = ToArray(pts);
        CTaSphere sphere;
        sphere.ComputeFrom(points, CTaSphere::BOUNDING_WELZL);
        for (const CTaVector3& p : pts)
            EXPECT_LE((p - sphere.GetCenter()).GetLength(), sphere.GetRadius() + 1e-5 * scale) << "seed " << seed;
        if (n >= 2)
        {
            const double minimal = BruteForceMinimalRadius(pts);
            // No enclosing sphere can be smaller than the minimal one, so a smaller radius means
            // that a point was missed. The upper limit below allows for the added 0.001 and for
            // rounding.
            EXPECT_GE(sphere.GetRadius(), minimal - 1e-5 * scale) << "seed " << seed;
            EXPECT_LE(sphere.GetRadius(), minimal + 0.001 + 1e-5 * scale) << "seed " << seed;
        }
        // The caller's points are untouched.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(points[i], pts[i]);
    }
}

TEST(TaSphere, MinimalSphereOfTinyOrFlatSetsStillHoldsThePoints)
{
    // Support spheres of nearly flat triples give up (centre 0, radius 0)
    // below a fixed threshold; the fit must still hold every point.
    struct SCase
    {
        const char* name;
        std::vector<CTaVector3> points;
    };
    const SCase cases[] = {
        {"tiny", {CTaVector3(10.01f, 10, 10), CTaVector3(10, 10.013f, 10), CTaVector3(10, 10, 10.01f),
                  CTaVector3(10.004f, 10.004f, 10.004f), CTaVector3(9.995f, 10.002f, 9.998f)}},
        {"collinear", {CTaVector3(5, 5, 5), CTaVector3(6, 6, 6), CTaVector3(7, 7, 7), CTaVector3(5.5f, 5.5f, 5.5f)}},
        {"coplanar square", {CTaVector3(3, 3, 0), CTaVector3(4, 3, 0), CTaVector3(4, 4, 0), CTaVector3(3, 4, 0),
                             CTaVector3(3.5f, 3.5f, 0)}},
        {"repeated", {CTaVector3(1, 1, 1), CTaVector3(1, 1, 1), CTaVector3(1, 1, 1)}},
    };
    for (const SCase& c : cases)
    {
        CTaSphere sphere;
        sphere.ComputeFrom(ToArray(c.points), CTaSphere::BOUNDING_WELZL);
        for (const CTaVector3& p : c.points)
            EXPECT_LE((p - sphere.GetCenter()).GetLength(), sphere.GetRadius() + 1e-5f) << c.name;
        // Looser than in the random test: the sphere may exceed the minimal one, but not twice its
        // radius plus 0.002. For the repeated points the reference is 0, so a margin of 0.001
        // still fits.
        EXPECT_LE(sphere.GetRadius(), BruteForceMinimalRadius(c.points) * 2.0 + 0.002) << c.name;
    }
    CTaSphere single;
    single.ComputeFrom(ToArray({CTaVector3(1, 2, 3)}), CTaSphere::BOUNDING_WELZL);
    EXPECT_EQ(single.GetCenter(), CTaVector3(1, 2, 3));
    EXPECT_EQ(single.GetRadius(), 0.001f);
    CTaSphere pair;
    pair.ComputeFrom(ToArray({CTaVector3(0, 0, 0), CTaVector3(0, 6, 0)}), CTaSphere::BOUNDING_WELZL);
    EXPECT_EQ(pair.GetRadius(), 3.0f + 0.001f);
}

TEST(TaSphere, AverageAndBoxFits)
{
    const CTaArray<CTaVector3> points = ToArray({CTaVector3(0, 0, 0), CTaVector3(4, 0, 0), CTaVector3(0, 2, 0)});
    CTaSphere average;
    average.ComputeFrom(points, CTaSphere::BOUNDING_AVERAGE);
    // The centre is the mean (4/3, 2/3, 0), and the farthest point is (4, 0, 0), off by 8/3 in x
    // and 2/3 in y.
    EXPECT_NEAR(average.GetCenter().x, 4.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(average.GetRadius(), std::sqrt((8.0f / 3) * (8.0f / 3) + (2.0f / 3) * (2.0f / 3)) + 0.001f, 1e-5f);
    CTaSphere box;
    // The bounding box runs from (0, 0, 0) to (4, 2, 0); the radius is half its diagonal, sqrt(4 +
    // 1), without the 0.001 that the average fit adds.
    box.ComputeFrom(points, CTaSphere::BOUNDING_BOX);
    EXPECT_EQ(box.GetCenter(), CTaVector3(2, 1, 0));
    EXPECT_FLOAT_EQ(box.GetRadius(), std::sqrt(5.0f));

    CTaSphere empty;
    empty.ComputeFrom(CTaArray<CTaVector3>(), CTaSphere::BOUNDING_AVERAGE);
    EXPECT_EQ(empty.GetRadius(), 0.001f);
    CTaSphere unchanged(CTaVector3(1, 1, 1), 7);
    unchanged.ComputeFrom(points, static_cast<CTaSphere::EBoundingComputationType>(9));
    EXPECT_EQ(unchanged.GetRadius(), 7.0f);
}

TEST(TaSphere, ContainmentAndSegments)
{
    const CTaSphere sphere(CTaVector3(0, 0, 0), 2);
    EXPECT_TRUE(sphere.Contains(CTaVector3(2, 0, 0), 0.0f));
    EXPECT_FALSE(sphere.Contains(CTaVector3(2.01f, 0, 0), 0.0f));
    // For two spheres this is an overlap test: a distance of 5 = 2 + 3 passes, although the second
    // sphere is not inside the first.
    EXPECT_TRUE(sphere.Contains(CTaSphere(CTaVector3(5, 0, 0), 3)));  // touching
    EXPECT_FALSE(sphere.Contains(CTaSphere(CTaVector3(5.1f, 0, 0), 3)));
    EXPECT_FLOAT_EQ(sphere.ComputeVolume(), 8.0f * 4.1887903f);
    EXPECT_FLOAT_EQ(sphere.ComputeInertiaTensor(10).y, 16.0f);

    struct SCase
    {
        const char* name;
        CTaSegment3 segment;
        bool intersects;     // IntersectsSegment
        bool intersectsEnd;  // TaIntersectSegmentSphere
    };
    // The two functions disagree for a very short segment, whose squared length 0.0001 is below
    // 0.001, and for one that starts inside and leaves; only the free function reports these as
    // hits. A line touching at distance 2 counts for both.
    const SCase cases[] = {
        {"through the centre", CTaSegment3(CTaVector3(-5, 0, 0), CTaVector3(5, 0, 0)), true, true},
        {"passing by", CTaSegment3(CTaVector3(-5, 3, 0), CTaVector3(5, 3, 0)), false, false},
        {"shorter than sqrt(0.001)", CTaSegment3(CTaVector3(0, 0, 0), CTaVector3(0.01f, 0, 0)), false, true},
        {"inside, pointing away", CTaSegment3(CTaVector3(1, 0, 0), CTaVector3(5, 0, 0)), false, true},
        {"ending short of it", CTaSegment3(CTaVector3(-9, 0, 0), CTaVector3(-4, 0, 0)), false, false},
        {"grazing", CTaSegment3(CTaVector3(-5, 2, 0), CTaVector3(5, 2, 0)), true, true},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(sphere.IntersectsSegment(c.segment), c.intersects) << c.name;
        EXPECT_EQ(TaIntersectSegmentSphere(c.segment, sphere), c.intersectsEnd) << c.name;
    }
}

TEST(TaOBB3, HoldsEveryPoint)
{
    for (uint32_t seed = 1; seed <= 6; ++seed)
    {
        CTestRandom random(seed * 31u);
        // A stretched, turned cloud: points in a 6 x 2 x 1 box rotated about z
        // and x, then moved.
        CTaMatrix44 turn;
        turn.setRotation(static_cast<float>(random.Range(-0.5, 0.5)), 0.0f, static_cast<float>(random.Range(-0.7, 0.7)),
                         CTaMatrix44::ERotationOrder(0));
        std::vector<CTaVector3> pts;
        for (int i = 0; i < 40; ++i)
        {
            const CTaVector3 local(static_cast<float>(random.Range(-3, 3)), static_cast<float>(random.Range(-1, 1)),
                                   static_cast<float>(random.Range(-0.5, 0.5)));
            pts.push_back(local.RotateBy(turn) + CTaVector3(10, -4, 2));
        }
        CTaOBB3 box;
        box.ComputeFromPoints(ToArray(pts));
        for (const CTaVector3& p : pts)
        {
            // Extents are half sizes along the axes, so a point is inside when its offset from the
            // centre, projected on each axis, is no longer than the extent. The projection is a
            // distance only for unit axes, which is checked further down.
            const CTaVector3 d = p - box.GetCenter();
            EXPECT_LE(std::fabs(d.DotProduct(box.GetAxis(CTaOBB3::AXIS_X))), box.GetExtents().x + 1e-4f) << seed;
            EXPECT_LE(std::fabs(d.DotProduct(box.GetAxis(CTaOBB3::AXIS_Y))), box.GetExtents().y + 1e-4f) << seed;
            EXPECT_LE(std::fabs(d.DotProduct(box.GetAxis(CTaOBB3::AXIS_Z))), box.GetExtents().z + 1e-4f) << seed;
        }
        // Tighter than (or as tight as) the axis-aligned box.
        CTaAABB3 aabb;
        aabb.ComputeFromPoints(ToArray(pts));
        // Both volumes are products of half sizes, so they can be compared directly.
        EXPECT_LE(box.GetVolume(), aabb.ComputeVolume() * 1.0001f) << seed;
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(box.GetAxis(static_cast<CTaOBB3::EAxis>(a)).GetLength(), 1.0f, 1e-5f);
    }

    // Points of an axis-aligned box give exactly that box.
    std::vector<CTaVector3> corners;
    // The three bits of i pick the lower or upper bound of x, y and z, which yields the eight
    // corners; i = 5 gives (2, -1, 3.5).
    for (int i = 0; i < 8; ++i)
        corners.emplace_back((i & 1) ? 2.0f : -2.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 3.5f : 0.5f);
    CTaOBB3 exact;
    exact.ComputeFromPoints(ToArray(corners));
    EXPECT_NEAR(exact.GetVolume(), 2.0f * 1.0f * 1.5f, 1e-4f);
    EXPECT_NEAR(exact.GetCenter().z, 2.0f, 1e-5f);

    CTaOBB3 empty;
    empty.ComputeFromPoints(CTaArray<CTaVector3>());
    EXPECT_EQ(empty.GetVolume(), 0.0f);
    EXPECT_EQ(empty.GetAxis(CTaOBB3::AXIS_Z), CTaVector3(0, 0, 1));
}

TEST(TaShapes3, VolumesAndInertia)
{
    const CTaOBB3 obb(CTaVector3(0, 0, 0), CTaVector3(1, 2, 3), CTaVector3(1, 0, 0), CTaVector3(0, 1, 0), CTaVector3(0, 0, 1));
    EXPECT_FLOAT_EQ(obb.GetVolume(), 6.0f);
    EXPECT_NEAR(obb.GetInertiaTensor(12).x, 13.0f, 1e-5f);
    const CTaCylinder cylinder(0, 0, 0, 0, 0, 1, 2, 3);
    EXPECT_FLOAT_EQ(cylinder.GetVolume(), 4.0f * 3.1415927f * 3.0f);
    const CTaVector3 inertia = cylinder.GetInertiaTensor(12.0f);
    // Across the axis the value is m * h^2 / 12 + m * r^2 / 4 = 9 + 12 = 21; along it, m * r^2 / 2
    // = 12 * 4 / 2 = 24.
    EXPECT_NEAR(inertia.x, 12.0f * 9.0f / 12.0f + 48.0f * 0.25f, 1e-4f);
    EXPECT_NEAR(inertia.z, 24.0f, 1e-5f);
    const CTaCapsule3 capsule(CTaSegment3(CTaVector3(0, 0, 0), CTaVector3(0, 0, 2)), 0.5f);
    // The length is that of the inner segment; the radius of 0.5 at either end is not part of it.
    EXPECT_FLOAT_EQ(capsule.GetSegment().GetLength(), 2.0f);
    const CTaEllipsoid ellipsoid(1, 2, 3);
    EXPECT_EQ(ellipsoid.GetRadiusZ(), 3.0f);
}
