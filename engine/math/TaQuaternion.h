// CTaQuaternion: a rotation as four 32-bit floats (x, y, z, w), vector part
// first and the scalar part w last.
//
// A plain value of 16 bytes; the default constructor and CTaQuaternion(0)
// leave it unset, any other int gives the identity (0, 0, 0, 1). Products are
// Hamilton products; TaQuaternionNLerp is the normalised blend that every
// animation blend uses. The conversions to and from CTaMatrix44 and the
// decoding of CTaPackedQuaternion live in TaQuaternion.cpp. Comparisons
// return int (1 or 0). Nothing allocates.
#pragma once

#include <cmath>

#include "math/TaVector3.h"

class CTaMatrix44;
class CTaPackedQuaternion;

class CTaQuaternion
{
public:
    float x;
    float y;
    float z;
    float w;

    CTaQuaternion() = default;  // components unset
    // The identity for a non-zero int; 0 leaves the components unset.
    explicit CTaQuaternion(int identity)
    {
        if (identity != 0)
            SetXYZW(0.0f, 0.0f, 0.0f, 1.0f);
    }
    constexpr CTaQuaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // A plain copy of the components (v.x, v.y, v.z, w), not an axis-angle conversion.
    constexpr CTaQuaternion(const CTaVector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    void SetXYZW(float x_, float y_, float z_, float w_) { x = x_; y = y_; z = z_; w = w_; }
    // Sets the identity (0, 0, 0, 1).
    CTaQuaternion& identity()
    {
        SetXYZW(0.0f, 0.0f, 0.0f, 1.0f);
        return *this;
    }

    // Component i in the order x, y, z, w; i is not checked.
    float& operator[](unsigned int i) { return (&x)[i]; }
    const float& operator[](unsigned int i) const { return (&x)[i]; }

    float getSquaredLength() const { return x * x + y * y + z * z + w * w; }
    float getLength() const { return std::sqrt(getSquaredLength()); }
    // Scales to length 1 and returns true; a zero quaternion becomes the
    // identity and false is returned.
    bool normalize()
    {
        const float length = getLength();
        if (length <= 0.0f)
        {
            identity();
            return false;
        }
        *this *= 1.0f / length;
        return true;
    }
    // Scales to length 1; a zero quaternion is left unchanged.
    void normalizeFast()
    {
        const float length = getLength();
        if (length > 0.0f)
            *this *= 1.0f / length;
    }
    // 1 when |x|, |y| and |z| are all strictly below epsilon (w is not read,
    // so (0, 0, 0, -1) counts as the identity rotation it is).
    int isIdentity(float epsilon) const
    {
        return std::fabs(x) < epsilon && std::fabs(y) < epsilon && std::fabs(z) < epsilon;
    }
    // True when all four components differ from a's by strictly less than epsilon.
    bool Equal(const CTaQuaternion& a, float epsilon) const
    {
        return std::fabs(x - a.x) < epsilon && std::fabs(y - a.y) < epsilon && std::fabs(z - a.z) < epsilon &&
               std::fabs(w - a.w) < epsilon;
    }

    int operator==(const CTaQuaternion& a) const { return x == a.x && y == a.y && z == a.z && w == a.w; }
    int operator!=(const CTaQuaternion& a) const { return !(x == a.x && y == a.y && z == a.z && w == a.w); }

    void conjugate() { x = -x; y = -y; z = -z; }
    // this = conjugate of a.
    void conjugate(const CTaQuaternion& a) { SetXYZW(-a.x, -a.y, -a.z, a.w); }
    CTaQuaternion getConjugate() const { return CTaQuaternion(-x, -y, -z, w); }
    // The inverse conjugate / squared length; a zero quaternion gives its
    // plain conjugate.
    CTaQuaternion GetInverse() const
    {
        const float n = getSquaredLength();
        if (n != 0.0f)
            return CTaQuaternion(-x / n, -y / n, -z / n, w / n);
        return CTaQuaternion(-x, -y, -z, w);
    }
    void Invert() { *this = GetInverse(); }
    // Negates this quaternion when it lies on the far side of a (4-D dot
    // product below 0), so that a blend between them takes the shorter arc.
    void makeClosest(const CTaQuaternion& a)
    {
        if (a.x * x + a.y * y + a.z * z + a.w * w < 0.0f)
            *this = -*this;
    }

    CTaQuaternion operator-() const { return CTaQuaternion(-x, -y, -z, -w); }
    void operator+=(const CTaQuaternion& a) { x += a.x; y += a.y; z += a.z; w += a.w; }
    void operator*=(float s) { x *= s; y *= s; z *= s; w *= s; }
    // The Hamilton product this * a.
    CTaQuaternion operator*(const CTaQuaternion& a) const
    {
        return CTaQuaternion(w * a.x + x * a.w + y * a.z - z * a.y, w * a.y + y * a.w + z * a.x - x * a.z,
                             w * a.z + z * a.w + x * a.y - y * a.x, w * a.w - x * a.x - y * a.y - z * a.z);
    }
    void operator*=(const CTaQuaternion& a) { *this = *this * a; }
    // inverse(a) * this: the inverse on the left.
    CTaQuaternion operator/(const CTaQuaternion& a) const { return a.GetInverse() * *this; }

    // this = TaQuaternionNLerp(a, b, t).
    void Lerp(const CTaQuaternion& a, const CTaQuaternion& b, float t);

    // The rotation part (upper 3x3) of m as a unit quaternion (or its negation).
    void convertFrom(const CTaMatrix44& m);
    // (axis sin(angle/2), cos(angle/2)); the axis is not normalised.
    void convertFrom(const CTaVector3& axis, float angle)
    {
        const float s = std::sin(angle * 0.5f);
        SetXYZW(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
    }
    // Three angles of this rotation: for the quaternion of a matrix built by
    // CTaMatrix44::setRotation(x, y, z, e_rotation_order_xyz) they are
    // (-x, -y, -z). The middle one is NaN when a denormalised quaternion
    // pushes its arc sine argument beyond +-1.
    void convertTo(float& a, float& b, float& c) const;

    // Decodes a packed quaternion (see CTaPackedQuaternion).
    CTaQuaternion& operator=(const CTaPackedQuaternion& packed);
};

// Normalised linear blend of a and b by t along the shorter arc (b is
// negated when the 4-D dot product is below 0); t is not clamped. The result
// is renormalised only when its squared length leaves [0.999, 1.001].
// Returns out; out may be a or b.
CTaQuaternion* TaQuaternionNLerp(CTaQuaternion* out, const CTaQuaternion* a, const CTaQuaternion* b, float t);

inline void CTaQuaternion::Lerp(const CTaQuaternion& a, const CTaQuaternion& b, float t)
{
    TaQuaternionNLerp(this, &a, &b, t);
}
