#include "core/TaPerformanceTimer.h"

CTaPerformanceTimer::CTaPerformanceTimer(const ITaTimerClock* clock)
    : m_clock(clock ? clock : TaGetSystemTimerClock())
{
}

void CTaPerformanceTimer::Start() { m_start = m_clock->GetCounter(); }

void CTaPerformanceTimer::Stop() { m_stop = m_clock->GetCounter(); }

uint64_t CTaPerformanceTimer::GetTicksCount() const
{
    // The whole 64-bit difference: with a nanosecond counter, 32 bits of
    // ticks would wrap after 4.3 seconds.
    return static_cast<uint64_t>(m_stop) - static_cast<uint64_t>(m_start);
}

uint64_t CTaPerformanceTimer::GetFrequency() const
{
    const int64_t frequency = m_clock->GetFrequency();
    return frequency > 0 ? static_cast<uint64_t>(frequency) : 1u;
}

float CTaPerformanceTimer::GetMilliseconds() const
{
    const uint64_t ticks = GetTicksCount();
    const uint64_t frequency = GetFrequency();
    // ticks x 1000 / frequency without overflowing the product.
    const uint64_t whole = ticks / frequency;
    const uint64_t rest = ticks % frequency;
    return static_cast<float>(whole * 1000u + rest * 1000u / frequency);
}
