#include "math/TaComplex.h"

namespace
{
// Past this |2 im| the hyperbolic terms of the tangent overflow a double long
// before they matter: the tangent is then i sign(im) to float precision, plus
// a real part that shrinks as e^-2|im|.
constexpr double kTaComplexTanLimit = 40.0;
}  // namespace

CTaComplex CTaComplex::CoCTa() const
{
    const CTaComplex ez = Exp();
    const CTaComplex emz = (-*this).Exp();
    return CTaComplex((ez.re + emz.re) * 0.5f, (ez.im + emz.im) * 0.5f);
}

CTaComplex CTaComplex::Sinh() const
{
    const CTaComplex ez = Exp();
    const CTaComplex emz = (-*this).Exp();
    return CTaComplex((ez.re - emz.re) * 0.5f, (ez.im - emz.im) * 0.5f);
}

CTaComplex CTaComplex::Tanh() const
{
    const CTaComplex ez = Exp();
    const CTaComplex emz = (-*this).Exp();
    return (ez - emz) / (ez + emz);
}

CTaComplex CTaComplex::Cotanh() const
{
    CTaComplex r = Tanh();
    r.Invert();
    return r;
}

CTaComplex& CTaComplex::Sqrt()
{
    // The usual stable form: take the root of the larger of (|z| +- re) / 2
    // and derive the other part from it by division, never by cancellation.
    const float r = std::hypot(re, im);
    if (r == 0.0f)
    {
        Set(0.0f, im);
        return *this;
    }
    const float t = std::sqrt((r + std::fabs(re)) * 0.5f);
    if (re >= 0.0f)
        Set(t, im / (2.0f * t));
    else
        Set(std::fabs(im) / (2.0f * t), std::copysign(t, im));
    return *this;
}

CTaComplex CTaComplex::Tan() const
{
    // tan(a + bi) = (sin 2a + i sinh 2b) / (cos 2a + cosh 2b)
    const double a2 = 2.0 * static_cast<double>(re);
    const double b2 = 2.0 * static_cast<double>(im);
    if (std::fabs(b2) > kTaComplexTanLimit)
        return CTaComplex(static_cast<float>(2.0 * std::sin(a2) * std::exp(-std::fabs(b2))),
                          std::copysign(1.0f, im));
    const double d = std::cos(a2) + std::cosh(b2);
    return CTaComplex(static_cast<float>(std::sin(a2) / d), static_cast<float>(std::sinh(b2) / d));
}

CTaComplex CTaComplex::Cotan() const
{
    // cot(a + bi) = (sin 2a - i sinh 2b) / (cosh 2b - cos 2a); infinite or
    // NaN at the poles a = k pi, b = 0.
    const double a2 = 2.0 * static_cast<double>(re);
    const double b2 = 2.0 * static_cast<double>(im);
    if (std::fabs(b2) > kTaComplexTanLimit)
        return CTaComplex(static_cast<float>(2.0 * std::sin(a2) * std::exp(-std::fabs(b2))),
                          -std::copysign(1.0f, im));
    const double d = std::cosh(b2) - std::cos(a2);
    return CTaComplex(static_cast<float>(std::sin(a2) / d), static_cast<float>(-std::sinh(b2) / d));
}

CTaComplex CTaComplex::Ln() const
{
    return CTaComplex(std::log(std::hypot(re, im)), std::atan2(im, re));
}
