// CTaMemCounter: bytes of RAM and VRAM in use by a group of resources, with
// the peaks reached and the number of live allocations. Five unsigned 32-bit
// counters; arithmetic wraps modulo 2^32 and peaks compare unsigned.
#pragma once

#include <cstdint>

class CTaMemCounter
{
public:
    void Add(uint32_t ram, uint32_t vram)
    {
        m_amountRAM += ram;
        m_amountVRAM += vram;
        ++m_count;
        if (m_amountRAM > m_peakRAM)
            m_peakRAM = m_amountRAM;
        if (m_amountVRAM > m_peakVRAM)
            m_peakVRAM = m_amountVRAM;
    }

    // The peaks stay.
    void Sub(uint32_t ram, uint32_t vram)
    {
        m_amountRAM -= ram;
        m_amountVRAM -= vram;
        --m_count;
    }

    uint32_t AmountRAM() const { return m_amountRAM; }
    uint32_t AmountVRAM() const { return m_amountVRAM; }
    uint32_t PeakRAM() const { return m_peakRAM; }
    uint32_t PeakVRAM() const { return m_peakVRAM; }
    uint32_t Count() const { return m_count; }
    uint32_t AmountTotal() const { return m_amountRAM + m_amountVRAM; }
    // The sum of the two separate peaks.
    uint32_t PeakTotal() const { return m_peakRAM + m_peakVRAM; }

private:
    uint32_t m_amountRAM = 0;
    uint32_t m_amountVRAM = 0;
    uint32_t m_peakRAM = 0;
    uint32_t m_peakVRAM = 0;
    uint32_t m_count = 0;
};
