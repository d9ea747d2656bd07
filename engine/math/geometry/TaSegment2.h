// CTaSegment2: a 2-D segment from p1 to p2.
//
// A plain value of two CTaVector2 (16 bytes), no virtual functions, copied
// member by member. The default constructor leaves both points unset. The
// triangulation passes its constraint edges and shared edges around as
// segments; the direction matters only where a caller says so.
#pragma once

#include "math/TaVector2.h"

class CTaSegment2
{
public:
    CTaSegment2() = default;  // points unset
    CTaSegment2(const CTaVector2& p1, const CTaVector2& p2) : m_p1(p1), m_p2(p2) {}

    const CTaVector2& getP1() const { return m_p1; }
    const CTaVector2& getP2() const { return m_p2; }
    void setP1(const CTaVector2& p) { m_p1 = p; }
    void setP2(const CTaVector2& p) { m_p2 = p; }

private:
    CTaVector2 m_p1;
    CTaVector2 m_p2;
};
