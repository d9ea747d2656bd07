// CTaMatrix33: a 3x3 float matrix used as a 2-D affine transform for row
// vectors (x, y, 1): row 0 the x axis, row 1 the y axis, row 2 the
// translation (x, y, 1).
//
// A plain value of 36 bytes stored row by row (element (r, c) is m[3r + c]);
// the default constructor leaves it unset. Every member is inline.
#pragma once

#include "math/TaVector2.h"
#include "math/TaVector3.h"

class CTaMatrix33
{
public:
    float m[9];

    CTaMatrix33() = default;  // elements unset
    // The identity for a non-zero int; 0 leaves the elements unset.
    explicit CTaMatrix33(int identity)
    {
        if (identity != 0)
            SetIdentity();
    }
    CTaMatrix33(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
    {
        m[0] = m00; m[1] = m01; m[2] = m02;
        m[3] = m10; m[4] = m11; m[5] = m12;
        m[6] = m20; m[7] = m21; m[8] = m22;
    }

    // Element (row, column); not checked.
    float& operator()(int row, int column) { return m[row * 3 + column]; }
    const float& operator()(int row, int column) const { return m[row * 3 + column]; }

    void SetIdentity()
    {
        m[0] = 1.0f; m[1] = 0.0f; m[2] = 0.0f;
        m[3] = 0.0f; m[4] = 1.0f; m[5] = 0.0f;
        m[6] = 0.0f; m[7] = 0.0f; m[8] = 1.0f;
    }

    void SetRight(const CTaVector2& v) { m[0] = v.x; m[1] = v.y; m[2] = 0.0f; }
    void SetUp(const CTaVector2& v) { m[3] = v.x; m[4] = v.y; m[5] = 0.0f; }
    CTaVector2 GetRight() const { return CTaVector2(m[0], m[1]); }
    CTaVector2 GetUp() const { return CTaVector2(m[3], m[4]); }
    CTaVector2 GetTranslation() const { return CTaVector2(m[6], m[7]); }

    // The whole matrix becomes the translation by v.
    void SetTranslation(const CTaVector2& v)
    {
        SetIdentity();
        m[6] = v.x;
        m[7] = v.y;
    }
    // Only row 2 changes, to (v.x, v.y, 1).
    void SetTranslationOnly(const CTaVector2& v)
    {
        m[6] = v.x;
        m[7] = v.y;
        m[8] = 1.0f;
    }
    // M becomes T(v) x M: the translation is applied before the matrix.
    void Translate(const CTaVector2& v)
    {
        for (int c = 0; c < 3; ++c)
            m[6 + c] += v.x * m[c] + v.y * m[3 + c];
    }
    // The whole matrix becomes diag(v.x, v.y, 1).
    void SetScale(const CTaVector2& v)
    {
        SetIdentity();
        m[0] = v.x;
        m[4] = v.y;
    }
    // M becomes S(v) x M: rows 0 and 1 scaled.
    void Scale(const CTaVector2& v)
    {
        for (int c = 0; c < 3; ++c)
        {
            m[c] *= v.x;
            m[3 + c] *= v.y;
        }
    }
    // The whole matrix becomes the rotation [c, s, 0; -s, c, 0; 0, 0, 1].
    void SetRotation(float angle)
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        m[0] = c;  m[1] = s;  m[2] = 0.0f;
        m[3] = -s; m[4] = c;  m[5] = 0.0f;
        m[6] = 0.0f; m[7] = 0.0f; m[8] = 1.0f;
    }
    // M becomes R(angle) x M: the rotation is applied before the matrix.
    void Rotate(float angle)
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        for (int i = 0; i < 3; ++i)
        {
            const float r0 = m[i];
            const float r1 = m[3 + i];
            m[i] = r0 * c + r1 * s;
            m[3 + i] = r1 * c - r0 * s;
        }
    }

    float GetDeterminant() const
    {
        return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
               m[6] * (m[1] * m[5] - m[4] * m[2]);
    }

    // this x a: this applied first, then a.
    CTaMatrix33 MultiplyCorrect(const CTaMatrix33& a) const
    {
        CTaMatrix33 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i * 3 + j] = m[i * 3] * a.m[j] + m[i * 3 + 1] * a.m[3 + j] + m[i * 3 + 2] * a.m[6 + j];
        return r;
    }

    int operator==(const CTaMatrix33& a) const
    {
        for (int i = 0; i < 9; ++i)
            if (!(m[i] == a.m[i]))
                return 0;
        return 1;
    }
    int operator!=(const CTaMatrix33& a) const { return !(*this == a); }
};

// v x M, with v a row vector of three components.
inline CTaVector3 CTaVector3::RotateBy(const CTaMatrix33& a) const
{
    return CTaVector3(x * a.m[0] + y * a.m[3] + z * a.m[6], x * a.m[1] + y * a.m[4] + z * a.m[7],
                      x * a.m[2] + y * a.m[5] + z * a.m[8]);
}

// v x transpose(M).
inline CTaVector3 CTaVector3::RotateByInverse(const CTaMatrix33& a) const
{
    return CTaVector3(x * a.m[0] + y * a.m[1] + z * a.m[2], x * a.m[3] + y * a.m[4] + z * a.m[5],
                      x * a.m[6] + y * a.m[7] + z * a.m[8]);
}
