// CTaPlane: a 3-D plane stored as a normal and a distance, tested as
// normal . p + distance (positive on the side the normal points to).
//
// A plain value of four floats, no virtual functions. Beware the two ways of
// building from three points: the constructor stores distance = normal . a
// (the plane normal . p = distance), Compute stores -(normal . c) (the plane
// normal . p + distance = 0). operator* and the frustum use the second form.
//
// TaIntersectPlanes and TaIntersectThreePlanes meet planes of the second form.
#pragma once

#include "math/TaVector3.h"

class CTaMatrix44;

class CTaPlane
{
public:
    // Normal (0, 0, 1), distance 0.
    CTaPlane() : m_normal(0.0f, 0.0f, 1.0f), m_distance(0.0f) {}
    CTaPlane(const CTaVector3& normal, float distance) : m_normal(normal), m_distance(distance) {}
    // normal = (b - a) x (c - a), normalised unless zero; distance = normal . a.
    CTaPlane(const CTaVector3& a, const CTaVector3& b, const CTaVector3& c);

    // The same normal; distance = -(normal . c).
    void Compute(const CTaVector3& a, const CTaVector3& b, const CTaVector3& c);
    // Divides normal and distance by the normal's length (nothing when 0).
    void Normalize();
    // Negates normal and distance: the same plane seen from the other side.
    void Flip()
    {
        m_normal = -m_normal;
        m_distance = -m_distance;
    }
    // The plane moved by the rigid transform m (rotation rows, translation
    // row 3): normal' = normal x rotation, distance' = distance - t . normal'.
    CTaPlane operator*(const CTaMatrix44& m) const;

    const CTaVector3& GetNormal() const { return m_normal; }
    void SetNormal(const CTaVector3& normal) { m_normal = normal; }
    void SetNormal(float x, float y, float z) { m_normal.SetXYZ(x, y, z); }
    float GetDistance() const { return m_distance; }
    void SetDistance(float distance) { m_distance = distance; }

    // normal . p + distance.
    float Evaluate(const CTaVector3& p) const { return m_normal.DotProduct(p) + m_distance; }

private:
    CTaVector3 m_normal;
    float m_distance;
};

// The line where two planes meet, as a point and a direction (normal1 x
// normal2, not normalised). False for parallel planes.
bool TaIntersectPlanes(const CTaPlane& plane1, const CTaPlane& plane2, CTaVector3& point, CTaVector3& direction);
// The point where three planes meet; false when they do not meet in one point.
bool TaIntersectThreePlanes(const CTaPlane& plane1, const CTaPlane& plane2, const CTaPlane& plane3, CTaVector3& point);
