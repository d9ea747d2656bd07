#include "interaction/TaBaseSound.h"

#include <cstring>
#include <new>

#include "files/TaFileSystemUnCached.h"

void CTaBaseSound::GetResourceMemoryUsage(int& main, int& other) const
{
    main = int(m_dataSize + 64);
    other = 0;
}

CTaBaseSoundManager* CTaBaseSoundManager::GetInstance()
{
    static CTaBaseSoundManager s_manager;
    return &s_manager;
}

CTaBaseSound* CTaBaseSoundManager::CreateBaseSound(CTaFileHandle* file)
{
    const int size = CTaFileSystemUnCached::GetSize(file);
    if (size <= 0 || !CTaFileSystemUnCached::SeekFromStart(file, 0))
        return nullptr;
    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[size_t(size)]);
    if (!image || CTaFileSystemUnCached::Read(file, image.get(), size) != size)
        return nullptr;
    std::unique_ptr<CTaBaseSound> sound(new CTaBaseSound());
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    if (!TaParseWaveFile(image.get(), uint32_t(size), uint32_t(size), sound->m_waveFormat, dataOffset, dataSize))
        return nullptr;
    sound->m_data.reset(new (std::nothrow) uint8_t[dataSize ? dataSize : 1]);
    if (!sound->m_data)
        return nullptr;
    std::memcpy(sound->m_data.get(), image.get() + dataOffset, dataSize);
    sound->m_dataSize = dataSize;
    return sound.release();
}

CTaBaseSound* CTaBaseSoundManager::CreateBaseSound(const void* data, unsigned size, int channels, unsigned sampleRate)
{
    if (!data || channels < 1 || channels > 8 || size % unsigned(channels * 2) != 0)
        return nullptr;
    std::unique_ptr<CTaBaseSound> sound(new CTaBaseSound());
    sound->m_waveFormat = STaWaveFormat::Pcm16(uint16_t(channels), sampleRate);
    sound->m_data.reset(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!sound->m_data)
        return nullptr;
    std::memcpy(sound->m_data.get(), data, size);
    sound->m_dataSize = size;
    return sound.release();
}

void CTaBaseSoundManager::DestroyBaseSound(CTaBaseSound*& sound)
{
    delete sound;
    sound = nullptr;
}
