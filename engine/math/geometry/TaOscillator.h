// CTaOscillator: a cosine wave, amplitude cos(2π frequency t + phase) +
// offset, read at a given time or on its own clock.
//
// Holds its own CTaTimer, started when the oscillator is built and updated
// only when GetValue() reads it; pause or reset it through GetTimer(). The
// parameters are zero by default, which reads 0 at all times. Copies copy
// the timer's state and the parameters. No allocation.
#pragma once

#include "core/TaTimer.h"

class CTaOscillator
{
public:
    CTaOscillator() : m_amplitude(0.0f), m_offset(0.0f), m_frequency(0.0f), m_phase(0.0f) {}
    // The same on a given clock (tests; the clock must outlive the oscillator).
    explicit CTaOscillator(const ITaTimerClock* clock)
        : m_timer(clock), m_amplitude(0.0f), m_offset(0.0f), m_frequency(0.0f), m_phase(0.0f)
    {
    }

    // Amplitude (peak deviation), offset (centre), frequency (cycles per
    // second), phase (radians inside the cosine).
    void Set(float amplitude, float offset, float frequency, float phase)
    {
        m_amplitude = amplitude;
        m_offset = offset;
        m_frequency = frequency;
        m_phase = phase;
    }
    // The wave at timeMs milliseconds.
    float GetValue(float timeMs) const;
    // Updates the own timer and reads the wave at its absolute time.
    float GetValue();

    CTaTimer& GetTimer() { return m_timer; }

private:
    CTaTimer m_timer;
    float m_amplitude;
    float m_offset;
    float m_frequency;
    float m_phase;
};
