// CTaGraph and CTaGraphNode: the navigation graph of a navigation mesh. Each
// node wraps one triangle of the mesh's triangulation; two nodes are
// neighbours when their triangles share an edge, and the midpoint of that
// edge is their portal. A 16 × 16 broad-phase grid over the bounds of all
// triangles finds the nodes near a point. The path finder's A* search keeps
// its per-node state (came-from, H, G, F) in the nodes.
//
// The graph owns its nodes (node i has id i) and writes and reads itself
// through ITaSerializer (a block of the navigation-mesh file), every value a
// 4-byte word:
//   graph:  node count, then each node record, then the grid block
//           (physics/TaBroadPhase2.h; the overflow list is not stored);
//   node:   neighbour count, per neighbour (index in the node array, portal
//           x, portal y), centre x, centre y, maximum size, came-from, id,
//           H, G, F.
// Reading checks every count and index against the bytes left and the
// arrays and fails on the first one that does not fit. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "math/TaVector2.h"
#include "math/geometry/TaTriangleDelaunay.h"
#include "physics/TaBroadPhase2.h"

#include <vector>

class ITaSerializer;

class alignas(64) CTaGraphNode
{
public:
    static constexpr int MAX_NEIGHBORS = 3;

    // An empty triangle, no neighbours, maximum size -1, came-from -1, id 0.
    CTaGraphNode();
    // A copy of the triangle, its centre, the given id.
    CTaGraphNode(const CTaTriangleDelaunay& triangle, int id);
    virtual ~CTaGraphNode() { Changed(); }

    // Appends n with the midpoint of the shared edge as portal. Nothing, and
    // false, when n is a neighbour already (same id), when the node has three
    // neighbours, or when the triangles share no edge.
    bool AddNeighbor(CTaGraphNode* node);

    int GetNeighborsCount() const { return m_iNeighborCount; }
    int GetPortalsCount() const { return m_iNeighborCount; }
    // No bound check: 0 <= i < 3.
    CTaGraphNode* GetNeighbor(int i) const { return m_apNeighbors[i]; }
    CTaVector2 GetPortal(int i) const { return m_aPortals[i]; }
    const CTaVector2& GetCenter() const { return m_center; }
    void SetCenter(const CTaVector2& centre)
    {
        Changed();
        m_center = centre;
    }
    // -1: no limit.
    float GetMaxSize() const { return m_fMaxSize; }
    void SetMaxSize(float size)
    {
        Changed();
        m_fMaxSize = size;
    }
    float GetH() const { return m_fH; }
    void SetH(float h) { m_fH = h; }
    float GetG() const { return m_fG; }
    void SetG(float g) { m_fG = g; }
    float GetF() const { return m_fF; }
    void SetF(float f) { m_fF = f; }
    int getCameFrom() const { return m_iCameFrom; }
    void SetCameFrom(int index) { m_iCameFrom = index; }
    // Came-from back to -1.
    void Init() { m_iCameFrom = -1; }
    int GetId() const { return m_iId; }
    const CTaTriangleDelaunay& GetTriangle() const { return m_triangle; }
    float GetMinX() const { return m_triangle.GetMinX(); }
    float GetMaxX() const { return m_triangle.GetMaxX(); }
    float GetMinY() const { return m_triangle.GetMinY(); }
    float GetMaxY() const { return m_triangle.GetMaxY(); }

    // A corner strictly inside the box, a box corner in the triangle, or a
    // box side in conflict with the triangle (tested in that order).
    bool IsInAABB(const CTaVector2& min, const CTaVector2& max) const;

    // The node record; nodes resolves neighbour indexes. Reading fails on a
    // neighbour count outside 0..3 or an index outside the node array.
    bool Serialize(ITaSerializer& serializer, const CTaArray<CTaGraphNode*>& nodes);

    // A count that moves whenever any node anywhere is made, destroyed, read
    // or changes its neighbours, portals, centre or maximum size (not its
    // search fields H, G, F and came-from): what the graphs' search records
    // are checked against.
    static uint64_t GetChangeCount() { return s_changes; }

private:
    static inline uint64_t s_changes = 0;
    static void Changed() { ++s_changes; }

    // What a search reads of every node it reaches comes first, close
    // together; the portals (read once per path) and the triangle (read when
    // locating a point) follow.
    int32_t m_iNeighborCount;
    int32_t m_iId;
    float m_fMaxSize;
    int32_t m_iCameFrom;
    float m_fH;
    float m_fG;
    float m_fF;
    CTaVector2 m_center;
    CTaGraphNode* m_apNeighbors[MAX_NEIGHBORS];
    CTaVector2 m_aPortals[MAX_NEIGHBORS];
    CTaTriangleDelaunay m_triangle;
};

class CTaGraph
{
public:
    typedef CTaBroadPhase2<CTaGraphNode*, 16> CBroadGraph;

    CTaGraph() = default;
    CTaGraph(const CTaGraph&) = delete;
    CTaGraph& operator=(const CTaGraph&) = delete;
    // Deletes every node.
    virtual ~CTaGraph();

    // Null when a node's triangle equals it; else a new node (id = count).
    CTaGraphNode* AddNode(const CTaTriangleDelaunay& triangle);
    // The nodes of a and b (made when missing, a before b) become each
    // other's neighbours. False when the link is refused (no shared edge, a
    // node already full); the nodes made stay.
    bool AddLink(const CTaTriangleDelaunay& a, const CTaTriangleDelaunay& b);
    bool IsInGraph(const CTaTriangleDelaunay& triangle) const;
    // A new node over the triangle without the duplicate search: for a
    // caller that knows the triangle is not in the graph (BuildGraph keeps
    // its own index of the triangles).
    CTaGraphNode* AppendNode(const CTaTriangleDelaunay& triangle);
    // The link of two nodes of this graph as AddLink makes it: both ends or
    // neither; false when refused (same node, no shared edge, a full node).
    bool LinkNodes(CTaGraphNode* a, CTaGraphNode* b);
    // Room for n nodes; the graph is left with none (existing ones deleted).
    void ReserveNode(int n);
    int GetCountNode() const { return m_aNodes.GetCount(); }
    // No bound check.
    CTaGraphNode* GetNode(int i) const { return m_aNodes[i]; }
    const CTaArray<CTaGraphNode*>& GetNodeArray() const { return m_aNodes; }
    CBroadGraph& GetBroadGraph() { return m_broad; }
    const CBroadGraph& GetBroadGraph() const { return m_broad; }

    // The node whose triangle holds the point (edges included, as
    // CTaTriangleDelaunay::IsInTriangle); of several, the last the grid
    // lists for the point (the overflow list comes last). Null when none
    // does. The triangles' corners are read from a packed copy, made again
    // whenever the grid or the nodes have changed.
    CTaGraphNode* FindNodeAt(const CTaVector2& point) const;

    // What a search reads of node i, packed so that a search walks one dense
    // array rather than the nodes: its neighbours' indexes, the distance from
    // its centre to each neighbour's (GetCenter().Distance, the search's own
    // step cost), its centre and maximum size, and its slot in each
    // neighbour's own list (-1: not listed there, a link that cannot be
    // walked back).
    struct SSearchRecord
    {
        int32_t neighbours[CTaGraphNode::MAX_NEIGHBORS];
        float costs[CTaGraphNode::MAX_NEIGHBORS];
        CTaVector2 centre;
        float maxSize;
        int8_t backs[CTaGraphNode::MAX_NEIGHBORS];
        int8_t count;
    };
    // The records of every node, made again when any node has changed since
    // (CTaGraphNode::GetChangeCount); null when the graph does not qualify:
    // a node whose id does not name its own slot, or a neighbour that is not
    // a node of this graph.
    const SSearchRecord* GetSearchRecords() const;

    // Once, after the nodes are in: the grid over the bounds of every node
    // triangle, each node filed by its box centre and larger side. Nothing
    // without nodes.
    void InitializeBroadNode();

    // The graph block (see the header comment). When reading, node i is made
    // over triangles[i]; a node count above the triangle count, or any count
    // or index that does not fit, fails the read (the graph then keeps the
    // nodes made so far). The triangle array is the caller's copy.
    bool Serialize(ITaSerializer& serializer, CTaArray<CTaTriangleDelaunay*> triangles);

    void Release() {}

private:
    void DeleteNodes();
    // The packed corners of the grid's overflow list and cells, made again
    // when stale.
    void UpdateOverflowCorners() const;

    CTaArray<CTaGraphNode*> m_aNodes; // owned
    CBroadGraph m_broad;
    // The corners of the overflow list's triangles, in blocks of
    // OVERFLOW_BLOCK entries: per block the a.x, a.y, b.x, b.y, c.x, c.y rows
    // of its entries (unused places NaN, which no point test accepts). Made
    // for the grid's change stamp m_overflowStamp (0: not made).
    static constexpr int OVERFLOW_BLOCK = 8; // a multiple of 4: tested four at a time
    mutable std::vector<float> m_aOverflowCorners;
    // The corners of the cells' triangles, six floats an entry (a.x, a.y,
    // b.x, b.y, c.x, c.y), cell after cell in the grid's cell order; the
    // entries of cell i are m_aCellStart[i] .. m_aCellStart[i + 1] - 1.
    mutable std::vector<float> m_aCellCorners;
    mutable std::vector<int32_t> m_aCellStart;
    mutable uint64_t m_overflowStamp = 0;
    // The search records, made for node change count m_searchStamp (and
    // m_searchNodes nodes); m_searchUsable false when the graph does not
    // qualify.
    mutable std::vector<SSearchRecord> m_aSearchRecords;
    mutable uint64_t m_searchStamp = UINT64_MAX;
    mutable int32_t m_searchNodes = -1;
    mutable bool m_searchUsable = false;
};
