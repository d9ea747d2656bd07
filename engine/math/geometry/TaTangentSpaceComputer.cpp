#include "math/geometry/TaTangentSpaceComputer.h"

#include <cmath>
#include <utility>

#include "math/geometry/TaTriangle.h"

namespace
{
struct STaTangentVertex
{
    CTaVector3 p;
    float u;
    float v;
};

// Orders a, b, c by the given coordinate, descending; strict comparisons keep
// the earlier order on ties.
void TaTangentSortDescending(STaTangentVertex& a, STaTangentVertex& b, STaTangentVertex& c, float STaTangentVertex::*key)
{
    if (a.*key < b.*key)
        std::swap(a, b);
    if (a.*key < c.*key)
        std::swap(a, c);
    if (b.*key < c.*key)
        std::swap(b, c);
}

// Direction from b to the point of edge a-c at b's height in `key`, pointing
// towards increasing `other`, then made perpendicular to the normal and
// normalised (fallback when nothing is left).
CTaVector3 TaTangentDirection(const STaTangentVertex& a, const STaTangentVertex& b, const STaTangentVertex& c,
                              float STaTangentVertex::*key, float STaTangentVertex::*other, const CTaVector3& normal,
                              const CTaVector3& fallback)
{
    float f = 1.0f;
    if (!(std::fabs(c.*key - a.*key) < 0.000001f))
        f = (b.*key - a.*key) / (c.*key - a.*key);
    const CTaVector3 q = a.p + (c.p - a.p) * f;
    const float otherQ = a.*other + (c.*other - a.*other) * f;
    CTaVector3 d = q - b.p;
    if (otherQ < b.*other)
        d = -d;
    d = d - normal * normal.DotProduct(d);
    const float length = d.GetLength();
    if (length <= 0.0f)
        return fallback;
    return d * (1.0f / length);
}

void TaTangentNormalize(CTaVector3& v)
{
    v.Normalize();  // unchanged when its length is not above 0
}
}  // namespace

void CTaTangentSpaceComputer::ComputeTangentSpace(const CTaVector3& p0, const CTaVector3& p1, const CTaVector3& p2,
                                                  const CTaVector2& uv0, const CTaVector2& uv1, const CTaVector2& uv2,
                                                  CTaVector3& tangent, CTaVector3& binormal, const CTaVector3& normal)
{
    STaTangentVertex a{p0, uv0.x, uv0.y};
    STaTangentVertex b{p1, uv1.x, uv1.y};
    STaTangentVertex c{p2, uv2.x, uv2.y};

    // Tangent: along constant v, towards increasing u.
    TaTangentSortDescending(a, b, c, &STaTangentVertex::v);
    tangent = TaTangentDirection(a, b, c, &STaTangentVertex::v, &STaTangentVertex::u, normal, CTaVector3(1, 0, 0));

    // Binormal: along constant u, towards increasing v, starting from the
    // labels the tangent step left.
    TaTangentSortDescending(a, b, c, &STaTangentVertex::u);
    binormal = TaTangentDirection(a, b, c, &STaTangentVertex::u, &STaTangentVertex::v, normal, CTaVector3(0, 0, 1));
}

void CTaTangentSpaceComputer::computeTangentBasisVectors(
    const CTaVector3& p0, const CTaVector3& p1, const CTaVector3& p2, const CTaVector3& n0, const CTaVector3& n1,
    const CTaVector3& n2, const CTaVector2& uv0, const CTaVector2& uv1, const CTaVector2& uv2, CTaVector3& tangent0,
    CTaVector3& tangent1, CTaVector3& tangent2, CTaVector3& binormal0, CTaVector3& binormal1, CTaVector3& binormal2,
    CTaVector3& normal0, CTaVector3& normal1, CTaVector3& normal2)
{
    // Read every input before writing: an output may alias an input.
    const CTaVector3 n[3] = {n0, n1, n2};
    const CTaVector3 p[3] = {p0, p1, p2};
    const CTaVector2 uv[3] = {uv0, uv1, uv2};
    CTaVector3* tangents[3] = {&tangent0, &tangent1, &tangent2};
    CTaVector3* binormals[3] = {&binormal0, &binormal1, &binormal2};
    CTaVector3* normals[3] = {&normal0, &normal1, &normal2};
    for (int i = 0; i < 3; ++i)
    {
        *tangents[i] = CTaVector3(1, 0, 0);
        *binormals[i] = CTaVector3(0, 0, 1);
        *normals[i] = n[i];
    }
    if (uv[0].x == 0.0f && uv[1].x == 0.0f && uv[2].x == 0.0f)
        return;
    for (int i = 0; i < 3; ++i)
    {
        TaTangentNormalize(*normals[i]);
        ComputeTangentSpace(p[0], p[1], p[2], uv[0], uv[1], uv[2], *tangents[i], *binormals[i], *normals[i]);
    }
}

bool CTaTangentSpaceComputer::computeTangentBasisVectors(CTaTriangle& triangle)
{
    CTaTriangleVertex* v[3];
    bool complete = true;
    for (int i = 0; i < 3; ++i)
    {
        v[i] = &triangle.getVertex(static_cast<CTaTriangle::EVertex>(i));
        v[i]->setTangent(1.0f, 0.0f, 0.0f);
        v[i]->setBinormal(0.0f, 0.0f, 1.0f);
        complete = complete && v[i]->hasNormal() && v[i]->hasUV1();
    }
    // Without a normal or first texture coordinates on every vertex there is
    // nothing to compute from.
    if (!complete)
        return false;
    if (v[0]->getUV1().x == 0.0f && v[1]->getUV1().x == 0.0f && v[2]->getUV1().x == 0.0f)
        return false;
    for (int i = 0; i < 3; ++i)
        TaTangentNormalize(v[i]->getNormal());
    for (int i = 0; i < 3; ++i)
    {
        ComputeTangentSpace(v[0]->getPosition(), v[1]->getPosition(), v[2]->getPosition(), v[0]->getUV1(),
                            v[1]->getUV1(), v[2]->getUV1(), v[i]->getTangent(), v[i]->getBinormal(),
                            v[i]->getNormal());
    }
    return true;
}
