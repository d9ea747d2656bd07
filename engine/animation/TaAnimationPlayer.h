// CTaAnimationPlayer: the animation player of a 3D entity, the one place
// where the entity's motion is chosen and advanced and that answers the
// entity's questions about the current pose.
//
// For now it holds what the entity calls: the binding to its entity, a
// skeleton animation played by the skeleton-animation player it holds (its
// skeleton part, which samples the pose the entity's bone matrices are made
// of), update, clear, restart, the playing and loop flags, the time, the
// bone count and pose, and the bone matrices. Meta animations and property
// animations are grown here, in place, with the animation components. The
// animation and the entity are not owned. No allocation beyond the pose
// arrays, sized once per animation. Main thread only.
#pragma once

#include "animation/TaSkeletonAnimationPlayer.h"
#include "core/TaArray.h"
#include "math/TaMatrix44.h"
#include "math/TaQuaternion.h"
#include "math/TaVector3.h"

#include <cstdint>

class CTaEntity3;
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

    // With an animation: false when it is already the one set; otherwise the
    // skeleton part is cleared, then set to the animation with the loop flag
    // and started from time 0. Null clears the skeleton part. True otherwise.
    bool SetSkeletonAnimation(CTaSkeletonAnimation* animation, bool loop);

    // The skeleton part's update: the pose of the start of the step, then the
    // time advanced by the time multiplier times dt.
    void Update(float dt) { m_skeleton.Update(dt); }
    // Back to no animation.
    void Clear() { m_skeleton.Clear(); }
    // With an animation: playing from time 0 (loop flag kept).
    void Restart();

    bool IsPlaying() const { return m_skeleton.IsPlaying(); }
    bool IsLoop() const { return m_skeleton.IsLoop(); }
    void SetLoop(bool loop) { m_skeleton.SetLoop(loop); }
    // The skeleton part's time with an animation, else 0.
    float GetTime() const { return HasSkeletonAnimation() ? m_skeleton.GetTime() : 0.0f; }
    // Acts only while the skeleton part plays (CTaSkeletonAnimationPlayer::SetTime).
    void SetTime(float time) { m_skeleton.SetTime(time); }
    void AddTime(float dt) { m_skeleton.AddTime(dt); }

    // An animation is set.
    bool HasSkeletonAnimation() const { return m_skeleton.GetSkeletonAnimation() != nullptr; }
    CTaSkeletonAnimationPlayer& GetSkeletonAnimationPlayer() { return m_skeleton; }
    const CTaSkeletonAnimationPlayer& GetSkeletonAnimationPlayer() const { return m_skeleton; }

    // The pose (unchecked index below GetBoneCount).
    int32_t GetBoneCount() const { return m_skeleton.GetBoneCount(); }
    const CTaVector3& GetBonePosition(int32_t i) const { return m_skeleton.GetBonePosition(i); }
    const CTaQuaternion& GetBoneRotation(int32_t i) const { return m_skeleton.GetBoneRotation(i); }
    const CTaVector3& GetBoneScale(int32_t i) const { return m_skeleton.GetBoneScale(i); }
    // The bone matrices of the pose (CTaSkeletonAnimationPlayer::UpdateBoneMatrices).
    void UpdateBoneMatrices(int32_t count, CTaMatrix44* matrices, const CTaArray<bool>& mask) const
    {
        m_skeleton.UpdateBoneMatrices(count, matrices, mask);
    }

private:
    CTaSkeletonAnimationPlayer m_skeleton;
    CTaEntity3* m_pEntity = nullptr; // not owned
};
