// CTaCapsule3: a 3-D capsule, the points within `radius` of a segment.
//
// A plain value, no virtual functions; the default constructor zeroes the
// segment and leaves the radius unset.
#pragma once

#include "math/geometry/TaSegment3.h"

class CTaCapsule3
{
public:
    CTaCapsule3() {}  // segment zero, radius unset
    CTaCapsule3(const CTaSegment3& segment, float radius) : m_segment(segment), m_radius(radius) {}

    const CTaSegment3& GetSegment() const { return m_segment; }
    void SetSegment(const CTaSegment3& segment) { m_segment = segment; }
    float GetRadius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }

private:
    CTaSegment3 m_segment;
    float m_radius;
};
