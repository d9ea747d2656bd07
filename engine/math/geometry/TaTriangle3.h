// CTaTriangle3: a 3-D triangle with its unit normal.
//
// A plain value of four CTaVector3, no virtual functions. The constructors
// compute the normal; setVertex does not (call computeNormal).
#pragma once

#include "math/TaVector3.h"
#include "math/geometry/TaSegment3.h"

class CTaTriangle3
{
public:
    CTaTriangle3() {}
    CTaTriangle3(const CTaVector3& a, const CTaVector3& b, const CTaVector3& c) : m_vertex{a, b, c} { computeNormal(); }
    CTaTriangle3(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy, float cz)
        : m_vertex{CTaVector3(ax, ay, az), CTaVector3(bx, by, bz), CTaVector3(cx, cy, cz)}
    {
        computeNormal();
    }

    void setVertex(unsigned int i, const CTaVector3& v) { m_vertex[i] = v; }
    const CTaVector3& getVertex(unsigned int i) const { return m_vertex[i]; }
    const CTaVector3& getNormal() const { return m_normal; }

    // normal = (v1 - v0) x (v2 - v0), normalised unless zero.
    void computeNormal();
    // Exchanges two vertices and negates the normal.
    void swapVertices(unsigned int i, unsigned int j);
    // The mean of the vertices.
    CTaVector3 getCenter() const { return (m_vertex[0] + m_vertex[1] + m_vertex[2]) * 0.33333334f; }
    // The longest of (v0, v1), (v1, v2), (v2, v0); the first wins a tie.
    CTaSegment3 getHypothenuse() const;

private:
    CTaVector3 m_vertex[3];
    CTaVector3 m_normal;
};
