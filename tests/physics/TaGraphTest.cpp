// The navigation graph: nodes and links, portals, the node grid, and the
// binary block read back whole -- or refused when damaged.
#include "files/TaSerialLoader.h"
#include "files/TaSerialSaver.h"
#include "files/TaSerialSizer.h"
#include "physics/TaGraph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
CTaTriangleDelaunay Tri(float ax, float ay, float bx, float by, float cx, float cy)
{
    return CTaTriangleDelaunay(CTaVector2(ax, ay), CTaVector2(bx, by), CTaVector2(cx, cy));
}

// A strip of n right triangles along x: 2k and 2k + 1 fill the square
// [k, k + 1] × [0, 1] (scaled); consecutive triangles share an edge.
std::vector<CTaTriangleDelaunay> Strip(int squares, float side)
{
    std::vector<CTaTriangleDelaunay> triangles;
    for (int k = 0; k < squares; ++k)
    {
        const float x0 = k * side, x1 = (k + 1) * side;
        triangles.push_back(Tri(x0, 0, x1, 0, x0, side));
        triangles.push_back(Tri(x1, 0, x1, side, x0, side));
    }
    return triangles;
}

void LinkStrip(CTaGraph& graph, const std::vector<CTaTriangleDelaunay>& triangles)
{
    for (size_t i = 0; i + 1 < triangles.size(); ++i)
        EXPECT_TRUE(graph.AddLink(triangles[i], triangles[i + 1]));
}

TEST(Graph, NodesAndLinks)
{
    CTaGraph graph;
    const CTaTriangleDelaunay a = Tri(0, 0, 4, 0, 0, 4);
    const CTaTriangleDelaunay b = Tri(4, 0, 4, 4, 0, 4);
    const CTaTriangleDelaunay far = Tri(10, 10, 12, 10, 10, 12);
    ASSERT_TRUE(graph.AddLink(a, b));
    ASSERT_EQ(graph.GetCountNode(), 2);
    EXPECT_TRUE(graph.GetNode(0)->GetTriangle() == a);
    EXPECT_TRUE(graph.GetNode(1)->GetTriangle() == b);
    EXPECT_EQ(graph.GetNode(1)->GetId(), 1);
    EXPECT_EQ(graph.AddNode(a), nullptr);
    EXPECT_EQ(graph.GetCountNode(), 2);
    EXPECT_TRUE(graph.IsInGraph(b));
    EXPECT_FALSE(graph.IsInGraph(far));

    // Linked twice: stored once on each side.
    EXPECT_TRUE(graph.AddLink(b, a));
    ASSERT_EQ(graph.GetNode(0)->GetNeighborsCount(), 1);
    ASSERT_EQ(graph.GetNode(1)->GetNeighborsCount(), 1);
    EXPECT_EQ(graph.GetNode(0)->GetNeighbor(0), graph.GetNode(1));
    // The portal is the shared edge's midpoint; the centre the centroid.
    EXPECT_EQ(graph.GetNode(0)->GetPortal(0).x, 2.0f);
    EXPECT_EQ(graph.GetNode(0)->GetPortal(0).y, 2.0f);
    EXPECT_EQ(graph.GetNode(1)->GetPortal(0).x, 2.0f);
    EXPECT_FLOAT_EQ(graph.GetNode(0)->GetCenter().x, 4.0f / 3.0f);
    EXPECT_EQ(graph.GetNode(0)->GetMaxSize(), -1.0f);
    EXPECT_EQ(graph.GetNode(0)->getCameFrom(), -1);

    // Triangles that share no edge are not linked (the node is still made).
    EXPECT_FALSE(graph.AddLink(a, far));
    EXPECT_EQ(graph.GetCountNode(), 3);
    EXPECT_EQ(graph.GetNode(0)->GetNeighborsCount(), 1);
    EXPECT_EQ(graph.GetNode(2)->GetNeighborsCount(), 0);
}

TEST(Graph, AFourthNeighbourIsRefused)
{
    // A centre triangle with three edge neighbours, and a copy of one
    // neighbour's edge as a fourth: the node keeps three slots.
    CTaGraph graph;
    const CTaTriangleDelaunay centre = Tri(0, 0, 4, 0, 2, 4);
    const CTaTriangleDelaunay below = Tri(0, 0, 4, 0, 2, -4);
    const CTaTriangleDelaunay right = Tri(4, 0, 2, 4, 6, 4);
    const CTaTriangleDelaunay left = Tri(0, 0, 2, 4, -2, 4);
    const CTaTriangleDelaunay belowAgain = Tri(0, 0, 4, 0, 2, -8);
    for (const CTaTriangleDelaunay* other : {&below, &right, &left})
        EXPECT_TRUE(graph.AddLink(centre, *other));
    EXPECT_FALSE(graph.AddLink(centre, belowAgain));
    EXPECT_EQ(graph.GetNode(0)->GetNeighborsCount(), 3);
    EXPECT_EQ(graph.GetNode(4)->GetNeighborsCount(), 0);
}

TEST(Graph, NodeGrid)
{
    CTaGraph empty;
    empty.InitializeBroadNode();
    CTaArray<CTaGraphNode*> out;
    empty.GetBroadGraph().GetObjectArray(CTaVector2(-1e6f, -1e6f), CTaVector2(1e6f, 1e6f), out);
    EXPECT_EQ(out.GetCount(), 0);

    // 16 squares of 10 along x (cells of 10 × 0.625), one big triangle.
    CTaGraph graph;
    const std::vector<CTaTriangleDelaunay> triangles = Strip(16, 10.0f);
    LinkStrip(graph, triangles);
    graph.InitializeBroadNode();
    const CTaGraph::CBroadGraph& grid = graph.GetBroadGraph();
    EXPECT_EQ(grid.GetMin().x, 0.0f);
    EXPECT_EQ(grid.GetMax().x, 160.0f);
    EXPECT_EQ(grid.GetCellSize().x, 10.0f);
    // The strip is only 10 high: cells are 0.625 high, every node is large.
    EXPECT_EQ(grid.GetOverflow().GetCount(), 32);

    // A square mesh: small triangles go to cells.
    CTaGraph square;
    std::vector<CTaTriangleDelaunay> grid4;
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
        {
            const float x0 = k * 40.0f, y0 = row * 40.0f;
            grid4.push_back(Tri(x0, y0, x0 + 2, y0, x0, y0 + 2));
        }
    for (const CTaTriangleDelaunay& t : grid4)
        square.AddNode(t);
    square.InitializeBroadNode();
    out.SetCount(0);
    // A point query at the min corner visits cell (0, 0) only.
    square.GetBroadGraph().GetObjectArray(square.GetBroadGraph().GetMin(), square.GetBroadGraph().GetMin(), out);
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out[0], square.GetNode(0));
    EXPECT_TRUE(square.GetNode(0)->IsInAABB(CTaVector2(-1, -1), CTaVector2(1, 1)));
    EXPECT_FALSE(square.GetNode(0)->IsInAABB(CTaVector2(5, 5), CTaVector2(6, 6)));
}

std::vector<unsigned char> Write(CTaGraph& graph, CTaArray<CTaTriangleDelaunay*> triangles)
{
    CTaSerialSizer sizer;
    EXPECT_TRUE(graph.Serialize(sizer, triangles));
    std::vector<unsigned char> bytes(sizer.GetLength());
    CTaSerialSaver saver(bytes.data(), static_cast<unsigned long>(bytes.size()));
    EXPECT_TRUE(graph.Serialize(saver, triangles));
    return bytes;
}

struct SGraphFixture
{
    std::vector<CTaTriangleDelaunay> triangles;
    CTaArray<CTaTriangleDelaunay*> pointers;
    CTaGraph graph;

    SGraphFixture()
    {
        for (int row = 0; row < 3; ++row)
            for (const CTaTriangleDelaunay& t : Strip(4, 25.0f))
            {
                const CTaVector2 up(0.0f, row * 25.0f);
                triangles.push_back(CTaTriangleDelaunay(t.GetVertex(0) + up, t.GetVertex(1) + up, t.GetVertex(2) + up));
            }
        for (CTaTriangleDelaunay& t : triangles)
            graph.AddNode(t);
        for (size_t i = 0; i < triangles.size(); ++i)
            for (size_t j = i + 1; j < triangles.size(); ++j)
            {
                CTaSegment2 edge;
                if (triangles[i].FindSharedEdge(triangles[j], edge))
                    graph.AddLink(triangles[i], triangles[j]);
            }
        for (int i = 0; i < graph.GetCountNode(); ++i)
        {
            graph.GetNode(i)->SetMaxSize(i % 3 == 0 ? -1.0f : 0.5f * i);
            graph.GetNode(i)->SetH(1.0f * i);
            graph.GetNode(i)->SetG(2.0f * i);
            graph.GetNode(i)->SetF(3.0f * i);
            graph.GetNode(i)->SetCameFrom(i % 2);
        }
        graph.InitializeBroadNode();
        for (CTaTriangleDelaunay& t : triangles)
            pointers.Add(&t);
    }
};

TEST(Graph, WrittenThenReadGivesEveryFieldBack)
{
    SGraphFixture f;
    ASSERT_GT(f.graph.GetBroadGraph().GetOverflow().GetCount() +
                  f.graph.GetBroadGraph().GetCell(0, 0).GetCount(), 0);
    const std::vector<unsigned char> bytes = Write(f.graph, f.pointers);
    std::vector<unsigned char> copy = bytes;
    CTaGraph back;
    CTaSerialLoader loader(copy.data(), static_cast<unsigned long>(copy.size()));
    ASSERT_TRUE(back.Serialize(loader, f.pointers));
    ASSERT_EQ(back.GetCountNode(), f.graph.GetCountNode());
    for (int i = 0; i < back.GetCountNode(); ++i)
    {
        const CTaGraphNode* a = f.graph.GetNode(i);
        const CTaGraphNode* b = back.GetNode(i);
        EXPECT_TRUE(a->GetTriangle() == b->GetTriangle());
        ASSERT_EQ(a->GetNeighborsCount(), b->GetNeighborsCount()) << i;
        for (int n = 0; n < a->GetNeighborsCount(); ++n)
        {
            EXPECT_EQ(a->GetNeighbor(n)->GetId(), b->GetNeighbor(n)->GetId());
            EXPECT_EQ(b->GetNeighbor(n), back.GetNode(b->GetNeighbor(n)->GetId()));
            EXPECT_EQ(a->GetPortal(n).x, b->GetPortal(n).x);
            EXPECT_EQ(a->GetPortal(n).y, b->GetPortal(n).y);
        }
        EXPECT_EQ(a->GetCenter().x, b->GetCenter().x);
        EXPECT_EQ(a->GetMaxSize(), b->GetMaxSize());
        EXPECT_EQ(a->getCameFrom(), b->getCameFrom());
        EXPECT_EQ(a->GetId(), b->GetId());
        EXPECT_EQ(a->GetH(), b->GetH());
        EXPECT_EQ(a->GetG(), b->GetG());
        EXPECT_EQ(a->GetF(), b->GetF());
    }
    for (int cx = 0; cx < 16; ++cx)
        for (int cy = 0; cy < 16; ++cy)
        {
            const CTaArray<CTaGraphNode*>& a = f.graph.GetBroadGraph().GetCell(cx, cy);
            const CTaArray<CTaGraphNode*>& b = back.GetBroadGraph().GetCell(cx, cy);
            ASSERT_EQ(a.GetCount(), b.GetCount());
            for (int32_t i = 0; i < a.GetCount(); ++i)
                EXPECT_EQ(a[i]->GetId(), b[i]->GetId());
        }
    EXPECT_EQ(back.GetBroadGraph().GetOverflow().GetCount(), 0);
    // Written again: the same bytes, but for the overflow nodes now absent
    // from no cell (they were never in the block).
    EXPECT_TRUE(Write(back, f.pointers) == bytes);
}

TEST(Graph, DamagedBlocksFailTheRead)
{
    SGraphFixture f;
    const std::vector<unsigned char> good = Write(f.graph, f.pointers);
    auto word = [](std::vector<unsigned char>& bytes, size_t offset, int32_t value) {
        std::memcpy(bytes.data() + offset, &value, 4);
    };
    // Node 0's record starts at byte 4: neighbour count, then (index, x, y).
    struct SCase
    {
        const char* what;
        size_t offset;
        int32_t value;
    };
    const SCase cases[] = {
        {"node count above the triangles", 0, f.graph.GetCountNode() + 1},
        {"negative node count", 0, -1},
        {"four neighbours", 4, 4},
        {"negative neighbour count", 4, -2},
        {"neighbour index -1", 8, -1},
        {"neighbour index past the nodes", 8, f.graph.GetCountNode()},
    };
    for (const SCase& c : cases)
    {
        std::vector<unsigned char> bytes = good;
        word(bytes, c.offset, c.value);
        CTaGraph back;
        CTaSerialLoader loader(bytes.data(), static_cast<unsigned long>(bytes.size()));
        EXPECT_FALSE(back.Serialize(loader, f.pointers)) << c.what;
    }
    // Fewer triangles than the block's nodes.
    CTaArray<CTaTriangleDelaunay*> fewer;
    fewer.Add(f.pointers[0]);
    std::vector<unsigned char> bytes = good;
    CTaGraph back;
    CTaSerialLoader loader(bytes.data(), static_cast<unsigned long>(bytes.size()));
    EXPECT_FALSE(back.Serialize(loader, fewer));
}
} // namespace

namespace
{
// The node a forward walk of the grid's answer keeps: the last whose
// triangle holds the point.
CTaGraphNode* LastHolding(const CTaGraph& graph, const CTaVector2& point)
{
    CTaArray<CTaGraphNode*> candidates;
    graph.GetBroadGraph().GetObjectArray(point, point, candidates);
    CTaGraphNode* found = nullptr;
    for (CTaGraphNode* node : candidates)
        if (node->GetTriangle().IsInTriangle(point))
            found = node;
    return found;
}
} // namespace

TEST(Graph, FindNodeAtIsTheLastNodeTheGridListsHoldingThePoint)
{
    // Small triangles (filed in cells) beside large ones (the overflow list,
    // read from the graph's packed copy of their corners), a zero-area
    // triangle whose corners coincide (it holds every point), points on
    // shared edges and corners, and points outside everything; then the
    // graph rebuilt over other triangles, where the packed copy must follow.
    for (bool withPoint : {false, true})
    {
        SCOPED_TRACE(withPoint);
        CTaGraph graph;
        for (const CTaTriangleDelaunay& t : Strip(12, 10.0f)) // 24 large
            graph.AddNode(t);
        for (const CTaTriangleDelaunay& t : Strip(40, 0.25f)) // 80 small along the bottom
            graph.AddNode(Tri(t.GetVertex(0).x, t.GetVertex(0).y + 2.0f, t.GetVertex(1).x, t.GetVertex(1).y + 2.0f,
                              t.GetVertex(2).x, t.GetVertex(2).y + 2.0f));
        if (withPoint)
            graph.AddNode(Tri(30, 5, 30, 5, 30, 5));
        graph.InitializeBroadNode();
        ASSERT_GT(graph.GetBroadGraph().GetOverflow().GetCount(), 0);
        std::vector<CTaVector2> points = {CTaVector2(0, 0),     CTaVector2(10, 10),  CTaVector2(5, 5),
                                          CTaVector2(2.5f, 2.0f), CTaVector2(2.6f, 2.1f), CTaVector2(0.25f, 2.25f),
                                          CTaVector2(-1, 5),    CTaVector2(130, 5),  CTaVector2(30, 5),
                                          CTaVector2(119.99f, 9.99f)};
        for (int i = 0; i < 200; ++i)
            points.emplace_back(-5.0f + 0.65f * i, -1.0f + 0.061f * i);
        for (const CTaVector2& p : points)
            EXPECT_EQ(graph.FindNodeAt(p), LastHolding(graph, p)) << p.x << " " << p.y;

        // Other triangles over the same node count: the nodes may come back
        // at the same addresses.
        graph.ReserveNode(24);
        for (const CTaTriangleDelaunay& t : Strip(12, 7.0f))
            graph.AddNode(Tri(t.GetVertex(0).x, t.GetVertex(0).y + 50.0f, t.GetVertex(1).x, t.GetVertex(1).y + 50.0f,
                              t.GetVertex(2).x, t.GetVertex(2).y + 50.0f));
        graph.GetBroadGraph().Clear();
        graph.InitializeBroadNode();
        for (const CTaVector2& p : points)
        {
            EXPECT_EQ(graph.FindNodeAt(p), LastHolding(graph, p)) << p.x << " " << p.y;
            const CTaVector2 up(p.x * 0.7f, p.y + 50.0f);
            EXPECT_EQ(graph.FindNodeAt(up), LastHolding(graph, up)) << up.x << " " << up.y;
        }
    }
    CTaGraph empty;
    EXPECT_EQ(empty.FindNodeAt(CTaVector2(0, 0)), nullptr);
}
