// The sound driver's voices. A voice is a pool slot of CTaSoundDriver: free
// while it has no source voice (a voice of the audio mixer), reserved and
// initialised for one sound, played, and released back to the pool by the
// sound manager. Two kinds: a buffered voice plays a CTaBaseSound held in
// memory; a streamed voice plays a WAV file from disk through three
// 64 KiB buffers, at most two queued while the third is read.
//
// The ended flag is set on the mixer's thread once the end-of-stream buffer
// has played out, and read on the main thread once a frame; everything else
// runs on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "interaction/TaWaveFile.h"
#include "math/TaVector3.h"
#include "platform/audio/TaAudioMixer.h"

class CTaBaseSound;
class CTaSoundStreamFile;

// Vectors in engine coordinates.
struct STaSoundListener
{
    CTaVector3 Position = CTaVector3(0.0f, 0.0f, 0.0f);
    CTaVector3 Top = CTaVector3(0.0f, 0.0f, 1.0f);
    CTaVector3 Front = CTaVector3(0.0f, -1.0f, 0.0f);
    CTaVector3 Velocity = CTaVector3(0.0f, 0.0f, 0.0f);
};

struct STaSoundEmitter
{
    CTaVector3 Position = CTaVector3(0.0f, 0.0f, 0.0f);
    CTaVector3 Top = CTaVector3(0.0f, 0.0f, 1.0f);
    CTaVector3 Front = CTaVector3(0.0f, -1.0f, 0.0f);
    CTaVector3 Velocity = CTaVector3(0.0f, 0.0f, 0.0f);
    float MinDistance = 0.0f;  // not used by the positioning
    float MaxDistance = 0.0f;
};

// The voice's callback from the mixer: only the end of the stream counts.
class CTaXAudio2VoiceCallback : public ITaAudioVoiceCallback
{
public:
    void OnStreamEnd() override { m_ended.store(true, std::memory_order_release); }
    bool IsEnded() const { return m_ended.load(std::memory_order_acquire); }
    void Clear() { m_ended.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_ended{false};
};

// The mixer format of a wave format: PCM as tag 1 or as the extensible
// format's PCM sub-format; false for anything else or a format the mixer
// cannot play (no channels or rate, a wrong block align, more than 8 channels).
bool TaSoundVoiceFormatOf(const STaWaveFormat& wave, STaAudioVoiceFormat& format);

class CTaSoundVoice
{
public:
    virtual ~CTaSoundVoice() = default;
    // Gives the source voice back (and, for a stream, closes the file).
    virtual void Release();
    // Starts the source voice; `loop` and `emitter` are read by the kinds
    // that need them.
    virtual void Play(bool loop, const STaSoundEmitter* emitter);
    // Stops the source voice; its buffers stay queued.
    virtual void Stop();

    void Pause();
    void Resume();
    void SetVolume(float volume);
    // Frequency ratio = r; the source voice plays at r times the Doppler factor.
    void SetFrequencyRatio(float ratio);
    float GetFrequencyRatio() const { return m_frequencyRatio; }
    float GetDopplerFactor() const { return m_dopplerFactor; }
    // Source channels, 0 without a source voice.
    int GetChannelsCount() const;
    bool IsEnd() const { return m_callback.IsEnded(); }
    void Initialize3D() { m_dopplerFactor = 1.0f; }
    void Update3D(const STaSoundListener& listener, const STaSoundEmitter& emitter);

    bool IsFree() const { return m_sourceVoice == nullptr; }
    CTaAudioVoice* GetSourceVoice() const { return m_sourceVoice; }

protected:
    friend class CTaSoundDriver;

    // A source voice of the driver's mixer for the format; false when none.
    bool CreateSourceVoice(const STaWaveFormat& format);
    void DestroySourceVoice();

    CTaAudioMixer* m_mixer = nullptr;  // the driver's, set with the pool
    CTaAudioVoice* m_sourceVoice = nullptr;
    CTaXAudio2VoiceCallback m_callback;
    float m_frequencyRatio = 1.0f;
    float m_dopplerFactor = 1.0f;
};

class CTaSoundVoiceBuffered : public CTaSoundVoice
{
public:
    // A source voice for the sound's format; false when it cannot be made.
    bool Initialize(CTaBaseSound* sound);
    void Release() override;
    // Queues the whole sound, looping for ever or once, and starts; when the
    // queue refuses it the voice never plays and counts as ended at once.
    void Play(bool loop, const STaSoundEmitter* emitter) override;
    CTaBaseSound* GetBaseSound() const { return m_baseSound; }

private:
    CTaBaseSound* m_baseSound = nullptr;
};

class CTaSoundVoiceStreamed : public CTaSoundVoice
{
public:
    static constexpr uint32_t BUFFER_COUNT = 3;
    static constexpr uint32_t BUFFER_SIZE = 65536;
    // The bytes read to find the format and the data.
    static constexpr uint32_t HEADER_SIZE = 2048;

    enum EState : int32_t
    {
        STATE_IDLE = 0,
        STATE_READ = 1,
        STATE_WAIT = 2,
        STATE_SUBMIT = 3,
    };

    CTaSoundVoiceStreamed();
    ~CTaSoundVoiceStreamed() override;

    // Opens the file, parses its first 2,048 bytes, makes the source voice
    // and runs one stream step; false (file closed) on any failure.
    bool Initialize(const char* path);
    void Release() override;
    // The stream step: read, wait, submit, as far as it goes without waiting.
    void Tick();

    EState GetState() const { return m_state; }
    uint32_t GetReadPosition() const { return m_readPosition; }
    uint32_t GetBytesRemaining() const { return m_bytesRemaining; }
    uint32_t GetPendingSize() const { return m_pendingSize; }
    uint32_t GetCurrentBuffer() const { return m_currentBuffer; }
    const STaWaveFormat& GetWaveFormat() const { return m_waveFormat; }

private:
    friend class CTaSoundDriver;

    // A stream that cannot go on (a failed read, refused data) has ended.
    void EndStream();

    uint8_t m_buffers[BUFFER_COUNT][BUFFER_SIZE];
    uint32_t m_readPosition = 0;
    uint32_t m_bytesRemaining = 0;
    uint32_t m_currentBuffer = 0;
    uint32_t m_pendingSize = 0;
    STaWaveFormat m_waveFormat;
    std::unique_ptr<CTaSoundStreamFile> m_file;  // made with the pool
    EState m_state = STATE_IDLE;
};
