// CTaVector2: two 32-bit floats (x, y), the engine's 2-D point, direction,
// size and texture coordinate.
//
// A plain value of 8 bytes: no virtual functions, copied member by member,
// components contiguous so that a vector can stand for a float[2]. The
// default constructor leaves the components unset. Every member is inline and
// allocates nothing.
#pragma once

#include <cmath>

class CTaVector2
{
public:
    float x;
    float y;

    CTaVector2() = default;  // components unset
    constexpr CTaVector2(float x_, float y_) : x(x_), y(y_) {}

    void SetXY(float x_, float y_) { x = x_; y = y_; }
    void SetNull() { x = 0.0f; y = 0.0f; }

    // Component i in the order x, y; i is not checked.
    float& operator[](unsigned int i) { return (&x)[i]; }
    const float& operator[](unsigned int i) const { return (&x)[i]; }

    void AddXY(float ax, float ay) { x += ax; y += ay; }
    void SubXY(float ax, float ay) { x -= ax; y -= ay; }
    void MulXY(float ax, float ay) { x *= ax; y *= ay; }
    void DivXY(float ax, float ay) { x /= ax; y /= ay; }

    float GetSquaredLength() const { return x * x + y * y; }
    float GetLength() const { return std::sqrt(x * x + y * y); }
    // Manhattan length |x| + |y|.
    float GetLength1() const { return std::fabs(x) + std::fabs(y); }

    // Scales to length 1; a zero (or NaN-length) vector is left unchanged.
    void Normalize()
    {
        const float length = GetLength();
        if (length > 0.0f)
        {
            const float f = 1.0f / length;
            x *= f;
            y *= f;
        }
    }
    CTaVector2 getNormalized() const
    {
        CTaVector2 r = *this;
        r.Normalize();
        return r;
    }
    // Scales to the given length; a length not above 0 leaves the vector as is.
    void SetLength(float length)
    {
        if (length > 0.0f)
        {
            const float f = length / GetLength();
            x *= f;
            y *= f;
        }
    }

    // this = a + (b - a) * t per component; t is not clamped.
    void Lerp(const CTaVector2& a, const CTaVector2& b, float t)
    {
        x = a.x + (b.x - a.x) * t;
        y = a.y + (b.y - a.y) * t;
    }
    void Oppose() { x = -x; y = -y; }
    // Reciprocal of each component, no guard against 0.
    void Invert() { x = 1.0f / x; y = 1.0f / y; }

    float DotProduct(const CTaVector2& a) const { return x * a.x + y * a.y; }
    // The z of the 3-D cross product of (x, y, 0) and (a.x, a.y, 0).
    float CrossProduct(const CTaVector2& a) const { return x * a.y - y * a.x; }

    // Turns the vector by angle radians, counter-clockwise when y points up.
    void Rotate(float angle)
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float nx = x * c - y * s;
        const float ny = x * s + y * c;
        x = nx;
        y = ny;
    }
    CTaVector2 GetPerpendicularLeft() const { return CTaVector2(-y, x); }
    CTaVector2 GetPerpendicularRight() const { return CTaVector2(y, -x); }

    CTaVector2 Maximum(const CTaVector2& a) const
    {
        return CTaVector2(x > a.x ? x : a.x, y > a.y ? y : a.y);
    }
    CTaVector2 Minimum(const CTaVector2& a) const
    {
        return CTaVector2(x < a.x ? x : a.x, y < a.y ? y : a.y);
    }
    float SquaredDistance(const CTaVector2& a) const
    {
        const float dx = a.x - x;
        const float dy = a.y - y;
        return dx * dx + dy * dy;
    }
    float Distance(const CTaVector2& a) const { return std::sqrt(SquaredDistance(a)); }

    bool operator==(const CTaVector2& a) const { return x == a.x && y == a.y; }
    bool operator!=(const CTaVector2& a) const { return !(*this == a); }

    CTaVector2 operator+(const CTaVector2& a) const { return CTaVector2(x + a.x, y + a.y); }
    CTaVector2 operator-(const CTaVector2& a) const { return CTaVector2(x - a.x, y - a.y); }
    CTaVector2 operator*(const CTaVector2& a) const { return CTaVector2(x * a.x, y * a.y); }
    CTaVector2 operator/(const CTaVector2& a) const { return CTaVector2(x / a.x, y / a.y); }
    CTaVector2 operator-() const { return CTaVector2(-x, -y); }
    CTaVector2 operator*(float s) const { return CTaVector2(x * s, y * s); }
    // Multiplies by 1/s: a zero s gives infinities (or NaN for a zero component).
    CTaVector2 operator/(float s) const
    {
        const float f = 1.0f / s;
        return CTaVector2(x * f, y * f);
    }

    void operator+=(const CTaVector2& a) { x += a.x; y += a.y; }
    void operator-=(const CTaVector2& a) { x -= a.x; y -= a.y; }
    void operator*=(const CTaVector2& a) { x *= a.x; y *= a.y; }
    void operator/=(const CTaVector2& a) { x /= a.x; y /= a.y; }
    void operator*=(float s) { x *= s; y *= s; }
    void operator/=(float s)
    {
        const float f = 1.0f / s;
        x *= f;
        y *= f;
    }
};
