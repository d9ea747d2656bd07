// CTaTriangle2: three 2-D points, in the order given.
//
// A plain value of three CTaVector2 (24 bytes), no virtual functions, copied
// member by member; the default constructor leaves the points unset. No
// winding is imposed (the triangulation's own triangle is CTaTriangleDelaunay).
#pragma once

#include "math/TaVector2.h"

class CTaTriangle2
{
public:
    CTaTriangle2() = default;  // points unset
    CTaTriangle2(const CTaVector2& p1, const CTaVector2& p2, const CTaVector2& p3) : m_p1(p1), m_p2(p2), m_p3(p3) {}
    CTaTriangle2(float x1, float y1, float x2, float y2, float x3, float y3)
        : m_p1(x1, y1), m_p2(x2, y2), m_p3(x3, y3)
    {
    }

    const CTaVector2& getP1() const { return m_p1; }
    const CTaVector2& getP2() const { return m_p2; }
    const CTaVector2& getP3() const { return m_p3; }
    void setP1(const CTaVector2& p) { m_p1 = p; }
    void setP2(const CTaVector2& p) { m_p2 = p; }
    void setP3(const CTaVector2& p) { m_p3 = p; }

private:
    CTaVector2 m_p1;
    CTaVector2 m_p2;
    CTaVector2 m_p3;
};
