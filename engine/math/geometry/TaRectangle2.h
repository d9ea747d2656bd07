// CTaRectangle2: a screen rectangle in floats: the lower corner, a width and a
// height. Text zones and GUI controls lay themselves out with it.
//
// Half-open: the left and bottom edges belong to the rectangle, the right and
// top edges do not. A rectangle with a width or height <= 0 intersects
// nothing. The constructor stores a negative size as 0; the setters store
// what they are given. Virtual (empty) destructor; copied member by member.
#pragma once

#include "math/TaVector2.h"

class CTaRectangle2
{
public:
    CTaRectangle2() : m_position(0.0f, 0.0f), m_width(0.0f), m_height(0.0f) {}
    CTaRectangle2(const CTaVector2& position, float width, float height)
        : m_position(position), m_width(width < 0.0f ? 0.0f : width), m_height(height < 0.0f ? 0.0f : height)
    {
    }
    virtual ~CTaRectangle2() {}

    const CTaVector2& GetPosition() const { return m_position; }
    void SetPosition(const CTaVector2& position) { m_position = position; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    void SetWidth(float width) { m_width = width; }
    void SetHeight(float height) { m_height = height; }

    // x <= p.x < x + width and y <= p.y < y + height.
    bool Contains(const CTaVector2& p) const
    {
        return m_position.x <= p.x && p.x < m_position.x + m_width && m_position.y <= p.y &&
               p.y < m_position.y + m_height;
    }
    // r lies within this rectangle (shared edges allowed); true for itself.
    bool Contains(const CTaRectangle2& r) const
    {
        return r.m_position.x >= m_position.x && r.m_position.y >= m_position.y &&
               m_position.x + m_width >= r.m_position.x + r.m_width &&
               m_position.y + m_height >= r.m_position.y + r.m_height;
    }
    // The interiors overlap; rectangles that only share an edge do not.
    bool Intersects(const CTaRectangle2& r) const
    {
        if (m_width <= 0.0f || m_height <= 0.0f || r.m_width <= 0.0f || r.m_height <= 0.0f)
            return false;
        return m_position.x < r.m_position.x + r.m_width && r.m_position.x < m_position.x + m_width &&
               m_position.y < r.m_position.y + r.m_height && r.m_position.y < m_position.y + m_height;
    }
    float GetArea() const { return m_width * m_height; }

private:
    CTaVector2 m_position;
    float m_width;
    float m_height;
};
