#include "math/geometry/TaSphere.h"

#include <cfloat>
#include <cmath>

#include "math/geometry/TaSegment3.h"

namespace
{
const float TA_SPHERE_EPSILON = 0.001f;

// Moves points[index] to points[0], keeping the order of the others.
void TaSphereMoveToFront(CTaVector3* points, int index)
{
    for (int i = index; i > 0; --i)
    {
        const CTaVector3 t = points[i];
        points[i] = points[i - 1];
        points[i - 1] = t;
    }
}
}  // namespace

CTaVector3 CTaSphere::ComputeInertiaTensor(float mass) const
{
    const float v = 0.4f * mass * m_radius * m_radius;
    return CTaVector3(v, v, v);
}

bool CTaSphere::Contains(const CTaVector3& p, float tolerance) const
{
    return (p - m_center).GetSquaredLength() <= (tolerance + 1.0f) * m_radius * m_radius;
}

bool CTaSphere::Contains(const CTaSphere& other) const
{
    const float r = m_radius + other.m_radius;
    return r * r >= (other.m_center - m_center).GetSquaredLength();
}

bool CTaSphere::IntersectsSegment(const CTaSegment3& s) const
{
    const CTaVector3 d = s.getP2() - s.getP1();
    const float lengthSquared = d.GetSquaredLength();
    if (lengthSquared < 0.001f)
        return false;
    const float t = (m_center - s.getP1()).DotProduct(d) / lengthSquared;
    if (t < 0.0f || t > 1.0f)
        return false;
    const CTaVector3 q = s.getP1() + d * t;
    return m_radius * 1.001f * m_radius >= (q - m_center).GetSquaredLength();
}

bool TaIntersectSegmentSphere(const CTaSegment3& s, const CTaSphere& sphere)
{
    const CTaVector3 d = s.getP2() - s.getP1();
    CTaVector3 w = sphere.GetCenter() - s.getP1();
    const float t = d.DotProduct(w);
    if (t > 0.0f)
    {
        const float lengthSquared = d.GetSquaredLength();
        if (t >= lengthSquared)
            w = w - d;
        else
            w = w - d * (t / lengthSquared);
    }
    return sphere.GetRadius() * sphere.GetRadius() >= w.GetSquaredLength();
}

// --- spheres through given points ----------------------------------------------

void CTaSphere::ComputeFrom(const CTaVector3& p)
{
    m_center = p;
    m_radius = TA_SPHERE_EPSILON;
}

void CTaSphere::ComputeFrom(const CTaVector3& p, const CTaVector3& q)
{
    m_center = (p + q) * 0.5f;
    m_radius = (q - p).GetLength() * 0.5f + TA_SPHERE_EPSILON;
}

void CTaSphere::ComputeFrom(const CTaVector3& o, const CTaVector3& a3, const CTaVector3& b3)
{
    const CTaVector3 a = a3 - o;
    const CTaVector3 b = b3 - o;
    const CTaVector3 c = a.CrossProduct(b);
    const float d = 2.0f * c.DotProduct(c);
    if (std::fabs(d) < 0.001f)
    {
        m_center.SetNull();
        m_radius = 0.0f;
        return;
    }
    const CTaVector3 offset =
        (c.CrossProduct(a) * b.GetSquaredLength() + b.CrossProduct(c) * a.GetSquaredLength()) / d;
    m_center = o + offset;
    m_radius = offset.GetLength() + TA_SPHERE_EPSILON;
}

void CTaSphere::ComputeFrom(const CTaVector3& o, const CTaVector3& a3, const CTaVector3& b3, const CTaVector3& c3)
{
    const CTaVector3 a = a3 - o;
    const CTaVector3 b = b3 - o;
    const CTaVector3 c = c3 - o;
    // 2 det(a, b, c) with a, b, c as rows.
    const float d = 2.0f * a.DotProduct(b.CrossProduct(c));
    if (std::fabs(d) < 0.001f)
    {
        m_center.SetNull();
        m_radius = 0.0f;
        return;
    }
    const CTaVector3 offset = (a.CrossProduct(b) * c.GetSquaredLength() + c.CrossProduct(a) * b.GetSquaredLength() +
                               b.CrossProduct(c) * a.GetSquaredLength()) /
                              d;
    m_center = o + offset;
    m_radius = offset.GetLength() + TA_SPHERE_EPSILON;
}

// --- fits around a point set -------------------------------------------------------

bool CTaSphere::IsOutside(const CTaVector3& q) const
{
    return (q - m_center).GetSquaredLength() - m_radius * m_radius > 1e-6f;
}

namespace
{
struct STaSphereD
{
    double x, y, z;
};
STaSphereD TaSphereD(const CTaVector3& v) { return {v.x, v.y, v.z}; }
STaSphereD operator-(STaSphereD a, STaSphereD b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
STaSphereD operator+(STaSphereD a, STaSphereD b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
STaSphereD operator*(STaSphereD a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double TaSphereDot(STaSphereD a, STaSphereD b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
STaSphereD TaSphereCross(STaSphereD a, STaSphereD b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
}  // namespace

void CTaSphere::ComputeSmallestAround(const CTaVector3* points, int count)
{
    // The smallest of the spheres on two, three or four of the points that
    // holds them all, in double; the candidates that are flat relative to
    // their own size are skipped, so some pair always remains.
    STaSphereD p[4] = {};
    for (int i = 0; i < count; ++i)
        p[i] = TaSphereD(points[i]);
    STaSphereD bestCentre = p[0];
    double bestRadius = INFINITY;
    auto consider = [&](STaSphereD c) {
        double r = 0.0;
        for (int i = 0; i < count; ++i)
            r = std::fmax(r, std::sqrt(TaSphereDot(p[i] - c, p[i] - c)));
        if (r < bestRadius)
        {
            bestRadius = r;
            bestCentre = c;
        }
    };
    consider(p[0]);
    for (int i = 0; i < count; ++i)
    {
        for (int j = i + 1; j < count; ++j)
        {
            consider((p[i] + p[j]) * 0.5);
            for (int k = j + 1; k < count; ++k)
            {
                const STaSphereD a = p[j] - p[i];
                const STaSphereD b = p[k] - p[i];
                const STaSphereD c = TaSphereCross(a, b);
                const double d = 2.0 * TaSphereDot(c, c);
                if (d > 1e-12 * TaSphereDot(a, a) * TaSphereDot(b, b))
                    consider(p[i] + (TaSphereCross(c, a) * TaSphereDot(b, b) + TaSphereCross(b, c) * TaSphereDot(a, a)) *
                                        (1.0 / d));
            }
        }
    }
    if (count == 4)
    {
        const STaSphereD a = p[1] - p[0];
        const STaSphereD b = p[2] - p[0];
        const STaSphereD c = p[3] - p[0];
        const double d = 2.0 * TaSphereDot(a, TaSphereCross(b, c));
        const double size = std::sqrt(TaSphereDot(a, a) * TaSphereDot(b, b) * TaSphereDot(c, c));
        if (std::fabs(d) > 1e-9 * size)
            consider(p[0] + (TaSphereCross(a, b) * TaSphereDot(c, c) + TaSphereCross(c, a) * TaSphereDot(b, b) +
                             TaSphereCross(b, c) * TaSphereDot(a, a)) *
                                (1.0 / d));
    }
    m_center.SetXYZ(static_cast<float>(bestCentre.x), static_cast<float>(bestCentre.y), static_cast<float>(bestCentre.z));
    m_radius = static_cast<float>(bestRadius) + TA_SPHERE_EPSILON;
}

void CTaSphere::ComputeWelzl(CTaVector3* points, int count, int support)
{
    // The `support` points stand just before `points`, the most recent first.
    // The three- and four-point spheres give up (centre 0, radius 0) on
    // supports that are flat by an absolute threshold, which small but sound
    // point sets reach; the fit then takes the smallest sphere around the
    // supports instead.
    const CTaVector3 s[4] = {support > 0 ? points[-1] : CTaVector3(), support > 1 ? points[-2] : CTaVector3(),
                             support > 2 ? points[-3] : CTaVector3(), support > 3 ? points[-4] : CTaVector3()};
    switch (support)
    {
    case 0:
        m_center.SetNull();
        m_radius = 0.0f;
        break;
    case 1:
        ComputeFrom(s[0]);
        break;
    case 2:
        ComputeFrom(s[0], s[1]);
        break;
    case 3:
        ComputeFrom(s[0], s[1], s[2]);
        if (m_radius == 0.0f)
            ComputeSmallestAround(s, 3);
        break;
    default:
        ComputeFrom(s[0], s[1], s[2], s[3]);
        if (m_radius == 0.0f)
            ComputeSmallestAround(s, 4);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        if (IsOutside(points[i]))
        {
            TaSphereMoveToFront(points, i);
            ComputeWelzl(points + 1, i, support + 1);
        }
    }
}

void CTaSphere::ComputeAverage(const CTaArray<CTaVector3>& points)
{
    m_center.SetNull();
    if (points.GetCount() == 0)
    {
        m_radius = TA_SPHERE_EPSILON;
        return;
    }
    for (int i = 0; i < points.GetCount(); ++i)
        m_center += points[i];
    m_center *= 1.0f / static_cast<float>(points.GetCount());
    float largest = TA_SPHERE_EPSILON;
    for (int i = 0; i < points.GetCount(); ++i)
        largest = std::fmax(largest, (points[i] - m_center).GetSquaredLength());
    m_radius = std::sqrt(largest) + TA_SPHERE_EPSILON;
}

void CTaSphere::ComputeBox(const CTaArray<CTaVector3>& points)
{
    if (points.GetCount() == 0)
    {
        m_center.SetNull();
        m_radius = TA_SPHERE_EPSILON;
        return;
    }
    CTaVector3 min(FLT_MAX, FLT_MAX, FLT_MAX);
    CTaVector3 max(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int i = 0; i < points.GetCount(); ++i)
    {
        min = min.Minimum(points[i]);
        max = max.Maximum(points[i]);
    }
    m_center = (min + max) * 0.5f;
    m_radius = (max - m_center).GetLength();
}

void CTaSphere::ComputeFrom(const CTaArray<CTaVector3>& points, EBoundingComputationType type)
{
    switch (type)
    {
    case BOUNDING_WELZL:
    {
        CTaArray<CTaVector3> scratch(points);
        CTaVector3* p = scratch.GetData();
        const int n = scratch.GetCount();
        m_center.SetNull();
        m_radius = 0.0f;
        for (int j = 0; j < n; ++j)
        {
            if (IsOutside(p[j]))
            {
                TaSphereMoveToFront(p, j);
                ComputeWelzl(p + 1, j, 1);
            }
        }
        // The support constructions give up (centre 0, radius 0) on nearly
        // flat supports, which small point sets can hit; the fit must still
        // hold every point, so any point left outside widens the sphere just
        // enough (its far side stays where it was).
        for (int j = 0; j < n; ++j)
        {
            if (!IsOutside(p[j]))
                continue;
            const float distance = (p[j] - m_center).GetLength();
            const float radius = (distance + m_radius) * 0.5f;
            m_center = m_center + (p[j] - m_center) * ((radius - m_radius) / distance);
            m_radius = radius + TA_SPHERE_EPSILON;
        }
        break;
    }
    case BOUNDING_AVERAGE:
        ComputeAverage(points);
        break;
    case BOUNDING_BOX:
        ComputeBox(points);
        break;
    }
}
