// TaAnimSkeleton.h -- the bone table of a mesh: every bone's bind pose, name,
// identifier and parent, filled from the "bone_list" node of a mesh descriptor,
// and the default bone identifiers "bone_000", "bone_001", ... that skeleton
// animation tracks without names are keyed by.
//
// Bone indices are positions in the table. The table allocates nothing until
// its first bone, then 8 bones (a skeleton is small), growing by the array's
// usual rule. Copies are deep (every name is copied). Main thread only.
#pragma once

#include "animation/TaAnimValue.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"

#include <cstdint>

class CTaScriptTreeNode;

// One bone: its bind pose, its name and the identifier of that name, and the
// index of its parent in the same table (-1 for a root).
class CTaBoneInfos
{
public:
    // The identity pose, an empty name, no parent.
    CTaBoneInfos() : CTaBoneInfos("") {}
    explicit CTaBoneInfos(const char* name) : m_name(name ? name : ""), m_identifier(m_name) {}

    // The record's own size, plus the name's characters and terminator when the
    // name is not empty.
    int32_t GetMemoryUsage() const
    {
        return static_cast<int32_t>(sizeof(CTaBoneInfos)) + (m_name.IsEmpty() ? 0 : m_name.GetLength() + 1);
    }

    CTaAnimTransform m_transform;
    TTaString<char> m_name;
    CTaIdentifier m_identifier;
    int32_t m_parent = -1;
};

class CTaAnimSkeleton
{
public:
    static constexpr int32_t INITIAL_BONE_CAPACITY = 8;
    // Indices above this have no default identifier of their own.
    static constexpr int32_t MAX_DEFAULT_BONE_INDEX = 1023;

    CTaAnimSkeleton() : m_aBones(INITIAL_BONE_CAPACITY) {}
    CTaAnimSkeleton(const CTaAnimSkeleton& other) : m_aBones(INITIAL_BONE_CAPACITY) { m_aBones = other.m_aBones; }
    CTaAnimSkeleton& operator=(const CTaAnimSkeleton& other)
    {
        m_aBones = other.m_aBones;
        return *this;
    }
    ~CTaAnimSkeleton() { ReleaseResource(); }

    // --- plain reads of bone i (the index is the caller's duty) -----------------
    int32_t GetBoneCount() const { return m_aBones.GetCount(); }
    const TTaString<char>& GetBoneName(int32_t i) const { return m_aBones[i].m_name; }
    const CTaIdentifier& GetBoneIdentifier(int32_t i) const { return m_aBones[i].m_identifier; }
    int32_t GetBoneParent(int32_t i) const { return m_aBones[i].m_parent; }
    // The whole pose; it begins with the position.
    const CTaAnimTransform& GetBoneTransform(int32_t i) const { return m_aBones[i].m_transform; }
    const CTaVector3& GetBonePosition(int32_t i) const { return m_aBones[i].m_transform.m_position; }
    const CTaQuaternion& GetBoneOrientation(int32_t i) const { return m_aBones[i].m_transform.m_rotation; }
    const CTaVector3& GetBoneScale(int32_t i) const { return m_aBones[i].m_transform.m_scale; }
    const CTaBoneInfos& GetBone(int32_t i) const { return m_aBones[i]; }

    // The first bone whose name equals the text (case-sensitive), or -1.
    int32_t GetBoneByName(const char* name) const;
    int32_t GetBoneByName(const TTaString<char>& name) const { return GetBoneByName(name.GetText()); }

    // The bone of that identifier, or -1. The search starts at *hint when a
    // hint is given and not negative (else at 0), runs to the end and wraps
    // round to the start. On a match *hint becomes the index after the match,
    // so lookups in table order find each bone at the first probe.
    int32_t GetBoneByIdentifier(const CTaIdentifier& identifier, int32_t* hint) const;

    // Unused slots at a bone record each, plus every bone's usage.
    int32_t GetMemoryUsage() const { return m_aBones.GetMemoryUsage(); }

    // Appends a bone for every "bone" child of the node, in order (other
    // children are skipped): name from "name"; parent the first bone read so
    // far (this one included) named by "parent", else -1; "position" (vector3),
    // "rotation" (quaternion x y z w) and "scale" (vector3) when present, the
    // identity pose's values otherwise. Each bone's "type" text is appended to
    // types (one entry per bone). Always true; a null node adds nothing.
    bool LoadFromStream(const CTaScriptTreeNode* node, CTaArray<TTaString<char>>& types);

    // Appends a bone with that name and the identity pose (no parent); returns
    // its index. For callers that build a table without a descriptor.
    int32_t AddBone(const char* name);
    CTaBoneInfos& GetWritableBone(int32_t i) { return m_aBones[i]; }

    // Destroys every bone and frees the table.
    void ReleaseResource() { m_aBones.Deallocate(); m_aBones = CTaArray<CTaBoneInfos>(INITIAL_BONE_CAPACITY); }

    // The identifier of "bone_%03d" with the index, from a process-wide table
    // created on first use and grown in steps of 64; the all-ones default
    // identifier above index 1023 (a negative index included). A reference
    // stays valid until the table grows again.
    static const CTaIdentifier& GetDefaultBoneIdentifier(int32_t index);
    // Entries of that table so far.
    static int32_t GetDefaultBoneIdentifierCount();

private:
    CTaArray<CTaBoneInfos> m_aBones;
};
