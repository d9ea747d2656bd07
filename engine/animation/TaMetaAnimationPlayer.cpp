/*
 * Fires the key frames of a meta animation (meshes, lights, sounds, effects, events) as playback
 * time passes over them, beside the skeleton animation run by the base player. SetMetaAnimation
 * builds one instance per key frame; Update and AddTime hand the time step to ProcessKeyFrames,
 * which cuts it at the animation's length and lets UpdateKeyFrame call Start and Stop. An instance
 * keeps what it started until Stop or Release gives it back. Release may still read the key frame
 * and call the event handler, so the animation and the handler have to stay alive until
 * ClearMetaAnimation has run.
 */
#include "animation/TaMetaAnimationPlayer.h"

#include "animation/TaMetaAnimation.h"
#include "interaction/TaSoundManager.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "particles/TaSpecialEffectManager.h"
#include "scene/TaAttachManager.h"
#include "scene/TaLayerObject.h"
#include "scene/TaMovable.h"
#include "scene/TaObject.h"

#include <algorithm>
#include <cmath>

namespace
{

// The object's own position (its transform's), zero for a non-movable.
CTaVector3 TaTransformPositionOf(const CTaMovable* movable)
{
    return movable ? movable->GetRelativePosition() : CTaVector3(0.0f, 0.0f, 0.0f);
}

} // namespace

// ---- base instance ----------------------------------------------------------------

void CTaMetaAnimationKeyFrameInstance::Create(CTaObject* object, CTaMetaAnimationEventHandler* handler,
                                              CTaMetaAnimationKeyFrame* keyFrame)
{
    (void)handler;
    m_pObject = object;
    m_pKeyFrame = keyFrame;
}

// Overrides call Stop first and this version last, because Stop may still need the key frame that
// is dropped here.
void CTaMetaAnimationKeyFrameInstance::Release()
{
    m_pObject = nullptr;
    m_pKeyFrame = nullptr;
}

// static_cast checks nothing at run time, so the RTTI test has to pass first. A null object gives
// null too, which keeps the getters usable after Release.
CTaMovable* CTaMetaAnimationKeyFrameInstance::GetMovable() const
{
    return m_pObject && m_pObject->GetRtti().IsDerived(CTaMovable::TYPE) ? static_cast<CTaMovable*>(m_pObject)
                                                                         : nullptr;
}

CTaLayerObject* CTaMetaAnimationKeyFrameInstance::GetLayerObject() const
{
    return m_pObject && m_pObject->GetRtti().IsDerived(CTaLayerObject::TYPE)
               ? static_cast<CTaLayerObject*>(m_pObject)
               : nullptr;
}

CTaEntity3* CTaMetaAnimationKeyFrameInstance::GetEntity() const
{
    return m_pObject && m_pObject->GetRtti().IsDerived(CTaEntity3::TYPE) ? static_cast<CTaEntity3*>(m_pObject)
                                                                         : nullptr;
}

// ---- attach mesh ------------------------------------------------------------------

CTaMetaAnimationKeyFrameAttachMeshInstance::~CTaMetaAnimationKeyFrameAttachMeshInstance()
{
    // The qualified name shows that no override of a derived class runs from a destructor. After
    // Release m_pEntity is null and both calls return at once.
    CTaMetaAnimationKeyFrameAttachMeshInstance::Stop();
    DestroyEntity();
}

// Creates the entity once and keeps it hidden, so that Start and Stop merely attach and show it,
// or hide and detach it. Without a mesh, or on an object that is no layer object, m_pEntity stays
// null and the other methods return early.
void CTaMetaAnimationKeyFrameAttachMeshInstance::Create(CTaObject* object, CTaMetaAnimationEventHandler* handler,
                                                        CTaMetaAnimationKeyFrame* keyFrame)
{
    CTaMetaAnimationKeyFrameInstance::Create(object, handler, keyFrame);
    CTaMesh* mesh = static_cast<CTaMetaAnimationKeyFrameAttachMesh*>(keyFrame)->GetMesh();
    CTaLayerObject* layerObject = GetLayerObject();
    if (!mesh || !layerObject)
        return;
    m_pEntity = CTaEntity3Manager::GetInstance()->CreateEntity3AutoName(
        layerObject->GetPoolIdentifier(), layerObject->GetLayer(), true, CTaVector3(0.0f, 0.0f, 0.0f),
        CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f), mesh);
    if (m_pEntity)
        m_pEntity->SetShow(false);
}

void CTaMetaAnimationKeyFrameAttachMeshInstance::Start(float timeMultiplier)
{
    (void)timeMultiplier;
    // A layer object that is no entity got its mesh in Create but has no bone to pin it to, so the
    // mesh stays hidden.
    CTaEntity3* target = GetEntity();
    if (!m_pEntity || !target)
        return;
    const CTaMetaAnimationKeyFrame* key = GetKeyFrame();
    // Attached before it is shown, so that it does not appear at the origin where Create placed
    // it. Stop goes the other way round and hides it before detaching.
    CTaAttachManager::GetInstance()->AttachToEntityBone(
        m_pEntity, CTaAttachPoint(target, key->GetBoneIndex(), key->GetPositionOffset()));
    m_pEntity->SetShow(true);
}

void CTaMetaAnimationKeyFrameAttachMeshInstance::Stop()
{
    if (!m_pEntity)
        return;
    m_pEntity->SetShow(false);
    CTaAttachManager::GetInstance()->DetachFromEntityBone(m_pEntity);
}

void CTaMetaAnimationKeyFrameAttachMeshInstance::DestroyEntity()
{
    if (!m_pEntity)
        return;
    CTaEntity3Manager::GetInstance()->DestroyEntity3(m_pEntity);
    m_pEntity = nullptr;
}

void CTaMetaAnimationKeyFrameAttachMeshInstance::Release()
{
    // Detaches the entity while it still exists; destroying it first would leave Stop with a dead
    // pointer.
    Stop();
    DestroyEntity();
    CTaMetaAnimationKeyFrameInstance::Release();
}

// ---- emit light -------------------------------------------------------------------

void CTaMetaAnimationKeyFrameEmitLightInstance::Start(float timeMultiplier)
{
    (void)timeMultiplier;
    // A key frame can start again without a Stop in between, for example a continuous one in a
    // looping animation. Taking a second light would overwrite the pointer to the first, which
    // then could not be released.
    if (m_pLight)
        return;
    m_pLight = CTaLightManager::GetInstance()->AcquireDynamicLight();
    // Without a light from the manager the key frame stays dark until its next Start, and Stop
    // finds null and returns.
    if (!m_pLight)
        return;
    const CTaMetaAnimationKeyFrameEmitLight* key = static_cast<const CTaMetaAnimationKeyFrameEmitLight*>(GetKeyFrame());
    m_pLight->SetColorModulateSettings(key->GetColor());
    m_pLight->SetMultiplier(key->GetMultiplier());
    // near at least 0.1, far at least the unclamped near + 1
    m_pLight->SetAttenuation(key->GetNear(), key->GetFar());
    // The light may have served another key frame before, so its transform is reset before it is
    // placed.
    m_pLight->ResetTransform();
    if (CTaEntity3* target = GetEntity())
    {
        CTaAttachManager::GetInstance()->AttachToEntityBone(
            m_pLight, CTaAttachPoint(target, key->GetBoneIndex(), key->GetPositionOffset()));
    }
    else
    {
        // With no bone to follow, the position is taken once at the start; this class does not
        // move the light along with the object afterwards.
        m_pLight->SetRelativePosition(TaTransformPositionOf(GetMovable()) + key->GetPositionOffset(), true);
    }
}

void CTaMetaAnimationKeyFrameEmitLightInstance::Stop()
{
    if (!m_pLight)
        return;
    // Detached before it is handed back, so that the next user of the light does not get one still
    // tied to this bone.
    CTaAttachManager::GetInstance()->DetachFromEntityBone(m_pLight);
    CTaLightManager::GetInstance()->ReleaseDynamicLight(m_pLight);
    m_pLight = nullptr;
}

void CTaMetaAnimationKeyFrameEmitLightInstance::Release()
{
    Stop();
    CTaMetaAnimationKeyFrameInstance::Release();
}

// ---- play sound -------------------------------------------------------------------

CTaRandomValue& CTaMetaAnimationKeyFramePlaySoundInstance::GetRandom()
{
    static CTaRandomValue random(0);
    return random;
}

void CTaMetaAnimationKeyFramePlaySoundInstance::Start(float timeMultiplier)
{
    (void)timeMultiplier;
    const CTaMetaAnimationKeyFramePlaySound* key = static_cast<const CTaMetaAnimationKeyFramePlaySound*>(GetKeyFrame());
    // A loop that is still playing is left alone, so passing the start again after a wrap does not
    // stack a second copy. A one-shot is played anew at each start.
    if (key->GetLoop())
    {
        if (!CTaSoundManager::GetInstance()->IsPlaying(m_handle))
            StartPlaySound(true);
    }
    else
    {
        StartPlaySound(false);
    }
}

void CTaMetaAnimationKeyFramePlaySoundInstance::Stop()
{
    // The key frame is null once Release has run, which ends the destructor's second Stop here.
    // The IsInstanced test covers teardown after the sound manager is gone.
    if (!GetKeyFrame() || !CTaSoundManager::IsInstanced())
        return;
    CTaSoundManager* sounds = CTaSoundManager::GetInstance();
    // Only a looping sound is cut off; a one-shot may outlast its key frame and plays to its end.
    if (sounds->IsPlaying(m_handle) && sounds->IsLooping(m_handle))
        sounds->Stop(m_handle);
}

void CTaMetaAnimationKeyFramePlaySoundInstance::Release()
{
    Stop();
    CTaMetaAnimationKeyFrameInstance::Release();
}

void CTaMetaAnimationKeyFramePlaySoundInstance::StartPlaySound(bool loop)
{
    CTaMetaAnimationKeyFramePlaySound* key = static_cast<CTaMetaAnimationKeyFramePlaySound*>(GetKeyFrame());
    // Rebuilds the list when its size no longer matches the key frame's random count, so a changed
    // count takes effect at the next play.
    if (key->GetRandomCount() != key->GetSoundsArray().GetCount())
        key->ResetSoundsArray();
    CTaRandomValue& random = GetRandom();
    // With a chance of 30, draws whose remainder by 100 is 0 to 29 pass. A failed draw leaves even
    // a looping key frame silent until its next Start.
    if (!PassesPlayChance(random.GetNextInt(), key->GetRandomPlay()))
        return;
    CTaSoundResource* sound = key->GetSoundsArray().GetNextSound();
    // A volume of 80 with a variation of 10 gives 0.7 for a draw of 0 and 0.9 for a draw of 32767.
    const float volume = ComputeFactor(key->GetVolume(), key->GetVolumeVariation(), random.GetNextInt());
    const float pitch = ComputeFactor(key->GetPitch(), key->GetPitchVariation(), random.GetNextInt());
    CTaSoundManager* sounds = CTaSoundManager::GetInstance();
    sounds->Play(STaSoundPlayInfo(sound, e_sound_type_sfx, loop, volume, pitch), &m_handle);
    const CTaMovable* movable = GetMovable();
    // Has to follow Play, which fills the handle. Position and direction are those at the start;
    // an object that is not movable sounds from the origin, facing along x.
    sounds->SetInfo3D(m_handle, TaTransformPositionOf(movable),
                      movable ? movable->GetDirection() : CTaVector3(1.0f, 0.0f, 0.0f), key->GetDistanceMin(),
                      key->GetDistanceMax());
}

// ---- start effect -----------------------------------------------------------------

void CTaMetaAnimationKeyFrameStartEffectInstance::Start(float timeMultiplier)
{
    const auto* key = static_cast<const CTaMetaAnimationKeyFrameStartEffect*>(GetKeyFrame());
    // The key frame's duration is in animation time: 1 second at a multiplier of 2 becomes an
    // effect of 0.5 seconds, which ends together with the key frame.
    const float duration = key->GetDuration() / timeMultiplier;
    CTaSpecialEffectManager* effects = CTaSpecialEffectManager::GetInstance();
    switch (key->GetEffectType())
    {
    case CTaMetaAnimationKeyFrameStartEffect::EMetaAnimationKeyFrameStartEffect::shake_camera:
        m_effectHandle = effects->StartCameraShake(duration, key->GetIntensity());
        break;
    case CTaMetaAnimationKeyFrameStartEffect::EMetaAnimationKeyFrameStartEffect::radial_blur:
        m_effectHandle =
            effects->StartRadialBlur(nullptr, CTaVector3(0.0f, 0.0f, 0.0f), 0.2f, duration, key->GetIntensity());
        break;
    default:
        break;
    }
}

void CTaMetaAnimationKeyFrameStartEffectInstance::Stop()
{
    const auto* key = static_cast<const CTaMetaAnimationKeyFrameStartEffect*>(GetKeyFrame());
    if (!key || !CTaSpecialEffectManager::IsInstanced())
        return;
    CTaSpecialEffectManager* effects = CTaSpecialEffectManager::GetInstance();
    // The handle alone does not tell a shake from a blur, so the type is read from the key frame
    // again.
    if (key->GetEffectType() == CTaMetaAnimationKeyFrameStartEffect::EMetaAnimationKeyFrameStartEffect::shake_camera)
        effects->StopCameraShake(m_effectHandle);
    else if (key->GetEffectType() == CTaMetaAnimationKeyFrameStartEffect::EMetaAnimationKeyFrameStartEffect::radial_blur)
        effects->StopRadialBlur(m_effectHandle);
}

void CTaMetaAnimationKeyFrameStartEffectInstance::Release()
{
    // The class has no stopping destructor, so an effect is stopped early on teardown only if
    // Release runs before the delete, as in ClearMetaAnimation.
    Stop();
    CTaMetaAnimationKeyFrameInstance::Release();
}

// ---- trigger event ----------------------------------------------------------------

void CTaMetaAnimationKeyFrameTriggerEventInstance::Create(CTaObject* object, CTaMetaAnimationEventHandler* handler,
                                                          CTaMetaAnimationKeyFrame* keyFrame)
{
    CTaMetaAnimationKeyFrameInstance::Create(object, handler, keyFrame);
    // May be null; Start and Stop then do nothing.
    m_pHandler = handler;
}

void CTaMetaAnimationKeyFrameTriggerEventInstance::Start(float timeMultiplier)
{
    (void)timeMultiplier;
    // m_bActive keeps the events paired: a repeated Start sends no second EventBegin, and
    // StopAllKeyFrame after a regular Stop sends no second EventEnd.
    if (!m_pHandler || m_bActive)
        return;
    m_pHandler->EventBegin(static_cast<const CTaMetaAnimationKeyFrameTriggerEvent*>(GetKeyFrame())->GetEventId());
    m_bActive = true;
}

void CTaMetaAnimationKeyFrameTriggerEventInstance::Stop()
{
    if (!m_pHandler || !m_bActive)
        return;
    m_pHandler->EventEnd(static_cast<const CTaMetaAnimationKeyFrameTriggerEvent*>(GetKeyFrame())->GetEventId());
    m_bActive = false;
}

void CTaMetaAnimationKeyFrameTriggerEventInstance::Release()
{
    // Clearing the animation halfway through an event still sends its EventEnd. That needs both
    // the handler and the key frame's event id, so they are dropped afterwards.
    Stop();
    m_pHandler = nullptr;
    CTaMetaAnimationKeyFrameInstance::Release();
}

// ---- the player -------------------------------------------------------------------

CTaMetaAnimationPlayer::~CTaMetaAnimationPlayer()
{
    ClearMetaAnimation();
    m_aInstances.Deallocate();
}

void CTaMetaAnimationPlayer::SetMetaAnimation(CTaObject* object, CTaMetaAnimation* animation,
                                              CTaMetaAnimationEventHandler* handler)
{
    // The running instances keep their state here, and a different object or handler is not taken
    // over. To bind those to the same animation, call ClearMetaAnimation first.
    if (animation == m_pMetaAnimation)
        return;
    ClearMetaAnimation();
    m_pMetaAnimation = animation;
    if (!animation)
        return;
    m_aInstances.SetCount(animation->GetKeyFrameCount());
    // The player owns the returned instance and deletes it in ClearMetaAnimation. It is used
    // without a null check, so each key frame has to supply one.
    for (int32_t i = 0; i < animation->GetKeyFrameCount(); ++i)
        m_aInstances[i] = animation->GetKeyFrame(i)->CreateKeyFrameInstance(object, handler);
}

void CTaMetaAnimationPlayer::ClearMetaAnimation()
{
    for (int32_t i = 0; i < m_aInstances.GetCount(); ++i)
    {
        // Release also ends continuous key frames, which UpdateKeyFrame and StopAllKeyFrame leave
        // running.
        m_aInstances[i]->Release();
        delete m_aInstances[i];
    }
    m_aInstances.SetCount(0);
    m_pMetaAnimation = nullptr;
}

void CTaMetaAnimationPlayer::Clear()
{
    ClearMetaAnimation();
    CTaSkeletonAnimationPlayer::Clear();
}

float CTaMetaAnimationPlayer::GetLength() const
{
    return m_pMetaAnimation ? m_pMetaAnimation->GetLength() : CTaSkeletonAnimationPlayer::GetLength();
}

void CTaMetaAnimationPlayer::Update(float dt)
{
    // Runs before the base update, while GetTime() still gives the start of the step. A step
    // backwards makes an interval that holds no time, so it starts and stops nothing.
    if (m_pMetaAnimation && IsPlaying())
        ProcessKeyFrames(GetTime(), GetTime() + GetTimeMultiplier() * dt, m_pMetaAnimation->GetLength(), IsLoop());
    CTaSkeletonAnimationPlayer::Update(dt);
}

void CTaMetaAnimationPlayer::AddTime(float dt)
{
    if (m_pMetaAnimation && IsPlaying())
        ProcessKeyFrames(GetTime(), GetTime() + dt, m_pMetaAnimation->GetLength(), IsLoop());
    CTaSkeletonAnimationPlayer::AddTime(dt);
}

void CTaMetaAnimationPlayer::ProcessKeyFrames(float from, float to, float length, bool loop)
{
    if (to < length)
    {
        UpdateKeyFrame(from, to);
    }
    else if (loop)
    {
        if (from < length)
        {
            // With length 2.0, a step from 1.9 to 2.1 becomes [1.9, 2.0] and [0, 0.1). The first
            // part is closed so that a key frame ending exactly at 2.0 is stopped. A step landing
            // exactly on the length makes the second part [0, 0), which is empty, so a key frame
            // at 0 waits for the next step.
            UpdateKeyFrame(from, length, true);
            UpdateKeyFrame(0.0f, std::fmod(to, length));
        }
        else
        {
            // The time may already stand at the length or beyond. Both ends are then folded back,
            // so 2.0 to 2.1 becomes [0, 0.1) and a key frame at 0 still fires.
            UpdateKeyFrame(std::fmod(from, length), std::fmod(to, length));
        }
    }
    else
    {
        UpdateKeyFrame(from, length, true);
        // Catches key frames whose end lies past the length, which no interval reaches.
        StopAllKeyFrame();
    }
}

void CTaMetaAnimationPlayer::UpdateKeyFrame(float from, float to, bool closed)
{
    // Half-open, so a time on the border of two steps belongs to the later one and fires once.
    const auto within = [from, to, closed](float t) { return from <= t && (t < to || (closed && t == to)); };
    const int32_t count = m_aInstances.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        CTaMetaAnimationKeyFrameInstance* instance = m_aInstances[i];
        const CTaMetaAnimationKeyFrame* key = instance->GetKeyFrame();
        const float start = key->GetStartTime();
        const float end = start + key->GetDuration();
        // Start is tested before the end, so a key frame shorter than the step is started and
        // stopped within the same call.
        if (within(start))
            instance->Start(GetTimeMultiplier());
        if (!key->GetContinuous() && within(end))
            instance->Stop();
    }
}

void CTaMetaAnimationPlayer::StopAllKeyFrame()
{
    for (int32_t i = 0; i < m_aInstances.GetCount(); ++i)
    {
        if (!m_aInstances[i]->GetKeyFrame()->GetContinuous())
            m_aInstances[i]->Stop();
    }
}
