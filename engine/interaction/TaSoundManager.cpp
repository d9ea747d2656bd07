/*
 * Plays sounds through a fixed table of slots that is separate from the driver's voices. Play only
 * claims a slot and hands out a handle; Update later reserves a voice for it, pushes volume, pitch
 * and 3-D data to that voice, and frees the slot after the sound ends. Calls that take a handle
 * mostly go through FindLive, which rejects handles whose slot has since been reused. A resource's
 * playback count rises when a slot gets a voice and falls when it gives the voice back, so both
 * must change together.
 */
#include "interaction/TaSoundManager.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "interaction/TaSoundDriver.h"

#include <cmath>

namespace
{
// Grows by one per successful Play, for the whole process.
int s_nextSerial = 0;

void TaStartupInitializeSounds(const STaResourceKindPaths& paths)
{
    // Entry 0 is the sounds folder and entry 1 the streams folder; an entry that is not configured
    // becomes an empty string instead of an index past the end.
    auto folder = [&](int i) { return i < paths.folders.GetCount() ? paths.folders[i] : TTaString<char>(); };
    auto bigFile = [&](int i) { return i < paths.bigFiles.GetCount() ? paths.bigFiles[i] : TTaString<char>(); };
    CTaSoundManager::GetInstance()->Initialize(folder(0), bigFile(0), folder(1), bigFile(1));
}

void TaStartupReleaseSounds()
{
    // Asking for the instance would create the manager just to release it.
    if (CTaSoundManager::IsInstanced())
        CTaSoundManager::GetInstance()->Release();
}
}  // namespace

CTaSoundManager::CTaSoundManager()
{
    ResetListener();
}

CTaSoundManager::~CTaSoundManager()
{
    CTaSoundManager::Release();
}

void CTaSoundManager::ResetListener()
{
    m_listener = STaSoundListener();
    m_previousListenerPosition = CTaVector3(0.0f, 0.0f, 0.0f);
}

void CTaSoundManager::Initialize(const TTaString<char>& soundsFolder, const TTaString<char>&,
                                 const TTaString<char>& streamsFolder, const TTaString<char>&)
{
    // Stops every sound and takes the manager off the resource list before it is added again
    // below, so Initialize can be repeated.
    Release();
    SetIdentifier(TAID::GetSingleton()->resource_type_sound);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    m_streamsFolder = streamsFolder;
    const TTaString<char> extension("wav");
    ScanForFileType(soundsFolder, extension);
    ScanForFileType(streamsFolder, extension);
    m_activeCount = 0;
    for (CTaSoundInstance& slot : m_instances)
        slot.Reset();
    ResetListener();
    m_globalVolume = m_musicVolume = m_sfxVolume = m_ambientVolume = 1.0f;
}

void CTaSoundManager::Release()
{
    // The slots point at resources and voices: they go first.
    StopAll();
    if (CTaResourceManagerManager::IsInstanced())
        CTaResourceManagerManager::GetInstance()->RemoveManager(this);
    CTaResourceManager::Release();
}

// Logs, at error level: "ERROR: Unable to read from file: "<path>"" (game
// services) when the file cannot be read, "Can't find sound with name
// '<name>'" (files) for a sound that is not registered. A root other than
// "sounds" is ignored.
void CTaSoundManager::LoadMetaDataFromXML(const TTaString<char>& path)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML serializer;
    if (!serializer.Load(tree, path))
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GAME_SERVICES, 0, "ERROR: Unable to read from file: \"%s\"\n", path.GetText());
        return;
    }
    const TAID* id = TAID::GetSingleton();
    const CTaScriptTreeNode* root = tree.GetRootNode();
    if (!root || root->GetIdentifier() != id->sounds)
        return;
    for (int i = 0; i < root->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = root->GetChild(i);
        if (child->GetIdentifier() != id->sound)
            continue;
        const TTaString<char> name = child->GetAttributeValueAsString(id->name);
        // Metadata only adjusts sounds that are already registered, so the folders must have been
        // scanned before this runs.
        CTaSoundResource* resource = FindExist(CTaIdentifier(name));
        if (!resource)
        {
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Can't find sound with name '%s'", name.GetText());
            continue;
        }
        // An attribute that is absent still overwrites the value: the limit becomes -1, which
        // StartSlot reads as no limit, and the priority 1.
        resource->SetMaxPlayback(child->GetAttributeValueAsIntDefault(id->max_playback, -1));
        resource->SetPriority(child->GetAttributeValueAsIntDefault(id->priority, 1));
    }
}

CTaSoundResource* CTaSoundManager::CreateEmptyObject(const TTaString<char>& path)
{
    return new CTaSoundResource(CTaIdentifier(CTaFilePath(path, false).getFileName()));
}

CTaSoundResource* CTaSoundManager::FindSoundResource(const CTaIdentifier& identifier)
{
    if (identifier == CTaIdentifier())
        return nullptr;
    CTaSoundResource* resource = FindExist(identifier);
    // Find is called for its effect, as its result is dropped. Streams skip it because StartSlot
    // gives the driver their file name and needs no base sound.
    if (resource && !resource->IsStream())
        Find(identifier);
    return resource;
}

CTaArray<CTaIdentifier> CTaSoundManager::GetSoundResourceNameArray() const
{
    CTaArray<CTaIdentifier> names;
    GetIdentifierArray(names);
    return names;
}

// --- playing ---------------------------------------------------------------------

bool CTaSoundManager::Play(CTaSoundResource* resource, ESoundType type, bool loop, float volume, float pitch,
                           TaSoundInstanceHandle* handle)
{
    // Done before any check, so a Play that fails leaves the caller with an invalid handle and not
    // the one of an earlier sound.
    if (handle)
        handle->Invalidate();
    if (!resource || m_activeCount >= MAX_ACTIVE)
        return false;
    for (int i = 0; i < MAX_INSTANCES; ++i)
    {
        CTaSoundInstance& slot = m_instances[i];
        if (slot.Active)
            continue;
        // Clears the last sound's 3-D state too, so SetInfo3D must follow Play. Called before the
        // next Update, it lets the voice start already positioned.
        slot.Reset();
        // The serial tells successive users of a slot apart: if slot 4 was played with serial 10
        // and is reused with serial 25, the old handle {4, 10} no longer matches.
        slot.Serial = s_nextSerial++;
        slot.Resource = resource;
        slot.Volume = volume;
        slot.Loop = loop;
        slot.Pitch = pitch;
        slot.Type = type;
        slot.Active = true;
        ++m_activeCount;
        if (handle)
            *handle = TaSoundInstanceHandle(i, slot.Serial);
        return true;
    }
    return false;
}

bool CTaSoundManager::Play(const STaSoundPlayInfo& info, TaSoundInstanceHandle* handle)
{
    return Play(info.Resource, info.Type, info.Loop, info.Volume, info.Pitch, handle);
}

bool CTaSoundManager::PlaySFX(CTaSoundResource* resource, bool loop, TaSoundInstanceHandle* handle)
{
    return Play(resource, e_sound_type_sfx, loop, 1.0f, 1.0f, handle);
}

bool CTaSoundManager::PlayMusic(CTaSoundResource* resource, TaSoundInstanceHandle* handle)
{
    return Play(resource, e_sound_type_music, true, 1.0f, 1.0f, handle);
}

bool CTaSoundManager::PlayAmbient(CTaSoundResource* resource, TaSoundInstanceHandle* handle)
{
    return Play(resource, e_sound_type_ambient, true, 1.0f, 1.0f, handle);
}

// Leaves the playback count alone; callers lower it themselves, while slot.Resource is still set.
void CTaSoundManager::ReleaseVoice(CTaSoundInstance& slot)
{
    if (!slot.Voice)
        return;
    if (slot.Voice == m_currentMusicVoice)
        m_currentMusicVoice = nullptr;  // the pool hands it to other sounds now
    slot.Voice->Release();
    slot.Voice = nullptr;
}

void CTaSoundManager::Update(float dt)
{
    // Both velocities divide by dt. The early return also means that no sound starts or ends on a
    // step of zero length.
    if (dt == 0.0f)
        return;
    // Without an audio engine the slots still run: no voice can be had, so
    // sounds that do not loop end and looping ones wait.
    m_listener.Velocity = (m_listener.Position - m_previousListenerPosition) / dt;
    // Taken after the subtraction above: a listener that moved 2 units in 0.5 s has velocity 4,
    // and the next step measures from here.
    m_previousListenerPosition = m_listener.Position;

    for (CTaSoundInstance& slot : m_instances)
    {
        if (!slot.Active || slot.Paused)
            continue;
        // Second half of a two-step ending: the slot was marked in an earlier update and has
        // counted against MAX_ACTIVE until now.
        if (slot.Finished)
        {
            slot.Reset();
            --m_activeCount;
            continue;
        }
        // A voice that cannot play (its data refused, its stream failed)
        // reports its end as well.
        if (slot.Voice && slot.Voice->IsEnd())
        {
            // A sound that does not loop loses its serial at once, so its handles stop matching
            // although the slot stays active until the next update. A looping one keeps its serial
            // and only gives up the voice; the next update finds it without one and starts it
            // again.
            if (!slot.Loop)
            {
                slot.Finished = true;
                slot.Serial = -1;
            }
            slot.Resource->DecrementPlaybackCount();
            ReleaseVoice(slot);
            continue;
        }
        float volume = slot.Volume;
        const float pitch = slot.Pitch;
        if (slot.Positioned)
        {
            slot.Emitter.Velocity = (slot.Emitter.Position - slot.PreviousPosition) / dt;
            slot.PreviousPosition = slot.Emitter.Position;
            if (slot.Voice)
                slot.Voice->Update3D(m_listener, slot.Emitter);
        }
        // Global and channel volumes multiply the slot's own: 0.8 with global 0.5 and music 0.5
        // gives 0.2. The result stays local, so slot.Volume keeps what the caller set and the
        // factors do not pile up from update to update.
        if (volume > 0.0f)
        {
            volume *= m_globalVolume;
            if (slot.Type == e_sound_type_sfx)
                volume *= m_sfxVolume;
            else if (slot.Type == e_sound_type_music)
                volume *= m_musicVolume;
            else if (slot.Type == e_sound_type_ambient)
                volume *= m_ambientVolume;
        }
        // Only slots without a voice go on to StartSlot: new ones, and looping ones that are
        // waiting or have just lost their voice.
        if (slot.Voice)
        {
            slot.Voice->SetVolume(volume);
            slot.Voice->SetFrequencyRatio(pitch);
            continue;
        }
        StartSlot(slot, volume, pitch);
    }
}

// Tries to give the slot a voice and start it. On failure a sound that does not loop is marked
// finished without being heard, while a looping one stays as it is and is tried again at each
// update until it succeeds.
void CTaSoundManager::StartSlot(CTaSoundInstance& slot, float volume, float pitch)
{
    CTaSoundResource* resource = slot.Resource;
    const int maxPlayback = resource->GetMaxPlayback();
    // The count covers voices held, not slots: with a limit of 2, a third slot of the same
    // resource can be claimed by Play but is turned away here while the other two sound.
    if (maxPlayback != -1 && resource->GetCurrentPlaybackCount() >= maxPlayback)
    {
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_FILES, 0, "Can't play %s more than %d times",
              CTaResource::GetNameText(resource->GetIdentifier()).GetText(), maxPlayback);
        if (!slot.Loop)
            slot.Finished = true;
        return;
    }
    CTaSoundDriver* driver = CTaSoundDriver::GetInstance();
    CTaSoundVoice* voice = nullptr;
    // A resource that is neither a stream nor has a base sound leaves voice null and is handled
    // like a full pool.
    if (resource->IsStream())
        voice = driver->ReserveFreeStreamedSoundVoice(resource->GetStreamFilename().GetText());
    else if (resource->GetBaseSound())
        voice = driver->ReserveFreeBufferedSoundVoice(resource->GetBaseSound(), slot.Loop);
    // Assigned even when the reservation failed, so the pointer then becomes null and does not
    // stay on an older voice.
    if (slot.Type == e_sound_type_music)
        m_currentMusicVoice = voice;
    if (!voice)
    {
        if (!slot.Loop)
            slot.Finished = true;
        return;
    }
    slot.Voice = voice;
    // Raised only once a voice is held. Update and StopSlot lower it again, each only for a slot
    // that has a voice.
    resource->IncrementPlaybackCount();
    voice->Play(slot.Loop, slot.Positioned ? &slot.Emitter : nullptr);
    voice->SetVolume(volume);
    voice->SetFrequencyRatio(pitch);
}

// --- stopping and pausing ----------------------------------------------------------

CTaSoundInstance* CTaSoundManager::FindLive(const TaSoundInstanceHandle& handle)
{
    // The range is checked first because the index comes from the caller and an invalid handle
    // carries -1.
    if (handle.Index < 0 || handle.Index >= MAX_INSTANCES)
        return nullptr;
    CTaSoundInstance& slot = m_instances[handle.Index];
    return slot.Active && slot.Serial == handle.Serial ? &slot : nullptr;
}

void CTaSoundManager::StopSlot(CTaSoundInstance& slot)
{
    // Everything that needs the voice or the resource comes before Reset, which clears both
    // pointers. A slot that has not started yet has no voice and never raised the count, so it
    // skips this.
    if (slot.Voice)
    {
        slot.Voice->Stop();
        slot.Resource->DecrementPlaybackCount();
        ReleaseVoice(slot);
    }
    if (slot.Type == e_sound_type_music)
        m_currentMusicVoice = nullptr;
    // Frees the slot at once, unlike a natural end, which waits for the next update.
    slot.Reset();
    --m_activeCount;
}

void CTaSoundManager::PauseSlot(CTaSoundInstance& slot)
{
    // Only looping sounds can be paused. Others are stopped for good: their handle goes dead and a
    // later Resume finds nothing.
    if (!slot.Loop)
    {
        StopSlot(slot);
        return;
    }
    // Set even without a voice: a looping sound still waiting for one is then passed over by
    // Update until it is resumed.
    slot.Paused = true;
    if (slot.Voice)
        slot.Voice->Pause();
}

void CTaSoundManager::ResumeSlot(CTaSoundInstance& slot)
{
    slot.Paused = false;
    if (slot.Voice)
        slot.Voice->Resume();
}

void CTaSoundManager::Stop(const TaSoundInstanceHandle& handle)
{
    if (CTaSoundInstance* slot = FindLive(handle))
        StopSlot(*slot);
}

void CTaSoundManager::Pause(const TaSoundInstanceHandle& handle)
{
    if (CTaSoundInstance* slot = FindLive(handle))
        PauseSlot(*slot);
}

void CTaSoundManager::Resume(const TaSoundInstanceHandle& handle)
{
    CTaSoundInstance* slot = FindLive(handle);
    if (slot && slot->Paused)
        ResumeSlot(*slot);
}

void CTaSoundManager::StopAll()
{
    for (CTaSoundInstance& slot : m_instances)
        if (slot.Active)
            StopSlot(slot);
}

void CTaSoundManager::PauseAll()
{
    for (CTaSoundInstance& slot : m_instances)
        if (slot.Active)
            PauseSlot(slot);
}

void CTaSoundManager::ResumeAll()
{
    for (CTaSoundInstance& slot : m_instances)
        if (slot.Active && slot.Paused)
            ResumeSlot(slot);
}

// Acts on the voice alone. The slot's Paused flag stays false, so Update goes on setting the
// volume and pitch of this voice, and ResumeAll does not resume it.
void CTaSoundManager::PauseCurrentMusicVoice()
{
    if (m_currentMusicVoice)
        m_currentMusicVoice->Pause();
}

void CTaSoundManager::ResumeCurrentMusicVoice()
{
    if (m_currentMusicVoice)
        m_currentMusicVoice->Resume();
}

// --- queries and settings ------------------------------------------------------------

bool CTaSoundManager::IsValidSoundInstance(const TaSoundInstanceHandle& handle)
{
    // Checks the form of the handle only. One whose sound has ended still passes; IsPlaying tells
    // whether the sound is there.
    return handle.Index != -1 && handle.Serial != -1 && handle.Index >= 0 && handle.Index < MAX_INSTANCES;
}

bool CTaSoundManager::IsPlaying(const TaSoundInstanceHandle& handle) const
{
    // FindLive is not const because it returns a slot that callers may change; here the result is
    // only compared. Paused sounds, and sounds still waiting for a voice, count as playing.
    return const_cast<CTaSoundManager*>(this)->FindLive(handle) != nullptr;
}

bool CTaSoundManager::IsLooping(const TaSoundInstanceHandle& handle) const
{
    if (handle.Index < 0 || handle.Index >= MAX_INSTANCES)
        return false;
    return m_instances[handle.Index].Loop;
}

void CTaSoundManager::SetVolume(const TaSoundInstanceHandle& handle, float volume)
{
    // Only stored here; the voice receives it at the next Update that reaches the slot.
    // SetFrequency works the same way.
    if (CTaSoundInstance* slot = FindLive(handle))
        slot->Volume = volume;
}

void CTaSoundManager::SetFrequency(const TaSoundInstanceHandle& handle, float pitch)
{
    if (CTaSoundInstance* slot = FindLive(handle))
        slot->Pitch = pitch;
}

namespace
{
// front x ((0, 0, 1) x front), normalised when not nearly zero.
CTaVector3 TopOf(const CTaVector3& front)
{
    // The double cross product written out. Front (0.6, 0, 0.8) gives (-0.48, 0, 0.36), whose
    // length is 0.6, so the result is (-0.8, 0, 0.6): unit length, at right angles to front and
    // leaning towards +z.
    CTaVector3 top(-front.x * front.z, -front.y * front.z, front.x * front.x + front.y * front.y);
    const float squared = top.GetSquaredLength();
    // A front that points almost straight up or down gives a vector near zero, which is returned
    // unscaled to avoid dividing by a tiny length.
    if (squared > 0.001f)
        top = top / std::sqrt(squared);
    return top;
}
}  // namespace

void CTaSoundManager::SetInfo3D(const TaSoundInstanceHandle& handle, const CTaVector3& position,
                                const CTaVector3& direction, float minDistance, float maxDistance)
{
    CTaSoundInstance* slot = FindLive(handle);
    if (!slot)
        return;
    // Starting both positions at the same point makes the first velocity zero; otherwise the jump
    // from the origin would count as movement.
    slot->PreviousPosition = position;
    slot->Emitter.Position = position;
    slot->Emitter.Front = direction;
    slot->Emitter.MinDistance = minDistance;
    slot->Emitter.MaxDistance = maxDistance;
    slot->Positioned = true;
    slot->Emitter.Top = TopOf(direction);
}

void CTaSoundManager::Update3DInfo(const TaSoundInstanceHandle& handle, const CTaVector3& position,
                                   const CTaVector3& direction)
{
    CTaSoundInstance* slot = FindLive(handle);
    if (!slot)
        return;
    // The previous position is the one of the last Update: several moves
    // between two updates add up to one displacement.
    slot->Emitter.Position = position;
    // Positioned is not set here, so these values reach a voice only after SetInfo3D has been
    // called for the sound.
    slot->Emitter.Front = direction;
    slot->Emitter.Top = TopOf(direction);
}

void CTaSoundManager::SetGlobalVolume(float volume)
{
    // Limits the value to 0..1, so 1.7 is stored as 1 and -0.2 as 0. Voices pick it up at the next
    // Update.
    if (volume >= 1.0f)
        m_globalVolume = 1.0f;
    else if (volume <= 0.0f)
        m_globalVolume = 0.0f;
    else
        m_globalVolume = volume;
}

// Only registers the two functions; the sounds are scanned when the startup hook is run with the
// configured paths.
void TaInstallSoundResourceKind()
{
    TaSetResourceKindHooks(e_resource_kind_sounds, &TaStartupInitializeSounds, &TaStartupReleaseSounds);
}
