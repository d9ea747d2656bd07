/*
 * Pins down the results of CTaComplex, a complex number with two float parts, re and im. Many
 * checks go through ExpectComplex, which compares exactly, so the expected values are either exact
 * in float or built from the same float steps. Exp, Tan and the binary operators return a new
 * value, while MulI, Conjugate, Invert, MakeSqrt and Sqrt change the object, so the tests reset or
 * copy it between cases. Only the general samples of Tan, Cotan, Ln and Sqrt get a tolerance,
 * against std::complex<double>.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "math/TaComplex.h"

namespace TaComplexTestLocal
{
// There is no tolerance: a result one ulp off fails, and so does NaN, while -0 matches 0.
void ExpectComplex(const CTaComplex& c, float re, float im)
{
    EXPECT_EQ(c.re, re);
    EXPECT_EQ(c.im, im);
}


TEST(TaComplex, EdgeCases)
{
    EXPECT_EQ(CTaComplex(3, 4).GetMagnitude(), 5.0f);
    EXPECT_EQ(CTaComplex(3, 4).GetSquareMagnitude(), 25.0f);
    EXPECT_EQ(CTaComplex(0, 1).Arg(), std::atan2(1.0f, 0.0f));  // pi/2

    CTaComplex z(1, 2);
    // i(1 + 2i) = -2 + i: the parts swap and the new real part changes sign.
    z.MulI();
    ExpectComplex(z, -2, 1);
    z.Set(1, 2);
    z.Conjugate();
    ExpectComplex(z, 1, -2);

    z.MakeSqrt(-4);
    ExpectComplex(z, 0, 2);
    z.MakeSqrt(9);
    ExpectComplex(z, 3, 0);
    // The result is the polar form: magnitude 2 in re and angle pi/2 in im.
    ExpectComplex(CTaComplex(0, 2).Cartesian(), 2, std::atan2(2.0f, 0.0f));

    z.Set(2, 4);
    z.Invert();  // each part on its own, not 1/z
    ExpectComplex(z, 0.5f, 0.25f);
    ExpectComplex(z.MakeExp(0), 1, 0);

    const CTaComplex w(0.3f, -1.1f);
    EXPECT_EQ(w.Cos(), w.CoCTa());
    EXPECT_EQ(w.Sin(), w.Sinh());

    const CTaComplex q = CTaComplex(1, 2) / CTaComplex(3, 4);  // (0.44, 0.08)
    // (1 + 2i)(3 - 4i) = 11 + 2i, over 3*3 + 4*4 = 25. Multiplying by a rounded 1/25 can differ in
    // the last bit from dividing by 25, so the expected parts are formed with the reciprocal.
    const float k = 1.0f / 25.0f;
    ExpectComplex(q, 11.0f * k, 2.0f * k);

    z.Set(1, 2);
    z += 5.0f;  // the real part only
    ExpectComplex(z, 6, 2);
    z -= 1.0f;
    ExpectComplex(z, 5, 2);

    z[7] = 9.0f;  // any index but 0 is the imaginary part
    ExpectComplex(z, 5, 9);
    z[0] = 1.0f;
    const CTaComplex& cz = z;
    EXPECT_EQ(cz[0], 1.0f);
    EXPECT_EQ(cz[3], 9.0f);
}

TEST(TaComplex, Arithmetic)
{
    const CTaComplex a(1, 2), b(3, -1);
    ExpectComplex(a + b, 4, 1);
    ExpectComplex(a - b, -2, 3);
    ExpectComplex(a * b, 5, 5);
    ExpectComplex(a * 2.0f, 2, 4);
    ExpectComplex(a / 2.0f, 0.5f, 1);
    ExpectComplex(a + 1.0f, 2, 2);
    ExpectComplex(a - 1.0f, 0, 2);
    ExpectComplex(-a, -1, -2);
    CTaComplex c = a;
    c *= b;
    ExpectComplex(c, 5, 5);
    c /= b;
    ExpectComplex(c, 1, 2);
    (c += b) -= CTaComplex(1, 1);
    // (1, 2) + (3, -1) - (1, 1) = (3, 0). += has to return c itself; if it returned a copy, c
    // would stay at (4, 1).
    ExpectComplex(c, 3, 0);
    c *= 2.0f;
    c /= 4.0f;
    ExpectComplex(c, 1.5f, 0);
    EXPECT_EQ(a == CTaComplex(1, 2), 1);
    EXPECT_EQ(a != CTaComplex(1, 2), 0);
    EXPECT_EQ(CTaComplex(std::nanf(""), 0) == CTaComplex(std::nanf(""), 0), 0);

    CTaComplex copy(a);
    CTaComplex& alias = copy;
    copy = alias;  // self-assignment keeps the value
    ExpectComplex(copy, 1, 2);
    copy.SetReal(7);
    copy.SetImag(8);
    EXPECT_EQ(copy.GetReal(), 7.0f);
    EXPECT_EQ(copy.GetImag(), 8.0f);
}

TEST(TaComplex, ExponentialAndHyperbolicFunctions)
{
    // Built from exp, cos and sin in single precision, exactly as written.
    const CTaComplex z(0.5f, 0.25f);
    const float k = std::exp(0.5f);
    ExpectComplex(z.Exp(), k * std::cos(0.25f), k * std::sin(0.25f));
    const CTaComplex ez = z.Exp();
    const CTaComplex emz = CTaComplex(-0.5f, -0.25f).Exp();
    ExpectComplex(z.CoCTa(), (ez.re + emz.re) * 0.5f, (ez.im + emz.im) * 0.5f);
    ExpectComplex(z.Sinh(), (ez.re - emz.re) * 0.5f, (ez.im - emz.im) * 0.5f);
    const CTaComplex tanh = (ez - emz) / (ez + emz);
    EXPECT_EQ(z.Tanh(), tanh);
    CTaComplex cotanh = tanh;
    // Invert takes the reciprocal of each part, so Cotanh is not the complex reciprocal of Tanh.
    cotanh.Invert();
    EXPECT_EQ(z.Cotanh(), cotanh);
    ExpectComplex(CTaComplex(0, 0).Exp(), 1, 0);
    ExpectComplex(CTaComplex(0, 0).Sinh(), 0, 0);
}

TEST(TaComplex, RootTangentAndLogarithm)
{
    // Exact cases of the principal square root (in place).
    struct Case
    {
        CTaComplex z;
        CTaComplex root;
    };
    // The principal root has a real part of zero or more: for (-3, -4) it is (1, -2), since (1 -
    // 2i)^2 = -3 - 4i, and not (-1, 2).
    const Case roots[] = {
        {{3, 4}, {2, 1}}, {{-4, 0}, {0, 2}}, {{0, -2}, {1, -1}}, {{9, 0}, {3, 0}}, {{0, 0}, {0, 0}}, {{-3, -4}, {1, -2}},
    };
    for (const Case& c : roots)
    {
        CTaComplex z = c.z;
        EXPECT_EQ(&z.Sqrt(), &z);
        ExpectComplex(z, c.root.re, c.root.im);
    }

    ExpectComplex(CTaComplex(1, 0).Ln(), 0, 0);
    ExpectComplex(CTaComplex(-1, 0).Ln(), 0, std::atan2(0.0f, -1.0f));  // (0, pi)
    ExpectComplex(CTaComplex(0, 1).Ln(), 0, std::atan2(1.0f, 0.0f));
    ExpectComplex(CTaComplex(0, 0).Tan(), 0, 0);
    // e^100 is beyond the float range, so a plain quotient of exponentials would give NaN here
    // instead of the limit.
    ExpectComplex(CTaComplex(0, 100).Tan(), 0, 1);  // tends to i far from the real axis
    ExpectComplex(CTaComplex(0, -100).Cotan(), 0, 1);

    // General values against a double-precision reference: these functions
    // have no exact single-precision result, so a few float ulps are allowed.
    const CTaComplex samples[] = {{0.5f, 0.25f}, {-1.2f, 0.7f}, {2.0f, -1.5f}, {0.1f, 3.0f}};
    for (const CTaComplex& s : samples)
    {
        const std::complex<double> z(s.re, s.im);
        const std::complex<double> tan = std::tan(z);
        const std::complex<double> cot = 1.0 / tan;
        const std::complex<double> ln = std::log(z);
        const std::complex<double> root = std::sqrt(z);
        const CTaComplex t = s.Tan(), c = s.Cotan(), l = s.Ln();
        CTaComplex r = s;
        r.Sqrt();
        // The bound grows with the size of the whole result, not of one part, so a part near zero
        // beside a large one is not held to an impossible precision.
        EXPECT_NEAR(t.re, tan.real(), 1e-6 * (1 + std::abs(tan)));
        EXPECT_NEAR(t.im, tan.imag(), 1e-6 * (1 + std::abs(tan)));
        EXPECT_NEAR(c.re, cot.real(), 1e-6 * (1 + std::abs(cot)));
        EXPECT_NEAR(c.im, cot.imag(), 1e-6 * (1 + std::abs(cot)));
        EXPECT_NEAR(l.re, ln.real(), 1e-6 * (1 + std::abs(ln)));
        EXPECT_NEAR(l.im, ln.imag(), 1e-6 * (1 + std::abs(ln)));
        EXPECT_NEAR(r.re, root.real(), 1e-6 * (1 + std::abs(root)));
        EXPECT_NEAR(r.im, root.imag(), 1e-6 * (1 + std::abs(root)));
    }
}

}  // namespace TaComplexTestLocal
