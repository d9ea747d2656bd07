// TaFBXSkeleton.h -- the skeleton of an FBX scene as both FBX importers see
// it (CTaFBXSkeleton and its STaFBXBone records), the optional up-axis
// conversion of a scene with its process-wide axis correction, and the
// depth-first node walks the importers share.
//
// Bones are the scene's skeleton nodes that influence at least one control
// point of a skinned mesh, in walk order (a parent always before its
// children), numbered from 0; at most 256 are kept. The mesh importer writes
// them as the bone list of a mesh descriptor and maps skin clusters to them;
// the animation importer samples one track per bone.
//
// Costs: one record per skeleton node while building; the bone map is an
// ordered map keyed by name (names of a few hundred bones at most).
#pragma once

#include "TaFBXScene/TaFBXMatrix.h"

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

class CTaFBXNode;
class CTaFBXScene;
class CTaScriptTreeNode;

// One bone, owned by its skeleton.
struct STaFBXBone
{
    std::string Name;
    // The parent node's name when the parent is a skeleton node too, else "".
    std::string ParentName;
    // Position in the bone list after numbering: the bone's exported id.
    int32_t Index = -1;
    // Index of the bone named by ParentName, -1 for none.
    int32_t ParentIndex = -1;
    // The node's global transform in the default pose (identity for bones
    // read back from a bone list).
    CTaFBXMatrix BindMatrix;
    // Set for bones made from skeleton nodes.
    bool IsSkeleton = false;
    // Control points of the skin clusters linked to the bone.
    int32_t InfluenceCount = 0;
    // The scene node (not owned); null for bones read from a bone list.
    CTaFBXNode* Node = nullptr;
};

class CTaFBXSkeleton
{
public:
    static constexpr int32_t MAX_BONE_COUNT = 256;

    CTaFBXSkeleton() = default;
    ~CTaFBXSkeleton() { Clear(); }
    CTaFBXSkeleton(const CTaFBXSkeleton&) = delete;
    CTaFBXSkeleton& operator=(const CTaFBXSkeleton&) = delete;

    // Collects the bones below root (root included): skeleton nodes, their
    // skin influences, pruning of bones without influence, numbering and the
    // limit of 256 bones (an error is logged beyond it). A null root leaves
    // the skeleton empty.
    void Build(CTaFBXNode* root);
    // Writes the "<bone_list>" block: min(indent, 10) tabs before the block's
    // lines, one more for each bone line. Nothing for an empty skeleton.
    // Numbers in the stream's current formatting (the default: six
    // significant digits). Names are escaped as XML attribute values.
    void WriteBoneList(std::ostream& out, int indent) const;
    // Rebuilds the bone list from a "bone_list" node of a script tree (its
    // "bone" children with "name", "parent" and "id"); warnings for what does
    // not fit. Bind matrices stay the identity.
    void LoadBoneList(const CTaScriptTreeNode* boneList);

    // Bones written without parents.
    void SetFlat(bool flat) { m_bFlat = flat; }
    bool IsFlat() const { return m_bFlat; }

    int32_t GetBoneCount() const { return static_cast<int32_t>(m_bones.size()); }
    // Null outside.
    const STaFBXBone* GetBone(int32_t index) const;
    // The bone the map holds for the name, or null.
    const STaFBXBone* FindBone(const char* name) const;
    // Identity, or the inverse of the global transform of the first skinned
    // mesh node met (then IsBoneMatrixSet); it goes in front of every bind
    // matrix written and every global transform sampled in flat mode.
    const CTaFBXMatrix& GetBoneMatrix() const { return m_boneMatrix; }
    bool IsBoneMatrixSet() const { return m_bBoneMatrixSet; }

    // Puts the scene's axis correction in front of the bone matrix (A * R), so
    // that the bind poses turn with the corrected geometry. Only the first
    // call after Build, LoadBoneList or Clear changes it: the bones turn once
    // however many mesh nodes are corrected.
    void ApplyAxisCorrection(const CTaFBXMatrix& correction)
    {
        if (m_bAxisCorrected)
            return;
        m_boneMatrix = correction * m_boneMatrix;
        m_bAxisCorrected = true;
    }

    // Deletes every bone; the bone matrix becomes the identity.
    void Clear();

private:
    // Removes bone i from the list and (when it is the one the map holds for
    // its name) from the map, and deletes it.
    void EraseBone(size_t i);

    std::vector<STaFBXBone*> m_bones;
    std::map<std::string, STaFBXBone*> m_boneMap;
    CTaFBXMatrix m_boneMatrix;
    bool m_bFlat = false;
    bool m_bBoneMatrixSet = false;
    bool m_bAxisCorrected = false;
};

// The axis correction that the last TaFBXConvertAxis left: active with a
// rotation about X when an axis had to be forced, else inactive with the
// identity. The mesh importer applies it to its geometry, the animation
// importer to the skeleton's bone matrix. Process-wide, one thread.
struct STaFBXAxisCorrection
{
    bool Active = false;
    CTaFBXMatrix Matrix;
};
const STaFBXAxisCorrection& TaFBXGetAxisCorrection();

// With yUp or zUp, converts the scene to a right-handed system (up +Y, front
// +Z when the file's original up axis is Y, else up +Z, front -Y) and decides
// the axis correction from the original up axis and the request (yUp wins
// when both are given). Logs what it did; a null scene only resets the
// correction.
void TaFBXConvertAxis(CTaFBXScene* scene, bool yUp, bool zUp);

// Depth-first walk from node: a node before its children, children in index
// order. A visitor that sets the stop flag skips that node's descendants
// (siblings and the rest of the walk go on). No recursion, so any depth.
typedef std::function<void(CTaFBXNode* node, bool& stop)> TaFBXNodeVisitor;
void TaFBXWalkNodes(CTaFBXNode* node, const TaFBXNodeVisitor& visitor);
// The same walk with a plain callback and the caller's data.
typedef void (*TaFBXNodeCallback)(CTaFBXNode* node, void* user, bool& stop);
void TaFBXWalkNodesCallback(CTaFBXNode* node, void* user, TaFBXNodeCallback callback);
