/*
 * Builds, links, searches and stores a graph of triangles joined across shared edges. Nodes come
 * from AddNode, AppendNode and AddLink, after which InitializeBroadNode files them in the grid
 * that FindNodeAt looks through, or from Serialize, which reads nodes and grid together. Two
 * copies made for speed are refreshed on demand inside const methods: triangle corners, tied to
 * the grid's change stamp, and search records, tied to a change count that all nodes share, so a
 * change in one graph makes the records of every graph stale.
 */
#include "physics/TaGraph.h"

#include "files/TaSerialLoader.h"
#include "files/TaSerializer.h"

#include <algorithm>
#include <cstring>
#include <limits>

// --- CTaGraphNode -------------------------------------------------------------------

CTaGraphNode::CTaGraphNode()
    : m_iNeighborCount(0), m_iId(0), m_fMaxSize(-1.0f), m_iCameFrom(-1), m_fH(0.0f), m_fG(0.0f), m_fF(0.0f),
      m_center(0.0f, 0.0f), m_apNeighbors{nullptr, nullptr, nullptr},
      m_aPortals{CTaVector2(0.0f, 0.0f), CTaVector2(0.0f, 0.0f), CTaVector2(0.0f, 0.0f)}
{
    Changed();
    for (int i = 0; i < 3; ++i)
        m_triangle.SetNeighbor(i, nullptr);
}

CTaGraphNode::CTaGraphNode(const CTaTriangleDelaunay& triangle, int id) : CTaGraphNode()
{
    m_triangle = triangle;
    for (int i = 0; i < 3; ++i)
        m_triangle.SetNeighbor(i, nullptr); // the mesh's links mean nothing here
    m_center = triangle.GetCenter();
    m_iId = id;
}

bool CTaGraphNode::AddNeighbor(CTaGraphNode* node)
{
    // The count moves even when the node is then refused, which costs at most a needless rebuild
    // of the search records.
    Changed();
    if (!node)
        return false;
    for (int i = 0; i < m_iNeighborCount; ++i)
    {
        // Neighbours are compared by id, not by address, so two nodes of one graph must not share
        // an id.
        if (m_apNeighbors[i]->GetId() == node->GetId())
            return false;
    }
    CTaSegment2 edge;
    if (m_iNeighborCount >= MAX_NEIGHBORS || !m_triangle.FindSharedEdge(node->GetTriangle(), edge))
        return false;
    m_apNeighbors[m_iNeighborCount] = node;
    // The portal is the middle of the shared edge: an edge from (0, 0) to (4, 2) gives (2, 1).
    m_aPortals[m_iNeighborCount] =
        CTaVector2((edge.getP1().x + edge.getP2().x) * 0.5f, (edge.getP1().y + edge.getP2().y) * 0.5f);
    ++m_iNeighborCount;
    return true;
}

bool CTaGraphNode::IsInAABB(const CTaVector2& min, const CTaVector2& max) const
{
    for (int i = 0; i < 3; ++i)
    {
        const CTaVector2& v = m_triangle.GetVertex(i);
        if (v.x > min.x && v.x < max.x && v.y > min.y && v.y < max.y)
            return true;
    }
    // A triangle that covers the whole box has no corner inside it, so the box's corners are
    // tested against the triangle next.
    const CTaVector2 corners[4] = {CTaVector2(min.x, min.y), CTaVector2(max.x, min.y), CTaVector2(min.x, max.y),
                                   CTaVector2(max.x, max.y)};
    for (const CTaVector2& corner : corners)
    {
        if (m_triangle.IsInTriangle(corner))
            return true;
    }
    // The corners are stored row by row, so the way round the box is 0, 1, 3, 2; taking them as 0,
    // 1, 2, 3 would test the diagonals. This last test is for shapes that cross with no corner of
    // either inside the other, such as a thin triangle passing right through the box.
    const CTaSegment2 sides[4] = {CTaSegment2(corners[0], corners[1]), CTaSegment2(corners[1], corners[3]),
                                  CTaSegment2(corners[3], corners[2]), CTaSegment2(corners[2], corners[0])};
    for (const CTaSegment2& side : sides)
    {
        if (m_triangle.isInConflict(side))
            return true;
    }
    return false;
}

bool CTaGraphNode::Serialize(ITaSerializer& serializer, const CTaArray<CTaGraphNode*>& nodes)
{
    Changed();
    // The same calls serve writing and reading, as each value goes by reference. A serializer that
    // is a CTaSerialLoader means reading, and only then are values checked and pointers filled in.
    CTaSerialLoader* loader = dynamic_cast<CTaSerialLoader*>(&serializer);
    int32_t count = m_iNeighborCount;
    if (!serializer.Serialize(count))
        return false;
    // Three slots: a larger count would write past them.
    if (loader && (count < 0 || count > MAX_NEIGHBORS))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t index = -1;
        if (!loader)
        {
            // A node's id names its slot in a graph the engine built or read;
            // search the array only when it does not (a graph put together by
            // hand), so that writing a large graph stays linear.
            const int32_t id = m_apNeighbors[i]->GetId();
            index = id >= 0 && id < nodes.GetCount() && nodes[id] == m_apNeighbors[i] ? id : nodes.Find(m_apNeighbors[i]);
        }
        if (!serializer.Serialize(index))
            return false;
        if (loader)
        {
            if (index < 0 || index >= nodes.GetCount())
                return false;
            m_apNeighbors[i] = nodes[index];
        }
        if (!serializer.Serialize(m_aPortals[i].x) || !serializer.Serialize(m_aPortals[i].y))
            return false;
    }
    // Set only after every slot is filled: a read that fails halfway leaves the old count, which
    // is 0 for a node just made.
    if (loader)
        m_iNeighborCount = count;
    // The call stands to the left of && in the lines below, so each field still goes through the
    // serializer after an earlier one has failed. The order of the fields is the file format.
    bool ok = serializer.Serialize(m_center.x);
    ok = serializer.Serialize(m_center.y) && ok;
    ok = serializer.Serialize(m_fMaxSize) && ok;
    ok = serializer.Serialize(m_iCameFrom) && ok;
    // A read id replaces the one given by the constructor. Code here that uses an id as an index
    // first compares the node in that slot with the one it has.
    ok = serializer.Serialize(m_iId) && ok;
    ok = serializer.Serialize(m_fH) && ok;
    ok = serializer.Serialize(m_fG) && ok;
    ok = serializer.Serialize(m_fF) && ok;
    return ok;
}

// --- CTaGraph -----------------------------------------------------------------------

CTaGraph::~CTaGraph()
{
    DeleteNodes();
}

void CTaGraph::DeleteNodes()
{
    // The packed corners name these nodes' triangles; a node made later at
    // the same address may stand on another.
    m_overflowStamp = 0;
    for (int32_t i = 0; i < m_aNodes.GetCount(); ++i)
        delete m_aNodes[i];
    m_aNodes.SetCount(0);
}

CTaGraphNode* CTaGraph::AddNode(const CTaTriangleDelaunay& triangle)
{
    if (IsInGraph(triangle))
        return nullptr;
    return AppendNode(triangle);
}

bool CTaGraph::AddLink(const CTaTriangleDelaunay& a, const CTaTriangleDelaunay& b)
{
    int ia = -1;
    int ib = -1;
    // Looks for both triangles in one pass. AddNode searches again by itself, so linking two new
    // triangles takes three passes; AppendNode with LinkNodes avoids them.
    for (int32_t i = 0; i < m_aNodes.GetCount(); ++i)
    {
        if (m_aNodes[i]->GetTriangle() == a)
            ia = i;
        if (m_aNodes[i]->GetTriangle() == b)
            ib = i;
    }
    if (ia < 0)
    {
        AddNode(a);
        ia = m_aNodes.GetCount() - 1;
        // Equal triangles share the node just made, and LinkNodes then refuses to link it to
        // itself.
        if (a == b)
            ib = ia;
    }
    if (ib < 0)
    {
        AddNode(b);
        ib = m_aNodes.GetCount() - 1;
    }
    return LinkNodes(m_aNodes[ia], m_aNodes[ib]);
}

CTaGraphNode* CTaGraph::AppendNode(const CTaTriangleDelaunay& triangle)
{
    // The id is the count before the node is added, which is the slot it lands in. Writing and
    // GetSearchRecords rely on this match.
    CTaGraphNode* node = new CTaGraphNode(triangle, m_aNodes.GetCount());
    m_aNodes.Add(node);
    return node;
}

bool CTaGraph::LinkNodes(CTaGraphNode* na, CTaGraphNode* nb)
{
    if (!na || !nb || na == nb)
        return false;
    // Both sides or neither: a link refused by one end is not half made.
    CTaSegment2 edge;
    if (!na->GetTriangle().FindSharedEdge(nb->GetTriangle(), edge))
        return false;
    // An existing link counts as success and changes nothing. Links made by this method stand at
    // both ends, so looking through one list finds them.
    for (int i = 0; i < na->GetNeighborsCount(); ++i)
    {
        if (na->GetNeighbor(i) == nb)
            return true;
    }
    if (na->GetNeighborsCount() >= CTaGraphNode::MAX_NEIGHBORS || nb->GetNeighborsCount() >= CTaGraphNode::MAX_NEIGHBORS)
        return false;
    na->AddNeighbor(nb);
    nb->AddNeighbor(na);
    return true;
}

bool CTaGraph::IsInGraph(const CTaTriangleDelaunay& triangle) const
{
    for (int32_t i = 0; i < m_aNodes.GetCount(); ++i)
    {
        if (m_aNodes[i]->GetTriangle() == triangle)
            return true;
    }
    return false;
}

void CTaGraph::ReserveNode(int n)
{
    DeleteNodes();
    if (n > 0)
    {
        // The count must end at 0, because AppendNode takes it as the next id; left at n, it would
        // number the first new node n.
        m_aNodes.SetCount(n);
        m_aNodes.SetCount(0);
    }
}

void CTaGraph::UpdateOverflowCorners() const
{
    const uint64_t stamp = m_broad.GetChangeStamp();
    // Stamp 0 marks a copy not made yet, so a grid that reports 0 is copied on each call.
    if (m_overflowStamp == stamp && stamp != 0)
        return;
    const CTaArray<CTaGraphNode*>& overflow = m_broad.GetOverflow();
    const int32_t count = overflow.GetCount();
    // Rounded up to whole blocks: 9 entries need (9 + 7) / 8 = 2 blocks, or 96 floats.
    const int32_t blocks = (count + OVERFLOW_BLOCK - 1) / OVERFLOW_BLOCK;
    // Places 1 to 7 of the second block stay NaN in that case. Filled with zeros they would pass
    // all three <= 0 tests for any ordinary point and be reported as hits.
    m_aOverflowCorners.assign(static_cast<size_t>(blocks) * 6 * OVERFLOW_BLOCK,
                              std::numeric_limits<float>::quiet_NaN());
    for (int32_t i = 0; i < count; ++i)
    {
        // Entry 9 goes to block 1, place 1. That block starts at float 48 and b.x is its row 2, so
        // the value lands at 48 + 2 * 8 + 1 = 65.
        float* block = &m_aOverflowCorners[static_cast<size_t>(i / OVERFLOW_BLOCK) * 6 * OVERFLOW_BLOCK];
        const int32_t at = i % OVERFLOW_BLOCK;
        const CTaTriangleDelaunay& triangle = overflow[i]->GetTriangle();
        for (int v = 0; v < 3; ++v)
        {
            block[(2 * v) * OVERFLOW_BLOCK + at] = triangle.GetVertex(v).x;
            block[(2 * v + 1) * OVERFLOW_BLOCK + at] = triangle.GetVertex(v).y;
        }
    }
    constexpr int cells = CBroadGraph::GetGridSize() * CBroadGraph::GetGridSize();
    // One element more than there are cells, so the last cell has an end too. An empty cell has
    // equal start and end.
    m_aCellStart.assign(cells + 1, 0);
    m_aCellCorners.clear();
    for (int cell = 0; cell < cells; ++cell)
    {
        const CTaArray<CTaGraphNode*>& list =
            m_broad.GetCell(cell / CBroadGraph::GetGridSize(), cell % CBroadGraph::GetGridSize());
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            const CTaTriangleDelaunay& triangle = list[i]->GetTriangle();
            for (int v = 0; v < 3; ++v)
            {
                m_aCellCorners.push_back(triangle.GetVertex(v).x);
                m_aCellCorners.push_back(triangle.GetVertex(v).y);
            }
        }
        m_aCellStart[static_cast<size_t>(cell) + 1] = static_cast<int32_t>(m_aCellCorners.size() / 6);
    }
    // Stored last, once both copies match the grid.
    m_overflowStamp = stamp;
}

namespace
{
// Compiler vector types: arithmetic works on each lane by itself, and a comparison gives an
// integer vector with -1 in the lanes where it holds and 0 in the others.
typedef float TaFloat4 __attribute__((vector_size(16)));
typedef int32_t TaInt4 __attribute__((vector_size(16)));

TaFloat4 LoadFloat4(const float* from)
{
    TaFloat4 v;
    // memcpy asks for no alignment of the source, while reading through a TaFloat4 pointer would
    // need 16 bytes.
    std::memcpy(&v, from, sizeof v);
    return v;
}
} // namespace

CTaGraphNode* CTaGraph::FindNodeAt(const CTaVector2& point) const
{
    // The overflow list, last entry first, a block at a time: the test of
    // CTaTriangleDelaunay::IsInTriangle, term for term, on the packed
    // corners.
    UpdateOverflowCorners();
    const CTaArray<CTaGraphNode*>& overflow = m_broad.GetOverflow();
    const float px = point.x;
    const float py = point.y;
    const int32_t count = overflow.GetCount();
    // Starts at the block of the last entry: 9 entries give 8 / 8 * 8 = 8, then 0, and -8 ends the
    // loop. An empty list starts at -1 and skips it.
    for (int32_t first = count > 0 ? (count - 1) / OVERFLOW_BLOCK * OVERFLOW_BLOCK : -1; first >= 0;
         first -= OVERFLOW_BLOCK)
    {
        const float* block = &m_aOverflowCorners[static_cast<size_t>(first) * 6];
        unsigned hits = 0;
        for (int half = 0; half < OVERFLOW_BLOCK; half += 4)
        {
            // Four entries at once; each lane is the scalar test's own float
            // operations (no fused multiply-add is formed: -ffp-contract=off).
            const TaFloat4 ax = LoadFloat4(block + half);
            const TaFloat4 ay = LoadFloat4(block + OVERFLOW_BLOCK + half);
            const TaFloat4 bx = LoadFloat4(block + 2 * OVERFLOW_BLOCK + half);
            const TaFloat4 by = LoadFloat4(block + 3 * OVERFLOW_BLOCK + half);
            const TaFloat4 cx = LoadFloat4(block + 4 * OVERFLOW_BLOCK + half);
            const TaFloat4 cy = LoadFloat4(block + 5 * OVERFLOW_BLOCK + half);
            const TaFloat4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
            // One cross product per edge; all three must be zero or less, which holds inside and
            // on the edges when the corners run clockwise with y up. For (0, 0), (0, 4), (4, 0)
            // the point (1, 1) gives -4, -8, -4 and is in; (3, 3) gives 8 for the second edge and
            // is out.
            const TaInt4 in = ((bx - ax) * (py - ay) - (px - ax) * (by - ay) <= zero) &
                              ((cx - bx) * (py - by) - (px - bx) * (cy - by) <= zero) &
                              ((ax - cx) * (py - cy) - (px - cx) * (ay - cy) <= zero);
            // Packs the lanes into bits, so that bit n of hits stands for entry first + n.
            for (int j = 0; j < 4; ++j)
                hits |= static_cast<unsigned>(in[j] != 0) << (half + j);
        }
        if (hits != 0)
        {
            // The highest set bit is the latest entry in the list: hits of binary 100100 give
            // entry first + 5. The loop ends because hits is not zero.
            int last = OVERFLOW_BLOCK - 1;
            while (!(hits & (1u << last)))
                --last;
            return overflow[first + last];
        }
    }
    // Then the cells of the query, last first, each from its end.
    int firstX, lastX, firstY, lastY;
    m_broad.GetCellRange(point, point, firstX, lastX, firstY, lastY);
    for (int x = lastX; x >= firstX; --x)
    {
        for (int y = lastY; y >= firstY; --y)
        {
            // The same numbering as in UpdateOverflowCorners, x times the grid size plus y; the
            // two must stay alike.
            const int cell = x * CBroadGraph::GetGridSize() + y;
            const int32_t begin = m_aCellStart[static_cast<size_t>(cell)];
            // e counts entries across all cells, so e - begin is the place in this cell's own
            // list: with begin 40, entry 42 is the cell's third.
            for (int32_t e = m_aCellStart[static_cast<size_t>(cell) + 1] - 1; e >= begin; --e)
            {
                const float* c = &m_aCellCorners[static_cast<size_t>(e) * 6];
                if ((c[2] - c[0]) * (py - c[1]) - (px - c[0]) * (c[3] - c[1]) <= 0.0f &&
                    (c[4] - c[2]) * (py - c[3]) - (px - c[2]) * (c[5] - c[3]) <= 0.0f &&
                    (c[0] - c[4]) * (py - c[5]) - (px - c[4]) * (c[1] - c[5]) <= 0.0f)
                    return m_broad.GetCell(x, y)[e - begin];
            }
        }
    }
    return nullptr;
}

const CTaGraph::SSearchRecord* CTaGraph::GetSearchRecords() const
{
    const int32_t count = m_aNodes.GetCount();
    if (m_searchStamp == CTaGraphNode::GetChangeCount() && m_searchNodes == count)
        return m_searchUsable ? m_aSearchRecords.data() : nullptr;
    // The stamp and node count are stored before the checks, so a graph that does not qualify is
    // remembered as such and not examined again until something changes. Each early return below
    // leaves m_searchUsable false.
    m_searchStamp = CTaGraphNode::GetChangeCount();
    m_searchNodes = count;
    m_searchUsable = false;
    m_aSearchRecords.resize(static_cast<size_t>(count));
    const auto indexOf = [this, count](const CTaGraphNode* node) {
        const int32_t id = node ? node->GetId() : -1;
        return id >= 0 && id < count && m_aNodes[id] == node ? id : -1;
    };
    for (int32_t i = 0; i < count; ++i)
    {
        const CTaGraphNode* node = m_aNodes[i];
        if (indexOf(node) != i)
            return nullptr;
        SSearchRecord& record = m_aSearchRecords[static_cast<size_t>(i)];
        record.count = static_cast<int8_t>(node->GetNeighborsCount());
        record.centre = node->GetCenter();
        record.maxSize = node->GetMaxSize();
        // resize keeps records from an earlier build, so slots beyond the present neighbour count
        // have to be cleared.
        for (int k = 0; k < CTaGraphNode::MAX_NEIGHBORS; ++k)
        {
            record.neighbours[k] = -1;
            record.costs[k] = 0.0f;
            record.backs[k] = -1;
        }
        for (int k = 0; k < node->GetNeighborsCount(); ++k)
        {
            const CTaGraphNode* neighbour = node->GetNeighbor(k);
            const int32_t at = indexOf(neighbour);
            if (at < 0)
                return nullptr;
            record.neighbours[k] = at;
            record.costs[k] = node->GetCenter().Distance(neighbour->GetCenter());
            // If slot 0 of node 5 is node 7, and node 7 lists node 5 in its slot 2, backs[0] of
            // node 5 becomes 2.
            for (int back = 0; back < neighbour->GetNeighborsCount(); ++back)
            {
                if (neighbour->GetNeighbor(back) == node)
                {
                    record.backs[k] = static_cast<int8_t>(back);
                    break;
                }
            }
        }
    }
    m_searchUsable = true;
    return m_aSearchRecords.data();
}

void CTaGraph::InitializeBroadNode()
{
    if (m_aNodes.IsEmpty())
        return;
    // A first pass gathers the bounds of all nodes, so the grid has them before any node is filed.
    CTaVector2 min(m_aNodes[0]->GetMinX(), m_aNodes[0]->GetMinY());
    CTaVector2 max(m_aNodes[0]->GetMaxX(), m_aNodes[0]->GetMaxY());
    for (int32_t i = 1; i < m_aNodes.GetCount(); ++i)
    {
        min.x = std::min(min.x, m_aNodes[i]->GetMinX());
        min.y = std::min(min.y, m_aNodes[i]->GetMinY());
        max.x = std::max(max.x, m_aNodes[i]->GetMaxX());
        max.y = std::max(max.y, m_aNodes[i]->GetMaxY());
    }
    m_broad.SetBounds(min, max);
    for (int32_t i = 0; i < m_aNodes.GetCount(); ++i)
    {
        const CTaGraphNode* node = m_aNodes[i];
        const float width = node->GetMaxX() - node->GetMinX();
        const float height = node->GetMaxY() - node->GetMinY();
        const CTaVector2 centre((node->GetMinX() + node->GetMaxX()) * 0.5f, (node->GetMinY() + node->GetMaxY()) * 0.5f);
        // A triangle spanning 0..6 in x and 0..2 in y is filed at (3, 1) with size 6.
        m_broad.AddObject(centre, std::max(width, height), m_aNodes[i]);
    }
}

bool CTaGraph::Serialize(ITaSerializer& serializer, CTaArray<CTaTriangleDelaunay*> triangles)
{
    CTaSerialLoader* loader = dynamic_cast<CTaSerialLoader*>(&serializer);
    int32_t count = m_aNodes.GetCount();
    if (!serializer.Serialize(count))
        return false;
    // The nine words are a node without neighbours: neighbour count, centre x and y, maximum size,
    // came-from, id, H, G and F. At 36 bytes each, 3600 bytes left admit at most 100 nodes, which
    // stops a bad count before anything is allocated. The old nodes are deleted only after the
    // count has passed.
    if (loader)
    {
        // Each node stands on a triangle of the mesh, and takes at least
        // nine words of the block.
        if (count < 0 || count > triangles.GetCount() || static_cast<unsigned long>(count) > loader->getFlow() / 36)
            return false;
        DeleteNodes();
        // All nodes are made before the first record is read, because a record may name a
        // neighbour with a higher index.
        for (int32_t i = 0; i < count; ++i)
        {
            if (!triangles[i])
                return false;
            m_aNodes.Add(new CTaGraphNode(*triangles[i], i));
        }
    }
    for (int32_t i = 0; i < m_aNodes.GetCount(); ++i)
    {
        if (!m_aNodes[i]->Serialize(serializer, m_aNodes))
            return false;
    }
    // The grid comes last, since it is given the node array to refer to and that array must be
    // complete when reading.
    return m_broad.Serialize(serializer, m_aNodes);
}
