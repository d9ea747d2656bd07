// CTaMatrix22: a 2x2 float matrix, row 0 the right axis and row 1 the up
// axis, for row vectors (p' = p x M).
//
// A plain value of 16 bytes stored row by row (element (r, c) is m[2r + c]).
// Unlike the larger matrices it starts as the identity when default
// constructed, so arrays of it are identities. Every member is inline.
#pragma once

#include "math/TaVector2.h"

class CTaMatrix22
{
public:
    float m[4];

    // The identity.
    CTaMatrix22() { SetIdentity(); }
    // The identity for a non-zero int; 0 leaves the elements unset.
    explicit CTaMatrix22(int identity)
    {
        if (identity != 0)
            SetIdentity();
    }
    CTaMatrix22(float m00, float m01, float m10, float m11)
    {
        m[0] = m00; m[1] = m01;
        m[2] = m10; m[3] = m11;
    }

    // Element (row, column); not checked.
    float& operator()(int row, int column) { return m[row * 2 + column]; }
    const float& operator()(int row, int column) const { return m[row * 2 + column]; }

    void SetIdentity()
    {
        m[0] = 1.0f; m[1] = 0.0f;
        m[2] = 0.0f; m[3] = 1.0f;
    }
    // True when every element lies strictly inside (-1e8, 1e8); false for NaN.
    bool IsValid() const
    {
        for (float e : m)
            if (!(e > -100000000.0f && e < 100000000.0f))
                return false;
        return true;
    }

    void setRight(const CTaVector2& v) { m[0] = v.x; m[1] = v.y; }
    CTaVector2 getRight() const { return CTaVector2(m[0], m[1]); }
    void setUp(const CTaVector2& v) { m[2] = v.x; m[3] = v.y; }
    CTaVector2 getUp() const { return CTaVector2(m[2], m[3]); }

    float GetDeterminant() const { return m[0] * m[3] - m[2] * m[1]; }
    void Transpose()
    {
        const float t = m[1];
        m[1] = m[2];
        m[2] = t;
    }

    // The product a x this (a applied after this for row vectors): note the
    // operand order, the reverse of MultiplyCorrect on the larger matrices.
    CTaMatrix22 operator*(const CTaMatrix22& a) const
    {
        return CTaMatrix22(a.m[0] * m[0] + a.m[1] * m[2], a.m[0] * m[1] + a.m[1] * m[3],
                           a.m[2] * m[0] + a.m[3] * m[2], a.m[2] * m[1] + a.m[3] * m[3]);
    }

    // The inverse (m11, -m01, -m10, m00) / determinant; writes 1/determinant
    // to *out when out is not null. A singular matrix gives non-finite values.
    CTaMatrix22 getInverseGeneric(float* out) const
    {
        const float f = 1.0f / (m[0] * m[3] - m[1] * m[2]);
        if (out != nullptr)
            *out = f;
        return CTaMatrix22(m[3] * f, -m[1] * f, -m[2] * f, m[0] * f);
    }
    void Invert() { *this = getInverseGeneric(nullptr); }

    int operator==(const CTaMatrix22& a) const
    {
        return m[0] == a.m[0] && m[1] == a.m[1] && m[2] == a.m[2] && m[3] == a.m[3];
    }
    int operator!=(const CTaMatrix22& a) const { return !(*this == a); }
    // 1 when any element of a is strictly greater than this one's (not an ordering).
    int operator<(const CTaMatrix22& a) const
    {
        for (int i = 0; i < 4; ++i)
            if (a.m[i] > m[i])
                return 1;
        return 0;
    }
};
