// TaFBXAnimSampling.h -- from the animation of one loaded FBX scene to engine
// animation data: the export time span, the animated bones, the key times of
// every bone, and the tracks of a property animation or the keys of a legacy
// skeleton animation.
//
// There is no fixed sampling rate: keys are taken at the key times of the
// scene's own curves. Only the first layer of the first animation stack is
// exported. Everything built here lives for one FBX file; the animation put
// into the caller's slot belongs to the caller.
#pragma once

#include "TaFBXAnimExportOptions.h"

#include "TaFBXScene/TaFBXAnimation.h"
#include "TaFBXScene/TaFBXMatrix.h"

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class CTaFBXNode;
class CTaFBXScene;
class CTaFBXSkeleton;
class CTaPropertyAnimation;
class CTaSkeletonAnimation;
class CTaTransformTracks;
template <class T>
class CTaAnimKeyTrack;
class CTaAnimTransform;

// One animated skeleton node and where its curves are.
struct STaFBXAnimBoneRecord
{
    CTaFBXScene* Scene = nullptr;
    CTaFBXAnimLayer* Layer = nullptr;
    CTaFBXNode* Node = nullptr;
};
// One inner list per hierarchy of animated skeleton nodes, in walk order.
typedef std::vector<std::vector<STaFBXAnimBoneRecord>> TaFBXAnimBoneGroups;

// Key times of one bone: ascending, no duplicates.
typedef std::set<CTaFBXTime> TaFBXAnimKeyTimes;

// The nine curves of a node on a layer: translation X, Y, Z, rotation X, Y, Z,
// scaling X, Y, Z; bit i of Found is set when slot i received a curve (511:
// all nine). Gathering again replaces the slots but only ever adds bits.
struct STaFBXCurveSet
{
    static constexpr uint32_t ALL_CURVES = 511;

    CTaFBXAnimCurve* Curves[9] = {};
    uint32_t Found = 0;

    // False only for a null layer or node.
    bool Gather(const CTaFBXAnimLayer* layer, const CTaFBXNode* node);
};

// The keys of a curve within the export span: [First, Last) and the offset
// (minus the first kept key's time in seconds, 0 when none is kept).
struct STaFBXKeyRange
{
    int First = 0;
    int Last = 0;
    double Offset = 0.0;

    int Count() const { return Last - First; }
};

// Fills hasMin/min, hasMax/max and hasRef/ref of the options from the time
// and frame switches (30 frames per second; a frame wins over a time). Swaps
// an inverted span with a warning. With additive and no reference given, the
// reference is min when given.
void TaFBXAnimComputeTimeSpan(STaAnimExportOptions& options);

// The scene's first stack's layer and every node from the root, depth-first, a
// node before its children. No stack or layer: nothing is visited, success. A
// visitor answering false stops the walk with failure.
typedef std::function<bool(CTaFBXAnimLayer* layer, CTaFBXNode* node)> TaFBXLayerNodeVisitor;
bool TaFBXForEachLayerNode(CTaFBXScene* scene, const TaFBXLayerNodeVisitor& visitor);

// True when the node has a translation, rotation or scaling curve on the layer.
bool TaFBXIsNodeAnimated(const CTaFBXAnimLayer* layer, const CTaFBXNode* node);

// The animated skeleton nodes in groups: a node whose parent is a skeleton
// node too joins the last group, any other starts a new one. False for a null
// scene.
bool TaFBXAnimCollectAnimatedBones(CTaFBXScene* scene, TaFBXAnimBoneGroups& groups);

// The keys of the curve inside the export span (both ends inclusive); empty
// for a missing curve.
STaFBXKeyRange TaFBXAnimGetKeyRange(const CTaFBXAnimCurve* curve, const STaAnimExportOptions& options);

// False without a reference; true without another curve; false when either
// has no key; else true when the ranges have the same count, the same offset
// and equal key times.
bool TaFBXAnimCurvesMatch(const CTaFBXAnimCurve* reference, const CTaFBXAnimCurve* other,
                          const STaAnimExportOptions& options);

// The legacy format needs every node of a hierarchy keyed alike: the first
// node must have all nine curves, and every curve of every node must match
// the first node's translation X curve. False for an empty group.
bool TaFBXAnimCheckHierarchy(const std::vector<STaFBXAnimBoneRecord>& group, const STaAnimExportOptions& options);

// Adds the time of every key in range of every present curve.
void TaFBXAnimCollectKeyTimes(TaFBXAnimKeyTimes& times, const STaFBXCurveSet& curves,
                              const STaAnimExportOptions& options);

// One bone's transform-track entry (see the source for the rules); false for
// a null node or animation or when the entry cannot be made.
bool TaFBXAnimAddBoneTracks(const CTaFBXAnimLayer* layer, const CTaFBXNode* node, TaFBXAnimKeyTimes& times,
                            CTaPropertyAnimation* animation, const CTaFBXMatrix& boneMatrix,
                            const STaAnimExportOptions& options);

// The transform of the node at each key time (global times the bone matrix
// with flat, else local; relative to the reference pose with additive), the
// times rebased to the first and scaled.
void TaFBXAnimSampleTransformKeys(const CTaFBXNode* node, CTaAnimKeyTrack<CTaAnimTransform>* track,
                                  const TaFBXAnimKeyTimes& times, const CTaFBXMatrix& boneMatrix,
                                  const STaAnimExportOptions& options);

// The keys in range of three curves into three float tracks, each curve
// rebased to its own first kept key and scaled; values as the curves hold them.
void TaFBXAnimCopyCurveKeys(CTaAnimKeyTrack<float>* tracks, CTaFBXAnimCurve* const* curves,
                            const STaAnimExportOptions& options);

// With moved: removes the entries that do not move (or, additive, whose keys
// are all the identity).
void TaFBXAnimFilterTracks(CTaPropertyAnimation* animation, const STaAnimExportOptions& options);

// A property animation of the groups into the empty slot, named after the FBX
// file. False for an empty path, an occupied slot or a bone that failed.
bool TaFBXAnimBuildPropertyAnimation(const CTaFBXSkeleton& skeleton, const TaFBXAnimBoneGroups& groups,
                                     const char* fbxPath, CTaPropertyAnimation*& slot,
                                     const STaAnimExportOptions& options);

// The key times of one legacy bone: the curves' times (with flat added to the
// ancestors' already in the set, else alone).
void TaFBXAnimCollectBoneKeyTimes(const CTaFBXAnimLayer* layer, const CTaFBXNode* node, TaFBXAnimKeyTimes& times,
                                  const STaAnimExportOptions& options);

// The keys of one legacy bone at the given times (never additive).
bool TaFBXAnimSamplePRSKeys(const CTaFBXNode* node, const TaFBXAnimKeyTimes& times, CTaSkeletonAnimation* animation,
                            int32_t boneIndex, const CTaFBXMatrix& boneMatrix, const STaAnimExportOptions& options);

// A legacy skeleton animation into the empty slot. Every bone must end with
// the same key times (the format has one key count for all bones): a bone
// without key times takes those of the first animated bone, and the build
// fails, leaving the slot empty, when bones still differ or a hierarchy
// fails TaFBXAnimCheckHierarchy.
bool TaFBXAnimBuildSkeletonAnimation(const CTaFBXSkeleton& skeleton, const TaFBXAnimBoneGroups& groups,
                                     const char* fbxPath, CTaSkeletonAnimation*& slot,
                                     const STaAnimExportOptions& options);
