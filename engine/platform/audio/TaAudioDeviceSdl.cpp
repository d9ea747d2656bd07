/*
 * Connects an audio source to an SDL output device. Open starts SDL's audio subsystem, negotiates
 * a format and unpauses the device, after which SDL's thread calls Callback, which passes the
 * stream buffer to the source. Failure paths and Close undo the subsystem start, keeping SDL's
 * reference count balanced.
 */
#include "platform/audio/TaAudioDeviceSdl.h"

#include <SDL2/SDL.h>

#include <atomic>

#include "core/TaLog.h"

namespace
{

void LogOpenFailureOnce(const char* what)
{
    static std::atomic<bool> s_logged{false};
    // The exchange lets one caller through even when two threads fail together.
    if (!s_logged.exchange(true))
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0, "Audio: %s: %s\n", what, SDL_GetError());
}

}  // namespace

CTaAudioDeviceSdl::~CTaAudioDeviceSdl() { Close(); }

bool CTaAudioDeviceSdl::Open(ITaAudioSource* source, uint32_t rate, uint32_t channels)
{
    // Reopening drops the previous device first, even when the new source is null.
    Close();
    if (!source)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        LogOpenFailureOnce("no audio output");
        return false;
    }
    SDL_AudioSpec want = {};
    want.freq = int(rate);
    want.format = AUDIO_F32SYS;
    want.channels = uint8_t(channels);
    want.samples = 1024;
    want.callback = &CTaAudioDeviceSdl::Callback;
    want.userdata = this;
    SDL_AudioSpec have = {};
    m_source = source;  // before SDL may call back
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0)
    {
        m_source = nullptr;
        LogOpenFailureOnce("the output device could not be opened");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL may change the rate and channel count but not the sample format, since the open flags
    // leave that out.
    if (have.channels < 1 || have.channels > TA_AUDIO_MAX_CHANNELS || have.freq <= 0 || have.format != AUDIO_F32SYS)
    {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_source = nullptr;
        // Replaces SDL's error text, which the log call below prints.
        SDL_SetError("the output device has %d channels", int(have.channels));
        LogOpenFailureOnce("the output device cannot be used");
        return false;
    }
    m_device = device;
    m_rate = uint32_t(have.freq);
    m_channels = have.channels;
    // SDL opens devices paused, so m_rate and m_channels are set before the first callback needs
    // them.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void CTaAudioDeviceSdl::Close()
{
    if (m_device == 0)
        return;
    SDL_CloseAudioDevice(m_device);  // waits for a callback in progress
    // Cleared only after SDL has closed the device, when no callback can still be using m_source.
    m_device = 0;
    m_source = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CTaAudioDeviceSdl::Lock()
{
    if (m_device)
        SDL_LockAudioDevice(m_device);
}

void CTaAudioDeviceSdl::Unlock()
{
    if (m_device)
        SDL_UnlockAudioDevice(m_device);
}

void CTaAudioDeviceSdl::Callback(void* self, uint8_t* stream, int bytes)
{
    CTaAudioDeviceSdl* device = static_cast<CTaAudioDeviceSdl*>(self);
    // Stereo floats take 8 bytes a frame, so an 8192-byte stream asks for 1024 frames.
    const uint32_t frameBytes = device->m_channels ? device->m_channels * uint32_t(sizeof(float)) : 0;
    if (!device->m_source || frameBytes == 0)
    {
        SDL_memset(stream, 0, size_t(bytes));
        return;
    }
    device->m_source->Render(reinterpret_cast<float*>(stream), uint32_t(bytes) / frameBytes, device->m_channels);
}
