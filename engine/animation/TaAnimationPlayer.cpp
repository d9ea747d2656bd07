/*
 * Forwards an entity's animation requests to two players, m_meta for skeleton and key-frame motion
 * and m_property for graph-driven motion. The setters choose the motion and empty the other
 * player, so the queries can pick their source by testing which one holds an animation. Time, loop
 * and update calls go to both without that test. Bind has to come before a property or meta
 * animation is set, because the entity pointer is passed on at that moment.
 */
#include "animation/TaAnimationPlayer.h"

#include "animation/TaAnimComponent.h"
#include "animation/TaAnimNode.h"
#include "animation/TaMetaAnimation.h"
#include "objects/TaEntity3.h"

bool CTaAnimationPlayer::SetSkeletonAnimation(CTaSkeletonAnimation* animation, bool loop)
{
    if (animation)
    {
        // This exit comes before any change, so the loop argument is ignored for an animation
        // already set; SetLoop changes the flag on a running one.
        if (animation == m_meta.GetSkeletonAnimation())
            return false;
        m_meta.Clear();
        m_meta.SetAnimation(animation, loop);
        m_meta.Play(loop);
    }
    else
    {
        m_meta.Clear();
    }
    // Runs for null too, so a null skeleton animation also ends a property animation.
    m_property.Clear();
    return true;
}

bool CTaAnimationPlayer::SetPropertyAnimation(CTaPropertyAnimation* animation, bool loop,
                                              CTaMetaAnimationEventHandler* handler)
{
    if (!animation)
    {
        Clear();
        return true;
    }
    if (animation == m_property.GetPropertyAnimation())
        return false;
    m_meta.Clear();
    m_property.SetPropertyAnimation(m_pEntity, animation, handler, true);
    // The speed is read from m_meta although it was just cleared, so both players take their time
    // multiplier from one place.
    m_property.Play(m_meta.GetTimeMultiplier(), loop);
    return true;
}

bool CTaAnimationPlayer::SetMetaAnimation(CTaMetaAnimation* animation, bool loop,
                                          CTaMetaAnimationEventHandler* handler)
{
    if (!animation)
    {
        Clear();
        return true;
    }
    if (animation == m_meta.GetMetaAnimation())
        return false;
    // m_meta never receives a meta animation that takes this path, so a repeated call passes the
    // test above and is caught by the property animation comparison in SetPropertyAnimation.
    if (animation->GetPropertyAnimation())
        return SetPropertyAnimation(animation->GetPropertyAnimation(), loop, handler);
    m_meta.Clear();
    // One instance per key frame on the entity; the skeleton animation, when
    // there is one, starts from time 0.
    m_meta.SetMetaAnimation(m_pEntity, animation, handler);
    m_meta.SetAnimation(animation->GetSkeletonAnimation(), loop);
    if (animation->GetSkeletonAnimation())
        m_meta.Play(loop);
    // The property animation is null here, as a non-null one has already returned above.
    m_property.SetPropertyAnimation(m_pEntity, animation->GetPropertyAnimation(), handler, false);
    m_property.Play(m_meta.GetTimeMultiplier(), loop);
    return true;
}

void CTaAnimationPlayer::Update(float dt)
{
    m_meta.Update(dt);
    m_property.Update(dt);
}

void CTaAnimationPlayer::Clear()
{
    m_meta.Clear();
    m_property.Clear();
}

void CTaAnimationPlayer::Restart()
{
    if (HasSkeletonMotion())
        m_meta.Play(m_meta.IsLoop());
    if (m_property.GetPropertyAnimation())
        m_property.Play(m_meta.GetTimeMultiplier(), m_property.IsLoop());
}

bool CTaAnimationPlayer::IsLoop() const
{
    return m_property.GetPropertyAnimation() ? m_property.IsLoop() : m_meta.IsLoop();
}

void CTaAnimationPlayer::SetLoop(bool loop)
{
    m_meta.SetLoop(loop);
    m_property.SetLoop(loop);
}

float CTaAnimationPlayer::GetTime() const
{
    if (HasSkeletonMotion())
        return m_meta.GetTime();
    return m_property.GetTime();
}

void CTaAnimationPlayer::SetTime(float time)
{
    m_meta.SetTime(time);
    m_property.SetTime(time);
}

void CTaAnimationPlayer::AddTime(float dt)
{
    m_meta.AddTime(dt);
    m_property.AddTime(dt);
}

bool CTaAnimationPlayer::HasSkeletonAnimation() const
{
    if (HasSkeletonMotion())
        return true;
    const CTaAnimComponent* component = m_property.GetAnimationComponent();
    // The component may be null, and a graph with 0 bones gives false even while its property
    // animation is set.
    return m_property.GetPropertyAnimation() && component && component->GetBoneCount() > 0;
}

int32_t CTaAnimationPlayer::GetBoneCount() const
{
    // The bone getters below choose the player by the same test, so an index below this count fits
    // them until another motion is set.
    return HasSkeletonMotion() ? m_meta.GetBoneCount() : m_property.GetBoneCount();
}

const CTaVector3& CTaAnimationPlayer::GetBonePosition(int32_t i) const
{
    return HasSkeletonMotion() ? m_meta.GetBonePosition(i) : m_property.GetBonePosition(i);
}

const CTaQuaternion& CTaAnimationPlayer::GetBoneRotation(int32_t i) const
{
    return HasSkeletonMotion() ? m_meta.GetBoneRotation(i) : m_property.GetBoneRotation(i);
}

const CTaVector3& CTaAnimationPlayer::GetBoneScale(int32_t i) const
{
    return HasSkeletonMotion() ? m_meta.GetBoneScale(i) : m_property.GetBoneScale(i);
}

void CTaAnimationPlayer::UpdateBoneMatrices(int32_t count, CTaMatrix44* matrices, const CTaArray<bool>& mask) const
{
    if (HasSkeletonMotion())
        m_meta.UpdateBoneMatrices(count, matrices, mask);
    else
        m_property.UpdateBoneMatrices(count, matrices, mask);
}
