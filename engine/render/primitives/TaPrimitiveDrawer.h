// The interfaces through which shapes are appended to the per-frame batches
// (CTaLinePrimitiveDrawer, CTaTrianglePrimitiveDrawer) and the containers a
// shape hands its geometry over with.
//
// Containers are small objects built on the caller's stack for one call:
// they point at the caller's data and own nothing. GetVertex does not check
// its index; callers keep indices within the data they point at. The batches
// take a shape's vertices in one call (GetVertices), which the array
// containers serve with indices fetched in blocks; a container of stored
// vertices that are fewer than the indices moves each stored vertex once and
// copies it wherever an index names it.
#pragma once

#include <cstdint>

#include "math/TaMatrix44.h"
#include "math/TaVector3.h"
#include "render/primitives/TaPrimitive.h"

class CTaPrimitiveIndexContainer
{
public:
    virtual int GetCount() const = 0;
    virtual int GetIndex(int i) const = 0;
    // Indices first .. first + count - 1, in order, into out.
    virtual void GetIndices(int first, int count, int* out) const
    {
        for (int i = 0; i < count; ++i)
            out[i] = GetIndex(first + i);
    }
    virtual ~CTaPrimitiveIndexContainer() = default;
};

class CTaPrimitiveVertexContainer
{
public:
    virtual int GetCount() const = 0;
    virtual void GetVertex(int index, STaPrimitiveVertex* out) const = 0;
    // The vertices the first `count` indices name, in order, into out: what
    // GetVertex gives for each.
    virtual void GetVertices(const CTaPrimitiveIndexContainer& indices, int count, STaPrimitiveVertex* out) const
    {
        for (int i = 0; i < count; ++i)
            GetVertex(indices.GetIndex(i), out + i);
    }
    virtual ~CTaPrimitiveVertexContainer() = default;
};

// GetVertices of the array containers: `move(index, out)` is their GetVertex.
// Indices come in blocks; when the stored vertices are fewer than the indices
// (and fit a block), each is moved once and copied where it is named. An
// index outside the stored count is moved on its own, as GetVertex would.
template <class TMove>
void TaPrimitiveGatherVertices(const CTaPrimitiveIndexContainer& indices, int count, int stored,
                               STaPrimitiveVertex* out, const TMove& move)
{
    constexpr int kBlock = 256;
    int block[kBlock];
    if (stored > 0 && stored < count && stored <= kBlock)
    {
        STaPrimitiveVertex moved[kBlock];
        for (int v = 0; v < stored; ++v)
            move(v, &moved[v]);
        for (int done = 0; done < count; done += kBlock)
        {
            const int n = count - done < kBlock ? count - done : kBlock;
            indices.GetIndices(done, n, block);
            for (int i = 0; i < n; ++i)
            {
                if (unsigned(block[i]) < unsigned(stored))
                    out[done + i] = moved[block[i]];
                else
                    move(block[i], &out[done + i]);
            }
        }
        return;
    }
    for (int done = 0; done < count; done += kBlock)
    {
        const int n = count - done < kBlock ? count - done : kBlock;
        indices.GetIndices(done, n, block);
        for (int i = 0; i < n; ++i)
            move(block[i], &out[done + i]);
    }
}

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

// Stored positions (vertices or points) moved by a matrix (with the
// perspective divide) and given one colour.
template <class TSource>
class TTaPrimitiveMovedArrayContainer : public CTaPrimitiveVertexContainer
{
public:
    TTaPrimitiveMovedArrayContainer(const CTaMatrix44& matrix, const TSource* sources, int count, uint32_t colour)
        : m_matrix(matrix), m_pSources(sources), m_iCount(count), m_uColour(colour)
    {
    }
    int GetCount() const override { return m_iCount; }
    void GetVertex(int index, STaPrimitiveVertex* out) const override { Move(index, out); }
    void GetVertices(const CTaPrimitiveIndexContainer& indices, int count, STaPrimitiveVertex* out) const override
    {
        TaPrimitiveGatherVertices(indices, count, m_iCount, out,
                                  [this](int index, STaPrimitiveVertex* to) { Move(index, to); });
    }

private:
    void Move(int index, STaPrimitiveVertex* out) const
    {
        const CTaVector3 p = TaPrimitivePosition(m_pSources[index]).TransformPosition(m_matrix);
        *out = STaPrimitiveVertex{p.x, p.y, p.z, m_uColour};
    }

    CTaMatrix44 m_matrix;
    const TSource* m_pSources;
    int m_iCount;
    uint32_t m_uColour;
};

// Stored vertices moved by a matrix and given one colour.
class CTaPrimitiveVertexArrayContainer : public TTaPrimitiveMovedArrayContainer<STaPrimitiveVertex>
{
public:
    using TTaPrimitiveMovedArrayContainer::TTaPrimitiveMovedArrayContainer;
};

// Points moved by a matrix and given one colour.
class CTaPrimitivePointArrayContainer : public TTaPrimitiveMovedArrayContainer<CTaVector3>
{
public:
    using TTaPrimitiveMovedArrayContainer::TTaPrimitiveMovedArrayContainer;
};

// Indices that follow from their position by a rule (TRule::At), which
// serves both the single and the block form.
template <class TRule>
class TTaPrimitiveRuleIndexContainer : public CTaPrimitiveIndexContainer
{
public:
    explicit TTaPrimitiveRuleIndexContainer(int count) : m_iCount(count) {}
    int GetCount() const override { return m_iCount; }
    int GetIndex(int i) const override { return TRule::At(i); }
    void GetIndices(int first, int count, int* out) const override
    {
        for (int i = 0; i < count; ++i)
            out[i] = TRule::At(first + i);
    }

private:
    int m_iCount;
};

// 0, 1, 2 ...
struct STaPrimitiveSequentialRule
{
    static int At(int i) { return i; }
};
class CTaPrimitiveSequentialIndexContainer : public TTaPrimitiveRuleIndexContainer<STaPrimitiveSequentialRule>
{
public:
    using TTaPrimitiveRuleIndexContainer::TTaPrimitiveRuleIndexContainer;
};

// An array of 16-bit indices.
class CTaPrimitiveIndexArrayContainer : public CTaPrimitiveIndexContainer
{
public:
    CTaPrimitiveIndexArrayContainer(const unsigned short* indices, int count) : m_pIndices(indices), m_iCount(count) {}
    int GetCount() const override { return m_iCount; }
    int GetIndex(int i) const override { return m_pIndices[i]; }
    void GetIndices(int first, int count, int* out) const override
    {
        for (int i = 0; i < count; ++i)
            out[i] = m_pIndices[first + i];
    }

private:
    const unsigned short* m_pIndices;
    int m_iCount;
};

// Every edge of a triangle strip as line pairs: (k, k + 1), (k, k + 2) for
// k = 0, 1, 2 ...
struct STaPrimitiveStripEdgeRule
{
    static int At(int i)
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
};
class CTaPrimitiveStripEdgeIndexContainer : public TTaPrimitiveRuleIndexContainer<STaPrimitiveStripEdgeRule>
{
public:
    using TTaPrimitiveRuleIndexContainer::TTaPrimitiveRuleIndexContainer;
};

// The edges of a cone as line pairs: apex 0 to ring vertex k + 1, and ring
// vertex k + 1 to k + 2.
struct STaPrimitiveConeEdgeRule
{
    static int At(int i)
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
};
class CTaPrimitiveConeEdgeIndexContainer : public TTaPrimitiveRuleIndexContainer<STaPrimitiveConeEdgeRule>
{
public:
    using TTaPrimitiveRuleIndexContainer::TTaPrimitiveRuleIndexContainer;
};
