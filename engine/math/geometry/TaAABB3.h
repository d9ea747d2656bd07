// CTaAABB3: a 3-D axis-aligned box given by its min and max corners; the
// bounds of lights, cameras, frustums and debug dummies.
//
// A plain value of two CTaVector3 (zeroed by default), no virtual functions,
// copied member by member. The box is empty when min exceeds max on any axis;
// SetEmpty writes the state (+FLT_MAX, -FLT_MAX) that any AddPoint replaces.
// Nothing here allocates.
#pragma once

#include "core/TaArray.h"
#include "math/TaVector3.h"

class CTaMatrix44;

class CTaAABB3
{
public:
    CTaAABB3() {}
    CTaAABB3(const CTaVector3& min, const CTaVector3& max) : m_min(min), m_max(max) {}
    // Interleaved per axis: minX, maxX, minY, maxY, minZ, maxZ.
    CTaAABB3(float minX, float maxX, float minY, float maxY, float minZ, float maxZ)
        : m_min(minX, minY, minZ), m_max(maxX, maxY, maxZ)
    {
    }

    const CTaVector3& GetMin() const { return m_min; }
    const CTaVector3& GetMax() const { return m_max; }
    void SetMin(const CTaVector3& min) { m_min = min; }
    void SetMin(float x, float y, float z) { m_min.SetXYZ(x, y, z); }
    void SetMax(const CTaVector3& max) { m_max = max; }
    void SetMax(float x, float y, float z) { m_max.SetXYZ(x, y, z); }
    void SetMinMax(const CTaVector3& min, const CTaVector3& max)
    {
        m_min = min;
        m_max = max;
    }

    void SetEmpty();
    bool IsEmpty() const { return m_min.x > m_max.x || m_min.y > m_max.y || m_min.z > m_max.z; }
    // min <= p <= max on all three axes (the faces belong to the box).
    bool Contains(const CTaVector3& p) const
    {
        return m_min.x <= p.x && p.x <= m_max.x && m_min.y <= p.y && p.y <= m_max.y && m_min.z <= p.z &&
               p.z <= m_max.z;
    }
    // p lies within r of the box's centre (a sphere test, not a box test).
    bool Contains(const CTaVector3& p, float r) const { return (p - ComputeCenter()).GetLength() <= r; }
    // Grows the box to take p in.
    void AddPoint(const CTaVector3& p);
    void Translate(const CTaVector3& v)
    {
        m_min += v;
        m_max += v;
    }
    // min = c - e, max = c + e (e holds half sizes).
    void SetCenterExtents(const CTaVector3& c, const CTaVector3& e)
    {
        m_min = c - e;
        m_max = c + e;
    }
    CTaVector3 ComputeCenter() const { return (m_min + m_max) * 0.5f; }
    // Half sizes.
    CTaVector3 ComputeExtents() const { return (m_max - m_min) * 0.5f; }
    // The product of the three half sizes: one eighth of the box's volume.
    float ComputeVolume() const;
    // The length of the diagonal.
    float ComputeLength() const { return (m_max - m_min).GetLength(); }
    // |extents - centre|, which works out as |min|: the half diagonal only for
    // a box centred on the origin. Callers rely on this value.
    float ComputeBoundingSphereRadius() const;
    // The same in x and y only.
    float ComputeBoundingCircleRadius() const;
    // With half sizes h and k = mass / 12: (k(hy² + hz²), k(hz² + hx²), k(hy² + hx²)).
    CTaVector3 ComputeInertiaTensor(float mass) const;
    // The empty state, then every point added; an empty array leaves it empty.
    void ComputeFromPoints(const CTaArray<CTaVector3>& points);
    // min and max transformed (CTaVector3::Transform); the box becomes the
    // bounds of those two points only, not of the eight transformed corners.
    void ApplyTransform(const CTaMatrix44& m);
    // The same with CTaVector3::TransformPosition (division by w).
    void ApplyTransformPosition(const CTaMatrix44& m);
    // Per axis the smaller min and the larger max.
    CTaAABB3 Union(const CTaAABB3& other) const;

private:
    void SetFromTwoPoints(const CTaVector3& a, const CTaVector3& b);

    CTaVector3 m_min;
    CTaVector3 m_max;
};
