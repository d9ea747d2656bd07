// CTaRectangle2i: a screen rectangle in 32-bit integers: the lower corner, a
// width and a height (the display driver's scissor rectangle).
//
// The same rules as CTaRectangle2: half-open, empty when a size is <= 0, a
// negative size given to the constructor is stored as 0, the setters store
// what they are given. Sums such as x + width are formed in 64 bits, so
// rectangles near the ends of the 32-bit range compare correctly instead of
// overflowing. Virtual (empty) destructor; copied member by member.
#pragma once

#include <cstdint>

#include "math/TaVector2i.h"

class CTaRectangle2i
{
public:
    CTaRectangle2i() : m_position(0, 0), m_width(0), m_height(0) {}
    CTaRectangle2i(const CTaVector2i& position, int32_t width, int32_t height)
        : m_position(position), m_width(width < 0 ? 0 : width), m_height(height < 0 ? 0 : height)
    {
    }
    virtual ~CTaRectangle2i() {}

    const CTaVector2i& GetPosition() const { return m_position; }
    void SetPosition(const CTaVector2i& position) { m_position = position; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    void SetWidth(int32_t width) { m_width = width; }
    void SetHeight(int32_t height) { m_height = height; }

    // x <= p.x < x + width and y <= p.y < y + height.
    bool Contains(const CTaVector2i& p) const
    {
        return X() <= p.x && p.x < Right() && Y() <= p.y && p.y < Top();
    }
    // r lies within this rectangle (shared edges allowed); true for itself.
    bool Contains(const CTaRectangle2i& r) const
    {
        return r.X() >= X() && r.Y() >= Y() && Right() >= r.Right() && Top() >= r.Top();
    }
    // The interiors overlap; rectangles that only share an edge do not.
    bool Intersects(const CTaRectangle2i& r) const
    {
        if (m_width <= 0 || m_height <= 0 || r.m_width <= 0 || r.m_height <= 0)
            return false;
        return X() < r.Right() && r.X() < Right() && Y() < r.Top() && r.Y() < Top();
    }
    // width * height; 64 bits, so large rectangles do not overflow.
    int64_t GetArea() const { return static_cast<int64_t>(m_width) * m_height; }

private:
    int64_t X() const { return m_position.x; }
    int64_t Y() const { return m_position.y; }
    int64_t Right() const { return static_cast<int64_t>(m_position.x) + m_width; }
    int64_t Top() const { return static_cast<int64_t>(m_position.y) + m_height; }

    CTaVector2i m_position;
    int32_t m_width;
    int32_t m_height;
};
