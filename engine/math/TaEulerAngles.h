// CTaEulerAngles: three rotation angles in radians about the X, Y and Z axes.
//
// A plain value of 12 bytes, zeroed by its default constructor. The matrix of
// a triple is built by CTaMatrix44::makeRotation(angles, order); the object
// transforms read and write their triples in order 1 (X, then Z, then Y).
// Comparisons return bool. Lerp blends through quaternions (TaEulerAngles.cpp).
#pragma once

class CTaEulerAngles
{
public:
    float x;
    float y;
    float z;

    constexpr CTaEulerAngles() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr CTaEulerAngles(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void SetXYZ(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }
    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetZ() const { return z; }
    void SetX(float v) { x = v; }
    void SetY(float v) { y = v; }
    void SetZ(float v) { z = v; }

    bool operator==(const CTaEulerAngles& a) const { return x == a.x && y == a.y && z == a.z; }
    bool operator!=(const CTaEulerAngles& a) const { return !(*this == a); }

    CTaEulerAngles operator+(const CTaEulerAngles& a) const { return CTaEulerAngles(x + a.x, y + a.y, z + a.z); }
    void operator+=(const CTaEulerAngles& a) { x += a.x; y += a.y; z += a.z; }
    void operator-=(const CTaEulerAngles& a) { x -= a.x; y -= a.y; z -= a.z; }

    // Spherical blend of the rotations of a and b, both read as order-1
    // triples (X, then Z, then Y), by t. The result is written as the order-0
    // triple (X, then Y, then Z) of the blended rotation: the two readings
    // agree only for rotations about a single axis.
    void Lerp(const CTaEulerAngles& a, const CTaEulerAngles& b, float t);
};
