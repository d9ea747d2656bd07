#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "math/geometry/TaGeometryTestOutline.h"
#include "physics/TaDelaunay.h"
#include "core/TaChecksum.h"

using ta_geometry_test::CTestOutline;
using ta_geometry_test::CTestRandom;
using ta_geometry_test::MakeRegularPolygon;
using ta_geometry_test::MakeStarPolygon;
using ta_geometry_test::PolygonArea;

namespace
{
// Owns the outlines and the triangulation; releases the triangles at the end
// as the navigation mesh does.
struct SDelaunayFixture
{
    std::vector<std::unique_ptr<CTestOutline>> outlines;
    CTaDelaunay delaunay;

    ~SDelaunayFixture() { delaunay.Initialize(); }

    CTestOutline& AddOutline(const std::vector<CTaVector2>& points)
    {
        outlines.push_back(std::make_unique<CTestOutline>(points));
        return *outlines.back();
    }
    bool Run()
    {
        CTaArray<CTaCollisionShape*> shapes;
        for (auto& outline : outlines)
            shapes.Add(outline.get());
        return delaunay.Triangulate(shapes);
    }
};

using SEdgeKey = std::pair<std::pair<float, float>, std::pair<float, float>>;

SEdgeKey MakeEdgeKey(const CTaVector2& a, const CTaVector2& b)
{
    std::pair<float, float> pa(a.x, a.y);
    std::pair<float, float> pb(b.x, b.y);
    if (pb < pa)
        std::swap(pa, pb);
    return SEdgeKey(pa, pb);
}

double TriangleArea(const CTaTriangleDelaunay& t)
{
    const CTaVector2& a = t.GetVertex(0);
    const CTaVector2& b = t.GetVertex(1);
    const CTaVector2& c = t.GetVertex(2);
    return 0.5 * ((static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                  (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y));
}

// Checks that the triangle list is a clean triangulation of the outlines:
// clockwise non-degenerate triangles; symmetric links exactly between
// triangles sharing an edge; every edge used by one triangle only is an
// outline edge and every outline edge is used; the areas add up.
void ExpectValidTriangulation(const SDelaunayFixture& fixture)
{
    const CTaDelaunay& d = fixture.delaunay;
    std::map<SEdgeKey, int> useCount;
    double areaSum = 0.0;
    for (int i = 0; i < d.GetTriangleCount(); ++i)
    {
        const CTaTriangleDelaunay* t = d.GetTriangle(i);
        const double area = TriangleArea(*t);
        EXPECT_LT(area, 0.0) << "triangle " << i << " is not clockwise or is degenerate";
        areaSum += -area;
        for (int k = 0; k < 3; ++k)
            ++useCount[MakeEdgeKey(t->GetVertex(k), t->GetVertex((k + 1) % 3))];

        for (int k = 0; k < 3; ++k)
        {
            const CTaTriangleDelaunay* n = t->GetNeighbor(k);
            if (!n)
                continue;
            EXPECT_GE(d.GetTriangleArray().Find(const_cast<CTaTriangleDelaunay*>(n)), 0) << "link to a removed triangle";
            EXPECT_TRUE(n->IsInNeighbor(t)) << "one-sided link from triangle " << i;
            CTaSegment2 shared;
            EXPECT_TRUE(t->FindSharedEdge(*n, shared)) << "linked triangles share no edge";
            for (int m = k + 1; m < 3; ++m)
                EXPECT_NE(n, t->GetNeighbor(m)) << "the same neighbour twice";
        }
    }

    std::map<SEdgeKey, int> outlineEdges;
    double expectedArea = 0.0;
    for (size_t s = 0; s < fixture.outlines.size(); ++s)
    {
        const CTestOutline& outline = *fixture.outlines[s];
        std::vector<CTaVector2> points;
        for (int i = 0; i < outline.GetPointCount(); ++i)
            points.push_back(outline.Point(i));
        expectedArea += (s == 0 ? 1.0 : -1.0) * PolygonArea(points);
        for (size_t i = 0; i < points.size(); ++i)
        {
            const SEdgeKey key = MakeEdgeKey(points[i], points[(i + 1) % points.size()]);
            outlineEdges[key] = 1;
            EXPECT_EQ(useCount.count(key), 1u) << "outline edge " << i << " of shape " << s << " is missing";
        }
    }
    for (const auto& [edge, count] : useCount)
    {
        EXPECT_LE(count, 2);
        if (count == 1)
        {
            EXPECT_EQ(outlineEdges.count(edge), 1u) << "an open edge that is not an outline edge";
        }
    }
    // Links: a triangle has exactly as many neighbours as shared edges.
    for (int i = 0; i < d.GetTriangleCount(); ++i)
    {
        const CTaTriangleDelaunay* t = d.GetTriangle(i);
        int shared = 0;
        int links = 0;
        for (int k = 0; k < 3; ++k)
        {
            shared += useCount[MakeEdgeKey(t->GetVertex(k), t->GetVertex((k + 1) % 3))] == 2 ? 1 : 0;
            links += t->GetNeighbor(k) ? 1 : 0;
        }
        EXPECT_EQ(shared, links) << "triangle " << i;
    }
    EXPECT_NEAR(areaSum, expectedArea, expectedArea * 1e-5);
}
}  // namespace

TEST(TaDelaunay, SquareGivesTwoTriangles)
{
    SDelaunayFixture f;
    f.AddOutline({CTaVector2(0, 0), CTaVector2(1, 0), CTaVector2(1, 1), CTaVector2(0, 1)});
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(f.delaunay.GetTriangleCount(), 2);
    EXPECT_EQ(f.delaunay.GetLastResult(), CTaDelaunay::RESULT_OK);
    ExpectValidTriangulation(f);
}

TEST(TaDelaunay, ConvexPolygonGivesNMinusTwoTriangles)
{
    for (int n = 3; n <= 40; ++n)
    {
        for (double phase : {0.0, 0.3})
        {
            SDelaunayFixture f;
            f.AddOutline(MakeRegularPolygon(n, 10.0 + n, CTaVector2(3.0f, -2.0f), phase));
            ASSERT_TRUE(f.Run()) << n;
            EXPECT_EQ(f.delaunay.GetTriangleCount(), n - 2) << "n = " << n << ", phase " << phase;
            ExpectValidTriangulation(f);
        }
    }
}

TEST(TaDelaunay, ClockwiseOutlineWorksToo)
{
    SDelaunayFixture f;
    f.AddOutline({CTaVector2(0, 0), CTaVector2(0, 4), CTaVector2(5, 4), CTaVector2(5, 0)});
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(f.delaunay.GetTriangleCount(), 2);
    ExpectValidTriangulation(f);
}

TEST(TaDelaunay, SeededRandomPolygonsWithHoles)
{
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        CTestRandom random(seed);
        SDelaunayFixture f;
        const int n = 8 + static_cast<int>(random.Next() * 60);
        f.AddOutline(MakeStarPolygon(random, CTaVector2(0, 0), n, 70.0, 100.0));
        // Holes on a ring of radius 40, at least 20 apart, each within 8 of
        // its centre: inside the container and apart from each other.
        const int holes = static_cast<int>(random.Next() * 7);
        for (int h = 0; h < holes; ++h)
        {
            const double angle = 6.283185307179586 * h / 7.0;
            const CTaVector2 centre(static_cast<float>(40.0 * std::cos(angle)), static_cast<float>(40.0 * std::sin(angle)));
            const int m = 3 + static_cast<int>(random.Next() * 12);
            f.AddOutline(MakeStarPolygon(random, centre, m, 3.0, 8.0));
        }
        if (random.Next() < 0.5)
        {
            const int m = 3 + static_cast<int>(random.Next() * 12);
            f.AddOutline(MakeStarPolygon(random, CTaVector2(0, 0), m, 4.0, 10.0));
        }
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << n << " outline points, " << f.outlines.size() - 1
                                        << " holes");
        ASSERT_TRUE(f.Run()) << "result " << f.delaunay.GetLastResult();
        ExpectValidTriangulation(f);
    }
}

// Integer coordinates put many points on one line or one circle: rectangles
// with rectangular holes on a grid, and star polygons snapped to the grid.
TEST(TaDelaunay, SeededGridPolygonsWithHoles)
{
    for (uint32_t seed = 1; seed <= 60; ++seed)
    {
        CTestRandom random(seed * 7919u);
        SDelaunayFixture f;
        const float w = static_cast<float>(8 + static_cast<int>(random.Next() * 20));
        const float h = static_cast<float>(8 + static_cast<int>(random.Next() * 20));
        if (seed % 2 == 0)
        {
            f.AddOutline({CTaVector2(0, 0), CTaVector2(w, 0), CTaVector2(w, h), CTaVector2(0, h)});
        }
        else
        {
            // At most 16 points: the angular gaps stay wide enough that
            // rounding to the grid cannot reorder them.
            std::vector<CTaVector2> star =
                MakeStarPolygon(random, CTaVector2(0, 0), 8 + static_cast<int>(random.Next() * 9), 20.0, 30.0);
            std::vector<CTaVector2> snapped;
            for (const CTaVector2& p : star)
            {
                const CTaVector2 q(std::round(p.x), std::round(p.y));
                if (snapped.empty() || (q != snapped.back() && q != snapped.front()))
                    snapped.push_back(q);
            }
            f.AddOutline(snapped);
        }
        // Grid-aligned rectangular holes in separate cells of a 4 x 4 grid
        // that lies well inside the container.
        const float cellX = (seed % 2 == 0) ? w / 4.0f : 5.0f;
        const float cellY = (seed % 2 == 0) ? h / 4.0f : 5.0f;
        const CTaVector2 origin = (seed % 2 == 0) ? CTaVector2(0, 0) : CTaVector2(-10, -10);
        for (int cell = 0; cell < 16; ++cell)
        {
            if (random.Next() < 0.6)
                continue;
            const float x0 = std::floor(origin.x + (cell % 4) * cellX) + 1.0f;
            const float y0 = std::floor(origin.y + (cell / 4) * cellY) + 1.0f;
            const float x1 = std::floor(origin.x + (cell % 4 + 1) * cellX) - 1.0f;
            const float y1 = std::floor(origin.y + (cell / 4 + 1) * cellY) - 1.0f;
            if (x1 <= x0 || y1 <= y0)
                continue;
            f.AddOutline({CTaVector2(x0, y0), CTaVector2(x1, y0), CTaVector2(x1, y1), CTaVector2(x0, y1)});
        }
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << f.outlines.size() - 1 << " holes");
        ASSERT_TRUE(f.Run()) << "result " << f.delaunay.GetLastResult();
        ExpectValidTriangulation(f);
    }
}

TEST(TaDelaunay, ExistingEdgeIsNotProcessedAgain)
{
    SDelaunayFixture f;
    f.AddOutline({CTaVector2(0, 0), CTaVector2(4, 0), CTaVector2(4, 3), CTaVector2(0, 3)});
    ASSERT_TRUE(f.Run());
    std::vector<CTaTriangleDelaunay*> before(f.delaunay.GetTriangleArray().begin(), f.delaunay.GetTriangleArray().end());
    EXPECT_TRUE(f.delaunay.AddEdgeCDT(CTaSegment2(CTaVector2(4, 0), CTaVector2(4, 3))));
    std::vector<CTaTriangleDelaunay*> after(f.delaunay.GetTriangleArray().begin(), f.delaunay.GetTriangleArray().end());
    EXPECT_EQ(before, after);
}

TEST(TaDelaunay, OutlineEdgesAreNeverFlipped)
{
    // D lies inside the circumcircle of A, B, C, so a plain Delaunay insertion
    // flips AB away; as an outline edge AB stays.
    const CTaVector2 a(0, 0), b(4, 0), c(2, 3), d(2, -0.5f);
    auto hasEdge = [](const CTaDelaunay& del, const CTaVector2& p, const CTaVector2& q) {
        for (int i = 0; i < del.GetTriangleCount(); ++i)
            if (del.GetTriangle(i)->IsAPointOfTriangle(p) && del.GetTriangle(i)->IsAPointOfTriangle(q))
                return true;
        return false;
    };
    {
        SDelaunayFixture f;
        f.AddOutline({a, b, c});
        ASSERT_TRUE(f.Run());
        f.delaunay.Initialize();
        ASSERT_TRUE(f.delaunay.InitDelaunay());
        for (const CTaVector2& p : {a, b, c, d})
            ASSERT_TRUE(f.delaunay.AddVertexCDT(p));
        EXPECT_TRUE(hasEdge(f.delaunay, a, b));
    }
    {
        // Control: the same points with an outline that does not hold AB.
        SDelaunayFixture f;
        f.AddOutline({a, c, b, CTaVector2(2, -5)});
        ASSERT_TRUE(f.Run());
        f.delaunay.Initialize();
        ASSERT_TRUE(f.delaunay.InitDelaunay());
        for (const CTaVector2& p : {a, b, c, d})
            ASSERT_TRUE(f.delaunay.AddVertexCDT(p));
        EXPECT_FALSE(hasEdge(f.delaunay, a, b));
    }
}

TEST(TaDelaunay, DuplicatePointsGiveOneVertex)
{
    SDelaunayFixture f;
    f.AddOutline({CTaVector2(0, 0), CTaVector2(2, 0), CTaVector2(2, 0), CTaVector2(2, 2), CTaVector2(0, 2),
                  CTaVector2(0, 0)});
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(f.delaunay.GetTriangleCount(), 2);
}

TEST(TaDelaunay, TriangleInsideHoleIsRemoved)
{
    // A square hole in a square: the 8 outline points give 8 triangles around
    // the hole; none remains inside it.
    SDelaunayFixture f;
    f.AddOutline({CTaVector2(0, 0), CTaVector2(10, 0), CTaVector2(10, 10), CTaVector2(0, 10)});
    f.AddOutline({CTaVector2(4, 4), CTaVector2(6, 4), CTaVector2(6, 6), CTaVector2(4, 6)});
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(f.delaunay.GetTriangleCount(), 8);
    for (int i = 0; i < f.delaunay.GetTriangleCount(); ++i)
    {
        const CTaVector2& c = f.delaunay.GetTriangle(i)->GetCenter();
        EXPECT_FALSE(c.x > 4 && c.x < 6 && c.y > 4 && c.y < 6);
    }
    ExpectValidTriangulation(f);
}

TEST(TaDelaunay, PolygonTestUsesHalfOpenCrossingRule)
{
    SDelaunayFixture f;
    f.AddOutline({CTaVector2(0, 0), CTaVector2(2, 0), CTaVector2(2, 2), CTaVector2(0, 2)});
    ASSERT_TRUE(f.Run());
    struct SCase
    {
        CTaVector2 p;
        bool inside;
    };
    const SCase cases[] = {
        {CTaVector2(1, 1), true},   {CTaVector2(3, 1), false}, {CTaVector2(-1, 1), false},
        {CTaVector2(1, 2), true},   // top edge: the horizontal edge is skipped, the left edge counts
        {CTaVector2(1, 0), false},  // bottom edge: no edge is crossed
        {CTaVector2(1, 2.5f), false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(f.delaunay.IsInPolygon(c.p), c.inside) << c.p.x << ", " << c.p.y;
}

TEST(TaDelaunay, TriangleContainsPDoesNotTestTheLastTriangle)
{
    CTaDelaunay d;
    d.CreateTriangle(CTaVector2(0, 0), CTaVector2(0, 1), CTaVector2(1, 0));
    d.CreateTriangle(CTaVector2(5, 5), CTaVector2(5, 6), CTaVector2(6, 5));
    EXPECT_EQ(d.TriangleContainsP(CTaVector2(0.2f, 0.2f)), 0);
    EXPECT_EQ(d.TriangleContainsP(CTaVector2(100, 100)), 1);
    d.Initialize();
    EXPECT_EQ(d.GetTriangleCount(), 0);
}

// A walk along a constraint edge that meets a triangle without a neighbour
// across its exit side used to leave the triangles it had already removed
// missing (a silent hole in the mesh). Now nothing is removed, the call fails
// and the edge is reported.
TEST(TaDelaunay, StoppedWalkRemovesNothingAndReports)
{
    CTaDelaunay d;
    CTaTriangleDelaunay* t1 = d.CreateTriangle(CTaVector2(0, 0), CTaVector2(2, 1), CTaVector2(2, -1));
    CTaTriangleDelaunay* t2 = d.CreateTriangle(CTaVector2(2, 1), CTaVector2(2, -1), CTaVector2(4, 1));
    CTaTriangleDelaunay* t3 = d.CreateTriangle(CTaVector2(2, -1), CTaVector2(4, 1), CTaVector2(4, -1));
    CTaTriangleDelaunay* t4 = d.CreateTriangle(CTaVector2(4, 1), CTaVector2(4, -1), CTaVector2(6, 0));
    // t1-t2 and t3-t4 are linked; the link t2-t3 is missing.
    t1->SetNeighbor(0, t2);
    t2->SetNeighbor(0, t1);
    t3->SetNeighbor(0, t4);
    t4->SetNeighbor(0, t3);

    const CTaSegment2 edge(CTaVector2(0, 0), CTaVector2(6, 0));
    EXPECT_FALSE(d.AddEdgeCDT(edge));
    ASSERT_EQ(d.GetTriangleCount(), 4);
    EXPECT_EQ(d.GetTriangle(0), t1);
    EXPECT_EQ(d.GetTriangle(1), t2);
    EXPECT_EQ(d.GetTriangle(2), t3);
    EXPECT_EQ(d.GetTriangle(3), t4);
    EXPECT_EQ(t1->GetNeighbor(0), t2);
    EXPECT_EQ(t2->GetNeighbor(0), t1);
    ASSERT_EQ(d.GetMissingEdges().GetCount(), 1);
    EXPECT_EQ(d.GetMissingEdges()[0].getP1(), edge.getP1());
    EXPECT_EQ(d.GetMissingEdges()[0].getP2(), edge.getP2());

    // With the link in place the same edge goes in.
    t2->SetNeighbor(1, t3);
    t3->SetNeighbor(1, t2);
    EXPECT_TRUE(d.AddEdgeCDT(edge));
    bool found = false;
    for (int i = 0; i < d.GetTriangleCount(); ++i)
        found = found || (d.GetTriangle(i)->IsAPointOfTriangle(edge.getP1()) && d.GetTriangle(i)->IsAPointOfTriangle(edge.getP2()));
    EXPECT_TRUE(found);
    d.Initialize();
}

TEST(TaDelaunay, HoleCrossingTheOutlineFailsAndKeepsLinksSound)
{
    SDelaunayFixture f;
    f.AddOutline({CTaVector2(0, 0), CTaVector2(10, 0), CTaVector2(10, 10), CTaVector2(0, 10)});
    // Sticks out through the right side of the container.
    f.AddOutline({CTaVector2(8, 4), CTaVector2(12, 4), CTaVector2(12, 6), CTaVector2(8, 6)});
    EXPECT_FALSE(f.Run());
    EXPECT_EQ(f.delaunay.GetLastResult(), CTaDelaunay::RESULT_EDGE_NOT_INSERTED);
    EXPECT_GE(f.delaunay.GetMissingEdges().GetCount(), 1);
    // Whatever was kept is linked both ways.
    const CTaDelaunay& d = f.delaunay;
    for (int i = 0; i < d.GetTriangleCount(); ++i)
    {
        for (int k = 0; k < 3; ++k)
        {
            if (const CTaTriangleDelaunay* n = d.GetTriangle(i)->GetNeighbor(k))
            {
                EXPECT_TRUE(n->IsInNeighbor(d.GetTriangle(i)));
            }
        }
    }
}

TEST(TaDelaunay, EdgeThroughAnOutlinePointFails)
{
    SDelaunayFixture f;
    f.AddOutline({CTaVector2(0, 0), CTaVector2(10, 0), CTaVector2(10, 10), CTaVector2(0, 10)});
    f.AddOutline({CTaVector2(5, 5), CTaVector2(5.5f, 4), CTaVector2(6, 4.5f)});
    // Its first edge runs through the corner (5, 5) of the first hole.
    f.AddOutline({CTaVector2(3, 3), CTaVector2(7, 7), CTaVector2(3, 7)});
    EXPECT_FALSE(f.Run());
    EXPECT_EQ(f.delaunay.GetLastResult(), CTaDelaunay::RESULT_EDGE_NOT_INSERTED);
}

TEST(TaDelaunay, BadInputIsRefused)
{
    struct SCase
    {
        const char* name;
        std::vector<std::vector<CTaVector2>> outlines;
        CTaDelaunay::EResult result;
    };
    const float nan = std::nanf("");
    // A jagged area a hundred times smaller than 1e-28 across: its side tests'
    // products underflow to zero.
    CTestRandom random(9u);
    std::vector<CTaVector2> tiny = MakeStarPolygon(random, CTaVector2(0, 0), 600, 20.0, 100.0);
    for (CTaVector2& p : tiny)
        p = CTaVector2(p.x * 1e-30f, p.y * 1e-30f);
    const SCase cases[] = {
        {"no shapes", {}, CTaDelaunay::RESULT_NO_CONTAINER},
        {"two points", {{CTaVector2(0, 0), CTaVector2(1, 1)}}, CTaDelaunay::RESULT_TOO_FEW_POINTS},
        {"nan", {{CTaVector2(0, 0), CTaVector2(1, nan), CTaVector2(0, 1)}}, CTaDelaunay::RESULT_BAD_POINT},
        {"infinite", {{CTaVector2(0, 0), CTaVector2(INFINITY, 0), CTaVector2(0, 1)}}, CTaDelaunay::RESULT_BAD_POINT},
        {"flat", {{CTaVector2(0, 0), CTaVector2(1, 0), CTaVector2(2, 0)}}, CTaDelaunay::RESULT_FLAT_CONTAINER},
        {"huge", {{CTaVector2(0, 0), CTaVector2(3e38f, 0), CTaVector2(0, 3e38f)}}, CTaDelaunay::RESULT_FLAT_CONTAINER},
        {"tiny", {tiny}, CTaDelaunay::RESULT_FLAT_CONTAINER},
        {"hole far outside",
         {{CTaVector2(0, 0), CTaVector2(1, 0), CTaVector2(1, 1), CTaVector2(0, 1)},
          {CTaVector2(50, 50), CTaVector2(51, 50), CTaVector2(51, 51)}},
         CTaDelaunay::RESULT_POINT_OUTSIDE},
    };
    for (const SCase& c : cases)
    {
        SDelaunayFixture f;
        for (const auto& outline : c.outlines)
            f.AddOutline(outline);
        EXPECT_FALSE(f.Run()) << c.name;
        EXPECT_EQ(f.delaunay.GetLastResult(), c.result) << c.name;
    }

    // A null shape is refused as well.
    CTaDelaunay d;
    CTaArray<CTaCollisionShape*> shapes;
    shapes.Add(nullptr);
    EXPECT_FALSE(d.Triangulate(shapes));
    EXPECT_EQ(d.GetLastResult(), CTaDelaunay::RESULT_NO_CONTAINER);
    EXPECT_EQ(d.GetTriangleCount(), 0);
}

TEST(TaDelaunay, RepeatedTriangulateStartsAfresh)
{
    SDelaunayFixture f;
    f.AddOutline(MakeRegularPolygon(6, 5.0));
    ASSERT_TRUE(f.Run());
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(f.delaunay.GetTriangleCount(), 4);
    EXPECT_EQ(f.delaunay.GetMeshCount(), 1);
    EXPECT_EQ(f.delaunay.GetMesh(0), f.outlines[0].get());
}

// --- pinned output ------------------------------------------------------------------
// The navigation mesh refers to triangles by list index and walks their
// neighbour links, so the exact list order and links are part of the result.
// These cases pin them as the triangulation produced them before its searches
// were replaced by indexes; any change in order, winding or links fails here.

namespace
{
// One line per triangle: its three corners in stored order and the list
// index of each neighbour slot (-1 for none).
std::string DumpTriangulation(const CTaDelaunay& d, const char* format = "%g,%g %g,%g %g,%g | %d %d %d\n")
{
    std::map<const CTaTriangleDelaunay*, int> index;
    for (int i = 0; i < d.GetTriangleCount(); ++i)
        index[d.GetTriangle(i)] = i;
    std::string out;
    char line[200];
    for (int i = 0; i < d.GetTriangleCount(); ++i)
    {
        const CTaTriangleDelaunay* t = d.GetTriangle(i);
        int n[3];
        for (int k = 0; k < 3; ++k)
        {
            const CTaTriangleDelaunay* m = t->GetNeighbor(k);
            n[k] = m ? (index.count(m) ? index[m] : -2) : -1;
        }
        std::snprintf(line, sizeof(line), format, t->GetVertex(0).x, t->GetVertex(0).y, t->GetVertex(1).x,
                      t->GetVertex(1).y, t->GetVertex(2).x, t->GetVertex(2).y, n[0], n[1], n[2]);
        out += line;
    }
    return out;
}

// The same with the corners as exact float bits.
std::string DumpTrianglesExactly(const CTaDelaunay& d)
{
    return DumpTriangulation(d, "%a,%a %a,%a %a,%a|%d %d %d\n");
}
}  // namespace

TEST(TaDelaunay, PinnedOrderAndLinksOfASmallAreaWithAHole)
{
    // Points on the container's sides and a hole on the grid: several points
    // land exactly on existing edges, where the choice of triangle decides
    // the result.
    SDelaunayFixture f;
    f.AddOutline({CTaVector2(0, 0), CTaVector2(4, 0), CTaVector2(8, 0), CTaVector2(8, 4), CTaVector2(8, 8),
                  CTaVector2(4, 8), CTaVector2(0, 8), CTaVector2(0, 4)});
    f.AddOutline({CTaVector2(3, 3), CTaVector2(5, 3), CTaVector2(5, 5), CTaVector2(3, 5)});
    ASSERT_TRUE(f.Run());
    ExpectValidTriangulation(f);
    const char* const expected =
        "0,0 3,3 4,0 | 2 1 -1\n"
        "3,3 0,0 0,4 | 9 0 -1\n"
        "4,0 3,3 5,3 | 4 0 -1\n"
        "8,0 5,3 8,4 | 5 4 -1\n"
        "5,3 8,0 4,0 | 2 3 -1\n"
        "8,4 5,3 5,5 | -1 7 3\n"
        "8,8 5,5 4,8 | 8 7 -1\n"
        "5,5 8,8 8,4 | 5 6 -1\n"
        "4,8 5,5 3,5 | -1 11 6\n"
        "3,5 3,3 0,4 | 10 -1 1\n"
        "0,8 3,5 0,4 | 9 11 -1\n"
        "3,5 0,8 4,8 | 8 10 -1\n";
    EXPECT_EQ(DumpTriangulation(f.delaunay), expected);
}

TEST(TaDelaunay, PinnedOrderAndLinksOfLargerAreas)
{
    // Seeded stars with holes, and a grid-aligned one; the whole dump is
    // pinned by its CRC-64 (a change shows as a different value).
    struct SCase
    {
        uint32_t seed;
        int points;
        int holes;
        bool grid;
        int triangles;
        uint64_t crc;
    };
    const SCase cases[] = {{7, 60, 2, false, 80, 0xbe9347491c729cd1ull},
                           {11, 200, 5, false, 253, 0x8e2397c35cd37a4dull},
                           {3, 120, 3, true, 151, 0x6d2b0b065870c098ull}};
    for (const SCase& c : cases)
    {
        SDelaunayFixture f;
        CTestRandom random(c.seed);
        std::vector<CTaVector2> outer = MakeStarPolygon(random, CTaVector2(0, 0), c.points, 70.0, 100.0);
        if (c.grid)
        {
            for (CTaVector2& p : outer)
                p = CTaVector2(std::round(p.x), std::round(p.y));
        }
        f.AddOutline(outer);
        for (int h = 0; h < c.holes; ++h)
        {
            const double angle = 6.283185307179586 * h / c.holes;
            const CTaVector2 centre(static_cast<float>(35.0 * std::cos(angle)), static_cast<float>(35.0 * std::sin(angle)));
            std::vector<CTaVector2> hole = MakeStarPolygon(random, centre, 9, 4.0, 9.0);
            if (c.grid)
            {
                for (CTaVector2& p : hole)
                    p = CTaVector2(std::round(p.x), std::round(p.y));
            }
            f.AddOutline(hole);
        }
        ASSERT_TRUE(f.Run()) << "seed " << c.seed;
        ExpectValidTriangulation(f);
        const std::string dump = DumpTriangulation(f.delaunay);
        EXPECT_EQ(f.delaunay.GetTriangleCount(), c.triangles) << "seed " << c.seed;
        EXPECT_EQ(CreateCrc64(dump.data(), dump.size()), c.crc) << "seed " << c.seed << "\n" << dump;
    }
}

TEST(TaDelaunay, PinnedOrderAndLinksOfSnappedAreasAlsoWhenEdgesFail)
{
    // Outlines snapped to a grid give duplicate and collinear points, flat
    // triangles and, with some seeds, holes that touch the container so that
    // edges cannot be inserted. The output of those runs (triangles, links
    // and the number of missing edges) is pinned too: a failed run still
    // yields the mesh the caller gets.
    struct SCase
    {
        uint32_t seed;
        bool ok;
        int triangles;
        uint64_t crc;
    };
    const SCase cases[] = {
        {1, true, 135, 0xee38e309586efdf2ull},   {2, true, 117, 0x6ec9680e01467789ull},
        {3, true, 136, 0x5172e0034d282052ull},   {74, false, 167, 0xd5b27b9f262a6058ull},
        {89, false, 140, 0x03365e2ef9ac2048ull}, {98, false, 121, 0x1f126241c06db352ull},
        {101, false, 136, 0x03e753cd83eebbd3ull}, {107, false, 174, 0x1777b4c8496d004full},
        {125, false, 146, 0x19160fe5143f022bull}, {149, false, 161, 0x2728339d8648aa04ull},
    };
    for (const SCase& c : cases)
    {
        CTestRandom random(c.seed);
        const int n = 10 + static_cast<int>(random.Next() * 400);
        const int holes = static_cast<int>(random.Next() * 6);
        const int grid = c.seed % 3;  // 0: none, 1: whole units, 2: multiples of 5
        auto snap = [&](std::vector<CTaVector2>& v) {
            if (!grid)
                return;
            const float g = grid == 1 ? 1.0f : 5.0f;
            for (CTaVector2& p : v)
                p = CTaVector2(std::round(p.x / g) * g, std::round(p.y / g) * g);
        };
        SDelaunayFixture f;
        std::vector<CTaVector2> outer = MakeStarPolygon(random, CTaVector2(0, 0), n, 60.0, 100.0);
        snap(outer);
        f.AddOutline(outer);
        for (int h = 0; h < holes; ++h)
        {
            const double a = 6.283185307179586 * h / holes;
            std::vector<CTaVector2> hole =
                MakeStarPolygon(random, CTaVector2(static_cast<float>(30 * std::cos(a)), static_cast<float>(30 * std::sin(a))),
                                5 + static_cast<int>(random.Next() * 12), 3.0, 9.0);
            snap(hole);
            f.AddOutline(hole);
        }
        const bool ok = f.Run();
        const CTaDelaunay& d = f.delaunay;
        std::string dump = DumpTrianglesExactly(d);
        for (int i = 0; i < d.GetMissingEdges().GetCount(); ++i)
            dump += "missing\n";
        EXPECT_EQ(ok, c.ok) << "seed " << c.seed;
        if (!ok)
        {
            EXPECT_EQ(d.GetLastResult(), CTaDelaunay::RESULT_EDGE_NOT_INSERTED) << "seed " << c.seed;
        }
        EXPECT_EQ(d.GetTriangleCount(), c.triangles) << "seed " << c.seed;
        EXPECT_EQ(CreateCrc64(dump.data(), dump.size()), c.crc) << "seed " << c.seed;
    }
}

namespace
{
// The even-odd rule written out edge by edge, half-open in y, with the
// crossing computed exactly as the triangulation documents it.
bool EvenOddEdgeByEdge(const std::vector<CTaVector2>& outline, const CTaVector2& p)
{
    bool inside = false;
    const size_t n = outline.size();
    for (size_t j = 0; j < n; ++j)
    {
        const CTaVector2& pi = outline[j];
        const CTaVector2& pj = outline[(j + 1) % n];
        if ((pi.y < p.y && p.y <= pj.y) || (pj.y < p.y && p.y <= pi.y))
        {
            const float x = (p.y - pi.y) / (pj.y - pi.y) * (pj.x - pi.x) + pi.x;
            if (x < p.x)
                inside = !inside;
        }
    }
    return inside;
}

// Points where the rule is easily got wrong, for each edge (a, b) of the
// outline: a, the middle of the edge, the floats just right and left of a on
// its row, a point half a unit (times scale) left of a, and a point a quarter
// along the edge, just above it.
void AddOutlineProbes(const std::vector<CTaVector2>& outline, float scale, std::vector<CTaVector2>& probes)
{
    for (size_t i = 0; i < outline.size(); ++i)
    {
        const CTaVector2& a = outline[i];
        const CTaVector2& b = outline[(i + 1) % outline.size()];
        probes.push_back(a);
        probes.emplace_back((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        probes.emplace_back(std::nextafter(a.x, 1e38f), a.y);
        probes.emplace_back(std::nextafter(a.x, -1e38f), a.y);
        probes.emplace_back(a.x - 0.5f * scale, a.y);
        probes.emplace_back(a.x * 0.75f + b.x * 0.25f, std::nextafter(a.y * 0.75f + b.y * 0.25f, 1e38f));
    }
}
}  // namespace

TEST(TaDelaunay, InsideTestsAnswerAsTheEvenOddRuleEdgeByEdge)
{
    // Jagged outlines (many edges share each height) with holes long enough
    // to be indexed, plain and snapped to a grid (points on each other's
    // rows and columns, crossings exactly at probe points). The indexed tests
    // must give the plain rule's answer bit for bit, for single points and
    // for the centroids the final filter tests all at once.
    for (int grid : {0, 1, 5})
    {
        CTestRandom random(77u + static_cast<uint32_t>(grid));
        SDelaunayFixture f;
        std::vector<std::vector<CTaVector2>> outlines;
        outlines.push_back(MakeStarPolygon(random, CTaVector2(0, 0), 700, 90.0, 100.0));
        for (int h = 0; h < 6; ++h)
        {
            const double a = 6.283185307179586 * h / 6;
            outlines.push_back(MakeStarPolygon(
                random, CTaVector2(static_cast<float>(45 * std::cos(a)), static_cast<float>(45 * std::sin(a))), 30, 6.0, 14.0));
        }
        if (grid)
        {
            for (std::vector<CTaVector2>& outline : outlines)
            {
                for (CTaVector2& p : outline)
                    p = CTaVector2(std::round(p.x / grid) * grid, std::round(p.y / grid) * grid);
            }
        }
        for (const std::vector<CTaVector2>& outline : outlines)
            f.AddOutline(outline);
        f.Run();
        const CTaDelaunay& d = f.delaunay;
        auto inHole = [&](const CTaVector2& p) {
            for (size_t s = 1; s < outlines.size(); ++s)
            {
                if (EvenOddEdgeByEdge(outlines[s], p))
                    return true;
            }
            return false;
        };

        std::vector<CTaVector2> probes;
        for (const std::vector<CTaVector2>& outline : outlines)
        {
            AddOutlineProbes(outline, 1.0f, probes);
        }
        for (int i = 0; i < 2000; ++i)
            probes.emplace_back(static_cast<float>(random.Range(-110, 110)), static_cast<float>(random.Range(-110, 110)));
        int mismatches = 0;
        for (const CTaVector2& p : probes)
        {
            CTaTriangleDelaunay atP(p, p, p);
            mismatches += d.IsInPolygon(p) != EvenOddEdgeByEdge(outlines[0], p);
            mismatches += d.IsInHole(atP) != inHole(atP.GetCenter());
        }
        EXPECT_EQ(mismatches, 0) << "grid " << grid;

        // Every kept triangle passed the filter by the plain rule.
        int kept = 0;
        for (int i = 0; i < d.GetTriangleCount(); ++i)
        {
            const CTaVector2& c = d.GetTriangle(i)->GetCenter();
            kept += EvenOddEdgeByEdge(outlines[0], c) && !inHole(c);
        }
        EXPECT_EQ(kept, d.GetTriangleCount()) << "grid " << grid;
        if (grid == 0)
        {
            ExpectValidTriangulation(f);  // and none was dropped wrongly
        }
    }
}

TEST(TaDelaunay, InsideTestOfManyPointsAnswersAsTheEvenOddRuleEdgeByEdge)
{
    // The container test of many points at once (the final filter's form)
    // against the plain rule, point by point: jagged outlines whose rows meet
    // hundreds of edges, also snapped to a grid (shared heights, crossings
    // exactly at probe points), at tiny and huge scales, and outlines that
    // cross themselves.
    struct SCase
    {
        const char* name;
        int points;
        double minRadius;
        double maxRadius;
        double scale;
        int grid;      // 0: not snapped
        int stride;    // > 1: the star's points visited in steps (the outline crosses itself)
    };
    const SCase cases[] = {
        {"jagged", 1500, 20.0, 100.0, 1.0, 0, 1},
        {"jagged on a grid of 1", 1500, 20.0, 100.0, 1.0, 1, 1},
        {"jagged on a grid of 5", 1500, 20.0, 100.0, 1.0, 5, 1},
        {"nearly round", 1500, 99.0, 100.0, 1.0, 0, 1},
        {"tiny", 600, 20.0, 100.0, 1e-12, 0, 1},
        {"huge", 600, 20.0, 100.0, 1e31, 0, 1},
        {"crossing itself", 600, 60.0, 100.0, 1.0, 0, 7},
        {"crossing itself on a grid", 600, 60.0, 100.0, 1.0, 2, 7},
    };
    for (const SCase& c : cases)
    {
        CTestRandom random(4242u + static_cast<uint32_t>(c.points) + static_cast<uint32_t>(c.grid));
        std::vector<CTaVector2> star = MakeStarPolygon(random, CTaVector2(0, 0), c.points, c.minRadius, c.maxRadius);
        std::vector<CTaVector2> outline;
        for (int i = 0; i < c.points; ++i)
        {
            CTaVector2 p = star[(static_cast<size_t>(i) * c.stride) % star.size()];
            if (c.grid)
                p = CTaVector2(std::round(p.x / c.grid) * c.grid, std::round(p.y / c.grid) * c.grid);
            outline.emplace_back(static_cast<float>(p.x * c.scale), static_cast<float>(p.y * c.scale));
        }
        SDelaunayFixture f;
        f.AddOutline(outline);
        f.Run();
        const CTaDelaunay& d = f.delaunay;

        std::vector<CTaVector2> probes;
        const float s = static_cast<float>(c.scale);
        AddOutlineProbes(outline, s, probes);
        for (int i = 0; i < 3000; ++i)
        {
            probes.emplace_back(static_cast<float>(random.Range(-110, 110)) * s,
                                static_cast<float>(random.Range(-110, 110)) * s);
        }
        std::vector<uint8_t> inside;
        d.IsInPolygon(probes, inside);
        ASSERT_EQ(inside.size(), probes.size()) << c.name;
        int mismatches = 0;
        int insideCount = 0;
        for (size_t i = 0; i < probes.size(); ++i)
        {
            const bool expected = EvenOddEdgeByEdge(outline, probes[i]);
            mismatches += (inside[i] != 0) != expected;
            mismatches += d.IsInPolygon(probes[i]) != expected;
            insideCount += expected;
        }
        // A few points at once are tested another way: near the outline and
        // anywhere.
        for (size_t first : {size_t{0}, probes.size() - 64})
        {
            const std::vector<CTaVector2> few(probes.begin() + first, probes.begin() + first + 64);
            d.IsInPolygon(few, inside);
            ASSERT_EQ(inside.size(), few.size()) << c.name;
            for (size_t i = 0; i < few.size(); ++i)
                mismatches += (inside[i] != 0) != EvenOddEdgeByEdge(outline, few[i]);
        }
        EXPECT_EQ(mismatches, 0) << c.name;
        // Both answers occur, many times.
        EXPECT_GT(insideCount, 500) << c.name;
        EXPECT_LT(insideCount, static_cast<int>(probes.size()) - 500) << c.name;
    }
}

namespace
{
std::vector<CTaVector2> Moved(std::vector<CTaVector2> points, float scale, CTaVector2 offset, float grid = 0.0f)
{
    for (CTaVector2& p : points)
    {
        p = CTaVector2(p.x * scale + offset.x, p.y * scale + offset.y);
        if (grid > 0.0f)
            p = CTaVector2(std::round(p.x / grid) * grid, std::round(p.y / grid) * grid);
    }
    return points;
}
}  // namespace

TEST(TaDelaunay, WalkAcrossOutlinesKeepsWhatTheCentroidTestKeeps)
{
    // Most triangles are kept or dropped by a walk across the mesh that turns
    // at outline edges; the result must be the one the centroid test of every
    // triangle gives, bit for bit and in the same order. Areas where the walk
    // cannot vouch for some or all triangles: slivers of a nearly straight
    // outline, coordinates far from the origin, holes touching the container
    // or each other, a hole in a hole, crossing outlines, flat triangles on a
    // grid, a hole outside the container.
    struct SCase
    {
        const char* name;
        // Share of the tested triangles the walk decides on its own (at
        // least).
        double walked;
        std::function<std::vector<std::vector<CTaVector2>>(CTestRandom&)> make;
    };
    auto star = [](CTestRandom& r, float x, float y, int n, double lo, double hi) {
        return MakeStarPolygon(r, CTaVector2(x, y), n, lo, hi);
    };
    const SCase cases[] = {
        {"jagged with holes", 0.9,
         [&](CTestRandom& r) {
             std::vector<std::vector<CTaVector2>> o{star(r, 0, 0, 900, 60, 100)};
             for (int h = 0; h < 9; ++h)
                 o.push_back(star(r, -30.0f + 30.0f * (h % 3), -30.0f + 30.0f * (h / 3), 12, 3, 9));
             return o;
         }},
        {"nearly round, slivers", 0.5, [&](CTestRandom& r) { return std::vector<std::vector<CTaVector2>>{star(r, 0, 0, 2000, 99.999, 100)}; }},
        {"far from the origin", 0.0,
         [&](CTestRandom& r) {
             return std::vector<std::vector<CTaVector2>>{Moved(star(r, 0, 0, 300, 50, 100), 1.0f, CTaVector2(3e5f, -2e5f)),
                                                         Moved(star(r, 0, 0, 10, 5, 10), 1.0f, CTaVector2(3e5f, -2e5f))};
         }},
        {"holes touching the container and each other", 0.0,
         [&](CTestRandom&) {
             return std::vector<std::vector<CTaVector2>>{
                 {CTaVector2(0, 0), CTaVector2(10, 0), CTaVector2(10, 10), CTaVector2(0, 10)},
                 {CTaVector2(0, 5), CTaVector2(3, 4), CTaVector2(3, 6)},
                 {CTaVector2(3, 4), CTaVector2(6, 3), CTaVector2(6, 7), CTaVector2(3, 6)},
                 {CTaVector2(10, 10), CTaVector2(8, 9), CTaVector2(9, 8)}};
         }},
        {"a hole in a hole, holes sharing an edge", 0.0,
         [&](CTestRandom&) {
             return std::vector<std::vector<CTaVector2>>{
                 {CTaVector2(-20, -20), CTaVector2(20, -20), CTaVector2(20, 20), CTaVector2(-20, 20)},
                 {CTaVector2(-10, -10), CTaVector2(10, -10), CTaVector2(10, 10), CTaVector2(-10, 10)},
                 {CTaVector2(-5, -5), CTaVector2(5, -5), CTaVector2(5, 5), CTaVector2(-5, 5)},
                 {CTaVector2(10, -10), CTaVector2(15, -10), CTaVector2(15, 10), CTaVector2(10, 10)}};
         }},
        {"crossing holes", 0.0,
         [&](CTestRandom& r) {
             return std::vector<std::vector<CTaVector2>>{star(r, 0, 0, 200, 80, 100), star(r, -5, 0, 15, 10, 20),
                                                         star(r, 5, 0, 15, 10, 20)};
         }},
        {"a container crossing itself", 0.0,
         [&](CTestRandom&) {
             return std::vector<std::vector<CTaVector2>>{
                 {CTaVector2(0, 0), CTaVector2(10, 10), CTaVector2(10, 0), CTaVector2(0, 10)}};
         }},
        {"on a grid", 0.0,
         [&](CTestRandom& r) {
             std::vector<std::vector<CTaVector2>> o{Moved(star(r, 0, 0, 400, 40, 100), 1.0f, CTaVector2(0, 0), 1.0f)};
             for (int h = 0; h < 4; ++h)
                 o.push_back(Moved(star(r, 0, 0, 8, 4, 8), 1.0f, CTaVector2(-20.0f + 40.0f * (h % 2), -20.0f + 40.0f * (h / 2)), 1.0f));
             return o;
         }},
        {"a hole outside", 0.0,
         [&](CTestRandom& r) {
             return std::vector<std::vector<CTaVector2>>{star(r, 0, 0, 100, 40, 50), star(r, 60, 0, 8, 3, 6),
                                                         star(r, 0, 0, 8, 3, 6)};
         }},
    };
    for (uint32_t seed = 1; seed <= 4; ++seed)
    {
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            std::vector<std::string> dumps;
            int tested[2] = {0, 0};
            int triangles = 0;
            for (const bool every : {false, true})
            {
                CTestRandom random(seed * 101u);
                SDelaunayFixture f;
                for (const std::vector<CTaVector2>& outline : c.make(random))
                    f.AddOutline(outline);
                f.delaunay.SetTestEveryCentroid(every);
                const bool ok = f.Run();
                dumps.push_back((ok ? "ok\n" : "failed\n") + DumpTrianglesExactly(f.delaunay) + "missing " +
                                std::to_string(f.delaunay.GetMissingEdges().GetCount()) + "\n");
                tested[every] = f.delaunay.GetCentroidsTested();
                triangles = f.delaunay.GetTriangleCount();
            }
            EXPECT_EQ(dumps[0], dumps[1]);
            EXPECT_GE(tested[1], triangles);
            EXPECT_LE(tested[0], tested[1]);
            EXPECT_LE(tested[0], (1.0 - c.walked) * tested[1]) << tested[0] << " of " << tested[1] << " tested";
        }
    }
}
