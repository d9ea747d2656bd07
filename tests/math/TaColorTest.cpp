/*
 * Pins the arithmetic of the colour templates over byte, 16-bit and float channels. The layouts
 * (RGB, RGBA, BGR, ARGB) share operator names but differ in memory order, in indexing past the
 * last channel and in how they clamp, so a case is often repeated per layout. Each test builds its
 * own values and shares no state, so order does not matter. Most expectations are exact, floats
 * included, which holds because the inputs are mostly exact in binary or take the same path on
 * both sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "math/TaColor.h"

namespace TaColorTestLocal
{
using CRGB8 = CTaRGB<unsigned char>;
using CRGBA8 = CTaRGBA<unsigned char>;
using CRGB16 = CTaRGB<unsigned short>;

TEST(TaColor, IntegerChannelsWrapWithoutSaturation)
{
    // Results are kept modulo 256: 200 * 2 = 400, and 400 - 256 = 144.
    EXPECT_EQ(CRGB8(200, 100, 50) * 2, CRGB8(144, 200, 100));
    CRGB8 c(250, 0, 10);
    c += 10;
    EXPECT_EQ(c, CRGB8(4, 10, 20));
    // Going below zero wraps too: 4 - 20 = -16 becomes 240, and 10 - 20 = -10 becomes 246.
    c -= 20;
    EXPECT_EQ(c, CRGB8(240, 246, 0));
    EXPECT_EQ(CRGB8(200, 100, 50) + CRGB8(100, 200, 250), CRGB8(44, 44, 44));
    EXPECT_EQ(CRGB8(1, 2, 3) - CRGB8(2, 2, 2), CRGB8(255, 0, 1));
    // 65535 squared is 4294836225, more than the signed int that unsigned short promotes to can
    // hold, so the product needs an unsigned type to give 1 without undefined behaviour. 300 * 300
    // = 90000 leaves 24464.
    EXPECT_EQ(CRGB16(65535, 300, 2) * CRGB16(65535, 300, 2), CRGB16(1, 24464, 4));
    EXPECT_EQ(CTaRGBA<unsigned short>(65535, 1, 2, 3) + 1, CTaRGBA<unsigned short>(0, 2, 3, 4));
    EXPECT_EQ(CTaARGB<unsigned char>(200, 1, 2, 128) * 2, CTaARGB<unsigned char>(144, 2, 4, 0));
    EXPECT_EQ(CTaBGR<unsigned char>(255, 0, 0) + CTaBGR<unsigned char>(1, 0, 0), CTaBGR<unsigned char>(0, 0, 0));

    // Integer division truncates; a zero divisor gives the channel's maximum.
    EXPECT_EQ(CRGB8(200, 100, 51) / 2, CRGB8(100, 50, 25));
    EXPECT_EQ(CRGB8(200, 100, 50) / CRGB8(3, 0, 7), CRGB8(66, 255, 7));
    EXPECT_EQ(CRGB16(7, 8, 9) / 0, CRGB16(65535, 65535, 65535));

    EXPECT_EQ(CRGB8(200, 100, 50).DotProduct(2, 1, 1), 38);  // 400 + 100 + 50 = 550 wraps to 38
}

TEST(TaColor, LogicalChannelOrderAndMemoryOrder)
{
    // The constructor and the index both take red first; only the storage is reversed, so the
    // first float in memory is blue, 3.
    const CTaBGR<float> bgr(1, 2, 3);
    EXPECT_EQ(bgr.GetR(), 1.0f);
    EXPECT_EQ(bgr[0], 1.0f);
    EXPECT_EQ(bgr.GetB(), 3.0f);
    EXPECT_EQ(bgr[2], 3.0f);
    float first;
    std::memcpy(&first, &bgr, sizeof(first));
    EXPECT_EQ(first, 3.0f);

    CTaARGB<float> argb(0.1f, 0.2f, 0.3f, 0.4f);
    float memory[4];
    std::memcpy(memory, &argb, sizeof(memory));
    EXPECT_EQ(memory[0], 0.4f);
    EXPECT_EQ(memory[1], 0.1f);
    EXPECT_EQ(memory[2], 0.2f);
    EXPECT_EQ(memory[3], 0.3f);
    // The non-const index returns a reference, so an index past the end must still land on a real
    // channel.
    EXPECT_EQ(&argb[7], &argb.a);  // non-const: alpha
    // The const reference selects the const overload, which differs from the one above only beyond
    // index 3.
    const CTaARGB<float>& constArgb = argb;
    EXPECT_EQ(constArgb[3], 0.4f);
    EXPECT_EQ(constArgb[7], 0.0f);  // const: 0 beyond alpha

    const CTaRGB<float> rgb(1, 2, 3);
    EXPECT_EQ(rgb[5], 3.0f);  // three channels: blue
    CTaRGBA<float> rgba(1, 2, 3, 4);
    EXPECT_EQ(rgba[5], 4.0f);  // alpha
    EXPECT_EQ(&rgba[9], &rgba.a);
    CTaBGR<unsigned char> bgr8(1, 2, 3);
    EXPECT_EQ(&bgr8[3], &bgr8.b);

    CTaARGB<float> set;
    set.SetARGB(1, 2, 3, 4);  // red, green, blue, alpha despite the name
    EXPECT_EQ(set, CTaARGB<float>(1, 2, 3, 4));
    EXPECT_EQ(set.GetA(), 4.0f);
    CTaBGR<float> setBgr;
    setBgr.SetBGR(1, 2, 3);
    EXPECT_EQ(setBgr, bgr);
    EXPECT_EQ(CTaRGBA<float>(CTaRGB<float>(1, 2, 3), 4), rgba);
    EXPECT_EQ(CTaARGB<float>(CTaRGB<float>(1, 2, 3), 4), set);
    EXPECT_EQ(rgba.GetRGB(), rgb);
    rgba.GetR() = 9.0f;  // the non-const accessor is a reference
    EXPECT_EQ(rgba.r, 9.0f);

    EXPECT_EQ(CTaARGBf_RED, CTaARGB<float>(1, 0, 0, 1));
    EXPECT_EQ(CTaARGBf_BLACK.a, 1.0f);
    EXPECT_EQ(CTaARGBf_NULL.a, 0.0f);
    EXPECT_EQ(CTaBGRf_BLUE.b, 1.0f);
    EXPECT_EQ(CTaBGRf_BLUE.r, 0.0f);
    EXPECT_EQ(CTaBGRf_WHITE, CTaBGR<float>(1, 1, 1));
}

TEST(TaColor, ClampsDifferWhenTheBoundsCross)
{
    CTaRGB<float> rgb(0.1f, 0.4f, 0.9f);
    // 0.1 is raised to 0.5, then cut to 0.2; 0.9 is cut straight to 0.2.
    rgb.ClampRGB(0.5f, 0.2f);  // lower first: upper wins
    EXPECT_EQ(rgb, CTaRGB<float>(0.2f, 0.2f, 0.2f));
    CTaRGBA<float> rgba(0.1f, 0.4f, 0.9f, 0.7f);
    // 0.9 is cut to 0.2, then raised to 0.5, so every colour channel ends at the lower bound.
    rgba.ClampRGB(0.5f, 0.2f);  // upper first: lower wins, alpha untouched
    EXPECT_EQ(rgba, CTaRGBA<float>(0.5f, 0.5f, 0.5f, 0.7f));

    const float nan = std::nanf("");
    CTaRGBA<float> nanRgba(nan, 0, 0, 0);
    // NaN fails every ordered comparison, so the way each layout words its test decides whether
    // NaN is replaced or passes through.
    nanRgba.ClampR(0.0f, 1.0f);
    EXPECT_EQ(nanRgba.r, 1.0f);  // NaN becomes upper
    nanRgba.r = nan;
    nanRgba.ClampR(1.0f, 1.0f);
    EXPECT_EQ(nanRgba.r, 1.0f);
    CTaRGB<float> nanRgb(nan, 0, 0);
    nanRgb.ClampR(0.0f, 1.0f);
    EXPECT_TRUE(std::isnan(nanRgb.r));  // stays NaN

    // With ordered bounds every layout agrees.
    CTaARGB<unsigned char> argb(10, 200, 100, 255);
    // Unlike ClampRGB, this bounds alpha as well: 255 becomes 150.
    argb.ClampARGB(50, 150);
    EXPECT_EQ(argb, CTaARGB<unsigned char>(50, 150, 100, 150));
    CTaRGBA<unsigned char> rgba8(10, 200, 100, 255);
    rgba8.ClampRGBA(50, 150);
    EXPECT_EQ(rgba8, CTaRGBA<unsigned char>(50, 150, 100, 150));
    CTaBGR<float> bgr(-1, 0.5f, 2);
    bgr.ClampBGR(0, 1);
    EXPECT_EQ(bgr, CTaBGR<float>(0, 0.5f, 1));
    CTaRGBA<float> alpha(0, 0, 0, 3);
    alpha.ClampA(0, 1);
    EXPECT_EQ(alpha.a, 1.0f);
}

TEST(TaColor, LuminanceLerpAndDotProducts)
{
    // 0.299 * 200 + 0.587 * 100 + 0.114 * 50 = 124.2, truncated to 124.
    EXPECT_EQ(CRGB8(200, 100, 50).GetLuminance(), 124);
    // Truncation would turn a grey into v - 1 if the weighted sum came out just under v, so every
    // value is tried.
    for (int v = 0; v < 256; ++v)  // a grey keeps its value
        EXPECT_EQ(CRGB8(v, v, v).GetLuminance(), v);
    for (int v = 0; v < 65536; ++v)
        ASSERT_EQ(CRGB16(v, v, v).GetLuminance(), v);
    EXPECT_EQ(CRGB16(65535, 0, 1).GetLuminance(), 19595);  // 19595.079 truncated
    EXPECT_EQ(CTaRGB<float>(1, 0, 0).GetLuminance(), 0.299f);
    CTaRGBA<unsigned char> grey(200, 100, 50, 7);
    grey.SetGrayScale();
    EXPECT_EQ(grey, CTaRGBA<unsigned char>(124, 124, 124, 7));
    EXPECT_EQ(CTaRGBA<float>(0.2f, 0.9f, 0.5f, 1.0f).GetHighestChannelValue(), 0.9f);

    const CRGBA8 from(200, 200, 200, 200), to(100, 100, 100, 100);
    CRGBA8 l;
    l.Lerp(from, to, 0.5f);
    EXPECT_EQ(l, CRGBA8(150, 150, 150, 150));
    l.Lerp(from, to, 0.0f);
    EXPECT_EQ(l, from);
    l.Lerp(from, to, 1.0f);
    EXPECT_EQ(l, to);
    // The scaled difference is truncated before it is added: 255 to 0 gives -127.5, cut to -127,
    // hence 128. Truncating the final sum would give 127.
    l.Lerp(CRGBA8(0, 10, 255, 0), CRGBA8(255, 20, 0, 3), 0.5f);  // signed differences, truncated
    EXPECT_EQ(l, CRGBA8(127, 15, 128, 1));
    l.Lerp(from, to, 3.0f);  // not clamped: 200 - 300 wraps
    EXPECT_EQ(l, CRGBA8(156, 156, 156, 156));
    // The scaled difference is about -1e32, and C++ leaves a plain cast of that to int undefined.
    // The resulting colour is not pinned.
    l.Lerp(from, to, 1e30f);  // a wild step cannot overflow the conversion
    CTaRGBA<float> lf;
    lf.Lerp(CTaRGBA<float>(0, 0, 0, 0), CTaRGBA<float>(1, 2, 4, 8), 0.25f);
    EXPECT_EQ(lf, CTaRGBA<float>(0.25f, 0.5f, 1, 2));

    // Three weights leave alpha out (1 + 2 + 3); the four-weight form adds it.
    EXPECT_EQ(CTaRGBA<float>(1, 2, 3, 4).DotProduct(1, 1, 1), 6.0f);
    EXPECT_EQ(CTaRGBA<float>(1, 2, 3, 4).DotProduct(1, 1, 1, 1), 10.0f);
    EXPECT_EQ(CTaRGBA<float>(1, 2, 3, 4).DotProduct(CTaRGBA<float>(1, 1, 1, 2)), 14.0f);
    EXPECT_EQ(CTaARGB<float>(1, 2, 3, 4).DotProduct(CTaARGB<float>(1, 1, 1, 2)), 14.0f);
    EXPECT_EQ(CTaBGR<float>(1, 2, 3).DotProduct(CTaBGR<float>(3, 2, 1)), 10.0f);
}

TEST(TaColor, FloatArithmeticAndEquality)
{
    CTaRGBA<float> c(0.5f, 1.0f, 2.0f, 4.0f);
    EXPECT_EQ(c / 4.0f, CTaRGBA<float>(0.125f, 0.25f, 0.5f, 1.0f));
    EXPECT_EQ(c / CTaRGBA<float>(1, 2, 4, 8), CTaRGBA<float>(0.5f, 0.5f, 0.5f, 0.5f));
    const float inf = INFINITY;
    // Float channels follow IEEE division and give infinity, where integer channels give their
    // maximum.
    EXPECT_EQ(CTaRGB<float>(1, 2, 3) / 0.0f, CTaRGB<float>(inf, inf, inf));
    c *= 2.0f;
    c -= CTaRGBA<float>(1, 1, 1, 1);
    EXPECT_EQ(c, CTaRGBA<float>(0, 1, 3, 7));
    EXPECT_TRUE(c != CTaRGBA<float>(0, 1, 3, 8));  // alpha takes part

    CTaRGBA<float> withNan(0, 0, 0, std::nanf(""));
    // Both operators are checked because != must stay the exact opposite of == even when a channel
    // is NaN.
    EXPECT_FALSE(withNan == withNan);
    EXPECT_TRUE(withNan != withNan);
}

TEST(TaColor, ConvertRGBAToARGB)
{
    struct Case
    {
        CTaRGBA<float> color;
        uint32_t packed;
    };
    // Bytes run alpha, red, green, blue from the top. A channel is scaled by 255 and truncated, so
    // 0.5 gives 127.5 and then 7F, while 0.2 gives 51, which is 33. In the last case 2 becomes FF,
    // and both -1 and NaN become 00.
    const Case cases[] = {
        {{1, 0.5f, 0, 1}, 0xFFFF7F00u},
        {{0, 0, 0, 0}, 0x00000000u},
        {{1, 1, 1, 1}, 0xFFFFFFFFu},
        {{0.2f, 0.4f, 0.6f, 0.8f}, 0xCC336699u},
        // Out of range and NaN channels are clamped to their own byte.
        {{2, -1, std::nanf(""), 0.5f}, 0x7FFF0000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaConvertRGBAToARGB(c.color), c.packed) << std::hex << c.packed;
}

}  // namespace TaColorTestLocal
