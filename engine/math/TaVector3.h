// CTaVector3: three 32-bit floats (x, y, z), the engine's 3-D position,
// direction and size.
//
// A plain value of 12 bytes, zeroed by its default constructor, copied member
// by member; the components are contiguous so that a vector can be handed
// where a float[3] is expected. Vectors are row vectors: a point is
// transformed as p' = p x M (see CTaMatrix44). The members that take a matrix
// are defined inline in TaMatrix33.h / TaMatrix44.h, the packed-normal members
// in TaHENDN3.cpp. Nothing here allocates.
//
// Comparison operators return int (1 or 0), as the rest of the engine expects.
#pragma once

#include <cmath>

#include "math/TaVector2.h"

class CTaMatrix33;
class CTaMatrix44;
class CTaHENDN3;
class CTaRandomValue;

class CTaVector3
{
public:
    float x;
    float y;
    float z;

    constexpr CTaVector3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr CTaVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr CTaVector3(const CTaVector2& xy, float z_) : x(xy.x), y(xy.y), z(z_) {}
    // Reads p[0], p[1], p[2].
    explicit CTaVector3(const float* p) : x(p[0]), y(p[1]), z(p[2]) {}
    // Unpacks a packed normal (see LoadHENDN3).
    explicit CTaVector3(const CTaHENDN3* in) { LoadHENDN3(in); }

    static unsigned int GetMemoryUsage() { return 12; }

    void SetXYZ(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }
    void SetNull() { x = 0.0f; y = 0.0f; z = 0.0f; }
    CTaVector2 XY() const { return CTaVector2(x, y); }

    // Component i in the order x, y, z; i is not checked.
    float& operator[](unsigned int i) { return (&x)[i]; }
    const float& operator[](unsigned int i) const { return (&x)[i]; }

    void AddXYZ(float ax, float ay, float az) { x += ax; y += ay; z += az; }
    void SubXYZ(float ax, float ay, float az) { x -= ax; y -= ay; z -= az; }
    void MulXYZ(float ax, float ay, float az) { x *= ax; y *= ay; z *= az; }
    void DivXYZ(float ax, float ay, float az) { x /= ax; y /= ay; z /= az; }

    float GetSquaredLength() const { return x * x + y * y + z * z; }
    float GetLength() const { return std::sqrt(x * x + y * y + z * z); }
    // Manhattan length |x| + |y| + |z|.
    float GetLength1() const { return std::fabs(x) + std::fabs(y) + std::fabs(z); }

    // Scales to length 1 and returns true; a zero-length vector is left
    // unchanged and false is returned.
    bool Normalize()
    {
        const float length = GetLength();
        if (length <= 0.0f)
            return false;
        const float f = 1.0f / length;
        x *= f;
        y *= f;
        z *= f;
        return true;
    }
    // Scales to length 1; a zero-length vector becomes fallback.
    void Normalize(const CTaVector3& fallback)
    {
        if (!Normalize())
            *this = fallback;
    }
    // Multiplies by 1/L, where L is the length; a vector shorter than 1e-5 is
    // multiplied by L instead (so it shrinks to length L squared rather than
    // blowing up), and the zero vector stays zero.
    CTaVector3 getNormalized() const
    {
        const float length = GetLength();
        const float f = std::fabs(length) >= 0.00001f ? 1.0f / length : length;
        return CTaVector3(x * f, y * f, z * f);
    }
    // Scales to the given length; a length not above 0 leaves the vector as is.
    void SetLength(float length)
    {
        if (length > 0.0f)
        {
            const float f = length / GetLength();
            x *= f;
            y *= f;
            z *= f;
        }
    }

    // True when every component differs from a's by strictly less than epsilon.
    bool Equal(const CTaVector3& a, float epsilon) const
    {
        return std::fabs(x - a.x) < epsilon && std::fabs(y - a.y) < epsilon && std::fabs(z - a.z) < epsilon;
    }

    void Floor() { x = std::floor(x); y = std::floor(y); z = std::floor(z); }

    // this = a + (b - a) * t per component; t is not clamped.
    void Lerp(const CTaVector3& a, const CTaVector3& b, float t)
    {
        x = a.x + (b.x - a.x) * t;
        y = a.y + (b.y - a.y) * t;
        z = a.z + (b.z - a.z) * t;
    }
    void Oppose() { x = -x; y = -y; z = -z; }
    // Reciprocal of each component, no guard against 0.
    void Invert() { x = 1.0f / x; y = 1.0f / y; z = 1.0f / z; }

    float DotProduct(const CTaVector3& a) const { return x * a.x + y * a.y + z * a.z; }
    // this = a x b (a or b may be this vector).
    void CrossProduct(const CTaVector3& a, const CTaVector3& b) { *this = a.CrossProduct(b); }
    CTaVector3 CrossProduct(const CTaVector3& a) const
    {
        return CTaVector3(y * a.z - z * a.y, z * a.x - x * a.z, x * a.y - y * a.x);
    }
    CTaVector3 operator^(const CTaVector3& a) const { return CrossProduct(a); }

    // Raises each component to a's where a's is greater.
    void ClampMin(const CTaVector3& a)
    {
        if (a.x > x) x = a.x;
        if (a.y > y) y = a.y;
        if (a.z > z) z = a.z;
    }
    // Lowers each component to a's where a's is smaller.
    void ClampMax(const CTaVector3& a)
    {
        if (a.x < x) x = a.x;
        if (a.y < y) y = a.y;
        if (a.z < z) z = a.z;
    }
    // ClampMin(lower) then ClampMax(upper): upper wins where the bounds cross.
    void Clamp(const CTaVector3& lower, const CTaVector3& upper)
    {
        ClampMin(lower);
        ClampMax(upper);
    }
    CTaVector3 Maximum(const CTaVector3& a) const
    {
        return CTaVector3(x > a.x ? x : a.x, y > a.y ? y : a.y, z > a.z ? z : a.z);
    }
    CTaVector3 Minimum(const CTaVector3& a) const
    {
        return CTaVector3(x < a.x ? x : a.x, y < a.y ? y : a.y, z < a.z ? z : a.z);
    }
    float GetMinComponent() const
    {
        const float m = x < y ? x : y;
        return m < z ? m : z;
    }
    float GetMaxComponent() const
    {
        const float m = x > y ? x : y;
        return m > z ? m : z;
    }
    float SquaredDistance(const CTaVector3& a) const
    {
        const float dx = a.x - x;
        const float dy = a.y - y;
        const float dz = a.z - z;
        return dx * dx + dy * dy + dz * dz;
    }
    float Distance(const CTaVector3& a) const { return std::sqrt(SquaredDistance(a)); }

    int operator==(const CTaVector3& a) const { return x == a.x && y == a.y && z == a.z; }
    int operator!=(const CTaVector3& a) const { return !(x == a.x && y == a.y && z == a.z); }
    // 1 when any component of a is strictly greater than this one's. This is
    // not an ordering: for two different vectors both a < b and b < a can hold.
    int operator<(const CTaVector3& a) const { return a.x > x || a.y > y || a.z > z; }

    CTaVector3 operator+(const CTaVector3& a) const { return CTaVector3(x + a.x, y + a.y, z + a.z); }
    CTaVector3 operator-(const CTaVector3& a) const { return CTaVector3(x - a.x, y - a.y, z - a.z); }
    CTaVector3 operator*(const CTaVector3& a) const { return CTaVector3(x * a.x, y * a.y, z * a.z); }
    CTaVector3 operator/(const CTaVector3& a) const { return CTaVector3(x / a.x, y / a.y, z / a.z); }
    CTaVector3 operator-() const { return CTaVector3(-x, -y, -z); }
    CTaVector3 operator*(float s) const { return CTaVector3(x * s, y * s, z * s); }
    // Multiplies by 1/s: a zero s gives infinities (NaN for zero components).
    CTaVector3 operator/(float s) const
    {
        const float f = 1.0f / s;
        return CTaVector3(x * f, y * f, z * f);
    }

    void operator+=(const CTaVector3& a) { x += a.x; y += a.y; z += a.z; }
    void operator-=(const CTaVector3& a) { x -= a.x; y -= a.y; z -= a.z; }
    void operator*=(const CTaVector3& a) { x *= a.x; y *= a.y; z *= a.z; }
    void operator/=(const CTaVector3& a) { x /= a.x; y /= a.y; z /= a.z; }
    void operator*=(float s) { x *= s; y *= s; z *= s; }
    void operator/=(float s)
    {
        const float f = 1.0f / s;
        x *= f;
        y *= f;
        z *= f;
    }

    // A direction drawn uniformly from the cube [-1, 1]^3 (three draws of the
    // generator, x first) and scaled like getNormalized(): not uniform over
    // the sphere.
    static CTaVector3 randomNormalVector(CTaRandomValue& random);

    // Operations with a matrix (defined in TaMatrix33.h and TaMatrix44.h).
    // (v, 1) x M, first three columns, no division by w.
    CTaVector3 Transform(const CTaMatrix44& m) const;
    // (v, 1) x M divided by its w.
    CTaVector3 TransformPosition(const CTaMatrix44& m) const;
    // v x the upper-left 3x3 of M (TransformNormal and RotateBy are one operation).
    CTaVector3 TransformNormal(const CTaMatrix44& m) const;
    CTaVector3 RotateBy(const CTaMatrix44& m) const;
    CTaVector3 RotateBy(const CTaMatrix33& m) const;
    // v x transpose(M): the inverse rotation for an orthonormal M.
    CTaVector3 RotateByInverse(const CTaMatrix33& m) const;
    CTaVector3 RotateByInverse(const CTaMatrix44& m) const;
    // centre + Transform(v - centre, M), translation row included.
    CTaVector3 RotateAround(const CTaVector3& centre, const CTaMatrix44& m) const;

    // Point projection to a viewport of the given size in pixels (x right,
    // y down, z the projected depth) and back; M = world x view x projection.
    CTaVector3 Project(const CTaMatrix44& world, const CTaMatrix44& view, const CTaMatrix44& projection,
                       const CTaVector2& size) const;
    CTaVector3 UnProject(const CTaMatrix44& world, const CTaMatrix44& view, const CTaMatrix44& projection,
                         const CTaVector2& size) const;
    // The same onto the viewport (x0, y0, width, height) with the depth range
    // [zMin, zMax]; Unproject inverts Project with the same arguments.
    CTaVector3 Project(float x0, float y0, float width, float height, float zMin, float zMax,
                       const CTaMatrix44& projection, const CTaMatrix44& view, const CTaMatrix44& world) const;
    CTaVector3 Unproject(float x0, float y0, float width, float height, float zMin, float zMax,
                         const CTaMatrix44& projection, const CTaMatrix44& view, const CTaMatrix44& world) const;

    // Packed normal form (see CTaHENDN3).
    void StoreHENDN3(CTaHENDN3* out) const;
    void LoadHENDN3(const CTaHENDN3* in);
};
