#include <gtest/gtest.h>

#include <cmath>

#include "math/TaMatrix44.h"
#include "math/geometry/TaFrustum3.h"
#include "math/geometry/TaLine3.h"
#include "math/geometry/TaPlane.h"
#include "math/geometry/TaRay3.h"
#include "math/geometry/TaTriangle3.h"

namespace
{
void ExpectVectorNear(const CTaVector3& a, const CTaVector3& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}
}  // namespace

TEST(TaFrustum3, IdentityMatrixGivesTheClipBox)
{
    CTaFrustum3 frustum;
    frustum.ExtractPlanesFrom(CTaMatrix44(1));
    struct SPlane
    {
        CTaFrustum3::EPlane slot;
        CTaVector3 normal;
        float distance;
    };
    const SPlane planes[] = {
        {CTaFrustum3::PLANE_LEFT, CTaVector3(1, 0, 0), 1},    // x >= -1
        {CTaFrustum3::PLANE_RIGHT, CTaVector3(-1, 0, 0), 1},  // x <= 1
        {CTaFrustum3::PLANE_TOP, CTaVector3(0, -1, 0), 1},    // y <= 1
        {CTaFrustum3::PLANE_BOTTOM, CTaVector3(0, 1, 0), 1},  // y >= -1
        {CTaFrustum3::PLANE_NEAR, CTaVector3(0, 0, 1), 0},    // z >= 0
        {CTaFrustum3::PLANE_FAR, CTaVector3(0, 0, -1), 1},    // z <= 1
    };
    for (const SPlane& p : planes)
    {
        EXPECT_EQ(frustum.GetPlane(p.slot).GetNormal(), p.normal) << p.slot;
        EXPECT_EQ(frustum.GetPlane(p.slot).GetDistance(), p.distance) << p.slot;
    }
    struct SCorner
    {
        const char* name;
        const CTaVector3& actual;
        CTaVector3 expected;
    };
    const SCorner corners[] = {
        {"near left up", frustum.GetNearLeftUp(), CTaVector3(-1, 1, 0)},
        {"near left down", frustum.GetNearLeftDown(), CTaVector3(-1, -1, 0)},
        {"near right up", frustum.GetNearRightUp(), CTaVector3(1, 1, 0)},
        {"near right down", frustum.GetNearRightDown(), CTaVector3(1, -1, 0)},
        {"far left up", frustum.GetFarLeftUp(), CTaVector3(-1, 1, 1)},
        {"far left down", frustum.GetFarLeftDown(), CTaVector3(-1, -1, 1)},
        {"far right up", frustum.GetFarRightUp(), CTaVector3(1, 1, 1)},
        {"far right down", frustum.GetFarRightDown(), CTaVector3(1, -1, 1)},
    };
    for (const SCorner& c : corners)
        ExpectVectorNear(c.actual, c.expected, 1e-6f, c.name);
    ExpectVectorNear(frustum.GetAABB().GetMin(), CTaVector3(-1, -1, 0), 1e-6f, "bounds min");
    ExpectVectorNear(frustum.GetAABB().GetMax(), CTaVector3(1, 1, 1), 1e-6f, "bounds max");
}

TEST(TaFrustum3, SphereAndBoxTests)
{
    CTaFrustum3 frustum;
    frustum.ExtractPlanesFrom(CTaMatrix44(1));
    struct SSphere
    {
        const char* name;
        CTaVector3 centre;
        float radius;
        bool inside;
    };
    const SSphere spheres[] = {
        {"centre", CTaVector3(0, 0, 0.5f), 0.1f, true},
        {"touching the right plane from outside", CTaVector3(1.5f, 0, 0.5f), 0.5f, true},
        {"just beyond", CTaVector3(1.5f, 0, 0.5f), 0.49f, false},
        {"behind the near plane", CTaVector3(0, 0, -2), 1, false},
        {"around everything", CTaVector3(0, 0, 0), 100, true},
    };
    for (const SSphere& s : spheres)
    {
        EXPECT_EQ(frustum.ContainsSphere(s.centre, s.radius), s.inside) << s.name;
        EXPECT_EQ(frustum.ContainsSphere(CTaSphere(s.centre, s.radius)), s.inside) << s.name;
    }

    struct SBox
    {
        const char* name;
        CTaVector3 min, max;
        int result;
    };
    const SBox boxes[] = {
        {"inside", CTaVector3(-0.5f, -0.5f, 0.2f), CTaVector3(0.5f, 0.5f, 0.8f), CTaFrustum3::CONTAINMENT_INSIDE},
        {"straddles the right plane", CTaVector3(0.5f, -0.5f, 0.2f), CTaVector3(1.5f, 0.5f, 0.8f),
         CTaFrustum3::CONTAINMENT_INTERSECTING},
        {"far corner on the right plane", CTaVector3(1, -0.5f, 0.2f), CTaVector3(2, 0.5f, 0.8f),
         CTaFrustum3::CONTAINMENT_OUTSIDE},
        {"outside", CTaVector3(3, 3, 3), CTaVector3(4, 4, 4), CTaFrustum3::CONTAINMENT_OUTSIDE},
        {"around everything", CTaVector3(-5, -5, -5), CTaVector3(5, 5, 5), CTaFrustum3::CONTAINMENT_INTERSECTING},
    };
    for (const SBox& b : boxes)
        EXPECT_EQ(frustum.ContainsAABB(b.min, b.max), b.result) << b.name;
}

TEST(TaFrustum3, SetPlaneLeavesCornersUntilSet)
{
    CTaFrustum3 frustum;
    frustum.ExtractPlanesFrom(CTaMatrix44(1));
    const CTaVector3 before = frustum.GetNearLeftUp();
    frustum.SetPlane(CTaFrustum3::PLANE_LEFT, CTaPlane(CTaVector3(1, 0, 0), 3));  // x >= -3
    EXPECT_EQ(frustum.GetNearLeftUp(), before);
    frustum.Set(frustum.GetPlane(CTaFrustum3::PLANE_TOP), frustum.GetPlane(CTaFrustum3::PLANE_BOTTOM),
                frustum.GetPlane(CTaFrustum3::PLANE_LEFT), frustum.GetPlane(CTaFrustum3::PLANE_RIGHT),
                frustum.GetPlane(CTaFrustum3::PLANE_NEAR), frustum.GetPlane(CTaFrustum3::PLANE_FAR));
    ExpectVectorNear(frustum.GetNearLeftUp(), CTaVector3(-3, 1, 0), 1e-6f, "moved corner");
}

TEST(TaFrustum3, PerspectiveFrustumSphereAndIntervalPoints)
{
    CTaMatrix44 view;
    view.setLookAtLH(CTaVector3(0, 0, 0), CTaVector3(0, 0, 1), CTaVector3(0, 1, 0));
    CTaMatrix44 projection;
    projection.setPerpectiveFovLH(1.0f, 1.5f, 1.0f, 50.0f);
    CTaFrustum3 frustum;
    frustum.ExtractPlanesFrom(view.MultiplyCorrect(projection));

    // Corners lie on their planes and the far ones at depth 50.
    EXPECT_NEAR(frustum.GetNearLeftUp().z, 1.0f, 1e-4f);
    EXPECT_NEAR(frustum.GetFarRightDown().z, 50.0f, 1e-2f);
    EXPECT_LT(frustum.GetNearLeftUp().x, 0.0f);
    EXPECT_GT(frustum.GetNearLeftUp().y, 0.0f);

    const CTaSphere sphere = frustum.ComputeBoundingSphere();
    const CTaVector3 corners[8] = {frustum.GetNearLeftUp(), frustum.GetNearLeftDown(), frustum.GetNearRightUp(),
                                   frustum.GetNearRightDown(), frustum.GetFarLeftUp(), frustum.GetFarLeftDown(),
                                   frustum.GetFarRightUp(), frustum.GetFarRightDown()};
    for (const CTaVector3& c : corners)
        EXPECT_LE((c - sphere.GetCenter()).GetLength(), sphere.GetRadius() * 1.0001f);
    EXPECT_NEAR(sphere.GetCenter().x, 0.0f, 1e-3f);
    EXPECT_NEAR(sphere.GetCenter().y, 0.0f, 1e-3f);

    CTaVector3 points[8];
    frustum.ExtractFrustumPointsFromIntervalRatios(0.25f, 0.5f, points);
    const CTaVector3 expected0 = frustum.GetNearLeftDown() + (frustum.GetFarLeftDown() - frustum.GetNearLeftDown()) * 0.25f;
    const CTaVector3 expected7 = frustum.GetNearRightUp() + (frustum.GetFarRightUp() - frustum.GetNearRightUp()) * 0.5f;
    ExpectVectorNear(points[0], expected0, 1e-4f, "left-down at a");
    ExpectVectorNear(points[7], expected7, 1e-4f, "right-up at b");
}

TEST(TaPlane, ConstructionForms)
{
    const CTaVector3 a(0, 0, 2), b(1, 0, 2), c(0, 1, 2);
    const CTaPlane built(a, b, c);
    EXPECT_EQ(built.GetNormal(), CTaVector3(0, 0, 1));
    EXPECT_EQ(built.GetDistance(), 2.0f);  // normal . p = distance
    CTaPlane computed;
    computed.Compute(a, b, c);
    EXPECT_EQ(computed.GetNormal(), CTaVector3(0, 0, 1));
    EXPECT_EQ(computed.GetDistance(), -2.0f);  // normal . p + distance = 0

    const CTaPlane collinear(CTaVector3(0, 0, 0), CTaVector3(1, 1, 1), CTaVector3(2, 2, 2));
    EXPECT_EQ(collinear.GetNormal(), CTaVector3(0, 0, 0));
    EXPECT_EQ(collinear.GetDistance(), 0.0f);

    const CTaPlane byDefault;
    EXPECT_EQ(byDefault.GetNormal(), CTaVector3(0, 0, 1));
    EXPECT_EQ(byDefault.GetDistance(), 0.0f);

    CTaPlane scaled(CTaVector3(0, 3, 4), 10);
    scaled.Normalize();
    EXPECT_FLOAT_EQ(scaled.GetNormal().y, 0.6f);
    EXPECT_FLOAT_EQ(scaled.GetDistance(), 2.0f);
    CTaPlane zero(CTaVector3(0, 0, 0), 5);
    zero.Normalize();
    EXPECT_EQ(zero.GetDistance(), 5.0f);
    scaled.Flip();
    EXPECT_FLOAT_EQ(scaled.GetNormal().z, -0.8f);
    EXPECT_FLOAT_EQ(scaled.GetDistance(), -2.0f);
}

TEST(TaPlane, TransformAndIntersections)
{
    // z >= 1, moved up by 2 along z: z >= 3.
    const CTaPlane plane(CTaVector3(0, 0, 1), -1);
    const CTaPlane moved = plane * CTaMatrix44::makeTranslation(CTaVector3(0, 0, 2));
    EXPECT_EQ(moved.GetNormal(), CTaVector3(0, 0, 1));
    EXPECT_EQ(moved.GetDistance(), -3.0f);

    CTaVector3 point, direction;
    // x = 1 and y = 2 (n . p + d = 0 form).
    const CTaPlane px(CTaVector3(1, 0, 0), -1), py(CTaVector3(0, 1, 0), -2), pz(CTaVector3(0, 0, 1), -3);
    ASSERT_TRUE(TaIntersectPlanes(px, py, point, direction));
    EXPECT_EQ(point, CTaVector3(1, 2, 0));
    EXPECT_EQ(direction, CTaVector3(0, 0, 1));
    EXPECT_FALSE(TaIntersectPlanes(px, CTaPlane(CTaVector3(2, 0, 0), 4), point, direction));
    ASSERT_TRUE(TaIntersectThreePlanes(px, py, pz, point));
    EXPECT_EQ(point, CTaVector3(1, 2, 3));
    EXPECT_FALSE(TaIntersectThreePlanes(px, py, CTaPlane(CTaVector3(1, 1, 0), 0), point));

    // Normals that are not unit length still give a point on both planes.
    const CTaPlane a(CTaVector3(2, 0, 0), -4), b(CTaVector3(1, 1, 0), -3);
    ASSERT_TRUE(TaIntersectPlanes(a, b, point, direction));
    EXPECT_NEAR(a.Evaluate(point), 0.0f, 1e-5f);
    EXPECT_NEAR(b.Evaluate(point), 0.0f, 1e-5f);
}

TEST(TaTriangle3, NormalSwapAndHypotenuse)
{
    CTaTriangle3 t(CTaVector3(0, 0, 0), CTaVector3(0, 3, 0), CTaVector3(4, 3, 0));
    EXPECT_EQ(t.getNormal(), CTaVector3(0, 0, -1));
    t.swapVertices(0, 1);
    EXPECT_EQ(t.getNormal(), CTaVector3(0, 0, 1));
    t.computeNormal();
    EXPECT_EQ(t.getNormal(), CTaVector3(0, 0, 1));
    t.swapVertices(0, 1);

    // Legs on (v0, v1) and (v1, v2): the hypotenuse is (v2, v0).
    const CTaSegment3 h = t.getHypothenuse();
    EXPECT_EQ(h.getP1(), CTaVector3(4, 3, 0));
    EXPECT_EQ(h.getP2(), CTaVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(h.GetLength(), 5.0f);
    // Equal edges: the first in order wins.
    const CTaTriangle3 equilateral(0, 0, 0, 1, 0, 0, 0.5f, std::sqrt(0.75f), 0);
    EXPECT_EQ(equilateral.getHypothenuse().getP1(), CTaVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(CTaTriangle3(0, 0, 0, 3, 0, 0, 0, 3, 0).getCenter().x, 1.0000001f);

    const CTaTriangle3 flat(CTaVector3(0, 0, 0), CTaVector3(1, 1, 1), CTaVector3(2, 2, 2));
    EXPECT_EQ(flat.getNormal(), CTaVector3(0, 0, 0));
}

TEST(TaRay3, PickingRayThroughTheViewportCentre)
{
    CTaMatrix44 view;
    view.setLookAtLH(CTaVector3(0, 0, -10), CTaVector3(0, 0, 0), CTaVector3(0, 1, 0));
    CTaMatrix44 projection;
    projection.setPerpectiveFovLH(1.0f, 1.0f, 1.0f, 100.0f);
    CTaRay3 ray;
    ray.ComputePickingRay(CTaVector2(400, 300), view, projection, CTaVector2(800, 600));
    EXPECT_NEAR(ray.GetOrigin().x, 0.0f, 1e-4f);
    EXPECT_NEAR(ray.GetOrigin().y, 0.0f, 1e-4f);
    EXPECT_NEAR(ray.GetOrigin().z, -9.0f, 1e-3f);  // on the near plane
    EXPECT_NEAR(ray.GetDirection().z, 1.0f, 1e-5f);
    EXPECT_NEAR(ray.GetDirection().GetLength(), 1.0f, 1e-5f);

    // Off centre, to the right: the ray leans to +x.
    ray.ComputePickingRay(CTaVector2(700, 300), view, projection, CTaVector2(800, 600));
    EXPECT_GT(ray.GetDirection().x, 0.1f);

    // A line has the segment's setters as well as the capitalised ones.
    CTaLine3 line(CTaVector3(0, 0, 0), CTaVector3(0, 0, 2));
    line.SetP2(CTaVector3(0, 3, 4));
    EXPECT_EQ(line.GetLength(), 5.0f);
    line.setP1(CTaVector3(0, 3, 0));
    EXPECT_EQ(line.GetLength(), 4.0f);
    line.setP2(CTaVector3(0, 3, 0));
    EXPECT_EQ(line.GetLength(), 0.0f);
    EXPECT_EQ(CTaLine3().getP2(), CTaVector3(0, 0, 0));
}
