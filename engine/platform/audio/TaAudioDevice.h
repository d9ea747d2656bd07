// CTaAudioDevice: where the mixer's frames go. A device is opened for one
// source (the mixer, ITaAudioSource), asks for a rate and a channel count and
// takes what the hardware gives; it then pulls float frames from the source,
// interleaved in WAVE's channel order (FL, FR, FC, LFE, BL, BR, SL, SR).
//
// Three kinds: SDL2's audio output (TaAudioDeviceSdl.h, the one a game runs
// on, pulling from SDL's own thread), a null device that never pulls, and a
// capture device whose frames a test pulls into memory
// (TaAudioDeviceCapture.h). The source is only ever called with the device
// locked; code on the main thread that changes what the source reads takes
// the same lock (Lock/Unlock, or CTaAudioDeviceLock).
#pragma once

#include <cstdint>
#include <mutex>

// Output channels a device may have: more and no sound is made.
constexpr uint32_t TA_AUDIO_MAX_CHANNELS = 8;

class ITaAudioSource
{
public:
    // Fills `frames` frames of `channels` channels (the device's), interleaved.
    virtual void Render(float* out, uint32_t frames, uint32_t channels) = 0;

protected:
    ~ITaAudioSource() = default;
};

class CTaAudioDevice
{
public:
    virtual ~CTaAudioDevice() = default;

    // Opens the output for `source` asking for `rate` frames per second and
    // `channels` channels. False when there is no output; the rate and the
    // channel count taken are read back with the getters.
    virtual bool Open(ITaAudioSource* source, uint32_t rate, uint32_t channels) = 0;
    // Stops pulling and closes the output; the source is no longer called.
    virtual void Close() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

    uint32_t GetSampleRate() const { return m_rate; }
    uint32_t GetChannelCount() const { return m_channels; }
    bool IsOpen() const { return m_source != nullptr; }

protected:
    ITaAudioSource* m_source = nullptr;
    uint32_t m_rate = 0;
    uint32_t m_channels = 0;
};

// The speaker bits (WAVE's channel mask) of an output of `channels` channels
// in WAVE's order: 1 front centre; 2 stereo; 3 2.1; 4 quad; 5 4.1; 6 5.1;
// 7 6.1; 8 7.1. 0 for any other count.
uint32_t TaAudioChannelMask(uint32_t channels);

// Holds a device's lock for a scope; a null device pointer holds nothing.
class CTaAudioDeviceLock
{
public:
    explicit CTaAudioDeviceLock(CTaAudioDevice* device) : m_device(device)
    {
        if (m_device)
            m_device->Lock();
    }
    ~CTaAudioDeviceLock()
    {
        if (m_device)
            m_device->Unlock();
    }
    CTaAudioDeviceLock(const CTaAudioDeviceLock&) = delete;
    CTaAudioDeviceLock& operator=(const CTaAudioDeviceLock&) = delete;

private:
    CTaAudioDevice* m_device;
};

// A device that opens at a fixed format (by default the one asked for) and
// never pulls: voices queue and start, nothing plays and nothing ends.
class CTaAudioDeviceNull : public CTaAudioDevice
{
public:
    // 0 for either value takes what Open asks for.
    explicit CTaAudioDeviceNull(uint32_t rate = 0, uint32_t channels = 0) : m_fixedRate(rate), m_fixedChannels(channels) {}

    bool Open(ITaAudioSource* source, uint32_t rate, uint32_t channels) override;
    void Close() override;
    void Lock() override { m_mutex.lock(); }
    void Unlock() override { m_mutex.unlock(); }

protected:
    std::recursive_mutex m_mutex;
    uint32_t m_fixedRate;
    uint32_t m_fixedChannels;
};
