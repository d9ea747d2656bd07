// CTaBaseSound: a sound held wholly in memory: its wave format and a copy of
// exactly the bytes of its file's "data" chunk (or 16-bit PCM given
// directly). Made and destroyed only by CTaBaseSoundManager; buffered voices
// play it without copying (CTaSoundDriver::ReserveFreeBufferedSoundVoice), so
// a sound outlives the voices that play it.
#pragma once

#include <cstdint>
#include <memory>

#include "interaction/TaWaveFile.h"

class CTaFileHandle;

class CTaBaseSound
{
public:
    enum EType : int32_t
    {
        TYPE_DEFAULT = 0,
    };

    EType GetType() const { return m_type; }
    const STaWaveFormat& GetWaveFormat() const { return m_waveFormat; }
    uint32_t GetDataSize() const { return m_dataSize; }
    const uint8_t* GetData() const { return m_data.get(); }
    // main = data size + 64, other = 0.
    void GetResourceMemoryUsage(int& main, int& other) const;

private:
    friend class CTaBaseSoundManager;
    CTaBaseSound() = default;

    EType m_type = TYPE_DEFAULT;
    STaWaveFormat m_waveFormat;
    uint32_t m_dataSize = 0;
    std::unique_ptr<uint8_t[]> m_data;
};

class CTaBaseSoundManager
{
public:
    static CTaBaseSoundManager* GetInstance();

    // A sound from a whole WAV file read from the handle's start (the handle
    // stays open); null when it cannot be read or parsed.
    CTaBaseSound* CreateBaseSound(CTaFileHandle* file);
    // A sound from raw 16-bit PCM: `size` bytes of `channels` channels at
    // `sampleRate`, copied; null without data or with a size that is not
    // whole frames of 1 to 8 channels.
    CTaBaseSound* CreateBaseSound(const void* data, unsigned size, int channels, unsigned sampleRate);
    // Frees the sound and nulls the pointer.
    void DestroyBaseSound(CTaBaseSound*& sound);
};
