// TaHalf.h -- IEEE 754 binary16 ("half precision") values stored as uint16_t,
// and their exact conversions to and from 32-bit floats.
//
// Float to half rounds to nearest, ties to even; values beyond the largest
// half (65504) round to infinity, values below the smallest subnormal
// (2^-24) round to a signed zero, NaN stays NaN (quiet, sign kept). Half to
// float is exact. Plain bit arithmetic: no tables, no allocation.
#pragma once

#include <cstdint>
#include <cstring>

inline uint16_t TaFloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const uint32_t magnitude = bits & 0x7fffffffu;

    if (magnitude >= 0x7f800000u) // infinity or NaN
    {
        const uint16_t nan = magnitude > 0x7f800000u ? static_cast<uint16_t>(0x0200u | ((magnitude >> 13) & 0x03ffu)) : 0;
        return static_cast<uint16_t>(sign | 0x7c00u | nan);
    }
    if (magnitude >= 0x477ff000u) // rounds to 65520 or above: infinity
        return static_cast<uint16_t>(sign | 0x7c00u);
    if (magnitude >= 0x38800000u) // normal half (2^-14 and above)
    {
        // Rebias the exponent (127 -> 15) and round the 13 dropped bits to even.
        const uint32_t rebased = magnitude - (112u << 23);
        const uint32_t rounded = rebased + 0x0fffu + ((rebased >> 13) & 1u);
        return static_cast<uint16_t>(sign | (rounded >> 13));
    }
    if (magnitude < 0x33000000u) // below half the smallest subnormal: zero
        return sign;
    // Subnormal half: the mantissa with its hidden bit, shifted into place,
    // rounded to even on the bits shifted out.
    const uint32_t exponent = magnitude >> 23;
    const uint32_t mantissa = (magnitude & 0x007fffffu) | 0x00800000u;
    const uint32_t shift = 126u - exponent; // 14 .. 24
    const uint32_t kept = mantissa >> shift;
    const uint32_t rest = mantissa & ((1u << shift) - 1u);
    const uint32_t halfway = 1u << (shift - 1u);
    const uint32_t result = kept + ((rest > halfway || (rest == halfway && (kept & 1u))) ? 1u : 0u);
    return static_cast<uint16_t>(sign | result);
}

// For values a reader takes as plain numbers (bone matrices in a half-float
// texture): the exponent field 31 would read as infinity or NaN, so finite
// magnitudes above 65504 and infinities become +-65504 and NaN becomes 0
// before the conversion above.
inline uint16_t TaFloatToHalfFinite(float value)
{
    if (value != value)
        return 0;
    if (value > 65504.0f)
        value = 65504.0f;
    else if (value < -65504.0f)
        value = -65504.0f;
    return TaFloatToHalf(value);
}

inline float TaHalfToFloat(uint16_t half)
{
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1fu;
    uint32_t mantissa = half & 0x03ffu;
    uint32_t bits;
    if (exponent == 0x1fu)
    {
        bits = sign | 0x7f800000u | (mantissa << 13);
    }
    else if (exponent != 0)
    {
        bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
    }
    else if (mantissa == 0)
    {
        bits = sign;
    }
    else
    {
        // Subnormal: normalise the mantissa.
        uint32_t e = 113u;
        while ((mantissa & 0x0400u) == 0)
        {
            mantissa <<= 1;
            --e;
        }
        bits = sign | (e << 23) | ((mantissa & 0x03ffu) << 13);
    }
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
