// CTaTriangleDelaunay: one triangle of the constrained Delaunay triangulation
// (CTaDelaunay) and of the navigation mesh built from it.
//
// Three 2-D corners kept in one winding: (v1 - v0) x (v2 - v0) <= 0, clockwise
// when y points up. Up to three neighbour links (null on the outline); a slot
// is not tied to a particular edge. One missing-neighbour flag per slot marks
// a link that was cut by a deletion or is still to be found. The centroid is
// cached when the triangle is built; the circumcircle is worked out on its
// first use (most triangles of a triangulation are flipped away before any
// asks) and recomputed only by SetCircumCircle.
//
// Points are compared by exact equality of both coordinates everywhere. A
// plain class of about 120 bytes without virtual functions; it does not own its
// neighbours. Nothing here allocates except edgeShared, whose result the
// caller owns (FindSharedEdge is the allocation-free form).
#pragma once

#include <cstdint>

#include "math/TaVector2.h"
#include "math/geometry/TaSegment2.h"

struct STaDelaunayVertex;

class CTaTriangleDelaunay
{
public:
    // Neighbour slots null and flags clear; the corners, centroid and
    // circumcircle are left unset.
    CTaTriangleDelaunay();
    // Corners a, b, c, with a and b exchanged when a, b, c run counter-
    // clockwise; neighbours null, flags clear, centroid and circumcircle set.
    CTaTriangleDelaunay(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c);
    // Copies corners, neighbour slots, centroid and circumcircle; the copy's
    // flags are clear.
    CTaTriangleDelaunay(const CTaTriangleDelaunay& other);
    // Copies every member, the flags included.
    CTaTriangleDelaunay& operator=(const CTaTriangleDelaunay& other);

    const CTaVector2& GetVertex(int i) const { return m_vertex[i]; }
    CTaTriangleDelaunay* GetNeighbor(int slot) const { return m_neighbor[slot]; }
    void SetNeighbor(int slot, CTaTriangleDelaunay* neighbor) { m_neighbor[slot] = neighbor; }
    bool IsNeighborMissing(int slot) const { return m_missingNeighbor[slot]; }
    void SetNeighborMissing(int slot, bool missing) { m_missingNeighbor[slot] = missing; }

    // Centroid: the mean of the corners (sums times 0.33333334).
    const CTaVector2& GetCenter() const { return m_center; }
    // Circumcentre and circumradius (the distance from corner 0).
    const CTaVector2& GetCentrum() const
    {
        if (!m_circleSet)
            ComputeCircumCircle();
        return m_centrum;
    }
    float GetCentrumRadius() const
    {
        if (!m_circleSet)
            ComputeCircumCircle();
        return m_centrumRadius;
    }

    float GetMinX() const;
    float GetMaxX() const;
    float GetMinY() const;
    float GetMaxY() const;

    // Recomputes the circumcentre and circumradius from the corners. Nearly
    // horizontal edges (|dy| < 1e-5) take their own branch; a degenerate
    // triangle may give an infinite or NaN centre.
    void SetCircumCircle();

    // Inclusive: points on an edge or a corner are inside. Defined here so
    // that the scans over many triangles (locating a point) inline it.
    bool IsInTriangle(const CTaVector2& p) const
    {
        const CTaVector2& a = m_vertex[0];
        const CTaVector2& b = m_vertex[1];
        const CTaVector2& c = m_vertex[2];
        return (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) <= 0.0f &&
               (c.x - b.x) * (p.y - b.y) - (p.x - b.x) * (c.y - b.y) <= 0.0f &&
               (a.x - c.x) * (p.y - c.y) - (p.x - c.x) * (a.y - c.y) <= 0.0f;
    }
    // (c.y - a.y)(b.x - a.x) - (b.y - a.y)(c.x - a.x) <= 0.
    static bool IsLeft(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c);
    bool IsAPointOfTriangle(const CTaVector2& p) const
    {
        return p == m_vertex[0] || p == m_vertex[1] || p == m_vertex[2];
    }
    // Both end points of s are corners.
    bool IsASegmentOfTriangle(const CTaSegment2& s) const
    {
        return IsAPointOfTriangle(s.getP1()) && IsAPointOfTriangle(s.getP2());
    }
    // t is in one of the slots (a null t matches a null slot).
    bool IsInNeighbor(const CTaTriangleDelaunay* t) const
    {
        return m_neighbor[0] == t || m_neighbor[1] == t || m_neighbor[2] == t;
    }
    // The first corner (order 0, 1, 2) equal to neither end of s; (0, 0) when
    // every corner is an end of s.
    CTaVector2 OpposedVector(const CTaSegment2* s) const;
    // The edge shared with t as a new segment the caller deletes, or null
    // when the triangles do not share exactly two corners. p1 is the first
    // shared corner in this triangle's order, p2 the last.
    CTaSegment2* edgeShared(const CTaTriangleDelaunay& t) const;
    // The same without allocating: true and the edge in `edge`, or false.
    bool FindSharedEdge(const CTaTriangleDelaunay& t, CTaSegment2& edge) const;
    // s crosses an edge of this triangle that has neither end of s as a corner.
    bool isInConflict(const CTaSegment2& s) const;

    // The six corner coordinates are equal in the same corner order.
    bool operator==(const CTaTriangleDelaunay& other) const;
    bool operator!=(const CTaTriangleDelaunay& other) const { return !(*this == other); }

private:
    friend class CTaDelaunay;
    void SetCenter();
    void ComputeCircumCircle() const;

    CTaVector2 m_vertex[3];
    CTaTriangleDelaunay* m_neighbor[3];
    bool m_missingNeighbor[3];
    CTaVector2 m_center;
    mutable CTaVector2 m_centrum;
    mutable float m_centrumRadius;
    // m_centrum and m_centrumRadius hold the circle of the corners.
    mutable bool m_circleSet = true;
    // Position in the owning CTaDelaunay's list, kept by that class so that a
    // triangle is removed without searching for it; -1 when not listed.
    int m_listIndex = -1;
    // Zero area (CTaDelaunay::IsFlat), worked out once when listed.
    bool m_flat = false;
    // The listing triangulation's entries for the corners and that
    // triangulation's serial number (0: none); not copied.
    STaDelaunayVertex* m_vertexEntry[3] = {nullptr, nullptr, nullptr};
    uint64_t m_entryOwner = 0;
};

// 1 when the segments s and e cross, else 0. An end point lying exactly on
// the other segment's line counts as a crossing when the other end is off it;
// collinear and parallel segments never cross.
int TaSegmentsCross(const CTaSegment2* s, const CTaSegment2* e);
