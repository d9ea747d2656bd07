#include "animation/TaAnimation.h"

#include "core/TaId.h"
#include "core/TaReflectionInformation.h"
#include "core/TaString.h"
#include "core/TaStringPrimitives.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "interaction/TaInputDriver.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEntity2.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaObjectKind.h"
#include "objects/TaShape.h"
#include "objects/TaSpline2.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

bool s_easingKeysEnabled = false;

// --- value types -------------------------------------------------------------------

// What a track type reads, writes and blends; one specialisation per value.
template <class T>
struct STrackValue;

template <>
struct STrackValue<CTaVector3>
{
    static constexpr const char* TYPE_NAME = "vector3";
    static constexpr CTaReflectionInformation::EType MEMBER_TYPE = CTaReflectionInformation::e_vector3;
    static CTaVector3 Blend(const CTaVector3& a, const CTaVector3& b, float g)
    {
        return CTaVector3(a.x + (b.x - a.x) * g, a.y + (b.y - a.y) * g, a.z + (b.z - a.z) * g);
    }
    static CTaVector3 Read(const CTaScriptTreeNode* key)
    {
        const TAID* id = TAID::GetSingleton();
        return CTaVector3(key->GetAttributeValueAsFloatDefault(id->x, 0.0f),
                          key->GetAttributeValueAsFloatDefault(id->y, 0.0f),
                          key->GetAttributeValueAsFloatDefault(id->z, 0.0f));
    }
    static void Write(CTaScriptTreeNode* key, const CTaVector3& v)
    {
        const TAID* id = TAID::GetSingleton();
        key->AddAttribute(CTaScriptTreeAttribute(id->x, v.x));
        key->AddAttribute(CTaScriptTreeAttribute(id->y, v.y));
        key->AddAttribute(CTaScriptTreeAttribute(id->z, v.z));
    }
};

template <>
struct STrackValue<CTaEulerAngles>
{
    static constexpr const char* TYPE_NAME = "euler_angles";
    static constexpr CTaReflectionInformation::EType MEMBER_TYPE = CTaReflectionInformation::e_euler;
    static CTaEulerAngles Blend(const CTaEulerAngles& a, const CTaEulerAngles& b, float g)
    {
        CTaEulerAngles result;
        result.Lerp(a, b, g);
        return result;
    }
    static CTaEulerAngles Read(const CTaScriptTreeNode* key)
    {
        const CTaVector3 v = STrackValue<CTaVector3>::Read(key);
        return CTaEulerAngles(v.x, v.y, v.z);
    }
    static void Write(CTaScriptTreeNode* key, const CTaEulerAngles& e)
    {
        STrackValue<CTaVector3>::Write(key, CTaVector3(e.x, e.y, e.z));
    }
};

template <>
struct STrackValue<CTaRGBA<float>>
{
    static constexpr const char* TYPE_NAME = "color";
    static constexpr CTaReflectionInformation::EType MEMBER_TYPE = CTaReflectionInformation::e_color;
    static CTaRGBA<float> Blend(const CTaRGBA<float>& a, const CTaRGBA<float>& b, float g)
    {
        return CTaRGBA<float>(a.r + (b.r - a.r) * g, a.g + (b.g - a.g) * g, a.b + (b.b - a.b) * g,
                              a.a + (b.a - a.a) * g);
    }
    static CTaRGBA<float> Read(const CTaScriptTreeNode* key)
    {
        const TAID* id = TAID::GetSingleton();
        return CTaRGBA<float>(key->GetAttributeValueAsFloatDefault(id->r, 1.0f),
                              key->GetAttributeValueAsFloatDefault(id->g, 1.0f),
                              key->GetAttributeValueAsFloatDefault(id->b, 1.0f),
                              key->GetAttributeValueAsFloatDefault(id->a, 1.0f));
    }
    static void Write(CTaScriptTreeNode* key, const CTaRGBA<float>& c)
    {
        const TAID* id = TAID::GetSingleton();
        key->AddAttribute(CTaScriptTreeAttribute(id->r, c.r));
        key->AddAttribute(CTaScriptTreeAttribute(id->g, c.g));
        key->AddAttribute(CTaScriptTreeAttribute(id->b, c.b));
        key->AddAttribute(CTaScriptTreeAttribute(id->a, c.a));
    }
};

// --- the F-key easing edits --------------------------------------------------------

// The easing of the first of F1 to F6 just pressed (0 to 5, each pressed key
// in order overriding the one before), or -1; -1 while the switch is off.
int32_t EasingFromKeyboard()
{
    if (!s_easingKeysEnabled)
        return -1;
    auto* keyboard = static_cast<CTaInputDeviceKeyboard*>(
        CTaInputDriver::GetInstance()->GetDevice(TA_INPUT_DEVICE_KEYBOARD));
    if (!keyboard)
        return -1;
    int32_t easing = -1;
    for (int32_t i = 0; i < 6; ++i)
    {
        if (keyboard->IsJustPressed(CTaInputDeviceKeyboard::EKey(60 + i)))
            easing = i;
    }
    return easing;
}

// --- binding -----------------------------------------------------------------------

template <class TManager>
CTaManaged* FindInGlobal(const CTaIdentifier& name)
{
    if (!CTaSingleton<TManager>::IsInstanced())
        return nullptr;
    return TManager::GetInstance()->FindObject(TAID::GetSingleton()->global, name);
}

CTaManaged* FindShapeInstance(const CTaIdentifier& name)
{
    if (!CTaSingleton<CTaShapeManager>::IsInstanced())
        return nullptr;
    return CTaShapeManager::GetInstance()->FindShapeInstance(TTaString<char>(name.GetName()));
}

struct SBindableKind
{
    const char* prefix;
    CTaManaged* (*find)(const CTaIdentifier& name);
};

// The kinds a track may animate, in the order they are tried.
const SBindableKind* BindableKinds(int32_t& count)
{
    static const SBindableKind s_kinds[] = {
        {CTaDummyAABB2Manager::KIND.namePrefix, &FindInGlobal<CTaDummyAABB2Manager>},
        {CTaDummyAABB3Manager::KIND.namePrefix, &FindInGlobal<CTaDummyAABB3Manager>},
        {CTaDummyCircleManager::KIND.namePrefix, &FindInGlobal<CTaDummyCircleManager>},
        {CTaDummySphereManager::KIND.namePrefix, &FindInGlobal<CTaDummySphereManager>},
        {CTaEntity2Manager::KIND.namePrefix, &FindInGlobal<CTaEntity2Manager>},
        {CTaEntity3Manager::KIND.namePrefix, &FindInGlobal<CTaEntity3Manager>},
        {CTaLightManager::KIND.namePrefix, &FindInGlobal<CTaLightManager>},
        {"SHAPE", &FindShapeInstance},
        {CTaSpline2Manager::KIND.namePrefix, &FindInGlobal<CTaSpline2Manager>},
    };
    count = static_cast<int32_t>(sizeof(s_kinds) / sizeof(s_kinds[0]));
    return s_kinds;
}

bool BeginsWith(const char* text, const char* prefix)
{
    return taStrncmpNoCase(text, prefix, static_cast<int32_t>(std::strlen(prefix))) == 0;
}

// The object of that name: of the kind whose prefix begins the name, else of
// the first kind holding one.
CTaManaged* FindAnimatedObject(const TTaString<char>& name)
{
    if (name.GetLength() == 0)
        return nullptr;
    const CTaIdentifier identifier(name);
    int32_t count = 0;
    const SBindableKind* kinds = BindableKinds(count);
    for (int32_t i = 0; i < count; ++i)
    {
        if (BeginsWith(name.GetText(), kinds[i].prefix))
        {
            if (CTaManaged* found = kinds[i].find(identifier))
                return found;
            break;
        }
    }
    for (int32_t i = 0; i < count; ++i)
    {
        if (CTaManaged* found = kinds[i].find(identifier))
            return found;
    }
    return nullptr;
}

// The storage of the object's published member of that name and type, or null.
void* FindMemberStorage(CTaManaged* object, const TTaString<char>& member, CTaReflectionInformation::EType type)
{
    if (!object || member.GetLength() == 0)
        return nullptr;
    const CTaIdentifier identifier(member);
    const CTaArray<CTaReflectionInformation>& records = object->GetReflectionInformationArray();
    for (int32_t i = 0; i < records.GetCount(); ++i)
    {
        const CTaReflectionInformation& record = records[i];
        if (record.GetIdentifier() != identifier)
            continue;
        // A member of another type would be overwritten past its end.
        if (record.GetType() != type)
            return nullptr;
        void* base = static_cast<void*>(object);
        if (record.GetGetter())
            return const_cast<void*>(record.GetGetter()(base));
        return static_cast<unsigned char*>(base) + record.GetValueOffset();
    }
    return nullptr;
}

// Reads one track node into a new track of the list.
template <class T>
void ReadTrack(const CTaScriptTreeNode* node, const TTaString<char>& name, CTaArray<CTaAnimationTrack<T>*>& list)
{
    const TAID* id = TAID::GetSingleton();
    auto* track = new CTaAnimationTrack<T>(CTaIdentifier(name));
    // "<object>.<member>[.<more>]": the first two pieces.
    const int32_t dot = name.Find(".", 0, true);
    if (dot > 0)
    {
        const TTaString<char> object = name.SubString(0, dot);
        const int32_t next = name.Find(".", dot + 1, true);
        const TTaString<char> member = name.SubString(dot + 1, next < 0 ? -1 : next - dot - 1);
        track->SetTarget(static_cast<T*>(
            FindMemberStorage(FindAnimatedObject(object), member, STrackValue<T>::MEMBER_TYPE)));
    }
    list.Add(track);
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* key = node->GetChild(i);
        if (!key || key->GetIdentifier() != id->key)
            continue;
        const float time = key->GetAttributeValueAsFloatDefault(id->time, 0.0f);
        const int32_t type = CTaAnimationTrackKeyBase::EType::GetAsValue(
            key->GetAttributeValueAsString(id->type).GetText());
        track->AddKey(time, type, STrackValue<T>::Read(key));
    }
}

template <class T>
void WriteTracks(CTaScriptTreeNode* animation, const CTaArray<CTaAnimationTrack<T>*>& list)
{
    const TAID* id = TAID::GetSingleton();
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        const CTaAnimationTrack<T>* track = list[i];
        if (track->GetKeyCount() == 0)
            continue;
        auto* node = new CTaScriptTreeNode(id->track);
        node->AddAttribute(CTaScriptTreeAttribute(id->name, track->GetName().GetName()));
        node->AddAttribute(CTaScriptTreeAttribute(id->type, STrackValue<T>::TYPE_NAME));
        for (int32_t k = 0; k < track->GetKeyCount(); ++k)
        {
            const CTaAnimationTrackKey<T>& key = track->GetKey(k);
            auto* keyNode = new CTaScriptTreeNode(id->key);
            keyNode->AddAttribute(CTaScriptTreeAttribute(id->time, key.GetTime()));
            const char* easing = CTaAnimationTrackKeyBase::EType::DebugString(key.GetType());
            keyNode->AddAttribute(CTaScriptTreeAttribute(id->type, easing ? easing : ""));
            STrackValue<T>::Write(keyNode, key.GetValue());
            node->AddChild(keyNode);
        }
        animation->AddChild(node);
    }
}

template <class T>
void CopyList(const CTaArray<CTaAnimationTrack<T>*>& from, CTaArray<CTaAnimationTrack<T>*>& to)
{
    for (int32_t i = 0; i < from.GetCount(); ++i)
        to.Add(new CTaAnimationTrack<T>(*from[i]));
}

template <class T>
void EvaluateList(const CTaArray<CTaAnimationTrack<T>*>& list, float time)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        list[i]->Evaluate(time);
}
} // namespace

// --- keys --------------------------------------------------------------------------

const STaEnum::SEntry& CTaAnimationTrackKeyBase::EType::GetMaps()
{
    static const SEntry s_maps = [] {
        SEntry maps;
        maps.AddPair(e_linear, "linear");
        maps.AddPair(e_slow_in_slow_out, "slow_in_slow_out");
        maps.AddPair(e_slow_in_fast_out, "slow_in_fast_out");
        maps.AddPair(e_fast_in_slow_out, "fast_in_slow_out");
        maps.AddPair(e_fast_in_fast_out, "fast_in_fast_out");
        maps.AddPair(e_step, "step");
        return maps;
    }();
    return s_maps;
}

float CTaAnimationTrackKeyBase::Ease(int32_t type, float u)
{
    switch (type)
    {
    case EType::e_slow_in_slow_out:
        return std::sin(u * kPi - kHalfPi) * 0.5f + 0.5f;
    case EType::e_slow_in_fast_out:
        return std::sin(u * kPi * 0.5f + 4.712389f) + 1.0f;
    case EType::e_fast_in_slow_out:
        return std::sin(u * kPi * 0.5f);
    case EType::e_fast_in_fast_out:
        return (std::asin(u * 2.0f - 1.0f) + kHalfPi) * 0.31830987f;
    case EType::e_step:
        // The segment's first key up to the next key's time; the next key
        // from its own time on (u = 1 is that time).
        return u >= 1.0f ? 1.0f : 0.0f;
    default:
        return u;
    }
}

// --- tracks ------------------------------------------------------------------------

template <class T>
int32_t CTaAnimationTrack<T>::AddKey(float time, int32_t type, const T& value)
{
    const int32_t count = m_keys.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (m_keys[i].GetTime() == time)
            return i;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        if (m_keys[i].GetTime() > time)
        {
            m_keys.InsertAt(CTaAnimationTrackKey<T>(time, type, value), i);
            return i;
        }
    }
    m_keys.Add(CTaAnimationTrackKey<T>(time, type, value));
    return count;
}

template <class T>
void CTaAnimationTrack<T>::Evaluate(float t)
{
    const int32_t count = m_keys.GetCount();
    if (count == 0 || !m_target)
        return;
    if (count == 1)
    {
        *m_target = m_keys[0].GetValue();
        return;
    }
    const float first = m_keys[0].GetTime();
    const float last = m_keys[count - 1].GetTime();
    const float c = t < first ? first : (t > last ? last : t);

    // The first segment holding c, scanning forward from a start.
    const auto scan = [&](int32_t start) {
        for (int32_t k = start; k < count - 1; ++k)
        {
            if (m_keys[k].GetTime() <= c && c <= m_keys[k + 1].GetTime())
                return k;
        }
        return -1;
    };
    int32_t found = (m_current >= 0 && m_current < count - 1) ? scan(m_current) : -1;
    if (found < 0)
        found = scan(0);
    if (found < 0) // a time that is not a number falls in no segment
        return;
    m_current = found;

    const CTaAnimationTrackKey<T>& from = m_keys[found];
    const CTaAnimationTrackKey<T>& to = m_keys[found + 1];
    const float u = (c - from.GetTime()) / (to.GetTime() - from.GetTime());
    const int32_t edit = EasingFromKeyboard();
    if (edit >= 0)
        m_keys[found].SetType(edit);
    const float g = CTaAnimationTrackKeyBase::Ease(from.GetType(), u);
    *m_target = STrackValue<T>::Blend(from.GetValue(), to.GetValue(), g);
}

template class CTaAnimationTrack<CTaVector3>;
template class CTaAnimationTrack<CTaEulerAngles>;
template class CTaAnimationTrack<CTaRGBA<float>>;

// --- animations --------------------------------------------------------------------

CTaAnimation::CTaAnimation(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaManaged(name), m_pool(pool) {}

CTaAnimation::CTaAnimation(const CTaAnimation& other) : CTaManaged(other), m_pool(other.m_pool)
{
    CopyTracks(other);
}

CTaAnimation& CTaAnimation::operator=(const CTaAnimation& other)
{
    if (&other == this)
        return *this;
    CTaManaged::operator=(other);
    m_pool = other.m_pool;
    Release();
    CopyTracks(other);
    return *this;
}

CTaAnimation::~CTaAnimation()
{
    Release();
}

void CTaAnimation::CopyTracks(const CTaAnimation& other)
{
    CopyList(other.m_vectorTracks, m_vectorTracks);
    CopyList(other.m_eulerTracks, m_eulerTracks);
    CopyList(other.m_colorTracks, m_colorTracks);
}

void CTaAnimation::Release()
{
    m_vectorTracks.DeleteAll();
    m_eulerTracks.DeleteAll();
    m_colorTracks.DeleteAll();
}

void CTaAnimation::Evaluate(float time)
{
    EvaluateList(m_vectorTracks, time);
    EvaluateList(m_eulerTracks, time);
    EvaluateList(m_colorTracks, time);
}

bool CTaAnimation::SerializeFrom(CTaScriptTreeNode* node)
{
    if (!node)
        return true;
    const TAID* id = TAID::GetSingleton();
    TTaString<char> name = node->GetAttributeValueAsString(id->name);
    name.ToLower();
    SetIdentifier(CTaIdentifier(name));
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = node->GetChild(i);
        if (!child || child->GetIdentifier() != id->track)
            continue;
        const TTaString<char> trackName = child->GetAttributeValueAsString(id->name);
        const TTaString<char>& type = child->GetAttributeValueAsString(id->type);
        if (type == STrackValue<CTaVector3>::TYPE_NAME)
            ReadTrack(child, trackName, m_vectorTracks);
        else if (type == STrackValue<CTaEulerAngles>::TYPE_NAME)
            ReadTrack(child, trackName, m_eulerTracks);
        else if (type == STrackValue<CTaRGBA<float>>::TYPE_NAME)
            ReadTrack(child, trackName, m_colorTracks);
    }
    return true;
}

void CTaAnimation::SetEasingKeysEnabled(bool enabled)
{
    s_easingKeysEnabled = enabled;
}

bool CTaAnimation::IsEasingKeysEnabled()
{
    return s_easingKeysEnabled;
}

// --- manager -----------------------------------------------------------------------

CTaAnimationManager::CTaAnimationManager() : CTaPooledObjectManager(TAID::GetSingleton()->animation_manager) {}

const CTaIdentifier& CTaAnimationManager::GetManagedTypeIdentifier() const
{
    return TAID::GetSingleton()->animation;
}

CTaAnimation* CTaAnimationManager::CreateAnimation(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    auto* animation = new CTaAnimation(pool, name);
    AddObject(pool, animation);
    return animation;
}

CTaAnimation* CTaAnimationManager::CreateAnimationAutoName(const CTaIdentifier& pool)
{
    return CreateAnimation(pool, TaFindFreeAutoName(*this, pool, "%s%03d", "animation_auto"));
}

CTaAnimation* CTaAnimationManager::CreateAnimation(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    if (!node || node->GetIdentifier() != TAID::GetSingleton()->animation)
        return nullptr;
    auto* animation = new CTaAnimation(pool, TAID::GetSingleton()->empty_identifier);
    animation->SerializeFrom(node);
    AddObject(pool, animation);
    return animation;
}

bool CTaAnimationManager::SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    if (!node)
        return true;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        if (child && child->GetIdentifier() == TAID::GetSingleton()->animation)
            CreateAnimation(pool, child);
    }
    return true;
}

bool CTaAnimationManager::SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    const CTaObjectPool* found = FindPool(pool);
    if (!found || !node)
        return false;
    const TAID* id = TAID::GetSingleton();
    const CTaArray<CTaManaged*>& objects = found->GetObjects();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
    {
        const auto* animation = static_cast<const CTaAnimation*>(objects[i]);
        auto* child = new CTaScriptTreeNode(id->animation);
        child->AddAttribute(CTaScriptTreeAttribute(id->name, animation->GetIdentifier().GetName()));
        WriteTracks(child, animation->GetVectorTracks());
        WriteTracks(child, animation->GetEulerTracks());
        WriteTracks(child, animation->GetColorTracks());
        node->AddChild(child);
    }
    return true;
}
