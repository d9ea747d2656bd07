/*
 * Evaluates a cosine wave at a given time; the overload without a time refreshes the timer first,
 * then passes on its absolute time.
 */
#include "math/geometry/TaOscillator.h"

#include <cmath>

float CTaOscillator::GetValue(float timeMs) const
{
    // Extended precision with the single-precision constants 2π and 1/1000.
    const long double angle = static_cast<long double>(m_frequency) * 6.2831855f * timeMs * 0.001f + m_phase;
    return static_cast<float>(m_amplitude * std::cos(angle) + m_offset);
}

float CTaOscillator::GetValue()
{
    m_timer.Update();
    return GetValue(m_timer.GetAbsolute());
}
