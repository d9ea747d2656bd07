/*
 * Turns the curves of a loaded FBX scene into either a property animation or a legacy skeleton
 * animation. The export options need their time span computed first, because every key range, key
 * time set and reference pose below reads it. A walk over the scene gathers the animated skeleton
 * nodes with their layer, and both builders look each skeleton bone up in those groups. Key times
 * then pass from parent to child in bone order, and the node transforms are sampled at those
 * times. Failure travels back as false through each step.
 */
#include "TaFBXAnimSampling.h"

#include "TaFBXAnimPath.h"

#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXScene.h"
#include "TaFBXShared/TaFBXSkeleton.h"
#include "animation/TaPropertyAnimation.h"
#include "animation/TaSkeletonAnimation.h"
#include "core/TaIdentifier.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// The order here and in the channel list fixes the slot numbers of STaFBXCurveSet, and the
// single-axis tracks are filled by the same numbers, so reordering either list would put values on
// the wrong track.
const ETaFBXTransformProperty kTaFBXCurveProperties[3] = {e_fbx_property_translation, e_fbx_property_rotation,
                                                         e_fbx_property_scaling};
const char* const kTaFBXCurveChannels[3] = {"X", "Y", "Z"};

// One absolute tolerance for positions, rotations and scales alike. It decides the identity test,
// the optimizing of tracks and which tracks count as moving.
constexpr float kTaFBXAnimTolerance = 1e-6f;

// Optional time span end from a time in seconds and a frame number: the frame
// wins when both are given.
bool TaFBXAnimSpanEnd(float seconds, int32_t frame, CTaFBXTime& out)
{
    // A negative value means the switch was not given, so second 0 and frame 0 are valid ends. The
    // frame is set last and overwrites the time: 2.0 seconds with frame 15 gives frame 15, which
    // is 0.5 s.
    out = CTaFBXTime();
    if (seconds >= 0.0f)
        out.SetSecondDouble(seconds);
    if (frame >= 0)
        out.SetFrame(frame);
    return seconds >= 0.0f || frame >= 0;
}

// The layer of the first group record for the node, or null.
CTaFBXAnimLayer* TaFBXAnimLayerOf(const TaFBXAnimBoneGroups& groups, const CTaFBXNode* node)
{
    // A bone found in no group is not animated. The null layer is passed on by the callers, which
    // then gather no curves for it but may still use key times inherited from its ancestors.
    for (const std::vector<STaFBXAnimBoneRecord>& group : groups)
        for (const STaFBXAnimBoneRecord& record : group)
            if (record.Node == node)
                return record.Layer;
    return nullptr;
}

// Both -1 and a bone's own index mark a bone without a parent. Callers still check the index
// against the bone count before using it.
bool TaFBXAnimHasParent(const STaFBXBone& bone)
{
    return bone.ParentIndex != -1 && bone.ParentIndex != bone.Index;
}

// The transform sampled at t: bone matrix times the global transform when
// flat, else the local transform.
CTaFBXMatrix TaFBXAnimSample(const CTaFBXNode* node, CTaFBXTime time, const CTaFBXMatrix& boneMatrix,
                             const STaAnimExportOptions& options)
{
    return options.flat ? boneMatrix * node->EvaluateGlobalTransform(time) : node->EvaluateLocalTransform(time);
}

// The identifier of the animation: the FBX file name without folder and extension.
CTaIdentifier TaFBXAnimIdentifier(const char* fbxPath)
{
    // The empty extension cuts the name at its last '.' only, so "anims/run.fast.fbx" gives
    // "run.fast".
    return CTaIdentifier(TaPathGetFileNameWithExtension(fbxPath, ""));
}

// True when position is near 0, rotation near (0, 0, 0, 1) and scale near 1 in each component. The
// negated comparison makes a NaN fail the test, so such a key counts as movement and its track is
// kept.
bool TaFBXAnimIsIdentity(const CTaAnimTransform& key)
{
    const float values[10] = {std::fabs(key.m_position.x),   std::fabs(key.m_position.y),
                              std::fabs(key.m_position.z),   std::fabs(key.m_rotation.x),
                              std::fabs(key.m_rotation.y),   std::fabs(key.m_rotation.z),
                              std::fabs(key.m_rotation.w - 1.0f), std::fabs(key.m_scale.x - 1.0f),
                              std::fabs(key.m_scale.y - 1.0f), std::fabs(key.m_scale.z - 1.0f)};
    for (float value : values)
        if (!(value < kTaFBXAnimTolerance))
            return false;
    return true;
}
} // namespace

bool STaFBXCurveSet::Gather(const CTaFBXAnimLayer* layer, const CTaFBXNode* node)
{
    if (!layer || !node)
        return false;
    for (int property = 0; property < 3; ++property)
        for (int axis = 0; axis < 3; ++axis)
        {
            // Rotation Y is property 1, axis 1, so it lands in slot 4 and sets bit 16. The slot is
            // written even when no curve is found, which clears a pointer left by the node
            // gathered before.
            const int slot = property * 3 + axis;
            Curves[slot] = node->GetCurve(layer, kTaFBXCurveProperties[property], kTaFBXCurveChannels[axis]);
            if (Curves[slot])
                Found |= 1u << slot;
        }
    return true;
}

void TaFBXAnimComputeTimeSpan(STaAnimExportOptions& options)
{
    options.hasMin = TaFBXAnimSpanEnd(options.minTime, options.minFrame, options.min);
    options.hasMax = TaFBXAnimSpanEnd(options.maxTime, options.maxFrame, options.max);
    CTaFBXTime reference;
    const bool hasReference = TaFBXAnimSpanEnd(options.refTime, options.refFrame, reference);
    if (options.hasMin && options.hasMax && options.min > options.max)
    {
        std::swap(options.min, options.max);
        std::fputs("\nWARNING: Export timespan min and max time inverted.", stdout);
    }
    // This comes after the swap, so the reference falls back to the earlier end of the span. With
    // neither a reference nor a minimum, hasRef stays false and ref is a default-constructed time.
    if (options.additive && !hasReference && options.hasMin)
    {
        options.hasRef = true;
        options.ref = options.min;
    }
    else
    {
        options.hasRef = hasReference;
        options.ref = reference;
    }
}

bool TaFBXForEachLayerNode(CTaFBXScene* scene, const TaFBXLayerNodeVisitor& visitor)
{
    if (!scene)
        return true;
    CTaFBXAnimLayer* layer = scene->GetAnimLayer(0);
    if (!layer)
        return true;
    // Depth-first without recursion: any depth of hierarchy.
    std::vector<CTaFBXNode*> pending(1, scene->GetRootNode());
    while (!pending.empty())
    {
        CTaFBXNode* node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        if (!visitor(layer, node))
            return false;
        // Children go on the stack last to first, so the first child is popped next and its whole
        // subtree is visited before its sibling. For a root with children A and B, the order is
        // root, A, everything below A, then B.
        for (int i = node->GetChildCount(); i > 0; --i)
            pending.push_back(node->GetChild(i - 1));
    }
    return true;
}

// The presence of one curve is enough and its keys are not looked at, so a node can count as
// animated and still have no key in the export span.
bool TaFBXIsNodeAnimated(const CTaFBXAnimLayer* layer, const CTaFBXNode* node)
{
    if (!layer || !node)
        return false;
    for (ETaFBXTransformProperty property : kTaFBXCurveProperties)
        for (const char* channel : kTaFBXCurveChannels)
            if (node->GetCurve(layer, property, channel))
                return true;
    return false;
}

bool TaFBXAnimCollectAnimatedBones(CTaFBXScene* scene, TaFBXAnimBoneGroups& groups)
{
    if (!scene)
        return false;
    auto isSkeleton = [](const CTaFBXNode* node) {
        const CTaFBXNodeAttribute* attribute = node ? node->GetNodeAttribute() : nullptr;
        return attribute && attribute->GetAttributeType() == e_fbx_attribute_skeleton;
    };
    return TaFBXForEachLayerNode(scene, [&](CTaFBXAnimLayer* layer, CTaFBXNode* node) {
        if (!isSkeleton(node) || !TaFBXIsNodeAnimated(layer, node))
            return true;
        // The parent is tested for its type only, not for being animated. The check for empty
        // groups covers a first animated bone below a skeleton node that has no curves; without
        // it, back() would be called on an empty vector.
        if (groups.empty() || !isSkeleton(node->GetParent()))
            groups.emplace_back();
        groups.back().push_back(STaFBXAnimBoneRecord{scene, layer, node});
        return true;
    });
}

// Trims the key list from both ends, which relies on the keys being in ascending time order. Keys
// at 0, 1, 2 and 3 s with a span of 1 to 2 s give First 1, Last 3 and Offset -1. The loops stop
// when First meets Last, so KeyGet is not called out of range and a span without keys gives a
// count of 0.
STaFBXKeyRange TaFBXAnimGetKeyRange(const CTaFBXAnimCurve* curve, const STaAnimExportOptions& options)
{
    STaFBXKeyRange range;
    if (!curve)
        return range;
    range.Last = curve->KeyGetCount();
    if (options.hasMax)
        while (range.Last > range.First && curve->KeyGet(range.Last - 1).GetTime() > options.max)
            --range.Last;
    if (options.hasMin)
        while (range.First < range.Last && curve->KeyGet(range.First).GetTime() < options.min)
            ++range.First;
    if (range.First < range.Last)
        range.Offset = -curve->KeyGet(range.First).GetTime().GetSecondDouble();
    return range;
}

bool TaFBXAnimCurvesMatch(const CTaFBXAnimCurve* reference, const CTaFBXAnimCurve* other,
                          const STaAnimExportOptions& options)
{
    if (!reference)
        return false;
    if (!other)
        return true;
    // This looks at the whole curves, not at the span. Two curves that have keys but none inside
    // the span go on to match, with count 0 and offset 0 on both sides.
    if (reference->KeyGetCount() == 0 || other->KeyGetCount() == 0)
        return false;
    const STaFBXKeyRange a = TaFBXAnimGetKeyRange(reference, options);
    const STaFBXKeyRange b = TaFBXAnimGetKeyRange(other, options);
    // Offsets and key times are compared exactly, without a tolerance.
    if (a.Count() != b.Count() || a.Offset != b.Offset)
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (reference->KeyGet(a.First + i).GetTime() != other->KeyGet(b.First + i).GetTime())
            return false;
    return true;
}

bool TaFBXAnimCheckHierarchy(const std::vector<STaFBXAnimBoneRecord>& group, const STaAnimExportOptions& options)
{
    if (group.empty())
        return false;
    STaFBXCurveSet set;
    set.Gather(group.front().Layer, group.front().Node);
    if (set.Found != STaFBXCurveSet::ALL_CURVES)
        return false;
    // The pointer is copied out because the loop gathers into the same set and overwrites its
    // slots. It cannot be null here, since all nine curves were just found.
    const CTaFBXAnimCurve* reference = set.Curves[0];
    for (const STaFBXAnimBoneRecord& record : group)
    {
        set.Gather(record.Layer, record.Node);
        if (set.Found != STaFBXCurveSet::ALL_CURVES)
            return false;
        for (const CTaFBXAnimCurve* curve : set.Curves)
            if (!TaFBXAnimCurvesMatch(reference, curve, options))
                return false;
    }
    return true;
}

// Adds to the set without clearing it, so times already there survive, and equal times from
// several curves merge. Translation keys at 0 and 1 s with rotation keys at 1 and 2 s give 0, 1
// and 2 s.
void TaFBXAnimCollectKeyTimes(TaFBXAnimKeyTimes& times, const STaFBXCurveSet& curves,
                              const STaAnimExportOptions& options)
{
    for (const CTaFBXAnimCurve* curve : curves.Curves)
    {
        if (!curve)
            continue;
        const STaFBXKeyRange range = TaFBXAnimGetKeyRange(curve, options);
        for (int i = range.First; i < range.Last; ++i)
            times.insert(curve->KeyGet(i).GetTime());
    }
}

// With prs, the bone gets one transform track sampled at the union of its key times; otherwise its
// curves are copied key by key into nine float tracks. A bone with nothing to export adds no entry
// and still succeeds. With prs, times is also a result: the property animation builder hands it on
// to the bone's children.
bool TaFBXAnimAddBoneTracks(const CTaFBXAnimLayer* layer, const CTaFBXNode* node, TaFBXAnimKeyTimes& times,
                            CTaPropertyAnimation* animation, const CTaFBXMatrix& boneMatrix,
                            const STaAnimExportOptions& options)
{
    if (!node || !animation)
        return false;
    STaFBXCurveSet curves;
    if (layer)
        curves.Gather(layer, node);
    if (options.prs)
    {
        // Not flat: the bone's own key times only; flat: its ancestors' too
        // (the set arrives as a copy of the parent's).
        if (!options.flat)
            times.clear();
        TaFBXAnimCollectKeyTimes(times, curves, options);
        // With flat, a bone without curves of its own can still have inherited times here. It must
        // then be sampled, because its global transform moves with its ancestors.
        if (times.empty())
            return true;
    }
    else if (curves.Found == 0)
        return true;

    // The number is the count of entries already in the animation, not the bone index, so a
    // skipped bone uses up no number: if only bones 0 and 2 are exported, they become "bone_000"
    // and "bone_001".
    const TTaString<char> name = options.legacyBoneNames
                                     ? TaFormatNumberedName("bone_", 3, static_cast<uint64_t>(
                                                                            animation->GetTransformTracks().GetCount()))
                                     : TTaString<char>(node->GetNameOnly());
    CTaTransformTracks* tracks =
        animation->AddTransformTracks(CTaIdentifier(name), options.prs ? e_anim_type_transform : e_anim_type_single_axis,
                                      e_interpolation_linear);
    if (!tracks)
        return false;
    // The copy step takes a pointer to the first of three neighbouring tracks, so the nine tracks
    // must lie in the slot order of the curves: group 1 fills tracks 3 to 5 from the rotation
    // curves X, Y and Z.
    if (options.prs)
        TaFBXAnimSampleTransformKeys(node, tracks->GetTransformTrack(), times, boneMatrix, options);
    else
        for (int group = 0; group < 3; ++group)
            TaFBXAnimCopyCurveKeys(tracks->GetSingleAxisTrack(group * 3), &curves.Curves[group * 3], options);
    return true;
}

void TaFBXAnimSampleTransformKeys(const CTaFBXNode* node, CTaAnimKeyTrack<CTaAnimTransform>* track,
                                  const TaFBXAnimKeyTimes& times, const CTaFBXMatrix& boneMatrix,
                                  const STaAnimExportOptions& options)
{
    // SetKeyCount runs before the test for empty times, so an empty set still gives the track a
    // key count of 0. The return is needed because times.begin() is read below.
    if (!node || !track || !track->SetKeyCount(static_cast<int32_t>(times.size())) || times.empty())
        return;
    CTaFBXVector4 referenceT;
    CTaFBXQuaternion referenceQInverse;
    CTaFBXVector4 referenceSInverse(1.0, 1.0, 1.0, 1.0);
    if (options.additive)
    {
        // The reference pose is sampled once and kept in inverted form, so each key needs only an
        // addition, a quaternion product and a multiplication. A reference position of 5 and scale
        // of 2 turn a key with position 8 and scale 3 into position 3 and scale 1.5. A key equal
        // to the reference becomes the identity, which TaFBXAnimFilterTracks looks for.
        const CTaFBXMatrix reference = TaFBXAnimSample(node, options.ref, boneMatrix, options);
        const CTaFBXVector4 t = reference.GetT();
        const CTaFBXVector4 s = reference.GetS();
        referenceT = CTaFBXVector4(-t[0], -t[1], -t[2], 0.0);
        referenceQInverse = reference.GetQ().Inverse();
        for (int i = 0; i < 3; ++i)
            referenceSInverse[i] = 1.0 / s[i];
    }
    // The set is ascending, so its first element is the earliest time. With a timeScale of 2, keys
    // at 1.0 and 1.5 s are stored at 0 and 1.0. The subtraction is done in double, before
    // narrowing to float.
    const double t0 = times.begin()->GetSecondDouble();
    int32_t k = 0;
    for (const CTaFBXTime& time : times)
    {
        const CTaFBXMatrix m = TaFBXAnimSample(node, time, boneMatrix, options);
        CTaFBXVector4 t = m.GetT();
        CTaFBXQuaternion q = m.GetQ();
        CTaFBXVector4 s = m.GetS();
        if (options.additive)
        {
            for (int i = 0; i < 3; ++i)
            {
                t[i] += referenceT[i];
                s[i] *= referenceSInverse[i];
            }
            // The inverse reference stands on the left; quaternion products do not commute, so
            // swapping the factors would give a different rotation.
            q = referenceQInverse * q;
        }
        CTaAnimKey<CTaAnimTransform>& key = track->GetKeys()[k++];
        key.m_time = static_cast<float>((time.GetSecondDouble() - t0) * options.timeScale);
        key.m_value.m_position = CTaVector3(static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2]));
        // The conjugate is stored: x, y and z change sign and w stays. This must come after the
        // additive product, which works on the rotations as FBX gives them. TaFBXAnimSamplePRSKeys
        // stores its rotations the same way.
        key.m_value.m_rotation = CTaQuaternion(static_cast<float>(-q[0]), static_cast<float>(-q[1]),
                                               static_cast<float>(-q[2]), static_cast<float>(q[3]));
        key.m_value.m_scale = CTaVector3(static_cast<float>(s[0]), static_cast<float>(s[1]), static_cast<float>(s[2]));
    }
}

void TaFBXAnimCopyCurveKeys(CTaAnimKeyTrack<float>* tracks, CTaFBXAnimCurve* const* curves,
                            const STaAnimExportOptions& options)
{
    if (!tracks || !curves)
        return;
    for (int axis = 0; axis < 3; ++axis)
    {
        CTaAnimKeyTrack<float>& track = tracks[axis];
        const STaFBXKeyRange range = TaFBXAnimGetKeyRange(curves[axis], options);
        // A missing curve has an empty range, so its track is set to no keys and the loop below
        // does not touch the null pointer.
        if (!track.SetKeyCount(range.Count()))
            continue;
        for (int i = 0; i < range.Count(); ++i)
        {
            const CTaFBXAnimCurveKey key = curves[axis]->KeyGet(range.First + i);
            // Offset is negative or zero for keys at or after time 0, so adding it moves this
            // axis's first kept key to 0. Each axis has its own offset: X starting at 1 s and Y
            // starting at 1.5 s both begin at 0.
            track.GetKeys()[i].m_time =
                static_cast<float>((key.GetTime().GetSecondDouble() + range.Offset) * options.timeScale);
            track.GetKeys()[i].m_value = key.GetValue();
        }
    }
}

void TaFBXAnimFilterTracks(CTaPropertyAnimation* animation, const STaAnimExportOptions& options)
{
    if (!animation || !options.moved)
        return;
    CTaArray<CTaTransformTracks*>& entries = animation->GetTransformTracks();
    // Goes backwards because RemoveAt moves the later entries down; the entries still to be
    // checked keep their indices.
    for (int32_t i = entries.GetCount(); i > 0; --i)
    {
        CTaTransformTracks* tracks = entries[i - 1];
        bool keep = false;
        // Additive keys are differences from the reference pose, so a constant but non-identity
        // value still has an effect and must be kept, even though it does not move. One such key
        // is enough. An entry without a transform track or without keys is removed.
        if (!options.additive)
            keep = tracks->IsAnimated(kTaFBXAnimTolerance);
        else if (const CTaAnimKeyTrack<CTaAnimTransform>* track = tracks->GetTransformTrack())
            for (int32_t k = 0; k < track->GetKeyCount() && !keep; ++k)
                keep = !TaFBXAnimIsIdentity(track->GetKeys()[k].m_value);
        if (!keep)
        {
            entries.RemoveAt(i - 1);
            delete tracks;
        }
    }
}

bool TaFBXAnimBuildPropertyAnimation(const CTaFBXSkeleton& skeleton, const TaFBXAnimBoneGroups& groups,
                                     const char* fbxPath, CTaPropertyAnimation*& slot,
                                     const STaAnimExportOptions& options)
{
    if (!fbxPath || fbxPath[0] == '\0' || slot)
        return false;
    // The slot is filled before any bone is processed, so when a bone fails, the partly built
    // animation stays in the slot and belongs to the caller.
    slot = new CTaPropertyAnimation(TaFBXAnimIdentifier(fbxPath), CTaResource::e_status_unloaded);
    std::vector<TaFBXAnimKeyTimes> times(static_cast<size_t>(skeleton.GetBoneCount()));
    for (int32_t b = 0; b < skeleton.GetBoneCount(); ++b)
    {
        const STaFBXBone* bone = skeleton.GetBone(b);
        const CTaFBXAnimLayer* layer = TaFBXAnimLayerOf(groups, bone->Node);
        // The parent's set must already be complete, so this relies on parents coming before their
        // children in the skeleton. It is a copy, so siblings do not see each other's times. With
        // flat and prs, a parent keyed at 0 and 1 s and a child keyed at 0.5 s give the child all
        // three times.
        if (TaFBXAnimHasParent(*bone) && bone->ParentIndex >= 0 && bone->ParentIndex < skeleton.GetBoneCount())
            times[static_cast<size_t>(b)] = times[static_cast<size_t>(bone->ParentIndex)];
        if (!TaFBXAnimAddBoneTracks(layer, bone->Node, times[static_cast<size_t>(b)], slot, skeleton.GetBoneMatrix(),
                                    options))
            return false;
    }
    // This only prints a message; the build goes on and still reports success.
    if (slot->HasEmptyTracks(true))
        std::fputs("\nERROR: All animated tracks have no keys in the export range, you should probably reexport your "
                   "FBX and check that the keyframe range covers all the exported subranges.",
                   stdout);
    // Filtering comes before the durations are made uniform, so the entries it removes have no
    // part in that step.
    slot->Optimize(kTaFBXAnimTolerance);
    TaFBXAnimFilterTracks(slot, options);
    slot->MakeTracksDurationUniform();
    slot->SetAdditive(options.additive);
    return true;
}

void TaFBXAnimCollectBoneKeyTimes(const CTaFBXAnimLayer* layer, const CTaFBXNode* node, TaFBXAnimKeyTimes& times,
                                  const STaAnimExportOptions& options)
{
    STaFBXCurveSet curves;
    if (layer)
        curves.Gather(layer, node);
    // Must follow the same rule as TaFBXAnimAddBoneTracks: inherited times stay only with flat,
    // where ancestors affect the sampled global transform.
    if (!options.flat)
        times.clear();
    TaFBXAnimCollectKeyTimes(times, curves, options);
}

bool TaFBXAnimSamplePRSKeys(const CTaFBXNode* node, const TaFBXAnimKeyTimes& times, CTaSkeletonAnimation* animation,
                            int32_t boneIndex, const CTaFBXMatrix& boneMatrix, const STaAnimExportOptions& options)
{
    if (!node || !animation || boneIndex < 0 || boneIndex >= animation->GetBoneAnimationCount())
        return false;
    CTaPRSAnimation& bone = animation->GetBoneAnimation(boneIndex);
    CTaPRSAnimationKey* keys = bone.AllocateKeys(static_cast<int32_t>(times.size()));
    // A null result is an error only when keys were asked for; an empty time set passes and writes
    // nothing.
    if (!keys && !times.empty())
        return false;
    const double t0 = times.empty() ? 0.0 : times.begin()->GetSecondDouble();
    int32_t k = 0;
    for (const CTaFBXTime& time : times)
    {
        const CTaFBXMatrix m = TaFBXAnimSample(node, time, boneMatrix, options);
        const CTaFBXVector4 t = m.GetT();
        const CTaFBXQuaternion q = m.GetQ();
        const CTaFBXVector4 s = m.GetS();
        CTaPRSAnimationKey& key = keys[k++];
        key.SetTime(static_cast<float>((time.GetSecondDouble() - t0) * options.timeScale));
        key.SetPosition(static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2]));
        key.SetRotation(static_cast<float>(-q[0]), static_cast<float>(-q[1]), static_cast<float>(-q[2]),
                        static_cast<float>(q[3]));
        key.SetScale(static_cast<float>(s[0]), static_cast<float>(s[1]), static_cast<float>(s[2]));
    }
    return true;
}

// The hierarchy checks and the comparison of key times come before the animation is allocated, and
// the slot is written last, so a failure at any step leaves it null. Empty groups pass the checks
// and give a still pose.
bool TaFBXAnimBuildSkeletonAnimation(const CTaFBXSkeleton& skeleton, const TaFBXAnimBoneGroups& groups,
                                     const char* fbxPath, CTaSkeletonAnimation*& slot,
                                     const STaAnimExportOptions& options)
{
    if (!fbxPath || fbxPath[0] == '\0' || slot)
        return false;
    for (const std::vector<STaFBXAnimBoneRecord>& group : groups)
        if (!TaFBXAnimCheckHierarchy(group, options))
            return false;

    // Every bone's key times first: the file holds one key count for all
    // bones, so a bone without keys takes the times of the first animated
    // bone, and bones that still differ fail the build.
    const int32_t count = skeleton.GetBoneCount();
    std::vector<TaFBXAnimKeyTimes> times(static_cast<size_t>(count));
    for (int32_t b = 0; b < count; ++b)
    {
        const STaFBXBone* bone = skeleton.GetBone(b);
        if (TaFBXAnimHasParent(*bone) && bone->ParentIndex >= 0 && bone->ParentIndex < count)
            times[static_cast<size_t>(b)] = times[static_cast<size_t>(bone->ParentIndex)];
        TaFBXAnimCollectBoneKeyTimes(TaFBXAnimLayerOf(groups, bone->Node), bone->Node, times[static_cast<size_t>(b)],
                                     options);
    }
    TaFBXAnimKeyTimes fallback;
    for (const TaFBXAnimKeyTimes& set : times)
        if (!set.empty())
        {
            fallback = set;
            break;
        }
    // When no bone has a key in the span, each bone gets a single key, at the span's start or at a
    // default-constructed time.
    if (fallback.empty())
        fallback.insert(options.hasMin ? options.min : CTaFBXTime());
    for (TaFBXAnimKeyTimes& set : times)
    {
        if (set.empty())
            set = fallback;
        // The first set was filled in the first pass, so it can serve as the measure for the rest.
        // With bone 0 empty, bone 1 at 0 and 1 s and bone 2 at 0 and 2 s, bone 0 takes the times
        // of bone 1 and bone 2 fails the build.
        if (set != times.front())
            return false;
    }

    CTaSkeletonAnimation* animation = new CTaSkeletonAnimation(TaFBXAnimIdentifier(fbxPath));
    bool built = animation->SetBoneAnimationCount(count);
    for (int32_t b = 0; b < count && built; ++b)
        built = TaFBXAnimSamplePRSKeys(skeleton.GetBone(b)->Node, times[static_cast<size_t>(b)], animation, b,
                                       skeleton.GetBoneMatrix(), options);
    if (!built)
    {
        delete animation;
        return false;
    }
    slot = animation;
    return true;
}
