// TaSound and TaSoundResource: the game API of sound: the volumes of the
// three channels under the global one, music, effects and ambient sounds
// played from sound resources, each playing sound addressed by a handle, the
// listener and 3-D positions; sound resources found by name or made from raw
// 16-bit PCM. A TaSoundResource* is the address of the engine's resource
// (CTaSoundResource). Static functions only; they reach the sound manager,
// which starts a booked sound at its next update. Main thread only.
#pragma once

#include "app/api/TaHandle.h"
#include "core/TaIdentifier.h"
#include "interaction/TaSoundInstance.h"
#include "math/TaVector3.h"

class CTaSoundResource;

struct TaSoundResource
{
    // The registered resource of that name, loaded unless it is streamed;
    // null for an unknown name.
    static TaSoundResource* Find(const CTaIdentifier& id);
    // A new resource "sound_created_from_sdk" holding a copy of `size` bytes
    // of 16-bit PCM of `channels` channels at `sampleRate`. Returned even
    // when the data is refused (it then plays nothing). Such resources stay
    // allocated until the process ends.
    static TaSoundResource* Create(int channels, unsigned int sampleRate, void* data, unsigned int size);
    // Nothing for null; else every sound playing the resource is stopped and
    // the resource unloaded. The object stays.
    static void Destroy(TaSoundResource* resource);
};

struct TaSound
{
    // One playing sound; invalid ({-1, -1}) until a play function fills it.
    struct Handle
    {
        TaSoundInstanceHandle Instance;
    };

    // The global volume is held to 0..1; the channel volumes are kept as given.
    static void SetGlobalVolume(float volume);
    static void SetMusicVolume(float volume);
    static void SetSFXVolume(float volume);
    static void SetAmbientVolume(float volume);
    static float GetGlobalVolume();
    static float GetMusicVolume();
    static float GetSFXVolume();
    static float GetAmbientVolume();

    static void StopAll();
    static void PauseAll();
    static void ResumeAll();
    static void PauseCurrentMusicVoice();
    static void ResumeCurrentMusicVoice();
    // Do nothing beyond making sure the sound manager exists.
    static void EnableBackgroundMusic();
    static void DisableBackgroundMusic();

    static void SetListenerPosition(const CTaVector3& position);
    static void SetListenerDirection(const CTaVector3& direction);

    // Music and ambient sounds loop. The new sound's handle is written to
    // `handle` ({-1, -1} when nothing could be booked); false then.
    static bool PlayMusic(TaSoundResource* resource, Handle& handle);
    static bool PlayAmbient(TaSoundResource* resource, Handle& handle);
    static bool PlaySFX(TaSoundResource* resource, Handle& handle, bool loop);

    // A paused sound counts as playing; a stale handle plays nothing.
    static bool IsPlaying(Handle& handle);
    static bool IsLooping(Handle& handle);
    static void Stop(Handle& handle);
    // A looping sound pauses; any other stops.
    static void Pause(Handle& handle);
    static void Resume(Handle& handle);
    // Applied at the next update.
    static void SetVolume(Handle& handle, float volume);
    static void SetFrequency(Handle& handle, float frequency);
    static void SetInfo3D(Handle& handle, const CTaVector3& position, const CTaVector3& direction, float minDistance,
                          float maxDistance);
    static void Update3DInfo(Handle& handle, const CTaVector3& position, const CTaVector3& direction);
};

TA_API_HANDLE(TaSoundResource, CTaSoundResource)
