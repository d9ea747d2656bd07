/*
 * Plays one skeleton animation by sampling its bones into pose arrays and moving a clock along.
 * SetAnimation comes first because it sizes those arrays, Play then starts the clock, and each
 * Update samples at the current time before advancing it. With a velocity bone, sampling goes
 * through the raw positions so that the bone's x and y travel can be subtracted from the whole
 * pose. UpdateBoneMatrices turns the arrays into matrices and changes nothing in the player.
 */
#include "animation/TaSkeletonAnimationPlayer.h"

#include "animation/TaSkeletonAnimation.h"

#include <cmath>

namespace
{
// Sizes a pose array; slots added get the value.
template <class T>
void ResizePose(CTaArray<T>& array, int32_t count, const T& value)
{
    const int32_t old = array.GetCount();
    if (!array.SetCount(count))
        TaFatalOutOfMemory(static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(T)));
    // Slots kept from the previous animation still hold its pose until the next Update; shrinking
    // skips this loop.
    for (int32_t i = old; i < count; ++i)
        array[i] = value;
}
} // namespace

void CTaSkeletonAnimationPlayer::SetAnimation(CTaSkeletonAnimation* animation, bool loop)
{
    m_pAnimation = animation;
    m_bLoop = loop;
    const int32_t count = animation ? animation->GetBoneAnimationCount() : 0;
    const CTaVector3 zero(0.0f, 0.0f, 0.0f);
    ResizePose(m_aRawBonePositions, count, zero);
    ResizePose(m_aBonePositions, count, zero);
    ResizePose(m_aBoneRotations, count, CTaQuaternion(0.0f, 0.0f, 0.0f, 1.0f));
    ResizePose(m_aBoneScales, count, CTaVector3(1.0f, 1.0f, 1.0f));
}

void CTaSkeletonAnimationPlayer::Play(bool loop)
{
    if (!m_pAnimation)
        return;
    m_bPlaying = true;
    m_time = 0.0f;
    m_bLoop = loop;
    m_velocity.SetNull();
    m_rootOffset.SetNull();
}

float CTaSkeletonAnimationPlayer::GetLength() const
{
    return m_pAnimation ? m_pAnimation->GetLength() : 0.0f;
}

void CTaSkeletonAnimationPlayer::SetTime(float time)
{
    if (!m_pAnimation || !m_bPlaying)
        return;
    const float length = GetLength();
    if (length == 0.0f)
    {
        // Nothing to wrap by: the only time there is, is 0.
        m_time = 0.0f;
        return;
    }
    // With a length of 10 a looping player turns 23 into 3 and -3 into 10 + (-3) = 7, since fmod
    // keeps the sign of its first operand; a player that does not loop gives 10 and 0.
    if (time >= length)
        m_time = m_bLoop ? std::fmod(time, length) : length;
    else if (time < 0.0f)
        m_time = m_bLoop ? length + std::fmod(time, length) : 0.0f;
    else
        m_time = time;
}

void CTaSkeletonAnimationPlayer::Update(float dt)
{
    if (!m_pAnimation)
        return;
    // The pose arrays were sized for the animation when it was set; a bone
    // count changed since then samples only the bones both have.
    int32_t n = m_pAnimation->GetBoneAnimationCount();
    if (n > m_aBonePositions.GetCount())
        n = m_aBonePositions.GetCount();

    if (m_velocityBone >= 0 && m_velocityBone < m_aRawBonePositions.GetCount() && m_velocityBone < n)
    {
        for (int32_t i = 0; i < n; ++i)
            m_pAnimation->GetBoneAnimation(i).Eval(m_time, m_aRawBonePositions[i], m_aBoneRotations[i], m_aBoneScales[i]);
        // Only the ground plane moves the root: the height stays in the pose.
        const CTaVector3& p = m_aRawBonePositions[m_velocityBone];
        // The offset holds the bone's position at the last update, so raw x values of 5 and then 7
        // after Play report 5 and then 2, and the bone itself stays at x = 0 in the pose.
        m_velocity.SetXYZ(p.x - m_rootOffset.x, p.y - m_rootOffset.y, 0.0f);
        m_rootOffset.x += m_velocity.x;
        m_rootOffset.y += m_velocity.y;
        for (int32_t i = 0; i < n; ++i)
        {
            const CTaVector3& raw = m_aRawBonePositions[i];
            m_aBonePositions[i].SetXYZ(raw.x - m_rootOffset.x, raw.y - m_rootOffset.y, raw.z - m_rootOffset.z);
        }
    }
    else
    {
        for (int32_t i = 0; i < n; ++i)
            m_pAnimation->GetBoneAnimation(i).Eval(m_time, m_aBonePositions[i], m_aBoneRotations[i], m_aBoneScales[i]);
    }

    if (!m_bPlaying)
        return;
    m_time += m_timeMultiplier * dt;
    const float length = GetLength();
    if (m_time >= length)
    {
        if (m_bLoop)
        {
            // A length of 0 wraps nothing: the time stays at 0.
            m_time = length != 0.0f ? std::fmod(m_time, length) : 0.0f;
            // Clearing the offset at the wrap keeps the jump back to the first keys from being
            // measured as a backward step.
            m_velocity.SetNull();
            m_rootOffset.SetNull();
        }
        else
        {
            m_time = length;
            m_bPlaying = false;
        }
    }
}

void CTaSkeletonAnimationPlayer::UpdateBoneMatrices(int32_t count, CTaMatrix44* matrices, const CTaArray<bool>& mask) const
{
    TaUpdateBoneMatrices(count, matrices, mask, m_aBonePositions.GetCount(), [this](int32_t i, CTaMatrix44& matrix) {
        matrix.SetTRS(m_aBonePositions[i], m_aBoneRotations[i], m_aBoneScales[i]);
    });
}

float CTaSkeletonAnimationPlayer::Get3dsMaxFrameTicks() const
{
    const float length = GetLength();
    // Without a length or a multiplier there is no frame to name.
    if (length == 0.0f || m_timeMultiplier == 0.0f)
        return 0.0f;
    // At time 8.1 with multiplier 4 and a length of 20, 8.1 / 4 x 25 = 50.625, which becomes 50 +
    // 0.625 x 0.16 = 50.1.
    const float frames = std::fmod(m_time, length) / m_timeMultiplier * 25.0f;
    const float whole = std::floor(frames);
    return whole + (frames - whole) * 0.16f;
}

void CTaSkeletonAnimationPlayer::Clear()
{
    m_pAnimation = nullptr;
    m_velocityBone = -1;
    m_bLoop = false;
    m_bPlaying = false;
    m_time = 0.0f;
}
