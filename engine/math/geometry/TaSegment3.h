// CTaSegment3: a 3-D segment from p1 to p2 (capsules, sphere hit tests).
//
// A plain value of two CTaVector3 (zeroed by default), no virtual functions,
// copied member by member.
#pragma once

#include "math/TaVector3.h"

class CTaSegment3
{
public:
    CTaSegment3() {}
    CTaSegment3(const CTaVector3& p1, const CTaVector3& p2) : m_p1(p1), m_p2(p2) {}

    const CTaVector3& getP1() const { return m_p1; }
    const CTaVector3& getP2() const { return m_p2; }
    void setP1(const CTaVector3& p) { m_p1 = p; }
    void setP2(const CTaVector3& p) { m_p2 = p; }
    // |p2 - p1|.
    float GetLength() const { return (m_p2 - m_p1).GetLength(); }

private:
    CTaVector3 m_p1;
    CTaVector3 m_p2;
};
