/*
 * Turns the game's opaque handles back into engine objects and passes each call on to them,
 * keeping no state of its own. A handle comes from one of the Find methods or from Get, and each
 * can return null, so the caller has to test it first: apart from Get, the player calls use their
 * player unchecked. Get does the most work, since it can build a missing player on the object.
 * SetLayout and GetLayout share one rule for which layout counts as current.
 */
#include "app/api/TaAnimationPlayer.h"

#include "animation/TaAnimLayout.h"
#include "animation/TaAnimPlaybackNode.h"
#include "animation/TaAnimationPlayerComponent.h"
#include "animation/TaMetaAnimation.h"
#include "app/api/TaObject.h"
#include "core/TaId.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDataSetResourceManager.h"

namespace
{
CTaAnimationPlayerComponent* Player(TaAnimationPlayer* player) { return TaToEngine(player); }
CTaMetaAnimation* Meta(TaAnimation* animation) { return TaToEngine(animation); }

// The layout the player plays on: the one given to it here, else its own.
CTaAnimLayout* CurrentLayout(const CTaAnimComponent& anim)
{
    // An external layout hides the player's own one but does not replace it.
    return anim.GetLayoutExternal() ? anim.GetLayoutExternal() : anim.GetLayout();
}
} // namespace

TaAnimation* TaAnimation::Find(const CTaIdentifier& identifier)
{
    return TaToHandle(CTaMetaAnimationManager::GetInstance()->FindMetaAnimation(identifier));
}
// The animation is dereferenced here, so a failed Find must be caught before this call.
float TaAnimation::GetLength(TaAnimation* animation) { return Meta(animation)->GetLength(); }

TaAnimationLayout* TaAnimationLayout::Find(const CTaIdentifier& identifier)
{
    return TaToHandle(CTaAnimLayoutResManager::GetInstance()->FindLayout(identifier));
}

TaAnimationPlayer* TaAnimationPlayer::Get(TaObject* handle, bool create)
{
    if (!handle)
        return nullptr;
    CTaObject* object = TaToEngine(handle);
    const TAID* ids = TAID::GetSingleton();
    // Searches by plugin and component type, not by instance name, so it finds a player that came
    // with the object as well as one added here by an earlier call.
    CTaDataSetInstance* instance = object->FindDataSetInstanceByComponentType(ids->animation, ids->player);
    if (!instance)
    {
        // With create false the call is a pure query and leaves the object unchanged.
        if (!create)
            return nullptr;
        const CTaDataSetResource* definition =
            CTaDataSetResourceManager::GetInstance()->FindDataSetResource(ids->animation_player);
        // Without the definition the instance could never be found again:
        // every call would add one more.
        if (!definition)
            return nullptr;
        // The order matters: the instance joins the object, is filled from the definition, and
        // only then makes its component, which the return below reads. The component is made with
        // the object's identifier.
        instance = new CTaDataSetInstance(ids->animation_player);
        instance->SetDataSetInstanceName(TTaString<char>("__animation_player_auto"));
        object->AddDataSet(instance);
        instance->Generate(definition);
        instance->GenerateComponent(object->GetIdentifier());
    }
    // The cast is not checked at run time; it relies on the instance being of the animation
    // player's type, as the search or the definition above provides.
    return TaToHandle(static_cast<CTaAnimationPlayerComponent*>(instance->GetAssociatedComponent()));
}

void TaAnimationPlayer::SetEventHandler(TaAnimationPlayer* player, TaAnimationEventHandler* handler)
{
    Player(player)->SetEventHandler(handler);
}

void TaAnimationPlayer::SetLayout(TaAnimationPlayer* player, TaAnimationLayout* layout)
{
    CTaAnimComponent& anim = Player(player)->GetAnim();
    CTaAnimLayout* engine = TaToEngine(layout);
    // Compares with the layout in effect, not just the external one. Passing the player's own
    // layout while no external one is set therefore returns here, without registering it as
    // external.
    if (engine == CurrentLayout(anim))
        return;
    anim.SetLayoutExternal(engine);
    // A graph that already exists is kept when the layout changes; the new node is made with a
    // default identifier.
    if (!anim.GetGraphInstance())
        anim.SetGraphInstance(new CTaAnimPlaybackNode(CTaIdentifier()));
}

TaAnimationLayout* TaAnimationPlayer::GetLayout(TaAnimationPlayer* player)
{
    // Also returns the player's own layout when SetLayout was never called.
    return TaToHandle(CurrentLayout(Player(player)->GetAnim()));
}

void TaAnimationPlayer::PausePlayer(TaAnimationPlayer* player) { Player(player)->PausePlayer(true); }
void TaAnimationPlayer::ResumePlayer(TaAnimationPlayer* player) { Player(player)->PausePlayer(false); }
bool TaAnimationPlayer::IsPlayerPaused(TaAnimationPlayer* player) { return Player(player)->IsPlayerPaused(); }

void TaAnimationPlayer::Play(TaAnimationPlayer* player, TaAnimation* animation, bool looping, float speed)
{
    Player(player)->Play(Meta(animation), looping, speed);
}
void TaAnimationPlayer::Pause(TaAnimationPlayer* player, TaAnimation* animation)
{
    // Pause and Resume share one engine call and differ only in the flag. They name a single
    // animation, whereas PausePlayer and ResumePlayer address the whole player.
    Player(player)->Pause(Meta(animation), true);
}
void TaAnimationPlayer::Resume(TaAnimationPlayer* player, TaAnimation* animation)
{
    Player(player)->Pause(Meta(animation), false);
}
void TaAnimationPlayer::Restart(TaAnimationPlayer* player, TaAnimation* animation)
{
    Player(player)->Restart(Meta(animation));
}
void TaAnimationPlayer::Stop(TaAnimationPlayer* player, TaAnimation* animation)
{
    Player(player)->Stop(Meta(animation));
}
void TaAnimationPlayer::SetLooping(TaAnimationPlayer* player, bool looping, TaAnimation* animation)
{
    // The arguments change places here and in the setters below: the game API takes the animation
    // last, the engine first. SetTime(player, 0.5f, walk) becomes SetTime(walk, 0.5f) on the
    // engine's player.
    Player(player)->SetLooping(Meta(animation), looping);
}
void TaAnimationPlayer::SetTime(TaAnimationPlayer* player, float time, TaAnimation* animation)
{
    Player(player)->SetTime(Meta(animation), time);
}
void TaAnimationPlayer::AddTime(TaAnimationPlayer* player, float time, TaAnimation* animation)
{
    // The time is passed on as a change to the current one, unlike in SetTime.
    Player(player)->AddTime(Meta(animation), time);
}
void TaAnimationPlayer::SetSpeed(TaAnimationPlayer* player, float speed, TaAnimation* animation)
{
    Player(player)->SetSpeed(Meta(animation), speed);
}
void TaAnimationPlayer::SetWeight(TaAnimationPlayer* player, float weight, TaAnimation* animation)
{
    Player(player)->SetWeight(Meta(animation), weight);
}
bool TaAnimationPlayer::IsPaused(TaAnimationPlayer* player, TaAnimation* animation)
{
    // Asks about one animation; IsPlayerPaused answers for the whole player.
    return Player(player)->IsPaused(Meta(animation));
}
bool TaAnimationPlayer::IsPlaying(TaAnimationPlayer* player, TaAnimation* animation)
{
    return Player(player)->IsPlaying(Meta(animation));
}
bool TaAnimationPlayer::IsFinished(TaAnimationPlayer* player, TaAnimation* animation)
{
    return Player(player)->IsFinished(Meta(animation));
}
bool TaAnimationPlayer::IsLooping(TaAnimationPlayer* player, TaAnimation* animation)
{
    return Player(player)->IsLooping(Meta(animation));
}
float TaAnimationPlayer::GetTime(TaAnimationPlayer* player, TaAnimation* animation)
{
    return Player(player)->GetTime(Meta(animation));
}
float TaAnimationPlayer::GetSpeed(TaAnimationPlayer* player, TaAnimation* animation)
{
    return Player(player)->GetSpeed(Meta(animation));
}
float TaAnimationPlayer::GetWeight(TaAnimationPlayer* player, TaAnimation* animation)
{
    return Player(player)->GetWeight(Meta(animation));
}
