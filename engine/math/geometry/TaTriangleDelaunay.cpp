#include "math/geometry/TaTriangleDelaunay.h"

#include <cmath>

namespace
{
// -1, 0 or +1.
int TaDelaunaySign(float v)
{
    return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0);
}
}  // namespace

CTaTriangleDelaunay::CTaTriangleDelaunay()
    : m_neighbor{nullptr, nullptr, nullptr}, m_missingNeighbor{false, false, false}
{
}

CTaTriangleDelaunay::CTaTriangleDelaunay(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c)
    : m_vertex{a, b, c}, m_neighbor{nullptr, nullptr, nullptr}, m_missingNeighbor{false, false, false}
{
    // k = (b - a) x (c - a), written the way the stored triangles were always
    // tested, so that equal inputs give bit-equal decisions.
    const float k = (a.y - c.y) * (a.x - b.x) - (a.x - c.x) * (a.y - b.y);
    if (k > 0.0f)
    {
        m_vertex[0] = b;
        m_vertex[1] = a;
    }
    m_centrumRadius = 0.0f;
    m_circleSet = false;
    SetCenter();
}

CTaTriangleDelaunay::CTaTriangleDelaunay(const CTaTriangleDelaunay& other)
    : m_vertex{other.m_vertex[0], other.m_vertex[1], other.m_vertex[2]},
      m_neighbor{other.m_neighbor[0], other.m_neighbor[1], other.m_neighbor[2]},
      m_missingNeighbor{false, false, false},
      m_center(other.m_center),
      m_centrum(other.m_centrum),
      m_centrumRadius(other.m_centrumRadius),
      m_circleSet(other.m_circleSet)
{
}

CTaTriangleDelaunay& CTaTriangleDelaunay::operator=(const CTaTriangleDelaunay& other)
{
    for (int i = 0; i < 3; ++i)
    {
        m_vertex[i] = other.m_vertex[i];
        m_neighbor[i] = other.m_neighbor[i];
        m_missingNeighbor[i] = other.m_missingNeighbor[i];
    }
    m_center = other.m_center;
    m_centrum = other.m_centrum;
    m_centrumRadius = other.m_centrumRadius;
    m_circleSet = other.m_circleSet;
    return *this;
}

void CTaTriangleDelaunay::SetCenter()
{
    m_center.x = (m_vertex[0].x + m_vertex[1].x + m_vertex[2].x) * 0.33333334f;
    m_center.y = (m_vertex[0].y + m_vertex[1].y + m_vertex[2].y) * 0.33333334f;
}

float CTaTriangleDelaunay::GetMinX() const
{
    return std::fmin(std::fmin(m_vertex[0].x, m_vertex[1].x), m_vertex[2].x);
}
float CTaTriangleDelaunay::GetMaxX() const
{
    return std::fmax(std::fmax(m_vertex[0].x, m_vertex[1].x), m_vertex[2].x);
}
float CTaTriangleDelaunay::GetMinY() const
{
    return std::fmin(std::fmin(m_vertex[0].y, m_vertex[1].y), m_vertex[2].y);
}
float CTaTriangleDelaunay::GetMaxY() const
{
    return std::fmax(std::fmax(m_vertex[0].y, m_vertex[1].y), m_vertex[2].y);
}

void CTaTriangleDelaunay::SetCircumCircle()
{
    ComputeCircumCircle();
}

void CTaTriangleDelaunay::ComputeCircumCircle() const
{
    const float eps = 1e-5f;
    const float x1 = m_vertex[0].x, y1 = m_vertex[0].y;
    const float x2 = m_vertex[1].x, y2 = m_vertex[1].y;
    const float x3 = m_vertex[2].x, y3 = m_vertex[2].y;
    const float dyAB = y2 - y1;
    const float dyBC = y3 - y2;
    const bool flatAB = dyAB > -eps && dyAB < eps;
    const bool flatBC = dyBC > -eps && dyBC < eps;
    const float mx1 = (x1 + x2) * 0.5f, my1 = (y1 + y2) * 0.5f;
    const float mx2 = (x2 + x3) * 0.5f, my2 = (y2 + y3) * 0.5f;

    float cx;
    float cy;
    if (!flatAB && !flatBC)
    {
        // Both perpendicular bisectors have a finite slope: intersect them.
        const float m1 = -(x2 - x1) / (y2 - y1);
        const float m2 = -(x3 - x2) / (y3 - y2);
        cx = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
        cy = m1 * (cx - mx1) + my1;
    }
    else if (!flatAB)
    {
        // bc is horizontal: its bisector is the vertical x = mx2.
        cx = (x2 + x3) * 0.5f;
        cy = (cx - mx1) * (x2 - x1) * (-1.0f / (y2 - y1)) + my1;
    }
    else if (!flatBC)
    {
        // ab is horizontal: its bisector is the vertical x = mx1.
        cx = (x1 + x2) * 0.5f;
        cy = (cx - mx2) * (x3 - x2) * (-1.0f / (y3 - y2)) + my2;
    }
    else
    {
        // The three corners lie (nearly) on one horizontal line: the centre is
        // put on that line, midway across the outermost corners.
        cy = y1;
        if (x1 < x2)
            cx = (x1 + std::fmax(x2, x3)) * 0.5f;
        else
            cx = (x2 + std::fmin(x1, x3)) * 0.5f;
    }
    m_centrum.x = cx;
    m_centrum.y = cy;
    const float dx = x1 - cx;
    const float dy = y1 - cy;
    m_centrumRadius = std::sqrt(dx * dx + dy * dy);
    m_circleSet = true;
}

bool CTaTriangleDelaunay::IsLeft(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c)
{
    return (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x) <= 0.0f;
}

CTaVector2 CTaTriangleDelaunay::OpposedVector(const CTaSegment2* s) const
{
    for (int i = 0; i < 3; ++i)
    {
        if (m_vertex[i] != s->getP1() && m_vertex[i] != s->getP2())
            return m_vertex[i];
    }
    return CTaVector2(0.0f, 0.0f);
}

bool CTaTriangleDelaunay::FindSharedEdge(const CTaTriangleDelaunay& t, CTaSegment2& edge) const
{
    int matches = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (!t.IsAPointOfTriangle(m_vertex[i]))
            continue;
        if (matches == 0)
            edge.setP1(m_vertex[i]);
        else
            edge.setP2(m_vertex[i]);
        ++matches;
    }
    return matches == 2;
}

CTaSegment2* CTaTriangleDelaunay::edgeShared(const CTaTriangleDelaunay& t) const
{
    CTaSegment2 edge;
    if (!FindSharedEdge(t, edge))
        return nullptr;
    return new CTaSegment2(edge);
}

bool CTaTriangleDelaunay::isInConflict(const CTaSegment2& s) const
{
    for (int i = 0; i < 3; ++i)
    {
        const CTaVector2& e0 = m_vertex[i];
        const CTaVector2& e1 = m_vertex[(i + 1) % 3];
        const CTaSegment2 edge(e0, e1);
        if (TaSegmentsCross(&s, &edge) == 1 && e0 != s.getP1() && e0 != s.getP2() && e1 != s.getP1() &&
            e1 != s.getP2())
            return true;
    }
    return false;
}

bool CTaTriangleDelaunay::operator==(const CTaTriangleDelaunay& other) const
{
    return m_vertex[0] == other.m_vertex[0] && m_vertex[1] == other.m_vertex[1] && m_vertex[2] == other.m_vertex[2];
}

int TaSegmentsCross(const CTaSegment2* s, const CTaSegment2* e)
{
    const CTaVector2& p1 = s->getP1();
    const CTaVector2& p2 = s->getP2();
    const CTaVector2& p3 = e->getP1();
    const CTaVector2& p4 = e->getP2();

    // The line of s as a1 x + b1 y + c1 = 0: e's ends on one side (or both on
    // it) means no crossing.
    const float a1 = p2.y - p1.y;
    const float b1 = p1.x - p2.x;
    const float c1 = p2.x * p1.y - p2.y * p1.x;
    if (TaDelaunaySign(a1 * p3.x + b1 * p3.y + c1) == TaDelaunaySign(a1 * p4.x + b1 * p4.y + c1))
        return 0;

    // The line of e: s's ends must be on different sides, and the lines must
    // not be parallel.
    const float a2 = p4.y - p3.y;
    const float b2 = p3.x - p4.x;
    const float c2 = p4.x * p3.y - p4.y * p3.x;
    if (TaDelaunaySign(a2 * p1.x + b2 * p1.y + c2) != TaDelaunaySign(a2 * p2.x + b2 * p2.y + c2) &&
        a1 * b2 - a2 * b1 != 0.0f)
        return 1;
    return 0;
}
