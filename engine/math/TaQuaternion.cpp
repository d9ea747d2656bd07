/*
 * Converts quaternions to and from other forms: packed words, 4x4 matrices and three angles, plus
 * the blend of two quaternions. The matrix setters all go through setRotation, which takes nine
 * elements from TaQuaternionRotation and rewrites all sixteen matrix entries. Scale and
 * translation therefore have to follow it. convertFrom reads the same element layout back, so it
 * recovers the quaternion given to an untransposed setRotation, up to sign and length.
 */
#include "math/TaQuaternion.h"

#include "math/TaMatrix44.h"
#include "math/TaPackedQuaternion.h"

namespace
{
// The rotation matrix of q (any non-zero length: the factor 2/n makes it a
// pure rotation), element (r, c) at out[3r + c].
void TaQuaternionRotation(const CTaQuaternion& q, float out[9])
{
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // A zero quaternion has only zero products below, so it yields the identity matrix.
    const float s = n != 0.0f ? 2.0f / n : 1.0f;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    out[0] = 1.0f - s * (y * y + z * z);
    out[1] = s * (x * y - w * z);
    out[2] = s * (x * z + w * y);
    out[3] = s * (x * y + w * z);
    out[4] = 1.0f - s * (x * x + z * z);
    out[5] = s * (y * z - w * x);
    out[6] = s * (x * z - w * y);
    out[7] = s * (y * z + w * x);
    out[8] = 1.0f - s * (x * x + y * y);
}

// Sign-extends a 10-bit field.
int32_t TaPackedQuaternionField(uint32_t word, int shift)
{
    // The left shift drops the higher fields and puts the field's sign bit at bit 31; the right
    // shift then copies it down, so 0x3FF gives -1 and 0x200 gives -512.
    return static_cast<int32_t>((word >> shift) << 22) >> 22;
}
}  // namespace

CTaQuaternion* TaQuaternionNLerp(CTaQuaternion* out, const CTaQuaternion* a, const CTaQuaternion* b, float t)
{
    const float d = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
    // Built in a local because out may alias a or b.
    CTaQuaternion r;
    // b and -b are the same rotation, so blending towards -b takes the shorter arc.
    if (d < 0.0f)
    {
        r.x = a->x + (-b->x - a->x) * t;
        r.y = a->y + (-b->y - a->y) * t;
        r.z = a->z + (-b->z - a->z) * t;
        r.w = a->w + (-b->w - a->w) * t;
    }
    else
    {
        r.x = a->x + (b->x - a->x) * t;
        r.y = a->y + (b->y - a->y) * t;
        r.z = a->z + (b->z - a->z) * t;
        r.w = a->w + (b->w - a->w) * t;
    }
    // Blends of nearby unit quaternions are already close to unit length:
    // skip the square root for them.
    const float m = r.getSquaredLength();
    // Unit inputs at a right angle (d = 0) with t = 0.5 give m = 0.5, the lowest value for t in
    // [0, 1].
    if (m < 0.999f || m > 1.001f)
        r *= 1.0f / std::sqrt(m);
    *out = r;
    return out;
}

void CTaQuaternion::convertFrom(const CTaMatrix44& m)
{
    const float tr = m(0, 0) + m(1, 1) + m(2, 2);
    // For a rotation matrix tr + 1 is 4w^2, so r is 2|w|; the identity has tr = 3, r = 2 and w =
    // 1.
    if (tr > 0.0f)
    {
        const float r = std::sqrt(tr + 1.0f);
        const float f = 0.5f / r;
        w = r / 2.0f;
        x = (m(2, 1) - m(1, 2)) * f;
        y = (m(0, 2) - m(2, 0)) * f;
        z = (m(1, 0) - m(0, 1)) * f;
        return;
    }
    // Start from the largest diagonal element for a well-conditioned root.
    int i = 0;
    if (m(1, 1) > m(0, 0))
        i = 1;
    if (m(2, 2) > m(i, i))
        i = 2;
    // i, j, k stay in cyclic order, which gives the difference for w its correct sign.
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    // r is twice |v[i]|: a half turn about x has diagonal (1, -1, -1), so r = 2 and v is (1, 0,
    // 0).
    const float r = std::sqrt(m(i, i) - (m(k, k) + m(j, j)) + 1.0f);
    const float f = r != 0.0f ? 0.5f / r : 0.0f;
    float v[3];
    v[i] = r / 2.0f;
    v[j] = (m(j, i) + m(i, j)) * f;
    v[k] = (m(k, i) + m(i, k)) * f;
    x = v[0];
    y = v[1];
    z = v[2];
    w = (m(k, j) - m(j, k)) * f;
}

// Length cancels in the two arctangents but not in the arc sine, which needs a unit quaternion.
void CTaQuaternion::convertTo(float& a, float& b, float& c) const
{
    a = static_cast<float>(std::atan2(static_cast<double>(2.0f * (z * y + x * w)),
                                      static_cast<double>(z * z - (y * y + x * x) + w * w)));
    b = std::asin(-2.0f * (z * x - y * w));
    c = static_cast<float>(std::atan2(static_cast<double>(2.0f * (z * w + y * x)),
                                      static_cast<double>(x * x - y * y - z * z + w * w)));
}

CTaQuaternion& CTaQuaternion::operator=(const CTaPackedQuaternion& packed)
{
    const float k = 1.0f / 511.0f;
    const float px = static_cast<float>(TaPackedQuaternionField(packed.word, 0)) * k;
    const float py = static_cast<float>(TaPackedQuaternionField(packed.word, 10)) * k;
    const float pz = static_cast<float>(TaPackedQuaternionField(packed.word, 20)) * k;
    const float r = 1.0f - (px * px + py * py + pz * pz);
    float pw = 0.0f;
    // A field of -512 decodes to just below -1, making r negative; w then stays 0 and the scaling
    // below restores unit length.
    if (r > 0.0f)
    {
        pw = std::sqrt(r);
        if ((packed.word & 0xC0000000u) != 0)
            pw = -pw;
    }
    const float length = std::sqrt(px * px + py * py + pz * pz + pw * pw);
    if (length <= 0.0f)
        return identity();
    const float f = 1.0f / length;
    SetXYZW(px * f, py * f, pz * f, pw * f);
    return *this;
}

void CTaMatrix44::setRotation(const CTaQuaternion& q, int transposed)
{
    float r[9];
    TaQuaternionRotation(q, r);
    for (int row = 0; row < 3; ++row)
    {
        // Swapping the indices writes the transpose, which is the inverse rotation.
        for (int column = 0; column < 3; ++column)
            m[row * 4 + column] = transposed != 0 ? r[column * 3 + row] : r[row * 3 + column];
        m[row * 4 + 3] = 0.0f;
    }
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void CTaMatrix44::SetTR(const CTaVector3& t, const CTaQuaternion& q)
{
    // Must come first, as it zeroes the translation row.
    setRotation(q, 0);
    setTranslationOnly(t);
}

void CTaMatrix44::SetTRS(const CTaVector3& t, const CTaQuaternion& q, const CTaVector3& s)
{
    // S x R x T written out: rows 0-2 of R scaled, translation row (t, 1).
    setRotation(q, 0);
    for (int column = 0; column < 3; ++column)
    {
        // Scaling rows, not columns, applies the scale before the rotation for row vectors.
        m[column] *= s.x;
        m[4 + column] *= s.y;
        m[8 + column] *= s.z;
    }
    setTranslationOnly(t);
}
