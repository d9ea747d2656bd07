// CTaVector4: four 32-bit floats (x, y, z, w): homogeneous points, plane and
// shader parameters.
//
// A plain value of 16 bytes; the default constructor leaves it unset. The
// components are contiguous, so the display code hands a vector to the
// graphics device as a float[4]. Division by a zero scalar leaves the vector
// unchanged (unlike the 2-D and 3-D vectors). Comparisons return int (1 or 0).
#pragma once

#include "math/TaVector3.h"

class CTaVector4
{
public:
    float x;
    float y;
    float z;
    float w;

    CTaVector4() = default;  // components unset
    constexpr CTaVector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr CTaVector4(const CTaVector3& xyz, float w_) : x(xyz.x), y(xyz.y), z(xyz.z), w(w_) {}

    void SetXYZW(float x_, float y_, float z_, float w_) { x = x_; y = y_; z = z_; w = w_; }
    void Set0000() { x = 0.0f; y = 0.0f; z = 0.0f; w = 0.0f; }
    void Set0001() { x = 0.0f; y = 0.0f; z = 0.0f; w = 1.0f; }
    void Set1111() { x = 1.0f; y = 1.0f; z = 1.0f; w = 1.0f; }

    // Component i in the order x, y, z, w; i is not checked.
    float& operator[](unsigned int i) { return (&x)[i]; }
    const float& operator[](unsigned int i) const { return (&x)[i]; }

    void AddXYZW(float ax, float ay, float az, float aw) { x += ax; y += ay; z += az; w += aw; }
    void SubXYZW(float ax, float ay, float az, float aw) { x -= ax; y -= ay; z -= az; w -= aw; }
    void MulXYZW(float ax, float ay, float az, float aw) { x *= ax; y *= ay; z *= az; w *= aw; }
    void DivXYZW(float ax, float ay, float az, float aw) { x /= ax; y /= ay; z /= az; w /= aw; }

    // (x, y, z) = a.xyz x b.xyz and w = 1, whatever the operands' w.
    void CrossProduct(const CTaVector4& a, const CTaVector4& b)
    {
        const float cx = a.y * b.z - a.z * b.y;
        const float cy = a.z * b.x - a.x * b.z;
        const float cz = a.x * b.y - a.y * b.x;
        x = cx;
        y = cy;
        z = cz;
        w = 1.0f;
    }

    int operator==(const CTaVector4& a) const { return x == a.x && y == a.y && z == a.z && w == a.w; }
    int operator!=(const CTaVector4& a) const { return !(x == a.x && y == a.y && z == a.z && w == a.w); }
    // 1 when any component of a is strictly greater than this one's (not an ordering).
    int operator<(const CTaVector4& a) const { return a.x > x || a.y > y || a.z > z || a.w > w; }

    CTaVector4 operator+(const CTaVector4& a) const { return CTaVector4(x + a.x, y + a.y, z + a.z, w + a.w); }
    CTaVector4 operator-(const CTaVector4& a) const { return CTaVector4(x - a.x, y - a.y, z - a.z, w - a.w); }
    CTaVector4 operator*(const CTaVector4& a) const { return CTaVector4(x * a.x, y * a.y, z * a.z, w * a.w); }
    CTaVector4 operator/(const CTaVector4& a) const { return CTaVector4(x / a.x, y / a.y, z / a.z, w / a.w); }
    CTaVector4 operator*(float s) const { return CTaVector4(x * s, y * s, z * s, w * s); }
    CTaVector4 operator-() const { return CTaVector4(-x, -y, -z, -w); }
    // Multiplies by 1/s; a zero s returns the vector unchanged.
    CTaVector4 operator/(float s) const
    {
        if (s == 0.0f)
            return *this;
        const float f = 1.0f / s;
        return CTaVector4(x * f, y * f, z * f, w * f);
    }

    CTaVector4& operator+=(const CTaVector4& a) { x += a.x; y += a.y; z += a.z; w += a.w; return *this; }
    CTaVector4& operator-=(const CTaVector4& a) { x -= a.x; y -= a.y; z -= a.z; w -= a.w; return *this; }
    CTaVector4& operator*=(const CTaVector4& a) { x *= a.x; y *= a.y; z *= a.z; w *= a.w; return *this; }
    CTaVector4& operator/=(const CTaVector4& a) { x /= a.x; y /= a.y; z /= a.z; w /= a.w; return *this; }
    CTaVector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    // Multiplies by 1/s; a zero s leaves the vector unchanged.
    CTaVector4& operator/=(float s)
    {
        if (s != 0.0f)
        {
            const float f = 1.0f / s;
            x *= f;
            y *= f;
            z *= f;
            w *= f;
        }
        return *this;
    }
};
