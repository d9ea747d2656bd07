#include "animation/TaAnimationPlayer.h"

bool CTaAnimationPlayer::SetSkeletonAnimation(CTaSkeletonAnimation* animation, bool loop)
{
    if (animation)
    {
        if (animation == m_skeleton.GetSkeletonAnimation())
            return false;
        m_skeleton.Clear();
        m_skeleton.SetAnimation(animation, loop);
        m_skeleton.Play(loop);
        return true;
    }
    m_skeleton.Clear();
    return true;
}

void CTaAnimationPlayer::Restart()
{
    if (HasSkeletonAnimation())
        m_skeleton.Play(m_skeleton.IsLoop());
}
