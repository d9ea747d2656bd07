// CTaRay2: a 2-D half-line from an origin along a direction.
//
// A plain value of two CTaVector2, no virtual functions, copied member by
// member; the default constructor leaves both unset. The direction is kept as
// given (not normalised).
#pragma once

#include "math/TaVector2.h"

class CTaRay2
{
public:
    CTaRay2() = default;  // origin and direction unset
    CTaRay2(const CTaVector2& origin, const CTaVector2& direction) : m_origin(origin), m_direction(direction) {}

    const CTaVector2& getOrigin() const { return m_origin; }
    const CTaVector2& getDirection() const { return m_direction; }
    void setOrigin(const CTaVector2& origin) { m_origin = origin; }
    void setDirection(const CTaVector2& direction) { m_direction = direction; }

private:
    CTaVector2 m_origin;
    CTaVector2 m_direction;
};
