/*
 * Plays property animations on the object a component belongs to. Initialize binds the object,
 * reads its data set and makes sure the embedded animation component has a graph; PostActivate may
 * then start the auto-play animation, and Update advances the graph and writes out the results.
 * The control methods turn a meta animation into its property animation and act on the playback
 * node found for it, so they do nothing when there is none. A null meta animation stands for the
 * current animation, which is set by the data set and by Start. A small factory and a singleton
 * plugin make the component available to the application.
 */
#include "animation/TaAnimationPlayerComponent.h"

#include "animation/TaAnimInternal.h"
#include "animation/TaAnimNode.h"
#include "animation/TaAnimPlaybackNode.h"
#include "animation/TaMetaAnimation.h"
#include "animation/TaPropertyAnimation.h"
#include "app/TaPluginManager.h"
#include "files/TaDataSetInstance.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaResource.h"
#include "objects/TaEntity3.h"

#include <algorithm>

namespace
{
EWrapModeEnum WrapMode(bool looping)
{
    return EWrapModeEnum(looping ? EWrapModeEnum::e_wrap_mode_loop : EWrapModeEnum::e_wrap_mode_none);
}

// The resource of a resource entry of that resource type; null otherwise.
CTaResource* ResourceOf(const CTaData& entry, const CTaIdentifier& type)
{
    // Callers static_cast the result to a concrete resource class, so the subtype must match
    // before the pointer is handed out.
    if (entry.GetType() != CTaData::EType::e_type_resource || entry.GetSubType() != type)
        return nullptr;
    return entry.GetResource();
}
} // namespace

// --- component slots -------------------------------------------------------------------------

CTaObject* CTaAnimationPlayerComponent::FindMyObject() const
{
    // The RTTI test guards the downcast: a pooled object that is not a CTaObject gives null, just
    // like an identifier that finds nothing.
    const CTaPooledObjectManagerManager* objects = CTaPooledObjectManagerManager::GetInstance();
    CTaManaged* found = objects->FindObject(objects->GetTopPoolIdentifier(), GetIdObjectIdentifier());
    return found && found->GetRtti().IsDerived(CTaObject::TYPE) ? static_cast<CTaObject*>(found) : nullptr;
}

void CTaAnimationPlayerComponent::Initialize()
{
    CTaObject* object = FindMyObject();
    // An owner set before Initialize is kept.
    if (!m_anim.GetOwner())
        m_anim.SetOwner(object);
    // The current handler is passed back in, so one installed through SetEventHandler before this
    // call survives the rebinding.
    m_anim.ConfigureEvents(object, m_anim.GetEventHandler());
    if (object)
        ReadDataSet(object);
    // Tested after ReadDataSet, because a layout entry is applied there and must not be displaced
    // by the lone node.
    if (!m_anim.GetGraphInstance())
    {
        CTaAnimPlaybackNode* root = new CTaAnimPlaybackNode(CTaIdentifier());
        // A refused node belongs to nobody and is deleted here; an accepted one is left to m_anim.
        if (!m_anim.SetGraphInstance(root))
            delete root;
    }
}

void CTaAnimationPlayerComponent::ReadDataSet(CTaObject* object)
{
    const CTaDataSetInstance* instance = object->FindDataSetInstance(GetIdDataSetInstanceIdentifier());
    if (!instance)
        return;
    const TAID& id = TaAnimIds();
    // Entries are applied in order, so of two valid entries with the same name the later one wins.
    // An entry whose type does not fit its name is skipped and the earlier value stays.
    for (const CTaData& entry : instance->GetDatas())
    {
        const CTaIdentifier& name = entry.GetIdentifier();
        if (name == id.layout)
        {
            if (CTaResource* layout = ResourceOf(entry, id.resource_type_animation_layout))
                m_anim.SetLayoutExternal(static_cast<CTaAnimLayout*>(layout));
        }
        else if (name == id.animation)
        {
            // ResourceOf is not used here because it returns null for two different cases. An
            // entry of the right type with no resource clears the current animation, while one of
            // the wrong type leaves it alone.
            if (entry.GetType() == CTaData::EType::e_type_resource &&
                entry.GetSubType() == id.resource_type_meta_animation)
            {
                CTaResource* meta = entry.GetResource();
                m_pCurrentAnimation = meta ? static_cast<CTaMetaAnimation*>(meta)->GetPropertyAnimation() : nullptr;
            }
        }
        else if (name == id.speed && entry.GetType() == CTaData::EType::e_type_float)
        {
            // Speeds that are not positive fall back to 1: 0.5 stays 0.5, but 0 and -2 both become
            // 1.
            m_fDefaultSpeed = entry.GetValueFloat() > 0.0f ? entry.GetValueFloat() : 1.0f;
        }
        else if (name == id.loop && entry.GetType() == CTaData::EType::e_type_bool)
        {
            m_bDefaultLooping = entry.GetValueBool();
        }
        else if (name == id.auto_play && entry.GetType() == CTaData::EType::e_type_bool)
        {
            m_bAutoPlay = entry.GetValueBool();
        }
    }
}

void CTaAnimationPlayerComponent::PostActivate()
{
    if (m_bAutoPlay && m_pCurrentAnimation)
        Start(m_pCurrentAnimation);
}

void CTaAnimationPlayerComponent::Update(float dt)
{
    // This halts the whole component, including bone matrices and property targets; Pause halts
    // just one animation's playback.
    if (m_bPlayerPaused)
        return;
    // The graph advances first, so the matrices and property values written below belong to this
    // frame's time.
    m_anim.Update(dt);
    CTaObject* owner = m_anim.GetOwner();
    if (owner && owner->GetRtti().IsDerived(CTaEntity3::TYPE))
    {
        CTaEntity3* entity = static_cast<CTaEntity3*>(owner);
        if (entity->GetSkinningMatrixCount() > 0 && m_anim.GetGraphInstance())
        {
            m_anim.UpdateBoneMatrices(entity->GetSkinningMatrixCount(), entity->GetWritableSkinningMatrices(),
                                      entity->GetBoneFlags());
            entity->SetMatricesUpdated();
        }
    }
    // Runs for every kind of owner, not just entities with skinning matrices.
    m_anim.UpdatePropertyTargets();
}

// --- on a meta animation ---------------------------------------------------------------------------

CTaPropertyAnimation* CTaAnimationPlayerComponent::Resolve(CTaMetaAnimation* meta) const
{
    // A meta animation without a property animation resolves to null, not to the current
    // animation.
    return meta ? meta->GetPropertyAnimation() : m_pCurrentAnimation;
}

CTaAnimPlaybackNode* CTaAnimationPlayerComponent::FindPlayback(CTaMetaAnimation* meta) const
{
    const CTaPropertyAnimation* animation = Resolve(meta);
    return animation ? m_anim.GetPlayback(animation) : nullptr;
}

// Speed and wrap mode are copied out before Playback is called, so a restart keeps the settings of
// the playback it replaces. If Playback fails, the current animation becomes null and later calls
// with a null meta animation do nothing.
void CTaAnimationPlayerComponent::Start(CTaPropertyAnimation* animation)
{
    float speed = m_fDefaultSpeed;
    EWrapModeEnum wrapMode = WrapMode(m_bDefaultLooping);
    if (const CTaAnimPlaybackNode* playing = m_anim.GetPlayback(animation))
    {
        speed = playing->GetSpeed();
        wrapMode = playing->GetWrapMode();
    }
    m_pCurrentAnimation = m_anim.Playback(animation, speed, wrapMode, nullptr) ? animation : nullptr;
}

void CTaAnimationPlayerComponent::Play(CTaMetaAnimation* meta, bool looping, float speed)
{
    if (!meta)
        return;
    // Restart comes first because speed and wrap mode are stored on the playback node, which may
    // not exist until then. With a default speed of 1, Play(meta, true, 2) on an idle animation
    // starts at 1 and is then set to 2 and looping.
    Restart(meta);
    SetSpeed(meta, speed);
    if (CTaAnimPlaybackNode* playback = FindPlayback(meta))
        playback->SetWrapMode(WrapMode(looping));
}

void CTaAnimationPlayerComponent::Restart(CTaMetaAnimation* meta)
{
    if (CTaPropertyAnimation* animation = Resolve(meta))
        Start(animation);
}

void CTaAnimationPlayerComponent::Pause(CTaMetaAnimation* meta, bool paused)
{
    if (const CTaPropertyAnimation* animation = Resolve(meta))
        m_anim.PausePlayback(animation, paused);
}

// The current animation is not cleared, so Restart with null can play it again after a stop.
void CTaAnimationPlayerComponent::Stop(CTaMetaAnimation* meta)
{
    if (const CTaPropertyAnimation* animation = Resolve(meta))
        m_anim.StopPlayback(animation);
}

void CTaAnimationPlayerComponent::SetTime(CTaMetaAnimation* meta, float time)
{
    if (CTaAnimPlaybackNode* playback = FindPlayback(meta))
        playback->SetTime(time);
}

void CTaAnimationPlayerComponent::AddTime(CTaMetaAnimation* meta, float time)
{
    if (CTaAnimPlaybackNode* playback = FindPlayback(meta))
        playback->AddTime(time);
}

void CTaAnimationPlayerComponent::SetSpeed(CTaMetaAnimation* meta, float speed)
{
    if (CTaAnimPlaybackNode* playback = FindPlayback(meta))
        playback->SetSpeed(speed);
}

void CTaAnimationPlayerComponent::SetLooping(CTaMetaAnimation* meta, bool looping)
{
    if (CTaAnimPlaybackNode* playback = FindPlayback(meta))
        playback->SetWrapMode(WrapMode(looping));
}

bool CTaAnimationPlayerComponent::IsLooping(CTaMetaAnimation* meta) const
{
    const CTaAnimPlaybackNode* playback = FindPlayback(meta);
    return playback && playback->GetWrapMode() == EWrapModeEnum::e_wrap_mode_loop;
}

void CTaAnimationPlayerComponent::SetWeight(CTaMetaAnimation* meta, float weight)
{
    // Out-of-range weights are pulled in: 1.5 becomes 1 and -0.2 becomes 0.
    if (CTaAnimPlaybackNode* playback = FindPlayback(meta))
        playback->GetWeight().SetMainWeight(std::clamp(weight, 0.0f, 1.0f));
}

bool CTaAnimationPlayerComponent::IsPlaying(CTaMetaAnimation* meta) const
{
    const CTaAnimPlaybackNode* playback = FindPlayback(meta);
    return playback && playback->IsPlaying();
}

bool CTaAnimationPlayerComponent::IsPaused(CTaMetaAnimation* meta) const
{
    const CTaAnimPlaybackNode* playback = FindPlayback(meta);
    return playback && playback->GetPaused();
}

bool CTaAnimationPlayerComponent::IsFinished(CTaMetaAnimation* meta) const
{
    const CTaAnimPlaybackNode* playback = FindPlayback(meta);
    return !playback || playback->IsFinished();
}

float CTaAnimationPlayerComponent::GetTime(CTaMetaAnimation* meta) const
{
    const CTaAnimPlaybackNode* playback = FindPlayback(meta);
    return playback ? playback->GetTime() : 0.0f;
}

float CTaAnimationPlayerComponent::GetSpeed(CTaMetaAnimation* meta) const
{
    const CTaAnimPlaybackNode* playback = FindPlayback(meta);
    // Without a playback the answer is 1, not the component's default speed.
    return playback ? playback->GetSpeed() : 1.0f;
}

float CTaAnimationPlayerComponent::GetWeight(CTaMetaAnimation* meta) const
{
    const CTaAnimPlaybackNode* playback = FindPlayback(meta);
    return playback ? playback->GetWeight().GetMainWeight() : 1.0f;
}

// --- factory and plugin ------------------------------------------------------------------------

CTaComponent* CTaAnimationComponentFactory::CreateComponent(const CTaIdentifier& type)
{
    // Null tells the caller that this factory does not make that type.
    return type == TaAnimIds().player ? new CTaAnimationPlayerComponent : nullptr;
}

CTaAnimationPlugin::CTaAnimationPlugin() : CTaPlugin(TaAnimIds().animation, new CTaAnimationComponentFactory) {}

CTaAnimationPlugin::~CTaAnimationPlugin()
{
    // The factory was allocated in the constructor's initializer. It is deleted here while the
    // base part, which holds the pointer, still exists.
    delete GetComponentFactory();
}

CTaAnimationPlugin* CTaAnimationPlugin::GetInstance()
{
    // Built on the first call and destroyed at program exit, so callers must not delete the
    // returned pointer.
    static CTaAnimationPlugin s_plugin;
    return &s_plugin;
}

void TaRegisterAnimationPlugin()
{
    CTaPluginManager::GetInstance()->RegisterPlugin(CTaAnimationPlugin::GetInstance());
}
