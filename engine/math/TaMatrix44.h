// CTaMatrix44: the 4x4 float transform of every 3-D object, camera and bone.
//
// Row-major for row vectors: a point is transformed as p' = p x M, so the
// rows are the images of the axes (row 0 right/x, row 1 front/y, row 2 up/z)
// and row 3 is the translation (elements 12, 13, 14; element 15 is 1 in an
// affine matrix). A x B applies A first, then B. The memory layout is the one
// the graphics device takes unchanged. 64 bytes, no virtual functions; the
// default constructor leaves the elements unset.
//
// Two products exist and both have callers: MultiplyCorrect(m) is this x m,
// MultiplyBugged(m) is m x this (object transforms compose with it).
// Small hot members are inline; inverse, projections, view builders and
// Euler conversions live in TaMatrix44.cpp, the quaternion conversions in
// TaQuaternion.cpp. Comparisons return int (1 or 0).
#pragma once

#include <cmath>

#include "math/TaVector3.h"
#include "math/TaVector4.h"

class CTaQuaternion;
class CTaEulerAngles;

class CTaMatrix44
{
public:
    // The order in which rotate/setRotation apply the three axis rotations;
    // each rotation is multiplied onto the left of the matrix, so for
    // e_rotation_order_xzy the result is Ry x Rz x Rx.
    enum ERotationOrder : int
    {
        e_rotation_order_xyz = 0,
        e_rotation_order_xzy = 1,  // the order of the object transforms
        e_rotation_order_yxz = 2,
        e_rotation_order_yzx = 3,
        e_rotation_order_zxy = 4,
        e_rotation_order_zyx = 5,
    };

    float m[16];

    CTaMatrix44() = default;  // elements unset
    // The identity for a non-zero int; 0 leaves the elements unset.
    explicit CTaMatrix44(int identity)
    {
        if (identity != 0)
            setIdentity();
    }
    // Sixteen elements, row by row.
    CTaMatrix44(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
                float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    {
        m[0] = m00;  m[1] = m01;  m[2] = m02;  m[3] = m03;
        m[4] = m10;  m[5] = m11;  m[6] = m12;  m[7] = m13;
        m[8] = m20;  m[9] = m21;  m[10] = m22; m[11] = m23;
        m[12] = m30; m[13] = m31; m[14] = m32; m[15] = m33;
    }
    // The view matrix of setLookAtLH(eye, at, up).
    CTaMatrix44(const CTaVector3& eye, const CTaVector3& at, const CTaVector3& up) { setLookAtLH(eye, at, up); }

    static unsigned int GetMemoryUsage() { return 64; }

    // Element (row, column); not checked.
    float& operator()(int row, int column) { return m[row * 4 + column]; }
    const float& operator()(int row, int column) const { return m[row * 4 + column]; }

    void setIdentity()
    {
        for (int i = 0; i < 16; ++i)
            m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
    static CTaMatrix44 makeIdentity() { return CTaMatrix44(1); }

    // Axis rows, set as (v, 0).
    void setRight(const CTaVector3& v) { SetRow(0, v, 0.0f); }
    void setFront(const CTaVector3& v) { SetRow(1, v, 0.0f); }
    void setUp(const CTaVector3& v) { SetRow(2, v, 0.0f); }
    CTaVector3 getRight() const { return CTaVector3(m[0], m[1], m[2]); }
    CTaVector3 getFront() const { return CTaVector3(m[4], m[5], m[6]); }
    CTaVector3 getUp() const { return CTaVector3(m[8], m[9], m[10]); }
    CTaVector3 getTranslation() const { return CTaVector3(m[12], m[13], m[14]); }

    // The whole matrix becomes the translation by v.
    void setTranslation(const CTaVector3& v)
    {
        setIdentity();
        SetRow(3, v, 1.0f);
    }
    static CTaMatrix44 makeTranslation(const CTaVector3& v)
    {
        CTaMatrix44 r;
        r.setTranslation(v);
        return r;
    }
    // Only row 3 changes, to (v, 1).
    void setTranslationOnly(const CTaVector3& v) { SetRow(3, v, 1.0f); }
    // M becomes T(v) x M: row 3 += v.x row 0 + v.y row 1 + v.z row 2.
    void translate(const CTaVector3& v)
    {
        for (int c = 0; c < 4; ++c)
            m[12 + c] += v.x * m[c] + v.y * m[4 + c] + v.z * m[8 + c];
    }
    // The whole matrix becomes diag(v.x, v.y, v.z, 1).
    void setScale(const CTaVector3& v)
    {
        setIdentity();
        m[0] = v.x;
        m[5] = v.y;
        m[10] = v.z;
    }
    static CTaMatrix44 makeScale(const CTaVector3& v)
    {
        CTaMatrix44 r;
        r.setScale(v);
        return r;
    }
    // M becomes S(v) x M: rows 0, 1, 2 scaled over all four columns.
    void scale(const CTaVector3& v)
    {
        for (int c = 0; c < 4; ++c)
        {
            m[c] *= v.x;
            m[4 + c] *= v.y;
            m[8 + c] *= v.z;
        }
    }
    // out = the four-element lengths of rows 0, 1, 2.
    void ExtractScale(CTaVector3& out) const;
    // Divides rows 0, 1, 2 by their four-element lengths (a zero row becomes NaN).
    void NoScale();
    // Re-orthogonalises the axes, keeping up and front's direction (see .cpp).
    void orthoNormalize();

    float GetDeterminant() const;
    CTaMatrix44 getTranspose() const
    {
        CTaMatrix44 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r.m[j * 4 + i] = m[i * 4 + j];
        return r;
    }
    // The inverse by cofactors; writes 1/determinant (not the determinant) to
    // *out when out is not null. A singular matrix gives non-finite elements.
    CTaMatrix44 getInverseGeneric(float* out) const;

    // this x a: this applied first, then a.
    CTaMatrix44 MultiplyCorrect(const CTaMatrix44& a) const
    {
        CTaMatrix44 r;
        Product(*this, a, r);
        return r;
    }
    // a x this: a applied first, then this.
    CTaMatrix44 MultiplyBugged(const CTaMatrix44& a) const
    {
        CTaMatrix44 r;
        Product(a, *this, r);
        return r;
    }
    // this x a for a diagonal this (only elements 0, 5, 10 are read), with the
    // translation row then replaced by (position, 1).
    CTaMatrix44 MultiplyCorrectWhenDiagonalAndSetPosition(const CTaMatrix44& a, const CTaVector3& position) const
    {
        CTaMatrix44 r;
        for (int c = 0; c < 4; ++c)
        {
            r.m[c] = a.m[c] * m[0];
            r.m[4 + c] = a.m[4 + c] * m[5];
            r.m[8 + c] = a.m[8 + c] * m[10];
        }
        r.SetRow(3, position, 1.0f);
        return r;
    }

    int operator==(const CTaMatrix44& a) const
    {
        for (int i = 0; i < 16; ++i)
            if (!(m[i] == a.m[i]))
                return 0;
        return 1;
    }
    int operator!=(const CTaMatrix44& a) const { return !(*this == a); }
    // 1 when any element of a is strictly greater than this one's (not an ordering).
    int operator<(const CTaMatrix44& a) const
    {
        for (int i = 0; i < 16; ++i)
            if (a.m[i] > m[i])
                return 1;
        return 0;
    }

    // Whole-matrix rotations about one axis (angles in radians).
    void setRotationX(float angle);
    void setRotationY(float angle);
    void setRotationZ(float angle);
    static CTaMatrix44 makeRotationZ(float angle)
    {
        CTaMatrix44 r;
        r.setRotationZ(angle);
        return r;
    }
    // M becomes R(angle) x M, the rotation applied before the matrix.
    void rotateX(float angle)
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        CombineRows(4, 8, c, s);
    }
    void rotateY(float angle)
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        CombineRows(8, 0, c, s);
    }
    void rotateZ(float angle)
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        CombineRows(0, 4, c, s);
    }
    // Applies the three axis rotations with rotateX/Y/Z in the given order,
    // skipping an angle of exactly 0; an order above 5 does nothing.
    void rotate(float x, float y, float z, ERotationOrder order);
    // The whole matrix becomes the rotation of the three angles in the given
    // order (row 3 = (0, 0, 0, 1)); an order above 5 leaves it unchanged.
    void setRotation(float x, float y, float z, ERotationOrder order);
    static CTaMatrix44 makeRotation(const CTaEulerAngles& angles, ERotationOrder order);
    // The angles that setRotation with the same order turns into this
    // rotation: the first and last angle in (-pi, pi], the middle one in
    // [-pi/2, pi/2]. At the poles (middle angle within 0.999999 of +-1 in
    // sine) the middle angle is written as +-1.5707964 and the last as 0.
    // Every order is read, not only the object order (1) and order 4: writing
    // zeros for a valid order would pass a wrong rotation off as a result.
    // An order above 5 writes 0, 0, 0.
    void toEulerAngles(float& x, float& y, float& z, ERotationOrder order) const;

    // Rotation from a quaternion, stored transposed when transposed is non-zero;
    // row 3 = (0, 0, 0, 1) (see TaQuaternion.cpp).
    void setRotation(const CTaQuaternion& q, int transposed);
    // Rotation of q with the translation t.
    void SetTR(const CTaVector3& t, const CTaQuaternion& q);
    // Scale x rotation x translation.
    void SetTRS(const CTaVector3& t, const CTaQuaternion& q, const CTaVector3& s);

    // Projections with the formulas of the Direct3D utility functions of the
    // same names (depth range 0 to 1). The names keep their historic spelling.
    void setPerpectiveFovRH(float fovY, float aspect, float zNear, float zFar);
    void setPerpectiveFovLH(float fovY, float aspect, float zNear, float zFar);
    void setOrthographicRH(float width, float height, float zNear, float zFar);
    void setOrthographicLH(float width, float height, float zNear, float zFar);
    void setOrthographicOffCenterRH(float left, float right, float bottom, float top, float zNear, float zFar);
    void setOrthographicOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);

    // View matrices looking from eye at at; the camera uses the RH one.
    void setLookAtRH(const CTaVector3& eye, const CTaVector3& at, const CTaVector3& up);
    void setLookAtLH(const CTaVector3& eye, const CTaVector3& at, const CTaVector3& up);
    // Rows side, direction, up; translation row -eye x rotation (see .cpp).
    void setLookAtWorld(const CTaVector3& eye, const CTaVector3& at, const CTaVector3& up);

private:
    void SetRow(int row, const CTaVector3& v, float w)
    {
        m[row * 4] = v.x;
        m[row * 4 + 1] = v.y;
        m[row * 4 + 2] = v.z;
        m[row * 4 + 3] = w;
    }
    // Rows at element offsets a and b: a' = a c + b s, b' = b c - a s.
    void CombineRows(int a, int b, float c, float s)
    {
        for (int i = 0; i < 4; ++i)
        {
            const float ra = m[a + i];
            const float rb = m[b + i];
            m[a + i] = ra * c + rb * s;
            m[b + i] = rb * c - ra * s;
        }
    }
    // r = a x b; r must not be a or b. Written as sums of scaled rows of b so
    // the compiler can keep a row in one vector register; each element is
    // still summed in the order k = 0, 1, 2, 3.
    static void Product(const CTaMatrix44& a, const CTaMatrix44& b, CTaMatrix44& r)
    {
        for (int i = 0; i < 4; ++i)
        {
            const float a0 = a.m[i * 4];
            const float a1 = a.m[i * 4 + 1];
            const float a2 = a.m[i * 4 + 2];
            const float a3 = a.m[i * 4 + 3];
            for (int j = 0; j < 4; ++j)
                r.m[i * 4 + j] = a0 * b.m[j] + a1 * b.m[4 + j] + a2 * b.m[8 + j] + a3 * b.m[12 + j];
        }
    }
};

inline CTaVector3 CTaVector3::Transform(const CTaMatrix44& a) const
{
    return CTaVector3(x * a.m[0] + y * a.m[4] + z * a.m[8] + a.m[12], x * a.m[1] + y * a.m[5] + z * a.m[9] + a.m[13],
                      x * a.m[2] + y * a.m[6] + z * a.m[10] + a.m[14]);
}

inline CTaVector3 CTaVector3::TransformPosition(const CTaMatrix44& a) const
{
    const float w = x * a.m[3] + y * a.m[7] + z * a.m[11] + a.m[15];
    const CTaVector3 p = Transform(a);
    return CTaVector3(p.x / w, p.y / w, p.z / w);
}

inline CTaVector3 CTaVector3::TransformNormal(const CTaMatrix44& a) const
{
    return CTaVector3(x * a.m[0] + y * a.m[4] + z * a.m[8], x * a.m[1] + y * a.m[5] + z * a.m[9],
                      x * a.m[2] + y * a.m[6] + z * a.m[10]);
}

inline CTaVector3 CTaVector3::RotateBy(const CTaMatrix44& a) const { return TransformNormal(a); }

inline CTaVector3 CTaVector3::RotateByInverse(const CTaMatrix44& a) const
{
    return CTaVector3(x * a.m[0] + y * a.m[1] + z * a.m[2], x * a.m[4] + y * a.m[5] + z * a.m[6],
                      x * a.m[8] + y * a.m[9] + z * a.m[10]);
}

inline CTaVector3 CTaVector3::RotateAround(const CTaVector3& centre, const CTaMatrix44& a) const
{
    return centre + (*this - centre).Transform(a);
}
