// The primitive kinds' stored shapes: vertex positions and counts against
// values computed here in single precision (2π as 6.2831855), the setters
// that rebuild or only move, the type identifiers, and the empty shapes of
// a bad axis, a bad segment count and a grid without cells.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/TaId.h"
#include "render/primitives/TaPrimitiveCurved.h"
#include "render/primitives/TaPrimitiveGizmo.h"
#include "render/primitives/TaPrimitiveLists.h"
#include "render/primitives/TaPrimitiveShapes.h"

namespace
{

constexpr float kTwoPi = 6.2831855f;
// This is an absolute limit per coordinate, not a relative one. The largest coordinate compared is
// 40, where neighbouring floats lie about 3.8e-6 apart, so at that size only an error of two or
// three float steps passes.
constexpr float kTolerance = 1e-5f;

// The ring point of the axis convention, written out again here.
CTaVector3 Ring(int axis, float angle, float r, float a)
{
    // The angle starts on the first axis of the ring's plane: at angle 0 the result is (a, r, 0)
    // for axis 0, (r, a, 0) for axis 1 and (r, 0, a) for axis 2. An axis other than 0 or 1 falls
    // through to the z form, so callers must pass 0, 1 or 2.
    const float c = r * std::cos(angle), s = r * std::sin(angle);
    if (axis == 0)
        return CTaVector3(a, c, s);
    if (axis == 1)
        return CTaVector3(c, a, s);
    return CTaVector3(c, s, a);
}

// Only the position is compared; tests that care about the colour check it themselves. The checks
// do not abort, so a loop goes on after a mismatch, and `what` and `index` tell which vertex
// failed.
void ExpectAt(const STaPrimitiveVertex& v, const CTaVector3& p, const char* what, int index)
{
    EXPECT_NEAR(p.x, v.x, kTolerance) << what << " vertex " << index;
    EXPECT_NEAR(p.y, v.y, kTolerance) << what << " vertex " << index;
    EXPECT_NEAR(p.z, v.z, kTolerance) << what << " vertex " << index;
}

// A failure is reported at a line in this helper and carries no label, so the printed values are
// what leads back to the call.
void ExpectVector(const CTaVector3& expected, const CTaVector3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, kTolerance);
    EXPECT_NEAR(expected.y, actual.y, kTolerance);
    EXPECT_NEAR(expected.z, actual.z, kTolerance);
}

// The colour belongs to the primitive and is not written into the vertices: the cylinder and
// camera cone tests pass this red and still expect white, 0xFFFFFFFF, in each vertex.
const CTaRGBA<float> kRed(1.0f, 0.0f, 0.0f, 1.0f);

}  // namespace

// A plain test without a fixture: it builds the shape and reads its vertices back without starting
// a display driver.
TEST(PrimitiveShapes, CylinderRingsAlongEachAxisWithAndWithoutTheOriginAtTheCentre)
{
    // The cases cover the three axes and both origins, and include one segment, the smallest count
    // a cylinder accepts.
    struct Case
    {
        int axis;
        int segments;
        bool originAtCentre;
    } cases[] = {{0, 4, false}, {1, 4, true}, {2, 7, false}, {2, 1, true}, {0, 16, true}};
    for (const Case& c : cases)
    {
        CTaPrimitiveCylinder cylinder;
        const float r = 1.5f, h = 6.0f;
        cylinder.Initialize(ETaAxis(c.axis), CTaVector3(1, 2, 3), r, h, c.segments, kRed, c.originAtCentre);
        // This has to be fatal, because the loop below indexes up to 2 * segments + 1. Four
        // segments give five base and top pairs, so ten vertices.
        ASSERT_EQ(2 * c.segments + 2, cylinder.GetVertexCount());
        EXPECT_EQ(c.segments, cylinder.GetCylinderSegmentCount());
        // The centre is reported by the getter but is absent from the vertices: the rings expected
        // below lie around the origin, not around (1, 2, 3).
        ExpectVector(CTaVector3(1, 2, 3), cylinder.GetCylinderCenter());
        // With a height of 6 the rings lie at -3 and 3 when the origin is at the centre, and at 0
        // and 6 otherwise.
        const float base = c.originAtCentre ? -h / 2 : 0.0f, top = c.originAtCentre ? h / 2 : h;
        // The bound is inclusive because the ring is closed by a repeated pair: the last j gives
        // the angle 2π, the same place as j = 0 within the tolerance.
        for (int j = 0; j <= c.segments; ++j)
        {
            const float angle = float(j) * kTwoPi / float(c.segments);
            ExpectAt(cylinder.GetVertices()[2 * j], Ring(c.axis, angle, r, base), "base", 2 * j);
            ExpectAt(cylinder.GetVertices()[2 * j + 1], Ring(c.axis, angle, r, top), "top", 2 * j + 1);
            EXPECT_EQ(0xFFFFFFFFu, cylinder.GetVertices()[2 * j].colour);
        }
    }
}

TEST(PrimitiveShapes, PerParameterSettersRebuildInPlace)
{
    CTaPrimitiveCylinder cylinder;
    cylinder.Initialize(TA_AXIS_Z, CTaVector3(0, 0, 0), 1.0f, 2.0f, 4, kRed, false);
    cylinder.SetCylinderCenter(CTaVector3(5, 0, 0));  // moves, keeps the vertices
    // Vertex 1 is the top of the first pair. It stays at the height of 2 whatever the centre is.
    EXPECT_FLOAT_EQ(2.0f, cylinder.GetVertices()[1].z);
    // The rebuild gives 2 * 6 + 2 = 14 vertices and must not lose the centre set just before.
    cylinder.SetCylinderSegmentCount(6);
    EXPECT_EQ(14, cylinder.GetVertexCount());
    ExpectVector(CTaVector3(5, 0, 0), cylinder.GetCylinderCenter());
    cylinder.SetCylinderOriginToCenter(true);
    EXPECT_FLOAT_EQ(-1.0f, cylinder.GetVertices()[0].z);
    EXPECT_FLOAT_EQ(1.0f, cylinder.GetVertices()[1].z);

    CTaPrimitiveCircleStrip ring;
    ring.Initialize(TA_AXIS_Y, CTaVector3(0, 1, 0), 15.0f, 20.0f, 20, kRed);
    // Even vertices lie on the inner ring and odd ones on the outer. At angle 0 around y the
    // radius is simply x, so vertex 0 shows the new 10 while vertex 1 keeps 20. Twenty segments
    // give 2 * 20 + 2 = 42 vertices.
    ring.SetCircleStripInnerRadius(10.0f);
    EXPECT_EQ(42, ring.GetVertexCount());
    EXPECT_FLOAT_EQ(10.0f, ring.GetVertices()[0].x);
    EXPECT_FLOAT_EQ(20.0f, ring.GetVertices()[1].x);
    EXPECT_FLOAT_EQ(20.0f, ring.GetCircleStripOuterRadius());
    ring.SetCircleStripCenter(CTaVector3(0, 0, 7));
    ExpectVector(CTaVector3(0, 0, 7), ring.GetCircleStripCenter());

    CTaPrimitiveDebugSphere sphere;
    sphere.Initialize(CTaVector3(3, 3, 3), 1.0f, 12, kRed);
    sphere.SetDebugSphereRadius(5.0f);
    EXPECT_EQ(13, sphere.GetCircleVertexCount());
    // The lengths are measured from the origin, so they equal the radius of 5 only because the
    // centre (3, 3, 3) is kept out of the vertices. Twelve segments give 13 vertices per circle,
    // the last closing it.
    for (int circle = 0; circle < 3; ++circle)
        for (int j = 0; j < 13; ++j)
            EXPECT_NEAR(5.0f, TaPrimitivePosition(sphere.GetCircle(circle)[j]).GetLength(), 1e-5f);
    ExpectVector(CTaVector3(3, 3, 3), sphere.GetDebugSphereCenter());
}

TEST(PrimitiveShapes, CircleStoresSPlusOneVerticesAndAFanFromVertexZero)
{
    CTaPrimitiveCircle circle;
    circle.Initialize(CTaVector3(1, 1, 0), 2.0f, 8, kRed);
    ASSERT_EQ(9, circle.GetVertexCount());
    EXPECT_EQ(8, circle.GetCircleSegmentCount());
    for (int j = 0; j <= 8; ++j)
        ExpectAt(circle.GetVertices()[j], Ring(2, float(j) * kTwoPi / 8.0f, 2.0f, 0.0f), "circle", j);
    // Eight segments need 8 - 2 = 6 triangles. The first is 0, 2, 1 and the last 0, 7, 6, so the
    // closing vertex 8 is not used by the fan. The larger index comes second, which fixes the
    // winding.
    for (int j = 0; j < 6; ++j)
    {
        EXPECT_EQ(0, circle.GetIndices()[3 * j]);
        EXPECT_EQ(j + 2, circle.GetIndices()[3 * j + 1]);
        EXPECT_EQ(j + 1, circle.GetIndices()[3 * j + 2]);
    }
    // The centre moves the primitive, not the vertices.
    circle.SetCircleCenter(CTaVector3(4, 4, 4));
    ExpectVector(CTaVector3(4, 4, 4), circle.GetCircleCenter());
    ExpectAt(circle.GetVertices()[0], CTaVector3(2, 0, 0), "circle", 0);
    // This overload carries no segment count, so the earlier 8 must survive and the count stays at
    // 9.
    circle.SetCircle(CTaCircle(CTaVector3(0, 0, 0), 3.0f));
    EXPECT_EQ(9, circle.GetVertexCount());
    ExpectAt(circle.GetVertices()[0], CTaVector3(3, 0, 0), "circle", 0);
}

TEST(PrimitiveShapes, ConeBakesItsCentreAndLeavesThePrimitiveWhereItIs)
{
    CTaPrimitiveCone cone;
    // With the origin at the centre, half of the height of 4 goes to either side of y = 2: the
    // apex lands at y = 4 and the ring at y = 0.
    cone.Initialize(TA_AXIS_Y, CTaVector3(1, 2, 3), 2.0f, 4.0f, 6, kRed, true);
    // One apex, six ring vertices and one closing vertex make eight.
    ASSERT_EQ(8, cone.GetVertexCount());
    EXPECT_EQ(6, cone.GetConeSegmentCount());
    ExpectAt(cone.GetVertices()[0], CTaVector3(1, 4, 3), "apex", 0);
    for (int k = 0; k < 6; ++k)
        ExpectAt(cone.GetVertices()[k + 1], CTaVector3(1, 2, 3) + Ring(1, float(k) * kTwoPi / 6.0f, 2.0f, -2.0f),
                 "ring", k + 1);
    ExpectAt(cone.GetVertices()[7], TaPrimitivePosition(cone.GetVertices()[1]), "closing", 7);
    // The triangles run from 1, 0, 2 to 6, 0, 7. The last one ends on the closing vertex 7 instead
    // of wrapping to 1, so that vertex must hold the same position as vertex 1.
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(k + 1, cone.GetIndices()[3 * k]);
        EXPECT_EQ(0, cone.GetIndices()[3 * k + 1]);
        EXPECT_EQ(k + 2, cone.GetIndices()[3 * k + 2]);
    }
    // Moving the cone rewrites its vertices, unlike the cylinder and the circle, whose vertices
    // stay put when the centre changes. The apex is now at half the height, y = 2.
    cone.SetConeCenter(CTaVector3(0, 0, 0));
    ExpectAt(cone.GetVertices()[0], CTaVector3(0, 2, 0), "apex", 0);
    ExpectVector(CTaVector3(0, 0, 0), cone.GetRelativePosition());
    ExpectVector(CTaVector3(0, 0, 0), cone.GetConeCenter());
    // With the origin at the base the whole height lies above the centre, so the apex rises from 2
    // to 4 and the ring from -2 to 0.
    cone.SetConeOriginToCenter(false);
    ExpectAt(cone.GetVertices()[0], CTaVector3(0, 4, 0), "apex", 0);
    EXPECT_FLOAT_EQ(0.0f, cone.GetVertices()[1].y);
}

TEST(PrimitiveShapes, CapsuleOfHeightEightAlongXSpansTwoWithCapsToThree)
{
    CTaPrimitiveCapsule capsule;
    capsule.Initialize(TA_AXIS_X, CTaVector3(0, 0, 0), 1.0f, 8.0f, 8, kRed);
    ASSERT_EQ(18, capsule.GetSideVertexCount());
    EXPECT_EQ(8, capsule.GetCapsuleSegmentCount());
    for (int j = 0; j <= 8; ++j)
    {
        // Even side vertices belong to the negative end and odd ones to the positive end, paired
        // as in the cylinder.
        EXPECT_FLOAT_EQ(-2.0f, capsule.GetSideVertices()[2 * j].x);
        EXPECT_FLOAT_EQ(2.0f, capsule.GetSideVertices()[2 * j + 1].x);
    }
    // The drawn halves (first nine vertices) bulge to ±3 and no further.
    for (int arc = 0; arc < 4; ++arc)
    {
        // The bounds start far outside the shape, so the first vertex read replaces both of them.
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 9; ++i)
        {
            lo = std::min(lo, capsule.GetArc(arc)[i].x);
            hi = std::max(hi, capsule.GetArc(arc)[i].x);
        }
        // Arcs 0 and 1 cap the positive end, arcs 2 and 3 the negative one. Each half starts level
        // with the end of the side, at 2 or -2, and reaches one radius further.
        if (arc < 2)
        {
            EXPECT_NEAR(3.0f, hi, kTolerance) << arc;
            EXPECT_NEAR(2.0f, lo, kTolerance) << arc;
        }
        else
        {
            EXPECT_NEAR(-3.0f, lo, kTolerance) << arc;
            EXPECT_NEAR(-2.0f, hi, kTolerance) << arc;
        }
    }
    // Arc A along x, vertex i at angle (4 - i)·π/8 around (e, 0, 0).
    const float step = 3.1415927f / 8.0f;
    // All 17 vertices are checked, which is a full circle: i = 0 is at π/2, i = 4 at 0 and i = 16
    // at -3π/2, the same direction as i = 0. Past the ninth vertex the arc turns back into the
    // body, down to x = 1 at i = 12, which is why the extent check above stops at nine.
    for (int i = 0; i < 17; ++i)
        ExpectAt(capsule.GetArc(0)[i],
                 CTaVector3(2.0f + std::cos(float(4 - i) * step), std::sin(float(4 - i) * step), 0.0f), "A", i);
    // Along z the arcs close the ends the same way.
    capsule.SetCapsuleHeightAxis(TA_AXIS_Z);
    // Vertex 4 is the one at angle 0, so it is the outermost point of its arc.
    EXPECT_NEAR(3.0f, capsule.GetArc(0)[4].z, kTolerance);
    EXPECT_NEAR(-3.0f, capsule.GetArc(2)[4].z, kTolerance);
}

TEST(PrimitiveShapes, SphereBandsRunFromPoleToPoleAndKeepTheirSteps)
{
    CTaPrimitiveSphere sphere;
    sphere.Initialize(CTaVector3(0, 0, 0), 2.0f, 6, 4, kRed);
    ASSERT_EQ(4, sphere.GetBandCount());
    // Each band is a strip of 6 + 1 pairs, the last pair repeating the first to close it.
    ASSERT_EQ(14, sphere.GetBandVertexCount());
    const float pi = 3.1415927f;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j <= 6; ++j)
        {
            // `theta` runs around the y axis and `phi` down from the +y pole. With four bands each
            // covers 45 degrees, band 0 from 0 to 45 and band 3 from 135 to 180. Even vertices
            // take the band's upper edge and odd ones its lower edge.
            const float theta = float(j) * kTwoPi / 6.0f, phi0 = float(i) * pi / 4.0f,
                        phi1 = float(i + 1) * pi / 4.0f;
            ExpectAt(sphere.GetBand(i)[2 * j],
                     CTaVector3(2 * std::sin(theta) * std::sin(phi0), 2 * std::cos(phi0),
                                2 * std::cos(theta) * std::sin(phi0)),
                     "band", 2 * j);
            ExpectAt(sphere.GetBand(i)[2 * j + 1],
                     CTaVector3(2 * std::sin(theta) * std::sin(phi1), 2 * std::cos(phi1),
                                2 * std::cos(theta) * std::sin(phi1)),
                     "band", 2 * j + 1);
        }
    // At phi = 0 the sine is zero, so the upper edge of band 0 shrinks to the pole at (0, 2, 0).
    EXPECT_NEAR(2.0f, sphere.GetBand(0)[0].y, kTolerance);
    // A sphere value has no step counts, so the 6 and 4 from the initialisation must remain. The
    // overload below passes its own and replaces them.
    sphere.SetSphere(CTaSphere(CTaVector3(1, 2, 3), 5.0f));
    EXPECT_EQ(6, sphere.GetSphereStepX());
    EXPECT_EQ(4, sphere.GetSphereStepZ());
    EXPECT_FLOAT_EQ(5.0f, sphere.GetSphereRadius());
    ExpectVector(CTaVector3(1, 2, 3), sphere.GetSphereCenter());
    sphere.SetSphere(CTaVector3(7, 0, 0), 1.0f, 3, 2);
    ExpectVector(CTaVector3(7, 0, 0), sphere.GetSphereCenter());
    EXPECT_EQ(2, sphere.GetBandCount());
}

TEST(PrimitiveShapes, BadAxesAndSegmentCountsBuildEmptyShapes)
{
    CTaPrimitiveCylinder cylinder;
    CTaPrimitiveCone cone;
    CTaPrimitiveCapsule capsule;
    CTaPrimitiveCircleStrip ring;
    for (int axis : {-1, 3, 100})
    {
        // The cast lets values outside the three axes reach the shapes, which must answer with no
        // vertices.
        cylinder.Initialize(ETaAxis(axis), CTaVector3(), 1, 1, 4, kRed, false);
        cone.Initialize(ETaAxis(axis), CTaVector3(), 1, 1, 4, kRed, false);
        capsule.Initialize(ETaAxis(axis), CTaVector3(), 1, 1, 4, kRed);
        ring.Initialize(ETaAxis(axis), CTaVector3(), 1, 2, 4, kRed);
        EXPECT_EQ(0, cylinder.GetVertexCount()) << axis;
        EXPECT_EQ(0, cone.GetVertexCount()) << axis;
        EXPECT_EQ(0, capsule.GetSideVertexCount()) << axis;
        // An empty capsule has no arcs to point at, so callers must check for null before they
        // index one.
        EXPECT_EQ(nullptr, capsule.GetArc(0)) << axis;
        EXPECT_EQ(0, ring.GetVertexCount()) << axis;
    }
    // The circle needs at least three segments, while the other shapes tested here accept one.
    // With one segment the circle has no vertices but the cylinder has 2 * 1 + 2 = 4.
    struct Count
    {
        int segments;
        bool circleBuilt;
        bool othersBuilt;
    } counts[] = {{-5, false, false}, {0, false, false}, {1, false, true}, {2, false, true}, {3, true, true}};
    for (const Count& c : counts)
    {
        CTaPrimitiveCircle circle;
        circle.Initialize(CTaVector3(), 1.0f, c.segments, kRed);
        EXPECT_EQ(c.circleBuilt ? c.segments + 1 : 0, circle.GetVertexCount()) << c.segments;
        // The same cylinder is reused for each row, so each expected count must follow from this
        // call alone and not from what was built before.
        cylinder.Initialize(TA_AXIS_X, CTaVector3(), 1, 1, c.segments, kRed, false);
        EXPECT_EQ(c.othersBuilt ? 2 * c.segments + 2 : 0, cylinder.GetVertexCount()) << c.segments;
        CTaPrimitiveDebugSphere debugSphere;
        debugSphere.Initialize(CTaVector3(), 1.0f, c.segments, kRed);
        EXPECT_EQ(c.othersBuilt ? c.segments + 1 : 0, debugSphere.GetCircleVertexCount()) << c.segments;
        CTaPrimitiveSphere sphere;
        // The two step counts are tested one at a time, with the other held at 2, since a bad
        // value in either one must leave the sphere without bands.
        sphere.Initialize(CTaVector3(), 1.0f, c.segments, 2, kRed);
        EXPECT_EQ(c.othersBuilt ? 2 : 0, sphere.GetBandCount()) << c.segments;
        sphere.Initialize(CTaVector3(), 1.0f, 2, c.segments, kRed);
        EXPECT_EQ(c.othersBuilt ? c.segments : 0, sphere.GetBandCount()) << c.segments;
    }
    // An empty shape is rebuilt whole by a good value.
    cylinder.Initialize(TA_AXIS_Y, CTaVector3(), 1, 1, 0, kRed, false);
    // Only the count is given here, so the axis, radius and height must have been kept by the call
    // that built nothing. Three segments then give 2 * 3 + 2 = 8 vertices.
    cylinder.SetCylinderSegmentCount(3);
    EXPECT_EQ(8, cylinder.GetVertexCount());
}

TEST(PrimitiveShapes, BoxVerticesCentreAndExtents)
{
    CTaPrimitiveBox box;
    box.Initialize(CTaVector3(1, 2, 3), CTaVector3(1, 1, 1), kRed);
    // Extents are half sizes: a centre of (1, 2, 3) with extents of 1 spans x from 0 to 2, y from
    // 1 to 3 and z from 2 to 4. Vertex 0 is the corner at low x, high y and high z, and vertex 6
    // is the opposite one.
    ExpectAt(box.GetVertices()[0], CTaVector3(0, 3, 4), "box", 0);
    ExpectAt(box.GetVertices()[6], CTaVector3(2, 1, 2), "box", 6);
    ExpectVector(CTaVector3(1, 1, 1), box.GetBoxExtents());
    ExpectVector(CTaVector3(1, 2, 3), box.GetBoxCenter());
    box.SetBoxExtents(CTaVector3(2, 2, 2));
    ExpectVector(CTaVector3(1, 2, 3), box.GetBoxCenter());
    ExpectVector(CTaVector3(2, 2, 2), box.GetBoxExtents());
    // The box is rebuilt around the new centre with its extents kept. As with the cone, the centre
    // goes into the vertices and the relative position stays zero.
    box.SetBoxCenter(CTaVector3(0, 0, 0));
    ExpectVector(CTaVector3(2, 2, 2), box.GetBoxExtents());
    ExpectAt(box.GetVertices()[3], CTaVector3(-2, -2, 2), "box", 3);
    ExpectVector(CTaVector3(0, 0, 0), box.GetRelativePosition());
}

TEST(PrimitiveShapes, CameraConeCornersFromNearFarFieldOfViewAndRatio)
{
    CTaPrimitiveCameraCone cone;
    cone.Initialize(1.0f, 10.0f, 3.1415927f / 2.0f, 2.0f, kRed);
    // Half of the field of view is 45 degrees, whose tangent is 1, so the half height equals the
    // distance and the half width is twice that for a ratio of 2. Vertex 0 is the eye, 1 to 4 are
    // the far corners at z = -10 and 5 to 8 the near corners at z = -1.
    const CTaVector3 expected[9] = {{0, 0, 0},    {-20, 10, -10}, {20, 10, -10}, {20, -10, -10}, {-20, -10, -10},
                                    {-2, 1, -1}, {2, 1, -1},     {2, -1, -1},   {-2, -1, -1}};
    for (int i = 0; i < 9; ++i)
    {
        ExpectAt(cone.GetVertices()[i], expected[i], "cone", i);
        EXPECT_EQ(0xFFFFFFFFu, cone.GetVertices()[i].colour);
    }
    EXPECT_NEAR(1.0f, cone.GetCameraConeZnear(), kTolerance);
    EXPECT_NEAR(10.0f, cone.GetCameraConeZfar(), kTolerance);
    // Doubling the far distance doubles the far corners, while the near distance and the ratio
    // must stay as they were.
    cone.SetCameraConeZfar(20.0f);
    ExpectAt(cone.GetVertices()[2], CTaVector3(40, 20, -20), "cone", 2);
    EXPECT_NEAR(1.0f, cone.GetCameraConeZnear(), kTolerance);
    EXPECT_FLOAT_EQ(2.0f, cone.GetCameraConeRatio());
}

TEST(PrimitiveShapes, GridPatchOfTenByTenWithTwoByTwoCells)
{
    CTaPrimitiveGridPatch grid;
    grid.Initialize(10.0f, 10.0f, 2, 2);
    // Two cells in a direction need three lines, so two by two cells give 3 + 3 = 6 lines.
    ASSERT_EQ(6, grid.GetLineCount());
    const CTaArray<STaPrimitiveVertex>& v = grid.GetVertexArray();
    // The array holds 16 vertices, but six lines use only the first 12, so take the number of
    // lines from GetLineCount() and not from the array's size.
    ASSERT_EQ(2 * 2 + 2 * 2 + 8, v.GetCount());
    const float at[3] = {-5, 0, 5};
    for (int i = 0; i < 3; ++i)
    {
        // The line through the middle is grey and the two outer ones are white.
        const uint32_t colour = i == 1 ? 0xB0B0B0B0u : 0xFFFFFFFFu;
        ExpectAt(v[2 * i], CTaVector3(at[i], -5, 0), "x line", 2 * i);
        ExpectAt(v[2 * i + 1], CTaVector3(at[i], 5, 0), "x line", 2 * i + 1);
        // The y lines follow the three x lines, so they start at vertex 6.
        ExpectAt(v[6 + 2 * i], CTaVector3(-5, at[i], 0), "y line", 6 + 2 * i);
        ExpectAt(v[6 + 2 * i + 1], CTaVector3(5, at[i], 0), "y line", 7 + 2 * i);
        EXPECT_EQ(colour, v[2 * i].colour);
        EXPECT_EQ(colour, v[6 + 2 * i + 1].colour);
    }
    // The address is taken before the rebuild so that the check below can tell reused storage from
    // a new allocation. It holds for this smaller grid; nothing here tests a larger one.
    const STaPrimitiveVertex* storage = v.GetData();
    grid.SetGridPatch(4.0f, 2.0f, 1, 1);
    EXPECT_EQ(4, grid.GetLineCount());
    EXPECT_EQ(storage, grid.GetVertexArray().GetData());  // storage kept
    ExpectAt(grid.GetVertexArray()[0], CTaVector3(-2, -1, 0), "rebuilt", 0);
}

TEST(PrimitiveShapes, GridPatchWithoutCellsIsEmpty)
{
    for (auto counts : {std::pair{0, 2}, std::pair{2, 0}, std::pair{0, 0}, std::pair{-1, 3}})
    {
        CTaPrimitiveGridPatch grid;
        // The grid is filled first, so the test shows that a count without cells clears existing
        // lines and does not merely leave a new grid empty.
        grid.Initialize(10.0f, 10.0f, 2, 2);
        grid.SetGridPatch(10.0f, 10.0f, counts.first, counts.second);
        EXPECT_EQ(0, grid.GetLineCount()) << counts.first << " " << counts.second;
        EXPECT_EQ(0, grid.GetVertexArray().GetCount());
        // The getter returns the count as it was asked for, even 0 or -1, so it does not tell
        // whether anything was built.
        EXPECT_EQ(counts.first, grid.GetGridPatchCountX());
    }
}

TEST(PrimitiveShapes, RectangleSettersAndTheClosingVertex)
{
    CTaPrimitiveRect rect;
    rect.Initialize(CTaVector2(1, 2), CTaVector2(3, 4), kRed);
    // The corners go from the minimum up the left side, across the top and down the right side.
    // The fifth repeats the first, so a line strip closes the outline.
    const CTaVector3 corners[5] = {{1, 2, 0}, {1, 4, 0}, {3, 4, 0}, {3, 2, 0}, {1, 2, 0}};
    for (int i = 0; i < 5; ++i)
        ExpectAt(rect.GetVertices()[i], corners[i], "rect", i);
    // A three-component corner sets the depth of the whole rectangle, so all five vertices move to
    // z = 4 although only the minimum was given.
    rect.SetRectMin(CTaVector3(0, 0, 4));
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(4.0f, rect.GetVertices()[i].z) << i;
    ExpectAt(rect.GetVertices()[4], CTaVector3(0, 0, 4), "closing", 4);
    // A two-component corner leaves the depth alone, so the maximum becomes (9, 9, 4).
    rect.SetRectMax(CTaVector2(9, 9));
    ExpectVector(CTaVector3(9, 9, 4), rect.GetRectMax());
    ExpectVector(CTaVector3(0, 0, 4), rect.GetRectMin());
    ExpectAt(rect.GetVertices()[1], CTaVector3(0, 9, 4), "rect", 1);
    ExpectAt(rect.GetVertices()[3], CTaVector3(9, 0, 4), "rect", 3);
}

TEST(PrimitiveShapes, PointSetsSegmentsTrianglesAndTheAxisCross)
{
    CTaPrimitivePointCloud cloud;
    // An empty point array is valid input, and the colour is still stored.
    cloud.Initialize(CTaArray<CTaVector3>(), kRed);
    EXPECT_EQ(0, cloud.GetPointCloud().GetCount());
    EXPECT_EQ(kRed.r, cloud.GetColor().r);
    EXPECT_EQ(kRed.g, cloud.GetColor().g);

    CTaArray<CTaVector3> points;
    points.Add(CTaVector3(1, 2, 3));
    points.Add(CTaVector3(4, 5, 6));
    points.Add(CTaVector3(7, 8, 9));
    CTaPrimitiveLineStrip strip;
    strip.Initialize(points, kRed);
    ASSERT_EQ(3, strip.GetLineStrip().GetCount());
    ExpectVector(CTaVector3(4, 5, 6), strip.GetLineStrip()[1]);
    CTaPrimitiveLineList list;
    list.Initialize(points, kRed);
    EXPECT_EQ(points, list.GetLineList());

    CTaPrimitiveSegment segment;
    segment.Initialize(CTaVector2(1, 2), CTaVector2(3, 4), kRed);
    ExpectVector(CTaVector3(1, 2, 0), segment.GetP1());
    // This sets z to 5 so that the two-component call after it can be seen to change only x and y.
    segment.SetP2(CTaVector3(0, 0, 5));
    segment.SetP2(CTaVector2(7, 8));
    ExpectVector(CTaVector3(7, 8, 5), segment.GetP2());

    CTaPrimitiveTriangle triangle;
    triangle.Initialize(CTaVector3(0, 0, 0), CTaVector3(1, 0, 0), CTaVector3(0, 1, 0), CTaRGB<float>(0, 1, 0));
    // A colour without alpha is stored as opaque.
    EXPECT_FLOAT_EQ(1.0f, triangle.GetColor().a);
    triangle.SetTriangleP3(CTaVector3(0, 0, 2));
    ExpectVector(CTaVector3(0, 0, 2), triangle.GetTriangleP3());

    CTaPrimitiveVectorBasis basis;
    basis.Initialize(3.0f);
    // The colours are packed with alpha in the top byte, then red, green and blue, so x is red, y
    // green and z blue. Both ends of an axis carry the same colour.
    const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int axis = 0; axis < 3; ++axis)
    {
        CTaVector3 tip(0, 0, 0);
        tip[unsigned(axis)] = 3.0f;
        ExpectAt(basis.GetVertices()[2 * axis], CTaVector3(0, 0, 0), "basis", 2 * axis);
        ExpectAt(basis.GetVertices()[2 * axis + 1], tip, "basis", 2 * axis + 1);
        EXPECT_EQ(colours[axis], basis.GetVertices()[2 * axis].colour);
        EXPECT_EQ(colours[axis], basis.GetVertices()[2 * axis + 1].colour);
    }
}

TEST(PrimitiveShapes, GizmoPartsSitOnTheShaftsEnd)
{
    // The axis cross of length 10: shafts 8 long, heads 2 high, radius 0.5.
    CTaPrimitiveArrow arrow;
    // The radius is 0.05 * 10 = 0.5, the shaft 0.8 * 10 = 8 and the head 10 - 8 = 2 high. The
    // head's base therefore sits at y = 8 and its apex at y = 10.
    arrow.Initialize(TA_AXIS_Y, CTaVector3(0, 0, 0), 0.05f * 10, 0.8f * 10, 4, 0.05f * 10, 10 - 0.8f * 10, 4,
                     CTaRGB<float>(0, 1, 0));
    EXPECT_FLOAT_EQ(8.0f, arrow.GetShaft().GetVertices()[1].y);
    EXPECT_FLOAT_EQ(0.0f, arrow.GetShaft().GetVertices()[0].y);
    EXPECT_FLOAT_EQ(0.5f, arrow.GetShaft().GetCylinderRadius());
    ExpectAt(arrow.GetHead().GetVertices()[0], CTaVector3(0, 10, 0), "apex", 0);
    EXPECT_FLOAT_EQ(8.0f, arrow.GetHead().GetVertices()[1].y);
    EXPECT_FLOAT_EQ(0.5f, arrow.GetHead().GetConeRadius());
    EXPECT_FLOAT_EQ(1.0f, arrow.GetHead().GetColor().a);

    CTaPrimitiveLucifer handle;
    handle.Initialize(TA_AXIS_Z, CTaVector3(0, 0, 0), 1.0f, 20.0f, 10, CTaVector3(2, 2, 2), CTaRGB<float>(0, 0, 0.5f));
    // The box is centred one extent beyond the shaft, 20 + 2 = 22, so its near face touches the
    // shaft's end at 20.
    ExpectVector(CTaVector3(0, 0, 22), handle.GetHead().GetBoxCenter());
    ExpectVector(CTaVector3(2, 2, 2), handle.GetHead().GetBoxExtents());
    // The colour must reach both parts, alpha included.
    handle.SetColor(CTaRGBA<float>(1, 1, 0, 0.5f));
    EXPECT_FLOAT_EQ(0.5f, handle.GetShaft().GetColor().a);
    EXPECT_FLOAT_EQ(0.5f, handle.GetHead().GetColor().a);
}

TEST(PrimitiveShapes, KindsReportTheirTypeAndIdentifier)
{
    const TAID* id = TAID::GetSingleton();
    CTaPrimitiveBox box;
    CTaPrimitiveCameraCone cameraCone;
    CTaPrimitiveCircle circle;
    CTaPrimitiveCircleStrip circleStrip;
    CTaPrimitiveCone cone;
    CTaPrimitiveCylinder cylinder;
    CTaPrimitiveDebugSphere debugSphere;
    CTaPrimitiveGridPatch grid;
    CTaPrimitiveLineList lineList;
    CTaPrimitiveLineStrip lineStrip;
    CTaPrimitivePointCloud cloud;
    CTaPrimitiveRect rect;
    CTaPrimitiveSegment segment;
    CTaPrimitiveSphere sphere;
    CTaPrimitiveTriangle triangle;
    CTaPrimitiveTriangleList triangleList;
    CTaPrimitiveVectorBasis basis;
    CTaPrimitiveCapsule capsule;
    // A row's position is the type value it expects, from 0 for the box to 16 for the vector
    // basis. A row moved or inserted here shifts the value of those after it.
    const std::pair<const CTaPrimitive*, const char*> kinds[] = {
        {&box, "primitive_box"},
        {&cameraCone, "primitive_camera_cone"},
        {&circle, "primitive_circle"},
        {&circleStrip, "primitive_circle_strip"},
        {&cone, "primitive_cone"},
        {&cylinder, "primitive_cylinder"},
        {&debugSphere, "primitive_debug_sphere"},
        {&grid, "primitive_grid_patch"},
        {&lineList, "primitive_line_list"},
        {&lineStrip, "primitive_line_strip"},
        {&cloud, "primitive_point_cloud"},
        {&rect, "primitive_rect"},
        {&segment, "primitive_segment"},
        {&sphere, "primitive_sphere"},
        {&triangle, "primitive_triangle"},
        {&triangleList, "primitive_triangle_list"},
        {&basis, "primitive_vector_basis"},
    };
    int value = 0;
    for (const auto& kind : kinds)
    {
        EXPECT_EQ(value, int(kind.first->GetPrimitiveType())) << kind.second;
        EXPECT_EQ(CTaIdentifier(kind.second), kind.first->GetTypeIdentifier()) << kind.second;
        ++value;
    }
    // The capsule stands outside the table because its value does not follow on from 16 and it
    // reports the empty identifier instead of a name of its own.
    EXPECT_EQ(18, int(capsule.GetPrimitiveType()));
    EXPECT_EQ(id->empty_identifier, capsule.GetTypeIdentifier());
    EXPECT_EQ(CTaIdentifier(""), capsule.GetTypeIdentifier());
    // Pool and name are the empty name's; all axes enabled; the defaults.
    EXPECT_EQ(id->empty_identifier, box.GetPoolIdentifier());
    EXPECT_EQ(id->empty_identifier, box.GetIdentifier());
    EXPECT_EQ(e_axis_xyz, box.GetTransform().GetAxisFlags());
    EXPECT_TRUE(box.IsShow());
    EXPECT_FALSE(box.IsWireFrame());
    EXPECT_FALSE(box.Is2d());
    EXPECT_FLOAT_EQ(1.0f, box.GetColor().g);
    // The three-component overload sets alpha to 1; the four-component one below takes it from the
    // caller.
    box.SetColor(CTaRGB<float>(0.25f, 0.5f, 0.75f));
    EXPECT_FLOAT_EQ(1.0f, box.GetColor().a);
    EXPECT_FLOAT_EQ(0.75f, box.GetColor().b);
    box.SetColor(CTaRGBA<float>(0.1f, 0.2f, 0.3f, 0.4f));
    // These compare exactly, so the colour must be kept as the floats that were passed in, without
    // rounding to bytes.
    EXPECT_EQ(0.4f, box.GetColor().a);
    EXPECT_EQ(0.1f, box.GetColor().r);
}
