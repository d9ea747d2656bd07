// CTaSoundResource: a sound of the project's sound folders, registered by the
// sound manager under its file name and loaded on demand: its data is held
// whole in a base sound (CTaBaseSound). A streamed resource is played from its
// stream file instead and needs no data; game code sets the stream flag and
// the file name. The resource also carries its playback limit from
// "sounds.sml" and the count of voices now playing it.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "files/TaResource.h"
#include "interaction/TaBaseSound.h"

class CTaSoundResource : public CTaResource
{
public:
    explicit CTaSoundResource(const CTaIdentifier& name);
    ~CTaSoundResource() override;

    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    void ReleaseResource() override;
    void GetResourceMemoryUsage(int& ram, int& vram) const override;
    EResourceType ResourceType() const override { return e_resource_type_sound; }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    static EResourceType StaticResourceType() { return e_resource_type_sound; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_sound); }

    // The base sound from raw 16-bit PCM (data, size in bytes, channels,
    // sample rate); the resource counts as loaded. False when the data is
    // refused (the resource is left as it was).
    bool LoadFromMemory(void* data, unsigned size, int channels, unsigned sampleRate);

    // The base sound's type (the default without one).
    CTaBaseSound::EType GetType() const;
    CTaBaseSound* GetBaseSound() const { return m_baseSound; }

    bool IsStream() const { return m_stream; }
    void SetStream(bool stream) { m_stream = stream; }
    const TTaString<char>& GetStreamFilename() const { return m_streamFilename; }
    void SetStreamFilename(const TTaString<char>& name) { m_streamFilename = name; }

    int GetMaxPlayback() const { return m_maxPlayback; }
    void SetMaxPlayback(int count) { m_maxPlayback = count; }
    int GetPriority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority; }
    int GetCurrentPlaybackCount() const { return m_currentPlaybackCount; }
    void SetCurrentPlaybackCount(int count) { m_currentPlaybackCount = count; }
    void IncrementPlaybackCount() { ++m_currentPlaybackCount; }
    void DecrementPlaybackCount() { --m_currentPlaybackCount; }

private:
    using CTaResource::LoadFromMemory;

    CTaBaseSound* m_baseSound = nullptr;
    int m_maxPlayback = -1;  // -1: unlimited
    int m_priority = -1;     // read from the settings, not used by playback
    bool m_stream = false;
    int m_currentPlaybackCount = 0;
    TTaString<char> m_streamFilename;
};
