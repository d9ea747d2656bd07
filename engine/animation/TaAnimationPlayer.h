// CTaAnimationPlayer: the animation player of a 3D entity, the one place
// where the entity's motion is chosen and advanced and that answers the
// entity's questions about the current pose.
//
// It plays either a skeleton animation, with the key frames of a meta
// animation around it (the meta-animation player, whose skeleton part is the
// skeleton player), or a property animation through an animation graph (the
// property-animation player), whose meta-animation events the graph plays.
// Starting one motion clears the other player, key-frame instances included.
// The animations and the entity are not owned. No allocation beyond the pose
// arrays and the property player's component. Main thread only.
#pragma once

#include "animation/TaMetaAnimationPlayer.h"
#include "animation/TaPropertyAnimationPlayer.h"
#include "core/TaArray.h"
#include "math/TaMatrix44.h"
#include "math/TaQuaternion.h"
#include "math/TaVector3.h"

#include <cstdint>

class CTaEntity3;
class CTaMetaAnimation;
class CTaMetaAnimationEventHandler;
class CTaPropertyAnimation;
class CTaSkeletonAnimation;

class CTaAnimationPlayer
{
public:
    CTaAnimationPlayer() = default;
    CTaAnimationPlayer(const CTaAnimationPlayer&) = delete;
    CTaAnimationPlayer& operator=(const CTaAnimationPlayer&) = delete;

    // Records the entity the player moves (not owned).
    void Bind(CTaEntity3* entity) { m_pEntity = entity; }
    CTaEntity3* GetEntity() const { return m_pEntity; }

    // With an animation: false when it is already the skeleton player's;
    // otherwise the meta-animation player is cleared, then started on the
    // animation from time 0. Null clears the meta-animation player. Either
    // way the property player is cleared. True otherwise.
    bool SetSkeletonAnimation(CTaSkeletonAnimation* animation, bool loop);
    // With an animation: false when it is already the property player's;
    // otherwise the meta-animation player is cleared and the property player
    // plays it at the time multiplier, its events on the entity and the
    // handler. Null clears both players.
    bool SetPropertyAnimation(CTaPropertyAnimation* animation, bool loop, CTaMetaAnimationEventHandler* handler);
    // Null clears both players; the current meta animation again is false.
    // One with a property animation plays that (its key frames through the
    // graph); otherwise its key frames and skeleton animation play here.
    bool SetMetaAnimation(CTaMetaAnimation* animation, bool loop, CTaMetaAnimationEventHandler* handler);

    // The meta-animation player's update (key frames, pose, time), then the property player's.
    void Update(float dt);
    // Both players back to no animation.
    void Clear();
    // Playing from time 0: the skeleton animation (loop flag kept, key-frame
    // instances untouched) and the property animation (loop kept).
    void Restart();

    bool IsPlaying() const { return m_meta.IsPlaying() || m_property.IsPlaying(); }
    // With a property animation, whether its playback loops; else the skeleton player's flag.
    bool IsLoop() const;
    void SetLoop(bool loop);
    // The skeleton animation's time, else the property playback's, else 0.
    float GetTime() const;
    // The skeleton player's (which acts only while it plays) and the property playback's.
    void SetTime(float time);
    // As SetTime, firing the key frames crossed.
    void AddTime(float dt);

    // A skeleton animation, or a property animation whose graph animates bones.
    bool HasSkeletonAnimation() const;
    CTaMetaAnimationPlayer& GetMetaAnimationPlayer() { return m_meta; }
    const CTaMetaAnimationPlayer& GetMetaAnimationPlayer() const { return m_meta; }
    // The skeleton part of the meta-animation player: the same object.
    CTaSkeletonAnimationPlayer& GetSkeletonAnimationPlayer() { return m_meta; }
    const CTaSkeletonAnimationPlayer& GetSkeletonAnimationPlayer() const { return m_meta; }
    CTaPropertyAnimationPlayer& GetPropertyAnimationPlayer() { return m_property; }
    const CTaPropertyAnimationPlayer& GetPropertyAnimationPlayer() const { return m_property; }

    // The pose of the skeleton player with a skeleton animation, else the
    // property player's (unchecked index below GetBoneCount).
    int32_t GetBoneCount() const;
    const CTaVector3& GetBonePosition(int32_t i) const;
    const CTaQuaternion& GetBoneRotation(int32_t i) const;
    const CTaVector3& GetBoneScale(int32_t i) const;
    // The bone matrices of that pose (the property player also writes its property targets).
    void UpdateBoneMatrices(int32_t count, CTaMatrix44* matrices, const CTaArray<bool>& mask) const;

private:
    bool HasSkeletonMotion() const { return m_meta.GetSkeletonAnimation() != nullptr; }

    CTaMetaAnimationPlayer m_meta;
    CTaPropertyAnimationPlayer m_property;
    CTaEntity3* m_pEntity = nullptr; // not owned
};
