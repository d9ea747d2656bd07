// A test clock for the process-wide frame timer: the counter is set in
// milliseconds; SetNow updates the timer.
#pragma once

#include "core/TaTimer.h"

#include <cstdint>

namespace ta_test_support
{

class CManualClock : public ITaTimerClock
{
public:
    int64_t GetCounter() const override { return m_now; }
    int64_t GetFrequency() const override { return 1000; }
    // Drives the frame timer from this clock, starting at 0 ms.
    void Attach()
    {
        m_now = 0;
        CTaTimer::GetInstance()->SetClock(this);
    }
    static void Detach() { CTaTimer::GetInstance()->SetClock(nullptr); }
    void SetNow(int64_t milliseconds)
    {
        m_now = milliseconds;
        CTaTimer::GetInstance()->Update();
    }

private:
    int64_t m_now = 0;
};

// Attaches a clock at 0 ms for the scope and detaches it at the end.
class CScopedManualClock
{
public:
    CScopedManualClock() { m_clock.Attach(); }
    ~CScopedManualClock() { CManualClock::Detach(); }
    CScopedManualClock(const CScopedManualClock&) = delete;
    CScopedManualClock& operator=(const CScopedManualClock&) = delete;
    void SetNow(int64_t milliseconds) { m_clock.SetNow(milliseconds); }

private:
    CManualClock m_clock;
};

}  // namespace ta_test_support
