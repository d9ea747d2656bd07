// CTaBezierCurve: a cubic Bézier curve of four 3-D control points, A at t = 0,
// D at t = 1; the spline object draws its control points as one.
//
// A plain value of four CTaVector3 (zeroed by default), no virtual functions.
// Eval gives a position and a unit tangent; Subdivide splits the curve in two
// (de Casteljau). Single precision throughout; nothing allocates.
#pragma once

#include "math/TaVector3.h"

class CTaBezierCurve
{
public:
    CTaBezierCurve() {}
    CTaBezierCurve(const CTaVector3& a, const CTaVector3& b, const CTaVector3& c, const CTaVector3& d)
        : m_a(a), m_b(b), m_c(c), m_d(d)
    {
    }
    CTaBezierCurve(const CTaBezierCurve& other) = default;
    void operator=(const CTaBezierCurve& other)
    {
        m_a = other.m_a;
        m_b = other.m_b;
        m_c = other.m_c;
        m_d = other.m_d;
    }

    void Set(const CTaVector3& a, const CTaVector3& b, const CTaVector3& c, const CTaVector3& d)
    {
        m_a = a;
        m_b = b;
        m_c = c;
        m_d = d;
    }
    void Get(CTaVector3& a, CTaVector3& b, CTaVector3& c, CTaVector3& d) const
    {
        a = m_a;
        b = m_b;
        c = m_c;
        d = m_d;
    }
    void SetA(const CTaVector3& v) { m_a = v; }
    void SetB(const CTaVector3& v) { m_b = v; }
    void SetC(const CTaVector3& v) { m_c = v; }
    void SetD(const CTaVector3& v) { m_d = v; }
    const CTaVector3& GetA() const { return m_a; }
    const CTaVector3& GetB() const { return m_b; }
    const CTaVector3& GetC() const { return m_c; }
    const CTaVector3& GetD() const { return m_d; }

    // The point at t and the unit tangent towards increasing t (the zero
    // vector where the curve stands still, e.g. at t = 0 when A = B).
    void Eval(CTaVector3& position, CTaVector3& tangent, float t) const;
    // Splits at t: first runs from A to the point at t, second from there to
    // D. Neither output may be this curve.
    void Subdivide(CTaBezierCurve& first, CTaBezierCurve& second, float t) const;

private:
    CTaVector3 m_a;
    CTaVector3 m_b;
    CTaVector3 m_c;
    CTaVector3 m_d;
};
