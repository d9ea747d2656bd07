/*
 * Renders on the calling thread under the device's mutex, into a buffer zeroed beforehand so a
 * closed device yields silence.
 */
#include "platform/audio/TaAudioDeviceCapture.h"

std::vector<float> CTaAudioDeviceCapture::Pull(uint32_t frames)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<float> out(size_t(frames) * (m_channels ? m_channels : 1), 0.0f);
    if (m_source && frames)
        m_source->Render(out.data(), frames, m_channels);
    m_pulled += frames;
    return out;
}
