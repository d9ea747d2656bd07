// TaAnimTracks.h -- the key tracks of property animations: the key track
// template, the property track (a track of run-time typed values bound to a
// property path) and the transform tracks of one target (a bone or an object).
//
// Keys are held by value, sorted by time, in one CTaArray per track (initial
// capacity 16). FindKeys takes a hint index so that a playback advancing in
// time finds its keys in constant time. The binary records and the script-tree
// nodes of the tracks are written and read here and nowhere else; the file
// around them is CTaPropertyAnimation's (TaPropertyAnimation.cpp).
#pragma once

#include "animation/TaAnimValue.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"

#include <cstdint>

class CTaFile;
class CTaScriptTreeNode;

enum EAnimTypeEnum : int32_t
{
    e_anim_type_none = 0,
    e_anim_type_single_axis = 1, // nine float tracks: position x, y, z, rotation x, y, z (radians), scale x, y, z
    e_anim_type_transform = 2    // one track of transform keys
};

enum EInterpolationEnum : int32_t
{
    e_interpolation_step = 0,
    e_interpolation_linear = 1,
    e_interpolation_spherical = 2
};

template <class T>
struct CTaAnimKey
{
    float m_time = 0.0f; // seconds
    T m_value{};
};

template <class T>
class CTaAnimKeyTrack
{
public:
    CTaAnimKeyTrack() : m_keys(16) {}
    CTaAnimKeyTrack(const CTaIdentifier& identifier, EInterpolationEnum interpolation)
        : m_identifier(identifier), m_eInterpolation(interpolation), m_keys(16)
    {
    }
    virtual ~CTaAnimKeyTrack() = default;

    // Script-tree form: one node named nodeName under parent (nothing for a
    // track without keys, which counts as written).
    virtual bool SaveToStream(CTaScriptTreeNode* parent, const CTaIdentifier& nodeName) const;
    virtual bool SaveAttributes(CTaScriptTreeNode* node) const;
    virtual bool LoadFromStream(const CTaScriptTreeNode* node);
    // Runs on every key added (AddKey and the readers); nothing here.
    virtual void OnKeyAdded(CTaAnimKey<T>&) {}

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const CTaIdentifier& identifier) { m_identifier = identifier; }
    EInterpolationEnum GetInterpolation() const { return m_eInterpolation; }
    void SetInterpolation(EInterpolationEnum interpolation) { m_eInterpolation = interpolation; }

    CTaArray<CTaAnimKey<T>>& GetKeys() { return m_keys; }
    const CTaArray<CTaAnimKey<T>>& GetKeys() const { return m_keys; }
    int32_t GetKeyCount() const { return m_keys.GetCount(); }
    // Sets the number of keys; grows to exactly n when the capacity is too
    // small. The caller fills the keys. False when the memory is not there.
    bool SetKeyCount(int32_t n) { return m_keys.SetCount(n); }

    // The key at that time (an existing one is returned unchanged, the value
    // is not stored), else a new key inserted in time order.
    CTaAnimKey<T>& AddKey(float time, const T& value);
    CTaAnimKey<T>& AddKey(float time);

    // The keys around time; see the hint rules in TaAnimTracks.cpp. False
    // without keys (both null).
    bool FindKeys(float time, const CTaAnimKey<T>*& earlier, const CTaAnimKey<T>*& later, int32_t* hint = nullptr) const;

    // Moves the track's end to d (see TaAnimTracks.cpp); defaultValue, when
    // given, replaces the type's default for the keys a keyless track gets.
    void SetDuration(float d, const T* defaultValue = nullptr);
    // Drops the keys later than time.
    void TruncateAfter(float time);
    // True as soon as a key after the first differs from it by tolerance or more.
    bool IsVarying(float tolerance) const;
    // More than two keys, all equal to the first: cut to the first and the last.
    void Optimize(float tolerance);
    // The last key's time, 0 without keys.
    float GetDuration() const { return m_keys.GetCount() ? m_keys[m_keys.GetCount() - 1].m_time : 0.0f; }

    // Binary record: identifier (u64), interpolation (u32), key count (u32), keys.
    bool Serialize(CTaFile& file) const;
    template <class Reader>
    bool Deserialize(Reader& reader);

    // Transform tracks only: blends the keys around time by the interpolation;
    // the output is left as it was without keys.
    void Evaluate(T& out, float time, int32_t* hint = nullptr) const;

    static T DefaultValue();

protected:
    // The value's attributes of one key node, and their reading back.
    virtual bool SaveKeyValue(const T& value, CTaScriptTreeNode* node) const;
    virtual bool LoadKeyValue(T& value, const CTaScriptTreeNode* node) const;
    // Bytes of the smallest key in the binary form.
    virtual uint32_t SmallestKeyBytes() const;

    CTaIdentifier m_identifier;
    EInterpolationEnum m_eInterpolation = e_interpolation_step;
    CTaArray<CTaAnimKey<T>> m_keys;
};

// A track of run-time typed values animating one property path. Its identifier
// is the identifier of the path.
class CTaAnimPropertyTrack : public CTaAnimKeyTrack<CTaAnimValueContainer>
{
public:
    CTaAnimPropertyTrack(const char* path, EValueTypeEnum valueType, EInterpolationEnum interpolation, float duration);
    ~CTaAnimPropertyTrack() override = default;

    // The parent must be the "property_animation" node.
    bool SaveToStream(CTaScriptTreeNode* parent, const CTaIdentifier& nodeName) const override;
    // Adds "sub_type" and "path".
    bool SaveAttributes(CTaScriptTreeNode* node) const override;
    // Reads "sub_type" and "path" back when present, then the keys.
    bool LoadFromStream(const CTaScriptTreeNode* node) override;
    // Makes the key's container hold the track's value type.
    void OnKeyAdded(CTaAnimKey<CTaAnimValueContainer>& key) override;

    EValueTypeEnum GetValueType() const { return m_eValueType; }
    void SetValueType(EValueTypeEnum type) { m_eValueType = type; }
    const TTaString<char>& GetPath() const { return m_sPath; }
    // Sets the path and the identifier with it.
    void SetPath(const char* path);

    // Binary record: value type (u32), path with its NUL, then the key track.
    // Value types above 3 have no encoding: refused both ways.
    bool Serialize(CTaFile& file) const;
    template <class Reader>
    bool Deserialize(Reader& reader);

protected:
    bool SaveKeyValue(const CTaAnimValueContainer& value, CTaScriptTreeNode* node) const override;
    bool LoadKeyValue(CTaAnimValueContainer& value, const CTaScriptTreeNode* node) const override;
    uint32_t SmallestKeyBytes() const override;

private:
    EValueTypeEnum m_eValueType = e_value_type_none;
    TTaString<char> m_sPath;
};

// The tracks of one target: nine float tracks (kind 1) or one transform track
// (kind 2); kind 0 holds none. The contained tracks carry the target's
// identifier.
class CTaTransformTracks
{
public:
    static constexpr int SINGLE_AXIS_TRACK_COUNT = 9;

    CTaTransformTracks(const CTaIdentifier& identifier, EAnimTypeEnum kind, EInterpolationEnum interpolation, float duration);
    CTaTransformTracks(const CTaTransformTracks&) = delete;
    CTaTransformTracks& operator=(const CTaTransformTracks&) = delete;
    virtual ~CTaTransformTracks() { FreeTracks(); }

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    // Also the identifier of every contained track.
    void SetIdentifier(const CTaIdentifier& identifier);
    EAnimTypeEnum GetKind() const { return m_eKind; }
    // A change frees the held tracks and makes new ones (kinds 1 and 2; any
    // other kind becomes 0). True when the kind now is the one asked for.
    bool SetKind(EAnimTypeEnum kind);

    // Kind 1: the nine float tracks; null otherwise.
    CTaAnimKeyTrack<float>* GetSingleAxisTracks() const { return m_eKind == e_anim_type_single_axis ? m_pSingleAxis : nullptr; }
    CTaAnimKeyTrack<float>* GetSingleAxisTrack(int i) const
    {
        return (m_eKind == e_anim_type_single_axis && i >= 0 && i < SINGLE_AXIS_TRACK_COUNT) ? &m_pSingleAxis[i] : nullptr;
    }
    // Kind 2: the transform track; null otherwise.
    CTaAnimKeyTrack<CTaAnimTransform>* GetTransformTrack() const { return m_eKind == e_anim_type_transform ? m_pTransform : nullptr; }

    // The transform at time; hints: one for kind 2, nine for kind 1 (or null).
    void Evaluate(CTaAnimTransform& out, float time, int32_t* hints = nullptr) const;
    void SetDuration(float d);
    void Optimize(float tolerance);
    bool IsEmpty() const;
    // True when some contained track varies by tolerance or more.
    bool IsAnimated(float tolerance) const;
    float GetDuration() const;

    bool SaveToStream(CTaScriptTreeNode* parent) const;
    bool LoadFromStream(const CTaScriptTreeNode* node);
    // Binary record: kind (u32), identifier (u64), the kind's key-track records.
    // Kind 0 has no encoding: refused both ways.
    bool Serialize(CTaFile& file) const;
    template <class Reader>
    bool Deserialize(Reader& reader);

private:
    void FreeTracks();
    void SetTrackInterpolation(EInterpolationEnum interpolation);

    CTaIdentifier m_identifier;
    EAnimTypeEnum m_eKind = e_anim_type_none;
    union
    {
        CTaAnimKeyTrack<float>* m_pSingleAxis;          // array of nine (kind 1)
        CTaAnimKeyTrack<CTaAnimTransform>* m_pTransform; // kind 2
        void* m_pTracks = nullptr;
    };
};

// The bytes left to read: the file's size past its position, or the cursor's.
int64_t TaAnimBytesLeft(CTaFile& file);
inline int64_t TaAnimBytesLeft(CTaAnimMemFileReader& reader) { return reader.GetBytesLeft(); }
