/*
 * Turns lists, strips and fans of indexed vertices into flat runs of line pairs or triangle
 * triples that one draw call can take. Plain lists are written straight into the store's new
 * slots; strips, fans and outlines are first resolved into the store's second array by Fetch,
 * because their vertices are used more than once, and then written out from there. The Add methods
 * append, so shapes pile up until Reset or Release. Each one computes its exact output size before
 * calling Extend and must then fill every slot.
 */
#include "render/primitives/TaPrimitiveLists.h"

#include "core/TaId.h"

namespace
{
constexpr int kInitialCapacity = 16;
}

// Without a positive capacity no storage is taken here; the first Reserve then starts from
// kInitialCapacity.
CTaPrimitiveVertexStore::CTaPrimitiveVertexStore(int capacity)
{
    if (capacity > 0)
        Initialize(capacity);
}

void CTaPrimitiveVertexStore::Initialize(int capacity)
{
    // SetCount allocates exactly what it is asked for when the storage is smaller.
    m_aVertices.SetCount(capacity);
    // Lowering the count leaves the storage in place, so the list is empty but has its room.
    // Vertices held before are dropped.
    m_aVertices.SetCount(0);
}

void CTaPrimitiveVertexStore::Reserve(int n)
{
    const int count = m_aVertices.GetCount();
    // The sums are 64-bit so that a large count plus n cannot wrap before it is compared.
    const int64_t needed = int64_t(count) + n;
    if (m_aVertices.GetCapacity() >= needed)
        return;
    int64_t capacity = m_aVertices.GetCapacity() > 0 ? m_aVertices.GetCapacity() : kInitialCapacity;
    // With 16 slots full and 10 more wanted, 26 are needed: 16 grows to 22, then to 30. The + 4
    // makes every step gain at least one slot, so the loop ends even from a capacity of 1.
    while (capacity < needed)
        capacity = (capacity * 4 + 4) / 3;
    // A growth step can pass the 32-bit range although the needed count is still inside it, so the
    // grown value is tested before the cast.
    if (capacity > INT32_MAX)
        TaFatalOutOfMemory(capacity * int64_t(sizeof(STaPrimitiveVertex)));
    if (!m_aVertices.SetCount(int32_t(capacity)))
        TaFatalOutOfMemory(capacity * int64_t(sizeof(STaPrimitiveVertex)));
    // The count was raised only to make SetCount allocate; it goes back so that the new slots are
    // not taken for vertices.
    m_aVertices.SetCount(count);
}

const STaPrimitiveVertex* CTaPrimitiveVertexStore::Fetch(const CTaPrimitiveVertexContainer& vertices,
                                                        const CTaPrimitiveIndexContainer& indices, int n)
{
    // This array only grows and its count stays at the largest n so far, so callers must use their
    // own n and not read past it. Being separate from m_aVertices, it stays valid when Extend
    // reallocates.
    if (n > m_aFetched.GetCount() && !m_aFetched.SetCount(n))
        TaFatalOutOfMemory(int64_t(n) * int64_t(sizeof(STaPrimitiveVertex)));
    vertices.GetVertices(indices, n, m_aFetched.GetData());
    return m_aFetched.GetData();
}

// The result is a copy without the colours, independent of later changes to the store.
CTaArray<CTaVector3> CTaPrimitiveVertexStore::GetPositions() const
{
    CTaArray<CTaVector3> points;
    points.SetCount(m_aVertices.GetCount());
    for (int i = 0; i < m_aVertices.GetCount(); ++i)
        points[i] = TaPrimitivePosition(m_aVertices[i]);
    return points;
}

// ---------------------------------------------------------------------------
// Line list.

const CTaIdentifier& CTaPrimitiveLineList::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->primitive_line_list;
}

void CTaPrimitiveLineList::Initialize(const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour)
{
    m_vertices.Initialize(points.GetCount());
    // The container keeps its own copy of the matrix but only points at the points, which is
    // enough as it is used just for the call below.
    const CTaPrimitivePointArrayContainer container(CTaMatrix44(1), points.GetData(), points.GetCount(),
                                                    TA_PRIMITIVE_WHITE);
    AddLineList(container, CTaPrimitiveSequentialIndexContainer(points.GetCount()));
    SetColor(colour);
}

void CTaPrimitiveLineList::SetLineList(const CTaArray<CTaVector3>& points)
{
    // Release frees the old storage, so Initialize allocates to the new number of points instead
    // of keeping a larger block.
    Release();
    Initialize(points, GetColor());
}

void CTaPrimitiveLineList::Render()
{
    if (m_vertices.GetCount() == 0)
        return;
    RenderSetup();
    DrawPrimitiveUP(TA_PRIMITIVE_LINELIST, unsigned(m_vertices.GetCount() / 2), m_vertices.GetData());
}

void CTaPrimitiveLineList::AddLineList(const CTaPrimitiveVertexContainer& vertices,
                                       const CTaPrimitiveIndexContainer& indices)
{
    const int n = indices.GetCount();
    if (n <= 0)
        return;
    // Extend runs before the vertices are read and may move the storage, so the container must not
    // point into this list's own vertices.
    vertices.GetVertices(indices, n, m_vertices.Extend(n));
}

void CTaPrimitiveLineList::AddLineStrip(const CTaPrimitiveVertexContainer& vertices,
                                        const CTaPrimitiveIndexContainer& indices)
{
    const int n = indices.GetCount();
    if (n <= 1)
        return;
    const STaPrimitiveVertex* v = m_vertices.Fetch(vertices, indices, n);
    // Four indices give three lines and six vertices: 0 1, 1 2, 2 3.
    STaPrimitiveVertex* out = m_vertices.Extend(2 * (n - 1));
    // The inner vertices end one line and start the next.
    *out++ = v[0];
    for (int i = 1; i <= n - 2; ++i)
    {
        *out++ = v[i];
        *out++ = v[i];
    }
    *out = v[n - 1];
}

void CTaPrimitiveLineList::AddTriangleList(const CTaPrimitiveVertexContainer& vertices,
                                           const CTaPrimitiveIndexContainer& indices)
{
    // Whole triples only: the indices after the last one are not read.
    const int n = indices.GetCount() / 3 * 3;
    if (n <= 0)
        return;
    const STaPrimitiveVertex* v = m_vertices.Fetch(vertices, indices, n);
    STaPrimitiveVertex* out = m_vertices.Extend(2 * n);
    for (int t = 0; t < n; t += 3)
    {
        // A-B, C-A, B-C.
        *out++ = v[t];
        *out++ = v[t + 1];
        *out++ = v[t + 2];
        *out++ = v[t];
        *out++ = v[t + 1];
        *out++ = v[t + 2];
    }
}

// Draws each edge once, though neighbouring triangles share one. The first edge is written ahead
// of the loop and each triangle adds the two edges that meet at its new vertex. Four indices give
// 2 + 4 * 2 = 10 vertices: 0-1, then 0-2, 1-2, then 1-3, 2-3.
void CTaPrimitiveLineList::AddTriangleStrip(const CTaPrimitiveVertexContainer& vertices,
                                            const CTaPrimitiveIndexContainer& indices)
{
    const int n = indices.GetCount();
    if (n <= 2)
        return;
    const int m = n - 2;
    const STaPrimitiveVertex* v = m_vertices.Fetch(vertices, indices, n);
    STaPrimitiveVertex* out = m_vertices.Extend(2 + 4 * m);
    *out++ = v[0];
    *out++ = v[1];
    for (int k = 0; k < m; ++k)
    {
        *out++ = v[k];
        *out++ = v[k + 2];
        *out++ = v[k + 1];
        *out++ = v[k + 2];
    }
}

// Works like the strip outline, with every spoke starting at vertex 0. Four indices give the edges
// 0-1, then 0-2, 1-2, then 0-3, 2-3.
void CTaPrimitiveLineList::AddTriangleFan(const CTaPrimitiveVertexContainer& vertices,
                                          const CTaPrimitiveIndexContainer& indices)
{
    const int n = indices.GetCount();
    if (n <= 2)
        return;
    const int m = n - 2;
    const STaPrimitiveVertex* v = m_vertices.Fetch(vertices, indices, n);
    STaPrimitiveVertex* out = m_vertices.Extend(2 + 4 * m);
    *out++ = v[0];
    *out++ = v[1];
    for (int k = 1; k <= m; ++k)
    {
        *out++ = v[0];
        *out++ = v[k + 1];
        *out++ = v[k];
        *out++ = v[k + 1];
    }
}

// ---------------------------------------------------------------------------
// Triangle list.

const CTaIdentifier& CTaPrimitiveTriangleList::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->primitive_triangle_list;
}

void CTaPrimitiveTriangleList::Initialize(const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour)
{
    m_vertices.Initialize(points.GetCount());
    const CTaPrimitivePointArrayContainer container(CTaMatrix44(1), points.GetData(), points.GetCount(),
                                                    TA_PRIMITIVE_WHITE);
    // Seven points leave six vertices, since AddTriangleList takes whole triples only.
    AddTriangleList(container, CTaPrimitiveSequentialIndexContainer(points.GetCount()));
    SetColor(colour);
}

void CTaPrimitiveTriangleList::SetTriangleList(const CTaArray<CTaVector3>& points)
{
    Release();
    Initialize(points, GetColor());
}

void CTaPrimitiveTriangleList::Render()
{
    // Unlike the line list, the state is set up even when there is nothing to draw.
    RenderSetup();
    if (m_vertices.GetCount() == 0)
        return;
    DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLELIST, unsigned(m_vertices.GetCount() / 3), m_vertices.GetData());
}

void CTaPrimitiveTriangleList::AddTriangleList(const CTaPrimitiveVertexContainer& vertices,
                                               const CTaPrimitiveIndexContainer& indices)
{
    const int n = indices.GetCount() / 3 * 3;
    if (n <= 0)
        return;
    vertices.GetVertices(indices, n, m_vertices.Extend(n));
}

void CTaPrimitiveTriangleList::AddTriangleStrip(const CTaPrimitiveVertexContainer& vertices,
                                                const CTaPrimitiveIndexContainer& indices)
{
    const int n = indices.GetCount();
    if (n <= 2)
        return;
    const int m = n - 2;
    const STaPrimitiveVertex* v = m_vertices.Fetch(vertices, indices, n);
    STaPrimitiveVertex* out = m_vertices.Extend(3 * m);
    for (int k = 0; k < m; ++k)
    {
        // Odd triangles swap their last two vertices so that all face the same way: indices 0 to 3
        // give 0 1 2 and then 1 3 2.
        const bool even = (k % 2) == 0;
        *out++ = v[k];
        *out++ = v[even ? k + 1 : k + 2];
        *out++ = v[even ? k + 2 : k + 1];
    }
}

void CTaPrimitiveTriangleList::AddTriangleFan(const CTaPrimitiveVertexContainer& vertices,
                                              const CTaPrimitiveIndexContainer& indices)
{
    const int n = indices.GetCount();
    if (n <= 2)
        return;
    const STaPrimitiveVertex* v = m_vertices.Fetch(vertices, indices, n);
    // Five indices give three triangles, nine vertices: 0 1 2, 0 2 3, 0 3 4.
    STaPrimitiveVertex* out = m_vertices.Extend(3 * (n - 2));
    for (int j = 2; j < n; ++j)
    {
        *out++ = v[0];
        *out++ = v[j - 1];
        *out++ = v[j];
    }
}
