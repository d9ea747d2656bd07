#include "math/geometry/TaBezierCurve.h"

void CTaBezierCurve::Eval(CTaVector3& position, CTaVector3& tangent, float t) const
{
    const float u = 1.0f - t;
    const float b0 = u * u * u;
    const float b1 = 3.0f * t * u * u;
    const float b2 = 3.0f * t * t * u;
    const float b3 = t * t * t;
    position = m_a * b0 + m_b * b1 + m_c * b2 + m_d * b3;
    if (t == 0.0f)
    {
        tangent = m_b - m_a;
    }
    else
    {
        CTaBezierCurve first;
        CTaBezierCurve second;
        Subdivide(first, second, t);
        tangent = first.m_d - first.m_c;
    }
    tangent.Normalize();  // unchanged when zero
}

void CTaBezierCurve::Subdivide(CTaBezierCurve& first, CTaBezierCurve& second, float t) const
{
    const float u = 1.0f - t;
    const CTaVector3 ab = m_a * u + m_b * t;
    const CTaVector3 bc = m_b * u + m_c * t;
    const CTaVector3 cd = m_c * u + m_d * t;
    const CTaVector3 abc = ab * u + bc * t;
    const CTaVector3 bcd = bc * u + cd * t;
    const CTaVector3 m = abc * u + bcd * t;
    first.Set(m_a, ab, abc, m);
    second.Set(m, bcd, cd, m_d);
}
