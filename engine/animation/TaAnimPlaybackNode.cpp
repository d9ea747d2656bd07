// Playback nodes: the clock, the mapping of an animation's tracks, sampling,
// pausing, stopping, copies and the node's stored values.
#include "animation/TaAnimPlaybackNode.h"


#include "animation/TaAnimComponent.h"
#include "animation/TaAnimInternal.h"
#include "animation/TaAnimLayout.h"
#include "animation/TaAnimTrackPlayback.h"
#include "animation/TaMetaAnimation.h"
#include "animation/TaMetaAnimationPlayer.h"
#include "animation/TaPropertyAnimation.h"
#include "core/TaReflectionInformation.h"
#include "files/TaReflectedValues.h"
#include "files/TaScriptTreeNode.h"

namespace
{
// The pointer must be that of the node's CTaAnimNode base. It is cast to that type first and then
// down, so the compiler can apply any offset between the two classes; a direct cast from void
// would skip that step.
CTaAnimPlaybackNode* PlaybackOf(void* object)
{
    return static_cast<CTaAnimPlaybackNode*>(static_cast<CTaAnimNode*>(object));
}
const CTaAnimPlaybackNode* PlaybackOf(const void* object)
{
    return static_cast<const CTaAnimPlaybackNode*>(static_cast<const CTaAnimNode*>(object));
}

// The "Animation" of a stored node names a managed animation.
void LoadResourceValue(void* object, CTaScriptTreeNode* data, const CTaReflectionInformation& information,
                       const char*, const char* type)
{
    // Entries of another kind, or whose stored type text differs from the resource text, leave the
    // node as it is.
    if (information.GetType() != CTaReflectionInformation::e_resource || !type ||
        CTaIdentifier(type) != CTaIdentifier(CTaReflectionInformation::GetTypeText(CTaReflectionInformation::e_resource)))
        return;
    const TTaString<char>& name = data->GetAttributeValueAsString(TaAnimIds().value);
    // An empty name does not look anything up, but the null is still passed on, so the entry is
    // handled as "no animation" rather than skipped.
    CTaPropertyAnimation* animation =
        name.IsEmpty() ? nullptr : CTaAnimationResManager::GetInstance()->FindAnimation(CTaIdentifier(name));
    information.SetValueResource(object, animation);
}
} // namespace

// --- stored values -------------------------------------------------------------------

void CTaAnimPlaybackNode::ReflectSetAnimation(void* object, const void* value)
{
    const CTaResource* resource = static_cast<const CTaResource*>(value);
    // The resource type is checked before the downcast, so null or another kind of resource clears
    // the member. Only the pointer changes here: tracks and cycle length are left to the caller,
    // as LoadDatasFromStream does for the cycle.
    PlaybackOf(object)->m_pAnimation = resource && resource->ResourceType() == CTaResource::e_resource_type_animation
                                           ? static_cast<const CTaPropertyAnimation*>(resource)
                                           : nullptr;
}

const void* CTaAnimPlaybackNode::ReflectGetAnimation(const void* object)
{
    // Read as a resource pointer: the animation's resource base is at its start.
    return &PlaybackOf(object)->m_pAnimation;
}

void CTaAnimPlaybackNode::ReflectSetWrapMode(void* object, const void* value)
{
    PlaybackOf(object)->m_wrapMode = EWrapModeEnum(*static_cast<const int32_t*>(value));
}

const void* CTaAnimPlaybackNode::ReflectGetWrapMode(const void* object)
{
    // The address points into the node, so it is valid only as long as the node is.
    return &PlaybackOf(object)->m_wrapMode.m_value;
}

// --- creation --------------------------------------------------------------------------

CTaAnimPlaybackNode::CTaAnimPlaybackNode(const CTaIdentifier& identifier, const CTaPropertyAnimation* animation,
                                         const CTaArray<uint64_t>* masks)
    : CTaAnimNode(identifier), m_pAnimation(animation), m_time(animation ? animation->GetDuration() : 0.0f)
{
    GetAccumulator().SetStoreResults(true);
    MapTracks(masks);
    // A node built with an animation plays at once, without a call to Playback. Without one,
    // OnUpdate returns early until Playback supplies it.
    m_bPlaying = animation != nullptr;
}

CTaAnimPlaybackNode::~CTaAnimPlaybackNode()
{
    // Both are released here because the base destructor can no longer reach this class's
    // overrides, and because UnmapTracks needs the accumulator, which is a base member and still
    // alive at this point.
    UnmapTracks();
    RemoveEventTrackPlayer();
}

CTaAnimNode* CTaAnimPlaybackNode::StaticCreateInstance(const CTaIdentifier& identifier)
{
    return new CTaAnimPlaybackNode(identifier);
}

const CTaIdentifier& CTaAnimPlaybackNode::StaticGetTypeIdentifier()
{
    // RegisterIntoFactory uses this same identifier, so changing the text changes the name under
    // which the factory creates these nodes.
    static const CTaIdentifier s_type("CTaAnimPlaybackNode");
    return s_type;
}

void CTaAnimPlaybackNode::RegisterIntoFactory()
{
    CTaAnimNodeFactory::GetInstance()->Register(StaticGetTypeIdentifier(), &CTaAnimPlaybackNode::StaticCreateInstance);
}

const CTaArray<CTaReflectionInformation>& CTaAnimPlaybackNode::GetReflectionInformationArray() const
{
    // Built once, on the first call, and shared by all nodes. The captured pointer only serves to
    // call the base version, whose records are copied so that the additions stay in this class.
    static const CTaArray<CTaReflectionInformation> s_records = [this] {
        CTaArray<CTaReflectionInformation> records = CTaAnimNode::GetReflectionInformationArray();
        records.Add(CTaReflectionInformation(CTaIdentifier("Animation"), CTaReflectionInformation::e_resource, 0,
                                             nullptr, nullptr, nullptr, TaAnimIds().resource_type_animation,
                                             &ReflectSetAnimation, &ReflectGetAnimation));
        // Speed is described by its offset instead of by functions, so a write through this record
        // does not go through SetSpeed and its clock jump.
        records.Add(CTaReflectionInformation(CTaIdentifier("Speed"), CTaReflectionInformation::e_float,
                                             TA_REFLECTION_OFFSET(CTaAnimPlaybackNode, m_speed), nullptr, nullptr,
                                             nullptr, nullptr, nullptr));
        records.Add(CTaReflectionInformation(CTaIdentifier("WrapMode"), 0, nullptr, nullptr, nullptr,
                                             &EWrapModeEnum::GetMaps(), &ReflectSetWrapMode, &ReflectGetWrapMode));
        return records;
    }();
    return s_records;
}

// --- tracks ----------------------------------------------------------------------------

void CTaAnimPlaybackNode::MapTracks(const CTaArray<uint64_t>* masks)
{
    // Old playbacks go first, otherwise their properties would stay registered beside the new
    // ones.
    UnmapTracks();
    // OnComponentSet passes the node's own list. Clearing it before copying would lose the masks,
    // so that case keeps the list untouched; a null pointer leaves it empty.
    if (masks != &m_masks)
    {
        m_masks.SetCount(0);
        if (masks)
            m_masks = *masks;
    }
    if (!m_pAnimation)
        return;
    // Skeleton animations reach a property animation through its event track,
    // which this build does not play yet: the transform tracks are mapped.
    const CTaArray<CTaTransformTracks*>& transforms = m_pAnimation->GetTransformTracks();
    if (transforms.GetCount() != 0)
    {
        const CTaAnimComponent* component = GetComponent();
        // One playback handles all the transform tracks together, while each property track below
        // gets its own. The node owns them until UnmapTracks.
        m_trackPlaybacks.Add(new CTaAnimTrackPlaybackTransforms(transforms, &m_masks,
                                                                component ? component->GetSkeleton() : nullptr));
        m_trackPlaybacks[m_trackPlaybacks.GetCount() - 1]->RegisterProperties(GetAccumulator());
    }
    for (const CTaAnimPropertyTrack* track : m_pAnimation->GetPropertyTracks())
    {
        m_trackPlaybacks.Add(new CTaAnimTrackPlaybackProperty(track));
        m_trackPlaybacks[m_trackPlaybacks.GetCount() - 1]->RegisterProperties(GetAccumulator());
    }
}

void CTaAnimPlaybackNode::UnmapTracks()
{
    // Results are popped while the playbacks that registered with the accumulator still exist. The
    // list is emptied at the end, so a second call, as when Playback runs Reset and then
    // MapTracks, deletes nothing twice.
    GetAccumulator().PopResults();
    for (CTaAnimTrackPlayback* playback : m_trackPlaybacks)
        delete playback;
    m_trackPlaybacks.SetCount(0);
}

void CTaAnimPlaybackNode::OnComponentSet()
{
    const CTaAnimComponent* component = GetComponent();
    // A stopped node has no mapped tracks and must stay so. Without a skeleton there is nothing
    // new to bind the transform tracks to, and the present mapping is kept.
    if (!m_bPlaying || !m_pAnimation || !component || !component->GetSkeleton())
        return;
    MapTracks(&m_masks);
    // The new values are sampled at the next update.
    m_lastTrackTime = -1.0f;
}

void CTaAnimPlaybackNode::Reset()
{
    m_time.SetTime(0.0f);
    // Under a parent this also resumes the sibling playbacks, because SetPaused acts on the whole
    // group.
    SetPaused(false);
    // A negative value means "not sampled yet": it differs from a track time of 0, so the next
    // update samples even at the very start.
    m_lastTrackTime = -1.0f;
    m_lastEventTime = 0.0f;
    RemoveEventTrackPlayer();
    UnmapTracks();
    m_bPlaying = false;
}

void CTaAnimPlaybackNode::OnUpdateAnimation(float trackTime)
{
    for (CTaAnimTrackPlayback* playback : m_trackPlaybacks)
        playback->Update(trackTime);
}

// --- playing -----------------------------------------------------------------------------

bool CTaAnimPlaybackNode::Playback(const CTaPropertyAnimation* animation, float speed, EWrapModeEnum wrapMode,
                                   const CTaArray<uint64_t>* masks, const CTaAnimTransitionDatas*)
{
    // A null animation is refused before Reset, so whatever is playing goes on undisturbed.
    if (!animation)
        return false;
    Reset();
    m_pAnimation = animation;
    MapTracks(masks);
    m_time.SetCycle(animation->GetDuration());
    // This compares the new speed with the previous one, so it has to run before m_speed is
    // overwritten, and after SetCycle so that the clock has the new length.
    if (speed * m_speed < 0.0f)
        m_time.SetTime(m_time.GetCycleTime());
    m_speed = speed;
    m_wrapMode = wrapMode;
    AddEventTrackPlayer();
    m_bPlaying = true;
    // The animation decides the blend mode, replacing one set on the node earlier.
    SetBlendMode(animation->IsAdditive() ? e_blend_mode_additive : e_blend_mode_blend);
    return true;
}

void CTaAnimPlaybackNode::OnUpdate(float delta)
{
    if (!m_bPlaying)
        return;
    // Pausing only stops the clock. The rest still runs, so a time moved by SetSpeed or tracks
    // mapped again are sampled while paused.
    if (!m_bPaused)
        m_time.AddTime(m_speed * delta);
    // Events follow the cumulative time, before the tracks are sampled.
    const float cumulative = m_time.GetCumulativeTime();
    if (cumulative != m_lastEventTime)
    {
        // OnUpdateEvents starts its interval at m_lastTrackTime, which must still hold the
        // previous sample. Updating that member before this call would shift the interval.
        OnUpdateEvents(cumulative - m_lastEventTime);
        m_lastEventTime = cumulative;
    }
    const float trackTime = GetTime();
    if (trackTime != m_lastTrackTime)
    {
        OnUpdateAnimation(trackTime);
        m_lastTrackTime = trackTime;
    }
}

void CTaAnimPlaybackNode::OnUpdateEvents(float d)
{
    // Events never run backwards.
    if (!m_pEventPlayer || !(d > 0.0f))
        return;
    const float cycle = m_time.GetCycle();
    const bool loop = m_wrapMode == EWrapModeEnum::e_wrap_mode_loop;
    // Before the first sampling the interval starts at the beginning.
    const float from = m_lastTrackTime < 0.0f ? 0.0f : m_lastTrackTime;
    // Whole cycles one by one, only when a cycle has a length.
    if (loop && cycle > 0.0f && !CTaAnimConfig::Instance.GetSkipLags())
    {
        // The start stays the same because a whole cycle later the loop is at the same place. With
        // a cycle of 2, a start of 0.5 and d = 5, the calls cover 0.5 to 2.5 twice, then 0.5 to
        // 1.5 with the remaining 1. When lags are skipped, one call covers 0.5 to 5.5.
        while (d > cycle)
        {
            m_pEventPlayer->ProcessKeyFrames(from, from + cycle, cycle, loop);
            d -= cycle;
        }
    }
    m_pEventPlayer->ProcessKeyFrames(from, from + d, cycle, loop);
}

void CTaAnimPlaybackNode::AddEventTrackPlayer()
{
    RemoveEventTrackPlayer();
    CTaMetaAnimation* track = m_pAnimation ? m_pAnimation->GetEventTrack() : nullptr;
    const CTaAnimComponent* component = GetComponent();
    // No player is made unless there are key frames and a target to receive them. Playback and
    // SetParent both call this, so the animation and the component can arrive in either order.
    if (!track || track->GetKeyFrameCount() == 0 || !component || !component->GetEventTarget())
        return;
    m_pEventPlayer = new CTaMetaAnimationPlayer();
    m_pEventPlayer->SetMetaAnimation(component->GetEventTarget(), track, component->GetEventHandler());
}

void CTaAnimPlaybackNode::RemoveEventTrackPlayer()
{
    delete m_pEventPlayer;
    // OnUpdateEvents tests this pointer, and repeated removal relies on it being null.
    m_pEventPlayer = nullptr;
}

bool CTaAnimPlaybackNode::SetParent(CTaAnimNode* parent)
{
    // A refused change leaves the event player as it was.
    if (!CTaAnimNode::SetParent(parent))
        return false;
    // The component may have changed with the parent.
    if (parent)
        AddEventTrackPlayer();
    else
        RemoveEventTrackPlayer();
    return true;
}

float CTaAnimPlaybackNode::GetTime() const
{
    return m_time.GetTrackTime(m_wrapMode == EWrapModeEnum::e_wrap_mode_loop);
}

void CTaAnimPlaybackNode::SetSpeed(float speed)
{
    // The product is negative only when the direction flips: going from 1 to -2 gives -2 and moves
    // the clock, while 1 to 2, or any change from or to 0, leaves it in place.
    if (speed * m_speed < 0.0f)
        m_time.SetTime(m_time.GetCycleTime());
    m_speed = speed;
}

void CTaAnimPlaybackNode::SetPaused(bool paused)
{
    CTaAnimNode* parent = GetParent();
    if (!parent)
    {
        m_bPaused = paused;
        return;
    }
    // Pausing applies to all playbacks under the parent, so those cross-fading together halt and
    // resume together.
    for (CTaAnimNode* child : parent->GetChilds())
    {
        // Type records are compared by address, which matches this exact class and not classes
        // derived from it.
        if (&child->GetRtti() == &TYPE)
            static_cast<CTaAnimPlaybackNode*>(child)->m_bPaused = paused;
    }
}

bool CTaAnimPlaybackNode::IsFinished() const
{
    // Only the "none" wrap mode can finish; in other modes this stays false however long the node
    // plays.
    return m_wrapMode == EWrapModeEnum::e_wrap_mode_none && m_time.GetNbCycles() >= 1.0f;
}

void CTaAnimPlaybackNode::Stop()
{
    if (m_bDeleteWhenStopped)
    {
        // The node is unlinked while still complete, so its own SetParent runs. After Stop, the
        // caller must not touch a node that has this flag set.
        SetParent(nullptr);
        delete this;
        return;
    }
    // A kept node retains its animation and masks but has no mapped tracks, and stays silent until
    // Playback is called.
    Reset();
}

// --- files and copies ----------------------------------------------------------------------

bool CTaAnimPlaybackNode::SaveDatasToStream(CTaScriptTreeNode* node) const
{
    const bool saved = CTaAnimNode::SaveDatasToStream(node);
    // A playback made for one animation belongs to no layout.
    return saved && !m_bDeleteWhenStopped;
}

bool CTaAnimPlaybackNode::LoadDatasFromStream(const CTaScriptTreeNode* node)
{
    // A loaded node belongs to its graph, so Stop resets it instead of deleting it.
    m_bDeleteWhenStopped = false;
    LoadReflectedValues(node, &LoadResourceValue);
    // The cycle can be set only after the values are read, since storing the animation does not
    // touch the clock. A node without an animation still loads successfully.
    if (m_pAnimation)
        m_time.SetCycle(m_pAnimation->GetDuration());
    return true;
}

void CTaAnimPlaybackNode::Copy(const CTaAnimNode* node)
{
    CTaAnimNode::Copy(node);
    if (node && node != this && node->GetRtti().IsDerived(TYPE))
    {
        const CTaAnimPlaybackNode* source = static_cast<const CTaAnimPlaybackNode*>(node);
        m_pAnimation = source->m_pAnimation;
        m_speed = source->m_speed;
        m_wrapMode = source->m_wrapMode;
        // Only the cycle length is taken, not the source's position. Masks, mapped tracks and the
        // playing state are not copied either.
        m_time.SetCycle(source->m_time.GetCycle());
        m_bDeleteWhenStopped = source->m_bDeleteWhenStopped;
    }
    m_lastTrackTime = -1.0f;
    m_lastEventTime = 0.0f;
    // The member is written directly because SetPaused would also resume the siblings.
    m_bPaused = false;
}
