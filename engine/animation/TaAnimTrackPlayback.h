// TaAnimTrackPlayback.h -- the samplers a playback node makes for the tracks
// of the animation it plays: one for all of the animation's transforms (its
// transform tracks, or the bones of a skeleton animation) and one per
// property track. Each owns animated properties whose values live inside the
// playback, publishes them as results of the playback node's accumulator and
// rewrites them when the node's track time changes.
//
// Cost: everything is allocated when the playback is made (the entries are
// sized once, so the properties' lent memory never moves); sampling
// allocates nothing and starts each key search at the last key found.
// Main thread only.
#pragma once

#include "animation/TaAnimAccumulator.h"
#include "animation/TaAnimProperty.h"
#include "animation/TaAnimValue.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"

#include <cstdint>

class CTaAnimPropertyTrack;
class CTaAnimSkeleton;
class CTaSkeletonAnimation;
class CTaTransformTracks;

class CTaAnimTrackPlayback
{
public:
    CTaAnimTrackPlayback() = default;
    CTaAnimTrackPlayback(const CTaAnimTrackPlayback&) = delete;
    CTaAnimTrackPlayback& operator=(const CTaAnimTrackPlayback&) = delete;
    virtual ~CTaAnimTrackPlayback() = default;

    // Publishes every value of the playback, in entry order (PushResult).
    virtual void RegisterProperties(CTaAnimAccumulator& accumulator) = 0;
    // Samples the tracks at that track time (seconds).
    virtual void Update(float time) = 0;
};

// The entries of a playback that publishes one animated property per entry
// (each entry has an m_property): made once at their final count, so that
// the properties' lent memory never moves, and published in entry order.
template <class TEntry>
class TTaAnimTrackPlaybackEntries : public CTaAnimTrackPlayback
{
public:
    ~TTaAnimTrackPlaybackEntries() override { delete[] m_pEntries; }

    void RegisterProperties(CTaAnimAccumulator& accumulator) override
    {
        for (int32_t i = 0; i < m_count; ++i)
            accumulator.PushResult(&m_pEntries[i].m_property);
    }

    int32_t GetTrackCount() const { return m_count; }
    const TEntry& GetTrack(int32_t i) const { return m_pEntries[i]; }

protected:
    // Only once, before anything is published.
    void AllocateEntries(int32_t count)
    {
        if (count <= 0)
            return;
        m_pEntries = new TEntry[count];
        m_count = count;
    }

    TEntry* m_pEntries = nullptr;
    int32_t m_count = 0;
};

// One property track. The value keeps what the value type's creation gave it
// until the track has keys.
class CTaAnimTrackPlaybackProperty : public CTaAnimTrackPlayback
{
public:
    explicit CTaAnimTrackPlaybackProperty(const CTaAnimPropertyTrack* track);
    ~CTaAnimTrackPlaybackProperty() override = default;

    void RegisterProperties(CTaAnimAccumulator& accumulator) override;
    // Step keys (interpolation 0 and any unknown value) hold the earlier key;
    // 1 blends linearly, 2 spherically, by an unclamped factor, so that a time
    // before the first key extrapolates along the first two keys.
    void Update(float time) override;

    const CTaAnimProperty& GetProperty() const { return m_property; }
    int32_t GetKeyHint() const { return m_keyHint; }

private:
    // Big enough for the largest value type (a transform).
    alignas(16) unsigned char m_storage[sizeof(CTaAnimTransform)] = {};
    CTaAnimProperty m_property;
    const CTaAnimPropertyTrack* m_pTrack;
    // Key hints start before the first key: the first search then runs from
    // key 0, and a time before the first key extrapolates.
    int32_t m_keyHint = -1;
};

// One transform target: its tracks, the sampled transform (the identity until
// sampled), one key hint per single-axis track (the first serves a transform
// track) and the property whose memory is the value.
struct STaAnimTransformsTrack
{
    STaAnimTransformsTrack();
    STaAnimTransformsTrack(const STaAnimTransformsTrack&) = delete;
    STaAnimTransformsTrack& operator=(const STaAnimTransformsTrack&) = delete;

    const CTaTransformTracks* m_pTracks = nullptr;
    CTaAnimTransform m_value;
    int32_t m_keyHints[9];
    // Lent m_value as its memory.
    CTaAnimProperty m_property;
};

// One bone of a skeleton animation: the sampled transform and its property.
struct STaAnimSkeletonTrack
{
    STaAnimSkeletonTrack();
    STaAnimSkeletonTrack(const STaAnimSkeletonTrack&) = delete;
    STaAnimSkeletonTrack& operator=(const STaAnimSkeletonTrack&) = delete;

    CTaAnimTransform m_value;
    CTaAnimProperty m_property;
};

// The transform tracks of an animation, each bound to a bone of the skeleton
// (or to its place in the animation without one).
class CTaAnimTrackPlaybackTransforms : public TTaAnimTrackPlaybackEntries<STaAnimTransformsTrack>
{
public:
    typedef STaAnimTransformsTrack STrack;

    // A target is bound to the skeleton's bone of its identifier. A target
    // named like a default bone ("bone_007") that names no bone of the
    // skeleton takes that bone index, when the skeleton has it: skeleton
    // animations converted to property animations key their bones this way.
    // Targets without a bone, and targets outside a non-empty mask list, are
    // left out. Without a skeleton, target j is bone j.
    CTaAnimTrackPlaybackTransforms(const CTaArray<CTaTransformTracks*>& tracks, const CTaArray<uint64_t>* masks,
                                   const CTaAnimSkeleton* skeleton);
    void Update(float time) override;

    // The bone a target is bound to in the skeleton, or -1 (the rule above).
    static int32_t FindBone(const CTaAnimSkeleton& skeleton, const CTaIdentifier& target, int32_t* hint);
};

// The bones of a skeleton animation, named by the default bone identifiers.
class CTaAnimTrackPlaybackSkeleton : public TTaAnimTrackPlaybackEntries<STaAnimSkeletonTrack>
{
public:
    typedef STaAnimSkeletonTrack STrack;

    explicit CTaAnimTrackPlaybackSkeleton(const CTaSkeletonAnimation* animation);

    void Update(float time) override;

private:
    const CTaSkeletonAnimation* m_pAnimation;
};

// The identifiers of "bone_000" to "bone_127".
class CTaSkelAnimBonesIDs
{
public:
    static constexpr int32_t COUNT = 128;

    CTaSkelAnimBonesIDs();
    // The all-ones default identifier outside 0..127.
    const CTaIdentifier& operator[](int32_t index) const;

private:
    CTaIdentifier m_ids[COUNT];
};
