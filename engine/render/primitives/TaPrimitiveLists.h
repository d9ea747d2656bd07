// CTaPrimitiveLineList and CTaPrimitiveTriangleList: growable lists of lines
// (vertex pairs) and triangles (vertex triples). Created from points they are
// ordinary primitives; the manager also keeps four of them as its per-frame
// batches, into which shapes are appended already in world space and
// coloured, and each batch is drawn with one call.
//
// The line list also takes triangles, as outlines. Storage starts at 16
// vertices (or the capacity given), grows by (capacity * 4 + 4) / 3 and is
// kept by Reset, so steady-state frames allocate nothing.
#pragma once

#include "core/TaArray.h"
#include "render/primitives/TaPrimitive.h"
#include "render/primitives/TaPrimitiveDrawer.h"

// The vertex storage and its growth rule, shared by both lists.
class CTaPrimitiveVertexStore
{
public:
    explicit CTaPrimitiveVertexStore(int capacity = 0);
    // Exactly `capacity` slots (only when there are fewer), count 0.
    void Initialize(int capacity);
    // Room for n more: the capacity (16 when there is no storage yet) grows
    // by (capacity * 4 + 4) / 3 until it holds count + n, then the storage
    // is reallocated to exactly that.
    void Reserve(int n);
    // One more slot at the end, growing by the same rule when full.
    STaPrimitiveVertex* Append()
    {
        const int count = m_aVertices.GetCount();
        if (count == m_aVertices.GetCapacity())
            Reserve(1);
        m_aVertices.SetCount(count + 1);
        return &m_aVertices[count];
    }
    // n more slots at the end, growing by the same rule; the first of them.
    STaPrimitiveVertex* Extend(int n)
    {
        Reserve(n);
        const int count = m_aVertices.GetCount();
        m_aVertices.SetCount(count + n);
        return &m_aVertices[count];
    }
    // The vertices the first n indices name, in order, in storage of the
    // store's own that is kept from call to call (valid until the next Fetch).
    const STaPrimitiveVertex* Fetch(const CTaPrimitiveVertexContainer& vertices,
                                    const CTaPrimitiveIndexContainer& indices, int n);
    void Reset() { m_aVertices.SetCount(0); }
    void Release()
    {
        m_aVertices.Deallocate();
        m_aFetched.Deallocate();
    }
    int GetCount() const { return m_aVertices.GetCount(); }
    int GetCapacity() const { return m_aVertices.GetCapacity(); }
    const STaPrimitiveVertex* GetData() const { return m_aVertices.GetData(); }
    const STaPrimitiveVertex& operator[](int i) const { return m_aVertices[i]; }
    // The positions, in order.
    CTaArray<CTaVector3> GetPositions() const;

private:
    CTaArray<STaPrimitiveVertex> m_aVertices;
    CTaArray<STaPrimitiveVertex> m_aFetched;
};

class CTaPrimitiveLineList : public CTaPrimitive, public CTaLinePrimitiveDrawer, public CTaTrianglePrimitiveDrawer
{
public:
    CTaPrimitiveLineList() = default;
    CTaPrimitiveLineList(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}
    // Reserves exactly `capacity` vertices; count 0.
    explicit CTaPrimitiveLineList(int capacity) : m_vertices(capacity) {}

    void Initialize(int capacity) { m_vertices.Initialize(capacity); }
    // The points as white vertices in the primitive's own frame, then the colour.
    void Initialize(const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour);
    void SetLineList(const CTaArray<CTaVector3>& points);
    CTaArray<CTaVector3> GetLineList() const { return m_vertices.GetPositions(); }
    // Count 0, storage kept.
    void Reset() { m_vertices.Reset(); }
    int GetVertexCount() const { return m_vertices.GetCount(); }
    int GetCapacity() const { return m_vertices.GetCapacity(); }
    const STaPrimitiveVertex* GetVertices() const { return m_vertices.GetData(); }

    void Release() override { m_vertices.Release(); }
    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_line_list; }
    // One line list of count / 2 lines; nothing when empty.
    void Render() override;

    // --- line drawer
    void AddLineList(const CTaPrimitiveVertexContainer& vertices, const CTaPrimitiveIndexContainer& indices) override;
    void AddLineStrip(const CTaPrimitiveVertexContainer& vertices, const CTaPrimitiveIndexContainer& indices) override;
    // --- triangle drawer: the outlines. A trailing partial triple is dropped.
    void AddTriangleList(const CTaPrimitiveVertexContainer& vertices,
                         const CTaPrimitiveIndexContainer& indices) override;
    void AddTriangleStrip(const CTaPrimitiveVertexContainer& vertices,
                          const CTaPrimitiveIndexContainer& indices) override;
    void AddTriangleFan(const CTaPrimitiveVertexContainer& vertices,
                        const CTaPrimitiveIndexContainer& indices) override;

private:
    CTaPrimitiveVertexStore m_vertices;
};

class CTaPrimitiveTriangleList : public CTaPrimitive, public CTaTrianglePrimitiveDrawer
{
public:
    CTaPrimitiveTriangleList() = default;
    CTaPrimitiveTriangleList(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}
    explicit CTaPrimitiveTriangleList(int capacity) : m_vertices(capacity) {}

    void Initialize(int capacity) { m_vertices.Initialize(capacity); }
    void Initialize(const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour);
    void SetTriangleList(const CTaArray<CTaVector3>& points);
    CTaArray<CTaVector3> GetTriangleList() const { return m_vertices.GetPositions(); }
    void Reset() { m_vertices.Reset(); }
    int GetVertexCount() const { return m_vertices.GetCount(); }
    int GetCapacity() const { return m_vertices.GetCapacity(); }
    const STaPrimitiveVertex* GetVertices() const { return m_vertices.GetData(); }

    void Release() override { m_vertices.Release(); }
    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_triangle_list; }
    // The primitive's state, then one triangle list of count / 3 triangles;
    // no draw when empty.
    void Render() override;

    // A trailing partial triple is dropped: it would shift every triangle
    // appended after it.
    void AddTriangleList(const CTaPrimitiveVertexContainer& vertices,
                         const CTaPrimitiveIndexContainer& indices) override;
    // Winding alternates as in a strip.
    void AddTriangleStrip(const CTaPrimitiveVertexContainer& vertices,
                          const CTaPrimitiveIndexContainer& indices) override;
    void AddTriangleFan(const CTaPrimitiveVertexContainer& vertices,
                        const CTaPrimitiveIndexContainer& indices) override;

private:
    CTaPrimitiveVertexStore m_vertices;
};
