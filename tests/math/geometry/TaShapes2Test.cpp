/*
 * Checks the 2D shape value types by building them from small literal coordinates and comparing
 * getters and predicates with results worked out by hand. The two rectangle tests apply the same
 * edge rules to floats and to integers, the integer one also close to the 32-bit limits. The tests
 * share no fixture or state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <climits>

#include "math/geometry/TaAABB2.h"
#include "math/geometry/TaCapsule2.h"
#include "math/geometry/TaCircle.h"
#include "math/geometry/TaEllipse2.h"
#include "math/geometry/TaFrustum2.h"
#include "math/geometry/TaOBB2.h"
#include "math/geometry/TaRay2.h"
#include "math/geometry/TaRectangle2.h"
#include "math/geometry/TaRectangle2i.h"
#include "math/geometry/TaTriangle2.h"

TEST(TaRectangle2, ContainsAndIntersects)
{
    const CTaRectangle2 r(CTaVector2(1, 2), 4, 3);  // x 1..5, y 2..5
    struct SPoint
    {
        CTaVector2 p;
        bool inside;
    };
    // Points follow a half-open rule: the low edges belong to the rectangle, the high ones do not.
    // So y = 4.9 is inside while y = 5 is not.
    const SPoint points[] = {
        {CTaVector2(1, 2), true},   {CTaVector2(3, 3), true},  {CTaVector2(1, 4.9f), true},
        {CTaVector2(5, 3), false},  // right edge
        {CTaVector2(3, 5), false},  // top edge
        {CTaVector2(0.9f, 3), false},
    };
    for (const SPoint& s : points)
        EXPECT_EQ(r.Contains(s.p), s.inside) << s.p.x << ", " << s.p.y;

    struct SRect
    {
        const char* name;
        CTaRectangle2 other;
        bool contains;
        bool intersects;
    };
    // Rectangle containment accepts equal far edges, so r contains itself although its corner (5,
    // 5) is not a contained point. Intersection needs an overlap with some area: a shared edge or
    // a zero width gives false, even for a rectangle that is contained.
    const SRect rects[] = {
        {"itself", r, true, true},
        {"inside", CTaRectangle2(CTaVector2(2, 3), 1, 1), true, true},
        {"shares the right edge", CTaRectangle2(CTaVector2(5, 2), 2, 3), false, false},
        {"shares the top edge", CTaRectangle2(CTaVector2(1, 5), 4, 1), false, false},
        {"overlaps", CTaRectangle2(CTaVector2(4, 4), 3, 3), false, true},
        {"zero width inside", CTaRectangle2(CTaVector2(2, 3), 0, 1), true, false},
    };
    for (const SRect& s : rects)
    {
        EXPECT_EQ(r.Contains(s.other), s.contains) << s.name;
        EXPECT_EQ(r.Intersects(s.other), s.intersects) << s.name;
    }
    const CTaRectangle2 flat(CTaVector2(0, 0), 0, 5);
    EXPECT_FALSE(flat.Intersects(flat));
    EXPECT_FLOAT_EQ(r.GetArea(), 12.0f);

    // The constructor turns negative sizes into 0.
    const CTaRectangle2 negative(CTaVector2(0, 0), -2, -3);
    EXPECT_EQ(negative.GetWidth(), 0.0f);
    EXPECT_EQ(negative.GetHeight(), 0.0f);
    const CTaRectangle2 zero;
    EXPECT_EQ(zero.GetPosition(), CTaVector2(0, 0));
    EXPECT_EQ(zero.GetArea(), 0.0f);
}

TEST(TaRectangle2i, SameRulesOnIntegers)
{
    const CTaRectangle2i r(CTaVector2i(1, 2), 4, 3);
    EXPECT_TRUE(r.Contains(CTaVector2i(1, 2)));
    // Width 4 from x = 1 and height 3 from y = 2 make (4, 4) the last point inside.
    EXPECT_TRUE(r.Contains(CTaVector2i(4, 4)));
    EXPECT_FALSE(r.Contains(CTaVector2i(5, 2)));
    EXPECT_FALSE(r.Contains(CTaVector2i(1, 5)));
    EXPECT_TRUE(r.Contains(r));
    EXPECT_TRUE(r.Intersects(r));
    EXPECT_FALSE(r.Intersects(CTaRectangle2i(CTaVector2i(5, 2), 1, 1)));
    EXPECT_TRUE(r.Intersects(CTaRectangle2i(CTaVector2i(4, 4), 1, 1)));
    EXPECT_EQ(r.GetArea(), 12);

    CTaRectangle2i negative(CTaVector2i(0, 0), -5, 2);
    EXPECT_EQ(negative.GetWidth(), 0);
    EXPECT_FALSE(negative.Intersects(negative));
    // The setter stores the value as given, unlike the constructor, which clamped the same -5 to
    // 0.
    negative.SetWidth(-5);
    EXPECT_EQ(negative.GetWidth(), -5);

    // Far corners near the 32-bit limits do not overflow.
    const CTaRectangle2i big(CTaVector2i(INT_MAX - 10, INT_MAX - 10), 100, 100);
    // The far corner lies at INT_MAX + 90, which an int cannot hold.
    EXPECT_TRUE(big.Contains(CTaVector2i(INT_MAX, INT_MAX)));
    EXPECT_TRUE(big.Intersects(CTaRectangle2i(CTaVector2i(INT_MAX - 1, INT_MAX - 1), 5, 5)));
    // The product is about 4.6e18, so the area has to be computed and returned in 64 bits.
    EXPECT_EQ(CTaRectangle2i(CTaVector2i(0, 0), INT_MAX, INT_MAX).GetArea(), static_cast<int64_t>(INT_MAX) * INT_MAX);
}

TEST(TaAABB2, ConstructionAndMeasures)
{
    // The arguments are min x, max x, min y, max y.
    const CTaAABB2 box(0, 2, 0, 4);
    EXPECT_EQ(box.GetMin(), CTaVector2(0, 0));
    EXPECT_EQ(box.GetMax(), CTaVector2(2, 4));
    EXPECT_EQ(box.ComputeArea(), 2.0f);
    EXPECT_EQ(box.ComputeCenter(), CTaVector2(1, 2));
    EXPECT_EQ(box.ComputeExtents(), CTaVector2(1, 2));

    CTaAABB2 moved;
    // Centre (5, 5) minus and plus the half sizes (1, 2) gives the corners (4, 3) and (6, 7).
    moved.SetCenterExtents(CTaVector2(5, 5), CTaVector2(1, 2));
    EXPECT_EQ(moved.GetMin(), CTaVector2(4, 3));
    EXPECT_EQ(moved.GetMax(), CTaVector2(6, 7));
    // |extents - centre| = |min|, the value callers rely on.
    EXPECT_FLOAT_EQ(moved.ComputeBoundingCircleRadius(), 5.0f);
    moved.SetMin(1, 1);
    moved.SetMax(CTaVector2(3, 3));
    EXPECT_EQ(moved.ComputeCenter(), CTaVector2(2, 2));
}

TEST(TaShapes2, SmallValueTypes)
{
    const CTaOBB2 obb(CTaVector2(1, 1), CTaVector2(2, 3), CTaVector2(1, 0), CTaVector2(0, 1));
    EXPECT_FLOAT_EQ(obb.getArea(), 6.0f);
    EXPECT_EQ(obb.getAxis(CTaOBB2::AXIS_Y), CTaVector2(0, 1));

    const CTaCircle circle;
    EXPECT_EQ(circle.GetCenter(), CTaVector3(0, 0, 0));

    const CTaEllipse2 ellipse;
    EXPECT_EQ(ellipse.GetMatrix(), CTaMatrix22(1));

    CTaCapsule2 capsule(CTaSegment2(CTaVector2(0, 0), CTaVector2(1, 0)), 0.5f);
    // Translate moves both ends, to (1, 1) and (2, 1); TranslateP2 then moves the second alone, to
    // (2, 3).
    capsule.Translate(CTaVector2(1, 1));
    capsule.TranslateP2(CTaVector2(0, 2));
    EXPECT_EQ(capsule.GetSegment().getP1(), CTaVector2(1, 1));
    EXPECT_EQ(capsule.GetSegment().getP2(), CTaVector2(2, 3));

    const CTaTriangle2 triangle(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(triangle.getP2(), CTaVector2(3, 4));

    CTaFrustum2 frustum;
    // The lines differ in y (0 to 3), so the y read back tells which slot was returned: LINE_2 is
    // the third argument.
    const CTaLine2 lines[4] = {CTaLine2(CTaVector2(0, 0), CTaVector2(1, 0)), CTaLine2(CTaVector2(0, 1), CTaVector2(1, 1)),
                               CTaLine2(CTaVector2(0, 2), CTaVector2(1, 2)), CTaLine2(CTaVector2(0, 3), CTaVector2(1, 3))};
    frustum.Set(lines[0], lines[1], lines[2], lines[3]);
    EXPECT_EQ(frustum.GetLine(CTaFrustum2::LINE_2).getP1(), CTaVector2(0, 2));

    // The direction keeps its length of 3; it is not normalised.
    const CTaRay2 ray(CTaVector2(1, 2), CTaVector2(0, 3));
    EXPECT_EQ(ray.getDirection(), CTaVector2(0, 3));
}
