// TaAnimPlaybackNode.h -- the leaf of an animation graph that plays one
// property animation: it keeps the animation's clock, maps the animation's
// tracks to track playbacks whose values its accumulator publishes, and
// samples them whenever its track time changes.
//
// A playback node read from a layout is permanent (Stop resets it); one that
// a node creates for itself when it plays an animation (CTaAnimNode::
// Playback) is deleted when it stops, when a newer playback replaces it or at
// the end of its transition, and makes a graph that holds it unsaveable.
// Mapping allocates the track playbacks; a frame allocates nothing. Main
// thread only.
#pragma once

#include "animation/TaAnimNode.h"
#include "core/TaArray.h"

#include <cstdint>

class CTaAnimTrackPlayback;
class CTaMetaAnimationPlayer;
class CTaPropertyAnimation;

class CTaAnimPlaybackNode : public CTaAnimNode
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaAnimPlaybackNode;

    // Maps the animation's tracks (through the masks, which are kept for a
    // later mapping) and plays when there is an animation.
    CTaAnimPlaybackNode(const CTaIdentifier& identifier, const CTaPropertyAnimation* animation = nullptr,
                        const CTaArray<uint64_t>* masks = nullptr);
    ~CTaAnimPlaybackNode() override;

    static CTaAnimNode* StaticCreateInstance(const CTaIdentifier& identifier);
    static const CTaIdentifier& StaticGetTypeIdentifier();
    static void RegisterIntoFactory();

    // --- node operations ---------------------------------------------------------
    const CTaIdentifier& GetTypeIdentifier() const override { return StaticGetTypeIdentifier(); }
    CTaAnimNode* CreateInstance(const CTaIdentifier& identifier) const override
    {
        return StaticCreateInstance(identifier);
    }
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // The base's, then "Animation", "Speed" and "WrapMode".
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // Fails for a node that is deleted when stopped, after writing its values.
    bool SaveDatasToStream(CTaScriptTreeNode* node) const override;
    // The animation is found by name among the managed animations; the node
    // does not play until Playback.
    bool LoadDatasFromStream(const CTaScriptTreeNode* node) override;
    // Plays the animation itself (the transition data is not used).
    bool Playback(const CTaPropertyAnimation* animation, float speed, EWrapModeEnum wrapMode,
                  const CTaArray<uint64_t>* masks, const CTaAnimTransitionDatas* datas) override;
    using CTaAnimNode::Playback;
    bool AcceptChild(const CTaAnimNode*) const override { return false; }
    // Advances the clock and samples the tracks when the track time changed.
    void OnUpdate(float delta) override;
    // A playing node maps its tracks again when it joins a component with a
    // skeleton, so that its targets find their bones by identifier.
    void OnComponentSet() override;
    bool SetParent(CTaAnimNode* parent) override;
    // Also the animation, speed, wrap mode, cycle and delete-when-stopped flag.
    void Copy(const CTaAnimNode* node) override;

    // --- playback ------------------------------------------------------------------
    const CTaPropertyAnimation* GetAnimation() const { return m_pAnimation; }
    // The track time (looped with wrap mode 1, else held within the cycle).
    float GetTime() const;
    // On the clock (the cumulative time).
    void SetTime(float time) { m_time.SetTime(time); }
    void AddTime(float delta) { m_time.AddTime(delta); }
    const CTaAnimNormalizedTime& GetClock() const { return m_time; }
    float GetSpeed() const { return m_speed; }
    // Reversing continues from the same point of the cycle.
    void SetSpeed(float speed);
    EWrapModeEnum GetWrapMode() const { return m_wrapMode; }
    void SetWrapMode(EWrapModeEnum mode) { m_wrapMode = mode; }
    bool GetPaused() const { return m_bPaused; }
    // Every playback node of the parent (exactly of this class) takes the flag.
    void SetPaused(bool paused);
    bool IsPlaying() const { return m_bPlaying; }
    // Wrap mode none and a whole cycle played.
    bool IsFinished() const;
    bool IsDeletedWhenStopped() const { return m_bDeleteWhenStopped; }
    void SetDeleteWhenStopped(bool deleted) { m_bDeleteWhenStopped = deleted; }
    // Detaches and deletes a node that is deleted when stopped; resets others.
    void Stop();
    const CTaArray<CTaAnimTrackPlayback*>& GetTrackPlaybacks() const { return m_trackPlaybacks; }

protected:
    void MapTracks(const CTaArray<uint64_t>* masks);
    void UnmapTracks();
    void Reset();
    void OnUpdateAnimation(float trackTime);
    // Plays the event track over the next d seconds of cumulative time.
    void OnUpdateEvents(float d);
    // A player of the animation's event track on the component's event
    // target, when there are key frames, a component and a target.
    void AddEventTrackPlayer();
    void RemoveEventTrackPlayer();

public:
    CTaMetaAnimationPlayer* GetEventPlayer() const { return m_pEventPlayer; }

private:

private:
    friend class CTaAnimNode;

    // Accessors of the stored "Animation" and "WrapMode".
    static void ReflectSetAnimation(void* object, const void* value);
    static const void* ReflectGetAnimation(const void* object);
    static void ReflectSetWrapMode(void* object, const void* value);
    static const void* ReflectGetWrapMode(const void* object);

    const CTaPropertyAnimation* m_pAnimation = nullptr;
    float m_speed = 1.0f;
    EWrapModeEnum m_wrapMode;
    CTaAnimNormalizedTime m_time;
    float m_lastTrackTime = -1.0f;
    float m_lastEventTime = 0.0f;
    bool m_bPaused = false;
    bool m_bDeleteWhenStopped = false;
    bool m_bPlaying = false;
    CTaArray<CTaAnimTrackPlayback*> m_trackPlaybacks;
    // The masks the tracks were mapped with, for a mapping again.
    CTaArray<uint64_t> m_masks;
    CTaMetaAnimationPlayer* m_pEventPlayer = nullptr; // owned
};
