/*
 * Checks the triangle used for Delaunay work: its corner order, circumcircle, point and segment
 * queries, shared edges, and what equality and copying take into account. The constructor stores
 * corners clockwise, swapping the first two when needed, and later expectations about corner and
 * edge order build on that. A last table covers the free function that tells whether two segments
 * cross.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "math/geometry/TaTriangleDelaunay.h"

namespace
{
// Twice the signed area of the stored corners: negative for clockwise, zero when they lie on one
// line. For (4, 0), (0, 0), (0, 3) it is -4 * 3 - (-4) * 0 = -12.
float Cross(const CTaTriangleDelaunay& t)
{
    const CTaVector2& a = t.GetVertex(0);
    const CTaVector2& b = t.GetVertex(1);
    const CTaVector2& c = t.GetVertex(2);
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}
}  // namespace

TEST(TaTriangleDelaunay, CounterClockwiseInputIsStoredClockwise)
{
    const CTaVector2 a(0, 0), b(4, 0), c(0, 3);
    const CTaTriangleDelaunay ccw(a, b, c);  // (b - a) x (c - a) = 12 > 0
    // Swapping the first two corners is enough to reverse the direction; the third keeps its
    // place.
    EXPECT_EQ(ccw.GetVertex(0), b);
    EXPECT_EQ(ccw.GetVertex(1), a);
    EXPECT_EQ(ccw.GetVertex(2), c);
    EXPECT_LE(Cross(ccw), 0.0f);

    // Already clockwise, so it is stored as given and ends up with the same corner order as ccw.
    const CTaTriangleDelaunay cw(b, a, c);
    EXPECT_EQ(cw.GetVertex(0), b);
    EXPECT_EQ(cw.GetVertex(1), a);
    EXPECT_TRUE(ccw == cw);

    // Right angle at a: the circumcentre is the hypotenuse's midpoint.
    for (const CTaTriangleDelaunay* t : {&ccw, &cw})
    {
        EXPECT_FLOAT_EQ(t->GetCentrum().x, 2.0f);
        EXPECT_FLOAT_EQ(t->GetCentrum().y, 1.5f);
        // The hypotenuse runs from (4, 0) to (0, 3) and is 5 long, so the radius is half of that.
        EXPECT_FLOAT_EQ(t->GetCentrumRadius(), 2.5f);
        // GetCenter is the mean of the corners, a different point from the circumcentre above.
        EXPECT_FLOAT_EQ(t->GetCenter().x, 4.0f * 0.33333334f);
        EXPECT_FLOAT_EQ(t->GetCenter().y, 3.0f * 0.33333334f);
    }
}

TEST(TaTriangleDelaunay, CircumcircleBranches)
{
    struct SCase
    {
        const char* name;
        CTaVector2 a, b, c;
        // Expected circumcentre and radius. In "general" the circle passes through the origin, so
        // the radius is sqrt(41 * 41 + 23 * 23) / 22 = 2.13685. The two flat cases describe one
        // triangle with its corners rotated, so they must agree on the centre (2, 1) and radius
        // sqrt(5).
        float cx, cy, radius;
    };
    const SCase cases[] = {
        // Neither ab nor bc horizontal: centre (41/22, 23/22).
        {"general", CTaVector2(0, 0), CTaVector2(1, 3), CTaVector2(4, 1), 41.0f / 22.0f, 23.0f / 22.0f,
         2.1368542f},
        // Stored as given (already clockwise); bc horizontal.
        {"bc flat", CTaVector2(1, 3), CTaVector2(4, 0), CTaVector2(0, 0), 2.0f, 1.0f, 2.2360680f},
        // ab horizontal.
        {"ab flat", CTaVector2(4, 0), CTaVector2(0, 0), CTaVector2(1, 3), 2.0f, 1.0f, 2.2360680f},
        // All three on y = 2: the centre stays on that line.
        {"collinear", CTaVector2(0, 2), CTaVector2(1, 2), CTaVector2(5, 2), 2.5f, 2.0f, 2.5f},
    };
    for (const SCase& c : cases)
    {
        const CTaTriangleDelaunay t(c.a, c.b, c.c);
        EXPECT_NEAR(t.GetCentrum().x, c.cx, 1e-5f) << c.name;
        EXPECT_NEAR(t.GetCentrum().y, c.cy, 1e-5f) << c.name;
        EXPECT_NEAR(t.GetCentrumRadius(), c.radius, 1e-5f) << c.name;
        // The three corners lie on the circle (except for the flat case).
        if (Cross(t) != 0.0f)
        {
            // In the collinear case the middle corner (1, 2) is 1.5 from the centre while the
            // radius is 2.5, so this check could not hold there.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(t.GetVertex(i).Distance(t.GetCentrum()), t.GetCentrumRadius(), 1e-4f) << c.name;
        }
    }
}

TEST(TaTriangleDelaunay, PointMembershipAndBounds)
{
    const CTaTriangleDelaunay t(CTaVector2(0, 0), CTaVector2(4, 0), CTaVector2(0, 4));
    for (int i = 0; i < 3; ++i)
    {
        const CTaVector2& p = t.GetVertex(i);
        // The index wraps so that the third edge joins the last corner to the first.
        const CTaVector2& q = t.GetVertex((i + 1) % 3);
        EXPECT_TRUE(t.IsInTriangle(p));
        // Points on the border count as inside; the midpoints are (2, 0), (0, 2) and (2, 2).
        EXPECT_TRUE(t.IsInTriangle((p + q) * 0.5f));
        EXPECT_TRUE(t.IsAPointOfTriangle(p));
        // The ends are passed in reverse, since an edge has to be recognised in either direction.
        EXPECT_TRUE(t.IsASegmentOfTriangle(CTaSegment2(q, p)));
    }
    EXPECT_TRUE(t.IsInTriangle(CTaVector2(1, 1)));
    EXPECT_FALSE(t.IsInTriangle(CTaVector2(3, 3)));
    // Any tolerance on the border has to be smaller than 0.001 here.
    EXPECT_FALSE(t.IsInTriangle(CTaVector2(-0.001f, 1)));
    EXPECT_FALSE(t.IsAPointOfTriangle(CTaVector2(1, 1)));
    EXPECT_FALSE(t.IsASegmentOfTriangle(CTaSegment2(CTaVector2(0, 0), CTaVector2(1, 1))));
    EXPECT_EQ(t.GetMinX(), 0.0f);
    EXPECT_EQ(t.GetMaxX(), 4.0f);
    EXPECT_EQ(t.GetMinY(), 0.0f);
    EXPECT_EQ(t.GetMaxY(), 4.0f);
    // The result is true when the cross product (b - a) x (c - a) of the three arguments is zero
    // or negative: it is -1 here, 1 in the next call and 0 for the points on one line.
    EXPECT_TRUE(CTaTriangleDelaunay::IsLeft(CTaVector2(0, 0), CTaVector2(0, 1), CTaVector2(1, 0)));
    EXPECT_FALSE(CTaTriangleDelaunay::IsLeft(CTaVector2(0, 0), CTaVector2(1, 0), CTaVector2(0, 1)));
    EXPECT_TRUE(CTaTriangleDelaunay::IsLeft(CTaVector2(0, 0), CTaVector2(1, 0), CTaVector2(2, 0)));

    const CTaSegment2 edge(CTaVector2(4, 0), CTaVector2(0, 4));
    // (0, 0) is the corner that is not an end of the edge.
    EXPECT_EQ(t.OpposedVector(&edge), CTaVector2(0, 0));
    const CTaTriangleDelaunay flat(CTaVector2(1, 1), CTaVector2(1, 1), CTaVector2(2, 2));
    const CTaSegment2 both(CTaVector2(1, 1), CTaVector2(2, 2));
    // Each corner of the flat triangle is an end of this segment, so none is left over. The result
    // is then (0, 0), which is not one of its corners.
    EXPECT_EQ(flat.OpposedVector(&both), CTaVector2(0, 0));
}

TEST(TaTriangleDelaunay, ConflictWithASegment)
{
    // The long edge lies on x + y = 4. The segment to (5, 5) crosses it at (2, 2), and the one at
    // y = 1 enters at (0, 1) and leaves at (3, 1).
    const CTaTriangleDelaunay t(CTaVector2(0, 0), CTaVector2(4, 0), CTaVector2(0, 4));
    // One of its own edges.
    EXPECT_FALSE(t.isInConflict(CTaSegment2(CTaVector2(0, 0), CTaVector2(4, 0))));
    // From a corner across the opposite edge's interior.
    EXPECT_TRUE(t.isInConflict(CTaSegment2(CTaVector2(0, 0), CTaVector2(5, 5))));
    // From a corner along an edge and beyond: it runs through the corner
    // (4, 0), which counts as crossing the edge (0, 4)-(4, 0).
    EXPECT_TRUE(t.isInConflict(CTaSegment2(CTaVector2(0, 0), CTaVector2(8, 0))));
    // Along an edge, ending at its other corner: nothing is crossed.
    EXPECT_FALSE(t.isInConflict(CTaSegment2(CTaVector2(0, 0), CTaVector2(4, 0))));
    // Through the middle, touching no corner.
    EXPECT_TRUE(t.isInConflict(CTaSegment2(CTaVector2(-1, 1), CTaVector2(5, 1))));
    // Far away.
    EXPECT_FALSE(t.isInConflict(CTaSegment2(CTaVector2(10, 10), CTaVector2(11, 12))));
}

TEST(TaTriangleDelaunay, SharedEdge)
{
    const CTaTriangleDelaunay t(CTaVector2(0, 0), CTaVector2(4, 0), CTaVector2(0, 4));
    const CTaTriangleDelaunay n(CTaVector2(4, 0), CTaVector2(4, 4), CTaVector2(0, 4));
    // Touches t in the single corner (4, 0).
    const CTaTriangleDelaunay corner(CTaVector2(4, 0), CTaVector2(8, 0), CTaVector2(8, 1));

    // The caller owns the returned segment, hence the unique_ptr around each call.
    std::unique_ptr<CTaSegment2> edge(t.edgeShared(n));
    ASSERT_TRUE(edge);
    // In t's corner order: t is stored as (4,0), (0,0), (0,4).
    EXPECT_EQ(edge->getP1(), CTaVector2(4, 0));
    EXPECT_EQ(edge->getP2(), CTaVector2(0, 4));
    // A triangle has three edges in common with itself, and that gives null just as a single
    // common corner does.
    EXPECT_EQ(std::unique_ptr<CTaSegment2>(t.edgeShared(t)), nullptr);
    EXPECT_EQ(std::unique_ptr<CTaSegment2>(t.edgeShared(corner)), nullptr);
}

TEST(TaTriangleDelaunay, EqualityAndCopies)
{
    const CTaVector2 a(0, 0), b(0, 4), c(4, 0);
    CTaTriangleDelaunay t(a, b, c);
    const CTaTriangleDelaunay rotated(b, c, a);
    // Both triangles are clockwise and stored as given. Equality compares corner by corner from
    // the first, so a rotated order is a different triangle.
    EXPECT_FALSE(t == rotated);
    EXPECT_TRUE(t == CTaTriangleDelaunay(a, b, c));

    CTaTriangleDelaunay other(CTaVector2(9, 9), CTaVector2(9, 10), CTaVector2(10, 9));
    // The triangle keeps the address of a local object, so other must outlive its use through t
    // and the copies.
    t.SetNeighbor(1, &other);
    t.SetNeighborMissing(2, true);

    const CTaTriangleDelaunay copy(t);
    EXPECT_EQ(copy.GetNeighbor(1), &other);
    // The copy constructor takes over the neighbours but not the missing flags; assignment,
    // checked below, keeps the flags too.
    EXPECT_FALSE(copy.IsNeighborMissing(2));
    EXPECT_TRUE(copy.IsInNeighbor(&other));
    // Slots 0 and 2 are still null, so null is found among the neighbours.
    EXPECT_TRUE(copy.IsInNeighbor(nullptr));

    CTaTriangleDelaunay assigned;
    EXPECT_EQ(assigned.GetNeighbor(0), nullptr);
    assigned = t;
    EXPECT_TRUE(assigned.IsNeighborMissing(2));
    EXPECT_TRUE(assigned == t);
    EXPECT_EQ(assigned.GetCentrumRadius(), t.GetCentrumRadius());
}

TEST(TaSegmentsCross, Cases)
{
    struct SCase
    {
        const char* name;
        // p1-p2 is the first segment and p3-p4 the second. Touching at an end counts as crossing
        // in either argument order, but segments on one line give 0 even where they overlap, as
        // "same line" does from x = 1 to 2.
        CTaVector2 p1, p2, p3, p4;
        int expected;
    };
    const SCase cases[] = {
        {"X", CTaVector2(0, 0), CTaVector2(2, 2), CTaVector2(0, 2), CTaVector2(2, 0), 1},
        {"apart", CTaVector2(0, 0), CTaVector2(1, 1), CTaVector2(3, 0), CTaVector2(3, 5), 0},
        {"same line", CTaVector2(0, 0), CTaVector2(2, 0), CTaVector2(1, 0), CTaVector2(3, 0), 0},
        {"parallel", CTaVector2(0, 0), CTaVector2(2, 0), CTaVector2(0, 1), CTaVector2(2, 1), 0},
        {"ends on the interior", CTaVector2(0, 0), CTaVector2(2, 0), CTaVector2(1, 0), CTaVector2(1, 3), 1},
        {"other ends on it", CTaVector2(1, 0), CTaVector2(1, 3), CTaVector2(0, 0), CTaVector2(2, 0), 1},
        {"line crossed beyond the end", CTaVector2(0, 0), CTaVector2(1, 0), CTaVector2(2, -1), CTaVector2(2, 1), 0},
    };
    for (const SCase& c : cases)
    {
        const CTaSegment2 s(c.p1, c.p2), e(c.p3, c.p4);
        EXPECT_EQ(TaSegmentsCross(&s, &e), c.expected) << c.name;
    }
}
