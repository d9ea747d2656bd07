// CTaSoundDriver: the process-wide owner of the audio engine, the mixer of
// engine/platform/audio on one output device, and of two fixed pools of
// reusable voices: buffered voices (a sound held in memory) and streamed
// voices (a WAV file read from disk as it plays). The sound manager reserves
// voices, starts, stops and positions them; Tick pumps the streams once a
// frame.
//
// Without an engine (the device did not open, or has more than 8 channels)
// every reserve call gives null and the master volume reads 1.
//
// The device is SDL2's output unless a test hands another to the next
// Initialize (SetDevice); stream files are read through the uncached file
// system unless a test hands a factory of its readers (SetStreamFileFactory).
//
// Costs: the pools, the mixer's voices and the 3-D matrix are allocated at
// Initialize and InitializeAudio3D; nothing while playing. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "interaction/TaSoundVoice.h"
#include "platform/audio/TaAudio3D.h"
#include "platform/audio/TaAudioMixer.h"

class CTaAudioDevice;
class CTaBaseSound;
class CTaSoundStreamFile;

class CTaSoundDriver
{
public:
    // World units per second.
    static constexpr float SPEED_OF_SOUND = 34029.0f;

    static CTaSoundDriver* GetInstance();
    ~CTaSoundDriver();

    // Sizes the pools and opens the engine; true when there is one. A driver
    // that has an engine is released first.
    bool Initialize(int bufferedCount, int streamedCount);
    // Prepares the 3-D state for the output's channels.
    void InitializeAudio3D();
    // Releases every voice, empties the pools and closes the engine.
    void Release();
    // One stream step for every streamed voice in use, in pool order.
    void Tick();

    // The first free buffered voice, initialised for the sound; null without
    // an engine, when none is free or the first free one fails (no other is
    // tried). `loop` is not read here.
    CTaSoundVoiceBuffered* ReserveFreeBufferedSoundVoice(CTaBaseSound* sound, bool loop);
    // The first free streamed voice, initialised on the file; null without an
    // engine, when none is free or the file cannot be opened, read or parsed.
    CTaSoundVoiceStreamed* ReserveFreeStreamedSoundVoice(const char* path);

    void SetMasterVolume(float volume);
    float GetMasterVolume() const;
    // The output's channel count (0 without an engine).
    int GetMaxOutputChannels() const;

    const STaAudio3DHandle& GetX3DAudioHandle() const { return m_audio3D; }
    STaAudio3DSettings& GetDSPSettings() { return m_dspSettings; }
    const float* GetChannelAzimuths() const { return m_channelAzimuths.get(); }
    void ReportError(const char* text, int code) {}

    // The device the next Initialize opens (null: SDL's output again).
    void SetDevice(std::unique_ptr<CTaAudioDevice> device);
    // Makes the readers of the streamed voices at the next Initialize (empty:
    // the uncached file system's).
    void SetStreamFileFactory(std::function<std::unique_ptr<CTaSoundStreamFile>()> factory);

    bool HasEngine() const { return m_mixer.IsOpen(); }
    CTaAudioMixer* GetMixer() { return &m_mixer; }
    int GetBufferedVoiceCount() const { return m_bufferedCount; }
    int GetStreamedVoiceCount() const { return m_streamedCount; }
    CTaSoundVoiceBuffered* GetBufferedVoice(int i) const;
    CTaSoundVoiceStreamed* GetStreamedVoice(int i) const;

private:
    CTaSoundDriver() = default;

    std::unique_ptr<CTaSoundVoiceBuffered[]> m_bufferedVoices;
    int m_bufferedCount = 0;
    std::unique_ptr<CTaSoundVoiceStreamed[]> m_streamedVoices;
    int m_streamedCount = 0;
    CTaAudioMixer m_mixer;
    std::unique_ptr<CTaAudioDevice> m_nextDevice;
    std::function<std::unique_ptr<CTaSoundStreamFile>()> m_streamFileFactory;
    STaAudio3DHandle m_audio3D;
    STaAudio3DSettings m_dspSettings;
    std::unique_ptr<float[]> m_matrix;
    std::unique_ptr<float[]> m_channelAzimuths;
};
