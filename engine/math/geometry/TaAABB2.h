// CTaAABB2: a 2-D axis-aligned box given by its min and max corners.
//
// A plain value of two CTaVector2, no virtual functions, copied member by
// member; the default constructor leaves the corners unset. Nothing here
// checks that min <= max.
#pragma once

#include "math/TaVector2.h"

class CTaAABB2
{
public:
    CTaAABB2() = default;  // corners unset
    // Interleaved per axis: minX, maxX, minY, maxY.
    CTaAABB2(float minX, float maxX, float minY, float maxY) : m_min(minX, minY), m_max(maxX, maxY) {}
    CTaAABB2(const CTaVector2& min, const CTaVector2& max) : m_min(min), m_max(max) {}

    const CTaVector2& GetMin() const { return m_min; }
    const CTaVector2& GetMax() const { return m_max; }
    void SetMin(const CTaVector2& min) { m_min = min; }
    void SetMin(float x, float y) { m_min.SetXY(x, y); }
    void SetMax(const CTaVector2& max) { m_max = max; }
    void SetMax(float x, float y) { m_max.SetXY(x, y); }
    void SetMinMax(const CTaVector2& min, const CTaVector2& max)
    {
        m_min = min;
        m_max = max;
    }

    // min = c - e, max = c + e (e holds half sizes).
    void SetCenterExtents(const CTaVector2& c, const CTaVector2& e)
    {
        m_min = c - e;
        m_max = c + e;
    }
    CTaVector2 ComputeCenter() const { return (m_min + m_max) * 0.5f; }
    // Half sizes.
    CTaVector2 ComputeExtents() const { return (m_max - m_min) * 0.5f; }
    // The product of the two half sizes: a quarter of the box's area.
    float ComputeArea() const
    {
        const CTaVector2 e = ComputeExtents();
        return e.x * e.y;
    }
    // |extents - centre|, which works out as |min|: a true bounding radius
    // only for a box centred on the origin. Callers rely on this value.
    float ComputeBoundingCircleRadius() const { return (ComputeExtents() - ComputeCenter()).GetLength(); }

private:
    CTaVector2 m_min;
    CTaVector2 m_max;
};
