// TaCutscene.h -- cutscenes: named clocks with a play state (stopped, playing,
// paused) that advance only while playing, and the manager that creates them
// by name or with an automatic name, finds and destroys them.
//
// A cutscene may carry tracks of PRS animations for 2D entities; nothing here
// creates or evaluates them yet. Nothing in the frame update advances a
// cutscene: its owner calls Update. Main thread only.
#pragma once

#include "animation/TaSkeletonAnimation.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"

#include <cstdint>

class CTaEntity2;

// One track of a cutscene: the identifier of what it moves and the PRS
// animation that moves it (owned; destroyed with the track).
template <class T>
class CTaCutsceneTrack
{
public:
    CTaCutsceneTrack() = default;
    virtual ~CTaCutsceneTrack() { m_animation.Release(); }

    void Release() {}

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const CTaIdentifier& identifier) { m_identifier = identifier; }
    CTaPRSAnimation& GetAnimation() { return m_animation; }
    const CTaPRSAnimation& GetAnimation() const { return m_animation; }

private:
    CTaIdentifier m_identifier;
    CTaPRSAnimation m_animation;
};

class CTaCutscene
{
public:
    enum EState : int32_t
    {
        STATE_STOPPED = 0,
        STATE_PLAYING = 1,
        STATE_PAUSED = 2,
    };

    explicit CTaCutscene(const CTaIdentifier& identifier) : m_identifier(identifier) {}
    virtual ~CTaCutscene() = default;

    // Playing keeps the time, so playing after a pause resumes.
    void Play(bool loop)
    {
        m_state = STATE_PLAYING;
        m_loop = loop;
    }
    void Pause() { m_state = STATE_PAUSED; }
    // Back to stopped, rewound to 0.
    void Stop()
    {
        m_state = STATE_STOPPED;
        m_time = 0.0f;
    }
    // Advances the time while playing; the loop flag does not wrap it.
    void Update(float dt)
    {
        if (m_state == STATE_PLAYING)
            m_time += dt;
    }

    EState GetState() const { return m_state; }
    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    bool IsLooping() const { return m_loop; }
    float GetTime() const { return m_time; }
    int32_t GetTrackCount() const { return m_tracks.GetCount(); }

private:
    CTaIdentifier m_identifier;
    EState m_state = STATE_STOPPED;
    bool m_loop = false;
    float m_time = 0.0f;
    CTaArray<CTaCutsceneTrack<CTaEntity2*>> m_tracks;
};

class CTaCutsceneManager
{
public:
    CTaCutsceneManager() = default;
    CTaCutsceneManager(const CTaCutsceneManager&) = delete;
    CTaCutsceneManager& operator=(const CTaCutsceneManager&) = delete;
    // Deletes every cutscene and frees the list.
    virtual ~CTaCutsceneManager();

    void Initialize() {}

    // A new cutscene appended to the list; identifiers are not checked for
    // uniqueness.
    CTaCutscene* CreateCutscene(const CTaIdentifier& identifier);
    // The first "cutscene_autoNNN" (n from 1, at least three digits) that no
    // cutscene of the list bears.
    CTaCutscene* CreateCutsceneAutoName();
    static const char* GetNamePrefix() { return "cutscene_auto"; }

    // The first cutscene whose identifier is that of name (letter case does
    // not matter), or null.
    CTaCutscene* FindCutscene(const char* name) const;
    CTaCutscene* GetCutscene(int32_t index) const { return m_cutscenes[index]; }
    int32_t GetCutsceneCount() const { return m_cutscenes.GetCount(); }
    // A new array of the identifiers in list order; the caller owns it.
    CTaArray<CTaIdentifier>* GetCutsceneNameArray() const;

    // Nothing for null; otherwise removes the first occurrence (if any) and
    // deletes the cutscene, listed or not.
    void DestroyCutscene(CTaCutscene* cutscene);
    // Deletes every cutscene; the list keeps its storage.
    void Release();

private:
    CTaArray<CTaCutscene*> m_cutscenes;
};
