/*
 * Builds a picking ray by unprojecting a viewport point at depths 0 and 1; the identity world
 * matrix keeps both results in world space, and their difference gives the direction.
 */
#include "math/geometry/TaRay3.h"

#include "math/TaMatrix44.h"

void CTaRay3::ComputePickingRay(const CTaVector2& point, const CTaMatrix44& m1, const CTaMatrix44& m2,
                                const CTaVector2& viewport)
{
    const CTaMatrix44 world(1);
    const CTaVector3 nearPoint = CTaVector3(point.x, point.y, 0.0f).UnProject(world, m1, m2, viewport);
    const CTaVector3 farPoint = CTaVector3(point.x, point.y, 1.0f).UnProject(world, m1, m2, viewport);
    m_origin = nearPoint;
    m_direction = farPoint - nearPoint;
    m_direction.Normalize();
}
