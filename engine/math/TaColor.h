// The engine's colours: CTaRGB<T>, CTaRGBA<T>, CTaARGB<T> and CTaBGR<T>, for
// T = float, unsigned char and unsigned short.
//
// The four templates differ only in the memory order of their channels:
//   CTaRGB  r g b      CTaRGBA  r g b a      CTaARGB  a r g b      CTaBGR  b g r
// Everything that takes or returns channels by position (constructors, the
// Set... members, operator[], DotProduct with scalars) uses the logical order
// red, green, blue, alpha whatever the memory order: CTaBGR<float>(1, 2, 3)
// has red 1 and stores 3, 2, 1.
//
// Plain values: the channels and nothing else, the default constructor
// leaves them unset, copies are trivial. Integer channels are computed in
// 32-bit unsigned integers and keep the low 8 or 16 bits, so they wrap
// around without saturation (200 + 100 is 44 in an 8-bit channel). An
// integer division by a zero channel or scalar gives the channel's maximum
// (the integer stand-in for an infinity) instead of trapping. CTaRGBA<float>
// is the colour that objects, lights and parameters carry; TaConvertRGBAToARGB
// packs it into the 0xAARRGGBB word of vertex and line colours.
//
// The in-place operators return nothing; operator= is the implicit one so
// that the types stay trivially copyable. Every member is a few inline
// instructions.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

// Channel arithmetic shared by the four layouts.
namespace TaColorChannel
{
template <class T>
constexpr bool IsFloat = std::is_floating_point_v<T>;

template <class T>
T Add(T a, T b)
{
    if constexpr (IsFloat<T>)
        return a + b;
    else
        return static_cast<T>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

template <class T>
T Sub(T a, T b)
{
    if constexpr (IsFloat<T>)
        return a - b;
    else
        return static_cast<T>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

template <class T>
T Mul(T a, T b)
{
    if constexpr (IsFloat<T>)
        return a * b;
    else
        return static_cast<T>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Channel by channel; an integer division by 0 gives the maximum of T.
template <class T>
T Div(T a, T b)
{
    if constexpr (IsFloat<T>)
        return a / b;
    else
        return b == 0 ? std::numeric_limits<T>::max() : static_cast<T>(a / b);
}

// By a scalar: float multiplies by the reciprocal 1/s, integers divide.
template <class T>
T DivScalar(T a, T s)
{
    if constexpr (IsFloat<T>)
        return a * (static_cast<T>(1) / s);
    else
        return Div(a, s);
}

// r x + g y + b z (+ a w), truncated to T for integers.
template <class T>
T Dot(T r, T g, T b, T x, T y, T z)
{
    return Add(Add(Mul(r, x), Mul(g, y)), Mul(b, z));
}

// 0.299 r + 0.587 g + 0.114 b (BT.601 luma weights), in single precision for
// float channels. Integer channels take the exact value truncated toward zero,
// computed in integers: the single-precision sum lands just below a whole
// number for many greys (37, 37, 37 gives 36.999998), and a grey must keep
// its value.
template <class T>
T Luminance(T r, T g, T b)
{
    if constexpr (IsFloat<T>)
        return 0.299f * r + 0.587f * g + 0.114f * b;
    else
        return static_cast<T>((299u * r + 587u * g + 114u * b) / 1000u);
}

// Clamp that tests lower first: upper wins when the bounds cross, NaN stays NaN.
template <class T>
void ClampLowerFirst(T& c, T lower, T upper)
{
    if (c < lower)
        c = lower;
    if (c > upper)
        c = upper;
}

// Clamp that tests upper first: lower wins when the bounds cross, and a NaN
// channel becomes upper (lower when lower >= upper).
template <class T>
void ClampUpperFirst(T& c, T lower, T upper)
{
    if (!(c < upper))
        c = upper;
    if (!(c > lower))
        c = lower;
}

// from + (to - from) t; for integers the difference is signed, the product
// is formed in single precision and truncated toward zero. t is not clamped.
template <class T>
T Lerp(T from, T to, float t)
{
    if constexpr (IsFloat<T>)
    {
        return from + (to - from) * t;
    }
    else
    {
        const float step = static_cast<float>(static_cast<int32_t>(to) - static_cast<int32_t>(from)) * t;
        // Wild extrapolations saturate the step instead of overflowing the
        // conversion; they wrap like any other channel overflow afterwards.
        int32_t s = 0;
        if (step >= 2147483648.0f)
            s = std::numeric_limits<int32_t>::max();
        else if (step < -2147483648.0f)
            s = std::numeric_limits<int32_t>::min();
        else if (step == step)
            s = static_cast<int32_t>(step);
        return static_cast<T>(static_cast<uint32_t>(from) + static_cast<uint32_t>(s));
    }
}
}  // namespace TaColorChannel

template <class T>
class CTaRGB
{
public:
    static constexpr unsigned int e_max = 3;

    T r;
    T g;
    T b;

    CTaRGB() = default;  // channels unset
    constexpr CTaRGB(T red, T green, T blue) : r(red), g(green), b(blue) {}

    T GetR() const { return r; }
    T GetG() const { return g; }
    T GetB() const { return b; }
    void SetR(T v) { r = v; }
    void SetG(T v) { g = v; }
    void SetB(T v) { b = v; }
    void SetRGB(T red, T green, T blue) { r = red; g = green; b = blue; }

    // 0 red, 1 green, any other index blue.
    T& operator[](unsigned int i) { return i == 0 ? r : (i == 1 ? g : b); }
    T operator[](unsigned int i) const { return i == 0 ? r : (i == 1 ? g : b); }

    void operator+=(const CTaRGB& c) { *this = *this + c; }
    void operator-=(const CTaRGB& c) { *this = *this - c; }
    void operator*=(const CTaRGB& c) { *this = *this * c; }
    void operator/=(const CTaRGB& c) { *this = *this / c; }
    void operator+=(T s) { *this = *this + s; }
    void operator-=(T s) { *this = *this - s; }
    void operator*=(T s) { *this = *this * s; }
    void operator/=(T s) { *this = *this / s; }

    CTaRGB operator+(const CTaRGB& c) const
    {
        using namespace TaColorChannel;
        return CTaRGB(Add(r, c.r), Add(g, c.g), Add(b, c.b));
    }
    CTaRGB operator-(const CTaRGB& c) const
    {
        using namespace TaColorChannel;
        return CTaRGB(Sub(r, c.r), Sub(g, c.g), Sub(b, c.b));
    }
    CTaRGB operator*(const CTaRGB& c) const
    {
        using namespace TaColorChannel;
        return CTaRGB(Mul(r, c.r), Mul(g, c.g), Mul(b, c.b));
    }
    CTaRGB operator/(const CTaRGB& c) const
    {
        using namespace TaColorChannel;
        return CTaRGB(Div(r, c.r), Div(g, c.g), Div(b, c.b));
    }
    CTaRGB operator+(T s) const { return *this + CTaRGB(s, s, s); }
    CTaRGB operator-(T s) const { return *this - CTaRGB(s, s, s); }
    CTaRGB operator*(T s) const { return *this * CTaRGB(s, s, s); }
    CTaRGB operator/(T s) const
    {
        using namespace TaColorChannel;
        return CTaRGB(DivScalar(r, s), DivScalar(g, s), DivScalar(b, s));
    }

    bool operator==(const CTaRGB& c) const { return r == c.r && g == c.g && b == c.b; }
    bool operator!=(const CTaRGB& c) const { return !(*this == c); }

    T DotProduct(T x, T y, T z) const { return TaColorChannel::Dot(r, g, b, x, y, z); }
    T DotProduct(const CTaRGB& c) const { return TaColorChannel::Dot(r, g, b, c.r, c.g, c.b); }
    T GetLuminance() const { return TaColorChannel::Luminance(r, g, b); }
    void SetGrayScale()
    {
        const T l = GetLuminance();
        r = g = b = l;
    }

    void ClampR(T lower, T upper) { TaColorChannel::ClampLowerFirst(r, lower, upper); }
    void ClampG(T lower, T upper) { TaColorChannel::ClampLowerFirst(g, lower, upper); }
    void ClampB(T lower, T upper) { TaColorChannel::ClampLowerFirst(b, lower, upper); }
    void ClampRGB(T lower, T upper)
    {
        ClampR(lower, upper);
        ClampG(lower, upper);
        ClampB(lower, upper);
    }
};

// The channel arithmetic shared by the four-channel colours whatever the
// memory order of their channels. C is the colour class: channels r, g, b and
// a, and a constructor taking them in the order red, green, blue, alpha. An
// empty base, so the colours keep their size and layout.
template <class C, class T>
class TTaColor4Arithmetic
{
public:
    void operator+=(const C& c) { Self() = Self() + c; }
    void operator-=(const C& c) { Self() = Self() - c; }
    void operator*=(const C& c) { Self() = Self() * c; }
    void operator/=(const C& c) { Self() = Self() / c; }
    void operator+=(T s) { Self() = Self() + s; }
    void operator-=(T s) { Self() = Self() - s; }
    void operator*=(T s) { Self() = Self() * s; }
    void operator/=(T s) { Self() = Self() / s; }

    C operator+(const C& c) const
    {
        using namespace TaColorChannel;
        const C& t = Self();
        return C(Add(t.r, c.r), Add(t.g, c.g), Add(t.b, c.b), Add(t.a, c.a));
    }
    C operator-(const C& c) const
    {
        using namespace TaColorChannel;
        const C& t = Self();
        return C(Sub(t.r, c.r), Sub(t.g, c.g), Sub(t.b, c.b), Sub(t.a, c.a));
    }
    C operator*(const C& c) const
    {
        using namespace TaColorChannel;
        const C& t = Self();
        return C(Mul(t.r, c.r), Mul(t.g, c.g), Mul(t.b, c.b), Mul(t.a, c.a));
    }
    C operator/(const C& c) const
    {
        using namespace TaColorChannel;
        const C& t = Self();
        return C(Div(t.r, c.r), Div(t.g, c.g), Div(t.b, c.b), Div(t.a, c.a));
    }
    C operator+(T s) const { return Self() + C(s, s, s, s); }
    C operator-(T s) const { return Self() - C(s, s, s, s); }
    C operator*(T s) const { return Self() * C(s, s, s, s); }
    C operator/(T s) const
    {
        using namespace TaColorChannel;
        const C& t = Self();
        return C(DivScalar(t.r, s), DivScalar(t.g, s), DivScalar(t.b, s), DivScalar(t.a, s));
    }

    friend bool operator==(const C& t, const C& c) { return t.r == c.r && t.g == c.g && t.b == c.b && t.a == c.a; }
    friend bool operator!=(const C& t, const C& c) { return !(t == c); }

    T DotProduct(T x, T y, T z) const
    {
        const C& t = Self();
        return TaColorChannel::Dot(t.r, t.g, t.b, x, y, z);
    }
    T DotProduct(T x, T y, T z, T w) const
    {
        return TaColorChannel::Add(DotProduct(x, y, z), TaColorChannel::Mul(Self().a, w));
    }
    T DotProduct(const C& c) const { return DotProduct(c.r, c.g, c.b, c.a); }
    T GetLuminance() const
    {
        const C& t = Self();
        return TaColorChannel::Luminance(t.r, t.g, t.b);
    }
    void SetGrayScale()
    {
        const T l = GetLuminance();
        C& t = Self();
        t.r = t.g = t.b = l;
    }

private:
    C& Self() { return static_cast<C&>(*this); }
    const C& Self() const { return static_cast<const C&>(*this); }
};

template <class T>
class CTaRGBA : public TTaColor4Arithmetic<CTaRGBA<T>, T>
{
public:
    static constexpr unsigned int e_max = 4;

    T r;
    T g;
    T b;
    T a;

    CTaRGBA() = default;  // channels unset
    constexpr CTaRGBA(T red, T green, T blue, T alpha) : r(red), g(green), b(blue), a(alpha) {}
    constexpr CTaRGBA(const CTaRGB<T>& rgb, T alpha) : r(rgb.r), g(rgb.g), b(rgb.b), a(alpha) {}

    T& GetR() { return r; }
    T GetR() const { return r; }
    T GetG() const { return g; }
    T GetB() const { return b; }
    T GetA() const { return a; }
    void SetR(T v) { r = v; }
    void SetG(T v) { g = v; }
    void SetB(T v) { b = v; }
    void SetA(T v) { a = v; }
    void SetRGB(T red, T green, T blue) { r = red; g = green; b = blue; }
    void SetRGBA(T red, T green, T blue, T alpha) { r = red; g = green; b = blue; a = alpha; }
    CTaRGB<T> GetRGB() const { return CTaRGB<T>(r, g, b); }
    // The largest of red, green and blue (alpha is not considered).
    T GetHighestChannelValue() const
    {
        const T m = r > g ? r : g;
        return m > b ? m : b;
    }

    // 0 red, 1 green, 2 blue, any other index alpha.
    T& operator[](unsigned int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    T operator[](unsigned int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    void ClampR(T lower, T upper) { TaColorChannel::ClampUpperFirst(r, lower, upper); }
    void ClampG(T lower, T upper) { TaColorChannel::ClampUpperFirst(g, lower, upper); }
    void ClampB(T lower, T upper) { TaColorChannel::ClampUpperFirst(b, lower, upper); }
    void ClampA(T lower, T upper) { TaColorChannel::ClampUpperFirst(a, lower, upper); }
    void ClampRGB(T lower, T upper)
    {
        ClampR(lower, upper);
        ClampG(lower, upper);
        ClampB(lower, upper);
    }
    void ClampRGBA(T lower, T upper)
    {
        ClampRGB(lower, upper);
        ClampA(lower, upper);
    }

    // this = from + (to - from) t per channel (see TaColorChannel::Lerp).
    void Lerp(const CTaRGBA& from, const CTaRGBA& to, float t)
    {
        r = TaColorChannel::Lerp(from.r, to.r, t);
        g = TaColorChannel::Lerp(from.g, to.g, t);
        b = TaColorChannel::Lerp(from.b, to.b, t);
        a = TaColorChannel::Lerp(from.a, to.a, t);
    }
};

template <class T>
class CTaARGB : public TTaColor4Arithmetic<CTaARGB<T>, T>
{
public:
    static constexpr unsigned int e_max = 4;

    T a;
    T r;
    T g;
    T b;

    CTaARGB() = default;  // channels unset
    // Channels in the logical order red, green, blue, alpha.
    constexpr CTaARGB(T red, T green, T blue, T alpha) : a(alpha), r(red), g(green), b(blue) {}
    constexpr CTaARGB(const CTaRGB<T>& rgb, T alpha) : a(alpha), r(rgb.r), g(rgb.g), b(rgb.b) {}

    T GetR() const { return r; }
    T GetG() const { return g; }
    T GetB() const { return b; }
    T GetA() const { return a; }
    void SetR(T v) { r = v; }
    void SetG(T v) { g = v; }
    void SetB(T v) { b = v; }
    void SetA(T v) { a = v; }
    void SetRGB(T red, T green, T blue) { r = red; g = green; b = blue; }
    // Arguments in the order red, green, blue, alpha despite the name.
    void SetARGB(T red, T green, T blue, T alpha) { r = red; g = green; b = blue; a = alpha; }

    // 0 red, 1 green, 2 blue, any other index alpha.
    T& operator[](unsigned int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    // 0 red, 1 green, 2 blue, 3 alpha, any larger index the value 0.
    T operator[](unsigned int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : (i == 3 ? a : T(0)))); }

    void ClampR(T lower, T upper) { TaColorChannel::ClampLowerFirst(r, lower, upper); }
    void ClampG(T lower, T upper) { TaColorChannel::ClampLowerFirst(g, lower, upper); }
    void ClampB(T lower, T upper) { TaColorChannel::ClampLowerFirst(b, lower, upper); }
    void ClampA(T lower, T upper) { TaColorChannel::ClampLowerFirst(a, lower, upper); }
    void ClampRGB(T lower, T upper)
    {
        ClampR(lower, upper);
        ClampG(lower, upper);
        ClampB(lower, upper);
    }
    void ClampARGB(T lower, T upper)
    {
        ClampA(lower, upper);
        ClampRGB(lower, upper);
    }
};

template <class T>
class CTaBGR
{
public:
    static constexpr unsigned int e_max = 3;

    T b;
    T g;
    T r;

    CTaBGR() = default;  // channels unset
    // Channels in the logical order red, green, blue.
    constexpr CTaBGR(T red, T green, T blue) : b(blue), g(green), r(red) {}

    T GetR() const { return r; }
    T GetG() const { return g; }
    T GetB() const { return b; }
    void SetR(T v) { r = v; }
    void SetG(T v) { g = v; }
    void SetB(T v) { b = v; }
    // Arguments in the order red, green, blue despite the name.
    void SetBGR(T red, T green, T blue) { r = red; g = green; b = blue; }

    // 0 red, 1 green, any other index blue.
    T& operator[](unsigned int i) { return i == 0 ? r : (i == 1 ? g : b); }
    T operator[](unsigned int i) const { return i == 0 ? r : (i == 1 ? g : b); }

    void operator+=(const CTaBGR& c) { *this = *this + c; }
    void operator-=(const CTaBGR& c) { *this = *this - c; }
    void operator*=(const CTaBGR& c) { *this = *this * c; }
    void operator/=(const CTaBGR& c) { *this = *this / c; }
    void operator+=(T s) { *this = *this + s; }
    void operator-=(T s) { *this = *this - s; }
    void operator*=(T s) { *this = *this * s; }
    void operator/=(T s) { *this = *this / s; }

    CTaBGR operator+(const CTaBGR& c) const
    {
        using namespace TaColorChannel;
        return CTaBGR(Add(r, c.r), Add(g, c.g), Add(b, c.b));
    }
    CTaBGR operator-(const CTaBGR& c) const
    {
        using namespace TaColorChannel;
        return CTaBGR(Sub(r, c.r), Sub(g, c.g), Sub(b, c.b));
    }
    CTaBGR operator*(const CTaBGR& c) const
    {
        using namespace TaColorChannel;
        return CTaBGR(Mul(r, c.r), Mul(g, c.g), Mul(b, c.b));
    }
    CTaBGR operator/(const CTaBGR& c) const
    {
        using namespace TaColorChannel;
        return CTaBGR(Div(r, c.r), Div(g, c.g), Div(b, c.b));
    }
    CTaBGR operator+(T s) const { return *this + CTaBGR(s, s, s); }
    CTaBGR operator-(T s) const { return *this - CTaBGR(s, s, s); }
    CTaBGR operator*(T s) const { return *this * CTaBGR(s, s, s); }
    CTaBGR operator/(T s) const
    {
        using namespace TaColorChannel;
        return CTaBGR(DivScalar(r, s), DivScalar(g, s), DivScalar(b, s));
    }

    bool operator==(const CTaBGR& c) const { return b == c.b && g == c.g && r == c.r; }
    bool operator!=(const CTaBGR& c) const { return !(*this == c); }

    T DotProduct(T x, T y, T z) const { return TaColorChannel::Dot(r, g, b, x, y, z); }
    T DotProduct(const CTaBGR& c) const { return TaColorChannel::Dot(r, g, b, c.r, c.g, c.b); }
    T GetLuminance() const { return TaColorChannel::Luminance(r, g, b); }
    void SetGrayScale()
    {
        const T l = GetLuminance();
        r = g = b = l;
    }

    void ClampR(T lower, T upper) { TaColorChannel::ClampLowerFirst(r, lower, upper); }
    void ClampG(T lower, T upper) { TaColorChannel::ClampLowerFirst(g, lower, upper); }
    void ClampB(T lower, T upper) { TaColorChannel::ClampLowerFirst(b, lower, upper); }
    void ClampBGR(T lower, T upper)
    {
        ClampR(lower, upper);
        ClampG(lower, upper);
        ClampB(lower, upper);
    }
};

// Named float colours (red, green, blue[, alpha]).
inline constexpr CTaARGB<float> CTaARGBf_BLACK(0.0f, 0.0f, 0.0f, 1.0f);
inline constexpr CTaARGB<float> CTaARGBf_WHITE(1.0f, 1.0f, 1.0f, 1.0f);
inline constexpr CTaARGB<float> CTaARGBf_RED(1.0f, 0.0f, 0.0f, 1.0f);
inline constexpr CTaARGB<float> CTaARGBf_GREEN(0.0f, 1.0f, 0.0f, 1.0f);
inline constexpr CTaARGB<float> CTaARGBf_BLUE(0.0f, 0.0f, 1.0f, 1.0f);
inline constexpr CTaARGB<float> CTaARGBf_NULL(0.0f, 0.0f, 0.0f, 0.0f);
inline constexpr CTaBGR<float> CTaBGRf_BLACK(0.0f, 0.0f, 0.0f);
inline constexpr CTaBGR<float> CTaBGRf_WHITE(1.0f, 1.0f, 1.0f);
inline constexpr CTaBGR<float> CTaBGRf_RED(1.0f, 0.0f, 0.0f);
inline constexpr CTaBGR<float> CTaBGRf_GREEN(0.0f, 1.0f, 0.0f);
inline constexpr CTaBGR<float> CTaBGRf_BLUE(0.0f, 0.0f, 1.0f);

// Packs a float colour into the 32-bit vertex and line colour 0xAARRGGBB:
// each channel times 255, truncated toward zero (0.5 gives 127, 1 gives 255).
// Channels are clamped to [0, 1] first (NaN counts as 0) so that an
// out-of-range value cannot spill into its neighbours' bytes.
uint32_t TaConvertRGBAToARGB(const CTaRGBA<float>& color);

// The twelve classes are instantiated once in TaColor.cpp.
extern template class CTaRGB<float>;
extern template class CTaRGB<unsigned char>;
extern template class CTaRGB<unsigned short>;
extern template class CTaRGBA<float>;
extern template class CTaRGBA<unsigned char>;
extern template class CTaRGBA<unsigned short>;
extern template class CTaARGB<float>;
extern template class CTaARGB<unsigned char>;
extern template class CTaARGB<unsigned short>;
extern template class CTaBGR<float>;
extern template class CTaBGR<unsigned char>;
extern template class CTaBGR<unsigned short>;
