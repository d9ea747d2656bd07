/*
 * Holds the state common to input devices: two zeroed float arrays behind a current and a previous
 * pointer, and one timed vibration. StartFeedBack only records the vibration; advancing it is left
 * to the derived class.
 */
#include "interaction/TaInputDevice.h"

#include <utility>

#include "interaction/TaInputDriver.h"

CTaInputDevice::CTaInputDevice(uint32_t stateCount) : m_stateCount(stateCount)
{
    if (stateCount > 0)
    {
        m_bufferA.reset(new float[stateCount]());
        m_bufferB.reset(new float[stateCount]());
        m_current = m_bufferA.get();
        m_previous = m_bufferB.get();
    }
}

CTaInputDevice::~CTaInputDevice() = default;

void CTaInputDevice::ClearStates()
{
    for (uint32_t i = 0; i < m_stateCount; ++i)
        m_bufferA[i] = m_bufferB[i] = 0.0f;
}

// Only the pointers change places, so the new current array holds older values until the device
// rewrites it.
void CTaInputDevice::SwapStates() { std::swap(m_current, m_previous); }

float CTaInputDevice::GetDeviceState(uint32_t control) const
{
    return m_current && control < m_stateCount ? m_current[control] : 0.0f;
}

float CTaInputDevice::GetDevicePreviousState(uint32_t control) const
{
    return m_previous && control < m_stateCount ? m_previous[control] : 0.0f;
}

void CTaInputDevice::StartFeedBack(float intensity, float duration)
{
    if (!m_feedbackEnabled)
        return;
    m_feedbackElapsed = 0.0f;
    const float level = FeedbackIntensityFactor() * intensity;
    // Clamps to 0..1: factor 0.5 with intensity 3 gives 1.5, stored as 1; a negative product or a
    // NaN gives 0.
    m_feedbackIntensity = level >= 1.0f ? 1.0f : level > 0.0f ? level : 0.0f;
    m_feedbackDuration = duration;
}

void CTaInputDevice::ResetFeedBack()
{
    m_feedbackIntensity = 0.0f;
    m_feedbackDuration = 0.0f;
    m_feedbackElapsed = 0.0f;
}

float CTaInputDevice::FeedbackIntensityFactor() { return CTaInputDriver::GetInstance()->GetFeedbackIntensityFactor(); }
