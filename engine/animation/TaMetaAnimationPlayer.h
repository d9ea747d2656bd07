// TaMetaAnimationPlayer.h -- playing a meta animation on one object: one
// running instance per key frame, started and stopped as the player's time
// crosses the key frames, and the handler through which game code receives
// the trigger-event key frames.
#pragma once

#include "animation/TaSkeletonAnimationPlayer.h"
#include "core/TaArray.h"
#include "interaction/TaSoundInstance.h"
#include "math/TaRandomValue.h"

#include <cstdint>

class CTaDynamicLight;
class CTaEntity3;
class CTaLayerObject;
class CTaMetaAnimation;
class CTaMetaAnimationKeyFrame;
class CTaMovable;
class CTaObject;

// What game code derives from to hear the trigger-event key frames.
class CTaMetaAnimationEventHandler
{
public:
    CTaMetaAnimationEventHandler() = default;
    CTaMetaAnimationEventHandler(const CTaMetaAnimationEventHandler&) = default;
    CTaMetaAnimationEventHandler& operator=(const CTaMetaAnimationEventHandler&) = default;
    virtual ~CTaMetaAnimationEventHandler() = default;

    virtual void EventBegin(int32_t eventId) { (void)eventId; }
    virtual void EventEnd(int32_t eventId) { (void)eventId; }
};

// The per-object state of one key frame. The base starts and stops nothing.
class CTaMetaAnimationKeyFrameInstance
{
public:
    CTaMetaAnimationKeyFrameInstance() = default;
    CTaMetaAnimationKeyFrameInstance(const CTaMetaAnimationKeyFrameInstance&) = delete;
    CTaMetaAnimationKeyFrameInstance& operator=(const CTaMetaAnimationKeyFrameInstance&) = delete;
    virtual ~CTaMetaAnimationKeyFrameInstance() = default;

    // Keeps the object and the key frame (the base ignores the handler).
    virtual void Create(CTaObject* object, CTaMetaAnimationEventHandler* handler, CTaMetaAnimationKeyFrame* keyFrame);
    virtual void Release();
    virtual void Start(float timeMultiplier) { (void)timeMultiplier; }
    virtual void Stop() {}

    CTaObject* GetObject() const { return m_pObject; }
    CTaMetaAnimationKeyFrame* GetKeyFrame() const { return m_pKeyFrame; }
    // The object as these classes by its run-time type; null otherwise.
    CTaMovable* GetMovable() const;
    CTaLayerObject* GetLayerObject() const;
    CTaEntity3* GetEntity() const;

private:
    CTaObject* m_pObject = nullptr;
    CTaMetaAnimationKeyFrame* m_pKeyFrame = nullptr;
};

// Shows a mesh entity pinned to a bone of the object while it runs.
class CTaMetaAnimationKeyFrameAttachMeshInstance : public CTaMetaAnimationKeyFrameInstance
{
public:
    ~CTaMetaAnimationKeyFrameAttachMeshInstance() override;
    void Create(CTaObject* object, CTaMetaAnimationEventHandler* handler, CTaMetaAnimationKeyFrame* keyFrame) override;
    void Release() override;
    void Start(float timeMultiplier) override;
    void Stop() override;
    CTaEntity3* GetAttachedEntity() const { return m_pEntity; }

private:
    void DestroyEntity();
    CTaEntity3* m_pEntity = nullptr;
};

// Holds a light of the dynamic-light pool while it runs.
class CTaMetaAnimationKeyFrameEmitLightInstance : public CTaMetaAnimationKeyFrameInstance
{
public:
    ~CTaMetaAnimationKeyFrameEmitLightInstance() override { CTaMetaAnimationKeyFrameEmitLightInstance::Stop(); }
    void Release() override;
    void Start(float timeMultiplier) override;
    void Stop() override;
    CTaDynamicLight* GetLight() const { return m_pLight; }

private:
    CTaDynamicLight* m_pLight = nullptr;
};

// Plays one of the key frame's sounds.
class CTaMetaAnimationKeyFramePlaySoundInstance : public CTaMetaAnimationKeyFrameInstance
{
public:
    ~CTaMetaAnimationKeyFramePlaySoundInstance() override { CTaMetaAnimationKeyFramePlaySoundInstance::Stop(); }
    void Release() override;
    void Start(float timeMultiplier) override;
    void Stop() override;
    const TaSoundInstanceHandle& GetSoundHandle() const { return m_handle; }

    // The generator the sounds draw from (one for the process, from state 0).
    static CTaRandomValue& GetRandom();
    // A draw r (0..32767) passes a chance of n percent on n of every hundred values.
    static bool PassesPlayChance(int32_t r, int32_t chance) { return (r % 100) + 1 <= chance; }
    // base/100 spread evenly over ± variation/100 as r runs over 0..32767.
    static float ComputeFactor(int32_t base, int32_t variation, int32_t r)
    {
        const float v = float(variation) / 100.0f;
        return float(base) / 100.0f + 2.0f * v * float(r) / 32767.0f - v;
    }

protected:
    void StartPlaySound(bool loop);

private:
    TaSoundInstanceHandle m_handle;
};

// Starts a camera shake or a radial blur for the key frame's duration (over
// the time multiplier) and stops it by its handle.
class CTaMetaAnimationKeyFrameStartEffectInstance : public CTaMetaAnimationKeyFrameInstance
{
public:
    // Stops the effect, then the base's release.
    void Release() override;
    void Start(float timeMultiplier) override;
    void Stop() override;
    int GetEffectHandle() const { return m_effectHandle; }

private:
    int m_effectHandle = 0;
};

// Sends EventBegin when started and one EventEnd when stopped.
class CTaMetaAnimationKeyFrameTriggerEventInstance : public CTaMetaAnimationKeyFrameInstance
{
public:
    ~CTaMetaAnimationKeyFrameTriggerEventInstance() override { CTaMetaAnimationKeyFrameTriggerEventInstance::Stop(); }
    void Create(CTaObject* object, CTaMetaAnimationEventHandler* handler, CTaMetaAnimationKeyFrame* keyFrame) override;
    void Release() override;
    void Start(float timeMultiplier) override;
    void Stop() override;
    bool IsActive() const { return m_bActive; }

private:
    CTaMetaAnimationEventHandler* m_pHandler = nullptr;
    bool m_bActive = false;
};

class CTaMetaAnimationPlayer : public CTaSkeletonAnimationPlayer
{
public:
    CTaMetaAnimationPlayer() = default;
    CTaMetaAnimationPlayer(const CTaMetaAnimationPlayer&) = delete;
    CTaMetaAnimationPlayer& operator=(const CTaMetaAnimationPlayer&) = delete;
    ~CTaMetaAnimationPlayer() override;

    // One instance per key frame on the object; nothing when the animation
    // is already the current one. The skeleton part is left alone.
    void SetMetaAnimation(CTaObject* object, CTaMetaAnimation* animation, CTaMetaAnimationEventHandler* handler);
    // Releases and deletes every instance and forgets the animation.
    void ClearMetaAnimation();
    void Clear();
    CTaMetaAnimation* GetMetaAnimation() const { return m_pMetaAnimation; }
    int32_t GetInstanceCount() const { return m_aInstances.GetCount(); }
    CTaMetaAnimationKeyFrameInstance* GetInstance(int32_t i) const { return m_aInstances[i]; }

    // The meta animation's length when one is set, else the skeleton animation's.
    float GetLength() const;
    // Key frames over [time, time + multiplier × dt), then the skeleton's update.
    void Update(float dt);
    // Key frames over [time, time + dt) (no multiplier), then the skeleton's AddTime.
    void AddTime(float dt);
    // Starts and stops the key frames the interval [from, to) crosses; with
    // a loop one wrap at length; without, the last update runs to the length
    // itself and then stops every non-continuous instance.
    void ProcessKeyFrames(float from, float to, float length, bool loop);

protected:
    // [from, to), or [from, to] when closed.
    void UpdateKeyFrame(float from, float to, bool closed = false);
    void StopAllKeyFrame();

private:
    CTaMetaAnimation* m_pMetaAnimation = nullptr;
    CTaArray<CTaMetaAnimationKeyFrameInstance*> m_aInstances;
};
