// CTaRay3: a 3-D half-line from an origin along a direction; the editor casts
// picking rays with it.
//
// A plain value of two CTaVector3 (zeroed by default), no virtual functions,
// copied member by member. ComputePickingRay leaves a unit direction (unless
// the two unprojected points coincide).
#pragma once

#include "math/TaVector2.h"
#include "math/TaVector3.h"

class CTaMatrix44;

class CTaRay3
{
public:
    CTaRay3() {}
    CTaRay3(const CTaVector3& origin, const CTaVector3& direction) : m_origin(origin), m_direction(direction) {}

    const CTaVector3& GetOrigin() const { return m_origin; }
    void SetOrigin(const CTaVector3& origin) { m_origin = origin; }
    void SetOrigin(float x, float y, float z) { m_origin.SetXYZ(x, y, z); }
    const CTaVector3& GetDirection() const { return m_direction; }
    void SetDirection(const CTaVector3& direction) { m_direction = direction; }
    void SetDirection(float x, float y, float z) { m_direction.SetXYZ(x, y, z); }

    // The ray through a screen point: (point, 0) and (point, 1) are
    // unprojected with an identity world matrix, then m1 (view) and m2
    // (projection), on a viewport of the given size in pixels. The origin is
    // the first result; the direction runs to the second, normalised.
    void ComputePickingRay(const CTaVector2& point, const CTaMatrix44& m1, const CTaMatrix44& m2,
                           const CTaVector2& viewport);

private:
    CTaVector3 m_origin;
    CTaVector3 m_direction;
};
