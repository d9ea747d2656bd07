/*
 * Builds, rescales and moves planes, and finds where two or three of them meet. The three-plane
 * meeting first gets the line shared by two planes, then cuts it with the third.
 */
#include "math/geometry/TaPlane.h"

#include <cmath>

#include "math/TaMatrix44.h"

CTaPlane::CTaPlane(const CTaVector3& a, const CTaVector3& b, const CTaVector3& c)
{
    m_normal = (b - a).CrossProduct(c - a);
    m_normal.Normalize();
    m_distance = m_normal.DotProduct(a);
}

void CTaPlane::Compute(const CTaVector3& a, const CTaVector3& b, const CTaVector3& c)
{
    m_normal = (b - a).CrossProduct(c - a);
    m_normal.Normalize();
    m_distance = -m_normal.DotProduct(c);
}

void CTaPlane::Normalize()
{
    const float length = m_normal.GetLength();
    if (length == 0.0f)
        return;
    m_normal.x /= length;
    m_normal.y /= length;
    m_normal.z /= length;
    // The distance must shrink with the normal to keep the same plane: normal (0, 0, 2) with
    // distance -6 becomes (0, 0, 1) with -3, both z = 3.
    m_distance /= length;
}

CTaPlane CTaPlane::operator*(const CTaMatrix44& m) const
{
    const CTaVector3& n = m_normal;
    const CTaVector3 normal(n.x * m(0, 0) + n.y * m(1, 0) + n.z * m(2, 0), n.x * m(0, 1) + n.y * m(1, 1) + n.z * m(2, 1),
                            n.x * m(0, 2) + n.y * m(1, 2) + n.z * m(2, 2));
    const CTaVector3 translation(m(3, 0), m(3, 1), m(3, 2));
    // Uses the rotated normal: moving z = 3 (distance -3) by (0, 0, 2) gives -3 - 2 = -5, which is
    // z = 5.
    return CTaPlane(normal, m_distance - translation.DotProduct(normal));
}

bool TaIntersectPlanes(const CTaPlane& plane1, const CTaPlane& plane2, CTaVector3& point, CTaVector3& direction)
{
    // point = c1 N1 + c2 N2 solves N1 . p = -d1 and N2 . p = -d2. g and h are
    // the squared lengths of the normals, which makes the point exact for
    // normals of any length (for unit normals they are 1 either way).
    const CTaVector3& n1 = plane1.GetNormal();
    const CTaVector3& n2 = plane2.GetNormal();
    const float d1 = plane1.GetDistance();
    const float d2 = plane2.GetDistance();
    const float g = n2.GetSquaredLength();
    const float h = n1.GetSquaredLength();
    const float l = n1.DotProduct(n2);
    // Equals the squared length of n1 x n2, so it nears 0 as the planes become parallel. On
    // failure point and direction are left unwritten.
    const float m = g * h - l * l;
    if (std::fabs(m) < 1e-5f)
        return false;
    // For z = 3 and x = 2, with distances -3 and -2, c1 = 3 and c2 = 2, giving the point (2, 0,
    // 3).
    const float c1 = (d2 * l - d1 * g) / m;
    const float c2 = (d1 * l - d2 * h) / m;
    point = n1 * c1 + n2 * c2;
    direction = n1.CrossProduct(n2);
    return true;
}

bool TaIntersectThreePlanes(const CTaPlane& plane1, const CTaPlane& plane2, const CTaPlane& plane3, CTaVector3& point)
{
    CTaVector3 linePoint;
    CTaVector3 direction;
    if (!TaIntersectPlanes(plane1, plane2, linePoint, direction))
        return false;
    const CTaVector3& n3 = plane3.GetNormal();
    // Zero when the line runs parallel to the third plane, so no single point exists and the
    // output is left unwritten.
    const float h = n3.DotProduct(direction);
    if (h == 0.0f)
        return false;
    const float t = -(n3.DotProduct(linePoint) + plane3.GetDistance()) / h;
    point = linePoint + direction * t;
    return true;
}
