/*
 * Pins down the arithmetic of the float vectors with two, three and four components and of the
 * integer vector. The stress is on edge cases, some of which the classes treat differently: zero
 * lengths, zero divisors, crossed bounds, integer wrap-around and targets that are also operands.
 * Many float results go through exact helpers, so the expected numbers are either representable or
 * computed with the same operations as the tested code. The last test replays the random generator
 * by hand to check how many draws a random direction takes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "math/TaRandomValue.h"
#include "math/TaVector2.h"
#include "math/TaVector2i.h"
#include "math/TaVector3.h"
#include "math/TaVector4.h"

namespace TaVectorTestLocal
{
// The overloads are picked by the vector type. They compare with ==, so a NaN fails here and has
// to be tested with isnan.
void ExpectVec(const CTaVector3& v, float x, float y, float z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

void ExpectVec(const CTaVector4& v, float x, float y, float z, float w)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
    EXPECT_EQ(v.w, w);
}

void ExpectVec(const CTaVector2& v, float x, float y)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
}


TEST(TaVector, ConstructionAndComponentAccess)
{
    const float raw[3] = {4.0f, 5.0f, 6.0f};
    ExpectVec(CTaVector3(raw), 4, 5, 6);
    ExpectVec(CTaVector3(CTaVector2(1, 2), 3), 1, 2, 3);
    ExpectVec(CTaVector4(CTaVector3(1, 2, 3), 4), 1, 2, 3, 4);
    ExpectVec(CTaVector3(7, 8, 9).XY(), 7, 8);
    EXPECT_EQ(CTaVector3::GetMemoryUsage(), 12u);

    // Contiguous components: operator[] and a float pointer see x, y, z, w.
    CTaVector4 v(1, 2, 3, 4);
    v[3] = 9.0f;
    EXPECT_EQ(reinterpret_cast<const float*>(&v)[3], 9.0f);
    CTaVector3 u(1, 2, 3);
    // Comparing addresses shows that operator[] returns a reference into the vector and not a
    // copy; that is why the write to v[3] above reaches w.
    EXPECT_EQ(&u[2], &u.z);
    EXPECT_EQ(u[1], 2.0f);
    CTaVector2 p(5, 6);
    EXPECT_EQ(p[1], 6.0f);

    CTaVector4 s;
    s.Set0001();
    ExpectVec(s, 0, 0, 0, 1);
    s.Set1111();
    ExpectVec(s, 1, 1, 1, 1);
    s.Set0000();
    ExpectVec(s, 0, 0, 0, 0);
}

TEST(TaVector, NormalisationEdgeCases)
{
    CTaVector3 zero;
    EXPECT_FALSE(zero.Normalize());
    ExpectVec(zero, 0, 0, 0);

    CTaVector3 withFallback;
    withFallback.Normalize(CTaVector3(0, 0, 1));
    ExpectVec(withFallback, 0, 0, 1);

    ExpectVec(CTaVector3().getNormalized(), 0, 0, 0);
    // Below 1e-5 the factor is the length itself: 1e-6 becomes 1e-12.
    ExpectVec(CTaVector3(0.000001f, 0, 0).getNormalized(), 1e-12f, 0, 0);
    // A length of exactly 1e-5 already takes the dividing path, so the threshold itself counts as
    // normalisable.
    ExpectVec(CTaVector3(0, 0.00001f, 0).getNormalized(), 0, 1, 0);

    CTaVector3 v(3, 0, 4);
    EXPECT_TRUE(v.Normalize());
    ExpectVec(v, 3.0f * (1.0f / 5.0f), 0, 4.0f * (1.0f / 5.0f));

    CTaVector2 v2(0, 0);
    v2.Normalize();
    ExpectVec(v2, 0, 0);
    ExpectVec(CTaVector2(0, -2).getNormalized(), 0, -1);
    ExpectVec(CTaVector2(0, 0).getNormalized(), 0, 0);
}

TEST(TaVector, SetLength)
{
    struct Case
    {
        CTaVector3 start;
        float length;
        CTaVector3 expected;
    };
    // The factor is the wanted length over the current one: (3, 4, 0) has length 5, so 10 / 5 = 2
    // gives (6, 8, 0).
    const Case cases[] = {
        {{3, 4, 0}, 0.0f, {3, 4, 0}},    // not above 0: unchanged
        {{3, 4, 0}, -1.0f, {3, 4, 0}},
        {{3, 4, 0}, 10.0f, {6, 8, 0}},
        {{0, 0, -2}, 1.0f, {0, 0, -1}},
    };
    for (const Case& c : cases)
    {
        CTaVector3 v = c.start;
        v.SetLength(c.length);
        EXPECT_EQ(v, c.expected) << c.length;
    }
    CTaVector3 zero;
    zero.SetLength(2.0f);  // 0 x (2 / 0)
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y) && std::isnan(zero.z));

    CTaVector2 v2(3, 4);
    v2.SetLength(0.0f);
    ExpectVec(v2, 3, 4);
    v2.SetLength(15.0f);
    ExpectVec(v2, 9, 12);
}

TEST(TaVector, DivisionByZero)
{
    // The 4-D vector ignores a zero divisor; the others follow IEEE.
    ExpectVec(CTaVector4(2, 4, 6, 8) / 0.0f, 2, 4, 6, 8);
    CTaVector4 v4(2, 4, 6, 8);
    v4 /= 0.0f;
    ExpectVec(v4, 2, 4, 6, 8);
    ExpectVec(CTaVector4(2, 4, 6, 8) / 2.0f, 1, 2, 3, 4);
    (v4 /= 2.0f) *= 3.0f;  // the 4-D compound operators return the vector
    // For x, 2 / 2 * 3 = 3. If /= returned a copy, the multiplication would be lost and v4 would
    // stay (1, 2, 3, 4).
    ExpectVec(v4, 3, 6, 9, 12);

    CTaVector3 v3(1, -2, 3);
    v3 /= 0.0f;
    const float inf = std::numeric_limits<float>::infinity();
    ExpectVec(v3, inf, -inf, inf);
    ExpectVec(CTaVector3(1, 2, 3) / 0.0f, inf, inf, inf);
    CTaVector2 v2(1, -1);
    v2 /= 0.0f;
    ExpectVec(v2, inf, -inf);
    ExpectVec(CTaVector2(2, 4) / 0.0f, inf, inf);
}

TEST(TaVector, CrossProducts)
{
    CTaVector4 c;
    c.CrossProduct(CTaVector4(1, 0, 0, 7), CTaVector4(0, 1, 0, -3));
    ExpectVec(c, 0, 0, 1, 1);  // w is always 1

    ExpectVec(CTaVector3(1, 0, 0).CrossProduct(CTaVector3(0, 1, 0)), 0, 0, 1);
    ExpectVec(CTaVector3(0, 1, 0) ^ CTaVector3(1, 0, 0), 0, 0, -1);
    ExpectVec(CTaVector3(1, 2, 3) ^ CTaVector3(4, 5, 6), -3, 6, -3);
    CTaVector3 a(0, 0, 1);
    // The operands have to be read before the target is written. Storing y = 1 before computing z
    // would give z = 0 * 0 - 1 * 1 = -1 instead of 0.
    a.CrossProduct(a, CTaVector3(1, 0, 0));  // the target may be an operand
    ExpectVec(a, 0, 1, 0);

    EXPECT_EQ(CTaVector2(1, 0).CrossProduct(CTaVector2(0, 1)), 1.0f);
    EXPECT_EQ(CTaVector2(0, 1).CrossProduct(CTaVector2(1, 0)), -1.0f);
}

TEST(TaVector, ClampEqualAndOrdering)
{
    CTaVector3 v(4, 4, 4);
    // x is raised to the lower bound 5 and then cut to the upper bound 3. The other order would
    // give 5.
    v.Clamp(CTaVector3(5, 0, 0), CTaVector3(3, 10, 10));  // crossed bounds: upper wins
    ExpectVec(v, 3, 4, 4);
    CTaVector3 w(-1, 5, 20);
    w.Clamp(CTaVector3(0, 0, 0), CTaVector3(10, 10, 10));
    ExpectVec(w, 0, 5, 10);

    const CTaVector3 a(1, 2, 3);
    EXPECT_FALSE(a.Equal(a, 0.0f));  // strict comparison
    EXPECT_TRUE(a.Equal(CTaVector3(1.05f, 2, 3), 0.1f));
    EXPECT_FALSE(a.Equal(CTaVector3(1.5f, 2, 3), 0.5f));

    // Not an ordering: each is "less" than the other.
    EXPECT_EQ(CTaVector3(1, 5, 0) < CTaVector3(2, 0, 0), 1);
    // 0 < 5 in y is enough here, just as 1 < 2 in x was above. Sorting and ordered containers need
    // a strict weak ordering and must not use this operator.
    EXPECT_EQ(CTaVector3(2, 0, 0) < CTaVector3(1, 5, 0), 1);
    EXPECT_EQ(CTaVector3(1, 1, 1) < CTaVector3(1, 1, 1), 0);
    EXPECT_EQ(CTaVector4(0, 0, 0, 1) < CTaVector4(0, 0, 0, 2), 1);
    EXPECT_EQ(CTaVector4(0, 0, 0, 2) < CTaVector4(0, 0, 0, 1), 0);
}

TEST(TaVector, FloorAndComponentHelpers)
{
    // At 2^23 + 1 a float has no fraction bits, so the value must pass through unchanged. -0.5
    // tells flooring from truncation, which would give 0.
    CTaVector3 v(-0.5f, 1.5f, 8388609.0f);
    v.Floor();
    ExpectVec(v, -1, 1, 8388609);
    // -3 is already whole and must not drop to -4.
    CTaVector3 big(-8388609.0f, 2.0f, -3.0f);
    big.Floor();
    ExpectVec(big, -8388609, 2, -3);

    const CTaVector3 a(-3, 7, 2);
    EXPECT_EQ(a.GetLength1(), 12.0f);
    EXPECT_EQ(a.GetMinComponent(), -3.0f);
    EXPECT_EQ(a.GetMaxComponent(), 7.0f);
    ExpectVec(a.Maximum(CTaVector3(0, 0, 5)), 0, 7, 5);
    ExpectVec(a.Minimum(CTaVector3(0, 0, 5)), -3, 0, 2);
    EXPECT_EQ(CTaVector3(1, 2, 2).GetLength(), 3.0f);
    EXPECT_EQ(CTaVector3(1, 1, 1).SquaredDistance(CTaVector3(2, 3, 3)), 9.0f);
    EXPECT_EQ(CTaVector3(1, 1, 1).Distance(CTaVector3(2, 3, 3)), 3.0f);
    EXPECT_EQ(CTaVector2(3, -4).GetLength1(), 7.0f);
    EXPECT_EQ(CTaVector2(0, 0).Distance(CTaVector2(3, 4)), 5.0f);

    CTaVector3 l;
    l.Lerp(CTaVector3(0, 0, 0), CTaVector3(2, 4, 6), 1.5f);  // t is not clamped
    ExpectVec(l, 3, 6, 9);
    CTaVector3 inv(2, -4, 0.5f);
    inv.Invert();
    ExpectVec(inv, 0.5f, -0.25f, 2);
    inv.Oppose();
    ExpectVec(inv, -0.5f, 0.25f, -2);
}

TEST(TaVector, TwoDimensionalTurns)
{
    ExpectVec(CTaVector2(1, 0).GetPerpendicularLeft(), 0, 1);
    ExpectVec(CTaVector2(1, 0).GetPerpendicularRight(), 0, -1);
    CTaVector2 v(1, 0);
    v.Rotate(3.14159265f / 2.0f);  // counter-clockwise, to within float precision
    EXPECT_NEAR(v.x, 0.0f, 1e-7f);
    EXPECT_NEAR(v.y, 1.0f, 1e-7f);

    CTaVector2 a(1, 2);
    // The steps lead through (2, 3), (4, 9) and (3, 8) back to (1, 2).
    a.AddXY(1, 1);
    a.MulXY(2, 3);
    a.SubXY(1, 1);
    a.DivXY(3, 4);
    ExpectVec(a, 1, 2);
    ExpectVec(CTaVector2(1, 2) * CTaVector2(3, 4) - CTaVector2(1, 1), 2, 7);
    ExpectVec(-CTaVector2(1, -2), -1, 2);
    EXPECT_TRUE(CTaVector2(1, 2) == CTaVector2(1, 2));
    EXPECT_TRUE(CTaVector2(1, 2) != CTaVector2(2, 1));
}

TEST(TaVector, IntegerVectorWrapsAround)
{
    const int32_t maxInt = std::numeric_limits<int32_t>::max();
    const int32_t minInt = std::numeric_limits<int32_t>::min();
    CTaVector2i v(maxInt, minInt);
    // Signed overflow is undefined in C++, so the wrap from the largest to the smallest value has
    // to be made on purpose, not left to plain int addition.
    v += CTaVector2i(1, -1);
    EXPECT_EQ(v, CTaVector2i(minInt, maxInt));
    v.Oppose();
    EXPECT_EQ(v, CTaVector2i(minInt, -maxInt));  // -INT_MIN wraps to itself
    CTaVector2i m(65536, 3);
    // 65536 * 65536 is 2^32, which leaves 0 in 32 bits; 3 * 65536 still fits.
    m *= 65536;
    EXPECT_EQ(m, CTaVector2i(0, 196608));
    EXPECT_EQ(CTaVector2i(7, -2) * CTaVector2i(-3, 4), CTaVector2i(-21, -8));
    EXPECT_EQ(CTaVector2i(7, -2) - CTaVector2i(8, -2), CTaVector2i(-1, 0));
    EXPECT_EQ(-CTaVector2i(7, -2), CTaVector2i(-7, 2));
    CTaVector2i s(1, 1);
    s.SetNull();
    EXPECT_EQ(s, CTaVector2i(0, 0));
}

TEST(TaVector, RandomNormalVectorDrawsThreeTimes)
{
    // The generator's states from seed 0, computed here independently:
    // seed = seed * 1103515245 + 12345 (mod 2^32), value = (seed >> 16) & 0x7FFF.
    uint32_t state = 0;
    float draws[3];
    for (float& d : draws)
    {
        // The first state is 12345, whose upper half is 0, so r = 0 and d = -1.
        state = state * 1103515245u + 12345u;
        const float r = static_cast<float>((state >> 16) & 0x7FFFu) / 32767.0f;
        d = (r - 0.5f) * 2.0f;
    }
    EXPECT_EQ(draws[0], -1.0f);  // the first value of seed 0 is 0

    CTaRandomValue random(0);
    const CTaVector3 v = CTaVector3::randomNormalVector(random);
    EXPECT_EQ(v, CTaVector3(draws[0], draws[1], draws[2]).getNormalized());
    // One draw more or fewer would leave another seed, and other users of the same generator would
    // then see different numbers. The comparison above also fixes the draw order x, y, z.
    EXPECT_EQ(static_cast<uint32_t>(random.GetSeed()), state);  // the third state is kept
}

}  // namespace TaVectorTestLocal
