/*
 * Drives one animation through a CTaAnimComponent, which does the sampling. SetPropertyAnimation
 * selects the animation and makes the component if needed; Play then starts a playback under the
 * animation's identifier, and Update advances the component. The calls for pause, time and looping
 * look that playback up again through GetPlayback each time, so they do nothing, or return 0 or
 * false, when there is none. The bone calls read the component directly and do not depend on the
 * current animation.
 */
#include "animation/TaPropertyAnimationPlayer.h"

#include "animation/TaAnimComponent.h"
#include "animation/TaAnimNode.h"
#include "animation/TaAnimPlaybackNode.h"
#include "animation/TaPropertyAnimation.h"
#include "objects/TaEntity3.h"

CTaPropertyAnimationPlayer::~CTaPropertyAnimationPlayer()
{
    delete m_pComponent;
}

void CTaPropertyAnimationPlayer::SetPropertyAnimation(CTaEntity3* entity, CTaPropertyAnimation* animation,
                                                      CTaMetaAnimationEventHandler* handler, bool withEvents)
{
    // Null while already null also returns here, so no component is made in that case.
    if (animation == m_pAnimation)
        return;
    // Runs before m_pAnimation is overwritten, because the old identifier names the playback to
    // stop. Switching from one animation to another makes no stop call.
    if (!animation && m_pAnimation && m_pComponent)
        m_pComponent->StopPlayback(m_pAnimation->GetIdentifier());
    m_pAnimation = animation;
    InitAnimationComponent(entity);
    // The component exists by now: the call above makes it even for a null animation.
    if (m_pAnimation && withEvents)
        m_pComponent->ConfigureEvents(entity, handler);
}

void CTaPropertyAnimationPlayer::InitAnimationComponent(CTaEntity3* entity)
{
    if (m_pComponent)
        return;
    m_pComponent = new CTaAnimComponent(entity, CTaAnimComponentObjectParam());
    // A component that already has a graph keeps it.
    if (!m_pComponent->GetGraphInstance())
        m_pComponent->SetGraphInstance(new CTaAnimPlaybackNode(CTaIdentifier()));
}

void CTaPropertyAnimationPlayer::SetAnimationComponent(CTaAnimComponent* component)
{
    // Handing back the current component must not delete it, as it is stored again below.
    if (component != m_pComponent)
        delete m_pComponent;
    m_pComponent = component;
    // Forgotten even when the component is unchanged, so the next SetPropertyAnimation with the
    // same animation is not skipped as already current.
    m_pAnimation = nullptr;
}

void CTaPropertyAnimationPlayer::Play(float speed, bool loop)
{
    if (m_pAnimation && m_pComponent)
        m_pComponent->Playback(m_pAnimation->GetIdentifier(), speed,
                               EWrapModeEnum(loop ? EWrapModeEnum::e_wrap_mode_loop : EWrapModeEnum::e_wrap_mode_none),
                               nullptr);
}

void CTaPropertyAnimationPlayer::Stop()
{
    // Pausing keeps the animation and its playback, so the time can still be read or set; Clear
    // drops the animation.
    if (CTaAnimPlaybackNode* playback = GetPlayback())
        playback->SetPaused(true);
}

void CTaPropertyAnimationPlayer::Clear()
{
    if (!m_pAnimation)
        return;
    if (m_pComponent)
        m_pComponent->StopPlayback(m_pAnimation->GetIdentifier());
    m_pAnimation = nullptr;
}

void CTaPropertyAnimationPlayer::Update(float dt)
{
    if (m_pAnimation && m_pComponent)
        m_pComponent->Update(dt);
}

void CTaPropertyAnimationPlayer::UpdateBoneMatrices(int32_t count, CTaMatrix44* matrices,
                                                    const CTaArray<bool>& mask) const
{
    // Without a component the caller's matrices are left untouched.
    if (!m_pComponent)
        return;
    m_pComponent->UpdateBoneMatrices(count, matrices, mask);
    m_pComponent->UpdatePropertyTargets();
}

CTaAnimPlaybackNode* CTaPropertyAnimationPlayer::GetPlayback() const
{
    return m_pAnimation && m_pComponent ? m_pComponent->GetPlayback(m_pAnimation) : nullptr;
}

bool CTaPropertyAnimationPlayer::IsPlaying() const
{
    const CTaAnimPlaybackNode* playback = GetPlayback();
    // Without wrapping, 0.5 cycles counts as playing and 1.0 as ended. The pause state is not
    // consulted, so a playback stopped at 0.5 still counts as playing.
    return playback && (playback->GetWrapMode() != EWrapModeEnum::e_wrap_mode_none ||
                        playback->GetClock().GetNbCycles() < 1.0f);
}

bool CTaPropertyAnimationPlayer::IsLoop() const
{
    const CTaAnimPlaybackNode* playback = GetPlayback();
    return playback && playback->GetWrapMode() == EWrapModeEnum::e_wrap_mode_loop;
}

void CTaPropertyAnimationPlayer::SetLoop(bool loop)
{
    if (CTaAnimPlaybackNode* playback = GetPlayback())
        playback->SetWrapMode(
            EWrapModeEnum(loop ? EWrapModeEnum::e_wrap_mode_loop : EWrapModeEnum::e_wrap_mode_none));
}

float CTaPropertyAnimationPlayer::GetTime() const
{
    const CTaAnimPlaybackNode* playback = GetPlayback();
    return playback ? playback->GetTime() : 0.0f;
}

void CTaPropertyAnimationPlayer::SetTime(float time)
{
    if (CTaAnimPlaybackNode* playback = GetPlayback())
        playback->SetTime(time);
}

void CTaPropertyAnimationPlayer::AddTime(float dt)
{
    if (CTaAnimPlaybackNode* playback = GetPlayback())
        playback->AddTime(dt);
}

float CTaPropertyAnimationPlayer::GetLength() const
{
    // Read from the animation itself, so it is available before Play.
    return m_pAnimation ? m_pAnimation->GetDuration() : 0.0f;
}

int32_t CTaPropertyAnimationPlayer::GetBoneCount() const
{
    return m_pComponent ? m_pComponent->GetBoneCount() : 0;
}

const CTaVector3& CTaPropertyAnimationPlayer::GetBonePosition(int32_t i) const
{
    // Needs a component, as do the rotation and scale getters; a loop bounded by GetBoneCount
    // meets this, since the count is 0 without one.
    return m_pComponent->GetBoneTransform(i).m_position;
}

const CTaQuaternion& CTaPropertyAnimationPlayer::GetBoneRotation(int32_t i) const
{
    return m_pComponent->GetBoneTransform(i).m_rotation;
}

const CTaVector3& CTaPropertyAnimationPlayer::GetBoneScale(int32_t i) const
{
    return m_pComponent->GetBoneTransform(i).m_scale;
}
