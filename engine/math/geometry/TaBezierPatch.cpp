#include "math/geometry/TaBezierPatch.h"

#include "math/TaMatrix44.h"
#include "math/geometry/TaBezierCurve.h"

namespace
{
// Storage index of G[i][j] (i along s, j along t).
const int TA_BEZIER_GRID[4][4] = {{0, 4, 5, 1}, {11, 12, 13, 6}, {10, 15, 14, 7}, {3, 9, 8, 2}};

void TaBezierWeights(float u, float w[4])
{
    const float v = 1.0f - u;
    w[0] = v * v * v;
    w[1] = 3.0f * u * v * v;
    w[2] = 3.0f * u * u * v;
    w[3] = u * u * u;
}

// The derivatives of the weights, as written out.
void TaBezierDerivatives(float u, float w[4])
{
    const float v = 1.0f - u;
    w[0] = -3.0f * v * v;
    w[1] = 9.0f * u * u + 3.0f - 12.0f * u;
    w[2] = 6.0f * u - 9.0f * u * u;
    w[3] = 3.0f * u * u;
}

CTaVector3 TaBezierNormalized(CTaVector3 v)
{
    v.Normalize();  // unchanged when zero
    return v;
}
}  // namespace

int CTaBezierPatch::Index(int i, int j)
{
    return TA_BEZIER_GRID[i][j];
}

void CTaBezierPatch::Build(const CTaVector3 corners[4], const CTaVector3 normals[4])
{
    for (int k = 0; k < 4; ++k)
        m_points[k] = corners[k];
    static const int edges[8][2] = {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 3}, {3, 2}, {3, 0}, {0, 3}};
    for (int k = 0; k < 8; ++k)
    {
        const int from = edges[k][0];
        const int to = edges[k][1];
        const CTaVector3 e = corners[to] - corners[from];
        const CTaVector3& n = normals[from];
        const CTaVector3 d = TaBezierNormalized(n.CrossProduct(e).CrossProduct(n));
        m_points[4 + k] = corners[from] + d * (e.GetLength() * 0.33333334f);
    }
    BuildInteriors();
}

void CTaBezierPatch::BuildInteriors()
{
    m_points[12] = m_points[4] + m_points[11] - m_points[0];
    m_points[13] = m_points[6] + m_points[5] - m_points[1];
    m_points[14] = m_points[8] + m_points[7] - m_points[2];
    m_points[15] = m_points[10] + m_points[9] - m_points[3];
}

void CTaBezierPatch::ApplyMatrix(const CTaMatrix44& m)
{
    for (CTaVector3& p : m_points)
        p = p.Transform(m);
}

CTaVector3 CTaBezierPatch::Sum(const float wi[4], const float wj[4]) const
{
    CTaVector3 r;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
            r += m_points[Index(i, j)] * (wi[i] * wj[j]);
    }
    return r;
}

CTaVector3 CTaBezierPatch::Eval(float s, float t) const
{
    float ws[4], wt[4];
    TaBezierWeights(s, ws);
    TaBezierWeights(t, wt);
    return Sum(ws, wt);
}

CTaVector3 CTaBezierPatch::EvalTangentS(float s, float t) const
{
    float ds[4], wt[4];
    TaBezierDerivatives(s, ds);
    TaBezierWeights(t, wt);
    return TaBezierNormalized(Sum(ds, wt));
}

CTaVector3 CTaBezierPatch::EvalTangentT(float s, float t) const
{
    float ws[4], dt[4];
    TaBezierWeights(s, ws);
    TaBezierDerivatives(t, dt);
    return TaBezierNormalized(Sum(ws, dt));
}

CTaVector3 CTaBezierPatch::EvalNormal(float s, float t) const
{
    float ws[4], wt[4], ds[4], dt[4];
    TaBezierWeights(s, ws);
    TaBezierWeights(t, wt);
    TaBezierDerivatives(s, ds);
    TaBezierDerivatives(t, dt);
    const CTaVector3 alongS = Sum(ds, wt);
    const CTaVector3 alongT = Sum(ws, dt);
    return TaBezierNormalized(alongT.CrossProduct(alongS));
}

void CTaBezierPatch::SubdivideS(CTaBezierPatch& first, CTaBezierPatch& second, float s) const
{
    const CTaBezierPatch source(*this);  // an output may be this patch
    for (int j = 0; j < 4; ++j)
    {
        const CTaBezierCurve curve(source.m_points[Index(0, j)], source.m_points[Index(1, j)],
                                   source.m_points[Index(2, j)], source.m_points[Index(3, j)]);
        CTaBezierCurve a, b;
        curve.Subdivide(a, b, s);
        first.m_points[Index(0, j)] = a.GetA();
        first.m_points[Index(1, j)] = a.GetB();
        first.m_points[Index(2, j)] = a.GetC();
        first.m_points[Index(3, j)] = a.GetD();
        second.m_points[Index(0, j)] = b.GetA();
        second.m_points[Index(1, j)] = b.GetB();
        second.m_points[Index(2, j)] = b.GetC();
        second.m_points[Index(3, j)] = b.GetD();
    }
}

void CTaBezierPatch::SubdivideT(CTaBezierPatch& first, CTaBezierPatch& second, float t) const
{
    const CTaBezierPatch source(*this);
    for (int i = 0; i < 4; ++i)
    {
        const CTaBezierCurve curve(source.m_points[Index(i, 0)], source.m_points[Index(i, 1)],
                                   source.m_points[Index(i, 2)], source.m_points[Index(i, 3)]);
        CTaBezierCurve a, b;
        curve.Subdivide(a, b, t);
        first.m_points[Index(i, 0)] = a.GetA();
        first.m_points[Index(i, 1)] = a.GetB();
        first.m_points[Index(i, 2)] = a.GetC();
        first.m_points[Index(i, 3)] = a.GetD();
        second.m_points[Index(i, 0)] = b.GetA();
        second.m_points[Index(i, 1)] = b.GetB();
        second.m_points[Index(i, 2)] = b.GetC();
        second.m_points[Index(i, 3)] = b.GetD();
    }
}
