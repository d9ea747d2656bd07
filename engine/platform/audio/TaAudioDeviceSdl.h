// CTaAudioDeviceSdl: SDL2's audio output. One device of float samples, asking
// for 48 kHz stereo and taking the rate and the channel count SDL gives (more
// than TA_AUDIO_MAX_CHANNELS: not opened). SDL calls the source from its own
// thread; Lock is SDL_LockAudioDevice. SDL's audio driver is its own choice
// or the environment's (SDL_AUDIODRIVER: "dummy" in CI, "disk" to write the
// frames to a file).
//
// A device that fails to open is logged once per process, with SDL's reason.
#pragma once

#include "platform/audio/TaAudioDevice.h"

class CTaAudioDeviceSdl : public CTaAudioDevice
{
public:
    ~CTaAudioDeviceSdl() override;

    bool Open(ITaAudioSource* source, uint32_t rate, uint32_t channels) override;
    void Close() override;
    void Lock() override;
    void Unlock() override;

private:
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t m_device = 0;  // SDL's device id, 0 when closed
};
