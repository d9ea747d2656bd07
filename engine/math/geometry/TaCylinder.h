// CTaCylinder: a cylinder given by a position, an axis, a radius and a height.
//
// A plain value, no virtual functions; the default constructor zeroes the
// position and the axis and leaves radius and height unset. The inertia
// tensor takes the cylinder's own axis as z.
#pragma once

#include "math/TaVector3.h"

class CTaCylinder
{
public:
    CTaCylinder() {}  // pos and axis zero, radius and height unset
    CTaCylinder(const CTaVector3& pos, const CTaVector3& axis, float radius, float height)
        : m_pos(pos), m_axis(axis), m_radius(radius), m_height(height)
    {
    }
    CTaCylinder(float px, float py, float pz, float ax, float ay, float az, float radius, float height)
        : m_pos(px, py, pz), m_axis(ax, ay, az), m_radius(radius), m_height(height)
    {
    }

    const CTaVector3& GetPos() const { return m_pos; }
    void SetPos(const CTaVector3& pos) { m_pos = pos; }
    const CTaVector3& GetAxis() const { return m_axis; }
    void SetAxis(const CTaVector3& axis) { m_axis = axis; }
    float GetRadius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    float GetHeight() const { return m_height; }
    void SetHeight(float height) { m_height = height; }

    // radius² π height.
    float GetVolume() const { return m_radius * m_radius * 3.1415927f * m_height; }
    // With a = mass r²: x = y = mass h² / 12 + a / 4, z = a / 2.
    CTaVector3 GetInertiaTensor(float mass) const
    {
        const float a = mass * m_radius * m_radius;
        const float xy = mass * m_height * m_height * 0.083333336f + a * 0.25f;
        return CTaVector3(xy, xy, a * 0.5f);
    }

private:
    CTaVector3 m_pos;
    CTaVector3 m_axis;
    float m_radius;
    float m_height;
};
