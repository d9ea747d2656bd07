// CTaLine3: the infinite 3-D line through p1 and p2.
//
// A plain value of two CTaVector3 (zeroed by default), no virtual functions,
// copied member by member. It has the segment's members (getP1/setP1,
// getP2/setP2, GetLength) and, as some callers spell them, SetP1/SetP2.
#pragma once

#include "math/TaVector3.h"

class CTaLine3
{
public:
    CTaLine3() {}
    CTaLine3(const CTaVector3& p1, const CTaVector3& p2) : m_p1(p1), m_p2(p2) {}

    const CTaVector3& getP1() const { return m_p1; }
    const CTaVector3& getP2() const { return m_p2; }
    void setP1(const CTaVector3& p) { m_p1 = p; }
    void setP2(const CTaVector3& p) { m_p2 = p; }
    void SetP1(const CTaVector3& p) { m_p1 = p; }
    void SetP2(const CTaVector3& p) { m_p2 = p; }
    // |p2 - p1|.
    float GetLength() const { return (m_p2 - m_p1).GetLength(); }

private:
    CTaVector3 m_p1;
    CTaVector3 m_p2;
};
