/*
 * Turns counter ticks into frame times in float milliseconds. InternalUpdate does the measuring
 * for Update, Pause and Resume, and each call ends one interval and begins the next at
 * m_lastElapsed. Time spent paused stays in m_absolute and is taken off through m_pausedOffset
 * when a time is read.
 */
#include "core/TaTimer.h"

#include "platform/os/TaOsTime.h"

namespace
{
class CTaSystemTimerClock final : public ITaTimerClock
{
public:
    int64_t GetCounter() const override { return TaOsGetPerformanceCounter(); }
    int64_t GetFrequency() const override { return TaOsGetPerformanceFrequency(); }
};

// One frame at 30 Hz: the float nearest to 1000 / 30.
constexpr float TA_TIMER_FIRST_SMOOTH_DELTA = 33.333332f;
constexpr float TA_TIMER_NEW_WEIGHT = 0.2f;
constexpr float TA_TIMER_OLD_WEIGHT = 0.8f;

int64_t TaTimerSafeFrequency(const ITaTimerClock* clock)
{
    // The value is used as a divisor, so zero or a negative frequency becomes 1.
    const int64_t frequency = clock->GetFrequency();
    return frequency > 0 ? frequency : 1;
}

// ticks / frequency x 1000 in extended precision, stored as float.
float TaTimerTicksToMilliseconds(int64_t ticks, int64_t frequency)
{
    return static_cast<float>(static_cast<long double>(ticks) / static_cast<long double>(frequency) * 1000.0L);
}
} // namespace

const ITaTimerClock* TaGetSystemTimerClock()
{
    static const CTaSystemTimerClock clock;
    return &clock;
}

CTaTimer* CTaTimer::GetInstance()
{
    static CTaTimer instance;
    return &instance;
}

CTaTimer::CTaTimer(const ITaTimerClock* clock) : m_clock(clock ? clock : TaGetSystemTimerClock())
{
    m_start = m_clock->GetCounter();
    m_frequency = TaTimerSafeFrequency(m_clock);
}

void CTaTimer::InternalUpdate()
{
    // Differences are taken in whole ticks and converted afterwards, so float rounding does not
    // build up from frame to frame.
    const int64_t elapsed = m_clock->GetCounter() - m_start;
    m_deltaTicks = elapsed - m_lastElapsed;
    m_lastElapsed = elapsed;
    m_absolute = TaTimerTicksToMilliseconds(elapsed, m_frequency);
    m_delta = TaTimerTicksToMilliseconds(m_deltaTicks, m_frequency);
}

void CTaTimer::Update()
{
    if (m_paused)
        return;
    InternalUpdate();
    // A 16 ms frame right after the first update gives 16 x 0.2 + 33.333332 x 0.8, about 29.87 ms.
    if (m_updateCount == 0)
        m_smoothDelta = TA_TIMER_FIRST_SMOOTH_DELTA;
    else
        m_smoothDelta = m_delta * TA_TIMER_NEW_WEIGHT + m_smoothDelta * TA_TIMER_OLD_WEIGHT;
    ++m_updateCount;
}

float CTaTimer::GetCurrent() const
{
    if (m_paused)
        return GetAbsolute();
    const long double live =
        static_cast<long double>(m_clock->GetCounter() - m_start) / static_cast<long double>(m_frequency) * 1000.0L;
    return static_cast<float>(live - static_cast<long double>(m_pausedOffset));
}

void CTaTimer::Reset()
{
    m_updateCount = 0;
    m_start = m_clock->GetCounter();
    m_frequency = TaTimerSafeFrequency(m_clock);
    m_lastElapsed = 0;
}

void CTaTimer::SetClock(const ITaTimerClock* clock)
{
    m_clock = clock ? clock : TaGetSystemTimerClock();
    m_paused = false;
    m_pausedOffset = 0.0f;
    m_absolute = 0.0f;
    m_delta = 0.0f;
    m_smoothDelta = 0.0f;
    m_deltaTicks = 0;
    Reset();
}

// A second Pause or a Resume without Pause changes nothing: otherwise the
// paused time would be counted as running time, or running time removed.
void CTaTimer::Pause()
{
    if (m_paused)
        return;
    m_paused = true;
    // Closes the running interval here, so that the delta measured in Resume covers the paused
    // time alone.
    InternalUpdate();
}

void CTaTimer::Resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    InternalUpdate();
    // Paused at 1000 ms and resumed at 1500 ms, m_delta is 500 and GetAbsolute gives 1500 - 500 =
    // 1000 again.
    m_pausedOffset += m_delta;
}
