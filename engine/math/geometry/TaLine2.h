// CTaLine2: the infinite 2-D line through p1 and p2.
//
// A plain value of two CTaVector2, no virtual functions, copied member by
// member; the default constructor leaves both points unset. The 2-D frustum
// is made of four of them.
#pragma once

#include "math/TaVector2.h"

class CTaLine2
{
public:
    CTaLine2() = default;  // points unset
    CTaLine2(const CTaVector2& p1, const CTaVector2& p2) : m_p1(p1), m_p2(p2) {}

    const CTaVector2& getP1() const { return m_p1; }
    const CTaVector2& getP2() const { return m_p2; }
    void setP1(const CTaVector2& p) { m_p1 = p; }
    void setP2(const CTaVector2& p) { m_p2 = p; }

private:
    CTaVector2 m_p1;
    CTaVector2 m_p2;
};
