#include "app/api/TaSound.h"

#include "interaction/TaSoundManager.h"
#include "interaction/TaSoundResource.h"

#include <memory>
#include <vector>

namespace
{
CTaSoundManager* ApiSoundManager() { return CTaSoundManager::GetInstance(); }

// The resources Create made, deleted when the process ends: Destroy only
// unloads, and game code may still hold the resource.
std::vector<std::unique_ptr<CTaSoundResource>>& CreatedSoundResources()
{
    static std::vector<std::unique_ptr<CTaSoundResource>> created;
    return created;
}
} // namespace

TaSoundResource* TaSoundResource::Find(const CTaIdentifier& id) { return TaToHandle(ApiSoundManager()->FindSoundResource(id)); }

TaSoundResource* TaSoundResource::Create(int channels, unsigned int sampleRate, void* data, unsigned int size)
{
    // Made and filled before the list exists, so that what the resource
    // needs when it goes (the base-sound manager) outlives the list.
    auto resource = std::make_unique<CTaSoundResource>(CTaIdentifier("sound_created_from_sdk"));
    resource->LoadFromMemory(data, size, channels, sampleRate);
    CreatedSoundResources().push_back(std::move(resource));
    return TaToHandle(CreatedSoundResources().back().get());
}

void TaSoundResource::Destroy(TaSoundResource* resource)
{
    if (!resource)
        return;
    // A voice reads the resource's samples while it plays: none may be left
    // playing them once they are freed.
    CTaSoundResource* sound = TaToEngine(resource);
    for (int i = 0; i < CTaSoundManager::MAX_INSTANCES; ++i)
    {
        const CTaSoundInstance& slot = ApiSoundManager()->GetSoundInstance(i);
        if (slot.Active && slot.Resource == sound)
            ApiSoundManager()->Stop(TaSoundInstanceHandle(i, slot.Serial));
    }
    sound->Release();
}

void TaSound::SetGlobalVolume(float volume) { ApiSoundManager()->SetGlobalVolume(volume); }
void TaSound::SetMusicVolume(float volume) { ApiSoundManager()->SetMusicVolume(volume); }
void TaSound::SetSFXVolume(float volume) { ApiSoundManager()->SetSFXVolume(volume); }
void TaSound::SetAmbientVolume(float volume) { ApiSoundManager()->SetAmbientVolume(volume); }
float TaSound::GetGlobalVolume() { return ApiSoundManager()->GetGlobalVolume(); }
float TaSound::GetMusicVolume() { return ApiSoundManager()->GetMusicVolume(); }
float TaSound::GetSFXVolume() { return ApiSoundManager()->GetSFXVolume(); }
float TaSound::GetAmbientVolume() { return ApiSoundManager()->GetAmbientVolume(); }

void TaSound::StopAll() { ApiSoundManager()->StopAll(); }
void TaSound::PauseAll() { ApiSoundManager()->PauseAll(); }
void TaSound::ResumeAll() { ApiSoundManager()->ResumeAll(); }
void TaSound::PauseCurrentMusicVoice() { ApiSoundManager()->PauseCurrentMusicVoice(); }
void TaSound::ResumeCurrentMusicVoice() { ApiSoundManager()->ResumeCurrentMusicVoice(); }
void TaSound::EnableBackgroundMusic() { ApiSoundManager(); }
void TaSound::DisableBackgroundMusic() { ApiSoundManager(); }

void TaSound::SetListenerPosition(const CTaVector3& position) { ApiSoundManager()->SetListenerPosition(position); }
void TaSound::SetListenerDirection(const CTaVector3& direction) { ApiSoundManager()->SetListenerDirection(direction); }

bool TaSound::PlayMusic(TaSoundResource* resource, Handle& handle)
{
    return ApiSoundManager()->PlayMusic(TaToEngine(resource), &handle.Instance);
}

bool TaSound::PlayAmbient(TaSoundResource* resource, Handle& handle)
{
    return ApiSoundManager()->PlayAmbient(TaToEngine(resource), &handle.Instance);
}

bool TaSound::PlaySFX(TaSoundResource* resource, Handle& handle, bool loop)
{
    return ApiSoundManager()->PlaySFX(TaToEngine(resource), loop, &handle.Instance);
}

bool TaSound::IsPlaying(Handle& handle) { return ApiSoundManager()->IsPlaying(handle.Instance); }
bool TaSound::IsLooping(Handle& handle) { return ApiSoundManager()->IsLooping(handle.Instance); }
void TaSound::Stop(Handle& handle) { ApiSoundManager()->Stop(handle.Instance); }
void TaSound::Pause(Handle& handle) { ApiSoundManager()->Pause(handle.Instance); }
void TaSound::Resume(Handle& handle) { ApiSoundManager()->Resume(handle.Instance); }
void TaSound::SetVolume(Handle& handle, float volume) { ApiSoundManager()->SetVolume(handle.Instance, volume); }
void TaSound::SetFrequency(Handle& handle, float frequency) { ApiSoundManager()->SetFrequency(handle.Instance, frequency); }

void TaSound::SetInfo3D(Handle& handle, const CTaVector3& position, const CTaVector3& direction, float minDistance,
                        float maxDistance)
{
    ApiSoundManager()->SetInfo3D(handle.Instance, position, direction, minDistance, maxDistance);
}

void TaSound::Update3DInfo(Handle& handle, const CTaVector3& position, const CTaVector3& direction)
{
    ApiSoundManager()->Update3DInfo(handle.Instance, position, direction);
}
