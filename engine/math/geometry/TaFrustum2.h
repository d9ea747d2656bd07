// CTaFrustum2: a 2-D view frustum made of four lines.
//
// Holds four CTaLine2 in slots 0 to 3; no tests are attached to it. It has a
// (empty) virtual destructor and is copied member by member; the default
// constructor leaves the lines unset.
#pragma once

#include "math/geometry/TaLine2.h"

class CTaFrustum2
{
public:
    enum ELine
    {
        LINE_0 = 0,
        LINE_1 = 1,
        LINE_2 = 2,
        LINE_3 = 3,
        LINE_COUNT = 4
    };

    CTaFrustum2() {}  // lines unset
    virtual ~CTaFrustum2() {}

    // Stores the lines in slots 0, 1, 2 and 3.
    void Set(const CTaLine2& l0, const CTaLine2& l1, const CTaLine2& l2, const CTaLine2& l3)
    {
        m_lines[0] = l0;
        m_lines[1] = l1;
        m_lines[2] = l2;
        m_lines[3] = l3;
    }
    const CTaLine2& GetLine(ELine line) const { return m_lines[line]; }
    void SetLine(ELine line, const CTaLine2& value) { m_lines[line] = value; }

private:
    CTaLine2 m_lines[LINE_COUNT];
};
