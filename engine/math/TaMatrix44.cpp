/*
 * Builds, inverts and takes apart 4x4 transforms for row vectors, with angles in radians. rotate
 * and setRotation walk the same axis table, and toEulerAngles undoes setRotation when given the
 * same order. The projection builders clear the matrix and then fill in a few elements, while
 * setLookAtRH and setLookAtLH share one helper and differ only in the sign of the viewing axis.
 * The CTaVector3 functions at the end chain world, view and projection into one matrix, and go
 * back from the screen through its general inverse. Nothing is kept between calls except what the
 * matrix itself holds.
 */
#include "math/TaMatrix44.h"

#include "math/TaEulerAngles.h"

namespace
{
// Single-precision constants of the Euler extraction: the sine beyond which
// the middle angle is taken as a pole, and pi/2 as the float 1.5707964.
constexpr float kTaMatrix44PoleLimit = 0.999999f;
constexpr float kTaMatrix44HalfPi = 1.5707964f;

// Determinant of the 3x3 made of rows r0, r1, r2 and columns c0, c1, c2.
float TaMatrix44Minor(const float* m, int r0, int r1, int r2, int c0, int c1, int c2)
{
    return m[r0 * 4 + c0] * (m[r1 * 4 + c1] * m[r2 * 4 + c2] - m[r2 * 4 + c1] * m[r1 * 4 + c2]) -
           m[r1 * 4 + c0] * (m[r0 * 4 + c1] * m[r2 * 4 + c2] - m[r2 * 4 + c1] * m[r0 * 4 + c2]) +
           m[r2 * 4 + c0] * (m[r0 * 4 + c1] * m[r1 * 4 + c2] - m[r1 * 4 + c1] * m[r0 * 4 + c2]);
}

// Counts the fourth element too. For an affine matrix that element is 0 in rows 0 to 2, so the
// result is the ordinary 3-D length of the axis.
float TaMatrix44RowLength(const float* row)
{
    return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2] + row[3] * row[3]);
}

// Normalises the first three elements of a row; a length not above 0 is skipped.
void TaMatrix44NormalizeRow3(float* row)
{
    const float length = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    // The comparison is also false for a NaN length, so such a row is left as it was, like a zero
    // row.
    if (length > 0.0f)
    {
        const float f = 1.0f / length;
        row[0] *= f;
        row[1] *= f;
        row[2] *= f;
    }
}

// The axis sequence of each rotation order: 0 = X, 1 = Y, 2 = Z.
constexpr int kTaMatrix44OrderAxes[6][3] = {
    {0, 1, 2},  // xyz
    {0, 2, 1},  // xzy
    {1, 0, 2},  // yxz
    {1, 2, 0},  // yzx
    {2, 0, 1},  // zxy
    {2, 1, 0},  // zyx
};

// Builds a view matrix, the inverse of the camera's placement: the axes go into the columns, which
// transposes the rotation, and row 3 holds the eye's negated distance along each axis. up must not
// be parallel to zAxisIn, or the first cross product is zero and gives no x axis. With eye (0, 0,
// 5), zAxisIn (0, 0, 5) and up (0, 1, 0) the axes are x, y, z and m[14] is -5, so the world origin
// lands at z = -5.
void TaMatrix44LookAt(CTaMatrix44& r, const CTaVector3& eye, const CTaVector3& zAxisIn, const CTaVector3& up)
{
    CTaVector3 zAxis = zAxisIn;
    zAxis.Normalize();
    CTaVector3 xAxis = up.CrossProduct(zAxis);
    xAxis.Normalize();
    // Needs no normalising, being the cross product of two perpendicular unit vectors.
    const CTaVector3 yAxis = zAxis.CrossProduct(xAxis);
    r.m[0] = xAxis.x; r.m[1] = yAxis.x; r.m[2] = zAxis.x;  r.m[3] = 0.0f;
    r.m[4] = xAxis.y; r.m[5] = yAxis.y; r.m[6] = zAxis.y;  r.m[7] = 0.0f;
    r.m[8] = xAxis.z; r.m[9] = yAxis.z; r.m[10] = zAxis.z; r.m[11] = 0.0f;
    r.m[12] = -xAxis.DotProduct(eye);
    r.m[13] = -yAxis.DotProduct(eye);
    r.m[14] = -zAxis.DotProduct(eye);
    r.m[15] = 1.0f;
}

void TaMatrix44Clear(CTaMatrix44& r)
{
    for (float& e : r.m)
        e = 0.0f;
}
}  // namespace

void CTaMatrix44::ExtractScale(CTaVector3& out) const
{
    out.SetXYZ(TaMatrix44RowLength(m), TaMatrix44RowLength(m + 4), TaMatrix44RowLength(m + 8));
}

void CTaMatrix44::NoScale()
{
    for (int row = 0; row < 3; ++row)
    {
        float* r = m + row * 4;
        // Measured once before the loop, because the divisions change the row in place.
        const float length = TaMatrix44RowLength(r);
        for (int c = 0; c < 4; ++c)
            r[c] /= length;
    }
}

void CTaMatrix44::orthoNormalize()
{
    // Up and front are normalised; right becomes front x up (not normalised
    // again) and front is rebuilt as up x right. The fourth column and the
    // translation are left alone.
    TaMatrix44NormalizeRow3(m + 8);
    TaMatrix44NormalizeRow3(m + 4);
    const CTaVector3 up(m[8], m[9], m[10]);
    // Row 0 is never read, so a mirrored set of axes comes out right-handed. Right gets the sine
    // of the angle between front and up as its length, and the rebuilt front the same: up (0, 0,
    // 1) with front (0, 0.8, 0.6) gives right (0.8, 0, 0) and front (0, 0.8, 0).
    const CTaVector3 right = CTaVector3(m[4], m[5], m[6]).CrossProduct(up);
    m[0] = right.x;
    m[1] = right.y;
    m[2] = right.z;
    const CTaVector3 front = up.CrossProduct(right);
    m[4] = front.x;
    m[5] = front.y;
    m[6] = front.z;
}

float CTaMatrix44::GetDeterminant() const
{
    // Cofactor expansion along column 0.
    return m[0] * TaMatrix44Minor(m, 1, 2, 3, 1, 2, 3) - m[4] * TaMatrix44Minor(m, 0, 2, 3, 1, 2, 3) +
           m[8] * TaMatrix44Minor(m, 0, 1, 3, 1, 2, 3) - m[12] * TaMatrix44Minor(m, 0, 1, 2, 1, 2, 3);
}

// Makes no assumption about the fourth column, so it also inverts projections, which the
// unprojecting functions rely on.
CTaMatrix44 CTaMatrix44::getInverseGeneric(float* out) const
{
    const float a00 = m[0], a01 = m[1], a02 = m[2], a03 = m[3];
    const float a10 = m[4], a11 = m[5], a12 = m[6], a13 = m[7];
    const float a20 = m[8], a21 = m[9], a22 = m[10], a23 = m[11];
    const float a30 = m[12], a31 = m[13], a32 = m[14], a33 = m[15];

    // 2x2 sub-determinants of the top two rows (s) and the bottom two (c).
    const float s0 = a00 * a11 - a10 * a01;
    const float s1 = a00 * a12 - a10 * a02;
    const float s2 = a00 * a13 - a10 * a03;
    const float s3 = a01 * a12 - a11 * a02;
    const float s4 = a01 * a13 - a11 * a03;
    const float s5 = a02 * a13 - a12 * a03;
    const float c5 = a22 * a33 - a32 * a23;
    const float c4 = a21 * a33 - a31 * a23;
    const float c3 = a21 * a32 - a31 * a22;
    const float c2 = a20 * a33 - a30 * a23;
    const float c1 = a20 * a32 - a30 * a22;
    const float c0 = a20 * a31 - a30 * a21;

    // Laplace expansion over the top and bottom row pairs: each s is multiplied by the c of the
    // two columns it does not use, so s0 (columns 0, 1) meets c5 (columns 2, 3).
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    const float f = 1.0f / det;
    if (out != nullptr)
        *out = f;

    CTaMatrix44 r;
    // Result columns 0 and 1 are built from the c terms, columns 2 and 3 from the s terms. For a
    // translation by (5, 0, 0), c1 is -5 and the determinant 1, so r.m[12] becomes -5.
    r.m[0] = (a11 * c5 - a12 * c4 + a13 * c3) * f;
    r.m[1] = (-a01 * c5 + a02 * c4 - a03 * c3) * f;
    r.m[2] = (a31 * s5 - a32 * s4 + a33 * s3) * f;
    r.m[3] = (-a21 * s5 + a22 * s4 - a23 * s3) * f;
    r.m[4] = (-a10 * c5 + a12 * c2 - a13 * c1) * f;
    r.m[5] = (a00 * c5 - a02 * c2 + a03 * c1) * f;
    r.m[6] = (-a30 * s5 + a32 * s2 - a33 * s1) * f;
    r.m[7] = (a20 * s5 - a22 * s2 + a23 * s1) * f;
    r.m[8] = (a10 * c4 - a11 * c2 + a13 * c0) * f;
    r.m[9] = (-a00 * c4 + a01 * c2 - a03 * c0) * f;
    r.m[10] = (a30 * s4 - a31 * s2 + a33 * s0) * f;
    r.m[11] = (-a20 * s4 + a21 * s2 - a23 * s0) * f;
    r.m[12] = (-a10 * c3 + a11 * c1 - a12 * c0) * f;
    r.m[13] = (a00 * c3 - a01 * c1 + a02 * c0) * f;
    r.m[14] = (-a30 * s3 + a31 * s1 - a32 * s0) * f;
    r.m[15] = (a20 * s3 - a21 * s1 + a22 * s0) * f;
    return r;
}

// A positive angle turns y towards z: at a quarter turn (0, 1, 0) becomes (0, 0, 1).
void CTaMatrix44::setRotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    setIdentity();
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
}

// A positive angle turns z towards x, continuing the cycle x, y, z. That is why the minus sign
// sits above the diagonal here and below it for X and Z.
void CTaMatrix44::setRotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    setIdentity();
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
}

void CTaMatrix44::setRotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    setIdentity();
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

void CTaMatrix44::rotate(float x, float y, float z, ERotationOrder order)
{
    // As an unsigned value a negative order becomes huge, so one comparison keeps the table index
    // within 0 to 5.
    const unsigned int index = static_cast<unsigned int>(order);
    if (index > 5)
        return;
    const float angles[3] = {x, y, z};
    // Each step multiplies on the left of the current matrix, so the last axis in the table row is
    // the first to act on a point.
    for (int axis : kTaMatrix44OrderAxes[index])
    {
        const float angle = angles[axis];
        if (angle == 0.0f)
            continue;
        if (axis == 0)
            rotateX(angle);
        else if (axis == 1)
            rotateY(angle);
        else
            rotateZ(angle);
    }
}

void CTaMatrix44::setRotation(float x, float y, float z, ERotationOrder order)
{
    const unsigned int index = static_cast<unsigned int>(order);
    if (index > 5)
        return;
    const float angles[3] = {x, y, z};
    const int first = kTaMatrix44OrderAxes[index][0];
    const float angle = angles[first];
    // The first rotation overwrites the whole matrix. A zero angle must still write the identity,
    // because the steps below multiply onto whatever is there, and that may be old or unset
    // elements.
    if (angle == 0.0f)
        setIdentity();
    else if (first == 0)
        setRotationX(angle);
    else if (first == 1)
        setRotationY(angle);
    else
        setRotationZ(angle);
    for (int step = 1; step < 3; ++step)
    {
        const int axis = kTaMatrix44OrderAxes[index][step];
        const float a = angles[axis];
        if (a == 0.0f)
            continue;
        if (axis == 0)
            rotateX(a);
        else if (axis == 1)
            rotateY(a);
        else
            rotateZ(a);
    }
}

CTaMatrix44 CTaMatrix44::makeRotation(const CTaEulerAngles& angles, ERotationOrder order)
{
    // r starts unset and setRotation returns without writing for an order outside 0 to 5, so the
    // order must be one of the six enumerators.
    CTaMatrix44 r;
    r.setRotation(angles.x, angles.y, angles.z, order);
    return r;
}

// Expects unit, orthogonal axis rows; remove any scale first, or the element read as a sine is
// wrong.
void CTaMatrix44::toEulerAngles(float& x, float& y, float& z, ERotationOrder order) const
{
    // For each order, M = R(third) x R(second) x R(first). One element of the
    // rotation part is +-sin of the middle angle; the outer two angles come
    // from atan2 of the elements beside it. At a pole the outer angles are no
    // longer separable: the third is set to 0 and the first absorbs the whole
    // turn about the remaining free axis.
    const float m00 = m[0], m01 = m[1], m02 = m[2];
    const float m10 = m[4], m11 = m[5], m12 = m[6];
    const float m20 = m[8], m21 = m[9], m22 = m[10];
    // At this limit the cosine of the middle angle is about 0.0014. Both atan2 arguments of the
    // outer angles carry that factor, so closer to the pole they would be mostly rounding error.
    // The strict tests also keep the asin argument inside its domain.
    const float L = kTaMatrix44PoleLimit;
    switch (static_cast<int>(order))
    {
    case e_rotation_order_xyz:  // M = Rz Ry Rx, m20 = sin y
        if (m20 < L && m20 > -L)
        {
            y = std::asin(m20);
            x = std::atan2(-m21, m22);
            z = std::atan2(-m10, m00);
        }
        else
        {
            // At +pi/2 only x + z can be recovered, at -pi/2 only x - z; row 1 yields either with
            // the same formula. Angles (0.3, pi/2, 0.2) come back as (0.5, pi/2, 0), which is the
            // same rotation.
            y = m20 >= L ? kTaMatrix44HalfPi : -kTaMatrix44HalfPi;
            x = std::atan2(m12, m11);
            z = 0.0f;
        }
        break;
    case e_rotation_order_xzy:  // M = Ry Rz Rx, m10 = -sin z
        if (m10 < L && m10 > -L)
        {
            z = std::asin(-m10);
            x = std::atan2(m12, m11);
            y = std::atan2(m20, m00);
        }
        else if (m10 <= -L)
        {
            // Here m02 is sin(x - y), so x takes the difference: x = 0.5 and y = 0.2 come back as
            // 0.3 and 0. In the other pole branch m02 is -sin(x + y), hence the different sign.
            z = kTaMatrix44HalfPi;
            x = -std::atan2(-m02, m22);
            y = 0.0f;
        }
        else
        {
            z = -kTaMatrix44HalfPi;
            x = std::atan2(-m02, m22);
            y = 0.0f;
        }
        break;
    case e_rotation_order_yxz:  // M = Rz Rx Ry, m21 = -sin x
        if (m21 < L && m21 > -L)
        {
            x = std::asin(-m21);
            y = std::atan2(m20, m22);
            z = std::atan2(m01, m11);
        }
        else
        {
            // y receives y - z at the positive pole and y + z at the negative one, both read from
            // row 0.
            x = m21 <= -L ? kTaMatrix44HalfPi : -kTaMatrix44HalfPi;
            y = std::atan2(-m02, m00);
            z = 0.0f;
        }
        break;
    case e_rotation_order_yzx:  // M = Rx Rz Ry, m01 = sin z
        if (m01 < L && m01 > -L)
        {
            z = std::asin(m01);
            y = std::atan2(-m02, m00);
            x = std::atan2(-m21, m11);
        }
        else
        {
            // y receives y + x at the positive pole and y - x at the negative one, both read from
            // row 2.
            z = m01 >= L ? kTaMatrix44HalfPi : -kTaMatrix44HalfPi;
            y = std::atan2(m20, m22);
            x = 0.0f;
        }
        break;
    case e_rotation_order_zxy:  // M = Ry Rx Rz, m12 = sin x
        if (m12 < L && m12 > -L)
        {
            x = std::asin(m12);
            z = std::atan2(-m10, m11);
            y = std::atan2(-m02, m22);
        }
        else if (m12 <= -L)
        {
            // z receives z - y here and z + y at the positive pole, so the sign in front of atan2
            // differs between the two branches.
            x = -kTaMatrix44HalfPi;
            z = -std::atan2(m20, m00);
            y = 0.0f;
        }
        else
        {
            x = kTaMatrix44HalfPi;
            z = std::atan2(m20, m00);
            y = 0.0f;
        }
        break;
    case e_rotation_order_zyx:  // M = Rx Ry Rz, m02 = -sin y
        if (m02 < L && m02 > -L)
        {
            y = std::asin(-m02);
            z = std::atan2(m01, m00);
            x = std::atan2(m12, m22);
        }
        else
        {
            // z receives z - x at the positive pole and z + x at the negative one.
            y = m02 <= -L ? kTaMatrix44HalfPi : -kTaMatrix44HalfPi;
            z = std::atan2(-m10, m11);
            x = 0.0f;
        }
        break;
    default:
        x = 0.0f;
        y = 0.0f;
        z = 0.0f;
        break;
    }
}

void CTaMatrix44::setPerpectiveFovRH(float fovY, float aspect, float zNear, float zFar)
{
    // The cotangent of half the vertical field of view: 90 degrees gives 1. fovY must not be 0,
    // where the sine vanishes.
    const float h = std::cos(fovY * 0.5f) / std::sin(fovY * 0.5f);
    // The clear also leaves m[15] at 0, so that w comes from z alone.
    TaMatrix44Clear(*this);
    m[0] = h / aspect;
    m[5] = h;
    // Maps z = -zNear to depth 0 and z = -zFar to 1 after the division by w. With 1 and 101, m[10]
    // and m[14] are both -1.01: z = -101 gives 102.01 - 1.01 = 101, divided by w = 101.
    m[10] = zFar / (zNear - zFar);
    m[11] = -1.0f;
    m[14] = m[10] * zNear;
}

void CTaMatrix44::setPerpectiveFovLH(float fovY, float aspect, float zNear, float zFar)
{
    const float h = std::cos(fovY * 0.5f) / std::sin(fovY * 0.5f);
    TaMatrix44Clear(*this);
    m[0] = h / aspect;
    m[5] = h;
    m[10] = zFar / (zFar - zNear);
    // w becomes +z, since visible points have positive z in a left-handed view.
    m[11] = 1.0f;
    m[14] = -m[10] * zNear;
}

void CTaMatrix44::setOrthographicRH(float width, float height, float zNear, float zFar)
{
    TaMatrix44Clear(*this);
    m[0] = 2.0f / width;
    m[5] = 2.0f / height;
    // Depth is linear and w stays 1. With planes 1 and 101 both depth terms are -0.01, so z = -1
    // gives 0 and z = -101 gives 1.
    m[10] = 1.0f / (zNear - zFar);
    m[14] = m[10] * zNear;
    m[15] = 1.0f;
}

void CTaMatrix44::setOrthographicLH(float width, float height, float zNear, float zFar)
{
    TaMatrix44Clear(*this);
    m[0] = 2.0f / width;
    m[5] = 2.0f / height;
    m[10] = 1.0f / (zFar - zNear);
    m[14] = -m[10] * zNear;
    m[15] = 1.0f;
}

void CTaMatrix44::setOrthographicOffCenterRH(float left, float right, float bottom, float top, float zNear,
                                             float zFar)
{
    TaMatrix44Clear(*this);
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = 1.0f / (zNear - zFar);
    // Moves the centre of the range to 0. With left 0 and right 800, m[0] is 0.0025 and m[12] is
    // -1, so x = 0 maps to -1 and x = 800 to 1. left and right must differ, as must bottom and
    // top.
    m[12] = (left + right) / (left - right);
    m[13] = (bottom + top) / (bottom - top);
    m[14] = m[10] * zNear;
    m[15] = 1.0f;
}

void CTaMatrix44::setOrthographicOffCenterLH(float left, float right, float bottom, float top, float zNear,
                                             float zFar)
{
    TaMatrix44Clear(*this);
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = 1.0f / (zFar - zNear);
    m[12] = (left + right) / (left - right);
    m[13] = (bottom + top) / (bottom - top);
    // The same value as -m[10] * zNear, reached in one division.
    m[14] = zNear / (zNear - zFar);
    m[15] = 1.0f;
}

void CTaMatrix44::setLookAtRH(const CTaVector3& eye, const CTaVector3& at, const CTaVector3& up)
{
    // The z axis points from the target back to the eye, so visible points have negative z, as
    // setPerpectiveFovRH expects.
    TaMatrix44LookAt(*this, eye, eye - at, up);
}

void CTaMatrix44::setLookAtLH(const CTaVector3& eye, const CTaVector3& at, const CTaVector3& up)
{
    TaMatrix44LookAt(*this, eye, at - eye, up);
}

void CTaMatrix44::setLookAtWorld(const CTaVector3& eye, const CTaVector3& at, const CTaVector3& up)
{
    // Side and up axis come from the unnormalised direction; the three axes
    // are normalised afterwards. The translation row is -eye x rotation, the
    // form that the callers of this builder expect.
    CTaVector3 direction = at - eye;
    // For a direction along y and up along z this gives side x and up axis z, so the rotation is
    // the identity.
    CTaVector3 side = direction.CrossProduct(up);
    CTaVector3 upAxis = side.CrossProduct(direction);
    direction.Normalize();
    side.Normalize();
    upAxis.Normalize();

    // Starting from the identity matters: the three setters below fill only rows 0 to 2. The axes
    // are stored as rows here, not as columns as in the other two view builders, so the results
    // are not interchangeable.
    CTaMatrix44 rotation(1);
    rotation.setRight(side);
    rotation.setFront(direction);
    rotation.setUp(upAxis);
    const CTaMatrix44 translation = makeTranslation(-eye);
    *this = rotation.MultiplyBugged(translation);
}

CTaVector3 CTaVector3::Project(const CTaMatrix44& world, const CTaMatrix44& view, const CTaMatrix44& projection,
                               const CTaVector2& size) const
{
    const CTaMatrix44 m = world.MultiplyCorrect(view).MultiplyCorrect(projection);
    // Divides by w, so a point with w = 0 gives non-finite coordinates.
    const CTaVector3 p = TransformPosition(m);
    // Maps -1..1 to pixels with y flipped, because screen y grows downwards. On an 800 x 600
    // target (0, 0) lands at (400, 300) and y = 1 at row 0.
    return CTaVector3((p.x + 1.0f) * size.x / 2.0f, (1.0f - p.y) * size.y / 2.0f, p.z);
}

CTaVector3 CTaVector3::UnProject(const CTaMatrix44& world, const CTaMatrix44& view, const CTaMatrix44& projection,
                                 const CTaVector2& size) const
{
    const CTaMatrix44 m = world.MultiplyCorrect(view).MultiplyCorrect(projection);
    // Undoes the pixel mapping of Project; z must be the depth that Project returned, and neither
    // size component may be 0.
    const CTaVector3 n(x * 2.0f / size.x - 1.0f, 1.0f - y * 2.0f / size.y, z);
    // The division by w is needed here as well, since an inverted perspective matrix yields w
    // other than 1.
    return n.TransformPosition(m.getInverseGeneric(nullptr));
}

CTaVector3 CTaVector3::Project(float x0, float y0, float width, float height, float zMin, float zMax,
                               const CTaMatrix44& projection, const CTaMatrix44& view,
                               const CTaMatrix44& world) const
{
    // The matrices arrive in the reverse order of the other overload, but the product is still
    // world, then view, then projection.
    const CTaMatrix44 m = world.MultiplyCorrect(view).MultiplyCorrect(projection);
    const CTaVector3 p = TransformPosition(m);
    // The depth is rescaled from 0..1 to zMin..zMax: 0.5 with a range of 0.2 to 0.6 gives 0.4.
    return CTaVector3(x0 + (1.0f + p.x) * width / 2.0f, y0 + (1.0f - p.y) * height / 2.0f,
                      zMin + p.z * (zMax - zMin));
}

CTaVector3 CTaVector3::Unproject(float x0, float y0, float width, float height, float zMin, float zMax,
                                 const CTaMatrix44& projection, const CTaMatrix44& view,
                                 const CTaMatrix44& world) const
{
    const CTaMatrix44 m = world.MultiplyCorrect(view).MultiplyCorrect(projection);
    // Removes the viewport offset before scaling back; width, height and zMax - zMin must all be
    // non-zero.
    const CTaVector3 n((x - x0) * 2.0f / width - 1.0f, 1.0f - (y - y0) * 2.0f / height, (z - zMin) / (zMax - zMin));
    return n.TransformPosition(m.getInverseGeneric(nullptr));
}
