/*
 * Turns six inward-facing planes into the eight corners of a view volume and their bounds, and
 * answers culling queries from them. Both ways of replacing all the planes end with the same two
 * steps, corners first and bounds second, because the bounds are built from the corners. The
 * sphere and box tests read only the planes, while the bounding sphere and the edge points read
 * only the corners.
 */
#include "math/geometry/TaFrustum3.h"

#include <cmath>

#include "math/TaMatrix44.h"

CTaFrustum3::CTaFrustum3() : m_bounds(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 0.0f)) {}

void CTaFrustum3::ExtractPlanesFrom(const CTaMatrix44& m)
{
    // Clip-space tests -w <= x <= w, -w <= y <= w, 0 <= z <= w, written for
    // row vectors: column c of the matrix gives clip coordinate c.
    const CTaVector3 c0(m(0, 0), m(1, 0), m(2, 0));
    const CTaVector3 c1(m(0, 1), m(1, 1), m(2, 1));
    const CTaVector3 c2(m(0, 2), m(1, 2), m(2, 2));
    const CTaVector3 c3(m(0, 3), m(1, 3), m(2, 3));
    // A point passes the left test when x + w >= 0, so the normal is the sum of columns 3 and 0
    // and row 3 supplies the distance. The other planes follow the same pattern, except near,
    // whose test z >= 0 needs no w.
    m_planes[PLANE_LEFT] = CTaPlane(c3 + c0, m(3, 3) + m(3, 0));
    m_planes[PLANE_RIGHT] = CTaPlane(c3 - c0, m(3, 3) - m(3, 0));
    m_planes[PLANE_TOP] = CTaPlane(c3 - c1, m(3, 3) - m(3, 1));
    m_planes[PLANE_BOTTOM] = CTaPlane(c3 + c1, m(3, 3) + m(3, 1));
    m_planes[PLANE_NEAR] = CTaPlane(c2, m(3, 2));
    m_planes[PLANE_FAR] = CTaPlane(c3 - c2, m(3, 3) - m(3, 2));
    // Unit normals make Evaluate return a true distance, which ContainsSphere needs to compare it
    // with a radius.
    for (CTaPlane& plane : m_planes)
        plane.Normalize();
    UpdateCorners();
    UpdateAABB();
}

// Stores the planes as given, without normalising them, so the caller must pass unit normals if
// ContainsSphere is to be used.
void CTaFrustum3::Set(const CTaPlane& top, const CTaPlane& bottom, const CTaPlane& left, const CTaPlane& right,
                      const CTaPlane& nearPlane, const CTaPlane& farPlane)
{
    m_planes[PLANE_TOP] = top;
    m_planes[PLANE_BOTTOM] = bottom;
    m_planes[PLANE_LEFT] = left;
    m_planes[PLANE_RIGHT] = right;
    m_planes[PLANE_NEAR] = nearPlane;
    m_planes[PLANE_FAR] = farPlane;
    UpdateCorners();
    UpdateAABB();
}

void CTaFrustum3::UpdateCorners()
{
    // Corner k: (near or far, top or bottom, left or right), in storage order.
    static const EPlane depth[8] = {PLANE_NEAR, PLANE_NEAR, PLANE_NEAR, PLANE_NEAR, PLANE_FAR, PLANE_FAR, PLANE_FAR, PLANE_FAR};
    static const EPlane vertical[8] = {PLANE_TOP, PLANE_BOTTOM, PLANE_TOP, PLANE_BOTTOM, PLANE_TOP, PLANE_BOTTOM, PLANE_TOP, PLANE_BOTTOM};
    static const EPlane side[8] = {PLANE_LEFT, PLANE_LEFT, PLANE_RIGHT, PLANE_RIGHT, PLANE_LEFT, PLANE_LEFT, PLANE_RIGHT, PLANE_RIGHT};
    // In k, bit 0 selects bottom, bit 1 right and bit 2 far: k = 5 is far, bottom, left. The
    // getters and edge tables depend on this order.
    for (int k = 0; k < 8; ++k)
    {
        CTaVector3 corner;
        if (TaIntersectThreePlanes(m_planes[depth[k]], m_planes[vertical[k]], m_planes[side[k]], corner))
            m_corners[k] = corner;
    }
}

void CTaFrustum3::UpdateAABB()
{
    // Emptying first lets the box shrink; otherwise the old extent would stay in it.
    m_bounds.SetEmpty();
    for (const CTaVector3& corner : m_corners)
        m_bounds.AddPoint(corner);
}

bool CTaFrustum3::ContainsSphere(const CTaVector3& center, float radius) const
{
    bool inside = true;
    for (const CTaPlane& plane : m_planes)
    {
        // A centre 3 units behind a plane with radius 2 gives -3 + 2 = -1, so it is outside. A
        // sphere beyond an edge or corner of the frustum can still pass, as each plane is tested
        // separately.
        if (plane.Evaluate(center) + radius < 0.0f)
            inside = false;
    }
    return inside;
}

int CTaFrustum3::ContainsAABB(const CTaVector3& min, const CTaVector3& max) const
{
    int result = CONTAINMENT_INSIDE;
    for (const CTaPlane& plane : m_planes)
    {
        // The corner furthest along the normal ("near" to the inside) and the
        // one furthest against it.
        const CTaVector3& n = plane.GetNormal();
        // nearCorner has the lowest normal . p of the box and farCorner the highest: for normal
        // (1, 0, 0) and x from 2 to 5 they take x = 2 and x = 5.
        const CTaVector3 nearCorner(n.x > 0.0f ? min.x : max.x, n.y > 0.0f ? min.y : max.y, n.z > 0.0f ? min.z : max.z);
        const CTaVector3 farCorner(n.x > 0.0f ? max.x : min.x, n.y > 0.0f ? max.y : min.y, n.z > 0.0f ? max.z : min.z);
        // No return here, since a later plane may still have the whole box behind it.
        if (plane.Evaluate(nearCorner) < 0.0f)
            result = CONTAINMENT_INTERSECTING;
        if (plane.Evaluate(farCorner) <= 0.0f)
            return CONTAINMENT_OUTSIDE;
    }
    return result;
}

CTaSphere CTaFrustum3::ComputeBoundingSphere() const
{
    // Corners 0 and 3 are diagonal on the near face, as 4 and 7 are on the far one, so their
    // midpoints are the face centres.
    const CTaVector3 nearMiddle = (m_corners[0] + m_corners[3]) * 0.5f;
    const CTaVector3 farMiddle = (m_corners[4] + m_corners[7]) * 0.5f;
    const CTaVector3 axis = farMiddle - nearMiddle;
    const float length = axis.GetLength();
    const float nearRadiusSquared = (m_corners[0] - nearMiddle).GetSquaredLength();
    const float farRadiusSquared = (m_corners[4] - farMiddle).GetSquaredLength();
    // x: the distance along the axis where near and far corners are equally far.
    const float x = (length * length - nearRadiusSquared + farRadiusSquared) / (2.0f * length);
    CTaVector3 center;
    if (length < 1e-5f)
        center = nearMiddle + axis * (x * length);
    else
        center = nearMiddle + axis * (x / length);
    return CTaSphere(center, (center - m_corners[4]).GetLength());
}

void CTaFrustum3::ExtractFrustumPointsFromIntervalRatios(float a, float b, CTaVector3* out) const
{
    static const int edges[4][2] = {{1, 5}, {3, 7}, {0, 4}, {2, 6}};
    for (int e = 0; e < 4; ++e)
    {
        // Ratio 0 is the near corner and 1 the far one, without clamping; out must have room for
        // eight points.
        const CTaVector3& nearCorner = m_corners[edges[e][0]];
        const CTaVector3 span = m_corners[edges[e][1]] - nearCorner;
        out[e * 2] = nearCorner + span * a;
        out[e * 2 + 1] = nearCorner + span * b;
    }
}
