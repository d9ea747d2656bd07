// CTaOBB3: a 3-D oriented box: centre, half sizes along its three axes, and
// the axes.
//
// A plain value of five CTaVector3 (zeroed by default), no virtual functions,
// copied member by member. ComputeFromPoints searches orientations on an
// angular grid, coarse to fine (up to six levels of 15³ orientations, each
// fitting every point): about 20,000 point fits per point, so it is meant for
// tool-time bounds of small point sets.
#pragma once

#include "core/TaArray.h"
#include "math/TaVector3.h"

class CTaOBB3
{
public:
    enum EAxis
    {
        AXIS_X = 0,
        AXIS_Y = 1,
        AXIS_Z = 2
    };

    CTaOBB3() {}
    CTaOBB3(const CTaVector3& center, const CTaVector3& extents, const CTaVector3& axisX, const CTaVector3& axisY,
            const CTaVector3& axisZ)
        : m_center(center), m_extents(extents), m_axis{axisX, axisY, axisZ}
    {
    }

    const CTaVector3& GetCenter() const { return m_center; }
    void SetCenter(const CTaVector3& center) { m_center = center; }
    const CTaVector3& GetExtents() const { return m_extents; }
    void SetExtents(const CTaVector3& extents) { m_extents = extents; }
    const CTaVector3& GetAxis(EAxis axis) const { return m_axis[axis]; }
    void SetAxis(EAxis axis, const CTaVector3& v) { m_axis[axis] = v; }

    // extents.x * extents.y * extents.z (one eighth of the box's volume).
    float GetVolume() const { return m_extents.x * m_extents.y * m_extents.z; }
    // With k = mass / 12: (k(ey² + ez²), k(ez² + ex²), k(ey² + ex²)).
    CTaVector3 GetInertiaTensor(float mass) const;
    // A tight box around the points: the orientation of least volume found
    // on a grid of rotations around the points' box centre, the grid
    // narrowed (45, 22.5, ... degrees) while it keeps improving. An empty
    // array gives a zero box with the identity axes.
    void ComputeFromPoints(const CTaArray<CTaVector3>& points);

private:
    CTaVector3 m_center;
    CTaVector3 m_extents;
    CTaVector3 m_axis[3];
};
