// TaFBXMatrix.h -- the double-precision vectors, quaternion and affine 4x4
// matrix of the FBX scene layer.
//
// Conventions (the FBX importers compute bind poses and vertex transforms in
// them, so they are fixed here once):
// - Storage is row-major for row vectors, like the engine's CTaMatrix44: a
//   point p maps to [p.x p.y p.z 1] * M; rows 0 to 2 are the images of the X, Y
//   and Z axes, row 3 holds the translation.
// - Products are written A * B in "apply B first" order: for any vector v,
//   (A * B).MultT(v) equals A.MultT(B.MultT(v)). So a child's global transform
//   is parentGlobal * childLocal, and Inverse(L) * T undoes L after T.
// - Euler angles are in degrees, applied X first, then Y, then Z (about fixed
//   axes): SetR(r) rotates a vector by r.x about X, then r.y about Y, then r.z
//   about Z.
// - SetTRS(t, r, s) scales first, then rotates, then translates.
//
// Everything is inline-cheap value arithmetic; nothing allocates.
#pragma once

#include <cstdint>

class CTaFBXVector4
{
public:
    CTaFBXVector4() = default;
    CTaFBXVector4(double x, double y, double z, double w = 0.0) : m_data{x, y, z, w} {}

    double& operator[](int i) { return m_data[i]; }
    double operator[](int i) const { return m_data[i]; }
    const double* GetData() const { return m_data; }

    bool operator==(const CTaFBXVector4& other) const
    {
        return m_data[0] == other.m_data[0] && m_data[1] == other.m_data[1] && m_data[2] == other.m_data[2] &&
               m_data[3] == other.m_data[3];
    }

    // Length of (x, y, z); w takes no part.
    double Length() const;
    // Scales (x, y, z) to unit length and returns the former length; a zero
    // vector stays zero. w is left as it is.
    double Normalize();

private:
    double m_data[4] = {0.0, 0.0, 0.0, 0.0};
};

// A texture coordinate pair (u, v).
struct STaFBXVector2
{
    double U = 0.0;
    double V = 0.0;
};

// A colour with components nominally in [0, 1].
struct STaFBXColor
{
    double Red = 0.0;
    double Green = 0.0;
    double Blue = 0.0;
    double Alpha = 1.0;
};

// Rotation quaternion (x, y, z, w), w the scalar part.
class CTaFBXQuaternion
{
public:
    CTaFBXQuaternion() = default;
    CTaFBXQuaternion(double x, double y, double z, double w) : m_data{x, y, z, w} {}

    double& operator[](int i) { return m_data[i]; }
    double operator[](int i) const { return m_data[i]; }

    // Conjugate divided by the squared length; a zero quaternion stays zero.
    CTaFBXQuaternion Inverse() const;
    // Hamilton product: (a * b) rotates by b first, then by a.
    CTaFBXQuaternion operator*(const CTaFBXQuaternion& other) const;

private:
    double m_data[4] = {0.0, 0.0, 0.0, 1.0};
};

class CTaFBXMatrix
{
public:
    // The identity.
    CTaFBXMatrix() { SetIdentity(); }
    // Translation t, Euler rotation r (degrees), scaling s.
    CTaFBXMatrix(const CTaFBXVector4& t, const CTaFBXVector4& r, const CTaFBXVector4& s) { SetTRS(t, r, s); }

    void SetIdentity();
    // Replaces the whole matrix: scale by s, rotate by r (degrees), move by t.
    void SetTRS(const CTaFBXVector4& t, const CTaFBXVector4& r, const CTaFBXVector4& s);
    // Replaces the whole matrix: scale by s, rotate by the quaternion q
    // (normalised first; a zero quaternion is no rotation), move by t.
    void SetTQS(const CTaFBXVector4& t, const CTaFBXQuaternion& q, const CTaFBXVector4& s);
    // Each replaces one part and keeps the other two as GetT/GetR/GetS read them.
    void SetT(const CTaFBXVector4& t);
    void SetR(const CTaFBXVector4& r);
    void SetS(const CTaFBXVector4& s);

    // Translation (w = 1).
    CTaFBXVector4 GetT() const;
    // Euler angles in degrees of the rotation left when the scale is divided out
    // (w = 0). Near +-90 degrees about Y the Z angle is 0 and X takes the rest.
    CTaFBXVector4 GetR() const;
    // Scale factors: the lengths of the three axis rows, all three negated when
    // the matrix mirrors (negative determinant), so that GetR stays a rotation.
    CTaFBXVector4 GetS() const;
    // The rotation of GetR as a unit quaternion.
    CTaFBXQuaternion GetQ() const;

    // The inverse. A singular matrix (a zero scale) has none; it gives the
    // identity so that callers never meet NaN.
    CTaFBXMatrix Inverse() const;
    // The point (x, y, z) of v transformed; the result's w is 1.
    CTaFBXVector4 MultT(const CTaFBXVector4& v) const;
    // See the header comment: (A * B).MultT(v) == A.MultT(B.MultT(v)).
    CTaFBXMatrix operator*(const CTaFBXMatrix& other) const;
    CTaFBXMatrix& operator*=(const CTaFBXMatrix& other) { return *this = *this * other; }

    bool operator==(const CTaFBXMatrix& other) const;
    bool operator!=(const CTaFBXMatrix& other) const { return !(*this == other); }
    // True when every element differs from the other's by at most tolerance.
    bool IsNear(const CTaFBXMatrix& other, double tolerance) const;
    bool IsIdentity(double tolerance = 0.0) const { return IsNear(CTaFBXMatrix(), tolerance); }

    // Element access in storage order (row, column); see the header comment.
    double Get(int row, int column) const { return m_data[row][column]; }
    void Set(int row, int column, double value) { m_data[row][column] = value; }
    const double* GetData() const { return &m_data[0][0]; }

private:
    double m_data[4][4];
};
