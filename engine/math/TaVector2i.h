// CTaVector2i: two signed 32-bit integers (x, y), for pixel positions,
// grid cells and sizes in whole units.
//
// A plain value of 8 bytes; the default constructor leaves it unset.
// Arithmetic wraps around on overflow (two's complement), computed through
// unsigned 32-bit integers so that the wrap is defined behaviour. There is no
// division.
#pragma once

#include <cstdint>

class CTaVector2i
{
public:
    int32_t x;
    int32_t y;

    CTaVector2i() = default;  // components unset
    constexpr CTaVector2i(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    void SetXY(int32_t x_, int32_t y_) { x = x_; y = y_; }
    void SetNull() { x = 0; y = 0; }

    void AddXY(int32_t ax, int32_t ay) { x = Add(x, ax); y = Add(y, ay); }
    void SubXY(int32_t ax, int32_t ay) { x = Sub(x, ax); y = Sub(y, ay); }
    void MulXY(int32_t ax, int32_t ay) { x = Mul(x, ax); y = Mul(y, ay); }
    void Oppose() { x = Sub(0, x); y = Sub(0, y); }

    bool operator==(const CTaVector2i& a) const { return x == a.x && y == a.y; }
    bool operator!=(const CTaVector2i& a) const { return !(*this == a); }

    CTaVector2i operator+(const CTaVector2i& a) const { return CTaVector2i(Add(x, a.x), Add(y, a.y)); }
    CTaVector2i operator-(const CTaVector2i& a) const { return CTaVector2i(Sub(x, a.x), Sub(y, a.y)); }
    CTaVector2i operator*(const CTaVector2i& a) const { return CTaVector2i(Mul(x, a.x), Mul(y, a.y)); }
    CTaVector2i operator-() const { return CTaVector2i(Sub(0, x), Sub(0, y)); }

    void operator+=(const CTaVector2i& a) { AddXY(a.x, a.y); }
    void operator-=(const CTaVector2i& a) { SubXY(a.x, a.y); }
    void operator*=(const CTaVector2i& a) { MulXY(a.x, a.y); }
    void operator*=(int32_t s) { MulXY(s, s); }

private:
    // Two's complement wrap-around without signed overflow.
    static constexpr int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
    static constexpr int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
    static constexpr int32_t Mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
};
