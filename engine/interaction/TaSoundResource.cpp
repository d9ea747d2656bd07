/*
 * Ties a sound resource to the base sound that holds its data. Both ways of loading have the base
 * sound manager create that object, and releasing hands it back to the same manager. Without a
 * base sound, memory usage is 0 and the type is the default.
 */
#include "interaction/TaSoundResource.h"

#include "core/TaId.h"

CTaSoundResource::CTaSoundResource(const CTaIdentifier& name)
    : CTaResource(name, TAID::GetSingleton()->resource_type_sound, e_status_unloaded)
{
}

CTaSoundResource::~CTaSoundResource()
{
    Release();
    // A resource loaded from memory outside a pool still holds its data.
    ReleaseResource();
}

bool CTaSoundResource::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    // The old data goes first, so a failed load leaves the resource without a base sound.
    ReleaseResource();
    m_baseSound = CTaBaseSoundManager::GetInstance()->CreateBaseSound(handle);
    return m_baseSound != nullptr;
}

void CTaSoundResource::ReleaseResource()
{
    if (m_baseSound)
        CTaBaseSoundManager::GetInstance()->DestroyBaseSound(m_baseSound);
}

void CTaSoundResource::GetResourceMemoryUsage(int& ram, int& vram) const
{
    ram = 0;
    vram = 0;
    if (m_baseSound)
        m_baseSound->GetResourceMemoryUsage(ram, vram);
}

bool CTaSoundResource::LoadFromMemory(void* data, unsigned size, int channels, unsigned sampleRate)
{
    // Created ahead of the release below: the old sound is given up once its replacement exists.
    CTaBaseSound* sound = CTaBaseSoundManager::GetInstance()->CreateBaseSound(data, size, channels, sampleRate);
    if (!sound)
        return false;
    ReleaseResource();
    m_baseSound = sound;
    SetStatus(e_status_loaded);
    return true;
}

CTaBaseSound::EType CTaSoundResource::GetType() const
{
    return m_baseSound ? m_baseSound->GetType() : CTaBaseSound::TYPE_DEFAULT;
}
