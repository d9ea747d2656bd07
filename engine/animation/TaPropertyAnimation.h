// TaPropertyAnimation.h -- the key-frame animation resource: the transform
// tracks of named targets and any number of property tracks over one duration,
// and both forms of its .anm file.
//
// Binary .anm (little-endian; counts, kinds, interpolations and value types are
// u32, times and the duration f32, identifiers u64, texts NUL-ended):
//
//   version  u32  TaAnimResVersStruct word (byte 0 patch, 1 minor, 2 major, 3 zero)
//   layer    u64  layer identifier
//   duration f32
//   additive u32  1 when additive (readers take exactly 1)
//   N        u32  then N transform-tracks records:
//                   kind u32 (1 or 2), target u64, then nine float key tracks
//                   (kind 1: position, rotation, scale, each x, y, z) or one
//                   transform key track (kind 2)
//   M        u32  then M property-track records:
//                   value type u32 (0..3), path text, one key track
//   end      u32  0 (a reader accepts a file without it)
//
// A key track is identifier u64, interpolation u32, key count K u32, then K keys
// of a time f32 and the value's raw floats (4, 12, 16 or 40 bytes).
//
// The writers and readers of both forms live in TaPropertyAnimation.cpp (file)
// and TaAnimTracks.cpp (track records); the FBX importer writes through them.
#pragma once

#include "animation/TaAnimTracks.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "files/TaResource.h"

#include <cstdint>

class CTaFile;
class CTaFileHandle;
class CTaMetaAnimation;
class CTaScriptTreeNode;

// One 32-bit word: byte 0 patch, byte 1 minor, byte 2 major, byte 3 zero.
// Comparisons take the word as a signed integer, so the major number leads.
struct TaAnimResVersStruct
{
    TaAnimResVersStruct() = default;
    TaAnimResVersStruct(uint8_t major, uint8_t minor, uint8_t patch) { SetNumbers(major, minor, patch); }
    // "%u.%u.%u"; text that does not parse gives the word 0.
    explicit TaAnimResVersStruct(const char* text) { Set(text); }
    explicit TaAnimResVersStruct(const TTaString<char>& text) { Set(text.GetText()); }

    // False (word kept) for null or empty text or fewer than three numbers; each
    // number is cut to 8 bits.
    bool Set(const char* text);
    void SetNumbers(uint8_t major, uint8_t minor, uint8_t patch)
    {
        m_word = uint32_t(patch) | (uint32_t(minor) << 8) | (uint32_t(major) << 16);
    }
    uint8_t GetMajor() const { return static_cast<uint8_t>(m_word >> 16); }
    uint8_t GetMinor() const { return static_cast<uint8_t>(m_word >> 8); }
    uint8_t GetPatch() const { return static_cast<uint8_t>(m_word); }

    // "major.minor.patch" within size bytes (terminator included).
    void ToString(char* buffer, int size) const;
    void ToString(TTaString<char>& text) const;

    bool WriteToFile(CTaFile& file) const;
    bool ReadFromFile(CTaFile& file);
    // With 4 bytes left: reads the word, advances cursor and size; else false.
    bool LoadFromMemory(const char*& cursor, int& size);

    bool operator==(const TaAnimResVersStruct& o) const { return Signed() == o.Signed(); }
    bool operator!=(const TaAnimResVersStruct& o) const { return Signed() != o.Signed(); }
    bool operator<(const TaAnimResVersStruct& o) const { return Signed() < o.Signed(); }
    bool operator<=(const TaAnimResVersStruct& o) const { return Signed() <= o.Signed(); }
    bool operator>(const TaAnimResVersStruct& o) const { return Signed() > o.Signed(); }
    bool operator>=(const TaAnimResVersStruct& o) const { return Signed() >= o.Signed(); }
    int32_t Signed() const { return static_cast<int32_t>(m_word); }

    uint32_t m_word = 0;
};
static_assert(sizeof(TaAnimResVersStruct) == 4, "the version is one word in files");

class CTaPropertyAnimation : public CTaResource
{
public:
    CTaPropertyAnimation(const CTaIdentifier& name, EStatus status);
    ~CTaPropertyAnimation() override;

    // --- resource operations -----------------------------------------------------
    // The whole binary image: version word, then the body. False for null data
    // or size 0.
    bool LoadFromMemory(const char* data, unsigned int size) override;
    void ReleaseResource() override { Clear(); }
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return e_resource_type_animation; }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_animation); }
    void GetResourceMemoryUsage(int& ram, int& vram) const override
    {
        ram = 0;
        vram = 0;
    }

    // --- tracks ------------------------------------------------------------------
    // The target's tracks when present, else new ones with the current duration.
    // Kinds other than 1 and 2 are refused (null): they have no file form.
    CTaTransformTracks* AddTransformTracks(const CTaIdentifier& target, EAnimTypeEnum kind, EInterpolationEnum interpolation);
    // The track of the path's identifier when present, else a new one.
    CTaAnimPropertyTrack* AddPropertyTrack(const char* path, EValueTypeEnum valueType, EInterpolationEnum interpolation);
    CTaTransformTracks* GetTransformTracks(const CTaIdentifier& identifier) const;
    CTaAnimPropertyTrack* GetPropertyTrack(const CTaIdentifier& identifier) const;
    CTaArray<CTaTransformTracks*>& GetTransformTracks() { return m_aTransformTracks; }
    const CTaArray<CTaTransformTracks*>& GetTransformTracks() const { return m_aTransformTracks; }
    CTaArray<CTaAnimPropertyTrack*>& GetPropertyTracks() { return m_aPropertyTracks; }
    const CTaArray<CTaAnimPropertyTrack*>& GetPropertyTracks() const { return m_aPropertyTracks; }
    void RemoveTransformTracks(const CTaIdentifier& identifier);
    void RemovePropertyTrack(const CTaIdentifier& identifier);
    void DeleteTransformTracks();
    void DeletePropertyTracks();
    void DeleteTracks();

    // Duration 0, no tracks, no event track.
    void Clear();
    // Clear for an animation built in memory (unloaded); else the resource release.
    void Release();

    float GetDuration() const { return m_fDuration; }
    // Moves the end of every track to d, then stores d.
    void SetDuration(float d);
    float GetLargestTrackDuration() const;
    void MakeTracksDurationUniform() { SetDuration(GetLargestTrackDuration()); }
    void Optimize(float tolerance);
    // all false: true when one target or property track is empty; all true: true
    // when every one is (also with no tracks).
    bool HasEmptyTracks(bool all) const;

    bool IsAdditive() const { return m_bAdditive; }
    void SetAdditive(bool additive) { m_bAdditive = additive; }
    const CTaIdentifier& GetLayerID() const { return m_layer; }
    void SetLayer(const char* layer) { m_layer = CTaIdentifier(layer ? layer : ""); }
    CTaMetaAnimation* GetEventTrack() const { return m_pEventTrack; }
    void SetEventTrack(CTaMetaAnimation* track) { m_pEventTrack = track; }
    const TaAnimResVersStruct& GetVersion() const { return m_version; }
    void SetVersion(const TaAnimResVersStruct& version) { m_version = version; }

    // --- binary form -----------------------------------------------------------------
    // The whole file (version word included) to an open file; every write checked.
    static bool Serialize(CTaFile& file, const CTaPropertyAnimation* animation);
    // Clear, then the body after the version word.
    static bool Deserialize(CTaFile& file, CTaPropertyAnimation* animation);
    static bool Deserialize(CTaAnimMemFileReader& reader, CTaPropertyAnimation* animation);

    // --- script-tree (XML) form -------------------------------------------------------
    bool SaveToStream(CTaScriptTreeNode* node) const;
    bool LoadFromStream(const CTaScriptTreeNode* node);
    // Empty path: the generic resource path, "Resources\Animations\", the name
    // and ".anm". Logs the saving line, and a failure line on failure.
    bool SaveToStream(const TTaString<char>& path) const;
    bool LoadFromStream(const TTaString<char>& path);

private:
    template <class Reader>
    static bool DeserializeBody(Reader& reader, CTaPropertyAnimation* animation);

    TaAnimResVersStruct m_version;
    CTaIdentifier m_layer;
    float m_fDuration = 0.0f;
    bool m_bAdditive = false;
    CTaArray<CTaTransformTracks*> m_aTransformTracks;
    CTaArray<CTaAnimPropertyTrack*> m_aPropertyTracks;
    CTaMetaAnimation* m_pEventTrack = nullptr; // not owned, never stored
};

// Writes the binary .anm form to path through the writing layer (temporary file
// renamed into place at the end); a failed write leaves the old file whole.
bool SaveAnimation(const char* path, const CTaPropertyAnimation* animation);
