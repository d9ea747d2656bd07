#include "animation/TaAnimTracks.h"

#include "animation/TaAnimInternal.h"
#include "core/TaId.h"
#include "files/TaFile.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"

#include <cmath>
#include <new>

namespace
{

constexpr float PI = 3.1415927f;
constexpr float TWO_PI = 6.2831855f;

// Reading one value of a policy type through either reader.
template <class T>
bool ReadValue(CTaFile& file, T& v) { return CTaAnimPolicy<T>::DeserializeFromFile(file, &v); }
template <class T>
bool ReadValue(CTaAnimMemFileReader& reader, T& v) { return CTaAnimPolicy<T>::DeserializeFromMem(reader, &v); }


// The short name of a track's key type in the script-tree form.
template <class T>
const char* KeyTypeName();
template <>
const char* KeyTypeName<float>() { return "float"; }
template <>
const char* KeyTypeName<CTaAnimTransform>() { return "transform"; }
template <>
const char* KeyTypeName<CTaAnimValueContainer>() { return "value_container"; }
} // namespace

int64_t TaAnimBytesLeft(CTaFile& file)
{
    const int size = file.GetSize();
    const int pos = file.GetPos();
    return (size >= 0 && pos >= 0 && size >= pos) ? int64_t(size) - pos : 0;
}

// ---------------------------------------------------------------------------
// CTaAnimKeyTrack<T>
// ---------------------------------------------------------------------------

template <class T>
T CTaAnimKeyTrack<T>::DefaultValue()
{
    return T();
}
template <>
float CTaAnimKeyTrack<float>::DefaultValue()
{
    return 0.0f;
}

template <class T>
CTaAnimKey<T>& CTaAnimKeyTrack<T>::AddKey(float time, const T& value)
{
    const int32_t n = m_keys.GetCount();
    if (n && !(time > m_keys[n - 1].m_time))
    {
        int32_t i = 0;
        while (m_keys[i].m_time < time)
            ++i;
        if (m_keys[i].m_time != time)
        {
            CTaAnimKey<T> key;
            key.m_time = time;
            key.m_value = value;
            m_keys.InsertAt(key, i);
            OnKeyAdded(m_keys[i]);
        }
        return m_keys[i];
    }
    CTaAnimKey<T> key;
    key.m_time = time;
    key.m_value = value;
    CTaAnimKey<T>& added = m_keys.Add(key);
    OnKeyAdded(added);
    return added;
}

template <class T>
CTaAnimKey<T>& CTaAnimKeyTrack<T>::AddKey(float time)
{
    return AddKey(time, DefaultValue());
}

// The search starts at a valid hint whose key is not later than the time; a
// time before the hinted key searches from key 0 up to the hint; no usable
// hint searches from key 0. It walks on while the next key is not later than
// the time; at the end of its range both results are the range's last key.
template <class T>
bool CTaAnimKeyTrack<T>::FindKeys(float time, const CTaAnimKey<T>*& earlier, const CTaAnimKey<T>*& later, int32_t* hint) const
{
    const int32_t n = m_keys.GetCount();
    if (n == 0)
    {
        earlier = later = nullptr;
        return false;
    }
    if (n == 1)
    {
        earlier = later = &m_keys[0];
        if (hint)
            *hint = 0;
        return true;
    }
    int32_t start = 0;
    int32_t last = n - 1;
    if (hint && *hint >= 0 && *hint < n)
    {
        if (time >= m_keys[*hint].m_time)
            start = *hint;
        else
            last = *hint;
    }
    int32_t i = start;
    while (i < last && !(m_keys[i + 1].m_time > time))
        ++i;
    if (i >= last)
    {
        earlier = later = &m_keys[last];
        i = last;
    }
    else
    {
        earlier = &m_keys[i];
        later = &m_keys[i + 1];
    }
    if (hint)
        *hint = i;
    return true;
}

template <class T>
void CTaAnimKeyTrack<T>::TruncateAfter(float time)
{
    int32_t n = m_keys.GetCount();
    while (n > 0 && m_keys[n - 1].m_time > time)
        --n;
    m_keys.SetCount(n);
}

template <class T>
void CTaAnimKeyTrack<T>::SetDuration(float d, const T* defaultValue)
{
    const T fallback = defaultValue ? *defaultValue : DefaultValue();
    if (GetDuration() == d && m_keys.GetCount())
        return;
    if (!m_keys.GetCount() && d == 0.0f)
        return;
    if (d <= 0.0f)
    {
        m_keys.Deallocate();
        return;
    }
    TruncateAfter(d);
    const bool hadKeys = m_keys.GetCount() > 0;
    const T lastValue = hadKeys ? m_keys[m_keys.GetCount() - 1].m_value : fallback;
    if (!hadKeys || m_keys[m_keys.GetCount() - 1].m_time != d)
    {
        const T firstValue = hadKeys ? m_keys[0].m_value : fallback;
        AddKey(d, firstValue);
    }
    if (!hadKeys || m_keys[0].m_time != 0.0f)
        AddKey(0.0f, lastValue);
}

template <class T>
bool CTaAnimKeyTrack<T>::IsVarying(float tolerance) const
{
    for (int32_t i = 1; i < m_keys.GetCount(); ++i)
    {
        if (!CTaAnimPolicy<T>::Equal(&m_keys[0].m_value, &m_keys[i].m_value, tolerance))
            return true;
    }
    return false;
}

template <class T>
void CTaAnimKeyTrack<T>::Optimize(float tolerance)
{
    const int32_t n = m_keys.GetCount();
    if (n <= 2 || IsVarying(tolerance))
        return;
    m_keys[1] = m_keys[n - 1];
    m_keys.SetCount(2);
}

template <class T>
void CTaAnimKeyTrack<T>::Evaluate(T& out, float time, int32_t* hint) const
{
    const CTaAnimKey<T>* a = nullptr;
    const CTaAnimKey<T>* b = nullptr;
    if (!FindKeys(time, a, b, hint))
        return;
    const float factor = a->m_time < b->m_time ? (time - a->m_time) / (b->m_time - a->m_time) : 0.0f;
    CTaAnimPolicy<T>::Interpolate(&out, &a->m_value, &b->m_value, factor, m_eInterpolation);
}

template <class T>
bool CTaAnimKeyTrack<T>::Serialize(CTaFile& file) const
{
    if (!TaAnimOk(file.WriteU64(m_identifier.GetCrc64())) || !TaAnimOk(file.WriteU32(static_cast<uint32_t>(m_eInterpolation))) ||
        !TaAnimOk(file.WriteU32(static_cast<uint32_t>(m_keys.GetCount()))))
        return false;
    for (const CTaAnimKey<T>& key : m_keys)
    {
        if (!TaAnimOk(file.WriteF32(key.m_time)) || !CTaAnimPolicy<T>::SerializeToFile(file, &key.m_value))
            return false;
    }
    return true;
}

template <class T>
uint32_t CTaAnimKeyTrack<T>::SmallestKeyBytes() const
{
    return 4 + static_cast<uint32_t>(sizeof(T));
}

template <class T>
template <class Reader>
bool CTaAnimKeyTrack<T>::Deserialize(Reader& reader)
{
    m_keys.Deallocate();
    uint64_t id = 0;
    uint32_t interpolation = 0;
    uint32_t count = 0;
    if (!TaAnimOk(reader.ReadU64(id)) || !TaAnimOk(reader.ReadU32(interpolation)) || !TaAnimOk(reader.ReadU32(count)))
        return false;
    m_identifier = CTaIdentifier(id);
    m_eInterpolation = static_cast<EInterpolationEnum>(interpolation);
    // A damaged count must not size the array beyond what the bytes can hold.
    if (uint64_t(count) * SmallestKeyBytes() > static_cast<uint64_t>(TaAnimBytesLeft(reader)))
        return false;
    if (!m_keys.SetCount(static_cast<int32_t>(count)))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        CTaAnimKey<T>& key = m_keys[static_cast<int32_t>(i)];
        if (!TaAnimOk(reader.ReadF32(key.m_time)))
            return false;
        OnKeyAdded(key);
        if (!ReadValue(reader, key.m_value))
            return false;
    }
    return true;
}

template <class T>
bool CTaAnimKeyTrack<T>::SaveKeyValue(const T& value, CTaScriptTreeNode* node) const
{
    return CTaAnimPolicy<T>::SaveToStream(&value, node);
}

template <class T>
bool CTaAnimKeyTrack<T>::LoadKeyValue(T& value, const CTaScriptTreeNode* node) const
{
    // A missing value attribute leaves the default value.
    CTaAnimPolicy<T>::LoadFromStream(&value, node);
    return true;
}

template <class T>
bool CTaAnimKeyTrack<T>::SaveAttributes(CTaScriptTreeNode* node) const
{
    node->AddAttribute(CTaScriptTreeAttribute(TaAnimIds().type, KeyTypeName<T>()));
    node->AddAttribute(CTaScriptTreeAttribute(TaAnimIds().interpolation, static_cast<int>(m_eInterpolation)));
    return true;
}

template <class T>
bool CTaAnimKeyTrack<T>::SaveToStream(CTaScriptTreeNode* parent, const CTaIdentifier& nodeName) const
{
    if (!parent)
        return false;
    if (m_keys.IsEmpty())
        return true;
    CTaScriptTreeNode* node = new CTaScriptTreeNode(nodeName);
    parent->AddChild(node);
    if (!SaveAttributes(node))
        return false;
    for (const CTaAnimKey<T>& key : m_keys)
    {
        CTaScriptTreeNode* keyNode = new CTaScriptTreeNode(TaAnimIds().key);
        node->AddChild(keyNode);
        keyNode->AddAttribute(CTaScriptTreeAttribute(TaAnimIds().time, key.m_time));
        if (!SaveKeyValue(key.m_value, keyNode))
            return false;
    }
    return true;
}

template <class T>
bool CTaAnimKeyTrack<T>::LoadFromStream(const CTaScriptTreeNode* node)
{
    if (!node)
        return false;
    TTaString<char> type;
    int interpolation = 0;
    if (!node->GetAttributeValueAsString(TaAnimIds().type, type) || !node->GetAttributeValueAsInt(TaAnimIds().interpolation, interpolation))
        return false;
    m_eInterpolation = static_cast<EInterpolationEnum>(interpolation);
    m_keys.Deallocate();
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = node->GetChild(i);
        float time = 0.0f;
        if (!child->GetAttributeValueAsFloat(TaAnimIds().time, time))
            return false;
        CTaAnimKey<T>& key = AddKey(time);
        if (child->GetIdentifier() != TaAnimIds().key)
            return false;
        if (!LoadKeyValue(key.m_value, child))
            return false;
    }
    return true;
}

template class CTaAnimKeyTrack<float>;
template class CTaAnimKeyTrack<CTaAnimTransform>;
template class CTaAnimKeyTrack<CTaAnimValueContainer>;
template bool CTaAnimKeyTrack<float>::Deserialize(CTaFile&);
template bool CTaAnimKeyTrack<float>::Deserialize(CTaAnimMemFileReader&);
template bool CTaAnimKeyTrack<CTaAnimTransform>::Deserialize(CTaFile&);
template bool CTaAnimKeyTrack<CTaAnimTransform>::Deserialize(CTaAnimMemFileReader&);

// ---------------------------------------------------------------------------
// CTaAnimPropertyTrack
// ---------------------------------------------------------------------------

CTaAnimPropertyTrack::CTaAnimPropertyTrack(const char* path, EValueTypeEnum valueType, EInterpolationEnum interpolation,
                                           float duration)
    : CTaAnimKeyTrack<CTaAnimValueContainer>(CTaIdentifier(path ? path : ""), interpolation), m_eValueType(valueType),
      m_sPath(path ? path : "")
{
    SetDuration(duration);
}

void CTaAnimPropertyTrack::SetPath(const char* path)
{
    m_sPath = path ? path : "";
    m_identifier = CTaIdentifier(m_sPath);
}

void CTaAnimPropertyTrack::OnKeyAdded(CTaAnimKey<CTaAnimValueContainer>& key)
{
    if (key.m_value.GetValueType() != m_eValueType)
    {
        key.m_value.SetValueType(e_value_type_none);
        key.m_value.SetValueType(m_eValueType);
    }
}

bool CTaAnimPropertyTrack::SaveAttributes(CTaScriptTreeNode* node) const
{
    CTaAnimKeyTrack<CTaAnimValueContainer>::SaveAttributes(node);
    node->AddAttribute(CTaScriptTreeAttribute(TaAnimIds().sub_type, static_cast<int>(m_eValueType)));
    node->AddAttribute(CTaScriptTreeAttribute(TaAnimIds().path, m_sPath));
    return true;
}

bool CTaAnimPropertyTrack::SaveToStream(CTaScriptTreeNode* parent, const CTaIdentifier& nodeName) const
{
    if (!parent || parent->GetIdentifier() != TaAnimIds().property_animation)
        return false;
    return CTaAnimKeyTrack<CTaAnimValueContainer>::SaveToStream(parent, nodeName);
}

bool CTaAnimPropertyTrack::LoadFromStream(const CTaScriptTreeNode* node)
{
    if (!node)
        return false;
    // Read before the keys, so that each key is made with the track's type.
    int subType = 0;
    if (node->GetAttributeValueAsInt(TaAnimIds().sub_type, subType) && subType >= e_value_type_float && subType <= e_value_type_none)
        m_eValueType = static_cast<EValueTypeEnum>(subType);
    TTaString<char> path;
    if (node->GetAttributeValueAsString(TaAnimIds().path, path))
        SetPath(path.GetText());
    return CTaAnimKeyTrack<CTaAnimValueContainer>::LoadFromStream(node);
}

bool CTaAnimPropertyTrack::SaveKeyValue(const CTaAnimValueContainer& value, CTaScriptTreeNode* node) const
{
    // The held value's own attributes ("value" of its kind, or the transform's three).
    const EValueTypeEnum type = value.GetValueType();
    if (type >= e_value_type_value_container || !value.GetValue())
        return true;
    return g_policyFuncTable[type].SaveToStream(value.GetValue(), node);
}

bool CTaAnimPropertyTrack::LoadKeyValue(CTaAnimValueContainer& value, const CTaScriptTreeNode* node) const
{
    const EValueTypeEnum type = value.GetValueType();
    if (type < e_value_type_value_container && value.GetValue())
        g_policyFuncTable[type].LoadFromStream(value.GetValue(), node);
    return true;
}

uint32_t CTaAnimPropertyTrack::SmallestKeyBytes() const
{
    const ValueTypeInfosStruct* info = GetValueTypeInfos(m_eValueType);
    return 4 + (info && m_eValueType < e_value_type_value_container ? info->Size : 0);
}

bool CTaAnimPropertyTrack::Serialize(CTaFile& file) const
{
    if (m_eValueType < e_value_type_float || m_eValueType > e_value_type_transform)
        return false;
    for (const CTaAnimKey<CTaAnimValueContainer>& key : m_keys)
    {
        if (key.m_value.GetValueType() != m_eValueType || !key.m_value.GetValue())
            return false;
    }
    if (!TaAnimOk(file.WriteU32(static_cast<uint32_t>(m_eValueType))) || !TaAnimOk(file.WriteString(m_sPath)))
        return false;
    return CTaAnimKeyTrack<CTaAnimValueContainer>::Serialize(file);
}

template <class Reader>
bool CTaAnimPropertyTrack::Deserialize(Reader& reader)
{
    uint32_t type = 0;
    TTaString<char> path;
    if (!TaAnimOk(reader.ReadU32(type)) || type > e_value_type_transform)
        return false;
    m_eValueType = static_cast<EValueTypeEnum>(type);
    if (!TaAnimOk(reader.ReadString(path)))
        return false;
    m_sPath = path;
    if (!CTaAnimKeyTrack<CTaAnimValueContainer>::Deserialize(reader))
        return false;
    // The record's own identifier is kept; it is the path's identifier when the
    // file was written by this engine.
    return true;
}

template bool CTaAnimPropertyTrack::Deserialize(CTaFile&);
template bool CTaAnimPropertyTrack::Deserialize(CTaAnimMemFileReader&);

// ---------------------------------------------------------------------------
// CTaTransformTracks
// ---------------------------------------------------------------------------

namespace
{
const CTaIdentifier& SingleAxisName(int i)
{
    const TAID& id = TaAnimIds();
    const CTaIdentifier* names[CTaTransformTracks::SINGLE_AXIS_TRACK_COUNT] = {
        &id.single_axis_track_position_x, &id.single_axis_track_position_y, &id.single_axis_track_position_z,
        &id.single_axis_track_rotation_x, &id.single_axis_track_rotation_y, &id.single_axis_track_rotation_z,
        &id.single_axis_track_scale_x,    &id.single_axis_track_scale_y,    &id.single_axis_track_scale_z};
    return *names[i];
}

// Scale tracks (6 to 8) hold 1 where the others hold 0.
bool IsScaleTrack(int i) { return i >= 6; }

// The float rule: a linear blend for interpolations 1 and 2, else the earlier key.
float EvaluateFloat(const CTaAnimKeyTrack<float>& track, float time, int32_t* hint, float fallback, bool shortestAngle)
{
    const CTaAnimKey<float>* a = nullptr;
    const CTaAnimKey<float>* b = nullptr;
    if (!track.FindKeys(time, a, b, hint))
        return fallback;
    const float factor = a->m_time < b->m_time ? (time - a->m_time) / (b->m_time - a->m_time) : 0.0f;
    if (shortestAngle)
    {
        float d = b->m_value - a->m_value;
        if (d > PI)
            d -= TWO_PI;
        else if (d < -PI)
            d += TWO_PI;
        return a->m_value + d * factor;
    }
    const EInterpolationEnum mode = track.GetInterpolation();
    if (mode == e_interpolation_linear || mode == e_interpolation_spherical)
        return a->m_value + (b->m_value - a->m_value) * factor;
    return a->m_value;
}
} // namespace

CTaTransformTracks::CTaTransformTracks(const CTaIdentifier& identifier, EAnimTypeEnum kind, EInterpolationEnum interpolation,
                                       float duration)
    : m_identifier(identifier)
{
    SetKind(kind);
    SetIdentifier(identifier);
    SetTrackInterpolation(interpolation);
    SetDuration(duration);
}

void CTaTransformTracks::FreeTracks()
{
    if (m_eKind == e_anim_type_single_axis)
        delete[] m_pSingleAxis;
    else if (m_eKind == e_anim_type_transform)
        delete m_pTransform;
    m_pTracks = nullptr;
    m_eKind = e_anim_type_none;
}

bool CTaTransformTracks::SetKind(EAnimTypeEnum kind)
{
    if (kind == m_eKind)
        return true;
    FreeTracks();
    if (kind == e_anim_type_single_axis)
    {
        m_pSingleAxis = new (std::nothrow) CTaAnimKeyTrack<float>[SINGLE_AXIS_TRACK_COUNT];
        if (m_pSingleAxis)
            m_eKind = kind;
    }
    else if (kind == e_anim_type_transform)
    {
        m_pTransform = new (std::nothrow) CTaAnimKeyTrack<CTaAnimTransform>();
        if (m_pTransform)
            m_eKind = kind;
    }
    if (m_eKind != e_anim_type_none)
        SetIdentifier(m_identifier);
    return m_eKind == kind;
}

void CTaTransformTracks::SetIdentifier(const CTaIdentifier& identifier)
{
    m_identifier = identifier;
    if (m_eKind == e_anim_type_single_axis)
        for (int i = 0; i < SINGLE_AXIS_TRACK_COUNT; ++i)
            m_pSingleAxis[i].SetIdentifier(identifier);
    else if (m_eKind == e_anim_type_transform)
        m_pTransform->SetIdentifier(identifier);
}

void CTaTransformTracks::SetTrackInterpolation(EInterpolationEnum interpolation)
{
    if (m_eKind == e_anim_type_single_axis)
        for (int i = 0; i < SINGLE_AXIS_TRACK_COUNT; ++i)
            m_pSingleAxis[i].SetInterpolation(interpolation);
    else if (m_eKind == e_anim_type_transform)
        m_pTransform->SetInterpolation(interpolation);
}

void CTaTransformTracks::Evaluate(CTaAnimTransform& out, float time, int32_t* hints) const
{
    if (m_eKind == e_anim_type_transform)
    {
        m_pTransform->Evaluate(out, time, hints);
        return;
    }
    if (m_eKind != e_anim_type_single_axis)
        return;
    float v[SINGLE_AXIS_TRACK_COUNT];
    for (int i = 0; i < SINGLE_AXIS_TRACK_COUNT; ++i)
    {
        const bool rotation = i >= 3 && i < 6;
        v[i] = EvaluateFloat(m_pSingleAxis[i], time, hints ? &hints[i] : nullptr, IsScaleTrack(i) ? 1.0f : 0.0f, rotation);
    }
    CTaQuaternion qx, qy, qz;
    qx.convertFrom(CTaVector3(1.0f, 0.0f, 0.0f), v[3]);
    qy.convertFrom(CTaVector3(0.0f, 1.0f, 0.0f), v[4]);
    qz.convertFrom(CTaVector3(0.0f, 0.0f, 1.0f), v[5]);
    out.m_position = CTaVector3(v[0], v[1], v[2]);
    out.m_rotation = TaAnimQuaternionProduct(TaAnimQuaternionProduct(qz, qy), qx);
    out.m_scale = CTaVector3(v[6], v[7], v[8]);
}

void CTaTransformTracks::SetDuration(float d)
{
    if (m_eKind == e_anim_type_single_axis)
    {
        const float one = 1.0f;
        for (int i = 0; i < SINGLE_AXIS_TRACK_COUNT; ++i)
            m_pSingleAxis[i].SetDuration(d, IsScaleTrack(i) ? &one : nullptr);
    }
    else if (m_eKind == e_anim_type_transform)
        m_pTransform->SetDuration(d);
}

void CTaTransformTracks::Optimize(float tolerance)
{
    if (m_eKind == e_anim_type_single_axis)
        for (int i = 0; i < SINGLE_AXIS_TRACK_COUNT; ++i)
            m_pSingleAxis[i].Optimize(tolerance);
    else if (m_eKind == e_anim_type_transform)
        m_pTransform->Optimize(tolerance);
}

bool CTaTransformTracks::IsEmpty() const
{
    if (m_eKind == e_anim_type_single_axis)
    {
        for (int i = 0; i < SINGLE_AXIS_TRACK_COUNT; ++i)
            if (m_pSingleAxis[i].GetKeyCount())
                return false;
        return true;
    }
    if (m_eKind == e_anim_type_transform)
        return m_pTransform->GetKeyCount() == 0;
    return true;
}

bool CTaTransformTracks::IsAnimated(float tolerance) const
{
    if (m_eKind == e_anim_type_single_axis)
    {
        for (int i = 0; i < SINGLE_AXIS_TRACK_COUNT; ++i)
            if (m_pSingleAxis[i].IsVarying(tolerance))
                return true;
        return false;
    }
    return m_eKind == e_anim_type_transform && m_pTransform->IsVarying(tolerance);
}

float CTaTransformTracks::GetDuration() const
{
    float d = 0.0f;
    if (m_eKind == e_anim_type_single_axis)
    {
        for (int i = 0; i < SINGLE_AXIS_TRACK_COUNT; ++i)
            if (m_pSingleAxis[i].GetKeyCount() && m_pSingleAxis[i].GetDuration() > d)
                d = m_pSingleAxis[i].GetDuration();
    }
    else if (m_eKind == e_anim_type_transform && m_pTransform->GetKeyCount())
        d = m_pTransform->GetDuration();
    return d;
}

bool CTaTransformTracks::SaveToStream(CTaScriptTreeNode* parent) const
{
    if (!parent || m_eKind == e_anim_type_none)
        return false;
    CTaScriptTreeNode* node = new CTaScriptTreeNode(TaAnimIds().bone);
    parent->AddChild(node);
    node->AddAttribute(CTaScriptTreeAttribute(TaAnimIds().id, m_identifier.GetName() ? m_identifier.GetName() : ""));
    node->AddAttribute(CTaScriptTreeAttribute(TaAnimIds().axis_separation, m_eKind == e_anim_type_single_axis ? "yes" : "no"));
    if (m_eKind == e_anim_type_transform)
        return m_pTransform->SaveToStream(node, TaAnimIds().track);
    for (int i = 0; i < SINGLE_AXIS_TRACK_COUNT; ++i)
        if (!m_pSingleAxis[i].SaveToStream(node, SingleAxisName(i)))
            return false;
    return true;
}

bool CTaTransformTracks::LoadFromStream(const CTaScriptTreeNode* node)
{
    if (!node || node->GetIdentifier() != TaAnimIds().bone)
        return false;
    TTaString<char> id;
    TTaString<char> separation;
    if (!node->GetAttributeValueAsString(TaAnimIds().id, id) || !node->GetAttributeValueAsString(TaAnimIds().axis_separation, separation))
        return false;
    if (!SetKind(separation == "yes" ? e_anim_type_single_axis : e_anim_type_transform))
        return false;
    SetIdentifier(CTaIdentifier(id));
    // A target saved without keys has no children: it reads back with empty tracks.
    if (node->GetChildCount() == 0)
        return true;
    bool ok = true;
    if (m_eKind == e_anim_type_transform)
    {
        const CTaScriptTreeNode* track = node->FindChild(TaAnimIds().track);
        ok = track && m_pTransform->LoadFromStream(track);
    }
    else
    {
        // Keyless tracks are not written; they take the interpolation of the
        // target's first written track, as all nine had when they were built.
        int first = -1;
        for (int i = 0; i < SINGLE_AXIS_TRACK_COUNT && ok; ++i)
            if (const CTaScriptTreeNode* track = node->FindChild(SingleAxisName(i)))
            {
                ok = m_pSingleAxis[i].LoadFromStream(track);
                if (first < 0)
                    first = i;
            }
        if (ok && first >= 0)
            for (int i = 0; i < SINGLE_AXIS_TRACK_COUNT; ++i)
                if (!node->FindChild(SingleAxisName(i)))
                    m_pSingleAxis[i].SetInterpolation(m_pSingleAxis[first].GetInterpolation());
    }
    SetIdentifier(m_identifier);
    return ok;
}

bool CTaTransformTracks::Serialize(CTaFile& file) const
{
    if (m_eKind != e_anim_type_single_axis && m_eKind != e_anim_type_transform)
        return false;
    if (!TaAnimOk(file.WriteU32(static_cast<uint32_t>(m_eKind))) || !TaAnimOk(file.WriteU64(m_identifier.GetCrc64())))
        return false;
    if (m_eKind == e_anim_type_transform)
        return m_pTransform->Serialize(file);
    for (int i = 0; i < SINGLE_AXIS_TRACK_COUNT; ++i)
        if (!m_pSingleAxis[i].Serialize(file))
            return false;
    return true;
}

template <class Reader>
bool CTaTransformTracks::Deserialize(Reader& reader)
{
    uint32_t kind = 0;
    uint64_t id = 0;
    if (!TaAnimOk(reader.ReadU32(kind)) || !TaAnimOk(reader.ReadU64(id)))
        return false;
    m_identifier = CTaIdentifier(id);
    if (kind != e_anim_type_single_axis && kind != e_anim_type_transform)
        return false;
    if (!SetKind(static_cast<EAnimTypeEnum>(kind)))
        return false;
    if (m_eKind == e_anim_type_transform)
        return m_pTransform->Deserialize(reader);
    for (int i = 0; i < SINGLE_AXIS_TRACK_COUNT; ++i)
        if (!m_pSingleAxis[i].Deserialize(reader))
            return false;
    return true;
}

template bool CTaTransformTracks::Deserialize(CTaFile&);
template bool CTaTransformTracks::Deserialize(CTaAnimMemFileReader&);
