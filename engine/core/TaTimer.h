// CTaTimer: the frame clock, in float milliseconds, on the monotonic
// high-resolution counter.
//
// The process-wide instance (GetInstance) is updated once per frame by the
// application; its smoothed frame time is the engine's time step:
// 33.333332 ms after the first update whatever was measured (one frame at
// 30 Hz), afterwards 0.2 x the new frame time + 0.8 x the previous smoothed
// value in single precision. Objects may also own a private timer. While
// paused both frame times read 0 and the paused time is later removed from
// absolute times. No allocation; one counter read per update.
//
// The counter comes from an ITaTimerClock: the system's monotonic clock by
// default, or one a test injects to control time exactly.
#pragma once

#include <cstdint>

// A source of counter ticks. Implementations must outlive the timers that
// use them.
class ITaTimerClock
{
public:
    virtual ~ITaTimerClock() = default;
    // Ticks since an unspecified start.
    virtual int64_t GetCounter() const = 0;
    // Ticks per second (positive).
    virtual int64_t GetFrequency() const = 0;
};

// The system's monotonic high-resolution clock (a process-wide object).
const ITaTimerClock* TaGetSystemTimerClock();

class CTaTimer
{
public:
    // The process-wide frame timer, created on first use.
    static CTaTimer* GetInstance();

    // Starts running now. A null clock means the system clock.
    explicit CTaTimer(const ITaTimerClock* clock = nullptr);
    virtual ~CTaTimer() = default;

    // Once per frame: nothing while paused; otherwise measures the frame and
    // smooths it.
    void Update();

    // ms from the start to the last update, without paused time.
    float GetAbsolute() const { return m_absolute - m_pausedOffset; }
    // ms from the start to now, without paused time (GetAbsolute while paused).
    float GetCurrent() const;
    // ms between the last two updates; 0 while paused.
    float GetDelta() const { return m_paused ? 0.0f : m_delta; }
    // The smoothed frame time in ms; 0 while paused.
    float GetSmoothDelta() const { return m_paused ? 0.0f : m_smoothDelta; }
    uint64_t GetUpdateCount() const { return m_updateCount; }
    // The next Update restarts the smoothing.
    void ResetUpdateCount() { m_updateCount = 0; }

    // Restarts the counting from now: the update count, the start, the
    // frequency and the last measured point (so the next delta is the time
    // since the reset).
    void Reset();

    // Reads a different counter from now on (null: the system clock) and
    // starts afresh: running, nothing paused, absolute time 0 until the next
    // update, then counted as Reset does. For tests that drive the
    // process-wide frame timer.
    void SetClock(const ITaTimerClock* clock);

    void Pause();
    // Removes the time spent paused from absolute times and from the next delta.
    void Resume();
    bool IsPaused() const { return m_paused; }

private:
    // Measures absolute and delta from the counter.
    void InternalUpdate();

    bool m_paused = false;
    float m_pausedOffset = 0.0f;
    uint64_t m_updateCount = 0;
    float m_absolute = 0.0f;
    float m_delta = 0.0f;
    float m_smoothDelta = 0.0f;
    int64_t m_start = 0;
    int64_t m_lastElapsed = 0;
    int64_t m_deltaTicks = 0;
    int64_t m_frequency = 1;
    const ITaTimerClock* m_clock = nullptr;
};
