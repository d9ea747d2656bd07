#include "animation/TaSkeletonAnimation.h"

#include "animation/TaAnimInternal.h"
#include "animation/TaAnimTracks.h"
#include "files/TaFile.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"
#include "render/primitives/TaPrimitiveShapes.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

namespace
{
// The speed the loader gives every bone with keys (keys per time unit as the
// importer sampled them; informative only).
constexpr float LOADED_BONE_SPEED = 60.0f;

// Fraction of the way from a to b at t; 0 for a segment of zero length, so
// that it gives its first key.
inline float SegmentFraction(float t, float a, float b)
{
    const float length = b - a;
    return length != 0.0f ? (t - a) / length : 0.0f;
}

inline CTaVector3 LerpVector(const CTaVector3& a, const CTaVector3& b, float f)
{
    return CTaVector3(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
}
} // namespace

// ---------------------------------------------------------------------------
// CTaPRSAnimation
// ---------------------------------------------------------------------------

CTaPRSAnimation& CTaPRSAnimation::operator=(const CTaPRSAnimation& other)
{
    if (&other != this)
    {
        Release();
        CopyFrom(other);
    }
    return *this;
}

CTaPRSAnimation& CTaPRSAnimation::operator=(CTaPRSAnimation&& other) noexcept
{
    if (&other != this)
    {
        Release();
        TakeFrom(other);
    }
    return *this;
}

void CTaPRSAnimation::CopyFrom(const CTaPRSAnimation& other)
{
    m_speed = other.m_speed;
    m_searchHint = 0;
    if (other.m_keyCount > 0 && AllocateKeys(other.m_keyCount))
        for (int32_t i = 0; i < m_keyCount; ++i)
            m_pKeys[i] = other.m_pKeys[i];
}

void CTaPRSAnimation::TakeFrom(CTaPRSAnimation& other)
{
    m_speed = other.m_speed;
    m_searchHint = other.m_searchHint;
    m_pKeys = other.m_pKeys;
    m_keyCount = other.m_keyCount;
    other.m_pKeys = nullptr;
    other.m_keyCount = 0;
    other.m_searchHint = 0;
}

CTaPRSAnimationKey* CTaPRSAnimation::AllocateKeys(int32_t count)
{
    Release();
    if (count <= 0)
        return nullptr;
    m_pKeys = TaAllocateArrayBlock<CTaPRSAnimationKey>(count);
    if (m_pKeys)
        m_keyCount = count;
    return m_pKeys;
}

void CTaPRSAnimation::Release()
{
    delete[] m_pKeys;
    m_pKeys = nullptr;
    m_keyCount = 0;
    m_searchHint = 0;
}

void CTaPRSAnimation::Blend(int32_t i, float time, CTaVector3& position, CTaQuaternion& rotation, CTaVector3& scale) const
{
    const CTaPRSAnimationKey& a = m_pKeys[i];
    const CTaPRSAnimationKey& b = m_pKeys[i + 1];
    // No clamping: a time before the first key gives a negative fraction and
    // extrapolates.
    const float f = SegmentFraction(time, a.GetTime(), b.GetTime());
    position = LerpVector(a.GetPosition(), b.GetPosition(), f);
    scale = LerpVector(a.GetScale(), b.GetScale(), f);
    TaQuaternionNLerp(&rotation, &a.GetRotation(), &b.GetRotation(), f);
}

void CTaPRSAnimation::Eval(float time, CTaVector3& position, CTaQuaternion& rotation, CTaVector3& scale) const
{
    const int32_t n = m_keyCount;
    if (n <= 0)
        return;
    if (n == 1)
    {
        position = m_pKeys[0].GetPosition();
        rotation = m_pKeys[0].GetRotation();
        scale = m_pKeys[0].GetScale();
        return;
    }
    const float length = m_pKeys[n - 1].GetTime();
    // The length itself is not wrapped: it samples the end of the last segment.
    if (time > length && length != 0.0f)
        time = std::fmod(time, length);

    // The segment search starts from the one found last time.
    int32_t h = m_searchHint;
    if (h < 0 || h > n - 2)
        h = 0;
    int32_t lo = h;
    int32_t hi = n - 2;
    if (time < m_pKeys[h].GetTime())
        lo = 0;
    else if (time <= m_pKeys[h + 1].GetTime())
        hi = h;
    else if (h < hi && time > m_pKeys[h + 1].GetTime())
    {
        // Playback moves forward a segment or two per update: step over the
        // next few keys before falling back to the search. The segment is the
        // last one whose first key is not after the time, as the search
        // finds it.
        lo = h + 1;
        for (int32_t step = 0; step < 4 && lo < hi; ++step)
        {
            if (m_pKeys[lo + 1].GetTime() > time)
            {
                hi = lo;
                break;
            }
            ++lo;
        }
    }
    while (hi - lo > 1)
    {
        const int32_t mid = (lo + hi) / 2;
        if (m_pKeys[mid].GetTime() > time)
            hi = mid - 1;
        else
            lo = mid;
    }
    const int32_t i = (lo != hi && m_pKeys[hi].GetTime() <= time) ? hi : lo;
    m_searchHint = i;
    Blend(i, time, position, rotation, scale);
}

void CTaPRSAnimation::Eval(float time, CTaMatrix44& matrix) const
{
    const int32_t n = m_keyCount;
    if (n <= 0)
        return;
    CTaVector3 position;
    CTaQuaternion rotation;
    CTaVector3 scale;
    if (n == 1)
    {
        position = m_pKeys[0].GetPosition();
        rotation = m_pKeys[0].GetRotation();
        scale = m_pKeys[0].GetScale();
    }
    else
    {
        const float length = m_pKeys[n - 1].GetTime();
        // Here the length itself wraps to 0.
        if (time >= length && length != 0.0f)
            time = std::fmod(time, length);
        int32_t i = 0;
        for (int32_t k = 0; k + 1 < n; ++k)
            if (m_pKeys[k].GetTime() <= time && time < m_pKeys[k + 1].GetTime())
            {
                i = k;
                break;
            }
        Blend(i, time, position, rotation, scale);
    }
    // Scale x rotation x translation: scaled rotation rows, position in row 3.
    matrix.SetTRS(position, rotation, scale);
}

// ---------------------------------------------------------------------------
// CTaSkeletonAnimation
// ---------------------------------------------------------------------------

CTaSkeletonAnimation::CTaSkeletonAnimation(const CTaIdentifier& name)
    : CTaResource(name, TaAnimIds().resource_type_skeleton_animation, e_status_unloaded)
{
}

CTaSkeletonAnimation::~CTaSkeletonAnimation()
{
    Release();
    m_aBones.Deallocate();
}

void CTaSkeletonAnimation::ReleaseResource()
{
    // The array's block destroys every bone, and every bone frees its keys.
    m_aBones.Deallocate();
}

bool CTaSkeletonAnimation::SetBoneAnimationCount(int32_t n)
{
    if (n < 0)
        n = 0;
    const int32_t count = m_aBones.GetCount();
    if (n > m_aBones.GetCapacity())
    {
        // Exactly n slots; the array moves the bones over, keys and all.
        if (!m_aBones.SetCount(n))
            return false;
    }
    else
    {
        // Bones cut off lose their keys now, so that a later growth within the
        // capacity finds empty slots.
        for (int32_t i = n; i < count; ++i)
            m_aBones[i] = CTaPRSAnimation();
        m_aBones.SetCount(n);
    }
    // Slots past the old count may hold default or released bones: make them
    // empty ones either way.
    for (int32_t i = count; i < n; ++i)
        m_aBones[i] = CTaPRSAnimation();
    return true;
}

bool CTaSkeletonAnimation::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    ReleaseResource();
    if (!handle)
        return false;
    CTaFile file(handle);
    int32_t boneCount = 0;
    int32_t keyCount = 0;
    if (!TaAnimOk(file.ReadS32(boneCount)) || !TaAnimOk(file.ReadS32(keyCount)))
        return false;
    if (boneCount < 0 || keyCount < 0)
        return false;
    // The keys must fill the rest of the file exactly (in 64 bits: the product
    // of two 31-bit counts and 44 does not fit in 32).
    const uint64_t keyBytes = uint64_t(boneCount) * uint64_t(keyCount) * CTaPRSAnimationKey::FILE_SIZE;
    if (keyBytes != static_cast<uint64_t>(TaAnimBytesLeft(file)))
        return false;
    if (keyCount == 0 && boneCount > MAX_BONES_WITHOUT_KEYS)
        return false;
    if (!SetBoneAnimationCount(boneCount))
        return false;

    if (boneCount == 0 || keyCount == 0)
        return true; // bones without keys (speed 0), or no bones at all

    // One bone's keys are read in one block and decoded field by field. With
    // at least one bone the block is no larger than the file.
    const int32_t blockSize = keyCount * CTaPRSAnimationKey::FILE_SIZE;
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    for (int32_t b = 0; b < boneCount; ++b)
    {
        CTaPRSAnimation& bone = m_aBones[b];
        CTaPRSAnimationKey* keys = bone.AllocateKeys(keyCount);
        if (!keys || file.Read(block.data(), blockSize) != blockSize)
        {
            ReleaseResource();
            return false;
        }
        CTaAnimMemFileReader reader(block.data(), blockSize);
        for (int32_t k = 0; k < keyCount; ++k)
        {
            float v[11];
            for (float& f : v)
                reader.ReadF32(f); // the block holds exactly K keys
            keys[k].SetTime(v[0]);
            keys[k].SetPosition(v[1], v[2], v[3]);
            keys[k].SetRotation(v[4], v[5], v[6], v[7]);
            keys[k].SetScale(v[8], v[9], v[10]);
        }
        bone.SetSpeed(LOADED_BONE_SPEED);
    }
    return true;
}

void CTaSkeletonAnimation::GetResourceMemoryUsage(int& ram, int& vram) const
{
    const int64_t record = sizeof(CTaPRSAnimation);
    int64_t bytes = sizeof(CTaSkeletonAnimation) + record * (m_aBones.GetCapacity() - m_aBones.GetCount());
    for (const CTaPRSAnimation& bone : m_aBones)
        bytes += int64_t(CTaPRSAnimationKey::FILE_SIZE) * bone.GetKeyCount() + record;
    ram = bytes > INT32_MAX ? INT32_MAX : static_cast<int>(bytes);
    vram = 0;
}

// ---------------------------------------------------------------------------
// CTaAnimationMask
// ---------------------------------------------------------------------------

void CTaAnimationMask::Initialize(int32_t n)
{
    const int32_t old = m_aChannels.GetCount();
    if (!m_aChannels.SetCount(n))
        TaFatalOutOfMemory(static_cast<int64_t>(n));
    for (int32_t i = old; i < m_aChannels.GetCount(); ++i)
        m_aChannels[i] = false;
}

// ---------------------------------------------------------------------------
// CTaSkeletonAnimationManager
// ---------------------------------------------------------------------------

void CTaSkeletonAnimationManager::Initialize(const TTaString<char>& resourceFolder, const TTaString<char>& bigFilePath)
{
    (void)bigFilePath; // loose files only
    SetIdentifier(TaAnimIds().resource_type_skeleton_animation);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    ScanForFileType(resourceFolder, TTaString<char>("skelanim"));
}

CTaSkeletonAnimation* CTaSkeletonAnimationManager::CreateEmptyObject(const TTaString<char>& path)
{
    return new CTaSkeletonAnimation(CTaIdentifier(CTaFilePath(path, false).getFileName()));
}

CTaArray<CTaIdentifier> CTaSkeletonAnimationManager::GetSkeletonAnimationNameArray() const
{
    CTaArray<CTaIdentifier> names;
    GetIdentifierArray(names);
    return names;
}

void CTaSkeletonAnimationManager::DebugRender(const CTaMatrix44& viewProjection, const CTaSkeletonAnimation* animation,
                                              float time)
{
    if (!animation)
        return;
    // One wire pass of the primitive effects for all bones: each bone's box
    // replaces the world-view-projection with its own sampled matrix × V.
    // The colour reaches the effect when the pass begins, so it is set first.
    const CTaRGBA<float> red(1, 0, 0, 1);
    CTaPrimitiveBox box;
    box.SetColor(red);
    box.BeginRender(CTaMatrix44(1), viewProjection, true);
    for (int32_t i = 0; i < animation->GetBoneAnimationCount(); ++i)
    {
        const CTaPRSAnimation& bone = animation->GetBoneAnimation(i);
        CTaMatrix44 sampled(1);
        bone.Eval(time, sampled);
        const CTaVector3 first = bone.GetKeyCount() > 0 ? bone.GetKey(0).GetPosition() : CTaVector3(0, 0, 0);
        box.Initialize(first, CTaVector3(1, 1, 1), red);
        box.SetWorldViewProjection(sampled.MultiplyCorrect(viewProjection));
        box.Render();
    }
    box.EndRender();
}
