// CTaRandomValue: a seedable linear congruential generator for gameplay
// randomness (particles, sound variations, random vectors). One 32-bit
// state; each call advances it exactly once:
//   seed = seed * 1103515245 + 12345 (wrapping), value = (seed >> 16) & 0x7FFF.
// The same seed always gives the same sequence on every platform.
#pragma once

#include <bit>
#include <cstdint>

class CTaRandomValue
{
public:
    // The single-precision constant nearest to 1/32767 (bit pattern 0x38000100).
    static constexpr float INV_MAX = std::bit_cast<float>(0x38000100u);

    CTaRandomValue() = default;
    explicit CTaRandomValue(int32_t seed) : m_seed(seed) {}
    virtual ~CTaRandomValue() = default;
    CTaRandomValue(const CTaRandomValue&) = default;
    CTaRandomValue& operator=(const CTaRandomValue&) = default;

    void Reseed(int32_t seed) { m_seed = seed; }
    int32_t GetSeed() const { return m_seed; }

    // 0 to 32767.
    int32_t GetNextInt()
    {
        m_seed = static_cast<int32_t>(static_cast<uint32_t>(m_seed) * 1103515245u + 12345u);
        return static_cast<int32_t>((static_cast<uint32_t>(m_seed) >> 16) & 0x7FFFu);
    }

    // 0 to max, max included.
    float GetNextFloat(float max)
    {
        const long double r = GetNextInt();
        return static_cast<float>(r * max * INV_MAX);
    }

    // min to max, both included.
    float GetNextFloat(float min, float max)
    {
        const long double r = GetNextInt();
        return static_cast<float>(min + r * (static_cast<long double>(max) - min) * INV_MAX);
    }

    // -range to +range.
    float GetNextFloatCentered(float range)
    {
        const long double r = GetNextInt();
        return static_cast<float>((r * INV_MAX - 0.5L) * range * 2.0L);
    }

private:
    int32_t m_seed = 0;
};
