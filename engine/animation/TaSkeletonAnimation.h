// TaSkeletonAnimation.h -- skeleton animations: for every bone of a skinned
// mesh an array of sampled keys (time, position, rotation, scale), the
// resource that holds them with its .skelanim file, the resource manager that
// registers those files, and the small per-bone channel mask.
//
// The .skelanim file (little-endian, no magic, no version, no trailer):
//
//   offset 0   bone count B   32-bit signed
//   offset 4   key count K    32-bit signed, the key count of every bone
//   offset 8   B x K keys of 44 bytes, bone after bone (all K keys of bone 0,
//              then bone 1, ...); a key is eleven IEEE floats: time, position
//              x y z, rotation x y z w, scale x y z
//
// so a file is exactly 8 + 44 x B x K bytes. Nothing in it names the bones:
// bone i of the file is bone i of the skeleton the animation was made for.
// Times are in animation time units, in which the players advance.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"
#include "math/TaMatrix44.h"
#include "math/TaQuaternion.h"
#include "math/TaVector3.h"

#include <cstdint>

class CTaFile;
class CTaFileHandle;

// One sampled key: eleven floats, the record of the file.
class CTaPRSAnimationKey
{
public:
    static constexpr int32_t FILE_SIZE = 44;

    // Time 0 and the identity transform.
    CTaPRSAnimationKey() = default;

    float GetTime() const { return m_time; }
    void SetTime(float time) { m_time = time; }
    const CTaVector3& GetPosition() const { return m_position; }
    void SetPosition(const CTaVector3& p) { m_position = p; }
    void SetPosition(float x, float y, float z) { m_position.SetXYZ(x, y, z); }
    const CTaQuaternion& GetRotation() const { return m_rotation; }
    void SetRotation(const CTaQuaternion& q) { m_rotation = q; }
    void SetRotation(float x, float y, float z, float w) { m_rotation.SetXYZW(x, y, z, w); }
    const CTaVector3& GetScale() const { return m_scale; }
    void SetScale(const CTaVector3& s) { m_scale = s; }
    void SetScale(float x, float y, float z) { m_scale.SetXYZ(x, y, z); }

    int32_t GetMemoryUsage() const { return FILE_SIZE; }

private:
    float m_time = 0.0f;
    CTaVector3 m_position{0.0f, 0.0f, 0.0f};
    CTaQuaternion m_rotation{0.0f, 0.0f, 0.0f, 1.0f};
    CTaVector3 m_scale{1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(CTaPRSAnimationKey) == CTaPRSAnimationKey::FILE_SIZE, "a key is eleven floats");

// One bone's keys, in ascending time order; the last key's time is the bone's
// length. Owns its key block. A copy gets its own copy of the keys; a move
// hands the block over, so arrays of bones can grow without freeing keys that
// are still in use.
class CTaPRSAnimation
{
public:
    CTaPRSAnimation() = default;
    CTaPRSAnimation(const CTaPRSAnimation& other) { CopyFrom(other); }
    CTaPRSAnimation(CTaPRSAnimation&& other) noexcept { TakeFrom(other); }
    CTaPRSAnimation& operator=(const CTaPRSAnimation& other);
    CTaPRSAnimation& operator=(CTaPRSAnimation&& other) noexcept;
    virtual ~CTaPRSAnimation() { Release(); }

    // Not read by sampling; the file loader sets 60 for every bone with keys.
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    int32_t GetKeyCount() const { return m_keyCount; }
    // Unchecked index.
    const CTaPRSAnimationKey& GetKey(int32_t i) const { return m_pKeys[i]; }
    CTaPRSAnimationKey& GetKey(int32_t i) { return m_pKeys[i]; }
    // The bone's length: the last key's time, 0 without keys.
    float GetLength() const { return m_keyCount > 0 ? m_pKeys[m_keyCount - 1].GetTime() : 0.0f; }
    // 44 bytes a key plus 20 for the record as stored.
    int32_t GetMemoryUsage() const { return CTaPRSAnimationKey::FILE_SIZE * m_keyCount + 20; }

    // Frees the keys and replaces them with count default keys to be filled
    // in place (none for a count of 0 or less). Null, and the bone left
    // without keys, when the block cannot be obtained.
    CTaPRSAnimationKey* AllocateKeys(int32_t count);
    // Frees the keys: key count 0.
    void Release();

    // Samples the bone at a time into position, rotation and scale; the
    // outputs are untouched without keys. A time past the length wraps by it
    // (the length itself does not), a time before the first key extrapolates
    // along the first segment, positions and scales blend linearly and
    // rotations by the normalised blend. One key is held at every time; a
    // segment of zero length gives its first key; a length of 0 wraps nothing.
    // Remembers the segment found, so that rising times search from it.
    void Eval(float time, CTaVector3& position, CTaQuaternion& rotation, CTaVector3& scale) const;
    // Samples the bone as a matrix, scale x rotation x translation (row
    // vectors). Unlike the other Eval the length itself wraps to 0, and the
    // segment is found by a scan from the first key. Untouched without keys.
    void Eval(float time, CTaMatrix44& matrix) const;
    // The key segment the last three-output Eval used.
    int32_t GetSearchHint() const { return m_searchHint; }

private:
    void CopyFrom(const CTaPRSAnimation& other);
    void TakeFrom(CTaPRSAnimation& other);
    // The blend of keys i and i + 1 at the time.
    void Blend(int32_t i, float time, CTaVector3& position, CTaQuaternion& rotation, CTaVector3& scale) const;

    float m_speed = 0.0f;
    // The segment of the last three-output Eval: a cache that a const sampling
    // writes.
    mutable int32_t m_searchHint = 0;
    CTaPRSAnimationKey* m_pKeys = nullptr;
    int32_t m_keyCount = 0;
};

class CTaSkeletonAnimation : public CTaResource
{
public:
    explicit CTaSkeletonAnimation(const CTaIdentifier& name);
    ~CTaSkeletonAnimation() override;

    // --- resource operations -------------------------------------------------------
    void ReleaseResource() override;
    // Reads the .skelanim layout from the handle's current position. The counts
    // are checked before anything is allocated: a negative count, more than
    // MAX_BONES_WITHOUT_KEYS bones without keys, or a size that is not exactly
    // 44 x B x K bytes after them fails the load, as does any failed read; a
    // failed load leaves the animation without bones.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return e_resource_type_skeleton_animation; }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_skeleton_animation); }
    // ram: the object, the unused bone slots and every bone's record and keys.
    void GetResourceMemoryUsage(int& ram, int& vram) const override;

    // A file without keys holds no bytes that could bound its bone count; such
    // a file may name at most this many bones (the range of the default bone
    // identifiers).
    static constexpr int32_t MAX_BONES_WITHOUT_KEYS = 1024;

    // --- bones -------------------------------------------------------------------------
    int32_t GetBoneAnimationCount() const { return m_aBones.GetCount(); }
    // Unchecked index.
    CTaPRSAnimation& GetBoneAnimation(int32_t i) { return m_aBones[i]; }
    const CTaPRSAnimation& GetBoneAnimation(int32_t i) const { return m_aBones[i]; }
    // Resizes the bone array to n (0 for a negative n). Growing beyond the
    // capacity allocates exactly n bones and moves the old ones over with their
    // keys; new bones are empty, and bones cut off lose their keys. False, and
    // the array unchanged, when the storage cannot be obtained.
    bool SetBoneAnimationCount(int32_t n);
    // Bone 0's key count, 0 without bones.
    int32_t GetKeyCount() const { return m_aBones.GetCount() > 0 ? m_aBones[0].GetKeyCount() : 0; }
    // The animation's length is bone 0's: 0 without bones or keys.
    float GetLength() const { return m_aBones.GetCount() > 0 ? m_aBones[0].GetLength() : 0.0f; }

private:
    CTaArray<CTaPRSAnimation> m_aBones;
};

// Per-channel (per-bone) flags with a weight.
class CTaAnimationMask
{
public:
    CTaAnimationMask() = default;
    CTaAnimationMask(const CTaAnimationMask& other) : m_aChannels(other.m_aChannels), m_weight(other.m_weight) {}
    CTaAnimationMask& operator=(const CTaAnimationMask& other)
    {
        m_aChannels = other.m_aChannels;
        m_weight = other.m_weight;
        return *this;
    }
    virtual ~CTaAnimationMask() = default;

    // n channels; channels added by this call are false, the others kept.
    void Initialize(int32_t n);
    int32_t GetChannelCount() const { return m_aChannels.GetCount(); }
    // Unchecked index.
    bool GetChannelValue(int32_t i) const { return m_aChannels[i]; }
    void SetChannelValue(int32_t i, bool value) { m_aChannels[i] = value; }
    const CTaArray<bool>& GetChannels() const { return m_aChannels; }
    float GetWeight() const { return m_weight; }
    void SetWeight(float weight) { m_weight = weight; }
    // No channels; the storage is kept.
    void Release() { m_aChannels.SetCount(0); }

private:
    CTaArray<bool> m_aChannels;
    float m_weight = 1.0f;
};

// The skeleton-animation resources: every .skelanim file under the resource
// folder is registered unloaded and loads on its first lookup by name (the
// file name without folder and extension).
class CTaSkeletonAnimationManager : public CTaResourceManager<CTaSkeletonAnimation, CTaSkeletonAnimationManager>,
                                   public CTaSingleton<CTaSkeletonAnimationManager>
{
    friend class CTaSingleton<CTaSkeletonAnimationManager>;

public:
    ~CTaSkeletonAnimationManager() override = default;

    // Type identifier "resource_type_skeleton_animation", registration with the
    // resource-manager manager, then every "skelanim" file of the folder and
    // its sub-folders registered. The big-file path is not used: skeleton
    // animations are loose files.
    void Initialize(const TTaString<char>& resourceFolder, const TTaString<char>& bigFilePath);

    // A new unloaded animation named by the path's file name.
    static CTaSkeletonAnimation* CreateEmptyObject(const TTaString<char>& path);

    // The animation of that name, loaded first when it is unloaded; null when
    // none is registered.
    CTaSkeletonAnimation* FindSkeletonAnimation(const CTaIdentifier& identifier) { return Find(identifier); }
    CTaSkeletonAnimation* GetSkeletonAnimation(int32_t index) const { return Get(index); }
    int32_t GetSkeletonAnimationCount() const { return GetCount(); }
    // The names of all registered animations, in registration order.
    CTaArray<CTaIdentifier> GetSkeletonAnimationNameArray() const;

    // Draws the animation's bones at a time with a view-projection matrix V in
    // one wire pass of the debug primitives: per bone, a red box of half
    // extents (1, 1, 1) around the bone's first key position, drawn with the
    // bone's sampled matrix at the time × V. Nothing for a null animation.
    void DebugRender(const CTaMatrix44& viewProjection, const CTaSkeletonAnimation* animation, float time);

private:
    CTaSkeletonAnimationManager() = default;
};
