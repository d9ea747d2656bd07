// CTaSpline2: the spline scene object, as far as the math library knows it:
// four 3-D control points, P1 to P4, read and written only through these
// accessors, which are drawn as the cubic Bézier curve (P1, P2, P3, P4).
//
// The scene-object part (base class, colour, drawing, serialization) belongs
// to the scene objects and is built there around these members.
#pragma once

#include "math/TaVector3.h"
#include "math/geometry/TaBezierCurve.h"

class CTaSpline2
{
public:
    CTaSpline2() {}
    virtual ~CTaSpline2() {}

    void SetP1(const CTaVector3& p) { m_p1 = p; }
    void SetP2(const CTaVector3& p) { m_p2 = p; }
    void SetP3(const CTaVector3& p) { m_p3 = p; }
    void SetP4(const CTaVector3& p) { m_p4 = p; }
    const CTaVector3& GetP1() const { return m_p1; }
    const CTaVector3& GetP2() const { return m_p2; }
    const CTaVector3& GetP3() const { return m_p3; }
    const CTaVector3& GetP4() const { return m_p4; }

    // The curve the object draws: P1 at t = 0, P4 at t = 1.
    CTaBezierCurve GetCurve() const { return CTaBezierCurve(m_p1, m_p2, m_p3, m_p4); }

private:
    CTaVector3 m_p1;
    CTaVector3 m_p2;
    CTaVector3 m_p3;
    CTaVector3 m_p4;
};
