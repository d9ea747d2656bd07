#include "physics/TaDelaunay.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "math/TaVector3.h"
#include "physics/TaCollisionShape.h"
#include "scene/TaMovable.h"

namespace
{
float TaDelaunayDistance(const CTaVector2& a, const CTaVector2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The first non-null neighbour of t (slot order) that does not have p as a
// corner.
CTaTriangleDelaunay* TaDelaunayNeighborWithout(const CTaTriangleDelaunay& t, const CTaVector2& p)
{
    for (int k = 0; k < 3; ++k)
    {
        CTaTriangleDelaunay* n = t.GetNeighbor(k);
        if (n && !n->IsAPointOfTriangle(p))
            return n;
    }
    return nullptr;
}

// Every slot of n that points to from or from2 points to to afterwards.
void TaDelaunayRelink(CTaTriangleDelaunay* n, const CTaTriangleDelaunay* from, const CTaTriangleDelaunay* from2,
                      CTaTriangleDelaunay* to)
{
    if (!n)
        return;
    for (int k = 0; k < 3; ++k)
    {
        if (n->GetNeighbor(k) == from || (from2 && n->GetNeighbor(k) == from2))
            n->SetNeighbor(k, to);
    }
}

// The slot of t that should receive a new link: the first flagged slot that
// is empty, else the first empty slot; -1 when every slot is taken.
int TaDelaunayFreeSlot(const CTaTriangleDelaunay& t)
{
    for (int k = 0; k < 3; ++k)
    {
        if (!t.GetNeighbor(k) && t.IsNeighborMissing(k))
            return k;
    }
    for (int k = 0; k < 3; ++k)
    {
        if (!t.GetNeighbor(k))
            return k;
    }
    return -1;
}
}  // namespace

namespace
{
// Blocks of triangle storage given back by pools whose triangles are all gone,
// kept for the next triangulation (up to 64 MiB), so that it writes to
// memory the process holds already instead of faulting in fresh pages, block
// after block. Made on first use and never destroyed (pools that go while the
// process ends still find it). Thread-safe.
struct STaDelaunayBlockCache
{
    std::mutex lock;
    std::vector<void*> kept;
};

STaDelaunayBlockCache& TaDelaunayBlockCache()
{
    static STaDelaunayBlockCache* s_cache = new STaDelaunayBlockCache();
    return *s_cache;
}
}  // namespace

// Blocks of triangle storage; destroyed triangles' places are reused first.
class CTaDelaunay::CTrianglePool
{
public:
    CTrianglePool() = default;
    CTrianglePool(const CTrianglePool&) = delete;
    CTrianglePool& operator=(const CTrianglePool&) = delete;
    ~CTrianglePool()
    {
        if (m_alive != 0)
            return;  // triangles still in use elsewhere keep their storage
        STaDelaunayBlockCache& cache = TaDelaunayBlockCache();
        std::lock_guard<std::mutex> hold(cache.lock);
        for (void* block : m_blocks)
        {
            if (cache.kept.size() < KEPT_LIMIT)
                cache.kept.push_back(block);
            else
                ::operator delete(block);
        }
    }
    void* Take()
    {
        if (!m_free.empty())
        {
            void* place = m_free.back();
            m_free.pop_back();
            ++m_alive;
            return place;
        }
        if (m_used == BLOCK)
        {
            void* block = nullptr;
            {
                STaDelaunayBlockCache& cache = TaDelaunayBlockCache();
                std::lock_guard<std::mutex> hold(cache.lock);
                if (!cache.kept.empty())
                {
                    block = cache.kept.back();
                    cache.kept.pop_back();
                }
            }
            if (!block)
                block = ::operator new(sizeof(CTaTriangleDelaunay) * BLOCK);
            m_blocks.push_back(block);
            m_used = 0;
        }
        ++m_alive;
        return static_cast<CTaTriangleDelaunay*>(m_blocks.back()) + m_used++;
    }
    void Give(CTaTriangleDelaunay* t)
    {
        t->~CTaTriangleDelaunay();
        m_free.push_back(t);
        --m_alive;
    }

private:
    static constexpr size_t BLOCK = 256;
    // 64 MiB of kept blocks at most.
    static constexpr size_t KEPT_LIMIT = (size_t(64) << 20) / (sizeof(CTaTriangleDelaunay) * BLOCK);
    std::vector<void*> m_blocks;
    std::vector<void*> m_free;
    size_t m_used = BLOCK;
    size_t m_alive = 0;
};

CTaTriangleDelaunay* CTaDelaunay::NewTriangle(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c)
{
    return new (m_pool->Take()) CTaTriangleDelaunay(a, b, c);
}

void CTaDelaunay::DestroyTriangle(CTaTriangleDelaunay* t)
{
    m_pool->Give(t);
}

CTaDelaunay::CTaDelaunay() : m_pool(std::make_shared<CTrianglePool>()), m_hasSuperTriangle(false), m_lastResult(RESULT_OK)
{
    for (CTaVector2& corner : m_superTriangle)
        corner.SetNull();
}

CTaDelaunay::~CTaDelaunay() {}

// --- whole triangulation ------------------------------------------------------

bool CTaDelaunay::Triangulate(const CTaArray<CTaCollisionShape*>& shapes)
{
    m_shapes = shapes;
    m_missingEdges.SetCount(0);
    m_lastResult = RESULT_OK;
    Initialize();

    m_lastResult = ReadOutlines();
    BuildOutlineEdgeSet();
    if (m_lastResult != RESULT_OK)
        return false;
    // The list peaks below about three slots per point (empty slots
    // included): room for them at once instead of growing step by step.
    const int64_t expected = 3 * static_cast<int64_t>(m_outline.GetCount()) + 16;
    if (m_triangles.GetCapacity() < expected && expected < INT32_MAX)
    {
        m_triangles.SetCount(static_cast<int32_t>(expected));
        m_triangles.SetCount(0);
    }
    if (!InitDelaunay())
    {
        m_lastResult = RESULT_FLAT_CONTAINER;
        return false;
    }

    bool pointsInserted = true;
    for (int shape = 0; shape < m_shapes.GetCount(); ++shape)
    {
        // The container inserts point n (= point 0) too, which is a no-op; a
        // hole closes its outline with the edge back to point 0.
        const int n = OutlinePointCount(shape);
        const int last = shape == 0 ? n : n - 1;
        for (int i = 0; i <= n; ++i)
        {
            m_vertices.Remember(m_outlineEntry[m_outlineStart[shape] + i]);
            if (i <= last && !AddVertexCDT(OutlinePoint(shape, i)))
                pointsInserted = false;
            if (i > 0)
            {
                m_vertices.Remember(m_outlineEntry[m_outlineStart[shape] + i - 1]);
                AddEdgeCDT(CTaSegment2(OutlinePoint(shape, i - 1), OutlinePoint(shape, i)));
            }
            m_pointBuffer.SetCount(0);
        }
    }

    // Keep the triangles whose centroid is inside the container and outside
    // every hole; the list keeps its order.
    //
    // The vertex index is not kept up through these removals, which go all
    // over the area: it is emptied afterwards (later calls find a point's
    // triangles in the list).
    const int listed = m_triangles.GetCount();
    std::vector<uint8_t> drop;
    FindDropped(drop);
    m_skipVertexIndex = true;
    for (int index = 0; index < listed; ++index)
    {
        if (drop[index])
            RemoveTriangle(m_triangles[index], true);
    }
    m_skipVertexIndex = false;
    m_vertices.ClearTriangles();
    Compact();

    if (!pointsInserted)
        m_lastResult = RESULT_POINT_OUTSIDE;
    else if (m_missingEdges.GetCount() > 0)
        m_lastResult = RESULT_EDGE_NOT_INSERTED;
    return m_lastResult == RESULT_OK;
}

CTaDelaunay::EResult CTaDelaunay::ReadOutlines()
{
    m_outline.SetCount(0);
    m_outlineStart.SetCount(0);
    m_outlineStart.Add(0);
    if (m_shapes.GetCount() == 0)
        return RESULT_NO_CONTAINER;
    for (int shape = 0; shape < m_shapes.GetCount(); ++shape)
    {
        CTaCollisionShape* s = m_shapes[shape];
        if (!s)
            return RESULT_NO_CONTAINER;
        const int n = s->GetPointCount();
        if (n < 0)
            return RESULT_BAD_POINT;
        for (int i = 0; i < n; ++i)
        {
            const CTaMovable* point = s->GetPoint(i);
            if (!point)
                return RESULT_BAD_POINT;
            const CTaVector2 position = point->GetRelativePosition2();
            if (!std::isfinite(position.x) || !std::isfinite(position.y))
                return RESULT_BAD_POINT;
            m_outline.Add(CTaVector2(position.x, position.y));
        }
        if (n > 0)
        {
            const CTaVector2 first = m_outline[m_outlineStart[shape]];
            m_outline.Add(first);
        }
        else
        {
            // An empty outline still takes one slot so that the arithmetic of
            // OutlinePointCount holds (n = 0, no edges).
            m_outline.Add(CTaVector2(0.0f, 0.0f));
        }
        m_outlineStart.Add(m_outline.GetCount());
        if (shape == 0 && n < 3)
            return RESULT_TOO_FEW_POINTS;
    }
    return RESULT_OK;
}

void CTaDelaunay::Initialize()
{
    // Every triangle goes, so the links between them need no cutting.
    for (int i = 0; i < m_triangles.GetCount(); ++i)
        DestroyTriangle(m_triangles[i]);
    m_triangles.SetCount(0);
    m_emptySlots = 0;
    m_flatTriangles = 0;
    m_vertices.ClearTriangles();
    m_updateList.SetCount(0);
    m_pointBuffer.SetCount(0);
    m_hasSuperTriangle = false;
}

bool CTaDelaunay::InitDelaunay()
{
    if (m_outlineStart.GetCount() < 2 || OutlinePointCount(0) <= 0)
        return false;
    const int n = OutlinePointCount(0);
    float minX = OutlinePoint(0, 0).x, maxX = minX;
    float minY = OutlinePoint(0, 0).y, maxY = minY;
    for (int i = 1; i <= n; ++i)
    {
        const CTaVector2& p = OutlinePoint(0, i);
        minX = std::fmin(minX, p.x);
        maxX = std::fmax(maxX, p.x);
        minY = std::fmin(minY, p.y);
        maxY = std::fmax(maxY, p.y);
    }
    // A right triangle whose legs are four times the bounds' width and height;
    // its long side passes through the corner (maxX, maxY).
    const CTaVector2 c0(2.0f * minX - maxX, 2.0f * minY - maxY);
    const CTaVector2 c1(2.0f * minX - maxX, 3.0f * maxY - 2.0f * minY);
    const CTaVector2 c2(3.0f * maxX - 2.0f * minX, 2.0f * minY - maxY);
    // An area so small that the float products of the side tests underflow
    // (every point would lie on every line) cannot be triangulated either.
    if (!(maxX > minX) || !(maxY > minY) || !std::isfinite(c1.y) || !std::isfinite(c2.x) ||
        !std::isfinite(c0.x) || !std::isfinite(c0.y) ||
        !(static_cast<double>(maxX - minX) * (static_cast<double>(maxY) - minY) >= 1e-30))
        return false;
    m_superTriangle[0] = c0;
    m_superTriangle[1] = c1;
    m_superTriangle[2] = c2;
    AppendTriangle(NewTriangle(c0, c1, c2));
    m_hasSuperTriangle = true;
    return true;
}

// --- point insertion ------------------------------------------------------------

int CTaDelaunay::TriangleContainsP(const CTaVector2& p) const
{
    Compact();
    const int count = m_triangles.GetCount();
    for (int i = 0; i < count - 1; ++i)
    {
        if (m_triangles[i]->IsInTriangle(p))
            return i;
    }
    return count - 1;
}

bool CTaDelaunay::HasSuperTriangleCorner(const CTaTriangleDelaunay& t) const
{
    return m_hasSuperTriangle && (t.IsAPointOfTriangle(m_superTriangle[0]) || t.IsAPointOfTriangle(m_superTriangle[1]) ||
                                  t.IsAPointOfTriangle(m_superTriangle[2]));
}

bool CTaDelaunay::IsInsideSuperTriangle(const CTaVector2& p) const
{
    if (!m_hasSuperTriangle)
        return false;
    const CTaTriangleDelaunay super(m_superTriangle[0], m_superTriangle[1], m_superTriangle[2]);
    return super.IsInTriangle(p);
}

CTaTriangleDelaunay* CTaDelaunay::LocateTriangle(const CTaVector2& p) const
{
    int last = m_triangles.GetCount() - 1;
    while (last >= 0 && !m_triangles[last])
        --last;
    if (last < 0)
        return nullptr;
    CTaTriangleDelaunay* lastTriangle = m_triangles[last];

    // Walk from the newest triangle (next to the previous point, as outline
    // points come in order). The answer must be the one a scan in list order
    // gives: the first triangle containing p. Another triangle can contain p
    // only where p lies on, or within rounding of, an edge of the one
    // reached (then the triangle across that edge) or a corner (then any
    // triangle at that corner), so the earliest of those is taken. "Within
    // rounding" is taken generously: 1e-4 of the size of the edge test's
    // terms, where float rounding is below 1e-6.
    CTaTriangleDelaunay* reached = m_flatTriangles == 0 ? WalkTo(lastTriangle, p) : nullptr;
    if (reached)
    {
        CTaTriangleDelaunay* best = nullptr;
        auto consider = [&](CTaTriangleDelaunay* t) {
            if (t != lastTriangle && (!best || t->m_listIndex < best->m_listIndex) && t->IsInTriangle(p))
                best = t;
        };
        consider(reached);
        bool nearEdge[3];
        for (int k = 0; k < 3; ++k)
        {
            const CTaVector2& a = reached->GetVertex(k);
            const CTaVector2& b = reached->GetVertex((k + 1) % 3);
            const float side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            const float edgeSize = std::fabs(b.x - a.x) + std::fabs(b.y - a.y);
            const float tolerance = 1e-4f * edgeSize * (edgeSize + std::fabs(p.x - a.x) + std::fabs(p.y - a.y));
            nearEdge[k] = !(side < -tolerance);
            if (!nearEdge[k])
                continue;
            for (int m = 0; m < 3; ++m)
            {
                CTaTriangleDelaunay* n = reached->GetNeighbor(m);
                if (n && n->IsAPointOfTriangle(a) && n->IsAPointOfTriangle(b))
                    consider(n);
            }
        }
        for (int k = 0; k < 3; ++k)
        {
            // Corner k joins edge k - 1 and edge k.
            if (!nearEdge[k] || !nearEdge[(k + 2) % 3])
                continue;
            CollectFan(reached->GetVertex(k), m_fan);
            for (CTaTriangleDelaunay* t : m_fan)
                consider(t);
        }
        return best ? best : lastTriangle;
    }

    for (int i = 0; i < last; ++i)
    {
        CTaTriangleDelaunay* t = m_triangles[i];
        if (t && t->IsInTriangle(p))
            return t;
    }
    return lastTriangle;
}

CTaTriangleDelaunay* CTaDelaunay::WalkTo(CTaTriangleDelaunay* start, const CTaVector2& p) const
{
    CTaTriangleDelaunay* t = start;
    const int limit = m_triangles.GetCount();
    for (int step = 0; step < limit; ++step)
    {
        // The same edge tests as IsInTriangle, edge k from corner k to k + 1;
        // the first edge tried turns with the step so that the walk cannot
        // circle forever around a point it keeps missing.
        CTaTriangleDelaunay* next = nullptr;
        bool outside = false;
        for (int j = 0; j < 3 && !next; ++j)
        {
            const int k = (j + step) % 3;
            const CTaVector2& a = t->GetVertex(k);
            const CTaVector2& b = t->GetVertex((k + 1) % 3);
            if ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) <= 0.0f)
                continue;
            outside = true;
            for (int m = 0; m < 3; ++m)
            {
                CTaTriangleDelaunay* n = t->GetNeighbor(m);
                if (n && n->IsAPointOfTriangle(a) && n->IsAPointOfTriangle(b))
                {
                    next = n;
                    break;
                }
            }
        }
        if (!outside)
            return t;
        if (!next)
            return nullptr;
        t = next;
    }
    return nullptr;
}

CTaTriangleDelaunay* CTaDelaunay::ClosestTriangleOf(const CTaVector2& p) const
{
    // The triangle whose worst edge test, scaled by the edge's length (a
    // signed distance), is the smallest: the one p lies on within rounding.
    // The last listed triangle when none is nearer than infinity.
    CTaTriangleDelaunay* best = nullptr;
    for (int i = m_triangles.GetCount() - 1; i >= 0 && !best; --i)
        best = m_triangles[i];
    float bestDistance = INFINITY;
    for (int i = 0; i < m_triangles.GetCount(); ++i)
    {
        if (!m_triangles[i])
            continue;
        const CTaTriangleDelaunay& t = *m_triangles[i];
        float worst = -INFINITY;
        for (int k = 0; k < 3; ++k)
        {
            const CTaVector2& a = t.GetVertex(k);
            const CTaVector2& b = t.GetVertex((k + 1) % 3);
            const float length = TaDelaunayDistance(a, b);
            const float side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            const float distance = length > 0.0f ? side / length : side;
            worst = std::fmax(worst, distance);
        }
        if (worst < bestDistance)
        {
            bestDistance = worst;
            best = m_triangles[i];
        }
    }
    return best;
}

bool CTaDelaunay::AddVertexCDT(const CTaVector2& p)
{
    // A point outside the super-triangle has no triangle to go into; placing
    // it in an arbitrary one would fold the mesh over itself.
    if (!IsInsideSuperTriangle(p))
        return false;
    CompactIfSparse();

    CTaTriangleDelaunay* found = LocateTriangle(p);
    if (!found)
        return false;
    if (!found->IsInTriangle(p))
    {
        // Rounding can leave a point that lies on an edge outside both
        // triangles' tests; take the triangle it is nearest to.
        found = ClosestTriangleOf(p);
    }
    if (found->IsAPointOfTriangle(p))
        return true;

    DivideTriangle(found, p);

    // Lawson flips, first in first out, starting from the three new triangles.
    CTaArray<CTaTriangleDelaunay*> queue;
    const int count = m_triangles.GetCount();
    for (int i = count - 3; i < count; ++i)
        queue.Add(m_triangles[i]);
    for (int head = 0; head < queue.GetCount(); ++head)
    {
        CTaTriangleDelaunay* t = queue[head];
        CTaTriangleDelaunay* n = OpposedTriangle(*t, p);
        if (!n || !IsInCircle(*n, p))
            continue;
        CTaSegment2 edge;
        if (!t->FindSharedEdge(*n, edge))
            continue;
        // Outline edges are never flipped away, also those of holes whose
        // turn has not come yet.
        if (IsOutlineEdgeOf(*t, edge.getP1(), edge.getP2()))
            continue;
        // Nor is a diagonal of a quadrilateral that is not convex: that flip
        // would fold the mesh over itself. It happens only next to a zero-area
        // triangle, such as the one left on the super-triangle's long side
        // when the container has a corner at (maxX, maxY).
        if (!IsFlippable(*t, *n, edge))
            continue;
        if (Swap(t, n))
        {
            const int newCount = m_triangles.GetCount();
            queue.Add(m_triangles[newCount - 2]);
            queue.Add(m_triangles[newCount - 1]);
        }
    }
    return true;
}

void CTaDelaunay::DivideInTriangle(int index, const CTaVector2& p)
{
    Compact();
    DivideTriangle(m_triangles[index], p);
}

void CTaDelaunay::DivideTriangle(CTaTriangleDelaunay* t, const CTaVector2& p)
{
    const CTaVector2 q[3] = {t->GetVertex(0), t->GetVertex(1), t->GetVertex(2)};

    CTaTriangleDelaunay* created[3];
    for (int e = 0; e < 3; ++e)
    {
        created[e] = NewTriangle(q[e], q[(e + 1) % 3], p);
        HandOverEntries(created[e], t, e > 0 ? created[0] : nullptr);
        AppendTriangle(created[e]);
    }

    // The neighbour across each old edge: the last non-null slot of t whose
    // triangle has both ends of the edge.
    CTaTriangleDelaunay* outside[3] = {nullptr, nullptr, nullptr};
    for (int e = 0; e < 3; ++e)
    {
        const CTaSegment2 edge(q[e], q[(e + 1) % 3]);
        for (int k = 0; k < 3; ++k)
        {
            CTaTriangleDelaunay* n = t->GetNeighbor(k);
            if (n && n->IsASegmentOfTriangle(edge))
                outside[e] = n;
        }
    }

    // A = created[0] on (q0, q1), B = created[1] on (q1, q2), C = created[2]
    // on (q2, q0); the outside neighbour of each takes its own slot number.
    CTaTriangleDelaunay* a = created[0];
    CTaTriangleDelaunay* b = created[1];
    CTaTriangleDelaunay* c = created[2];
    a->SetNeighbor(0, outside[0]);
    a->SetNeighbor(1, b);
    a->SetNeighbor(2, c);
    b->SetNeighbor(0, a);
    b->SetNeighbor(1, outside[1]);
    b->SetNeighbor(2, c);
    c->SetNeighbor(0, a);
    c->SetNeighbor(1, b);
    c->SetNeighbor(2, outside[2]);
    for (int e = 0; e < 3; ++e)
        TaDelaunayRelink(outside[e], t, nullptr, created[e]);

    RemoveTriangle(t, true);
}

CTaTriangleDelaunay* CTaDelaunay::OpposedTriangle(const CTaTriangleDelaunay& t, const CTaVector2& p) const
{
    return TaDelaunayNeighborWithout(t, p);
}

bool CTaDelaunay::IsInCircle(const CTaTriangleDelaunay& t, const CTaVector2& p) const
{
    if (t.IsAPointOfTriangle(p))
        return false;
    const CTaVector2& centre = t.GetCentrum();
    return TaDelaunayDistance(p, centre) <= TaDelaunayDistance(t.GetVertex(0), centre);
}

bool CTaDelaunay::IsFlippable(const CTaTriangleDelaunay& t1, const CTaTriangleDelaunay& t2, const CTaSegment2& edge)
{
    // The ends of the shared edge must lie strictly on both sides of the new
    // diagonal a-b. Products in double so that nearly flat cases decide the
    // same way from both sides.
    const CTaVector2 a = t1.OpposedVector(&edge);
    const CTaVector2 b = t2.OpposedVector(&edge);
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const CTaVector2& e0 = edge.getP1();
    const CTaVector2& e1 = edge.getP2();
    const double s0 = dx * (static_cast<double>(e0.y) - a.y) - dy * (static_cast<double>(e0.x) - a.x);
    const double s1 = dx * (static_cast<double>(e1.y) - a.y) - dy * (static_cast<double>(e1.x) - a.x);
    return (s0 > 0.0 && s1 < 0.0) || (s0 < 0.0 && s1 > 0.0);
}

bool CTaDelaunay::Swap(CTaTriangleDelaunay* t1, CTaTriangleDelaunay* t2)
{
    CTaSegment2 edge;
    if (!t1->FindSharedEdge(*t2, edge))
        return false;
    const CTaVector2 e0 = edge.getP1();
    const CTaVector2 e1 = edge.getP2();
    const CTaVector2 a = t1->OpposedVector(&edge);
    const CTaVector2 b = t2->OpposedVector(&edge);

    CTaTriangleDelaunay* n1 = NewTriangle(a, b, e0);
    CTaTriangleDelaunay* n2 = NewTriangle(a, b, e1);

    // m1, m2 lie across t1's outer edges (a, e1) and (a, e0); m3, m4 across
    // t2's outer edges (b, e1) and (b, e0).
    CTaTriangleDelaunay* m1 = TaDelaunayNeighborWithout(*t1, e0);
    CTaTriangleDelaunay* m2 = TaDelaunayNeighborWithout(*t1, e1);
    CTaTriangleDelaunay* m3 = TaDelaunayNeighborWithout(*t2, e0);
    CTaTriangleDelaunay* m4 = TaDelaunayNeighborWithout(*t2, e1);

    n1->SetNeighbor(0, m2);
    n1->SetNeighbor(1, n2);
    n1->SetNeighbor(2, m4);
    n2->SetNeighbor(0, m1);
    n2->SetNeighbor(1, n1);
    n2->SetNeighbor(2, m3);
    TaDelaunayRelink(m1, t1, t2, n2);
    TaDelaunayRelink(m3, t1, t2, n2);
    TaDelaunayRelink(m2, t1, t2, n1);
    TaDelaunayRelink(m4, t1, t2, n1);

    HandOverEntries(n1, t1, t2);
    HandOverEntries(n2, t1, t2);
    RemoveTriangle(t2, true);
    RemoveTriangle(t1, true);
    AppendTriangle(n1);
    AppendTriangle(n2);
    return true;
}

// --- constraint edges -----------------------------------------------------------

void CTaDelaunay::NoteMissingEdge(const CTaSegment2& s)
{
    m_missingEdges.Add(s);
}

bool CTaDelaunay::IsFlat(const CTaTriangleDelaunay& t)
{
    // A zero-area triangle "crosses" every segment through its corners; it
    // cannot start a walk.
    const CTaVector2& a = t.GetVertex(0);
    const CTaVector2& b = t.GetVertex(1);
    const CTaVector2& c = t.GetVertex(2);
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
               (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y) ==
           0.0;
}

bool CTaDelaunay::HasEdge(const CTaVector2& a, const CTaVector2& b) const
{
    return CollectFan(a, m_fan, &b);
}

uint64_t CTaDelaunay::PointKey(const CTaVector2& p)
{
    // + 0.0f turns -0 into +0 so that keys compare like the points do.
    const float x = p.x + 0.0f;
    const float y = p.y + 0.0f;
    uint32_t bx;
    uint32_t by;
    std::memcpy(&bx, &x, sizeof(bx));
    std::memcpy(&by, &y, sizeof(by));
    return (static_cast<uint64_t>(bx) << 32) | by;
}

bool CTaDelaunay::CollectFan(const CTaVector2& v, std::vector<CTaTriangleDelaunay*>& fan, const CTaVector2* stopAt) const
{
    fan.clear();
    const SVertexEntry* entry = m_vertices.Find(PointKey(v));
    if (!entry || !entry->triangle || !entry->triangle->IsAPointOfTriangle(v))
    {
        for (int i = 0; i < m_triangles.GetCount(); ++i)
        {
            if (m_triangles[i] && m_triangles[i]->IsAPointOfTriangle(v))
            {
                fan.push_back(m_triangles[i]);
                if (stopAt && m_triangles[i]->IsAPointOfTriangle(*stopAt))
                    return true;
            }
        }
        return false;
    }
    fan.push_back(entry->triangle);
    for (size_t i = 0; i < fan.size(); ++i)
    {
        if (stopAt && fan[i]->IsAPointOfTriangle(*stopAt))
            return true;
        for (int k = 0; k < 3; ++k)
        {
            CTaTriangleDelaunay* n = fan[i]->GetNeighbor(k);
            if (n && n->IsAPointOfTriangle(v) && std::find(fan.begin(), fan.end(), n) == fan.end())
                fan.push_back(n);
        }
    }
    return false;
}

void CTaDelaunay::CompactIfSparse()
{
    if (m_emptySlots > 64 && m_emptySlots * 2 > m_triangles.GetCount())
        Compact();
}

bool CTaDelaunay::AddEdgeCDT(const CTaSegment2& s)
{
    m_pointBuffer.SetCount(0);
    if (s.getP1() == s.getP2())
        return true;
    CompactIfSparse();

    // lo is the end with the smaller x (on equal x, s's second point).
    const CTaVector2 lo = s.getP1().x < s.getP2().x ? s.getP1() : s.getP2();
    const CTaVector2 hi = s.getP1().x < s.getP2().x ? s.getP2() : s.getP1();
    const CTaVector2 d = hi - lo;
    auto side = [&](const CTaVector2& q) { return (q.y - lo.y) * d.x - (q.x - lo.x) * d.y; };

    // An edge that is already there needs nothing. (Without degenerate
    // triangles no triangle at lo crosses an existing edge anyway; a zero-area
    // triangle along the super-triangle's border can.)
    if (HasEdge(lo, hi))
        return true;

    // Start: the last listed triangle at lo that s crosses.
    CTaTriangleDelaunay* start = nullptr;
    CollectFan(lo, m_fan);
    for (CTaTriangleDelaunay* t : m_fan)
    {
        if ((!start || t->m_listIndex > start->m_listIndex) && !t->m_flat && t->isInConflict(s))
            start = t;
    }
    if (!start)
    {
        // Nothing crosses s although it is not an edge: an end point is
        // missing, or s is blocked in a way the walk cannot see.
        NoteMissingEdge(s);
        return false;
    }

    // Walk from lo to hi through the crossed triangles. Nothing is removed
    // until the walk has reached hi: a walk that stops leaves the
    // triangulation exactly as it was.
    CTaArray<CTaTriangleDelaunay*> crossed;
    CTaVector2 pivot = lo;
    CTaTriangleDelaunay* t = start;
    bool stopped = false;
    while (!t->IsAPointOfTriangle(hi))
    {
        CTaTriangleDelaunay* n = TaDelaunayNeighborWithout(*t, pivot);
        AddPointBuff(*t, s);
        crossed.Add(t);
        if (!n || crossed.Find(n) >= 0)
        {
            stopped = true;  // no triangle across the exit side, or a loop
            break;
        }
        CTaSegment2 shared;
        if (!t->FindSharedEdge(*n, shared) || IsOutlineEdgeOf(*t, shared.getP1(), shared.getP2()))
        {
            stopped = true;  // broken links, or s crosses another outline edge
            break;
        }
        // far: the corner of n that is not one of t's (the last such).
        CTaVector2 far = n->GetVertex(0);
        for (int k = 0; k < 3; ++k)
        {
            if (!t->IsAPointOfTriangle(n->GetVertex(k)))
                far = n->GetVertex(k);
        }
        // The next pivot is the end of the shared edge on far's side of s.
        const CTaVector2& e0 = shared.getP1();
        const CTaVector2& e1 = shared.getP2();
        if (side(far) >= 0.0f)
            pivot = side(e0) >= 0.0f ? e0 : e1;
        else
            pivot = side(e0) < 0.0f ? e0 : e1;
        t = n;
    }
    if (!stopped)
    {
        crossed.Add(t);
        // A removed corner exactly on s would end up inside the new edge.
        for (int i = 0; i < m_pointBuffer.GetCount(); ++i)
        {
            if (side(m_pointBuffer[i]) == 0.0f)
            {
                stopped = true;
                break;
            }
        }
    }
    if (stopped)
    {
        m_pointBuffer.SetCount(0);
        NoteMissingEdge(s);
        return false;
    }

    m_cavityBorder.clear();
    for (int i = 0; i < crossed.GetCount(); ++i)
    {
        for (int k = 0; k < 3; ++k)
        {
            CTaTriangleDelaunay* n = crossed[i]->GetNeighbor(k);
            if (n && crossed.Find(n) < 0 &&
                std::find(m_cavityBorder.begin(), m_cavityBorder.end(), n) == m_cavityBorder.end())
                m_cavityBorder.push_back(n);
        }
    }
    for (int i = 0; i < crossed.GetCount(); ++i)
        RemoveTriangle(crossed[i], true);

    // Retriangulate both sides of the new edge, each in walk order.
    CTaArray<CTaVector2> left;
    CTaArray<CTaVector2> right;
    for (int i = 0; i < m_pointBuffer.GetCount(); ++i)
    {
        if (side(m_pointBuffer[i]) >= 0.0f)
            right.Add(m_pointBuffer[i]);
        else
            left.Add(m_pointBuffer[i]);
    }
    const CTaSegment2 base(lo, hi);
    TriangulatePseudoDelaunay(left, base);
    TriangulatePseudoDelaunay(right, base);
    m_useCavityBorder = true;
    UpdateNeighbors();
    m_useCavityBorder = false;
    m_cavityBorder.clear();
    return true;
}

void CTaDelaunay::AddPointBuff(const CTaTriangleDelaunay& t, const CTaSegment2& s)
{
    for (int k = 0; k < 3; ++k)
    {
        const CTaVector2& v = t.GetVertex(k);
        if (v == s.getP1() || v == s.getP2() || m_pointBuffer.Find(v) >= 0)
            continue;
        m_pointBuffer.Add(v);
    }
}

void CTaDelaunay::TriangulatePseudoDelaunay(const CTaArray<CTaVector2>& points, const CTaSegment2& base)
{
    TriangulatePseudoDelaunay(points.GetData(), points.GetCount(), base.getP1(), base.getP2());
}

void CTaDelaunay::TriangulatePseudoDelaunay(const CTaVector2* points, int count, const CTaVector2& a,
                                            const CTaVector2& b)
{
    if (count <= 0)
        return;
    int best = 0;
    if (count > 1)
    {
        // The point whose circle through a and b holds no later candidate:
        // each point inside the current best's circle takes its place.
        CTaTriangleDelaunay candidate(a, b, points[0]);
        for (int i = 1; i < count; ++i)
        {
            const CTaVector2& q = points[i];
            if (candidate.IsAPointOfTriangle(q))
                continue;
            const CTaVector2& centre = candidate.GetCentrum();
            if (TaDelaunayDistance(q, centre) <= TaDelaunayDistance(candidate.GetVertex(0), centre))
            {
                best = i;
                candidate = CTaTriangleDelaunay(a, b, points[best]);
            }
        }
        const CTaVector2 c = points[best];
        TriangulatePseudoDelaunay(points, best, a, c);
        TriangulatePseudoDelaunay(points + best + 1, count - best - 1, c, b);
    }
    m_updateList.Add(CreateTriangle(CTaSegment2(a, b), points[best], true));
}

void CTaDelaunay::UpdateNeighbors()
{
    for (int i = 0; i < m_updateList.GetCount(); ++i)
    {
        CTaTriangleDelaunay* t = m_updateList[i];
        if (t->IsNeighborMissing(0) || t->IsNeighborMissing(1) || t->IsNeighborMissing(2))
            UpdateTriangleNeighbors(t);
    }
    m_updateList.SetCount(0);
}

int CTaDelaunay::FindEdgeNeighbors(const CTaTriangleDelaunay* t, CTaTriangleDelaunay* found[3]) const
{
    const CTaVector2& v0 = t->GetVertex(0);
    const CTaVector2& v1 = t->GetVertex(1);
    const CTaVector2& v2 = t->GetVertex(2);
    auto sharesAnEdge = [&](const CTaTriangleDelaunay* c) {
        const bool has0 = c->IsAPointOfTriangle(v0);
        const bool has1 = c->IsAPointOfTriangle(v1);
        const bool has2 = c->IsAPointOfTriangle(v2);
        return (has0 && has1 && !has2) || (has1 && has2 && !has0) || (has0 && has2 && !has1);
    };
    int count = 0;
    if (!m_useCavityBorder)
    {
        for (int i = 0; i < m_triangles.GetCount() && count < 3; ++i)
        {
            CTaTriangleDelaunay* c = m_triangles[i];
            if (c && sharesAnEdge(c))
                found[count++] = c;
        }
        return count;
    }
    // The earliest three (by list slot) of the cavity's border and the new
    // triangles, kept sorted as they are found.
    auto offer = [&](CTaTriangleDelaunay* c) {
        if (!sharesAnEdge(c))
            return;
        int at = count < 3 ? count : 3;
        while (at > 0 && found[at - 1]->m_listIndex > c->m_listIndex)
            --at;
        if (at >= 3)
            return;
        for (int k = (count < 3 ? count : 2); k > at; --k)
            found[k] = found[k - 1];
        found[at] = c;
        if (count < 3)
            ++count;
    };
    for (CTaTriangleDelaunay* c : m_cavityBorder)
        offer(c);
    for (int i = 0; i < m_updateList.GetCount(); ++i)
        offer(m_updateList[i]);
    return count;
}

void CTaDelaunay::UpdateTriangleNeighbors(CTaTriangleDelaunay* t)
{
    // Up to three listed triangles that share an edge with t (two of its
    // corners and not the third), in list order.
    CTaTriangleDelaunay* candidates[3];
    const int candidateCount = FindEdgeNeighbors(t, candidates);

    // Link each candidate both ways exactly once: in t a flagged empty slot
    // (or any empty one), in the candidate its first flagged empty slot (or
    // any empty one). A slot that already holds a link is never overwritten.
    for (int i = 0; i < candidateCount; ++i)
    {
        CTaTriangleDelaunay* c = candidates[i];
        if (!t->IsInNeighbor(c))
        {
            const int slot = TaDelaunayFreeSlot(*t);
            if (slot < 0)
                continue;
            t->SetNeighbor(slot, c);
            t->SetNeighborMissing(slot, false);
        }
        if (!c->IsInNeighbor(t))
        {
            const int slot = TaDelaunayFreeSlot(*c);
            if (slot >= 0)
            {
                c->SetNeighbor(slot, t);
                c->SetNeighborMissing(slot, false);
            }
            else
            {
                // The candidate has no room: take the one-sided link back so
                // that links stay symmetric.
                for (int k = 0; k < 3; ++k)
                {
                    if (t->GetNeighbor(k) == c)
                        t->SetNeighbor(k, nullptr);
                }
            }
        }
    }
    // Slots without a neighbour stay null; their search is over.
    for (int k = 0; k < 3; ++k)
        t->SetNeighborMissing(k, false);
}

// --- list management --------------------------------------------------------------

void CTaDelaunay::DeleteTriangle(int index, bool destroy)
{
    Compact();
    RemoveTriangle(m_triangles[index], destroy);
}

void CTaDelaunay::RemoveTriangle(CTaTriangleDelaunay* t, bool destroy)
{
    for (int k = 0; k < 3; ++k)
    {
        CTaTriangleDelaunay* n = t->GetNeighbor(k);
        if (!n)
            continue;
        for (int m = 0; m < 3; ++m)
        {
            if (n->GetNeighbor(m) == t)
            {
                n->SetNeighbor(m, nullptr);
                if (destroy)
                    n->SetNeighborMissing(m, true);
            }
        }
    }
    // Each vertex entry naming t moves to a neighbour at that vertex.
    for (int k = 0; k < 3 && !m_skipVertexIndex; ++k)
    {
        const CTaVector2& v = t->GetVertex(k);
        SVertexEntry* entry =
            t->m_entryOwner == m_serial.value ? t->m_vertexEntry[k] : m_vertices.Find(PointKey(v));
        if (!entry || entry->triangle != t)
            continue;
        CTaTriangleDelaunay* other = nullptr;
        for (int m = 0; m < 3 && !other; ++m)
        {
            CTaTriangleDelaunay* n = t->GetNeighbor(m);
            if (n && n->IsAPointOfTriangle(v))
                other = n;
        }
        entry->triangle = other;
    }
    int slot = t->m_listIndex;
    if (slot < 0 || slot >= m_triangles.GetCount() || m_triangles[slot] != t)
        slot = m_triangles.Find(t);  // not numbered by this list (a shared copy's triangle)
    if (slot >= 0)
    {
        m_triangles[slot] = nullptr;
        ++m_emptySlots;
        if (t->m_flat)
            --m_flatTriangles;
    }
    t->m_listIndex = -1;
    if (destroy)
        DestroyTriangle(t);
}

void CTaDelaunay::Compact() const
{
    if (m_emptySlots == 0)
        return;
    int kept = 0;
    for (int i = 0; i < m_triangles.GetCount(); ++i)
    {
        CTaTriangleDelaunay* t = m_triangles[i];
        if (!t)
            continue;
        t->m_listIndex = kept;
        m_triangles[kept++] = t;
    }
    m_triangles.SetCount(kept);
    m_emptySlots = 0;
}

void CTaDelaunay::AppendTriangle(CTaTriangleDelaunay* t)
{
    const bool handedOver = t->m_entryOwner == m_serial.value;
    for (int k = 0; k < 3; ++k)
    {
        SVertexEntry* entry = handedOver ? t->m_vertexEntry[k] : nullptr;
        if (!entry)
            entry = m_vertices.FindOrAdd(PointKey(t->GetVertex(k)));
        t->m_vertexEntry[k] = entry;
        entry->triangle = t;
    }
    t->m_entryOwner = m_serial.value;
    t->m_listIndex = m_triangles.GetCount();
    m_triangles.Add(t);
    t->m_flat = IsFlat(*t);
    if (t->m_flat)
        ++m_flatTriangles;
}

void CTaDelaunay::DeleteTriangle(CTaTriangleDelaunay* t, bool destroy)
{
    Compact();
    for (int i = 0; i < m_triangles.GetCount(); ++i)
    {
        if (*m_triangles[i] == *t)
        {
            DeleteTriangle(i, destroy);
            return;
        }
    }
}

CTaTriangleDelaunay* CTaDelaunay::CreateTriangle(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c)
{
    CTaTriangleDelaunay* t = NewTriangle(a, b, c);
    AppendTriangle(t);
    return t;
}

CTaTriangleDelaunay* CTaDelaunay::CreateTriangle(const CTaSegment2& s, const CTaVector2& p, bool flagged)
{
    CTaTriangleDelaunay* t = NewTriangle(s.getP1(), s.getP2(), p);
    if (flagged)
    {
        for (int k = 0; k < 3; ++k)
            t->SetNeighborMissing(k, true);
    }
    AppendTriangle(t);
    return t;
}

// --- outlines -----------------------------------------------------------------------

void CTaDelaunay::BuildOutlineEdgeSet()
{
    // Triangulate has just emptied the list, so no entry holds a triangle.
    m_vertices.Clear();
    m_extraOutlineEdges.clear();
    const int total = m_outline.GetCount();
    m_vertices.Reserve(total + 3);  // and the super-triangle's corners
    auto join = [&](uint64_t a, uint64_t b) {
        SVertexEntry* entry = m_vertices.FindOrAdd(a);
        for (int k = 0; k < entry->outlineNeighborCount && k < 2; ++k)
        {
            if (entry->outlineNeighbor[k] == b)
                return;
        }
        if (entry->outlineNeighborCount < 2)
            entry->outlineNeighbor[entry->outlineNeighborCount] = b;
        else
            m_extraOutlineEdges.emplace_back(a, b);
        ++entry->outlineNeighborCount;
    };
    for (int shape = 0; shape + 1 < m_outlineStart.GetCount(); ++shape)
    {
        const int first = m_outlineStart[shape];
        const int end = m_outlineStart[shape + 1] - 1;  // index of the closing point
        for (int j = first; j < end && j + 1 < total; ++j)
        {
            const uint64_t a = PointKey(m_outline[j]);
            const uint64_t b = PointKey(m_outline[j + 1]);
            join(a, b);
            join(b, a);
        }
    }
    std::sort(m_extraOutlineEdges.begin(), m_extraOutlineEdges.end());
    m_extraOutlineEdges.erase(std::unique(m_extraOutlineEdges.begin(), m_extraOutlineEdges.end()),
                              m_extraOutlineEdges.end());
    // Each edge between distinct points is listed at both of its ends.
    int64_t ends = 0;
    m_vertices.ForEach([&](const SVertexEntry& entry) {
        for (int k = 0; k < entry.outlineNeighborCount && k < 2; ++k)
            ends += entry.outlineNeighbor[k] != entry.key ? 1 : 0;
    });
    for (const auto& edge : m_extraOutlineEdges)
        ends += edge.first != edge.second ? 1 : 0;
    m_outlineEdgeCount = ends % 2 == 0 ? ends / 2 : -1;
    m_outlineEntry.assign(total, nullptr);
    for (int j = 0; j < total; ++j)
        m_outlineEntry[j] = m_vertices.FindOrAdd(PointKey(m_outline[j]));
    // The indexes of the inside tests are made when first asked for (most
    // triangulations test a few centroids only, edge by edge).
    m_outlineIndex.clear();
    m_holeGrid = SHoleGrid();
    m_holeGridPending = false;
    if (m_lastResult == RESULT_OK)
    {
        m_outlineIndex.resize(m_outlineStart.GetCount() - 1);
        m_holeGridPending = true;
    }
}

namespace
{
// The x range a crossing computed on edge (pi, pj) can take: its own x range
// widened by far more than the three roundings of the computation can move
// it (each at most half a unit in the last place of a value no larger than
// |pi.x| + |pj.x|), then rounded outwards to float. Unbounded when the
// difference of the x values could overflow.
void TaDelaunayCrossingRange(const CTaVector2& pi, const CTaVector2& pj, float& loX, float& hiX)
{
    const double ax = std::fabs(static_cast<double>(pi.x));
    const double bx = std::fabs(static_cast<double>(pj.x));
    if (ax > 1e37 || bx > 1e37)
    {
        loX = -INFINITY;
        hiX = INFINITY;
        return;
    }
    const double margin = 1e-5 * (ax + bx) + 1e-40;
    const double lo = std::fmin(pi.x, pj.x) - margin;
    const double hi = std::fmax(pi.x, pj.x) + margin;
    loX = static_cast<float>(lo);
    if (loX > lo)
        loX = std::nextafter(loX, -INFINITY);
    hiX = static_cast<float>(hi);
    if (hiX < hi)
        hiX = std::nextafter(hiX, INFINITY);
}


// A key whose unsigned order is the order of the finite or infinite float f.
uint32_t TaDelaunayOrderKey(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

// Sorts keys made as (order key << 32 | index) with the indexes ascending:
// by the high half, equal ones kept in order (so, as a whole, ascending).
// Least significant byte first, a byte's pass skipped when every key has
// the same value there.
void TaDelaunaySortKeys(std::vector<uint64_t>& keys)
{
    if (keys.size() < 256)
    {
        std::sort(keys.begin(), keys.end());
        return;
    }
    std::vector<uint64_t> scratch(keys.size());
    for (int shift = 32; shift < 64; shift += 8)
    {
        size_t count[257] = {};
        for (const uint64_t key : keys)
            ++count[((key >> shift) & 0xff) + 1];
        bool oneValue = false;
        for (int b = 0; b < 256; ++b)
            oneValue = oneValue || count[b + 1] == keys.size();
        if (oneValue)
            continue;
        for (int b = 0; b < 256; ++b)
            count[b + 1] += count[b];
        for (const uint64_t key : keys)
            scratch[count[(key >> shift) & 0xff]++] = key;
        keys.swap(scratch);
    }
}
}  // namespace

void CTaDelaunay::EnsureOutlineIndex(int shape) const
{
    if (shape >= 0 && shape < static_cast<int>(m_outlineIndex.size()) && !m_outlineIndex[shape].built)
        BuildOutlineIndex(shape, m_outlineIndex[shape]);
}

int CTaDelaunay::SOutlineIndex::BucketOf(float y) const
{
    const float bucket = (y - ys.front()) * yBucketScale;
    if (!(bucket > 0.0f))
        return 0;
    const int last = static_cast<int>(ys.size()) - 1;
    return bucket >= static_cast<float>(last) ? last : static_cast<int>(bucket);
}

void CTaDelaunay::BuildOutlineIndex(int shape, SOutlineIndex& index) const
{
    index = SOutlineIndex();
    index.built = true;
    const int n = OutlinePointCount(shape);
    if (n <= 0)
        return;
    index.minY = OutlinePoint(shape, 0).y;
    index.maxY = index.minY;
    index.loX = INFINITY;
    index.hiX = -INFINITY;
    std::vector<std::pair<float, float>> range(n);  // (hiX, loX) of each edge
    for (int j = 0; j < n; ++j)
    {
        index.minY = std::fmin(index.minY, OutlinePoint(shape, j).y);
        index.maxY = std::fmax(index.maxY, OutlinePoint(shape, j).y);
        TaDelaunayCrossingRange(OutlinePoint(shape, j), OutlinePoint(shape, j + 1), range[j].second, range[j].first);
        index.loX = std::fmin(index.loX, range[j].second);
        index.hiX = std::fmax(index.hiX, range[j].first);
    }
    index.direct = n <= 16;
    if (index.direct)
        return;

    // Each point's rank among the distinct heights, from one sort of
    // (height, point) keys; -0 and +0 sort next to each other and count as
    // one height, as they compare equal.
    std::vector<uint64_t> keys(n);
    for (int j = 0; j < n; ++j)
        keys[j] = (static_cast<uint64_t>(TaDelaunayOrderKey(OutlinePoint(shape, j).y)) << 32) | static_cast<uint32_t>(j);
    TaDelaunaySortKeys(keys);
    std::vector<int32_t> rank(n);
    index.ys.clear();
    for (const uint64_t key : keys)
    {
        const int j = static_cast<int>(key & 0xffffffffu);
        const float y = OutlinePoint(shape, j).y;
        if (index.ys.empty() || index.ys.back() != y)
            index.ys.push_back(y);
        rank[j] = static_cast<int32_t>(index.ys.size()) - 1;
    }
    const int intervals = static_cast<int>(index.ys.size()) - 1;
    if (intervals < 1)
        return;  // every edge is horizontal: nothing is ever crossed
    index.leaves = 1;
    while (index.leaves < intervals)
        index.leaves *= 2;
    const float height = index.ys.back() - index.ys.front();
    index.yBucketScale = static_cast<float>(intervals) / height;
    if (!std::isfinite(index.yBucketScale))
        index.yBucketScale = 0.0f;
    index.yBucket.assign(intervals + 2, 0);
    for (const float y : index.ys)
        ++index.yBucket[index.BucketOf(y) + 1];
    for (int b = 0; b <= intervals; ++b)
        index.yBucket[b + 1] += index.yBucket[b];

    // Edge j covers the intervals ys[a] .. ys[b] (its y range (ys[a], ys[b]]),
    // that is the leaves a .. b - 1: leaf range [a, b) of each edge.
    index.edgeLoX.resize(n);
    index.edgeHiX.resize(n);
    index.edgeLeafA.resize(n);
    index.edgeLeafB.resize(n);
    for (int j = 0; j < n; ++j)
    {
        const int32_t r0 = rank[j];
        const int32_t r1 = rank[j + 1 < n ? j + 1 : 0];  // point n is point 0 again
        index.edgeLeafA[j] = std::min(r0, r1);
        index.edgeLeafB[j] = std::max(r0, r1);
        index.edgeHiX[j] = range[j].first;
        index.edgeLoX[j] = range[j].second;
    }
    for (int j = 0; j < n; ++j)
        keys[j] = (static_cast<uint64_t>(TaDelaunayOrderKey(range[j].first)) << 32) | static_cast<uint32_t>(j);
    TaDelaunaySortKeys(keys);
    index.edgeByHiX.resize(n);
    for (int i = 0; i < n; ++i)
        index.edgeByHiX[i] = static_cast<int32_t>(keys[i] & 0xffffffffu);
}

void CTaDelaunay::BuildOutlineNodes(SOutlineIndex& index)
{
    index.nodesBuilt = true;
    const int n = static_cast<int>(index.edgeLeafA.size());
    const int nodes = 2 * index.leaves;
    index.nodeStart.assign(nodes + 1, 0);
    for (int j = 0; j < n; ++j)
        index.ForEachNode(j, [&](int node) { ++index.nodeStart[node + 1]; });
    for (int node = 0; node < nodes; ++node)
        index.nodeStart[node + 1] = index.nodeStart[node] + ((index.nodeStart[node + 1] + 3) & ~3);
    const size_t entries = static_cast<size_t>(index.nodeStart[nodes]);
    index.entryHiX.assign(entries, INFINITY);
    index.entryLoX.assign(entries, INFINITY);
    index.entryMinLoX.assign(entries, INFINITY);
    index.entryEdge.assign(entries, -1);

    // Filled in order of hiX, so every node's entries come out sorted by it.
    std::vector<int32_t> fill(index.nodeStart.begin(), index.nodeStart.end() - 1);
    for (const int32_t j : index.edgeByHiX)
    {
        index.ForEachNode(j, [&](int node) {
            const int32_t e = fill[node]++;
            index.entryHiX[e] = index.edgeHiX[j];
            index.entryLoX[e] = index.edgeLoX[j];
            index.entryEdge[e] = j;
        });
    }
    for (int node = 1; node < nodes; ++node)
    {
        float minLoX = INFINITY;
        for (int e = fill[node] - 1; e >= index.nodeStart[node]; --e)
        {
            minLoX = std::fmin(minLoX, index.entryLoX[e]);
            index.entryMinLoX[e] = minLoX;
        }
    }
}

int CTaDelaunay::SOutlineIndex::LeafOf(const CTaVector2& p) const
{
    if (!(p.y >= minY && p.y <= maxY) || !(p.x > loX) || p.x > hiX)
        return -1;
    // p.y lies in the interval (ys[k - 1], ys[k]], leaf k - 1: k is the first
    // height not below p.y.
    const int bucket = BucketOf(p.y);
    int k = yBucket[bucket];
    while (k < yBucket[bucket + 1] && ys[k] < p.y)
        ++k;
    if (k == 0 || k >= static_cast<int>(ys.size()))
        return -1;
    return k - 1;
}

void CTaDelaunay::IsInOutlineMany(int shape, const std::vector<CTaVector2>& points, std::vector<uint8_t>& inside) const
{
    const size_t count = points.size();
    inside.assign(count, 0);
    if (count <= 64)
    {
        // A few points: making the index and the sweep's set-up over every
        // edge costs more than testing them edge by edge.
        for (size_t i = 0; i < count; ++i)
            inside[i] = IsInOutlineByEdges(shape, points[i]) ? 1 : 0;
        return;
    }
    EnsureOutlineIndex(shape);
    if (shape >= static_cast<int>(m_outlineIndex.size()) || !m_outlineIndex[shape].built ||
        m_outlineIndex[shape].direct)
    {
        for (size_t i = 0; i < count; ++i)
            inside[i] = IsInOutline(shape, points[i]) ? 1 : 0;
        return;
    }
    const SOutlineIndex& index = m_outlineIndex[shape];
    if (index.leaves == 0 || OutlinePointCount(shape) <= 0)
        return;  // nothing is ever crossed

    // The points that can be inside (the range checks of IsInOutline), in
    // order of x, each with its leaf.
    std::vector<uint64_t> order;
    std::vector<int32_t> leafOf(count, -1);
    order.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const CTaVector2& p = points[i];
        leafOf[i] = index.LeafOf(p);
        if (leafOf[i] < 0)
            continue;
        order.push_back((static_cast<uint64_t>(TaDelaunayOrderKey(p.x)) << 32) | static_cast<uint32_t>(i));
    }
    TaDelaunaySortKeys(order);

    // The undecided edges of each node: node `node` has room for every edge
    // whose leaf range it is part of, at [slotStart[node], slotStart[node + 1]),
    // filled up to slotEnd[node]. Each (edge, node) pair is a record; a slot
    // names its record, a record knows its node and slot.
    const int n = static_cast<int>(index.edgeLeafA.size());
    const int nodes = 2 * index.leaves;
    std::vector<int32_t> slotStart(nodes + 1, 0);
    std::vector<int32_t> recordStart(n + 1, 0);
    for (int j = 0; j < n; ++j)
    {
        int pairs = 0;
        index.ForEachNode(j, [&](int node) {
            ++slotStart[node + 1];
            ++pairs;
        });
        recordStart[j + 1] = recordStart[j] + pairs;
    }
    for (int node = 0; node < nodes; ++node)
        slotStart[node + 1] += slotStart[node];
    std::vector<int32_t> slotEnd(slotStart.begin(), slotStart.end() - 1);
    // Whether a node holds any undecided edge: one byte a node, so that the
    // walk up from a leaf mostly reads this small array only.
    std::vector<uint8_t> occupied(nodes, 0);
    const int32_t records = recordStart[n];
    std::vector<int32_t> recordNode(records);
    std::vector<int32_t> recordSlot(records);
    std::vector<int32_t> slotRecord(records);
    std::vector<int32_t> slotEdge(records);  // the record's edge, read by the queries
    for (int j = 0; j < n; ++j)
    {
        int32_t r = recordStart[j];
        index.ForEachNode(j, [&](int node) {
            recordNode[r] = node;
            ++r;
        });
    }
    std::vector<uint64_t> byLoX(n);
    for (int j = 0; j < n; ++j)
        byLoX[j] = (static_cast<uint64_t>(TaDelaunayOrderKey(index.edgeLoX[j])) << 32) | static_cast<uint32_t>(j);
    TaDelaunaySortKeys(byLoX);

    // Prefix parities over the leaves (a Fenwick tree of bits): the edges
    // surely left of the sweep toggle their leaf range [a, b) as two toggles
    // of a difference array; a leaf's parity is the prefix up to it.
    const int leaves = index.leaves;
    std::vector<uint8_t> parity(leaves + 1, 0);
    auto toggle = [&](int at) {
        for (int i = at + 1; i <= leaves; i += i & -i)
            parity[i] ^= 1;
    };
    auto prefix = [&](int at) {
        uint8_t value = 0;
        for (int i = at + 1; i > 0; i -= i & -i)
            value ^= parity[i];
        return value;
    };

    const CTaVector2* outline = &m_outline[m_outlineStart[shape]];
    int nextLo = 0;
    int nextHi = 0;
    // The points in sweep order, gathered once (independent reads) so that
    // the sweep itself reads them in sequence.
    const size_t sweepCount = order.size();
    std::vector<CTaVector2> sweepPoint(sweepCount);
    std::vector<int32_t> sweepLeaf(sweepCount);
    for (size_t s = 0; s < sweepCount; ++s)
    {
        const int i = static_cast<int>(order[s] & 0xffffffffu);
        sweepPoint[s] = points[i];
        sweepLeaf[s] = leafOf[i];
    }
    for (size_t s = 0; s < sweepCount; ++s)
    {
        const CTaVector2& p = sweepPoint[s];
        const float px = p.x;
        // Edges whose range now starts left of px become undecided ...
        for (; nextLo < n; ++nextLo)
        {
            const int j = static_cast<int>(byLoX[nextLo] & 0xffffffffu);
            if (!(index.edgeLoX[j] < px))
                break;
            for (int32_t r = recordStart[j]; r < recordStart[j + 1]; ++r)
            {
                const int32_t slot = slotEnd[recordNode[r]]++;
                slotRecord[slot] = r;
                slotEdge[slot] = j;
                recordSlot[r] = slot;
                occupied[recordNode[r]] = 1;
            }
        }
        // ... and those whose range now ends left of it surely count.
        for (; nextHi < n; ++nextHi)
        {
            const int j = index.edgeByHiX[nextHi];
            if (!(index.edgeHiX[j] < px))
                break;
            for (int32_t r = recordStart[j]; r < recordStart[j + 1]; ++r)
            {
                const int32_t node = recordNode[r];
                const int32_t slot = recordSlot[r];
                const int32_t last = --slotEnd[node];
                slotRecord[slot] = slotRecord[last];
                slotEdge[slot] = slotEdge[last];
                recordSlot[slotRecord[slot]] = slot;
                occupied[node] = last > slotStart[node] ? 1 : 0;
            }
            if (index.edgeLeafA[j] < index.edgeLeafB[j])
            {
                toggle(index.edgeLeafA[j]);
                if (index.edgeLeafB[j] < leaves)
                    toggle(index.edgeLeafB[j]);
            }
        }
        const int leaf = sweepLeaf[s];
        bool in = prefix(leaf) != 0;
        for (int node = leaf + leaves; node >= 1; node >>= 1)
        {
            if (!occupied[node])
                continue;
            for (int32_t slot = slotStart[node]; slot < slotEnd[node]; ++slot)
            {
                // The crossing of IsInOutline; the node guarantees the height.
                const int j = slotEdge[slot];
                const CTaVector2& pi = outline[j];
                const CTaVector2& pj = outline[j + 1];
                const float x = (p.y - pi.y) / (pj.y - pi.y) * (pj.x - pi.x) + pi.x;
                if (x < px)
                    in = !in;
            }
        }
        inside[order[s] & 0xffffffffu] = in ? 1 : 0;
    }
}

int CTaDelaunay::SHoleGrid::CellX(double x) const
{
    const double cell = (x - x0) * cellsPerUnitX;
    if (!(cell > 0.0))
        return 0;
    return cell >= cellsX - 1 ? cellsX - 1 : static_cast<int>(cell);
}

int CTaDelaunay::SHoleGrid::CellY(double y) const
{
    const double cell = (y - y0) * cellsPerUnitY;
    if (!(cell > 0.0))
        return 0;
    return cell >= cellsY - 1 ? cellsY - 1 : static_cast<int>(cell);
}

void CTaDelaunay::BuildHoleGrid() const
{
    m_holeGrid = SHoleGrid();
    const int shapes = static_cast<int>(m_outlineIndex.size());
    for (int shape = 1; shape < shapes; ++shape)
        EnsureOutlineIndex(shape);
    const int holes = shapes - 1;
    if (holes < 2)
        return;
    SHoleGrid& grid = m_holeGrid;
    double x1 = -INFINITY;
    double y1 = -INFINITY;
    grid.x0 = INFINITY;
    grid.y0 = INFINITY;
    for (int shape = 1; shape < shapes; ++shape)
    {
        const SOutlineIndex& index = m_outlineIndex[shape];
        if (!index.built)
            return;
        if (OutlinePointCount(shape) <= 0)
            continue;
        grid.x0 = std::fmin(grid.x0, index.loX);
        x1 = std::fmax(x1, index.hiX);
        grid.y0 = std::fmin(grid.y0, static_cast<double>(index.minY));
        y1 = std::fmax(y1, static_cast<double>(index.maxY));
    }
    if (!std::isfinite(grid.x0) || !std::isfinite(grid.y0) || !std::isfinite(x1) || !std::isfinite(y1))
        grid.x0 = grid.y0 = x1 = y1 = 0.0;
    // About one hole per cell; coarser when large holes would be listed in
    // too many cells.
    for (int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(holes)))); side >= 1; side /= 2)
    {
        grid.cellsX = side;
        grid.cellsY = side;
        grid.cellsPerUnitX = x1 > grid.x0 ? side / (x1 - grid.x0) : 0.0;
        grid.cellsPerUnitY = y1 > grid.y0 ? side / (y1 - grid.y0) : 0.0;
        grid.cellStart.assign(static_cast<size_t>(side) * side + 1, 0);
        int64_t entries = 0;
        auto forEachCell = [&](int shape, auto&& visit) {
            if (OutlinePointCount(shape) <= 0)
                return;  // an empty outline holds no point
            const SOutlineIndex& index = m_outlineIndex[shape];
            const int cx0 = grid.CellX(index.loX);
            const int cx1 = grid.CellX(index.hiX);
            const int cy0 = grid.CellY(index.minY);
            const int cy1 = grid.CellY(index.maxY);
            for (int cy = cy0; cy <= cy1; ++cy)
            {
                for (int cx = cx0; cx <= cx1; ++cx)
                    visit(cy * side + cx);
            }
        };
        for (int shape = 1; shape < shapes; ++shape)
        {
            forEachCell(shape, [&](int cell) {
                ++grid.cellStart[cell + 1];
                ++entries;
            });
        }
        if (entries > 8 * static_cast<int64_t>(holes) + 1024 && side > 1)
            continue;
        for (size_t cell = 0; cell + 1 < grid.cellStart.size(); ++cell)
            grid.cellStart[cell + 1] += grid.cellStart[cell];
        grid.shapes.assign(static_cast<size_t>(entries), 0);
        std::vector<int32_t> fill(grid.cellStart.begin(), grid.cellStart.end() - 1);
        for (int shape = 1; shape < shapes; ++shape)
            forEachCell(shape, [&](int cell) { grid.shapes[fill[cell]++] = shape; });
        grid.built = true;
        return;
    }
}

bool CTaDelaunay::IsOutlineEdgeOf(const CTaTriangleDelaunay& t, const CTaVector2& e0, const CTaVector2& e1) const
{
    if (t.m_entryOwner == m_serial.value && std::isfinite(e1.x) && std::isfinite(e1.y))
    {
        for (int k = 0; k < 3; ++k)
        {
            const SVertexEntry* entry = t.m_vertexEntry[k];
            if (!entry || !(t.GetVertex(k) == e0) || !std::isfinite(e0.x) || !std::isfinite(e0.y))
                continue;
            if (entry->outlineNeighborCount == 0)
                return false;
            const uint64_t b = PointKey(e1);
            if (entry->outlineNeighbor[0] == b || (entry->outlineNeighborCount > 1 && entry->outlineNeighbor[1] == b))
                return true;
            return entry->outlineNeighborCount > 2 &&
                   std::binary_search(m_extraOutlineEdges.begin(), m_extraOutlineEdges.end(),
                                      std::make_pair(entry->key, b));
        }
    }
    return IsOutlineEdge(e0, e1);
}

bool CTaDelaunay::IsOutlineEdge(const CTaVector2& e0, const CTaVector2& e1) const
{
    // Outline coordinates are finite (ReadOutlines refuses others), so exact
    // key equality is point equality.
    if (!std::isfinite(e0.x) || !std::isfinite(e0.y) || !std::isfinite(e1.x) || !std::isfinite(e1.y))
        return false;
    const uint64_t a = PointKey(e0);
    const SVertexEntry* entry = m_vertices.Find(a);
    if (!entry || entry->outlineNeighborCount == 0)
        return false;
    const uint64_t b = PointKey(e1);
    if (entry->outlineNeighbor[0] == b || (entry->outlineNeighborCount > 1 && entry->outlineNeighbor[1] == b))
        return true;
    return entry->outlineNeighborCount > 2 &&
           std::binary_search(m_extraOutlineEdges.begin(), m_extraOutlineEdges.end(), std::make_pair(a, b));
}

// --- vertex index -------------------------------------------------------------------

uint64_t CTaDelaunay::SSerial::Next()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void CTaDelaunay::HandOverEntries(CTaTriangleDelaunay* n, const CTaTriangleDelaunay* a,
                                  const CTaTriangleDelaunay* b) const
{
    for (const CTaTriangleDelaunay* source : {a, b})
    {
        if (!source || source->m_entryOwner != m_serial.value)
            continue;
        for (int k = 0; k < 3; ++k)
        {
            if (n->m_vertexEntry[k])
                continue;
            for (int m = 0; m < 3; ++m)
            {
                if (n->GetVertex(k) == source->GetVertex(m))
                {
                    n->m_vertexEntry[k] = source->m_vertexEntry[m];
                    break;
                }
            }
        }
    }
    n->m_entryOwner = m_serial.value;
}

namespace
{
// Storage of vertex indexes that went, for the next ones: entry blocks (up to
// 64 MiB) and one table. Made on first use and never destroyed. Thread-safe.
struct STaDelaunayVertexStore
{
    std::mutex lock;
    std::vector<void*> blocks;
    void* table = nullptr;
};

STaDelaunayVertexStore& TaDelaunayVertexStore()
{
    static STaDelaunayVertexStore* s_store = new STaDelaunayVertexStore();
    return *s_store;
}
}  // namespace

CTaDelaunay::CVertexIndex::CVertexIndex() : m_table(new CTable(10))
{
    ForgetRecent();
}

void CTaDelaunay::CVertexIndex::ForgetRecent() const
{
    for (SVertexEntry*& entry : m_recent)
        entry = nullptr;
}

CTaDelaunay::CVertexIndex::CVertexIndex(const CVertexIndex& other) : m_table(new CTable(other.m_table->GetLog2Size()))
{
    ForgetRecent();
    *this = other;
}

CTaDelaunay::CVertexIndex& CTaDelaunay::CVertexIndex::operator=(const CVertexIndex& other)
{
    if (this != &other)
    {
        Clear();
        for (size_t i = 0; i < other.m_count; ++i)
            *Append(other.At(i).key) = other.At(i);
        ForgetRecent();
    }
    return *this;
}

CTaDelaunay::CVertexIndex::~CVertexIndex()
{
    STaDelaunayVertexStore& store = TaDelaunayVertexStore();
    std::lock_guard<std::mutex> hold(store.lock);
    constexpr size_t keptLimit = (size_t(64) << 20) / (sizeof(SVertexEntry) * BLOCK);
    for (SVertexEntry* block : m_blocks)
    {
        if (store.blocks.size() < keptLimit)
            store.blocks.push_back(block);
        else
            delete[] block;
    }
    CTable* kept = static_cast<CTable*>(store.table);
    if (!kept || kept->GetLog2Size() < m_table->GetLog2Size())
    {
        store.table = m_table;
        m_table = kept;
    }
    delete m_table;
}

CTaDelaunay::SVertexEntry* CTaDelaunay::CVertexIndex::Append(uint64_t key)
{
    if (m_count == m_blocks.size() * BLOCK)
    {
        SVertexEntry* block = nullptr;
        {
            STaDelaunayVertexStore& store = TaDelaunayVertexStore();
            std::lock_guard<std::mutex> hold(store.lock);
            if (!store.blocks.empty())
            {
                block = static_cast<SVertexEntry*>(store.blocks.back());
                store.blocks.pop_back();
            }
        }
        m_blocks.push_back(block ? block : new SVertexEntry[BLOCK]);
    }
    SVertexEntry* entry = &At(m_count++);
    *entry = SVertexEntry();
    entry->key = key;
    m_table->Insert(entry);
    return entry;
}

CTaDelaunay::SVertexEntry* CTaDelaunay::CVertexIndex::Find(uint64_t key) const
{
    SVertexEntry*& recent = m_recent[SVertexPolicy::CreateHash(key) & (RECENT - 1)];
    if (recent && recent->key == key)
        return recent;
    SVertexEntry* entry = m_table->Find(key);
    if (entry)
        recent = entry;
    return entry;
}

CTaDelaunay::SVertexEntry* CTaDelaunay::CVertexIndex::FindOrAdd(uint64_t key)
{
    SVertexEntry* entry = Find(key);
    if (entry)
        return entry;
    entry = Append(key);
    m_recent[SVertexPolicy::CreateHash(key) & (RECENT - 1)] = entry;
    return entry;
}

void CTaDelaunay::CVertexIndex::ClearTriangles()
{
    for (size_t i = 0; i < m_count; ++i)
        At(i).triangle = nullptr;
}

void CTaDelaunay::CVertexIndex::Reserve(int count)
{
    // The table grows when it is a quarter full.
    int log2Size = m_table->GetLog2Size();
    while (log2Size < CTable::MAX_LOG2_SIZE && (int64_t(1) << log2Size) <= 4 * static_cast<int64_t>(count))
        ++log2Size;
    if (log2Size <= m_table->GetLog2Size())
        return;
    if (m_table->GetCount() == 0)
    {
        // An empty table may as well be the kept one, when that is large
        // enough (but not far too large: it is cleared slot by slot).
        STaDelaunayVertexStore& store = TaDelaunayVertexStore();
        std::lock_guard<std::mutex> hold(store.lock);
        CTable* kept = static_cast<CTable*>(store.table);
        if (kept && kept->GetLog2Size() >= log2Size && kept->GetLog2Size() <= log2Size + 2)
        {
            store.table = m_table;
            m_table = kept;
            m_table->Clear();
            return;
        }
    }
    m_table->Rehash(log2Size);
}

void CTaDelaunay::CVertexIndex::Clear()
{
    m_table->Clear();
    m_count = 0;
    ForgetRecent();
}

bool CTaDelaunay::IsInOutlineByEdges(int shape, const CTaVector2& p) const
{
    // Even-odd rule, half-open in y: edge (pi, pj) is crossed when p.y lies
    // in (min y, max y] and the crossing x below lies left of p.x.
    const int n = OutlinePointCount(shape);
    bool inside = false;
    for (int j = 0; j < n; ++j)
    {
        const CTaVector2& pi = OutlinePoint(shape, j);
        const CTaVector2& pj = OutlinePoint(shape, j + 1);
        if ((pi.y < p.y && p.y <= pj.y) || (pj.y < p.y && p.y <= pi.y))
        {
            const float x = (p.y - pi.y) / (pj.y - pi.y) * (pj.x - pi.x) + pi.x;
            inside ^= x < p.x;
        }
    }
    return inside;
}

bool CTaDelaunay::IsInOutline(int shape, const CTaVector2& p) const
{
    // The same for an edge whose y range is known to hold p.y.
    auto leftOf = [&](int j) {
        const CTaVector2& pi = OutlinePoint(shape, j);
        const CTaVector2& pj = OutlinePoint(shape, j + 1);
        const float x = (p.y - pi.y) / (pj.y - pi.y) * (pj.x - pi.x) + pi.x;
        return x < p.x;
    };
    const int n = OutlinePointCount(shape);
    EnsureOutlineIndex(shape);
    if (shape >= static_cast<int>(m_outlineIndex.size()) || !m_outlineIndex[shape].built)
        return IsInOutlineByEdges(shape, p);

    const SOutlineIndex& index = m_outlineIndex[shape];
    if (n <= 0 || !(p.y >= index.minY && p.y <= index.maxY))
        return false;
    // Left of every edge's range nothing is crossed; right of it every edge
    // whose y range holds p.y is, an even number.
    if (!(p.x > index.loX) || p.x > index.hiX)
        return false;
    if (index.direct)
        return IsInOutlineByEdges(shape, p);
    bool inside = false;
    if (index.leaves == 0)
        return false;
    if (!index.nodesBuilt)
        BuildOutlineNodes(m_outlineIndex[shape]);

    // p.y lies in the interval (ys[k - 1], ys[k]], leaf k - 1: k is the first
    // height not below p.y. Heights of earlier buckets are below it, those of
    // later ones above it.
    const int bucket = index.BucketOf(p.y);
    int k = index.yBucket[bucket];
    while (k < index.yBucket[bucket + 1] && index.ys[k] < p.y)
        ++k;
    if (k == 0 || k >= static_cast<int>(index.ys.size()))
        return false;
    const float px = p.x;
    const float* hiX = index.entryHiX.data();
    const float* loX = index.entryLoX.data();
    for (int node = k - 1 + index.leaves; node >= 1; node >>= 1)
    {
        int e = index.nodeStart[node];
        const int end = index.nodeStart[node + 1];
        if (end - e > 16)
        {
            // Entries with hiX < px surely count: a prefix, by binary search.
            const int sure = static_cast<int>(std::lower_bound(hiX + e, hiX + end, px) - hiX);
            if ((sure - e) & 1)
                inside = !inside;
            for (e = sure; e < end && index.entryMinLoX[e] < px; ++e)
            {
                if (loX[e] < px && leftOf(index.entryEdge[e]))
                    inside = !inside;
            }
            continue;
        }
        // A few entries, four at a time: those surely counting are counted,
        // the undecided ones (loX < px <= hiX) computed.
        for (; e < end; e += 4)
        {
#if defined(__SSE2__)
            const __m128 x = _mm_set1_ps(px);
            const __m128 sureMask = _mm_cmplt_ps(_mm_loadu_ps(hiX + e), x);
            const int sure = _mm_movemask_ps(sureMask);
            int undecided = _mm_movemask_ps(_mm_andnot_ps(sureMask, _mm_cmplt_ps(_mm_loadu_ps(loX + e), x)));
#else
            int sure = 0;
            int undecided = 0;
            for (int i = 0; i < 4; ++i)
            {
                const bool surely = hiX[e + i] < px;
                sure |= (surely ? 1 : 0) << i;
                undecided |= (!surely && loX[e + i] < px ? 1 : 0) << i;
            }
#endif
            if (__builtin_popcount(static_cast<unsigned>(sure)) & 1)
                inside = !inside;
            while (undecided)
            {
                const int i = __builtin_ctz(static_cast<unsigned>(undecided));
                undecided &= undecided - 1;
                if (leftOf(index.entryEdge[e + i]))
                    inside = !inside;
            }
        }
    }
    return inside;
}

bool CTaDelaunay::IsInPolygon(CTaVector2 p) const
{
    if (m_outlineStart.GetCount() < 2)
        return false;
    return IsInOutline(0, p);
}

void CTaDelaunay::IsInPolygon(const std::vector<CTaVector2>& points, std::vector<uint8_t>& inside) const
{
    if (m_outlineStart.GetCount() < 2)
        inside.assign(points.size(), 0);
    else
        IsInOutlineMany(0, points, inside);
}

bool CTaDelaunay::IsInHole(CTaTriangleDelaunay& t) const
{
    const CTaVector2& p = t.GetCenter();
    if (m_holeGridPending)
    {
        m_holeGridPending = false;
        BuildHoleGrid();
    }
    if (m_holeGrid.built)
    {
        const int cell = m_holeGrid.CellY(p.y) * m_holeGrid.cellsX + m_holeGrid.CellX(p.x);
        for (int e = m_holeGrid.cellStart[cell]; e < m_holeGrid.cellStart[cell + 1]; ++e)
        {
            if (IsInOutline(m_holeGrid.shapes[e], p))
                return true;
        }
        return false;
    }
    for (int shape = 1; shape + 1 < m_outlineStart.GetCount(); ++shape)
    {
        if (IsInOutline(shape, p))
            return true;
    }
    return false;
}

// --- the final filter ------------------------------------------------------------------

namespace
{
// (b.x - a.x)(p.y - a.y) - (p.x - a.x)(b.y - a.y), the edge test of
// IsInTriangle (<= 0 on the inner side of edge a-b), computed in double, with
// a bound of its rounding error: 1e-15 of the two products' magnitudes,
// three times the bound that holds for any double inputs. (Products of float
// differences neither overflow nor underflow in double.)
struct STaDelaunaySide
{
    double value;
    double error;
};

STaDelaunaySide TaDelaunaySide(const CTaVector2& a, const CTaVector2& b, const CTaVector2& p)
{
    const double left = (static_cast<double>(b.x) - a.x) * (static_cast<double>(p.y) - a.y);
    const double right = (static_cast<double>(p.x) - a.x) * (static_cast<double>(b.y) - a.y);
    return {left - right, 1e-15 * (std::fabs(left) + std::fabs(right))};
}

// The corner of t equal to p, or -1.
int TaDelaunayCornerOf(const CTaTriangleDelaunay& t, const CTaVector2& p)
{
    for (int k = 0; k < 3; ++k)
    {
        if (t.GetVertex(k) == p)
            return k;
    }
    return -1;
}
}  // namespace

bool CTaDelaunay::FindRegions(std::vector<int32_t>& regionOf, std::vector<uint8_t>& vouched,
                              std::vector<int32_t>& regionFirst, std::vector<uint8_t>& regionOutside) const
{
    // Why the walk gives the centroid tests' answers.
    //
    // 1. The mesh covers the super-triangle once. Every triangle turns
    //    clockwise for certain (the double edge test beyond its error bound);
    //    every edge of a triangle is matched by exactly one linked triangle
    //    that has it the other way round and links back, except the three
    //    edges of the super-triangle, each met once in its own direction.
    //    Then the edges of all triangles, summed, cancel to the super-
    //    triangle's outline, so every point off the edges lies in exactly
    //    one triangle: no outline edge or point enters a triangle's inside.
    // 2. Every outline edge is an edge of the mesh: as many matched edges
    //    join two points of one outline edge as there are outline edges.
    // 3. So the triangles of one region (reached from each other across
    //    edges that are no outline edges) lie in one cell of the outlines,
    //    where the exact even-odd answer of every outline is the same.
    // 4. The float test of a centroid c computes, for each edge whose y range
    //    holds c.y, where the edge crosses height c.y, within about eleven
    //    units in the last place of the largest |x| of the outlines of the
    //    exact place. When the points at `clearance` (well beyond that) left
    //    and right of c lie inside the triangle for certain, no outline edge
    //    crosses between them (1.), so every comparison with c.x comes out
    //    as the exact one: the triangle is vouched for, and its centroid
    //    test gives the exact answer of its region.
    // The triangles of a region that are not vouched for (slivers, centroids
    // on or near an edge) are tested one by one, and so is every triangle
    // when any of 1. and 2. cannot be shown.
    const int listed = m_triangles.GetCount();
    regionOf.assign(listed, -1);
    vouched.assign(listed, 0);
    regionFirst.clear();
    regionOutside.clear();
    if (!m_hasSuperTriangle || m_flatTriangles != 0 || m_outlineEdgeCount < 0)
        return false;
    float largestX = 0.0f;
    for (int i = 0; i < m_outline.GetCount(); ++i)
        largestX = std::fmax(largestX, std::fabs(m_outline[i].x));
    if (!(largestX <= 1e37f))
        return false;
    // 2^-18 of the largest |x| is about 23 times the rounding of a crossing
    // (each operation is off by at most 2^-24 of its result); the constant
    // covers the absolute error of results that fall below float's normal
    // range.
    const double clearance = std::ldexp(static_cast<double>(largestX), -18) + 1e-37;

    const CTaTriangleDelaunay super(m_superTriangle[0], m_superTriangle[1], m_superTriangle[2]);
    const STaDelaunaySide superTurn = TaDelaunaySide(super.GetVertex(0), super.GetVertex(1), super.GetVertex(2));
    if (!(superTurn.value < -superTurn.error))
        return false;
    int superEdgesMet = 0;  // bit k: edge k of `super`
    int64_t outlineEdges = 0;
    std::vector<int32_t> stack;
    for (int seed = 0; seed < listed; ++seed)
    {
        if (!m_triangles[seed] || regionOf[seed] >= 0)
            continue;
        const int32_t region = static_cast<int32_t>(regionFirst.size());
        regionFirst.push_back(-1);
        regionOutside.push_back(0);
        regionOf[seed] = region;
        stack.push_back(seed);
        while (!stack.empty())
        {
            const int index = stack.back();
            stack.pop_back();
            const CTaTriangleDelaunay& t = *m_triangles[index];
            const CTaVector2& c = t.GetCenter();
            bool clear = true;
            for (int k = 0; k < 3 && clear; ++k)
            {
                const CTaVector2& a = t.GetVertex(k);
                const CTaVector2& b = t.GetVertex((k + 1) % 3);
                // The edge test moves by clearance * (b.y - a.y) between c
                // and the points beside it.
                const STaDelaunaySide side = TaDelaunaySide(a, b, c);
                const double dy = std::fabs(static_cast<double>(b.y) - a.y);
                clear = side.value + side.error + clearance * dy * (1.0 + 1e-9) < 0.0;
            }
            if (!clear)
            {
                // A point strictly inside all three edges already shows the
                // turn; without one, test it.
                const STaDelaunaySide turn = TaDelaunaySide(t.GetVertex(0), t.GetVertex(1), t.GetVertex(2));
                if (!(turn.value < -turn.error))
                    return false;
            }
            if (HasSuperTriangleCorner(t))
            {
                vouched[index] = 2;
                regionOutside[region] = 1;
            }
            else if (clear)
            {
                vouched[index] = 1;
                if (regionFirst[region] < 0)
                    regionFirst[region] = index;
            }
            // Which of t's corners each linked triangle has (bit k: corner k).
            int shares[3] = {0, 0, 0};
            for (int m = 0; m < 3; ++m)
            {
                const CTaTriangleDelaunay* n = t.GetNeighbor(m);
                for (int k = 0; n && k < 3; ++k)
                    shares[m] |= n->IsAPointOfTriangle(t.GetVertex(k)) ? 1 << k : 0;
            }
            for (int k = 0; k < 3; ++k)
            {
                const CTaVector2& a = t.GetVertex(k);
                const CTaVector2& b = t.GetVertex((k + 1) % 3);
                const int edge = 1 << k | 1 << (k + 1) % 3;
                CTaTriangleDelaunay* across = nullptr;
                for (int m = 0; m < 3; ++m)
                {
                    CTaTriangleDelaunay* n = t.GetNeighbor(m);
                    if (!n || n == across || (shares[m] & edge) != edge)
                        continue;
                    if (across)
                        return false;  // two triangles on one side of the edge
                    across = n;
                }
                if (!across)
                {
                    const int corner = TaDelaunayCornerOf(super, a);
                    if (corner < 0 || !(super.GetVertex((corner + 1) % 3) == b) || (superEdgesMet >> corner & 1))
                        return false;
                    superEdgesMet |= 1 << corner;
                    continue;
                }
                const int corner = TaDelaunayCornerOf(*across, b);
                if (!(across->GetVertex((corner + 1) % 3) == a) || !across->IsInNeighbor(&t))
                    return false;
                const int other = across->m_listIndex;
                if (other < 0 || other >= listed || m_triangles[other] != across)
                    return false;
                // Each outline edge is counted from its side in the earlier
                // slot; an edge to a triangle met already that was counted
                // from there leads nowhere new either.
                const bool met = regionOf[other] >= 0;
                if (met && other < index)
                    continue;
                if (IsOutlineEdgeOf(t, a, b))
                {
                    outlineEdges += index < other ? 1 : 0;
                    continue;
                }
                if (!met)
                {
                    regionOf[other] = region;
                    stack.push_back(other);
                }
            }
        }
    }
    return superEdgesMet == 7 && outlineEdges == m_outlineEdgeCount;
}

void CTaDelaunay::FindDropped(std::vector<uint8_t>& drop)
{
    const int listed = m_triangles.GetCount();
    drop.assign(listed, 0);
    std::vector<int32_t> regionOf;
    std::vector<uint8_t> vouched;
    std::vector<int32_t> regionFirst;
    std::vector<uint8_t> regionOutside;
    const bool walked = !m_testEveryCentroid && FindRegions(regionOf, vouched, regionFirst, regionOutside);
    if (!walked)
    {
        vouched.assign(listed, 0);
        regionFirst.clear();
        regionOutside.clear();
    }

    // A triangle with a super-triangle corner always lies outside the
    // container, but its centroid can fall exactly on a horizontal top edge
    // of the container (the corners sit symmetrically about y = maxY), where
    // the crossing rule counts it as inside: such triangles go whatever their
    // centroid says. A region with one of them lies outside the container.
    // Of every other region, the first triangle vouched for is tested for
    // all that are; the rest are tested themselves.
    std::vector<int32_t> tested;
    for (size_t region = 0; region < regionFirst.size(); ++region)
    {
        if (!regionOutside[region] && regionFirst[region] >= 0)
            tested.push_back(regionFirst[region]);
    }
    const size_t firstOfRegions = tested.size();
    for (int index = 0; index < listed; ++index)
    {
        const CTaTriangleDelaunay* t = m_triangles[index];
        if (!t)
            continue;
        if (walked ? vouched[index] == 2 : HasSuperTriangleCorner(*t))
            drop[index] = 1;
        else if (vouched[index] != 1)
            tested.push_back(index);
    }
    m_centroidsTested = static_cast<int>(tested.size());

    // The hole test first: a centroid in a hole goes whatever the container
    // says, so only the others are tested against the container.
    std::vector<int32_t> againstContainer;
    std::vector<CTaVector2> centres;
    for (const int32_t index : tested)
    {
        if (IsInHole(*m_triangles[index]))
        {
            drop[index] = 1;
            continue;
        }
        againstContainer.push_back(index);
        centres.push_back(m_triangles[index]->GetCenter());
    }
    std::vector<uint8_t> inContainer;
    IsInPolygon(centres, inContainer);
    for (size_t i = 0; i < againstContainer.size(); ++i)
        drop[againstContainer[i]] = !inContainer[i];

    std::vector<uint8_t> regionDrop(regionFirst.size(), 1);
    for (size_t i = 0; i < firstOfRegions; ++i)
    {
        const int32_t index = tested[i];
        regionDrop[regionOf[index]] = drop[index];
    }
    for (int index = 0; index < listed; ++index)
    {
        if (vouched[index] == 1)
            drop[index] = regionDrop[regionOf[index]];
    }
}
