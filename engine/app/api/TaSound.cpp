/*
 * Forwards the game's sound calls to the one sound manager, which holds the volumes, the listener
 * and the playing sounds. The only state kept here is the list of resources made from memory,
 * which owns them until the process ends. A play call fills the caller's handle, and the later
 * calls on that sound pass the same handle back to the manager. Destroying a resource first stops
 * the sounds that use it and then unloads it, in that order.
 */
#include "app/api/TaSound.h"

#include "interaction/TaSoundManager.h"
#include "interaction/TaSoundResource.h"

#include <memory>
#include <vector>

namespace
{
// Fetched anew on each call, so nothing here holds a manager pointer of its own.
CTaSoundManager* SoundManager() { return CTaSoundManager::GetInstance(); }

// The resources Create made, deleted when the process ends: Destroy only
// unloads, and game code may still hold the resource.
std::vector<std::unique_ptr<CTaSoundResource>>& CreatedSoundResources()
{
    // Function-local statics are destroyed in the reverse order of their construction, so whatever
    // was constructed before the first call here is still alive while the list deletes its
    // resources.
    static std::vector<std::unique_ptr<CTaSoundResource>> created;
    return created;
}
} // namespace

TaSoundResource* TaSoundResource::Find(const CTaIdentifier& id) { return TaToHandle(SoundManager()->FindSoundResource(id)); }

TaSoundResource* TaSoundResource::Create(int channels, unsigned int sampleRate, void* data, unsigned int size)
{
    // Made and filled before the list exists, so that what the resource
    // needs when it goes (the base-sound manager) outlives the list.
    auto resource = std::make_unique<CTaSoundResource>(CTaIdentifier("sound_created_from_sdk"));
    resource->LoadFromMemory(data, size, channels, sampleRate);
    // The list holds pointers, so when it grows only the pointers move; resources handed out
    // earlier keep their addresses and the game's handles stay valid.
    CreatedSoundResources().push_back(std::move(resource));
    // The local pointer is empty after the move, so the address is read back from the list's last
    // element.
    return TaToHandle(CreatedSoundResources().back().get());
}

void TaSoundResource::Destroy(TaSoundResource* resource)
{
    if (!resource)
        return;
    // A voice reads the resource's samples while it plays: none may be left
    // playing them once they are freed.
    CTaSoundResource* sound = TaToEngine(resource);
    // The search does not end at the first match, since one resource may be playing in several
    // slots at once.
    for (int i = 0; i < CTaSoundManager::MAX_INSTANCES; ++i)
    {
        const CTaSoundInstance& slot = SoundManager()->GetSoundInstance(i);
        // The handle is rebuilt from the slot's index and its current serial, so it names the
        // sound in the slot now: slot 3 with serial 7 gives (3, 7). Inactive slots are passed over
        // even if they still point at the resource.
        if (slot.Active && slot.Resource == sound)
            SoundManager()->Stop(TaSoundInstanceHandle(i, slot.Serial));
    }
    // Must stay after the loop, which stops the voices reading these samples. The object itself
    // remains in the list above, so a pointer kept by the game still points at a live object.
    sound->Release();
}

void TaSound::SetGlobalVolume(float volume) { SoundManager()->SetGlobalVolume(volume); }
void TaSound::SetMusicVolume(float volume) { SoundManager()->SetMusicVolume(volume); }
void TaSound::SetSFXVolume(float volume) { SoundManager()->SetSFXVolume(volume); }
void TaSound::SetAmbientVolume(float volume) { SoundManager()->SetAmbientVolume(volume); }
float TaSound::GetGlobalVolume() { return SoundManager()->GetGlobalVolume(); }
float TaSound::GetMusicVolume() { return SoundManager()->GetMusicVolume(); }
float TaSound::GetSFXVolume() { return SoundManager()->GetSFXVolume(); }
float TaSound::GetAmbientVolume() { return SoundManager()->GetAmbientVolume(); }

void TaSound::StopAll() { SoundManager()->StopAll(); }
void TaSound::PauseAll() { SoundManager()->PauseAll(); }
void TaSound::ResumeAll() { SoundManager()->ResumeAll(); }
void TaSound::PauseCurrentMusicVoice() { SoundManager()->PauseCurrentMusicVoice(); }
void TaSound::ResumeCurrentMusicVoice() { SoundManager()->ResumeCurrentMusicVoice(); }
void TaSound::EnableBackgroundMusic() { SoundManager(); }
void TaSound::DisableBackgroundMusic() { SoundManager(); }

void TaSound::SetListenerPosition(const CTaVector3& position) { SoundManager()->SetListenerPosition(position); }
void TaSound::SetListenerDirection(const CTaVector3& direction) { SoundManager()->SetListenerDirection(direction); }

// The manager writes the new sound's identity straight into the caller's handle, so a handle
// reused for a second sound no longer refers to the first.
bool TaSound::PlayMusic(TaSoundResource* resource, Handle& handle)
{
    return SoundManager()->PlayMusic(TaToEngine(resource), &handle.Instance);
}

bool TaSound::PlayAmbient(TaSoundResource* resource, Handle& handle)
{
    return SoundManager()->PlayAmbient(TaToEngine(resource), &handle.Instance);
}

bool TaSound::PlaySFX(TaSoundResource* resource, Handle& handle, bool loop)
{
    // Only effects let the caller choose looping; note that the manager takes the flag before the
    // handle, the reverse of this function's order.
    return SoundManager()->PlaySFX(TaToEngine(resource), loop, &handle.Instance);
}

bool TaSound::IsPlaying(Handle& handle) { return SoundManager()->IsPlaying(handle.Instance); }
bool TaSound::IsLooping(Handle& handle) { return SoundManager()->IsLooping(handle.Instance); }
void TaSound::Stop(Handle& handle) { SoundManager()->Stop(handle.Instance); }
void TaSound::Pause(Handle& handle) { SoundManager()->Pause(handle.Instance); }
void TaSound::Resume(Handle& handle) { SoundManager()->Resume(handle.Instance); }
void TaSound::SetVolume(Handle& handle, float volume) { SoundManager()->SetVolume(handle.Instance, volume); }
void TaSound::SetFrequency(Handle& handle, float frequency) { SoundManager()->SetFrequency(handle.Instance, frequency); }

void TaSound::SetInfo3D(Handle& handle, const CTaVector3& position, const CTaVector3& direction, float minDistance,
                        float maxDistance)
{
    SoundManager()->SetInfo3D(handle.Instance, position, direction, minDistance, maxDistance);
}

// Takes no distances, unlike SetInfo3D, so a moving sound can be updated without giving its range
// again.
void TaSound::Update3DInfo(Handle& handle, const CTaVector3& position, const CTaVector3& direction)
{
    SoundManager()->Update3DInfo(handle.Instance, position, direction);
}
