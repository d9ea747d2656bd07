// CTaCircle: a circle given by a centre and a radius.
//
// The centre is a 3-D vector (the 2-D debug dummies place circles in the
// scene); only its x and y describe the circle. A plain value, no virtual
// functions, copied member by member. The default constructor zeroes the
// centre and leaves the radius unset.
#pragma once

#include "math/TaVector3.h"

class CTaCircle
{
public:
    CTaCircle() {}  // centre (0, 0, 0), radius unset
    CTaCircle(const CTaVector3& center, float radius) : m_center(center), m_radius(radius) {}

    const CTaVector3& GetCenter() const { return m_center; }
    void SetCenter(const CTaVector3& center) { m_center = center; }
    float GetRadius() const { return m_radius; }
    // The stored radius itself (published members are read through its address).
    const float& GetRadiusMember() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }

private:
    CTaVector3 m_center;
    float m_radius;
};
