// The interfaces through which shapes are appended to the per-frame batches
// (CTaLinePrimitiveDrawer, CTaTrianglePrimitiveDrawer) and the containers a
// shape hands its geometry over with.
//
// Containers are small objects built on the caller's stack for one call:
// they point at the caller's data and own nothing. GetVertex does not check
// its index; callers keep indices within the data they point at. Each vertex
// a batch appends costs two virtual calls (index, then vertex).
#pragma once

#include <cstdint>

#include "math/TaMatrix44.h"
#include "math/TaVector3.h"
#include "render/primitives/TaPrimitive.h"

class CTaPrimitiveVertexContainer
{
public:
    virtual int GetCount() const = 0;
    virtual void GetVertex(int index, STaPrimitiveVertex* out) const = 0;
    virtual ~CTaPrimitiveVertexContainer() = default;
};

class CTaPrimitiveIndexContainer
{
public:
    virtual int GetCount() const = 0;
    virtual int GetIndex(int i) const = 0;
    virtual ~CTaPrimitiveIndexContainer() = default;
};

class CTaLinePrimitiveDrawer
{
public:
    // Each two consecutive indices make one line.
    virtual void AddLineList(const CTaPrimitiveVertexContainer& vertices, const CTaPrimitiveIndexContainer& indices) = 0;
    // n indices make n - 1 connected lines.
    virtual void AddLineStrip(const CTaPrimitiveVertexContainer& vertices, const CTaPrimitiveIndexContainer& indices) = 0;
    virtual ~CTaLinePrimitiveDrawer() = default;
};

class CTaTrianglePrimitiveDrawer
{
public:
    virtual void AddTriangleList(const CTaPrimitiveVertexContainer& vertices,
                                 const CTaPrimitiveIndexContainer& indices) = 0;
    virtual void AddTriangleStrip(const CTaPrimitiveVertexContainer& vertices,
                                  const CTaPrimitiveIndexContainer& indices) = 0;
    virtual void AddTriangleFan(const CTaPrimitiveVertexContainer& vertices,
                                const CTaPrimitiveIndexContainer& indices) = 0;
    virtual ~CTaTrianglePrimitiveDrawer() = default;
};

// Stored vertices moved by a matrix (with the perspective divide) and given
// one colour.
class CTaPrimitiveVertexArrayContainer : public CTaPrimitiveVertexContainer
{
public:
    CTaPrimitiveVertexArrayContainer(const CTaMatrix44& matrix, const STaPrimitiveVertex* vertices, int count,
                                     uint32_t colour)
        : m_matrix(matrix), m_pVertices(vertices), m_iCount(count), m_uColour(colour)
    {
    }
    int GetCount() const override { return m_iCount; }
    void GetVertex(int index, STaPrimitiveVertex* out) const override
    {
        const CTaVector3 p = TaPrimitivePosition(m_pVertices[index]).TransformPosition(m_matrix);
        *out = STaPrimitiveVertex{p.x, p.y, p.z, m_uColour};
    }

private:
    CTaMatrix44 m_matrix;
    const STaPrimitiveVertex* m_pVertices;
    int m_iCount;
    uint32_t m_uColour;
};

// Points moved by a matrix and given one colour.
class CTaPrimitivePointArrayContainer : public CTaPrimitiveVertexContainer
{
public:
    CTaPrimitivePointArrayContainer(const CTaMatrix44& matrix, const CTaVector3* points, int count, uint32_t colour)
        : m_matrix(matrix), m_pPoints(points), m_iCount(count), m_uColour(colour)
    {
    }
    int GetCount() const override { return m_iCount; }
    void GetVertex(int index, STaPrimitiveVertex* out) const override
    {
        const CTaVector3 p = m_pPoints[index].TransformPosition(m_matrix);
        *out = STaPrimitiveVertex{p.x, p.y, p.z, m_uColour};
    }

private:
    CTaMatrix44 m_matrix;
    const CTaVector3* m_pPoints;
    int m_iCount;
    uint32_t m_uColour;
};

// 0, 1, 2 ...
class CTaPrimitiveSequentialIndexContainer : public CTaPrimitiveIndexContainer
{
public:
    explicit CTaPrimitiveSequentialIndexContainer(int count) : m_iCount(count) {}
    int GetCount() const override { return m_iCount; }
    int GetIndex(int i) const override { return i; }

private:
    int m_iCount;
};

// An array of 16-bit indices.
class CTaPrimitiveIndexArrayContainer : public CTaPrimitiveIndexContainer
{
public:
    CTaPrimitiveIndexArrayContainer(const unsigned short* indices, int count) : m_pIndices(indices), m_iCount(count) {}
    int GetCount() const override { return m_iCount; }
    int GetIndex(int i) const override { return m_pIndices[i]; }

private:
    const unsigned short* m_pIndices;
    int m_iCount;
};

// Every edge of a triangle strip as line pairs: (k, k + 1), (k, k + 2) for
// k = 0, 1, 2 ...
class CTaPrimitiveStripEdgeIndexContainer : public CTaPrimitiveIndexContainer
{
public:
    explicit CTaPrimitiveStripEdgeIndexContainer(int count) : m_iCount(count) {}
    int GetCount() const override { return m_iCount; }
    int GetIndex(int i) const override
    {
        const int k = i / 4;
        switch (i % 4)
        {
        case 0: return k;
        case 1: return k + 1;
        case 2: return k;
        default: return k + 2;
        }
    }

private:
    int m_iCount;
};

// The edges of a cone as line pairs: apex 0 to ring vertex k + 1, and ring
// vertex k + 1 to k + 2.
class CTaPrimitiveConeEdgeIndexContainer : public CTaPrimitiveIndexContainer
{
public:
    explicit CTaPrimitiveConeEdgeIndexContainer(int count) : m_iCount(count) {}
    int GetCount() const override { return m_iCount; }
    int GetIndex(int i) const override
    {
        const int k = i / 4;
        switch (i % 4)
        {
        case 0: return 0;
        case 1:
        case 2: return k + 1;
        default: return k + 2;
        }
    }

private:
    int m_iCount;
};
