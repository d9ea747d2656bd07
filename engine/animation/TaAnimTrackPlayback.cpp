// Track playbacks: property tracks, transform tracks and skeleton animations
// sampled into values that a playback node's accumulator publishes.
#include "animation/TaAnimTrackPlayback.h"

#include "animation/TaAnimAccumulator.h"
#include "animation/TaAnimSkeleton.h"
#include "animation/TaAnimTracks.h"
#include "animation/TaSkeletonAnimation.h"

#include <cstdio>
#include <new>

// --- property tracks ---------------------------------------------------------------

CTaAnimTrackPlaybackProperty::CTaAnimTrackPlaybackProperty(const CTaAnimPropertyTrack* track)
    : m_property(track ? track->GetValueType() : e_value_type_none, track ? track->GetIdentifier() : CTaIdentifier(),
                 -1, track, m_storage),
      m_pTrack(track)
{
}

void CTaAnimTrackPlaybackProperty::RegisterProperties(CTaAnimAccumulator& accumulator)
{
    accumulator.PushResult(&m_property);
}

void CTaAnimTrackPlaybackProperty::Update(float time)
{
    const CTaAnimKey<CTaAnimValueContainer>* earlier = nullptr;
    const CTaAnimKey<CTaAnimValueContainer>* later = nullptr;
    if (!m_pTrack || !m_pTrack->FindKeys(time, earlier, later, &m_keyHint))
        return;
    const float factor =
        earlier->m_time < later->m_time ? (time - earlier->m_time) / (later->m_time - earlier->m_time) : 0.0f;
    // The container operations take the keys' type, which is the track's.
    g_policyFuncTable[e_value_type_value_container].Interpolate(&m_property, &earlier->m_value, &later->m_value, factor,
                                                                m_pTrack->GetInterpolation());
}

// --- transform tracks --------------------------------------------------------------

STaAnimTransformsTrack::STaAnimTransformsTrack() : m_property(&m_value)
{
    for (int32_t& hint : m_keyHints)
        hint = -1;
    // Made in the lent memory: the identity.
    m_property.SetValueType(e_value_type_transform);
}

int32_t CTaAnimTrackPlaybackTransforms::FindBone(const CTaAnimSkeleton& skeleton, const CTaIdentifier& target,
                                                 int32_t* hint)
{
    const int32_t bone = skeleton.GetBoneByIdentifier(target, hint);
    if (bone >= 0)
        return bone;
    const int32_t count = skeleton.GetBoneCount();
    for (int32_t i = 0; i < count && i <= CTaAnimSkeleton::MAX_DEFAULT_BONE_INDEX; ++i)
    {
        if (CTaAnimSkeleton::GetDefaultBoneIdentifier(i) == target)
            return i;
    }
    return -1;
}

CTaAnimTrackPlaybackTransforms::CTaAnimTrackPlaybackTransforms(const CTaArray<CTaTransformTracks*>& tracks,
                                                               const CTaArray<uint64_t>* masks,
                                                               const CTaAnimSkeleton* skeleton)
{
    const bool masked = masks && !masks->IsEmpty();
    // The bones first, so that the entries are made once at their final count.
    CTaArray<int32_t> bones(tracks.GetCount() > 0 ? tracks.GetCount() : 1);
    bones.SetCount(tracks.GetCount());
    int32_t hint = 0;
    int32_t kept = 0;
    for (int32_t j = 0; j < tracks.GetCount(); ++j)
    {
        const CTaTransformTracks* entry = tracks[j];
        int32_t bone = -1;
        if (entry)
            bone = skeleton ? FindBone(*skeleton, entry->GetIdentifier(), &hint) : j;
        if (bone >= 0 && masked && masks->Find(entry->GetIdentifier().GetCrc64()) < 0)
            bone = -1;
        bones[j] = bone;
        if (bone >= 0)
            ++kept;
    }
    AllocateEntries(kept);
    int32_t next = 0;
    for (int32_t j = 0; j < tracks.GetCount(); ++j)
    {
        if (bones[j] < 0)
            continue;
        STrack& track = m_pEntries[next++];
        track.m_pTracks = tracks[j];
        track.m_property.SetIdentifier(tracks[j]->GetIdentifier());
        track.m_property.SetBoneIndex(bones[j]);
    }
}

void CTaAnimTrackPlaybackTransforms::Update(float time)
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        STrack& track = m_pEntries[i];
        track.m_pTracks->Evaluate(track.m_value, time, track.m_keyHints);
    }
}

// --- skeleton animations -----------------------------------------------------------

STaAnimSkeletonTrack::STaAnimSkeletonTrack() : m_property(&m_value)
{
    m_property.SetValueType(e_value_type_transform);
}

CTaAnimTrackPlaybackSkeleton::CTaAnimTrackPlaybackSkeleton(const CTaSkeletonAnimation* animation)
    : m_pAnimation(animation)
{
    AllocateEntries(animation ? animation->GetBoneAnimationCount() : 0);
    for (int32_t i = 0; i < m_count; ++i)
    {
        m_pEntries[i].m_property.SetIdentifier(CTaAnimSkeleton::GetDefaultBoneIdentifier(i));
        m_pEntries[i].m_property.SetBoneIndex(i);
    }
}

void CTaAnimTrackPlaybackSkeleton::Update(float time)
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        CTaAnimTransform& value = m_pEntries[i].m_value;
        m_pAnimation->GetBoneAnimation(i).Eval(time, value.m_position, value.m_rotation, value.m_scale);
    }
}

// --- default bone identifiers ------------------------------------------------------

CTaSkelAnimBonesIDs::CTaSkelAnimBonesIDs()
{
    char name[24];
    for (int32_t i = 0; i < COUNT; ++i)
    {
        std::snprintf(name, sizeof(name), "bone_%03d", static_cast<int>(i));
        m_ids[i] = CTaIdentifier(name);
    }
}

const CTaIdentifier& CTaSkelAnimBonesIDs::operator[](int32_t index) const
{
    static const CTaIdentifier s_default;
    if (index < 0 || index >= COUNT)
        return s_default;
    return m_ids[index];
}
