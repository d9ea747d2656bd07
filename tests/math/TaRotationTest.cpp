/*
 * Checks how quaternions, rotation matrices, Euler angles, angle-axis pairs and two packed 32-bit
 * formats convert into one another. The table-driven tests hold results worked out by hand, while
 * the random sweeps build a rotation, send it through a second form and compare what comes back. A
 * quaternion and its negative stand for the same rotation, so the quaternion round trips through a
 * matrix accept either sign. Plain arithmetic is compared exactly through a shared helper; the
 * sweeps use a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "math/TaAngleAxis.h"
#include "math/TaEulerAngles.h"
#include "math/TaHENDN3.h"
#include "math/TaMatrix44.h"
#include "math/TaPackedQuaternion.h"
#include "math/TaQuaternion.h"

namespace TaRotationTestLocal
{
// Compares with == and no tolerance, so an expected value must be computed with the same roundings
// as the tested code. Because -0.0f == 0.0f, the sign of a zero is not checked here.
void ExpectQuat(const CTaQuaternion& q, float x, float y, float z, float w)
{
    EXPECT_EQ(q.x, x);
    EXPECT_EQ(q.y, y);
    EXPECT_EQ(q.z, z);
    EXPECT_EQ(q.w, w);
}

// "To within float precision", as the conversions through matrices and
// trigonometric functions allow.
constexpr float kFloatPrecision = 1e-5f;

// Gives the same numbers for the same seed on each run, so a failing case can be reproduced. Each
// draw advances the state, so an added draw changes the later cases.
class CRotationSource
{
public:
    explicit CRotationSource(uint32_t seed) : m_state(seed) {}
    float Next(float lo, float hi)
    {
        m_state = m_state * 1664525u + 1013904223u;
        // The shift keeps the upper 24 bits, at most 16777215, which a float holds exactly; 0 maps
        // to lo and the maximum to hi, up to rounding.
        return lo + (hi - lo) * (static_cast<float>(m_state >> 8) * (1.0f / 16777215.0f));
    }
    CTaQuaternion NextUnitQuaternion()
    {
        // C++ leaves the order of these four calls open, so which component gets which draw may
        // vary between compilers; the checks must hold for any assignment.
        CTaQuaternion q(Next(-1, 1), Next(-1, 1), Next(-1, 1), Next(-1, 1));
        q.normalize();
        return q;
    }

private:
    uint32_t m_state;
};


TEST(TaQuaternion, NormalisedLerpCases)
{
    const float k = 1.0f / std::sqrt(0.5f);  // renormalising a blend of squared length 0.5
    // In the short-arc case b is negated to (0, 0, -0.6, 0.8); halfway to it is (0, 0, -0.3, 0.9),
    // whose squared length is 0.09 + 0.81 = 0.9.
    const float k9 = 1.0f / std::sqrt(0.9f);
    struct Case
    {
        const char* name;
        CTaQuaternion a;
        CTaQuaternion b;
        float t;
        CTaQuaternion expected;
    };
    // Two rows bracket the renormalising threshold: 0.99975 squared is about 0.9995 and the blend
    // is left alone, 0.999 squared is about 0.998 and it is scaled to length 1. In the last row
    // the dot product is -0.8, so even t = 1 returns -b and not b.
    const Case cases[] = {
        {"opposite signs take b as -b", {0, 0, 0, 1}, {0, 0, 0, -1}, 0.5f, {0, 0, 0, 1}},
        {"dot 0 keeps b, blend renormalised", {0, 0, 0, 1}, {0, 0, 1, 0}, 0.5f, {0, 0, 0.5f * k, 0.5f * k}},
        {"dot 0 keeps b (vector parts)", {1, 0, 0, 0}, {0, 1, 0, 0}, 0.5f, {0.5f * k, 0.5f * k, 0, 0}},
        {"negative dot takes the short arc", {0, 0, 0, 1}, {0, 0, 0.6f, -0.8f}, 0.5f, {0, 0, -0.3f * k9, 0.9f * k9}},
        {"squared length 0.9995 is kept", {0, 0, 0, 0.99975f}, {0, 0, 0, 0.99975f}, 0.5f, {0, 0, 0, 0.99975f}},
        {"squared length 0.998 is renormalised", {0, 0, 0, 0.999f}, {0, 0, 0, 0.999f}, 0.25f, {0, 0, 0, 1}},
        {"t = 0 gives a", {0, 0.6f, 0, 0.8f}, {0.8f, 0, 0, 0.6f}, 0.0f, {0, 0.6f, 0, 0.8f}},
        {"t = 1 gives b", {0, 0.6f, 0, 0.8f}, {0.8f, 0, 0, 0.6f}, 1.0f, {0.8f, 0, 0, 0.6f}},
        {"t = 1 gives -b across the sphere", {0, 0, 0, 1}, {0, 0.6f, 0, -0.8f}, 1.0f, {0, -0.6f, 0, 0.8f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTaQuaternion out(0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(TaQuaternionNLerp(&out, &c.a, &c.b, c.t), &out);
        ExpectQuat(out, c.expected.x, c.expected.y, c.expected.z, c.expected.w);
        CTaQuaternion viaMember;
        viaMember.Lerp(c.a, c.b, c.t);
        EXPECT_EQ(viaMember, out);
    }
    // The output may alias an input.
    CTaQuaternion a(0, 0, 0, 1);
    const CTaQuaternion b(0, 0, 1, 0);
    // The output is also the first input, so a must be read for the dot product and the blend
    // before it is overwritten.
    TaQuaternionNLerp(&a, &a, &b, 0.5f);
    ExpectQuat(a, 0, 0, 0.5f * k, 0.5f * k);
}

TEST(TaQuaternion, NormaliseInvertAndCompare)
{
    CTaQuaternion zero(0, 0, 0, 0);
    // A zero quaternion has no direction: normalize() reports failure and leaves the identity
    // behind, whereas normalizeFast() below leaves the zeros as they are.
    EXPECT_FALSE(zero.normalize());
    ExpectQuat(zero, 0, 0, 0, 1);
    CTaQuaternion zeroFast(0, 0, 0, 0);
    zeroFast.normalizeFast();
    ExpectQuat(zeroFast, 0, 0, 0, 0);
    CTaQuaternion q(0, 3, 0, 4);
    EXPECT_TRUE(q.normalize());
    // Written as a product with 1 / 5 because multiplying by the reciprocal can round differently
    // from dividing, and the comparison is exact.
    ExpectQuat(q, 0, 3.0f * (1.0f / 5.0f), 0, 4.0f * (1.0f / 5.0f));
    EXPECT_EQ(CTaQuaternion(1, 2, 2, 4).getLength(), 5.0f);

    CTaQuaternion inv(0, 0, 0, 0);
    inv.Invert();
    ExpectQuat(inv, -0.0f, -0.0f, -0.0f, 0);
    EXPECT_TRUE(std::signbit(inv.x));
    CTaQuaternion two(0, 0, 0, 2);
    two.Invert();
    ExpectQuat(two, -0.0f, -0.0f, -0.0f, 0.5f);
    // The inverse is the conjugate over the squared length: 1 / 4 for each component here, and 2 /
    // 4 = 0.5 for the case above.
    ExpectQuat(CTaQuaternion(1, 1, 1, 1).GetInverse(), -0.25f, -0.25f, -0.25f, 0.25f);

    EXPECT_EQ(CTaQuaternion(0, 0, 0, -1).isIdentity(0.01f), 1);
    EXPECT_EQ(CTaQuaternion(0.01f, 0, 0, 1).isIdentity(0.01f), 0);
    // The comparison is strict, so with tolerance 0 a quaternion does not even equal itself.
    EXPECT_FALSE(CTaQuaternion(0, 0, 0, 1).Equal(CTaQuaternion(0, 0, 0, 1), 0.0f));
    EXPECT_TRUE(CTaQuaternion(0, 0, 0, 1).Equal(CTaQuaternion(0, 0.001f, 0, 1), 0.01f));

    // This constructor stores the vector and w as given; it does not read them as an axis and an
    // angle, as convertFrom() does.
    ExpectQuat(CTaQuaternion(CTaVector3(1, 0, 0), 0.5f), 1, 0, 0, 0.5f);
    ExpectQuat(CTaQuaternion(1, 2, 3, 4).getConjugate(), -1, -2, -3, 4);
    CTaQuaternion c(1, 2, 3, 4);
    c.conjugate();
    ExpectQuat(c, -1, -2, -3, 4);
    c.conjugate(CTaQuaternion(5, 6, 7, 8));
    ExpectQuat(c, -5, -6, -7, 8);
    ExpectQuat(-CTaQuaternion(1, 2, 3, 4), -1, -2, -3, -4);
    CTaQuaternion far(0, 0, 0, -1);
    far.makeClosest(CTaQuaternion(0, 0, 0, 1));
    ExpectQuat(far, -0.0f, -0.0f, -0.0f, 1);
    CTaQuaternion near(0, 1, 0, 0);
    near.makeClosest(CTaQuaternion(0, 0, 0, 1));  // dot 0: unchanged
    ExpectQuat(near, 0, 1, 0, 0);
    EXPECT_EQ(CTaQuaternion(1, 2, 3, 4)[3], 4.0f);
    CTaQuaternion s(1, 2, 3, 4);
    s += CTaQuaternion(1, 1, 1, 1);
    s *= 2.0f;
    ExpectQuat(s, 4, 6, 8, 10);
    CTaQuaternion id(0.5f, 0.5f, 0.5f, 0.5f);
    ExpectQuat(id.identity(), 0, 0, 0, 1);
}

TEST(TaQuaternion, HamiltonProductAndDivision)
{
    const CTaQuaternion i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0), one(0, 0, 0, 1);
    ExpectQuat(i * j, 0, 0, 1, 0);    // ij = k
    ExpectQuat(j * i, 0, 0, -1, 0);   // ji = -k
    ExpectQuat(j * k, 1, 0, 0, 0);    // jk = i
    ExpectQuat(i * i, 0, 0, 0, -1);   // i^2 = -1
    ExpectQuat(one * k, 0, 0, 1, 0);
    // w is 4 * 8 - (1 * 5 + 2 * 6 + 3 * 7) = -6, and x is 4 * 5 + 8 * 1 + (2 * 7 - 3 * 6) = 24.
    ExpectQuat(CTaQuaternion(1, 2, 3, 4) * CTaQuaternion(5, 6, 7, 8), 24, 48, 48, -6);
    // q / a = inverse(a) q: k / i = -i k = j.
    ExpectQuat(k / i, 0, 1, 0, 0);
    CTaQuaternion q = i;
    q *= j;
    ExpectQuat(q, 0, 0, 1, 0);
}

TEST(TaQuaternion, MatrixConversions)
{
    // The four branches of convertFrom, on rotations whose matrices are exact.
    const CTaQuaternion exact[] = {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -1, 0}};
    for (const CTaQuaternion& q : exact)
    {
        CTaMatrix44 m;
        m.SetTR(CTaVector3(1, 2, 3), q);
        CTaQuaternion back;
        back.convertFrom(m);
        EXPECT_TRUE(back == q || back == -q) << q.x << q.y << q.z << q.w;
    }

    CRotationSource source(7u);
    for (int n = 0; n < 200; ++n)
    {
        const CTaQuaternion q = source.NextUnitQuaternion();
        const CTaVector3 t(source.Next(-10, 10), source.Next(-10, 10), source.Next(-10, 10));
        CTaMatrix44 m;
        m.SetTR(t, q);
        EXPECT_EQ(m.getTranslation(), t);
        EXPECT_EQ(m.m[3], 0.0f);
        EXPECT_EQ(m.m[15], 1.0f);
        CTaQuaternion back;
        back.convertFrom(m);
        EXPECT_TRUE(back.Equal(q, kFloatPrecision) || back.Equal(-q, kFloatPrecision))
            << q.x << " " << q.y << " " << q.z << " " << q.w;

        // The transposed form, and scale x rotation x translation.
        CTaMatrix44 r, rt;
        r.setRotation(q, 0);
        rt.setRotation(q, 1);
        EXPECT_EQ(rt, r.getTranspose());
        const CTaVector3 s(source.Next(0.5f, 2), source.Next(0.5f, 2), source.Next(0.5f, 2));
        CTaMatrix44 trs;
        trs.SetTRS(t, q, s);
        // With row vectors the factor written first is applied first: scale, then rotation, then
        // translation. Another order would scale or turn the translation as well.
        EXPECT_EQ(trs, CTaMatrix44::makeScale(s).MultiplyCorrect(r).MultiplyCorrect(CTaMatrix44::makeTranslation(t)));

        // A quaternion of any length gives the same pure rotation.
        CTaQuaternion longer = q;
        longer *= 3.0f;
        CTaMatrix44 rl;
        rl.setRotation(longer, 0);
        for (int e = 0; e < 16; ++e)
            EXPECT_NEAR(rl.m[e], r.m[e], kFloatPrecision);
    }
    // The matrix of a quaternion, element by element.
    CTaMatrix44 rz;
    rz.setRotation(CTaQuaternion(0, 0, 1, 0), 0);  // half turn about z
    EXPECT_EQ(rz, CTaMatrix44(-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    CTaMatrix44 rx;
    // x = w means a half angle of 45 degrees. With squared length 2 the usual factor 2 / 2 is 1,
    // so the elements come out as 0, 1 and -1 without a square root.
    rx.setRotation(CTaQuaternion(1, 0, 0, 1), 0);  // quarter turn, length sqrt 2
    EXPECT_EQ(rx, CTaMatrix44(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1));
}

TEST(TaQuaternion, AnglesOfOrderZeroComeBackNegated)
{
    CRotationSource source(99u);
    for (int n = 0; n < 300; ++n)
    {
        // The ranges stay inside pi for x and z, so a negated angle cannot wrap to the other end,
        // and inside pi / 2 for y, where the cosine used below would reach 0.
        const float x = source.Next(-3.14f, 3.14f);
        const float y = source.Next(-1.5f, 1.5f);
        const float z = source.Next(-3.14f, 3.14f);
        CTaMatrix44 m;
        m.setRotation(x, y, z, CTaMatrix44::e_rotation_order_xyz);
        CTaQuaternion q;
        q.convertFrom(m);
        float a, b, c;
        q.convertTo(a, b, c);
        SCOPED_TRACE(testing::Message() << x << " " << y << " " << z);
        const float scale = 1.0f / std::cos(y);  // the arc sine's error grows towards the poles
        EXPECT_NEAR(a, -x, kFloatPrecision * scale);
        EXPECT_NEAR(b, -y, kFloatPrecision * scale);
        EXPECT_NEAR(c, -z, kFloatPrecision * scale);
    }
    // A denormalised quaternion can push the arc sine beyond its domain.
    float a, b, c;
    // Twice the product of y and w is 1.125 in size, past the limit of 1, so the middle angle is
    // NaN. Callers must normalise first.
    CTaQuaternion(0, 0.75f, 0, -0.75f).convertTo(a, b, c);
    EXPECT_TRUE(std::isnan(b));

    CTaQuaternion fromAxis;
    fromAxis.convertFrom(CTaVector3(0, 0, 2), 1.0f);  // the axis is not normalised
    ExpectQuat(fromAxis, 0, 0, 2 * std::sin(0.5f), std::cos(0.5f));
}

TEST(TaEulerAngles, LerpThroughQuaternions)
{
    // A triple with at most one non-zero angle comes back from a blend with itself.
    const CTaEulerAngles singles[] = {{0.7f, 0, 0}, {0, -1.2f, 0}, {0, 0, 2.5f}, {0, 0, 0}};
    for (const CTaEulerAngles& e : singles)
    {
        for (float t : {0.0f, 0.3f, 1.0f})
        {
            CTaEulerAngles r;
            // Inputs and result use different rotation orders, which agree when at most one angle
            // is non-zero; a fuller triple would in general come back with other numbers.
            r.Lerp(e, e, t);
            EXPECT_NEAR(r.x, e.x, kFloatPrecision);
            EXPECT_NEAR(r.y, e.y, kFloatPrecision);
            EXPECT_NEAR(r.z, e.z, kFloatPrecision);
        }
    }
    // About one axis the blend is the plain interpolation of the angle.
    CTaEulerAngles half;
    half.Lerp(CTaEulerAngles(0, 0, 0), CTaEulerAngles(0, 0.8f, 0), 0.5f);
    EXPECT_NEAR(half.x, 0.0f, kFloatPrecision);
    EXPECT_NEAR(half.y, 0.4f, kFloatPrecision);
    EXPECT_NEAR(half.z, 0.0f, kFloatPrecision);

    // Inputs are read in order 1 and the result written in order 0.
    const CTaEulerAngles e(0.3f, -0.4f, 0.5f);
    CTaEulerAngles same;
    same.Lerp(e, e, 0.5f);
    CTaMatrix44 m1, m0;
    // The triples are not comparable, as they belong to different orders. Each is turned into a
    // matrix with its own order, and the two matrices must describe the same rotation.
    m1.setRotation(e.x, e.y, e.z, CTaMatrix44::e_rotation_order_xzy);
    m0.setRotation(same.x, same.y, same.z, CTaMatrix44::e_rotation_order_xyz);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m0.m[i], m1.m[i], kFloatPrecision);

    CTaEulerAngles sum = CTaEulerAngles(1, 2, 3) + CTaEulerAngles(1, 1, 1);
    sum -= CTaEulerAngles(0.5f, 0.5f, 0.5f);
    sum += CTaEulerAngles(1, 0, 0);
    EXPECT_EQ(sum, CTaEulerAngles(2.5f, 2.5f, 3.5f));
    sum.SetY(7);
    EXPECT_EQ(sum.GetY(), 7.0f);
    EXPECT_TRUE(sum != CTaEulerAngles());
}

TEST(TaAngleAxis, FromQuaternion)
{
    CTaAngleAxis aa;
    aa = CTaQuaternion(0, 0, 0, 1);
    // The identity has no axis: the angle is 0 and the axis NaN, so code must look at the angle
    // before using the axis.
    EXPECT_EQ(aa.GetAngle(), 0.0f);
    EXPECT_TRUE(std::isnan(aa.GetAxis().x) && std::isnan(aa.GetAxis().y) && std::isnan(aa.GetAxis().z));
    // The same rotation with w = -1 reads as a full turn, 2 * acos(-1), and this time the axis is
    // zero instead of NaN.
    aa = CTaQuaternion(0, 0, 0, -1);
    EXPECT_EQ(aa.GetAngle(), 6.2831855f);
    EXPECT_EQ(aa.GetAxis(), CTaVector3(0, 0, 0));

    CTaQuaternion q;
    q.convertFrom(CTaVector3(0, 1, 0), 1.0f);
    aa = q;
    EXPECT_NEAR(aa.GetAngle(), 1.0f, kFloatPrecision);
    EXPECT_TRUE(aa.GetAxis().Equal(CTaVector3(0, 1, 0), kFloatPrecision));

    CTaAngleAxis set(1, 2, 3, 0.5f);
    EXPECT_EQ(set.GetAxis(), CTaVector3(1, 2, 3));
    set.SetXYZA(0, 0, 1, 2);
    set.GetAxis().x = 4;
    EXPECT_EQ(set.axis, CTaVector3(4, 0, 1));
    EXPECT_EQ(CTaAngleAxis(CTaVector3(1, 0, 0), 3).angle, 3.0f);
}

TEST(TaHENDN3, PackedNormalWords)
{
    struct Case
    {
        CTaVector3 v;
        uint32_t word;
    };
    // The word holds x in bits 0 to 10, y in bits 11 to 21 and z in bits 22 to 31, as two's
    // complement fields scaled by 1023, 1023 and 511. For (1, 0, -1) x is 0x3FF and z is -511, or
    // 0x201 in ten bits; shifted by 22 that is 0x80400000, giving 0x804003FF.
    const Case cases[] = {
        {{1, 0, -1}, 0x804003FFu},
        {{0, 0, 1}, 0x7FC00000u},
        {{0, 1, 0}, 0x001FF800u},
        {{1, 0, 0}, 0x000003FFu},
        {{2, 0, 0}, 0x000003FFu},           // clamped to 1
        {{-1, -1, -1}, 0x80600C01u},        // -1023, -1023, -511
        {{0.0009f, 0, 0}, 0x00000000u},     // 0.92 truncates to 0
        {{-0.0009f, 0, 0}, 0x00000000u},    // toward zero, not down
        {{0.5f, -0.5f, 0.5f}, 0x3FF009FFu},  // 511, -511, 255
        {{std::nanf(""), 0, 0}, 0x000003FFu},  // NaN packs as 1
    };
    for (const Case& c : cases)
    {
        CTaHENDN3 packed(0xDEADBEEFu);
        c.v.StoreHENDN3(&packed);
        EXPECT_EQ(packed.word, c.word) << std::hex << c.word;
        EXPECT_EQ(CTaHENDN3(c.v).word, c.word);
    }

    struct Unpack
    {
        uint32_t word;
        CTaVector3 v;
    };
    // Two's complement fields reach one step further down than up, and unpacking does not clamp,
    // so a component can come out slightly below -1.
    const Unpack unpacks[] = {
        {0x000003FFu, {1, 0, 0}},
        {0x00000400u, {-1.0009775f, 0, 0}},  // the field -1024
        {0x001FF800u, {0, 1, 0}},
        {0x7FC00000u, {0, 0, 1}},
        {0x80000000u, {0, 0, -512.0f * (1.0f / 511.0f)}},  // the field -512
        {0x804003FFu, {1, 0, -1}},
    };
    for (const Unpack& u : unpacks)
    {
        const CTaHENDN3 packed(u.word);
        CTaVector3 v(9, 9, 9);
        v.LoadHENDN3(&packed);
        EXPECT_EQ(v, u.v) << std::hex << u.word;
        EXPECT_EQ(CTaVector3(&packed), u.v);
    }
}

TEST(TaPackedQuaternion, Decoding)
{
    const float third = 1.0f / std::sqrt(3.0f);
    struct Case
    {
        uint32_t word;
        CTaQuaternion expected;
    };
    // Three signed ten-bit fields hold x, y and z in steps of 1 / 511, and w is rebuilt from r = 1
    // - x^2 - y^2 - z^2. In the last row r is 1 - 3 = -2, which is taken as w = 0 before the
    // vector is scaled to length 1.
    const Case cases[] = {
        {0x00000000u, {0, 0, 0, 1}},
        {0x40000000u, {0, 0, 0, -1}},    // either sign bit makes w negative
        {0x80000000u, {0, 0, 0, -1}},
        {0x000001FFu, {1, 0, 0, 0}},     // x = 511/511: r = 0, w = 0
        {0x00000201u, {-1, 0, 0, 0}},    // x = -511
        {0x1FF7FDFFu, {third, third, third, 0}},  // 511 in each field: r < 0, w = 0, renormalised
    };
    for (const Case& c : cases)
    {
        CTaQuaternion q(9, 9, 9, 9);
        q = CTaPackedQuaternion(c.word);
        ExpectQuat(q, c.expected.x, c.expected.y, c.expected.z, c.expected.w);
    }
    // x = 307/511 with the sign bit: w = -sqrt(1 - x^2), then renormalised.
    CTaQuaternion q;
    q = CTaPackedQuaternion(0x80000000u | 307u);
    const float x = 307.0f * (1.0f / 511.0f);
    const float w = -std::sqrt(1.0f - x * x);
    // x^2 + w^2 is 1 only up to rounding. The decoder still renormalises, so the exact comparison
    // needs the same final factor.
    const float f = 1.0f / std::sqrt(x * x + w * w);
    ExpectQuat(q, x * f, 0, 0, w * f);
}

}  // namespace TaRotationTestLocal
