// CTaCapsule2: a 2-D capsule, the points within `radius` of a segment.
//
// A plain value (a CTaSegment2 and a float), no virtual functions, copied
// member by member; the default constructor leaves everything unset.
#pragma once

#include "math/geometry/TaSegment2.h"

class CTaCapsule2
{
public:
    CTaCapsule2() = default;  // segment and radius unset
    CTaCapsule2(const CTaSegment2& segment, float radius) : m_segment(segment), m_radius(radius) {}

    const CTaSegment2& GetSegment() const { return m_segment; }
    void SetSegment(const CTaSegment2& segment) { m_segment = segment; }
    float GetRadius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }

    // Move the first point, the second point, or both, by v.
    void TranslateP1(const CTaVector2& v) { m_segment.setP1(m_segment.getP1() + v); }
    void TranslateP2(const CTaVector2& v) { m_segment.setP2(m_segment.getP2() + v); }
    void Translate(const CTaVector2& v)
    {
        TranslateP1(v);
        TranslateP2(v);
    }

private:
    CTaSegment2 m_segment;
    float m_radius;
};
