// CTaPerformanceTimer: a start/stop stopwatch on the timer clock (by default
// the system's monotonic high-resolution counter). Two counter values, no
// allocation.
#pragma once

#include "core/TaTimer.h"

#include <cstdint>

class CTaPerformanceTimer
{
public:
    // A null clock means the system clock.
    explicit CTaPerformanceTimer(const ITaTimerClock* clock = nullptr);

    void Start();
    void Stop();

    // Ticks from Start to Stop (the full 64-bit difference).
    uint64_t GetTicksCount() const;
    // Ticks per second, asked of the clock at each call.
    uint64_t GetFrequency() const;
    // Whole milliseconds from Start to Stop: ticks x 1000 / frequency,
    // truncated in integer arithmetic.
    float GetMilliseconds() const;

private:
    int64_t m_start = 0;
    int64_t m_stop = 0;
    const ITaTimerClock* m_clock = nullptr;
};
