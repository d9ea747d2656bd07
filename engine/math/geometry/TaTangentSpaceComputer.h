// CTaTangentSpaceComputer: the tangent and binormal of each vertex of a
// textured triangle, the basis normal mapping needs.
//
// The tangent follows the line of constant v towards increasing u, the
// binormal the line of constant u towards increasing v; each is then made
// perpendicular to the vertex's own normal (Gram-Schmidt) and normalised. The
// two are not made perpendicular to each other and no handedness is kept. A
// triangle whose three u values are all 0 counts as untextured and keeps the
// defaults tangent (1, 0, 0), binormal (0, 0, 1). No data; built on the stack.
#pragma once

#include "math/TaVector2.h"
#include "math/TaVector3.h"

class CTaTriangle;

class CTaTangentSpaceComputer
{
public:
    CTaTangentSpaceComputer() {}
    virtual ~CTaTangentSpaceComputer() {}
    CTaTangentSpaceComputer& operator=(const CTaTangentSpaceComputer&) { return *this; }

    // Positions p, normals n and texture coordinates uv of three vertices in;
    // tangents, binormals and (normalised) normals out. The normals are copied
    // unchanged when the triangle is untextured.
    void computeTangentBasisVectors(const CTaVector3& p0, const CTaVector3& p1, const CTaVector3& p2,
                                    const CTaVector3& n0, const CTaVector3& n1, const CTaVector3& n2,
                                    const CTaVector2& uv0, const CTaVector2& uv1, const CTaVector2& uv2,
                                    CTaVector3& tangent0, CTaVector3& tangent1, CTaVector3& tangent2,
                                    CTaVector3& binormal0, CTaVector3& binormal1, CTaVector3& binormal2,
                                    CTaVector3& normal0, CTaVector3& normal1, CTaVector3& normal2);
    // The same on a triangle's vertices (positions, normals, first texture
    // coordinates), creating their tangent and binormal attributes. False,
    // with the defaults stored, when the triangle is untextured or a vertex
    // lacks its normal or first texture coordinates (nothing else changes).
    bool computeTangentBasisVectors(CTaTriangle& triangle);

protected:
    // One vertex's tangent and binormal; `normal` is read (unit length).
    void ComputeTangentSpace(const CTaVector3& p0, const CTaVector3& p1, const CTaVector3& p2, const CTaVector2& uv0,
                             const CTaVector2& uv1, const CTaVector2& uv2, CTaVector3& tangent, CTaVector3& binormal,
                             const CTaVector3& normal);
};
