// CTaDelaunay: constrained Delaunay triangulation of a walkable area given as
// one container outline and any number of hole outlines; the navigation mesh
// builds its path-finding graph on the result.
//
// Triangulate inserts every outline point into a super-triangle with Lawson
// flips, forces every outline edge in as a constraint (removing the crossed
// triangles and retriangulating both sides), then keeps only the triangles
// whose centroid lies inside the container and outside every hole (deciding
// most of them by a walk across the triangulation, see FindDropped). The result
// is the flat, ordered triangle list with symmetric neighbour links (null on
// the outline); the order is the creation order of the survivors, which saved
// navigation meshes refer to by index.
//
// Cost: a deleted triangle leaves an empty slot in the list (each triangle
// knows its slot), and the list is closed up, keeping its order, only when it
// is next looked at from outside or by index, or when half of it is empty.
// One entry per point (found through the engine's hash table, and kept by
// the listed triangles at their corners) holds a triangle at the point and
// the point's outline neighbours, so outline edges and a vertex's triangles
// (through the neighbour links) are found without scanning; a point is
// located by walking from the newest triangle (a list scan while a zero-area
// triangle is listed); a retriangulated cavity links up among its own
// border; the inside tests read an index of each outline's edges by height,
// made when first needed (one point: a segment tree; many points at once:
// one sweep over x; a few at once: every edge). The result is the one the plain list scans and edge-by-edge tests
// give, bit for bit, order and links included.
// Triangles come from a pool of blocks shared by the copies of a
// triangulation: a destroyed triangle's place serves the next one.
//
// Ownership: triangles are created and destroyed only here (Initialize,
// DeleteTriangle with destroy). The destructor does NOT destroy them, and
// copies share them (and their pool): the owner calls Initialize before it
// lets go. A pool whose last user goes while triangles of it are still alive
// is left in place, so such triangles stay valid as they always did. Shapes are
// borrowed; their outline coordinates are copied when Triangulate starts.
//
// Failures are reported, never hidden: Triangulate answers false and
// GetLastResult says why. A constraint edge that cannot be inserted (its walk
// meets a triangle without a neighbour, crosses another outline edge, or runs
// through an outline point) leaves the triangulation as it was before that
// edge (nothing is removed) and is listed in GetMissingEdges.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/TaArray.h"
#include "core/TaHashTable.h"
#include "math/TaVector2.h"
#include "math/geometry/TaSegment2.h"
#include "math/geometry/TaTriangleDelaunay.h"

class CTaCollisionShape;

// CTaDelaunay's record of one point (see its vertex index).
struct STaDelaunayVertex
{
    uint64_t key = 0;
    CTaTriangleDelaunay* triangle = nullptr;
    // Up to two outline neighbours inline; a point with more (on several
    // outlines, or repeated) lists the rest in CTaDelaunay's extra edges.
    uint64_t outlineNeighbor[2] = {0, 0};
    int32_t outlineNeighborCount = 0;
};

class CTaDelaunay
{
public:
    enum EResult
    {
        RESULT_OK = 0,
        RESULT_NO_CONTAINER,         // no shapes, or a null shape
        RESULT_TOO_FEW_POINTS,       // the container has fewer than 3 points
        RESULT_BAD_POINT,            // a shape returned a null point or a non-finite coordinate
        RESULT_FLAT_CONTAINER,       // the container's bounds have no width or no height (or an
                                     // area below 1e-30, too small for float side tests)
        RESULT_POINT_OUTSIDE,        // a hole point lies outside the super-triangle
        RESULT_EDGE_NOT_INSERTED     // a constraint edge is missing (see GetMissingEdges)
    };

    CTaDelaunay();
    // Releases the arrays, not the triangles (see Ownership above).
    virtual ~CTaDelaunay();
    // Member-wise: the copy shares the triangles and shapes.
    CTaDelaunay(const CTaDelaunay& other) = default;
    CTaDelaunay& operator=(const CTaDelaunay& other) = default;

    // The whole triangulation of shapes[0] (container) minus shapes[1..]
    // (holes). True when every outline edge made it into the result.
    bool Triangulate(const CTaArray<CTaCollisionShape*>& shapes);
    // Why the last Triangulate failed (RESULT_OK when it did not).
    EResult GetLastResult() const { return m_lastResult; }
    // The constraint edges that could not be inserted since the last
    // Triangulate (or direct AddEdgeCDT calls), in outline order.
    const CTaArray<CTaSegment2>& GetMissingEdges() const { return m_missingEdges; }

    // Destroys every triangle and empties the triangle list.
    void Initialize();
    // Appends the super-triangle built from the container's bounds; false
    // (nothing appended) when there is no container or its bounds are flat
    // (see RESULT_FLAT_CONTAINER).
    bool InitDelaunay();
    // Inserts one point with Lawson flips; an existing vertex is not inserted
    // again. False when p lies outside the super-triangle (nothing changes).
    bool AddVertexCDT(const CTaVector2& p);
    // Forces s into the triangulation. True when the edge is present
    // afterwards (or is of zero length); false, with the triangulation
    // unchanged and s listed among the missing edges, when it could not be.
    bool AddEdgeCDT(const CTaSegment2& s);

    // Index of the first triangle (of all but the last) that contains p
    // (inclusive), else the index of the last triangle.
    int TriangleContainsP(const CTaVector2& p) const;
    // Splits triangle index into three at p; the new triangles go last.
    void DivideInTriangle(int index, const CTaVector2& p);
    // The first neighbour of t (slot order) that is not null and does not have
    // p as a corner; null when none.
    CTaTriangleDelaunay* OpposedTriangle(const CTaTriangleDelaunay& t, const CTaVector2& p) const;
    // p lies inside or on t's circumcircle (false when p is a corner of t).
    bool IsInCircle(const CTaTriangleDelaunay& t, const CTaVector2& p) const;
    // Flips the edge shared by t1 and t2 (both destroyed; the two new
    // triangles go last). False, and nothing changed, when they share no edge.
    bool Swap(CTaTriangleDelaunay* t1, CTaTriangleDelaunay* t2);
    // Adds t's corners to the point buffer, skipping the ends of s and points
    // already there.
    void AddPointBuff(const CTaTriangleDelaunay& t, const CTaSegment2& s);
    // Triangulates the pseudo-polygon of `points` (in order along its border)
    // on the edge `base`; the new triangles go last and onto the update list.
    void TriangulatePseudoDelaunay(const CTaArray<CTaVector2>& points, const CTaSegment2& base);
    // Links the triangles of the update list to their neighbours, then
    // empties the list.
    void UpdateNeighbors();
    // Links t both ways with every listed triangle that shares an edge with it
    // and fills t's flagged slots; slots left without a neighbour stay null.
    void UpdateTriangleNeighbors(CTaTriangleDelaunay* t);

    // Removes the triangle at index (later ones move down) after cutting every
    // link to it; with destroy, the cut slots are flagged and the triangle is
    // destroyed.
    void DeleteTriangle(int index, bool destroy);
    // The same for the first listed triangle with t's six coordinates in the
    // same corner order; nothing when none matches. With destroy it is that
    // listed triangle that is destroyed.
    void DeleteTriangle(CTaTriangleDelaunay* t, bool destroy);
    // Appends a new, unlinked triangle (used to rebuild a saved triangulation).
    CTaTriangleDelaunay* CreateTriangle(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c);
    // Appends a new triangle (s.p1, s.p2, p), its missing flags set when flagged.
    CTaTriangleDelaunay* CreateTriangle(const CTaSegment2& s, const CTaVector2& p, bool flagged);

    // Even-odd rule against the container outline.
    bool IsInPolygon(CTaVector2 p) const;
    // The same for every point of `points` at once (inside[i] is 1 or 0), as
    // the final filter of Triangulate tests the centroids.
    void IsInPolygon(const std::vector<CTaVector2>& points, std::vector<uint8_t>& inside) const;
    // t's centroid lies inside some hole outline.
    bool IsInHole(CTaTriangleDelaunay& t) const;

    // For checks: with true, Triangulate decides every triangle by testing
    // its centroid, without the walk across the outline edges. The result is
    // the same either way.
    void SetTestEveryCentroid(bool every) { m_testEveryCentroid = every; }
    // How many triangles the last Triangulate decided by testing their
    // centroids (the others were decided by the walk).
    int GetCentroidsTested() const { return m_centroidsTested; }
    bool IsInTriangle(const CTaTriangleDelaunay& t, const CTaVector2& p) const { return t.IsInTriangle(p); }
    bool IsLeft(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c) const
    {
        return CTaTriangleDelaunay::IsLeft(a, b, c);
    }

    const CTaArray<CTaTriangleDelaunay*>& GetTriangleArray() const
    {
        Compact();
        return m_triangles;
    }
    int GetTriangleCount() const
    {
        Compact();
        return m_triangles.GetCount();
    }
    CTaTriangleDelaunay* GetTriangle(int i) const
    {
        Compact();
        return m_triangles[i];
    }
    int GetMeshCount() const { return m_shapes.GetCount(); }
    CTaCollisionShape* GetMesh(int i) const { return m_shapes[i]; }

private:
    // Copies every shape's outline coordinates (closed: point 0 repeated at
    // the end) into m_outline; RESULT_OK or the reason it cannot be read.
    EResult ReadOutlines();
    int OutlinePointCount(int shape) const { return m_outlineStart[shape + 1] - m_outlineStart[shape] - 1; }
    const CTaVector2& OutlinePoint(int shape, int i) const { return m_outline[m_outlineStart[shape] + i]; }
    // e is an edge of some outline, in either direction.
    bool IsOutlineEdge(const CTaVector2& e0, const CTaVector2& e1) const;
    // The same where e0 is a corner of t (its entry is read from t).
    bool IsOutlineEdgeOf(const CTaTriangleDelaunay& t, const CTaVector2& e0, const CTaVector2& e1) const;
    // Even-odd test of p against one cached outline.
    bool IsInOutline(int shape, const CTaVector2& p) const;
    // The same, computed for every edge (no index).
    bool IsInOutlineByEdges(int shape, const CTaVector2& p) const;
    bool IsInsideSuperTriangle(const CTaVector2& p) const;
    bool HasSuperTriangleCorner(const CTaTriangleDelaunay& t) const;
    bool HasEdge(const CTaVector2& a, const CTaVector2& b) const;
    // Flipping edge (shared by t1 and t2) keeps the mesh flat: the
    // quadrilateral is strictly convex.
    static bool IsFlippable(const CTaTriangleDelaunay& t1, const CTaTriangleDelaunay& t2, const CTaSegment2& edge);
    static bool IsFlat(const CTaTriangleDelaunay& t);
    void TriangulatePseudoDelaunay(const CTaVector2* points, int count, const CTaVector2& a, const CTaVector2& b);
    void NoteMissingEdge(const CTaSegment2& s);
    // Appends t to the list and records its slot.
    void AppendTriangle(CTaTriangleDelaunay* t);
    // Cuts every link to t and empties its slot (see DeleteTriangle); the
    // list is closed up later by Compact.
    void RemoveTriangle(CTaTriangleDelaunay* t, bool destroy);
    // Closes up the empty slots, keeping the order, and renumbers the slots.
    void Compact() const;
    // The first listed triangle of all but the last that contains p, else the
    // last (TriangleContainsP over a list that may have empty slots).
    CTaTriangleDelaunay* LocateTriangle(const CTaVector2& p) const;
    CTaTriangleDelaunay* ClosestTriangleOf(const CTaVector2& p) const;
    // A triangle containing p reached from `start` by crossing, at each step,
    // an edge p lies strictly outside of; null when the walk meets a missing
    // neighbour or does not arrive within the list's length.
    CTaTriangleDelaunay* WalkTo(CTaTriangleDelaunay* start, const CTaVector2& p) const;
    // DivideInTriangle for a listed triangle.
    void DivideTriangle(CTaTriangleDelaunay* t, const CTaVector2& p);
    void BuildOutlineEdgeSet();
    // The final filter of Triangulate: drop[i] is 1 when the triangle in slot
    // i goes (a super-triangle corner, or its centroid outside the container
    // or inside a hole).
    void FindDropped(std::vector<uint8_t>& drop);
    // The regions of the triangulation, by a walk across the edges that are
    // no outline edges, for FindDropped; false when the mesh cannot vouch for
    // the centroid tests (see there) and every centroid must be tested. Per
    // slot: its region and whether it is vouched for (1) or has a super-
    // triangle corner (2); per region: its first triangle vouched for (-1:
    // none) and whether it holds a triangle with a super-triangle corner.
    bool FindRegions(std::vector<int32_t>& regionOf, std::vector<uint8_t>& vouched,
                     std::vector<int32_t>& regionFirst, std::vector<uint8_t>& regionOutside) const;
    bool m_testEveryCentroid = false;
    int m_centroidsTested = 0;
    // Distinct outline edges between two distinct points (either direction
    // counted once).
    int64_t m_outlineEdgeCount = 0;

    // Where triangles are made and destroyed (see Ownership).
    class CTrianglePool;
    std::shared_ptr<CTrianglePool> m_pool;
    CTaTriangleDelaunay* NewTriangle(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c);
    void DestroyTriangle(CTaTriangleDelaunay* t);

    // Empty slots (null) are left by deletions until Compact closes them up.
    mutable CTaArray<CTaTriangleDelaunay*> m_triangles;
    mutable int m_emptySlots = 0;
    // Listed triangles of zero area. While there are any, point location
    // scans the list: a flat triangle anywhere "contains" the points of its
    // segment, which a walk cannot see.
    int m_flatTriangles = 0;

    // The even-odd test of one outline, indexed. The test of point p counts
    // the edges (pi, pj) with p.y in (min y, max y] whose crossing x, computed
    // as (p.y - pi.y) / (pj.y - pi.y) * (pj.x - pi.x) + pi.x, lies left of
    // p.x. That x never leaves [loX, hiX] of its edge (the edge's x range
    // widened by a rounding margin), so an edge with hiX < p.x surely counts
    // and one with loX >= p.x surely does not; only the others are computed.
    //
    // The distinct end-point heights ys cut the y axis into intervals
    // (ys[k - 1], ys[k]]; a segment tree over them holds each edge in the
    // O(log n) nodes that make up its y range. The nodes on the path to p's
    // interval hold exactly the edges whose y range holds p.y. Each node's
    // edges are sorted by hiX, so those surely counting are a prefix found by
    // binary search; a scan past it stops once every later edge starts right
    // of p.x (suffix minimum of loX). IsInOutlineMany answers many points
    // with the same leaves and edge ranges but without the node entries.
    struct SOutlineIndex
    {
        bool built = false;
        float minY = 0.0f;
        float maxY = 0.0f;
        // The outline's x range widened like the edges' (min loX, max hiX):
        // left of it nothing counts, right of it every edge whose y range holds
        // p.y counts, and those are always an even number on a closed outline.
        float loX = 0.0f;
        float hiX = 0.0f;
        // Short outlines are tested edge by edge (after the range checks).
        bool direct = true;
        std::vector<float> ys;
        // Where to start looking for p.y in ys: bucket b of a monotone
        // function of y holds ys[yBucket[b]] .. ys[yBucket[b + 1] - 1].
        float yBucketScale = 0.0f;
        std::vector<int32_t> yBucket;
        int BucketOf(float y) const;
        // The leaf whose interval holds p.y, or -1 when p lies outside the
        // ranges above (then it is outside the outline).
        int LeafOf(const CTaVector2& p) const;
        int leaves = 0;                // power of two >= ys.size() - 1
        // Per edge j: its crossing range and its leaf range [leafA, leafB)
        // (empty for a horizontal edge); the edges in order of hiX.
        std::vector<float> edgeLoX;
        std::vector<float> edgeHiX;
        std::vector<int32_t> edgeLeafA;
        std::vector<int32_t> edgeLeafB;
        std::vector<int32_t> edgeByHiX;
        // Visits the nodes that make up edge j's leaf range.
        template <class F>
        void ForEachNode(int j, F&& visit) const
        {
            for (int l = edgeLeafA[j] + leaves, r = edgeLeafB[j] + leaves; l < r; l >>= 1, r >>= 1)
            {
                if (l & 1)
                    visit(l++);
                if (r & 1)
                    visit(--r);
            }
        }
        // The node entries below are made when a single point is first
        // tested (Triangulate tests the container's points all at once,
        // without them).
        bool nodesBuilt = false;
        // 2 * leaves + 1 offsets into the entry arrays below. A node's
        // entries are padded to a multiple of four with entries that never
        // count (both bounds +infinity, edge -1), so they are compared four
        // at a time.
        std::vector<int32_t> nodeStart;
        std::vector<float> entryHiX;
        std::vector<float> entryLoX;
        std::vector<float> entryMinLoX;  // minimum loX of this entry and the later ones of its node
        std::vector<int32_t> entryEdge;  // j of edge (point j, point j + 1)
    };
    // One per shape once a triangulation has read its outlines, each made
    // when first used.
    mutable std::vector<SOutlineIndex> m_outlineIndex;
    void BuildOutlineIndex(int shape, SOutlineIndex& index) const;
    void EnsureOutlineIndex(int shape) const;
    static void BuildOutlineNodes(SOutlineIndex& index);
    // IsInOutline(shape, points[i]) for every i, into inside[i], in one sweep
    // over x: the edges surely left of the sweep (hiX < x) are counted per
    // leaf in a tree of prefix parities, the undecided ones (loX < x <= hiX)
    // are kept in the nodes of their leaf range and computed.
    void IsInOutlineMany(int shape, const std::vector<CTaVector2>& points, std::vector<uint8_t>& inside) const;
    // The hole outlines whose x and y ranges may hold a point, by grid cell
    // over the holes' joint range (a monotone cell function, so a hole is
    // listed in every cell a point of its range can fall in).
    struct SHoleGrid
    {
        bool built = false;
        double x0 = 0.0;
        double y0 = 0.0;
        double cellsPerUnitX = 0.0;
        double cellsPerUnitY = 0.0;
        int cellsX = 0;
        int cellsY = 0;
        std::vector<int32_t> cellStart;  // cellsX * cellsY + 1 offsets into shapes
        std::vector<int32_t> shapes;     // shape indexes, ascending within a cell
        int CellX(double x) const;
        int CellY(double y) const;
    };
    // Made when a hole test first needs it.
    mutable SHoleGrid m_holeGrid;
    mutable bool m_holeGridPending = false;
    void BuildHoleGrid() const;

    // One entry per point met (outline points, the super-triangle's corners,
    // points given to AddVertexCDT or CreateTriangle), keyed by its
    // coordinates' bits (-0 taken as +0, so keys compare like the points):
    // - a listed triangle at the point, set when a triangle is appended and
    //   moved to a linked triangle at the point when that one is removed
    //   (null: the point's triangles are searched for in the list);
    // - the points joined to it by an outline edge (IsOutlineEdge), kept
    //   from one Triangulate to the next like the outlines themselves.
    // Entries live in blocks (stable addresses) and are found through the
    // engine's hash table; a copy of the index rebuilds its own table.
    static uint64_t PointKey(const CTaVector2& p);
    // A listed triangle keeps its corners' entries (set by AppendTriangle,
    // or handed over from the triangles it is made of by DivideTriangle and
    // Swap), so that listing and removing it looks nothing up. They are used
    // only by the triangulation that set them (its serial number is kept
    // with them); a copy looks its own entries up.
    using SVertexEntry = STaDelaunayVertex;
    struct SVertexPolicy
    {
        static uint64_t GetKey(const SVertexEntry* entry) { return entry->key; }
        static bool MatchKey(const SVertexEntry* entry, uint64_t key) { return entry->key == key; }
        static uint32_t CreateHash(uint64_t key)
        {
            // Both coordinates' bits mixed into the low bits the table uses.
            key ^= key >> 33;
            key *= 0xff51afd7ed558ccdull;
            key ^= key >> 33;
            return static_cast<uint32_t>(key);
        }
    };
    class CVertexIndex
    {
    public:
        CVertexIndex();
        CVertexIndex(const CVertexIndex& other);
        CVertexIndex& operator=(const CVertexIndex& other);
        ~CVertexIndex();
        SVertexEntry* Find(uint64_t key) const;
        SVertexEntry* FindOrAdd(uint64_t key);
        // Forgets every triangle, keeps the outline neighbours.
        void ClearTriangles();
        // Puts entry among the recent ones (it is about to be asked for).
        void Remember(SVertexEntry* entry) const
        {
            m_recent[SVertexPolicy::CreateHash(entry->key) & (RECENT - 1)] = entry;
        }
        // Forgets everything.
        void Clear();
        // Makes room for `count` entries in all, so that adding them does not
        // grow the table step by step.
        void Reserve(int count);
        template <class F>
        void ForEach(F&& visit) const
        {
            for (size_t i = 0; i < m_count; ++i)
                visit(At(i));
        }

    private:
        using CTable = CTaHashTable<SVertexEntry, SVertexPolicy>;
        // The entries in blocks of BLOCK, in the order they were added; the
        // blocks (and the table) of an index that goes are kept for the next
        // one, so that a new triangulation does not fault in fresh memory.
        static constexpr size_t BLOCK = 4096;
        std::vector<SVertexEntry*> m_blocks;
        size_t m_count = 0;
        SVertexEntry& At(size_t i) const { return m_blocks[i / BLOCK][i % BLOCK]; }
        SVertexEntry* Append(uint64_t key);
        CTable* m_table;
        // The entries found last, by the low bits of their hash: the points
        // around the one being inserted are asked for again and again, and
        // this small array stays in the nearest cache where the table does
        // not. Entries never move or go before Clear, which empties it.
        static constexpr int RECENT = 256;
        mutable SVertexEntry* m_recent[RECENT];
        void ForgetRecent() const;
    };
    CVertexIndex m_vertices;
    // Outline edges (both key orders) of points with more than two outline
    // neighbours, sorted.
    std::vector<std::pair<uint64_t, uint64_t>> m_extraOutlineEdges;
    // The entry of each point of m_outline, so that Triangulate hands the
    // point it inserts to the index without hashing it.
    std::vector<SVertexEntry*> m_outlineEntry;
    // This triangulation's number, a new one for every copy and assignment
    // (the entries a triangle keeps belong to the triangulation of that
    // number).
    struct SSerial
    {
        uint64_t value;
        SSerial() : value(Next()) {}
        SSerial(const SSerial&) : value(Next()) {}
        SSerial& operator=(const SSerial&)
        {
            value = Next();
            return *this;
        }
        static uint64_t Next();
    };
    SSerial m_serial;
    // Gives n the entries of its corners that a or b (listed here) keep.
    void HandOverEntries(CTaTriangleDelaunay* n, const CTaTriangleDelaunay* a, const CTaTriangleDelaunay* b) const;
    // Set while the final filter removes triangles: RemoveTriangle leaves the
    // vertex index alone (it is emptied afterwards).
    bool m_skipVertexIndex = false;
    // Every listed triangle with v as a corner, found from the vertex's entry
    // through the neighbour links, or by a scan of the list when v has no
    // entry. Fills `fan` (unordered). With stopAt, stops (answering true) at
    // the first triangle that also has that corner.
    bool CollectFan(const CTaVector2& v, std::vector<CTaTriangleDelaunay*>& fan, const CTaVector2* stopAt = nullptr) const;
    mutable std::vector<CTaTriangleDelaunay*> m_fan;
    // Closes up the list when more than half of its slots are empty (between
    // operations only, so no slot number is held anywhere).
    void CompactIfSparse();

    // While a constraint edge's cavity is retriangulated: the triangles that
    // bordered it. Only they and the new triangles can share an edge with a
    // new triangle, so UpdateNeighbors searches them instead of the list.
    std::vector<CTaTriangleDelaunay*> m_cavityBorder;
    bool m_useCavityBorder = false;
    // The up to three listed triangles sharing an edge with t (two of its
    // corners and not the third), in list order.
    int FindEdgeNeighbors(const CTaTriangleDelaunay* t, CTaTriangleDelaunay* found[3]) const;
    CTaArray<CTaCollisionShape*> m_shapes;
    CTaArray<CTaVector2> m_pointBuffer;
    CTaVector2 m_superTriangle[3];
    CTaArray<CTaTriangleDelaunay*> m_updateList;

    // Outline coordinates of every shape, each closed; shape k's points are
    // m_outline[m_outlineStart[k] .. m_outlineStart[k + 1] - 1].
    CTaArray<CTaVector2> m_outline;
    CTaArray<int32_t> m_outlineStart;
    bool m_hasSuperTriangle;
    EResult m_lastResult;
    CTaArray<CTaSegment2> m_missingEdges;
};
