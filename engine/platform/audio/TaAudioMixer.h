// CTaAudioMixer: the engine's small voice mixer over an audio device. It owns
// a fixed number of voices (CTaAudioVoice), made at Open; a voice plays PCM
// (8-bit unsigned, 16-, 24- or 32-bit signed, 1 to 8 channels) from buffers its
// owner submits and keeps alive, queued in order, each played once or looped.
// Every output frame of a started voice is read at a fractional position in
// its queue, interpolated linearly between the two frames around it, and
// stepped by (source rate / output rate) x frequency ratio; the ratio is held
// to [1/1024, 2]. The source channels reach the output through a matrix (by
// default mono to front left and front right at 1, channel n to output n),
// scaled by the voice's volume; the sum is scaled by the master volume and
// held to [-1, 1].
//
// When the last frame of a buffer flagged end-of-stream has been read, the
// voice's callback hears of it (on the device's thread).
//
// Threads: Render runs on the device's thread with the device locked; every
// other operation, of the mixer or of a voice, takes the device's lock.
// Costs: nothing is allocated after Open; a voice is about 400 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/TaAudioDevice.h"

// The source format of a voice.
struct STaAudioVoiceFormat
{
    uint32_t Channels = 0;
    uint32_t SampleRate = 0;
    uint32_t BitsPerSample = 0;
    uint32_t BlockAlign = 0;  // bytes of one frame: channels x bits / 8
};

// True when a voice can play the format: 1 to 8 channels, a rate of 1,000 to
// 200,000 frames per second, 8, 16, 24 or 32 bits and the block align that
// follows from them.
bool TaAudioIsPlayableFormat(const STaAudioVoiceFormat& format);

// A loop count that never ends.
constexpr uint32_t TA_AUDIO_LOOP_INFINITE = 255;
constexpr uint32_t TA_AUDIO_MAX_QUEUED_BUFFERS = 64;
constexpr float TA_AUDIO_MIN_FREQUENCY_RATIO = 1.0f / 1024.0f;
constexpr float TA_AUDIO_MAX_FREQUENCY_RATIO = 2.0f;

struct STaAudioBuffer
{
    const uint8_t* Data = nullptr;  // kept alive by the owner until played out
    uint32_t Bytes = 0;             // a partial frame at the end is not played
    bool EndOfStream = false;       // the callback hears when it has played out
    uint32_t LoopCount = 0;         // extra plays; TA_AUDIO_LOOP_INFINITE loops for ever
};

class ITaAudioVoiceCallback
{
public:
    // The last frame of a buffer flagged end-of-stream was played; called on
    // the device's thread with the device locked.
    virtual void OnStreamEnd() = 0;

protected:
    ~ITaAudioVoiceCallback() = default;
};

class CTaAudioMixer;

class CTaAudioVoice
{
public:
    // Starts or stops reading the queue; stopping keeps the queue and the position.
    void Start();
    void Stop();
    bool IsStarted() const;
    // Queues a buffer; false when TA_AUDIO_MAX_QUEUED_BUFFERS are queued or
    // the buffer has no data pointer.
    bool SubmitBuffer(const STaAudioBuffer& buffer);
    // Buffers queued and not played out, the one playing included.
    uint32_t GetQueuedBufferCount() const;
    // Queued buffer i (0 is the one playing); an empty buffer beyond the queue.
    STaAudioBuffer GetQueuedBuffer(uint32_t i) const;
    // Buffers submitted since the voice was made.
    uint32_t GetSubmittedBufferCount() const;
    // Drops the queue and returns to its start.
    void FlushBuffers();

    void SetVolume(float volume);
    float GetVolume() const;
    // Held to [TA_AUDIO_MIN_FREQUENCY_RATIO, TA_AUDIO_MAX_FREQUENCY_RATIO]; NaN gives 1.
    void SetFrequencyRatio(float ratio);
    float GetFrequencyRatio() const;
    // `matrix` holds the level of source channel s in output channel d at
    // d x sourceChannels + s; false unless the counts are the voice's and the
    // output's.
    bool SetOutputMatrix(uint32_t sourceChannels, uint32_t outputChannels, const float* matrix);
    // Copies the matrix, channels x output channels floats.
    void GetOutputMatrix(float* matrix) const;

    const STaAudioVoiceFormat& GetFormat() const { return m_format; }
    uint32_t GetChannelCount() const { return m_format.Channels; }

private:
    friend class CTaAudioMixer;

    struct SQueued
    {
        STaAudioBuffer Buffer;
        uint32_t Frames = 0;
        uint32_t LoopsLeft = 0;
    };

    void Reset();
    void SetDefaultMatrix();
    // Mixes this voice into `out`; `gains` is the matrix times the volume.
    void Mix(float* out, uint32_t frames, uint32_t outputChannels, double step);
    // Steps past the buffers played out (wrapping those that loop) and tells
    // the callback of an end of stream.
    void SkipPlayedBuffers();
    // The frame after `index` of the first buffer, as floats: in that buffer,
    // its start again when it loops, or the start of the next buffer with
    // frames; false past the queued data.
    bool ReadNextFrame(uint64_t index, float* frame) const;
    void DecodeFrame(const SQueued& queued, uint64_t index, float* frame) const;

    CTaAudioMixer* m_mixer = nullptr;
    ITaAudioVoiceCallback* m_callback = nullptr;
    STaAudioVoiceFormat m_format;
    bool m_inUse = false;
    bool m_started = false;
    float m_volume = 1.0f;
    float m_ratio = 1.0f;
    double m_position = 0.0;  // frames into the first queued buffer
    float m_matrix[TA_AUDIO_MAX_CHANNELS * TA_AUDIO_MAX_CHANNELS] = {};
    SQueued m_queue[TA_AUDIO_MAX_QUEUED_BUFFERS];
    uint32_t m_head = 0;
    uint32_t m_count = 0;
    uint32_t m_submitted = 0;
};

class CTaAudioMixer : public ITaAudioSource
{
public:
    ~CTaAudioMixer();

    // Opens the device for this mixer (48 kHz stereo asked) and makes
    // `voiceCount` voices. False, with the device closed and dropped, when it
    // does not open or gives more than TA_AUDIO_MAX_CHANNELS channels.
    bool Open(std::unique_ptr<CTaAudioDevice> device, uint32_t voiceCount);
    // Closes the device and drops every voice.
    void Close();
    bool IsOpen() const { return m_device != nullptr; }
    CTaAudioDevice* GetDevice() const { return m_device.get(); }
    uint32_t GetSampleRate() const { return m_rate; }
    uint32_t GetChannelCount() const { return m_channels; }

    // A free voice for the format, stopped, with an empty queue, volume 1,
    // ratio 1 and the default matrix; null when the format is not playable or
    // no voice is free.
    CTaAudioVoice* CreateVoice(const STaAudioVoiceFormat& format, ITaAudioVoiceCallback* callback);
    // Stops the voice, drops its queue and frees it; its callback is no longer called.
    void DestroyVoice(CTaAudioVoice* voice);
    uint32_t GetVoicesInUse() const;

    void SetMasterVolume(float volume);
    float GetMasterVolume() const;

    void Render(float* out, uint32_t frames, uint32_t channels) override;

private:
    friend class CTaAudioVoice;

    std::unique_ptr<CTaAudioDevice> m_device;
    std::vector<CTaAudioVoice> m_voices;
    uint32_t m_rate = 0;
    uint32_t m_channels = 0;
    float m_masterVolume = 1.0f;
};
