// TaSkeletonAnimationPlayer.h -- plays one skeleton animation: keeps the time,
// loops or stops at the end, samples every bone each update into position,
// rotation and scale arrays, can take the ground-plane motion out of one bone
// (the velocity bone) and report it as a velocity, and builds bone matrices
// from the pose.
//
// Time is in animation time units; an update of dt advances it by the time
// multiplier (4 by default) times dt. An update shows the pose of the start of
// its interval: it samples first and advances afterwards. The pose arrays are
// sized once per animation (SetAnimation), so updates do not allocate. The
// animation is not owned. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "math/TaMatrix44.h"
#include "math/TaQuaternion.h"
#include "math/TaVector3.h"

#include <cstdint>

class CTaSkeletonAnimation;

// The bone-matrix rule of every pose source: for the first min(count, bones)
// bones the mask lets through (an empty mask lets every bone through; a bone
// past the mask's end is masked out and keeps its matrix) setBone(i, matrix i)
// writes the matrix; matrices from bones up to count become the identity.
template <class SetBone>
void TaUpdateBoneMatrices(int32_t count, CTaMatrix44* matrices, const CTaArray<bool>& mask, int32_t bones,
                          SetBone setBone)
{
    if (!matrices || count <= 0)
        return;
    const int32_t bound = bones < count ? bones : count;
    const bool everyBone = mask.GetCount() == 0;
    for (int32_t i = 0; i < bound; ++i)
        if (everyBone || (i < mask.GetCount() && mask[i]))
            setBone(i, matrices[i]);
    for (int32_t i = bones > 0 ? bones : 0; i < count; ++i)
        matrices[i].setIdentity();
}

class CTaSkeletonAnimationPlayer
{
public:
    static constexpr float DEFAULT_TIME_MULTIPLIER = 4.0f;

    CTaSkeletonAnimationPlayer() = default;
    virtual ~CTaSkeletonAnimationPlayer() = default;

    // Stores the animation (null for none) and the loop flag and sizes the pose
    // arrays to its bone count; slots added get the identity pose. Does not
    // start playback.
    void SetAnimation(CTaSkeletonAnimation* animation, bool loop);
    CTaSkeletonAnimation* GetSkeletonAnimation() const { return m_pAnimation; }

    // With an animation: playing from time 0 with the loop flag, velocity and
    // root offset zero. Nothing without one.
    void Play(bool loop);
    // Stops; the time is kept.
    void Stop() { m_bPlaying = false; }
    bool IsPlaying() const { return m_bPlaying; }
    bool IsEnd() const { return !m_bPlaying; }
    bool IsLoop() const { return m_bLoop; }
    void SetLoop(bool loop) { m_bLoop = loop; }

    float GetTime() const { return m_time; }
    // Only while playing with an animation: a time at or past the length wraps
    // (looping) or stands at the length; a negative time counts back from the
    // length (looping) or becomes 0. Playback is not stopped here.
    void SetTime(float time);
    void AddTime(float dt) { SetTime(m_time + dt); }
    float GetTimeMultiplier() const { return m_timeMultiplier; }
    void SetTimeMultiplier(float multiplier) { m_timeMultiplier = multiplier; }

    // The bone whose ground-plane (x, y) motion is taken out of the pose and
    // reported as the velocity; -1 for none. An index at or past the bone
    // count is ignored.
    void SetVelocityBone(int32_t bone) { m_velocityBone = bone; }
    // The velocity bone's ground-plane displacement during the last update.
    const CTaVector3& GetVelocity() const { return m_velocity; }

    // Samples the pose at the current time, then advances the time while
    // playing: at the length a looping player wraps (and zeroes velocity and
    // root offset), any other stops at the length.
    void Update(float dt);

    int32_t GetBoneCount() const { return m_aBonePositions.GetCount(); }
    // The pose of bone i (unchecked index).
    const CTaVector3& GetBonePosition(int32_t i) const { return m_aBonePositions[i]; }
    const CTaQuaternion& GetBoneRotation(int32_t i) const { return m_aBoneRotations[i]; }
    const CTaVector3& GetBoneScale(int32_t i) const { return m_aBoneScales[i]; }

    // Writes the bone matrices (scale x rotation x translation) of the first
    // min(count, bone count) bones that the mask lets through (an empty mask
    // lets every bone through; a bone past the mask's end is masked out, and
    // its matrix kept); matrices from the bone count up to count are set to
    // the identity.
    void UpdateBoneMatrices(int32_t count, CTaMatrix44* matrices, const CTaArray<bool>& mask) const;

    // The time as 3ds Max frame ticks: frames at 25 per time unit of the
    // multiplier, the fraction scaled by 0.16.
    float Get3dsMaxFrameTicks() const;

    // Back to the constructed state except the time multiplier and the pose
    // arrays: no animation, no velocity bone, not looping, stopped, time 0.
    void Clear();

protected:
    // The animation's length, 0 without an animation.
    float GetLength() const;

    CTaSkeletonAnimation* m_pAnimation = nullptr; // not owned
    // The velocity bone's accumulated displacement, taken off every bone.
    CTaVector3 m_rootOffset{0.0f, 0.0f, 0.0f};
    // Positions as sampled; used only with a velocity bone.
    CTaArray<CTaVector3> m_aRawBonePositions;
    CTaArray<CTaVector3> m_aBonePositions;
    CTaArray<CTaQuaternion> m_aBoneRotations;
    CTaArray<CTaVector3> m_aBoneScales;
    int32_t m_velocityBone = -1;
    CTaVector3 m_velocity{0.0f, 0.0f, 0.0f};
    bool m_bLoop = false;
    bool m_bPlaying = false;
    float m_time = 0.0f;
    float m_timeMultiplier = DEFAULT_TIME_MULTIPLIER;
};
