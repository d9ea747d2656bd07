#include "math/geometry/TaAABB3.h"

#include <cfloat>

#include "math/TaMatrix44.h"

void CTaAABB3::SetEmpty()
{
    m_min.SetXYZ(FLT_MAX, FLT_MAX, FLT_MAX);
    m_max.SetXYZ(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

void CTaAABB3::AddPoint(const CTaVector3& p)
{
    if (p.x < m_min.x) m_min.x = p.x;
    if (p.y < m_min.y) m_min.y = p.y;
    if (p.z < m_min.z) m_min.z = p.z;
    if (p.x > m_max.x) m_max.x = p.x;
    if (p.y > m_max.y) m_max.y = p.y;
    if (p.z > m_max.z) m_max.z = p.z;
}

float CTaAABB3::ComputeVolume() const
{
    const CTaVector3 e = ComputeExtents();
    return e.x * e.y * e.z;
}

float CTaAABB3::ComputeBoundingSphereRadius() const
{
    return (ComputeExtents() - ComputeCenter()).GetLength();
}

float CTaAABB3::ComputeBoundingCircleRadius() const
{
    const CTaVector3 d = ComputeExtents() - ComputeCenter();
    return CTaVector2(d.x, d.y).GetLength();
}

CTaVector3 CTaAABB3::ComputeInertiaTensor(float mass) const
{
    const CTaVector3 h = ComputeExtents();
    const float k = mass * 0.083333336f;
    return CTaVector3(k * (h.y * h.y + h.z * h.z), k * (h.z * h.z + h.x * h.x), k * (h.y * h.y + h.x * h.x));
}

void CTaAABB3::ComputeFromPoints(const CTaArray<CTaVector3>& points)
{
    SetEmpty();
    for (int i = 0; i < points.GetCount(); ++i)
        AddPoint(points[i]);
}

void CTaAABB3::SetFromTwoPoints(const CTaVector3& a, const CTaVector3& b)
{
    m_min = a.Minimum(b);
    m_max = a.Maximum(b);
}

void CTaAABB3::ApplyTransform(const CTaMatrix44& m)
{
    SetFromTwoPoints(m_min.Transform(m), m_max.Transform(m));
}

void CTaAABB3::ApplyTransformPosition(const CTaMatrix44& m)
{
    SetFromTwoPoints(m_min.TransformPosition(m), m_max.TransformPosition(m));
}

CTaAABB3 CTaAABB3::Union(const CTaAABB3& other) const
{
    return CTaAABB3(m_min.Minimum(other.m_min), m_max.Maximum(other.m_max));
}
