// TaPropertyAnimationPlayer.h -- plays one property animation through an
// animation component it owns, so that the component's graph does the
// sampling: the property half of a 3D entity's animation player.
//
// The component is made on the first SetPropertyAnimation (a playback node as
// its graph when it has none) and kept until the player is destroyed or
// given another; the animation is not owned. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "math/TaMatrix44.h"
#include "math/TaQuaternion.h"
#include "math/TaVector3.h"

#include <cstdint>

class CTaAnimComponent;
class CTaAnimPlaybackNode;
class CTaEntity3;
class CTaMetaAnimationEventHandler;
class CTaPropertyAnimation;

class CTaPropertyAnimationPlayer
{
public:
    CTaPropertyAnimationPlayer() = default;
    CTaPropertyAnimationPlayer(const CTaPropertyAnimationPlayer&) = delete;
    CTaPropertyAnimationPlayer& operator=(const CTaPropertyAnimationPlayer&) = delete;
    virtual ~CTaPropertyAnimationPlayer();

    // Nothing for the current animation. Null after an animation stops the
    // old one's playback. The component is made for the entity when missing;
    // with an animation and events, the entity and the handler receive the
    // animation's events.
    void SetPropertyAnimation(CTaEntity3* entity, CTaPropertyAnimation* animation,
                              CTaMetaAnimationEventHandler* handler, bool withEvents);
    CTaPropertyAnimation* GetPropertyAnimation() const { return m_pAnimation; }
    // Deletes the owned component, takes this one and forgets the animation.
    void SetAnimationComponent(CTaAnimComponent* component);
    CTaAnimComponent* GetAnimationComponent() const { return m_pComponent; }

    // With an animation: the component plays it (wrap mode 1 when looping).
    void Play(float speed, bool loop);
    // Pauses the playback.
    void Stop();
    // Stops the playback and forgets the animation.
    void Clear();
    // With an animation: the component's update.
    void Update(float dt);
    // The component's bone matrices, then its property targets.
    void UpdateBoneMatrices(int32_t count, CTaMatrix44* matrices, const CTaArray<bool>& mask) const;

    // The component's playback of the animation; null without one.
    CTaAnimPlaybackNode* GetPlayback() const;
    // A playback that loops or has not played one whole cycle.
    bool IsPlaying() const;
    bool IsEnd() const { return !IsPlaying(); }
    bool IsLoop() const;
    void SetLoop(bool loop);
    // The playback's track time; 0 without one.
    float GetTime() const;
    // On the playback's cumulative time.
    void SetTime(float time);
    void AddTime(float dt);
    // The animation's duration; 0 without one.
    float GetLength() const;

    // The pose of the component's graph (0 bones without a component).
    int32_t GetBoneCount() const;
    const CTaVector3& GetBonePosition(int32_t i) const;
    const CTaQuaternion& GetBoneRotation(int32_t i) const;
    const CTaVector3& GetBoneScale(int32_t i) const;

private:
    void InitAnimationComponent(CTaEntity3* entity);

    CTaPropertyAnimation* m_pAnimation = nullptr; // not owned
    CTaAnimComponent* m_pComponent = nullptr;     // owned
};
