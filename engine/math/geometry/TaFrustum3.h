// CTaFrustum3: a view frustum: six planes pointing inwards, the eight corners
// where they meet, and the corners' bounds. Cameras and lights cull with it.
//
// The planes come from a view-projection matrix (ExtractPlanesFrom, depth
// from 0 to w) or are set directly; both recompute corners and bounds,
// SetPlane does not. A point p is inside plane i when normal . p + distance
// >= 0. About 200 bytes; virtual (empty) destructor; nothing allocates.
#pragma once

#include "math/TaVector3.h"
#include "math/geometry/TaAABB3.h"
#include "math/geometry/TaPlane.h"
#include "math/geometry/TaSphere.h"

class CTaMatrix44;

class CTaFrustum3
{
public:
    enum EPlane
    {
        PLANE_LEFT = 0,
        PLANE_RIGHT = 1,
        PLANE_TOP = 2,
        PLANE_BOTTOM = 3,
        PLANE_NEAR = 4,
        PLANE_FAR = 5,
        PLANE_COUNT = 6
    };
    // Results of ContainsAABB.
    enum EContainment
    {
        CONTAINMENT_OUTSIDE = 0,
        CONTAINMENT_INSIDE = 1,
        CONTAINMENT_INTERSECTING = 2
    };

    // Six default planes; corners and bounds zero.
    CTaFrustum3();
    virtual ~CTaFrustum3() {}

    // The six planes of a view-projection matrix, each normalised (unless its
    // normal is zero); then corners and bounds.
    void ExtractPlanesFrom(const CTaMatrix44& m);
    // Stores the planes (note the argument order) and updates corners and bounds.
    void Set(const CTaPlane& top, const CTaPlane& bottom, const CTaPlane& left, const CTaPlane& right,
             const CTaPlane& nearPlane, const CTaPlane& farPlane);
    // One plane; corners and bounds are not updated.
    void SetPlane(EPlane slot, const CTaPlane& plane) { m_planes[slot] = plane; }
    const CTaPlane& GetPlane(EPlane slot) const { return m_planes[slot]; }

    const CTaVector3& GetNearLeftUp() const { return m_corners[0]; }
    const CTaVector3& GetNearLeftDown() const { return m_corners[1]; }
    const CTaVector3& GetNearRightUp() const { return m_corners[2]; }
    const CTaVector3& GetNearRightDown() const { return m_corners[3]; }
    const CTaVector3& GetFarLeftUp() const { return m_corners[4]; }
    const CTaVector3& GetFarLeftDown() const { return m_corners[5]; }
    const CTaVector3& GetFarRightUp() const { return m_corners[6]; }
    const CTaVector3& GetFarRightDown() const { return m_corners[7]; }
    const CTaAABB3& GetAABB() const { return m_bounds; }

    // No plane has the sphere entirely behind it (touching counts as inside).
    bool ContainsSphere(const CTaVector3& center, float radius) const;
    bool ContainsSphere(const CTaSphere& sphere) const { return ContainsSphere(sphere.GetCenter(), sphere.GetRadius()); }
    // An EContainment value: 0 outside (a box touching a plane from outside
    // is outside), 1 inside, 2 intersecting.
    int ContainsAABB(const CTaVector3& min, const CTaVector3& max) const;
    // A sphere around the frustum, centred on the line between the middles of
    // the near and far faces.
    CTaSphere ComputeBoundingSphere() const;
    // Eight points along the four near-to-far edges, at ratios a and b: edges
    // left-down, right-down, left-up, right-up, two points each (a, then b).
    void ExtractFrustumPointsFromIntervalRatios(float a, float b, CTaVector3* out) const;

protected:
    // Each corner where its three planes meet; a corner whose planes do not
    // meet in one point keeps its previous value.
    void UpdateCorners();
    void UpdateAABB();

private:
    CTaPlane m_planes[PLANE_COUNT];
    CTaVector3 m_corners[8];
    CTaAABB3 m_bounds;
};
