// CTaOBB2: a 2-D oriented box: centre, half sizes and its two axes.
//
// A plain value of four CTaVector2, no virtual functions, copied member by
// member; the default constructor leaves everything unset. The accessor names
// (getExtends, setEntends) are spelt as the rest of the engine calls them.
#pragma once

#include "math/TaVector2.h"

class CTaOBB2
{
public:
    enum EAxis
    {
        AXIS_X = 0,
        AXIS_Y = 1
    };

    CTaOBB2() = default;  // everything unset
    CTaOBB2(const CTaVector2& center, const CTaVector2& extents, const CTaVector2& axisX, const CTaVector2& axisY)
        : m_center(center), m_extents(extents), m_axis{axisX, axisY}
    {
    }

    const CTaVector2& getCenter() const { return m_center; }
    void setCenter(const CTaVector2& center) { m_center = center; }
    const CTaVector2& getExtends() const { return m_extents; }
    void setEntends(const CTaVector2& extents) { m_extents = extents; }
    const CTaVector2& getAxis(EAxis axis) const { return m_axis[axis]; }
    void setAxis(EAxis axis, const CTaVector2& v) { m_axis[axis] = v; }

    // extents.x * extents.y (a quarter of the box's area).
    float getArea() const { return m_extents.x * m_extents.y; }

private:
    CTaVector2 m_center;
    CTaVector2 m_extents;
    CTaVector2 m_axis[2];
};
