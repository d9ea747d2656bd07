// TaAnimationPlayerComponent.h -- the game component that plays property
// animations on a placed object during play, configured from the object's
// data set ("layout", "animation", "speed", "loop", "auto_play"), the
// factory that makes it for the component manager ("player") and the
// animation plugin ("animation") that carries the factory.
//
// The component embeds an animation component; its data-set instance owns
// and deletes it. The plugin is a process-wide singleton made on first use;
// the application registers it at start-up (TaRegisterAnimationPlugin).
// Main thread only.
#pragma once

#include "animation/TaAnimComponent.h"
#include "animation/TaAnimationPlugin.h"
#include "scene/TaComponent.h"
#include "scene/TaComponentFactory.h"

class CTaMetaAnimation;
class CTaMetaAnimationEventHandler;
class CTaObject;
class CTaPropertyAnimation;

class CTaAnimationPlayerComponent : public CTaComponent
{
public:
    CTaAnimationPlayerComponent() = default;
    CTaAnimationPlayerComponent(const CTaAnimationPlayerComponent&) = delete;
    CTaAnimationPlayerComponent& operator=(const CTaAnimationPlayerComponent&) = delete;

    // --- component slots ------------------------------------------------------------
    // Binds the object, reads its data set, and without a layout plays on a
    // lone playback node.
    void Initialize() override;
    void Activate() override {}
    // Starts the auto-play animation.
    void PostActivate() override;
    void DeActivate() override {}
    // Unless paused: the graph, the entity's skinning matrices, the property targets.
    void Update(float dt) override;
    // Messages are not listened to.
    void ReceiveMessage(const CTaComponentMessage&) override {}

    // --- settings -------------------------------------------------------------------
    void SetDefaultSpeed(float speed) { m_fDefaultSpeed = speed; }
    float GetDefaultSpeed() const { return m_fDefaultSpeed; }
    void SetDefaultLooping(bool looping) { m_bDefaultLooping = looping; }
    bool GetDefaultLooping() const { return m_bDefaultLooping; }
    bool IsAutoPlay() const { return m_bAutoPlay; }
    void PausePlayer(bool paused) { m_bPlayerPaused = paused; }
    bool IsPlayerPaused() const { return m_bPlayerPaused; }
    CTaPropertyAnimation* GetCurrentAnimation() const { return m_pCurrentAnimation; }
    CTaAnimComponent& GetAnim() { return m_anim; }
    const CTaAnimComponent& GetAnim() const { return m_anim; }
    // The owner receives the events, through the handler.
    void SetEventHandler(CTaMetaAnimationEventHandler* handler)
    {
        m_anim.ConfigureEvents(m_anim.GetOwner(), handler);
    }

    // --- on a meta animation's property animation (null: the current animation) ---------
    // Nothing for null; else Restart, the speed and the loop flag.
    void Play(CTaMetaAnimation* meta, bool looping, float speed);
    // Plays again with the speed and wrap mode of its playback, else the defaults.
    void Restart(CTaMetaAnimation* meta);
    void Pause(CTaMetaAnimation* meta, bool paused);
    void Stop(CTaMetaAnimation* meta);
    void SetTime(CTaMetaAnimation* meta, float time);
    void AddTime(CTaMetaAnimation* meta, float time);
    // Reversing continues from the same place in the cycle.
    void SetSpeed(CTaMetaAnimation* meta, float speed);
    void SetLooping(CTaMetaAnimation* meta, bool looping);
    bool IsLooping(CTaMetaAnimation* meta) const;
    // Clamped to 0..1.
    void SetWeight(CTaMetaAnimation* meta, float weight);
    bool IsPlaying(CTaMetaAnimation* meta) const;
    bool IsPaused(CTaMetaAnimation* meta) const;
    // True when nothing plays it, or its playback does not loop and has
    // played one whole cycle.
    bool IsFinished(CTaMetaAnimation* meta) const;
    float GetTime(CTaMetaAnimation* meta) const;
    float GetSpeed(CTaMetaAnimation* meta) const;
    float GetWeight(CTaMetaAnimation* meta) const;

protected:
    // The object named by the component's object identifier in the top pool.
    CTaObject* FindMyObject() const;

private:
    CTaPropertyAnimation* Resolve(CTaMetaAnimation* meta) const;
    CTaAnimPlaybackNode* FindPlayback(CTaMetaAnimation* meta) const;
    // Playback with the speed and wrap mode of an existing playback, else the
    // defaults; the current animation becomes it on success, else null.
    void Start(CTaPropertyAnimation* animation);
    void ReadDataSet(CTaObject* object);

    CTaAnimComponent m_anim;
    CTaPropertyAnimation* m_pCurrentAnimation = nullptr;
    float m_fDefaultSpeed = 1.0f;
    bool m_bDefaultLooping = false;
    bool m_bAutoPlay = false;
    bool m_bPlayerPaused = false;
};

class CTaAnimationComponentFactory : public CTaComponentFactory
{
public:
    // A player component for "player", else null.
    CTaComponent* CreateComponent(const CTaIdentifier& type) override;
};

