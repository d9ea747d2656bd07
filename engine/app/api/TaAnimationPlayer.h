// TaAnimation, TaAnimationLayout and TaAnimationPlayer: the game API of meta
// animations, animation layouts and the animation-player component of an
// object (the component of its data-set instance of the plugin "animation"
// and the component type "player"). A TaAnimation* is the address of a
// CTaMetaAnimation, a TaAnimationLayout* that of a CTaAnimLayout, a
// TaAnimationPlayer* that of a CTaAnimationPlayerComponent. Static functions
// only. Main thread only.
#pragma once

#include "app/api/TaAnimation.h"
#include "app/api/TaHandle.h"
#include "core/TaIdentifier.h"

class CTaAnimLayout;
class CTaAnimationPlayerComponent;
class CTaMetaAnimation;

struct TaObject;

struct TaAnimation
{
    // The meta-animation manager's animation; null when unknown.
    static TaAnimation* Find(const CTaIdentifier& identifier);
    static float GetLength(TaAnimation* animation);
};

struct TaAnimationLayout
{
    // The layout manager's layout; null when unknown.
    static TaAnimationLayout* Find(const CTaIdentifier& identifier);
};

struct TaAnimationPlayer
{
    // The object's player; null for no object. Without one: null when create
    // is false, else a new instance "__animation_player_auto" of the data set
    // "animation_player" is added to the object and its component made.
    static TaAnimationPlayer* Get(TaObject* object, bool create);
    static void SetEventHandler(TaAnimationPlayer* player, TaAnimationEventHandler* handler);
    // The player plays on that layout, which it never deletes; the current
    // layout again changes nothing. A player left without a graph gets a
    // playback node of its own.
    static void SetLayout(TaAnimationPlayer* player, TaAnimationLayout* layout);
    static TaAnimationLayout* GetLayout(TaAnimationPlayer* player);
    // The whole player's paused flag.
    static void PausePlayer(TaAnimationPlayer* player);
    static void ResumePlayer(TaAnimationPlayer* player);
    static bool IsPlayerPaused(TaAnimationPlayer* player);

    static void Play(TaAnimationPlayer* player, TaAnimation* animation, bool looping, float speed);
    static void Pause(TaAnimationPlayer* player, TaAnimation* animation);
    static void Resume(TaAnimationPlayer* player, TaAnimation* animation);
    static void Restart(TaAnimationPlayer* player, TaAnimation* animation);
    static void Stop(TaAnimationPlayer* player, TaAnimation* animation);
    static void SetLooping(TaAnimationPlayer* player, bool looping, TaAnimation* animation);
    static void SetTime(TaAnimationPlayer* player, float time, TaAnimation* animation);
    static void AddTime(TaAnimationPlayer* player, float time, TaAnimation* animation);
    static void SetSpeed(TaAnimationPlayer* player, float speed, TaAnimation* animation);
    static void SetWeight(TaAnimationPlayer* player, float weight, TaAnimation* animation);
    static bool IsPaused(TaAnimationPlayer* player, TaAnimation* animation);
    static bool IsPlaying(TaAnimationPlayer* player, TaAnimation* animation);
    static bool IsFinished(TaAnimationPlayer* player, TaAnimation* animation);
    static bool IsLooping(TaAnimationPlayer* player, TaAnimation* animation);
    static float GetTime(TaAnimationPlayer* player, TaAnimation* animation);
    static float GetSpeed(TaAnimationPlayer* player, TaAnimation* animation);
    static float GetWeight(TaAnimationPlayer* player, TaAnimation* animation);
};

TA_API_HANDLE(TaAnimation, CTaMetaAnimation)
TA_API_HANDLE(TaAnimationLayout, CTaAnimLayout)
TA_API_HANDLE(TaAnimationPlayer, CTaAnimationPlayerComponent)
