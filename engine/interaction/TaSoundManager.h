// CTaSoundManager: the process-wide player of sounds. It is the resource
// manager of sound resources (every "wav" file of the sounds and streams
// folders, named by its file name, loaded on demand), reads per-sound
// playback limits from "sounds.sml", and plays sounds in 64 fixed slots
// addressed by handles {slot, serial}, on three channels (effects, music,
// ambient) with their own volumes under a global one.
//
// Play only books a slot; Update, once a frame, gives each booked slot a voice
// of the sound driver, enforces the per-sound limit, applies volumes, pitch
// and 3-D positions, and frees finished slots. A slot that gets no voice (no
// audio engine, no free voice, a resource neither streamed nor loaded) ends
// when it does not loop and tries again at the next update when it does; a
// voice that cannot play counts as ended. Velocities of the listener and of
// positioned sounds are their displacement since the previous Update divided
// by its time step.
//
// Costs: no allocation per play; handles are two integers, so stale handles
// are found without a lookup. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResourceManager.h"
#include "interaction/TaSoundInstance.h"
#include "interaction/TaSoundResource.h"
#include "interaction/TaSoundVoice.h"
#include "math/TaVector3.h"

class CTaSoundManager : public CTaResourceManager<CTaSoundResource, CTaSoundManager>,
                        public CTaSingleton<CTaSoundManager>
{
    friend class CTaSingleton<CTaSoundManager>;

public:
    static constexpr int MAX_INSTANCES = 64;
    // Plays beyond this many active sounds fail (one slot stays free).
    static constexpr int MAX_ACTIVE = 63;

    ~CTaSoundManager() override;

    // Releases the earlier resources, registers with the resource-manager
    // manager, registers every "wav" file of the sounds folder, then of the
    // streams folder; frees every slot, resets the listener and sets all
    // volumes to 1. The big files are not read.
    void Initialize(const TTaString<char>& soundsFolder, const TTaString<char>& soundsBigFile,
                    const TTaString<char>& streamsFolder, const TTaString<char>& streamsBigFile);
    // Stops every sound, deletes the resources and leaves the resource-manager
    // manager's list.
    void Release() override;

    // Reads the limits and priorities of "sounds.sml" (SML) into the
    // registered resources; see the .cpp for the lines it logs.
    void LoadMetaDataFromXML(const TTaString<char>& path);

    // A new unloaded resource named by the path's file name.
    static CTaSoundResource* CreateEmptyObject(const TTaString<char>& path);
    // The registered resource; its data is loaded first unless it is streamed.
    // Null for the empty identifier or an unknown name.
    CTaSoundResource* FindSoundResource(const CTaIdentifier& identifier);
    CTaArray<CTaIdentifier> GetSoundResourceNameArray() const;

    // Books a slot (the sound starts at the next Update); false, with the
    // handle (-1, -1), for a null resource, 63 active sounds or no free slot.
    bool Play(CTaSoundResource* resource, ESoundType type, bool loop, float volume, float pitch,
              TaSoundInstanceHandle* handle);
    bool Play(const STaSoundPlayInfo& info, TaSoundInstanceHandle* handle);
    bool PlaySFX(CTaSoundResource* resource, bool loop, TaSoundInstanceHandle* handle);
    bool PlayMusic(CTaSoundResource* resource, TaSoundInstanceHandle* handle);
    bool PlayAmbient(CTaSoundResource* resource, TaSoundInstanceHandle* handle);

    void Update(float dt);

    void Stop(const TaSoundInstanceHandle& handle);
    // A looping sound pauses; any other stops.
    void Pause(const TaSoundInstanceHandle& handle);
    void Resume(const TaSoundInstanceHandle& handle);
    void StopAll();
    void PauseAll();
    void ResumeAll();
    void PauseCurrentMusicVoice();
    void ResumeCurrentMusicVoice();

    // Index and serial not -1 and the index in range (the slot is not read).
    static bool IsValidSoundInstance(const TaSoundInstanceHandle& handle);
    // In range, slot active, serial equal (a paused sound counts as playing).
    bool IsPlaying(const TaSoundInstanceHandle& handle) const;
    // The slot's loop flag for a handle in range (the serial is not compared).
    bool IsLooping(const TaSoundInstanceHandle& handle) const;
    // Applied at the next update.
    void SetVolume(const TaSoundInstanceHandle& handle, float volume);
    void SetFrequency(const TaSoundInstanceHandle& handle, float pitch);
    // Places the sound (it has no velocity until it moves).
    void SetInfo3D(const TaSoundInstanceHandle& handle, const CTaVector3& position, const CTaVector3& direction,
                   float minDistance, float maxDistance);
    // Moves the sound; its velocity comes from the move at the next Update.
    void Update3DInfo(const TaSoundInstanceHandle& handle, const CTaVector3& position, const CTaVector3& direction);

    void SetListenerPosition(const CTaVector3& position) { m_listener.Position = position; }
    // The top vector stays (0, 0, 1).
    void SetListenerDirection(const CTaVector3& direction) { m_listener.Front = direction; }
    const STaSoundListener& GetListener() const { return m_listener; }

    // Held to 0..1.
    void SetGlobalVolume(float volume);
    void SetMusicVolume(float volume) { m_musicVolume = volume; }
    void SetSFXVolume(float volume) { m_sfxVolume = volume; }
    void SetAmbientVolume(float volume) { m_ambientVolume = volume; }
    float GetGlobalVolume() const { return m_globalVolume; }
    float GetMusicVolume() const { return m_musicVolume; }
    float GetSFXVolume() const { return m_sfxVolume; }
    float GetAmbientVolume() const { return m_ambientVolume; }

    int GetActiveCount() const { return m_activeCount; }
    const CTaSoundInstance& GetSoundInstance(int index) const { return m_instances[index]; }
    CTaSoundVoice* GetCurrentMusicVoice() const { return m_currentMusicVoice; }
    const TTaString<char>& GetStreamsFolder() const { return m_streamsFolder; }

private:
    CTaSoundManager();

    // The slot of a live handle (in range, active, serial equal), or null.
    CTaSoundInstance* FindLive(const TaSoundInstanceHandle& handle);
    void StopSlot(CTaSoundInstance& slot);
    void PauseSlot(CTaSoundInstance& slot);
    void ResumeSlot(CTaSoundInstance& slot);
    // Gives the slot's voice back to the driver.
    void ReleaseVoice(CTaSoundInstance& slot);
    void StartSlot(CTaSoundInstance& slot, float volume, float pitch);
    void ResetListener();

    CTaSoundInstance m_instances[MAX_INSTANCES];
    int m_activeCount = 0;
    STaSoundListener m_listener;
    CTaVector3 m_previousListenerPosition = CTaVector3(0.0f, 0.0f, 0.0f);
    float m_globalVolume = 1.0f;
    float m_musicVolume = 1.0f;
    float m_sfxVolume = 1.0f;
    float m_ambientVolume = 1.0f;
    TTaString<char> m_streamsFolder;
    CTaSoundVoice* m_currentMusicVoice = nullptr;
};

// Installs the sound manager's start-up and shut-down in the resource layer's
// order (sounds folder and big file, then streams folder and big file).
void TaInstallSoundResourceKind();
