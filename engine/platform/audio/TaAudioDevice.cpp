/*
 * Supplies the speaker mask for a channel count, and an output that only records its source and
 * format under its mutex.
 */
#include "platform/audio/TaAudioDevice.h"

uint32_t TaAudioChannelMask(uint32_t channels)
{
    static const uint32_t s_masks[TA_AUDIO_MAX_CHANNELS] = {0x4, 0x3, 0xB, 0x33, 0x3B, 0x3F, 0x70F, 0x63F};
    return channels >= 1 && channels <= TA_AUDIO_MAX_CHANNELS ? s_masks[channels - 1] : 0;
}

bool CTaAudioDeviceNull::Open(ITaAudioSource* source, uint32_t rate, uint32_t channels)
{
    if (!source)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_source = source;
    // A nonzero fixed value overrides the request: fixed 44100 against an asked 48000 reports
    // 44100.
    m_rate = m_fixedRate ? m_fixedRate : rate;
    m_channels = m_fixedChannels ? m_fixedChannels : channels;
    return true;
}

void CTaAudioDeviceNull::Close()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_source = nullptr;
}
