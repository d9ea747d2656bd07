// CTaAudioDeviceCapture: an output whose frames a test pulls into memory, on
// its own thread and at its own pace. Opens at a fixed format (by default the
// one asked for), like the null device.
#pragma once

#include <vector>

#include "platform/audio/TaAudioDevice.h"

class CTaAudioDeviceCapture : public CTaAudioDeviceNull
{
public:
    using CTaAudioDeviceNull::CTaAudioDeviceNull;

    // Renders `frames` frames from the source (silence when closed),
    // interleaved at the device's channel count.
    std::vector<float> Pull(uint32_t frames);
    // Frames pulled since the device was made.
    uint64_t GetPulledFrames() const { return m_pulled; }

private:
    uint64_t m_pulled = 0;
};
