/*
 * Blends two Euler triples by passing each through one scratch matrix into a quaternion, mixing
 * the quaternions by weight and reading angles back from the mix.
 */
#include "math/TaEulerAngles.h"

#include <cmath>

#include "math/TaMatrix44.h"
#include "math/TaQuaternion.h"

void CTaEulerAngles::Lerp(const CTaEulerAngles& a, const CTaEulerAngles& b, float t)
{
    CTaMatrix44 matrix;
    CTaQuaternion qa;
    CTaQuaternion qb;
    matrix.setRotation(a.x, a.y, a.z, CTaMatrix44::e_rotation_order_xzy);
    qa.convertFrom(matrix);
    matrix.setRotation(b.x, b.y, b.z, CTaMatrix44::e_rotation_order_xzy);
    qb.convertFrom(matrix);

    float d = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
    // q and -q are the same rotation, so flipping one keeps the blend on the shorter arc.
    if (d < 0.0f)
    {
        qb = -qb;
        d = -d;
    }
    // Spherical weights, or linear ones when the rotations nearly coincide
    // (sin(theta) would vanish).
    float wa;
    float wb;
    // A d rounded just above 1 also takes the linear branch, so acos never receives it.
    if (1.0f - d > 0.000001f)
    {
        const float theta = std::acos(d);
        const float k = 1.0f / std::sin(theta);
        wa = std::sin(theta - theta * t) * k;
        wb = std::sin(theta * t) * k;
    }
    else
    {
        wa = 1.0f - t;
        wb = t;
    }
    const CTaQuaternion q(qa.x * wa + qb.x * wb, qa.y * wa + qb.y * wb, qa.z * wa + qb.z * wb,
                          qa.w * wa + qb.w * wb);
    float ax;
    float ay;
    float az;
    q.convertTo(ax, ay, az);
    // Written only after both inputs are read, so a or b may be this object.
    SetXYZ(-ax, -ay, -az);
}
