// CTaBezierPatch: a bicubic Bézier patch of sixteen 3-D control points,
// parametrised by s and t in [0, 1], that can be built from four corners and
// their normals.
//
// Storage: corners 0-3 (corner 0 at (s, t) = (0, 0), 1 at (0, 1), 2 at
// (1, 1), 3 at (1, 0)), edge points 4-11 in pairs around the patch (4 and 5
// from corner 0 towards corner 1, 6 and 7 from 1 to 2, 8 and 9 from 2 to 3,
// 10 and 11 from 3 to 0), interior points 12-15 (each next to corner 0, 1, 2,
// 3). As the 4 x 4 control grid G[i][j], i along s and j along t:
//
//          j=0  j=1  j=2  j=3
//   i=0     0    4    5    1
//   i=1    11   12   13    6
//   i=2    10   15   14    7
//   i=3     3    9    8    2
//
// A plain value of sixteen CTaVector3 (zeroed by default), no virtual
// functions. Evaluation is closed form, without loops or allocation.
#pragma once

#include "math/TaVector3.h"

class CTaMatrix44;

class CTaBezierPatch
{
public:
    enum EVertex
    {
        VERTEX_0 = 0,
        VERTEX_1,
        VERTEX_2,
        VERTEX_3
    };
    enum ETangent
    {
        TANGENT_01_NEAR_0 = 0,
        TANGENT_01_NEAR_1,
        TANGENT_12_NEAR_1,
        TANGENT_12_NEAR_2,
        TANGENT_23_NEAR_2,
        TANGENT_23_NEAR_3,
        TANGENT_30_NEAR_3,
        TANGENT_30_NEAR_0
    };
    enum EInterior
    {
        INTERIOR_0 = 0,
        INTERIOR_1,
        INTERIOR_2,
        INTERIOR_3
    };

    CTaBezierPatch() {}
    CTaBezierPatch(const CTaBezierPatch& other) = default;
    CTaBezierPatch& operator=(const CTaBezierPatch& other) = default;

    // All sixteen points from four corners and their normals (the normals
    // need not be unit length): each edge point lies a third of the edge's
    // length from its corner, along the edge projected into the plane
    // perpendicular to the corner's normal; then BuildInteriors.
    void Build(const CTaVector3 corners[4], const CTaVector3 normals[4]);
    // Points 12-15 from the corners and edge points (parallelogram rule).
    void BuildInteriors();
    // Every point transformed by m (CTaVector3::Transform).
    void ApplyMatrix(const CTaMatrix44& m);

    CTaVector3 Eval(float s, float t) const;
    // Unit derivatives along s and along t (unnormalised when zero).
    CTaVector3 EvalTangentS(float s, float t) const;
    CTaVector3 EvalTangentT(float s, float t) const;
    // (dP/dt) x (dP/ds), normalised: +z for a flat patch whose corners 0, 1,
    // 2, 3 run counter-clockwise seen from +z.
    CTaVector3 EvalNormal(float s, float t) const;
    // Splits along s (or t); the outputs may be this patch.
    void SubdivideS(CTaBezierPatch& first, CTaBezierPatch& second, float s) const;
    void SubdivideT(CTaBezierPatch& first, CTaBezierPatch& second, float t) const;

    const CTaVector3& GetVertex(EVertex v) const { return m_points[v]; }
    const CTaVector3& GetTangent(ETangent v) const { return m_points[4 + v]; }
    const CTaVector3& GetInterior(EInterior v) const { return m_points[12 + v]; }

private:
    // Storage index of grid point G[i][j].
    static int Index(int i, int j);
    // Σ G[i][j] wi[i] wj[j].
    CTaVector3 Sum(const float wi[4], const float wj[4]) const;

    CTaVector3 m_points[16];
};
