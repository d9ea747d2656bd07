// CTaAngleAxis: a rotation as an axis and an angle in radians.
//
// A plain value of 16 bytes (the CTaVector3 axis, then the angle). The
// default constructor zeroes the axis and leaves the angle unset. Assigning a
// unit quaternion converts it; the identity quaternion has no defined axis
// and gives NaN in every axis component. Every member is inline.
#pragma once

#include <cmath>

#include "math/TaQuaternion.h"
#include "math/TaVector3.h"

class CTaAngleAxis
{
public:
    CTaVector3 axis;
    float angle;

    CTaAngleAxis() {}  // axis (0, 0, 0), angle unset
    CTaAngleAxis(float x, float y, float z, float angle_) : axis(x, y, z), angle(angle_) {}
    CTaAngleAxis(const CTaVector3& axis_, float angle_) : axis(axis_), angle(angle_) {}

    void SetXYZA(float x, float y, float z, float angle_)
    {
        axis.SetXYZ(x, y, z);
        angle = angle_;
    }
    CTaVector3& GetAxis() { return axis; }
    const CTaVector3& GetAxis() const { return axis; }
    void SetAxis(const CTaVector3& axis_) { axis = axis_; }
    float GetAngle() const { return angle; }
    void SetAngle(float angle_) { angle = angle_; }

    // angle = 2 acos(q.w), axis = q.xyz / sin(angle / 2); q is expected to be
    // of unit length.
    CTaAngleAxis& operator=(const CTaQuaternion& q)
    {
        angle = 2.0f * std::acos(q.w);
        const float k = 1.0f / std::sin(angle / 2.0f);
        axis.SetXYZ(q.x * k, q.y * k, q.z * k);
        return *this;
    }
};
