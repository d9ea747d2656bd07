#include "TaFBXScene/TaFBXMatrix.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace
{
constexpr double DEGREES_PER_RADIAN = 180.0 / std::numbers::pi;
constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180.0;

// Plain row-major product x * y (x applied first to a row vector).
void TaFBXMultiplyRows(const double (&x)[4][4], const double (&y)[4][4], double (&out)[4][4])
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += x[r][k] * y[k][c];
            out[r][c] = sum;
        }
    }
}

// The 3x3 rotation of Euler angles r (degrees) in storage order: row i is the
// image of axis i after X, then Y, then Z rotations.
void TaFBXRotationRows(const CTaFBXVector4& r, double (&out)[3][3])
{
    const double ax = r[0] * RADIANS_PER_DEGREE;
    const double ay = r[1] * RADIANS_PER_DEGREE;
    const double az = r[2] * RADIANS_PER_DEGREE;
    const double cx = std::cos(ax), sx = std::sin(ax);
    const double cy = std::cos(ay), sy = std::sin(ay);
    const double cz = std::cos(az), sz = std::sin(az);
    // Column form Rz * Ry * Rx, transposed into rows.
    const double col[3][3] = {
        {cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
        {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
        {-sy, cy * sx, cy * cx},
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = col[j][i];
}
} // namespace

double CTaFBXVector4::Length() const
{
    return std::sqrt(m_data[0] * m_data[0] + m_data[1] * m_data[1] + m_data[2] * m_data[2]);
}

double CTaFBXVector4::Normalize()
{
    const double length = Length();
    if (length > 0.0)
    {
        m_data[0] /= length;
        m_data[1] /= length;
        m_data[2] /= length;
    }
    return length;
}

CTaFBXQuaternion CTaFBXQuaternion::Inverse() const
{
    const double lengthSquared =
        m_data[0] * m_data[0] + m_data[1] * m_data[1] + m_data[2] * m_data[2] + m_data[3] * m_data[3];
    if (lengthSquared == 0.0)
        return CTaFBXQuaternion(0.0, 0.0, 0.0, 0.0);
    return CTaFBXQuaternion(-m_data[0] / lengthSquared, -m_data[1] / lengthSquared, -m_data[2] / lengthSquared,
                            m_data[3] / lengthSquared);
}

CTaFBXQuaternion CTaFBXQuaternion::operator*(const CTaFBXQuaternion& b) const
{
    const double ax = m_data[0], ay = m_data[1], az = m_data[2], aw = m_data[3];
    return CTaFBXQuaternion(aw * b[0] + ax * b[3] + ay * b[2] - az * b[1],
                            aw * b[1] - ax * b[2] + ay * b[3] + az * b[0],
                            aw * b[2] + ax * b[1] - ay * b[0] + az * b[3],
                            aw * b[3] - ax * b[0] - ay * b[1] - az * b[2]);
}

void CTaFBXMatrix::SetIdentity()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_data[r][c] = r == c ? 1.0 : 0.0;
}

void CTaFBXMatrix::SetTRS(const CTaFBXVector4& t, const CTaFBXVector4& r, const CTaFBXVector4& s)
{
    double rotation[3][3];
    TaFBXRotationRows(r, rotation);
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            m_data[i][j] = s[i] * rotation[i][j];
        m_data[i][3] = 0.0;
    }
    m_data[3][0] = t[0];
    m_data[3][1] = t[1];
    m_data[3][2] = t[2];
    m_data[3][3] = 1.0;
}

void CTaFBXMatrix::SetTQS(const CTaFBXVector4& t, const CTaFBXQuaternion& q, const CTaFBXVector4& s)
{
    double x = q[0], y = q[1], z = q[2], w = q[3];
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    if (length > 0.0)
    {
        x /= length;
        y /= length;
        z /= length;
        w /= length;
    }
    else
        w = 1.0;
    // Column form of the rotation, transposed into rows as in SetTRS.
    const double col[3][3] = {
        {1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y - z * w), 2.0 * (x * z + y * w)},
        {2.0 * (x * y + z * w), 1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z - x * w)},
        {2.0 * (x * z - y * w), 2.0 * (y * z + x * w), 1.0 - 2.0 * (x * x + y * y)},
    };
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            m_data[i][j] = s[i] * col[j][i];
        m_data[i][3] = 0.0;
    }
    m_data[3][0] = t[0];
    m_data[3][1] = t[1];
    m_data[3][2] = t[2];
    m_data[3][3] = 1.0;
}

void CTaFBXMatrix::SetT(const CTaFBXVector4& t)
{
    m_data[3][0] = t[0];
    m_data[3][1] = t[1];
    m_data[3][2] = t[2];
}

void CTaFBXMatrix::SetR(const CTaFBXVector4& r)
{
    SetTRS(GetT(), r, GetS());
}

void CTaFBXMatrix::SetS(const CTaFBXVector4& s)
{
    SetTRS(GetT(), GetR(), s);
}

CTaFBXVector4 CTaFBXMatrix::GetT() const
{
    return CTaFBXVector4(m_data[3][0], m_data[3][1], m_data[3][2], 1.0);
}

CTaFBXVector4 CTaFBXMatrix::GetS() const
{
    CTaFBXVector4 s;
    for (int i = 0; i < 3; ++i)
        s[i] = std::sqrt(m_data[i][0] * m_data[i][0] + m_data[i][1] * m_data[i][1] + m_data[i][2] * m_data[i][2]);
    const double determinant = m_data[0][0] * (m_data[1][1] * m_data[2][2] - m_data[1][2] * m_data[2][1]) -
                               m_data[0][1] * (m_data[1][0] * m_data[2][2] - m_data[1][2] * m_data[2][0]) +
                               m_data[0][2] * (m_data[1][0] * m_data[2][1] - m_data[1][1] * m_data[2][0]);
    if (determinant < 0.0)
    {
        s[0] = -s[0];
        s[1] = -s[1];
        s[2] = -s[2];
    }
    s[3] = 0.0;
    return s;
}

CTaFBXVector4 CTaFBXMatrix::GetR() const
{
    // Divide the scale out of each axis row, then read the column form
    // col[i][j] = rows[j][i] of Rz * Ry * Rx.
    const CTaFBXVector4 s = GetS();
    double rows[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rows[i][j] = s[i] != 0.0 ? m_data[i][j] / s[i] : (i == j ? 1.0 : 0.0);
    auto col = [&rows](int i, int j) { return rows[j][i]; };

    double sinY = -col(2, 0);
    if (sinY > 1.0)
        sinY = 1.0;
    if (sinY < -1.0)
        sinY = -1.0;
    const double ay = std::asin(sinY);
    double ax, az;
    if (std::fabs(std::cos(ay)) > 1e-12)
    {
        ax = std::atan2(col(2, 1), col(2, 2));
        az = std::atan2(col(1, 0), col(0, 0));
    }
    else
    {
        // Gimbal lock: only the difference of X and Z is defined; Z takes 0.
        ax = std::atan2(-col(1, 2), col(1, 1));
        az = 0.0;
    }
    return CTaFBXVector4(ax * DEGREES_PER_RADIAN, ay * DEGREES_PER_RADIAN, az * DEGREES_PER_RADIAN, 0.0);
}

CTaFBXQuaternion CTaFBXMatrix::GetQ() const
{
    const CTaFBXVector4 s = GetS();
    double rows[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rows[i][j] = s[i] != 0.0 ? m_data[i][j] / s[i] : (i == j ? 1.0 : 0.0);
    // Column form m[i][j] = rows[j][i].
    const double m00 = rows[0][0], m11 = rows[1][1], m22 = rows[2][2];
    const double m01 = rows[1][0], m10 = rows[0][1];
    const double m02 = rows[2][0], m20 = rows[0][2];
    const double m12 = rows[2][1], m21 = rows[1][2];
    const double trace = m00 + m11 + m22;
    double x, y, z, w;
    if (trace > 0.0)
    {
        const double k = 0.5 / std::sqrt(trace + 1.0);
        w = 0.25 / k;
        x = (m21 - m12) * k;
        y = (m02 - m20) * k;
        z = (m10 - m01) * k;
    }
    else if (m00 > m11 && m00 > m22)
    {
        const double k = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        w = (m21 - m12) / k;
        x = 0.25 * k;
        y = (m01 + m10) / k;
        z = (m02 + m20) / k;
    }
    else if (m11 > m22)
    {
        const double k = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        w = (m02 - m20) / k;
        x = (m01 + m10) / k;
        y = 0.25 * k;
        z = (m12 + m21) / k;
    }
    else
    {
        const double k = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        w = (m10 - m01) / k;
        x = (m02 + m20) / k;
        y = (m12 + m21) / k;
        z = 0.25 * k;
    }
    return CTaFBXQuaternion(x, y, z, w);
}

CTaFBXMatrix CTaFBXMatrix::Inverse() const
{
    // Gauss-Jordan elimination with partial pivoting on [M | I].
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            a[r][c] = m_data[r][c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c)
    {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (a[pivot][c] == 0.0 || !std::isfinite(a[pivot][c]))
            return CTaFBXMatrix();
        if (pivot != c)
            for (int k = 0; k < 8; ++k)
                std::swap(a[c][k], a[pivot][k]);
        const double scale = 1.0 / a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] *= scale;
        for (int r = 0; r < 4; ++r)
        {
            if (r == c || a[r][c] == 0.0)
                continue;
            const double factor = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= factor * a[c][k];
        }
    }
    CTaFBXMatrix inverse;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            inverse.m_data[r][c] = a[r][c + 4];
    return inverse;
}

CTaFBXVector4 CTaFBXMatrix::MultT(const CTaFBXVector4& v) const
{
    CTaFBXVector4 out(0.0, 0.0, 0.0, 1.0);
    for (int c = 0; c < 3; ++c)
        out[c] = v[0] * m_data[0][c] + v[1] * m_data[1][c] + v[2] * m_data[2][c] + m_data[3][c];
    return out;
}

CTaFBXMatrix CTaFBXMatrix::operator*(const CTaFBXMatrix& other) const
{
    // Row vectors meet `other` first: v * other * this.
    CTaFBXMatrix product;
    TaFBXMultiplyRows(other.m_data, m_data, product.m_data);
    return product;
}

bool CTaFBXMatrix::operator==(const CTaFBXMatrix& other) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m_data[r][c] != other.m_data[r][c])
                return false;
    return true;
}

bool CTaFBXMatrix::IsNear(const CTaFBXMatrix& other, double tolerance) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(m_data[r][c] - other.m_data[r][c]) <= tolerance))
                return false;
    return true;
}
