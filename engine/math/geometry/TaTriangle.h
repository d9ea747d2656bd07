// CTaTriangle: a triangle of three full vertices (CTaTriangleVertex), as the
// mesh importers build it to compute tangent space.
//
// Owns its three vertices (and through them their attributes); virtual
// destructor; copying copies vertex by vertex.
#pragma once

#include "math/geometry/TaTriangleVertex.h"

class CTaTriangle
{
public:
    enum EVertex
    {
        VERTEX_0 = 0,
        VERTEX_1 = 1,
        VERTEX_2 = 2
    };

    CTaTriangle() {}
    CTaTriangle(const CTaTriangle& other) { *this = other; }
    virtual ~CTaTriangle() {}
    CTaTriangle& operator=(const CTaTriangle& other)
    {
        for (int i = 0; i < 3; ++i)
            m_vertex[i] = other.m_vertex[i];
        return *this;
    }

    CTaTriangleVertex& getVertex(EVertex i) { return m_vertex[i]; }
    const CTaTriangleVertex& getVertex(EVertex i) const { return m_vertex[i]; }
    void setVertex(EVertex i, const CTaTriangleVertex& v) { m_vertex[i] = v; }

    // Tangents and binormals of the three vertices from their positions,
    // normals and first texture coordinates; false when the triangle is
    // untextured (see CTaTangentSpaceComputer).
    bool computeTangentSpace();

private:
    CTaTriangleVertex m_vertex[3];
};
