// Navigation meshes: triangulation with holes, the graph's maximum sizes,
// the level form (and its damaged forms), the manager's look-ups, and
// Includes checked against an independent scan.
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "math/geometry/TaGeometryTestOutline.h"
#include "physics/TaNavigationTestSupport.h"
#include "support/TaLogCatcher.h"

#include <cmath>
#include <random>

using namespace ta_physics_test;
using ta_test_support::LogCatcher;

namespace
{
// Each test builds its shapes in the global pool by name, makes a mesh over a container shape,
// adds holes, and only then calls Triangulate or BuildGraph, so the holes are known when the area
// is cut. Results are checked by values found another way: areas worked out by hand, a scan over
// the triangles, or a graph made node by node. The level form is written out, read back and
// written again to compare both texts.
class TaNavigationMeshTest : public NavigationTest
{
protected:
    // RenamePoints comes after the last point is added. An empty list is allowed and gives a
    // registered shape without points, which the tests use as an empty hole.
    CTaCollisionShape* Polygon(const char* name, const std::vector<CTaVector2>& points)
    {
        CTaCollisionShape* shape = Shapes()->CreateCollisionShape(Global(), CTaIdentifier(name));
        for (const CTaVector2& p : points)
            shape->AddPoint(p);
        shape->RenamePoints();
        return shape;
    }
    // Corners run from the lowest x and y along x first: Square(20, 20, 20) gives (20, 20), (40,
    // 20), (40, 40), (20, 40).
    static std::vector<CTaVector2> Square(float x0, float y0, float side)
    {
        return {V(x0, y0), V(x0 + side, y0), V(x0 + side, y0 + side), V(x0, y0 + side)};
    }
    // Half the absolute cross product of two edges, so the winding of the triangle doesn't matter.
    // The products are taken in double to keep rounding out of the sum over a mesh.
    static double Area(const CTaTriangleDelaunay& t)
    {
        const CTaVector2 &a = t.GetVertex(0), &b = t.GetVertex(1), &c = t.GetVertex(2);
        return std::fabs((b.x - a.x) * static_cast<double>(c.y - a.y) - (c.x - a.x) * static_cast<double>(b.y - a.y)) *
               0.5;
    }
};

TEST_F(TaNavigationMeshTest, TriangulateLeavesOutHolesAndKeepsAnEmptyOne)
{
    CTaCollisionShape* area = Polygon("area", Square(0, 0, 100));
    CTaCollisionShape* pond = Polygon("pond", Square(20, 20, 20));
    CTaCollisionShape* rock = Polygon("rock", Square(60, 50, 10));
    CTaCollisionShape* empty = Polygon("empty", {});
    CTaNavigationMesh* mesh = Meshes()->CreateNavigationMesh(Global(), CTaIdentifier("area"), area);
    // The empty hole sits between the two real ones on purpose: it must neither stop the holes
    // after it nor lose its place in the written form, where the order is checked again.
    mesh->AddHole(pond);
    mesh->AddHole(empty);
    mesh->AddHole(rock);
    ASSERT_TRUE(mesh->Triangulate());
    EXPECT_EQ(mesh->GetHoleCount(), 3);
    // The centre checks alone would miss a triangle that only partly covers a hole. The summed
    // area catches that, as well as gaps: 10000 for the square less 400 for the pond and 100 for
    // the rock leaves 9500.
    double total = 0.0;
    const CTaArray<CTaTriangleDelaunay*>& triangles = mesh->GetDelaunay().GetTriangleArray();
    for (int32_t i = 0; i < triangles.GetCount(); ++i)
    {
        total += Area(*triangles[i]);
        EXPECT_FALSE(pond->IsInShape(triangles[i]->GetCenter()));
        EXPECT_FALSE(rock->IsInShape(triangles[i]->GetCenter()));
    }
    EXPECT_NEAR(total, 10000.0 - 400.0 - 100.0, 1e-3);
    ASSERT_NE(mesh->GetGraph(), nullptr);
    EXPECT_EQ(mesh->GetGraph()->GetCountNode(), triangles.GetCount());
    EXPECT_TRUE(mesh->Includes(V(5, 5)));
    // (30, 30) lies in the pond, which spans 20 to 40 on both axes; (150, 5) lies outside the
    // container.
    EXPECT_FALSE(mesh->Includes(V(30, 30)));
    EXPECT_FALSE(mesh->Includes(V(150, 5)));

    CNode list("object_list", {});
    ASSERT_TRUE(Meshes()->SerializeTo(Global(), &list));
    ASSERT_EQ(list.GetChildCount(), 1);
    const CTaScriptTreeNode* node = list.GetChild(0);
    // Child i must be the i-th hole added, the empty one included. The count is asserted first
    // because the loop reads children 0 to 2 without a check of its own.
    ASSERT_GE(node->GetChildCount(), 5);
    const char* holes[] = {"pond", "empty", "rock"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(node->GetChild(i)->GetIdentifier(), Id()->navigation_mesh_hole);
        EXPECT_EQ(std::string(node->GetChild(i)->GetAttributeValueAsString(Id()->name).GetText()), holes[i]);
    }
}

TEST_F(TaNavigationMeshTest, MaximumSizesOfTheGraphNodes)
{
    // T0: right angle at (0, 0), legs 4; T1 below its edge on x, T2 left of
    // its edge on y; T3 across its long edge.
    const CTaTriangleDelaunay t0 = Tri(0, 0, 4, 0, 0, 4);
    const CTaTriangleDelaunay t1 = Tri(0, 0, 4, 0, 2, -3);
    const CTaTriangleDelaunay t2 = Tri(0, 0, 0, 4, -3, 2);
    const CTaTriangleDelaunay t3 = Tri(4, 0, 0, 4, 4, 4);
    // Row i of neighbours lists the triangle indexes next to triangle i, with -1 for none, and
    // sizes[i] is the value expected of node i.
    struct SCase
    {
        const char* what;
        std::vector<CTaTriangleDelaunay> triangles;
        std::vector<std::array<int, 3>> neighbours;
        std::vector<float> sizes;
    };
    // Only a node with exactly two neighbours gets a size here; with none, one or three it stays
    // -1. For T0 between T1 and T2 the two crossed edges are its legs. Their midpoints (2, 0) and
    // (0, 2) are 2.828 apart, as far as the right angle is from the long edge, and half of that is
    // 1.4142135.
    const SCase cases[] = {
        {"alone", {t0}, {{-1, -1, -1}}, {-1.0f}},
        {"one neighbour", {t0, t1}, {{1, -1, -1}, {0, -1, -1}}, {-1.0f, -1.0f}},
        {"two neighbours", {t0, t1, t2}, {{1, 2, -1}, {0, -1, -1}, {0, -1, -1}}, {1.4142135f, -1.0f, -1.0f}},
        {"three neighbours",
         {t0, t1, t2, t3},
         {{1, 2, 3}, {0, -1, -1}, {0, -1, -1}, {0, -1, -1}},
         {-1.0f, -1.0f, -1.0f, -1.0f}},
    };
    int made = 0;
    for (const SCase& c : cases)
    {
        // The meshes of earlier cases stay in the pool, so each one gets its own name, hand0 to
        // hand3.
        const std::string name = "hand" + std::to_string(made++);
        CTaNavigationMesh* mesh = HandMesh(name.c_str(), c.triangles, c.neighbours);
        ASSERT_EQ(mesh->GetGraph()->GetCountNode(), static_cast<int>(c.sizes.size())) << c.what;
        for (size_t i = 0; i < c.sizes.size(); ++i)
        {
            EXPECT_NEAR(mesh->GetGraph()->GetNode(static_cast<int>(i))->GetMaxSize(), c.sizes[i], 1e-5) << c.what;
            EXPECT_EQ(mesh->GetGraph()->GetNode(static_cast<int>(i))->getCameFrom(), -1);
        }
    }
}

TEST_F(TaNavigationMeshTest, BadAdjacencyIsSkippedWithAWarning)
{
    // Triangle 0 names a neighbour it shares no edge with.
    LogCatcher log;
    // The two triangles have no corner in common, so no edge can join them. Both nodes must still
    // be made; just the link is dropped. Triangle 1 names no neighbour, hence exactly one warning.
    CTaNavigationMesh* mesh =
        HandMesh("bad", {Tri(0, 0, 4, 0, 0, 4), Tri(10, 10, 14, 10, 10, 14)}, {{1, -1, -1}, {-1, -1, -1}});
    EXPECT_EQ(mesh->GetGraph()->GetNode(0)->GetNeighborsCount(), 0);
    EXPECT_EQ(log.Matching("not linked").size(), 1u);
}

TEST_F(TaNavigationMeshTest, LevelFormRoundTripXmlAndSml)
{
    CTaCollisionShape* area = Polygon("area", Square(0, 0, 100));
    CTaCollisionShape* pond = Polygon("pond", Square(20, 20, 20));
    Polygon("empty", {});
    CTaNavigationMesh* mesh = Meshes()->CreateNavigationMesh(Global(), CTaIdentifier("area"), area);
    mesh->AddHole(pond);
    // The empty shape is fetched by name, as its pointer wasn't kept when it was made.
    mesh->AddHole(static_cast<CTaCollisionShape*>(Shapes()->FindObject(Global(), CTaIdentifier("empty"))));
    ASSERT_TRUE(mesh->Triangulate());
    const int triangleCount = mesh->GetDelaunay().GetTriangleCount();

    // Writes whatever the global pool holds now, so the same helper serves for the original mesh
    // and for each one read back.
    auto writeTree = [&](CTaScriptTree& tree) {
        Meshes()->SerializeTo(Global(), tree.CreateRootNode(Id()->object_list));
    };
    CTaScriptTree first;
    writeTree(first);
    CTaScriptTreeSerializerXML xml;
    TTaString<char> text;
    ASSERT_TRUE(xml.Dump(first, text));
    CTaScriptTreeSerializerSML sml;
    CTaArray<unsigned char> image;
    ASSERT_TRUE(sml.SaveSmlToImage(first, false, image));

    // Form 0 reads the XML text and form 1 the SML image. Both were taken before the loop, because
    // the pool is cleared at the start of each pass and mesh must not be used after that.
    for (int form = 0; form < 2; ++form)
    {
        Meshes()->Clear(Global());
        // The shapes outlive the cleared meshes and would keep the types given to them earlier.
        // Resetting them proves that reading the level form sets container and hole again.
        pond->SetType(CTaCollisionShape::e_type_none);
        area->SetType(CTaCollisionShape::e_type_none);
        CTaScriptTree parsed;
        if (form == 0)
            ASSERT_TRUE(xml.Parse(parsed, text));
        else
            ASSERT_TRUE(sml.LoadSmlFromMemory(parsed, image.GetData(), static_cast<unsigned int>(image.GetCount())));
        ASSERT_TRUE(Meshes()->SerializeFrom(Global(), parsed.GetRootNode()));
        CTaNavigationMesh* back =
            static_cast<CTaNavigationMesh*>(Meshes()->FindObject(Global(), CTaIdentifier("area")));
        ASSERT_NE(back, nullptr) << form;
        EXPECT_EQ(back->GetContainer(), area);
        EXPECT_EQ(area->GetType(), CTaCollisionShape::e_type_container);
        EXPECT_EQ(pond->GetType(), CTaCollisionShape::e_type_hole);
        EXPECT_EQ(back->GetHoleCount(), 2);
        EXPECT_EQ(back->GetDelaunay().GetTriangleCount(), triangleCount);
        // Reading restores the triangles and their adjacency but makes no graph; a caller has to
        // ask for it with BuildGraph.
        EXPECT_EQ(back->GetGraph(), nullptr);
        CTaScriptTree again;
        writeTree(again);
        TTaString<char> textAgain;
        ASSERT_TRUE(xml.Dump(again, textAgain));
        // Comparing the whole output also covers what the single checks leave out, such as
        // coordinates, adjacency and the order of the holes.
        EXPECT_EQ(std::string(textAgain.GetText()), std::string(text.GetText())) << form;
        CTaArray<unsigned char> imageAgain;
        ASSERT_TRUE(sml.SaveSmlToImage(again, false, imageAgain));
        EXPECT_TRUE(imageAgain == image) << form;
        // The graph comes from BuildGraph over the triangles read.
        back->BuildGraph();
        EXPECT_EQ(back->GetGraph()->GetCountNode(), triangleCount);
        EXPECT_TRUE(back->Includes(V(5, 5)));
    }
}

TEST_F(TaNavigationMeshTest, DamagedLevelFormsAreRefused)
{
    Polygon("area", Square(0, 0, 10));
    // Two triangles forming a 10 by 10 square, split along (10, 0) to (0, 10). The first adjacency
    // entry carries badIndex and the others 0, so two entries with index 1 link the triangles to
    // each other: 0 names 1 and 1 names 0.
    auto meshNode = [](const char* name, int adjacentEntries, int badIndex) {
        CNode* node = new CNode("navigation_mesh_node", {{"name", name}});
        CTaScriptTreeNode* triangles = NewNode("navigation_mesh_triangle", {});
        triangles->AddChild(NewNode("triangle", {{"p1x", "0"}, {"p1y", "0"}, {"p2x", "10"}, {"p2y", "0"}, {"p3x", "0"}, {"p3y", "10"}}));
        triangles->AddChild(NewNode("triangle", {{"p1x", "10"}, {"p1y", "0"}, {"p2x", "10"}, {"p2y", "10"}, {"p3x", "0"}, {"p3y", "10"}}));
        node->AddChild(triangles);
        // No shape has this name. An unknown hole is skipped with a log entry, whereas an unknown
        // container makes the whole node be refused.
        node->AddChild(NewNode("navigation_mesh_hole", {{"name", "missing_hole"}}));
        CTaScriptTreeNode* adjacency = NewNode("navigation_mesh_triangle_adjacent", {});
        for (int i = 0; i < adjacentEntries; ++i)
        {
            const std::string index = std::to_string(i == 0 ? badIndex : 0);
            adjacency->AddChild(NewNode("triangle_adjacent", {{"p1Adjacent", index.c_str()}}));
        }
        node->AddChild(adjacency);
        return std::unique_ptr<CNode>(node);
    };
    struct SCase
    {
        const char* what;
        const char* name;
        int entries, index;
        bool created;
        const char* logged;
    };
    // With two triangles the valid indexes are 0 and 1, and -1 stands for no neighbour. The
    // damaged cases use the nearest values outside that range, 2 and -2, and one adjacency entry
    // too many.
    const SCase cases[] = {
        {"sound", "area", 2, 1, true, "missing_hole"},
        {"container missing", "nowhere", 2, 1, false, "'nowhere' not found"},
        {"index past the triangles", "area", 2, 2, false, "names neighbour 2"},
        {"index below -1", "area", 2, -2, false, "names neighbour -2"},
        {"more entries than triangles", "area", 3, 1, false, "3 adjacency entries"},
    };
    for (const SCase& c : cases)
    {
        // Starting from an empty pool makes the count below exact: 1 for a mesh that was created,
        // 0 for a refused one, which must leave nothing half-built behind.
        Meshes()->Clear(Global());
        LogCatcher log;
        std::unique_ptr<CNode> node = meshNode(c.name, c.entries, c.index);
        CTaNavigationMesh* mesh = Meshes()->CreateNavigationMesh(Global(), node.get());
        EXPECT_EQ(mesh != nullptr, c.created) << c.what;
        EXPECT_EQ(CountIn(Meshes(), Global()), c.created ? 1 : 0) << c.what;
        EXPECT_EQ(log.Matching(c.logged).size(), 1u) << c.what;
        if (mesh)
        {
            EXPECT_EQ(mesh->GetHoleCount(), 0); // the missing hole is skipped
            // The index 1 read from the node has become a pointer to the mesh's own second
            // triangle.
            EXPECT_EQ(mesh->GetDelaunay().GetTriangle(0)->GetNeighbor(0), mesh->GetDelaunay().GetTriangle(1));
        }
    }
    // This tag differs from the navigation_mesh_node used above, so the node gives null although
    // the container it names exists.
    CNode other("navigation_mesh", {{"name", "area"}});
    EXPECT_EQ(Meshes()->CreateNavigationMesh(Global(), &other), nullptr);
}

TEST_F(TaNavigationMeshTest, ManagerLookUps)
{
    // Two overlapping meshes in one pool: the first in pool order answers.
    CTaCollisionShape* first = Polygon("first", Square(0, 0, 10));
    CTaCollisionShape* second = Polygon("second", Square(5, 5, 10));
    CTaCollisionShape* hole = Polygon("hole", Square(11, 11, 2));
    CTaNavigationMesh* a = Meshes()->CreateNavigationMesh(Global(), CTaIdentifier("first"), first);
    CTaNavigationMesh* b = Meshes()->CreateNavigationMesh(Global(), CTaIdentifier("second"), second);
    b->AddHole(hole);
    ASSERT_TRUE(a->Triangulate());
    ASSERT_TRUE(b->Triangulate());
    // (7, 7) is in both squares, (14, 7) only in the second, which spans 5 to 15, and (12, 12) is
    // in the second one's hole from 11 to 13.
    EXPECT_EQ(Meshes()->FindNavigationMeshContaining(V(7, 7)), a);
    EXPECT_EQ(Meshes()->FindNavigationMeshContaining(V(14, 7)), b);
    EXPECT_EQ(Meshes()->FindNavigationMeshContaining(V(12, 12)), nullptr);
    int pool = -1, index = -1;
    EXPECT_TRUE(Meshes()->IsInNavigationMesh(V(14, 7), pool, index));
    EXPECT_EQ(index, 1);
    // Looking up by shape answers for a hole and for a container alike, while
    // FindNavigationMeshWithHole answers for holes only and takes null.
    EXPECT_EQ(Meshes()->FindNavigationMeshContaining(hole), b);
    EXPECT_EQ(Meshes()->FindNavigationMeshContaining(first), a);
    EXPECT_EQ(Meshes()->FindNavigationMeshWithHole(hole), b);
    EXPECT_EQ(Meshes()->FindNavigationMeshWithHole(first), nullptr);
    EXPECT_EQ(Meshes()->FindNavigationMeshWithHole(nullptr), nullptr);
    b->RemoveHole(first); // not a hole: nothing
    EXPECT_EQ(b->GetHoleCount(), 1);
    // The literal 0 is an int, so this picks the overload that takes an index and not the one that
    // takes a shape.
    b->RemoveHole(0);
    EXPECT_EQ(b->GetHoleCount(), 0);
}

TEST_F(TaNavigationMeshTest, TotalNodeCountIsTheLargestGraph)
{
    EXPECT_EQ(Meshes()->ComputeTotalNodeCount(), 0);
    // Each mesh goes into a pool of its own, pool10 and pool25, so the maximum has to be taken
    // across pools. A sum would give 35.
    for (int nodes : {10, 25})
    {
        CTaNavigationMesh* mesh =
            Meshes()->CreateNavigationMesh(CTaIdentifier(("pool" + std::to_string(nodes)).c_str()), CTaIdentifier("m"));
        // The graph has to exist before nodes can be added to it. The triangles are 5 wide and
        // start 10 apart, so no two are equal and each one makes a new node.
        mesh->InitializeGraph();
        for (int i = 0; i < nodes; ++i)
            mesh->GetGraph()->AddNode(Tri(i * 10.0f, 0, i * 10.0f + 5, 0, i * 10.0f, 5));
    }
    // A mesh that never got a graph must be passed over in the count.
    Meshes()->CreateNavigationMesh(Global(), CTaIdentifier("no_graph"));
    EXPECT_EQ(Meshes()->ComputeTotalNodeCount(), 25);
}

TEST_F(TaNavigationMeshTest, IncludesAgreesWithAScanOfEveryTriangle)
{
    // A star-shaped container with 16 holes: about 5,000 triangles.
    ta_geometry_test::CTestRandom random(4242u);
    CTaCollisionShape* area =
        Polygon("big", ta_geometry_test::MakeStarPolygon(random, CTaVector2(0, 0), 4600, 900.0, 1000.0));
    CTaNavigationMesh* mesh = Meshes()->CreateNavigationMesh(Global(), CTaIdentifier("big"), area);
    // Centres lie on a 4 by 4 grid from -450 to 450; hole 5 is at (-150, -150). They are 300 apart
    // with radii up to 90, so holes can't touch, and the farthest reach is about 726 from the
    // origin, inside the container's smallest radius of 900.
    for (int h = 0; h < 16; ++h)
    {
        const CTaVector2 centre(-450.0f + 300.0f * (h % 4), -450.0f + 300.0f * (h / 4));
        mesh->AddHole(Polygon(("hole" + std::to_string(h)).c_str(),
                              ta_geometry_test::MakeStarPolygon(random, centre, 20, 40.0, 90.0)));
    }
    ASSERT_TRUE(mesh->Triangulate());
    const CTaArray<CTaTriangleDelaunay*>& triangles = mesh->GetDelaunay().GetTriangleArray();
    // A polygon with holes cuts into n + 2h - 2 triangles: 4600 + 320 corners and 16 holes give
    // 4950.
    ASSERT_GE(triangles.GetCount(), 4900);

    // The scan, bucketed by the triangles' boxes on a grid of the test's own.
    const int side = 64;
    const float lo = -1000.0f, cell = 2000.0f / side;
    std::vector<std::vector<int>> buckets(side * side);
    // A cell is 31.25 wide, so 0 falls in cell 32. The upper bound 1000 would give 64, one past
    // the end, and is held at 63.
    auto clampCell = [&](float v) { return std::min(side - 1, std::max(0, static_cast<int>((v - lo) / cell))); };
    // A triangle is entered in every cell its box touches. The one bucket of a point therefore
    // holds all triangles that could contain it, and the scan misses none.
    for (int32_t t = 0; t < triangles.GetCount(); ++t)
        for (int x = clampCell(triangles[t]->GetMinX()); x <= clampCell(triangles[t]->GetMaxX()); ++x)
            for (int y = clampCell(triangles[t]->GetMinY()); y <= clampCell(triangles[t]->GetMaxY()); ++y)
                buckets[x * side + y].push_back(t);
    std::mt19937 points(77u);
    // The range goes 50 past the container on each side, so some points test the answer outside
    // every triangle; for those the scan is false without looking in a bucket.
    std::uniform_real_distribution<float> coordinate(-1050.0f, 1050.0f);
    int inside = 0;
    for (int i = 0; i < 100000; ++i)
    {
        const CTaVector2 p(coordinate(points), coordinate(points));
        bool scanned = false;
        if (p.x >= lo && p.x <= -lo && p.y >= lo && p.y <= -lo)
            for (int t : buckets[clampCell(p.x) * side + clampCell(p.y)])
                scanned = scanned || triangles[t]->IsInTriangle(p);
        ASSERT_EQ(mesh->Includes(p), scanned) << p.x << ", " << p.y;
        inside += scanned;
    }
    // Guards against both sides agreeing on false for nearly everything. A disc of radius 950 less
    // the holes is roughly 59 % of the sampled square, so well over half of the points should be
    // inside.
    EXPECT_GT(inside, 50000);
}

TEST_F(TaNavigationMeshTest, BuildGraphGivesTheGraphOfAddNodeAndAddLink)
{
    // BuildGraph indexes the triangles itself; the graph must be the one the
    // node-by-node route makes, duplicated triangles included.
    CTaCollisionShape* area = Polygon("area", Square(0, 0, 100));
    CTaNavigationMesh* mesh = Meshes()->CreateNavigationMesh(Global(), CTaIdentifier("area"), area);
    mesh->AddHole(Polygon("pond", Square(30, 30, 25)));
    ASSERT_TRUE(mesh->Triangulate());
    CTaDelaunay& triangles = mesh->GetDelaunay();
    const CTaTriangleDelaunay* first = triangles.GetTriangle(0);
    // A second triangle with the corners of triangle 0. It is given the same neighbour in slot 0,
    // so its link repeats one that triangle 0 already has.
    CTaTriangleDelaunay* twin = triangles.CreateTriangle(first->GetVertex(0), first->GetVertex(1), first->GetVertex(2));
    twin->SetNeighbor(0, triangles.GetTriangle(0)->GetNeighbor(0));
    mesh->BuildGraph();

    CTaGraph expected;
    // All nodes are added before any link, since a link needs both of its ends in the graph.
    // Triangles and slots are then walked in rising order, because the comparison below goes by
    // position in each neighbour list.
    for (int i = 0; i < triangles.GetTriangleCount(); ++i)
        expected.AddNode(*triangles.GetTriangle(i));
    for (int i = 0; i < triangles.GetTriangleCount(); ++i)
        for (int slot = 0; slot < 3; ++slot)
            if (const CTaTriangleDelaunay* adjacent = triangles.GetTriangle(i)->GetNeighbor(slot))
                expected.AddLink(*triangles.GetTriangle(i), *adjacent);
    const CTaGraph* built = mesh->GetGraph();
    ASSERT_EQ(built->GetCountNode(), expected.GetCountNode());
    // The twin shares the node of triangle 0, so there is one node fewer than there are triangles.
    EXPECT_EQ(built->GetCountNode(), triangles.GetTriangleCount() - 1);
    for (int i = 0; i < built->GetCountNode(); ++i)
    {
        // Asserted, not just expected, because the inner loop uses the built graph's count to
        // index the expected graph too.
        ASSERT_EQ(built->GetNode(i)->GetNeighborsCount(), expected.GetNode(i)->GetNeighborsCount()) << i;
        for (int n = 0; n < built->GetNode(i)->GetNeighborsCount(); ++n)
        {
            EXPECT_EQ(built->GetNode(i)->GetNeighbor(n)->GetId(), expected.GetNode(i)->GetNeighbor(n)->GetId());
            EXPECT_EQ(built->GetNode(i)->GetPortal(n).x, expected.GetNode(i)->GetPortal(n).x);
        }
    }
}
} // namespace
