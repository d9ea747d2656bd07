// CTaCubicInterpolator: one cubic polynomial of one variable, c0 t³ + c1 t² +
// c2 t + c3, set from a 4 x 4 basis matrix times a geometry vector. The basis
// picks the kind of curve: Hermite rows (2, -2, 1, 1), (-3, 3, -2, -1),
// (0, 0, 1, 0), (1, 0, 0, 0) with (start, end, start tangent, end tangent),
// or Bézier rows (-1, 3, -3, 1), (3, -6, 3, 0), (-3, 3, 0, 0), (1, 0, 0, 0)
// with (start, control 1, control 2, end). The path shapes keep one per axis
// and segment; CTaCubicInterpolator2 and CTaCubicInterpolator3 bundle two or
// three, one per axis.
//
// Four floats and a virtual destructor; evaluation is three multiply-adds
// (Horner) and never clamps t.
#pragma once

#include "math/TaVector2.h"
#include "math/TaVector3.h"

class CTaMatrix44;
class CTaVector4;

class CTaCubicInterpolator
{
public:
    // Every coefficient 0 (the polynomial is 0 everywhere).
    CTaCubicInterpolator() : m_coefficients{0.0f, 0.0f, 0.0f, 0.0f} {}
    CTaCubicInterpolator(const CTaMatrix44& basis, const CTaVector4& geometry) { Set(basis, geometry); }
    CTaCubicInterpolator(const CTaCubicInterpolator& other) = default;
    CTaCubicInterpolator& operator=(const CTaCubicInterpolator& other) = default;
    virtual ~CTaCubicInterpolator() {}

    // Coefficient i = row i of the basis . geometry (single precision).
    void Set(const CTaMatrix44& basis, const CTaVector4& geometry);
    // ((c0 t + c1) t + c2) t + c3, in extended precision, returned as float.
    float Evaluate(float t) const;
    // Not measured: always 0.
    float ComputeArcLength() const { return 0.0f; }
    float ComputeArcLength(float t) const { return 0.0f; }

    // Coefficients of t³, t², t and 1.
    float GetCoefficient(int i) const { return m_coefficients[i]; }

    // The uniform Catmull-Rom basis, rows (-0.5, 1.5, -1.5, 0.5),
    // (1, -2.5, 2, -0.5), (-0.5, 0, 0.5, 0), (0, 1, 0, 0), for the geometry
    // (before, start, end, after): t = 0 gives start, t = 1 end.
    static const CTaMatrix44& CatmullRomBasis();

private:
    float m_coefficients[4];
};

// A placeholder kept for the callers that name it; it holds nothing.
class CTaBicubicInterpolator
{
public:
    CTaBicubicInterpolator& operator=(const CTaBicubicInterpolator&) { return *this; }
};

// Two interpolators, one per axis, for 2-D curves.
class CTaCubicInterpolator2
{
public:
    CTaCubicInterpolator x;
    CTaCubicInterpolator y;

    CTaVector2 Interpolate(float t) const { return CTaVector2(x.Evaluate(t), y.Evaluate(t)); }
};

// Three interpolators, one per axis, for 3-D curves.
class CTaCubicInterpolator3
{
public:
    CTaCubicInterpolator x;
    CTaCubicInterpolator y;
    CTaCubicInterpolator z;

    CTaVector3 Interpolate(float t) const { return CTaVector3(x.Evaluate(t), y.Evaluate(t), z.Evaluate(t)); }
    // The bytes the memory reports count for one bundle: a fixed figure,
    // not sizeof (which depends on the platform's pointer size).
    static int GetMemoryUsage() { return 104; }
};
