// CTaComplex: a single-precision complex number (re, im) for code built on
// the engine library; the engine itself does not use it.
//
// Unlike the other math values it has a virtual destructor, so it carries a
// pointer to its virtual table before the two floats (16 bytes on 64-bit
// targets) and is not trivially copyable. The default constructor leaves
// both parts unset. Exp and the hyperbolic members are computed in single
// precision from exp, cos and sin; Cos and Sin are other names of CoCTa and
// Sinh and compute the hyperbolic functions (kept for their callers).
// Comparisons return int (1 or 0). Nothing allocates.
#pragma once

#include <cmath>

class CTaComplex
{
public:
    float re;
    float im;

    CTaComplex() {}  // parts unset
    CTaComplex(float re_, float im_) : re(re_), im(im_) {}
    CTaComplex(const CTaComplex& c) : re(c.re), im(c.im) {}
    virtual ~CTaComplex() {}
    CTaComplex& operator=(const CTaComplex& c)
    {
        if (this != &c)
        {
            re = c.re;
            im = c.im;
        }
        return *this;
    }

    void Set(float re_, float im_) { re = re_; im = im_; }
    float GetReal() const { return re; }
    float GetImag() const { return im; }
    void SetReal(float v) { re = v; }
    void SetImag(float v) { im = v; }
    // The real part for index 0, the imaginary part for any other index.
    float& operator[](unsigned int i) { return i == 0 ? re : im; }
    float operator[](unsigned int i) const { return i == 0 ? re : im; }

    float GetSquareMagnitude() const { return re * re + im * im; }
    float GetMagnitude() const { return std::sqrt(re * re + im * im); }
    // The argument atan2(im, re), in (-pi, pi].
    float Arg() const { return std::atan2(im, re); }

    void Conjugate() { im = -im; }
    // Multiplication by i: (re, im) becomes (-im, re).
    void MulI()
    {
        const float r = re;
        re = -im;
        im = r;
    }
    // The square root of a real number: (sqrt(s), 0), or (0, sqrt(-s)) for s < 0.
    void MakeSqrt(float s)
    {
        if (s >= 0.0f)
            Set(std::sqrt(s), 0.0f);
        else
            Set(0.0f, std::sqrt(-s));
    }
    // The unit number of the given argument: (cos angle, sin angle).
    CTaComplex& MakeExp(float angle)
    {
        Set(std::cos(angle), std::sin(angle));
        return *this;
    }
    // Replaces each part by its reciprocal, separately (this is not 1/z);
    // no guard against 0.
    CTaComplex& Invert()
    {
        re = 1.0f / re;
        im = 1.0f / im;
        return *this;
    }
    // The polar form: magnitude in the real part, argument in the imaginary part.
    CTaComplex Cartesian() const { return CTaComplex(GetMagnitude(), Arg()); }

    // e^z = e^re (cos im, sin im).
    CTaComplex Exp() const
    {
        const float k = std::exp(re);
        return CTaComplex(k * std::cos(im), k * std::sin(im));
    }
    // (e^z + e^-z) / 2, the hyperbolic cosine.
    CTaComplex CoCTa() const;
    CTaComplex Cos() const { return CoCTa(); }
    // (e^z - e^-z) / 2, the hyperbolic sine.
    CTaComplex Sinh() const;
    CTaComplex Sin() const { return Sinh(); }
    // (e^z - e^-z) / (e^z + e^-z).
    CTaComplex Tanh() const;
    // Tanh() with each part of the result replaced by its reciprocal (Invert).
    CTaComplex Cotanh() const;
    // The principal square root, in place: the result has a non-negative real
    // part, and the sign of im for a zero real part.
    CTaComplex& Sqrt();
    // The circular tangent and cotangent of z, and the principal logarithm
    // (ln |z|, arg z).
    CTaComplex Tan() const;
    CTaComplex Cotan() const;
    CTaComplex Ln() const;

    int operator==(const CTaComplex& c) const { return re == c.re && im == c.im; }
    int operator!=(const CTaComplex& c) const { return !(re == c.re && im == c.im); }

    CTaComplex operator-() const { return CTaComplex(-re, -im); }
    CTaComplex operator+(const CTaComplex& c) const { return CTaComplex(re + c.re, im + c.im); }
    CTaComplex operator-(const CTaComplex& c) const { return CTaComplex(re - c.re, im - c.im); }
    CTaComplex operator+(float s) const { return CTaComplex(re + s, im); }
    CTaComplex operator-(float s) const { return CTaComplex(re - s, im); }
    CTaComplex operator*(const CTaComplex& c) const { return CTaComplex(re * c.re - im * c.im, re * c.im + im * c.re); }
    CTaComplex operator*(float s) const { return CTaComplex(re * s, im * s); }
    // Complex quotient; no test for a zero divisor.
    CTaComplex operator/(const CTaComplex& c) const
    {
        const float k = 1.0f / (c.re * c.re + c.im * c.im);
        return CTaComplex((re * c.re + im * c.im) * k, (im * c.re - re * c.im) * k);
    }
    CTaComplex operator/(float s) const
    {
        const float k = 1.0f / s;
        return CTaComplex(re * k, im * k);
    }

    CTaComplex& operator+=(const CTaComplex& c) { return *this = *this + c; }
    CTaComplex& operator-=(const CTaComplex& c) { return *this = *this - c; }
    CTaComplex& operator*=(const CTaComplex& c) { return *this = *this * c; }
    CTaComplex& operator/=(const CTaComplex& c) { return *this = *this / c; }
    // Adds to / subtracts from the real part only.
    CTaComplex& operator+=(float s)
    {
        re += s;
        return *this;
    }
    CTaComplex& operator-=(float s)
    {
        re -= s;
        return *this;
    }
    CTaComplex& operator*=(float s)
    {
        re *= s;
        im *= s;
        return *this;
    }
    CTaComplex& operator/=(float s)
    {
        const float k = 1.0f / s;
        re *= k;
        im *= k;
        return *this;
    }
};
