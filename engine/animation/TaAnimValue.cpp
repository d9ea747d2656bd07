#include "animation/TaAnimValue.h"

#include "animation/TaAnimInternal.h"
#include "core/TaId.h"
#include "files/TaFile.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"

#include <cmath>
#include <cstring>
#include <new>

// ---------------------------------------------------------------------------
// Quaternion helpers and the transform
// ---------------------------------------------------------------------------

CTaQuaternion TaAnimQuaternionProduct(const CTaQuaternion& p, const CTaQuaternion& q)
{
    return CTaQuaternion(p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
                         p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);
}

CTaQuaternion TaAnimQuaternionSLerp(const CTaQuaternion& a, const CTaQuaternion& b, float t)
{
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    CTaQuaternion far = b;
    if (d < 0.0f)
    {
        d = -d;
        far = CTaQuaternion(-b.x, -b.y, -b.z, -b.w);
    }
    float wa = 1.0f - t;
    float wb = t;
    if (1.0f - d > 0.000001f)
    {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return CTaQuaternion(wa * a.x + wb * far.x, wa * a.y + wb * far.y, wa * a.z + wb * far.z, wa * a.w + wb * far.w);
}

static CTaQuaternion NLerp(const CTaQuaternion& a, const CTaQuaternion& b, float t)
{
    CTaQuaternion out;
    TaQuaternionNLerp(&out, &a, &b, t);
    return out;
}

const CTaAnimTransform& CTaAnimTransform::identity()
{
    static const CTaAnimTransform s_identity;
    return s_identity;
}

CTaAnimTransform& CTaAnimTransform::Lerp(const CTaAnimTransform& a, const CTaAnimTransform& b, float t)
{
    m_position = a.m_position + (b.m_position - a.m_position) * t;
    m_rotation = NLerp(a.m_rotation, b.m_rotation, t);
    m_scale = a.m_scale + (b.m_scale - a.m_scale) * t;
    return *this;
}

CTaAnimTransform& CTaAnimTransform::SLerp(const CTaAnimTransform& a, const CTaAnimTransform& b, float t)
{
    m_position = a.m_position + (b.m_position - a.m_position) * t;
    m_rotation = TaAnimQuaternionSLerp(a.m_rotation, b.m_rotation, t);
    m_scale = a.m_scale + (b.m_scale - a.m_scale) * t;
    return *this;
}

CTaAnimTransform CTaAnimTransform::operator*(float s) const
{
    const CTaVector3 one(1.0f, 1.0f, 1.0f);
    return CTaAnimTransform(m_position * s, NLerp(CTaQuaternion(0.0f, 0.0f, 0.0f, 1.0f), m_rotation, s),
                            (m_scale - one) * s + one);
}

CTaAnimTransform CTaAnimTransform::operator+(const CTaAnimTransform& other) const
{
    return CTaAnimTransform(m_position + other.m_position, TaAnimQuaternionProduct(other.m_rotation, m_rotation),
                            m_scale * other.m_scale);
}

// ---------------------------------------------------------------------------
// Per-type pieces the generic policy calls
// ---------------------------------------------------------------------------

namespace
{
// Every value type but the container is a run of floats: the float count and
// the float pointer let one routine read, write and compare all of them.
template <class T>
constexpr int FloatCount()
{
    return static_cast<int>(sizeof(T) / sizeof(float));
}
template <class T>
const float* Floats(const T* v)
{
    return reinterpret_cast<const float*>(v);
}
template <class T>
float* Floats(T* v)
{
    return reinterpret_cast<float*>(v);
}


// The neutral value: 0 for floats and vectors, identity for rotations and
// transforms.
void SetIdentity(float& v) { v = 0.0f; }
void SetIdentity(CTaVector3& v) { v = CTaVector3(0.0f, 0.0f, 0.0f); }
void SetIdentity(CTaQuaternion& v) { v.SetXYZW(0.0f, 0.0f, 0.0f, 1.0f); }
void SetIdentity(CTaAnimTransform& v) { v = CTaAnimTransform(); }

void DoAdd(float& out, const float& a, const float& b) { out = a + b; }
void DoAdd(CTaVector3& out, const CTaVector3& a, const CTaVector3& b) { out = a + b; }
void DoAdd(CTaQuaternion& out, const CTaQuaternion& a, const CTaQuaternion& b) { out = TaAnimQuaternionProduct(b, a); }
void DoAdd(CTaAnimTransform& out, const CTaAnimTransform& a, const CTaAnimTransform& b) { out = a + b; }

void DoMul(float& out, const float& a, float s) { out = a * s; }
void DoMul(CTaVector3& out, const CTaVector3& a, float s) { out = a * s; }
void DoMul(CTaQuaternion& out, const CTaQuaternion& a, float s) { out = NLerp(CTaQuaternion(0.0f, 0.0f, 0.0f, 1.0f), a, s); }
void DoMul(CTaAnimTransform& out, const CTaAnimTransform& a, float s) { out = a * s; }

void DoMulAdd(float& out, const float& a, const float& b, float s) { out = a + b * s; }
void DoMulAdd(CTaVector3& out, const CTaVector3& a, const CTaVector3& b, float s) { out = a + b * s; }
void DoMulAdd(CTaQuaternion& out, const CTaQuaternion& a, const CTaQuaternion& b, float s)
{
    out = TaAnimQuaternionProduct(NLerp(CTaQuaternion(0.0f, 0.0f, 0.0f, 1.0f), b, s), a);
}
void DoMulAdd(CTaAnimTransform& out, const CTaAnimTransform& a, const CTaAnimTransform& b, float s) { out = a + b * s; }

void DoLerp(float& out, const float& a, const float& b, float t) { out = (1.0f - t) * a + t * b; }
void DoLerp(CTaVector3& out, const CTaVector3& a, const CTaVector3& b, float t) { out = a + (b - a) * t; }
void DoLerp(CTaQuaternion& out, const CTaQuaternion& a, const CTaQuaternion& b, float t) { out = NLerp(a, b, t); }
void DoLerp(CTaAnimTransform& out, const CTaAnimTransform& a, const CTaAnimTransform& b, float t) { out.Lerp(a, b, t); }

void DoSLerp(float& out, const float& a, const float& b, float t) { DoLerp(out, a, b, t); }
void DoSLerp(CTaVector3& out, const CTaVector3& a, const CTaVector3& b, float t) { DoLerp(out, a, b, t); }
void DoSLerp(CTaQuaternion& out, const CTaQuaternion& a, const CTaQuaternion& b, float t) { out = TaAnimQuaternionSLerp(a, b, t); }
void DoSLerp(CTaAnimTransform& out, const CTaAnimTransform& a, const CTaAnimTransform& b, float t) { out.SLerp(a, b, t); }

void AddValueAttribute(CTaScriptTreeNode* node, const CTaIdentifier& id, float v) { node->AddAttribute(CTaScriptTreeAttribute(id, v)); }
void AddValueAttribute(CTaScriptTreeNode* node, const CTaIdentifier& id, const CTaVector3& v) { node->AddAttribute(CTaScriptTreeAttribute(id, v)); }
void AddValueAttribute(CTaScriptTreeNode* node, const CTaIdentifier& id, const CTaQuaternion& v) { node->AddAttribute(CTaScriptTreeAttribute(id, v)); }

bool ReadValueAttribute(const CTaScriptTreeNode* node, const CTaIdentifier& id, float& v) { return node->GetAttributeValueAsFloat(id, v); }
bool ReadValueAttribute(const CTaScriptTreeNode* node, const CTaIdentifier& id, CTaVector3& v) { return node->GetAttributeValueAsVector3(id, v); }
bool ReadValueAttribute(const CTaScriptTreeNode* node, const CTaIdentifier& id, CTaQuaternion& v) { return node->GetAttributeValueAsQuaternion(id, v); }

template <class T>
void SaveAttributes(const T& v, CTaScriptTreeNode* node) { AddValueAttribute(node, TaAnimIds().value, v); }
template <>
void SaveAttributes(const CTaAnimTransform& v, CTaScriptTreeNode* node)
{
    AddValueAttribute(node, TaAnimIds().position, v.m_position);
    AddValueAttribute(node, TaAnimIds().rotation, v.m_rotation);
    AddValueAttribute(node, TaAnimIds().scale, v.m_scale);
}

template <class T>
bool LoadAttributes(T& v, const CTaScriptTreeNode* node)
{
    T read = v;
    if (!ReadValueAttribute(node, TaAnimIds().value, read))
        return false;
    v = read;
    return true;
}
template <>
bool LoadAttributes(CTaAnimTransform& v, const CTaScriptTreeNode* node)
{
    CTaAnimTransform read = v;
    if (!ReadValueAttribute(node, TaAnimIds().position, read.m_position) || !ReadValueAttribute(node, TaAnimIds().rotation, read.m_rotation) ||
        !ReadValueAttribute(node, TaAnimIds().scale, read.m_scale))
        return false;
    v = read;
    return true;
}

// The container's operations run on the held values, by the output's type (or
// the first operand's for Equal and the writers). Operands of another type are
// skipped: nothing is combined across types.
const PolicyFuncTable* HeldTable(const CTaAnimValueContainer* c)
{
    if (!c || c->GetValueType() >= e_value_type_value_container || !c->GetValue())
        return nullptr;
    return &g_policyFuncTable[c->GetValueType()];
}
bool SameType(const CTaAnimValueContainer* a, const CTaAnimValueContainer* b)
{
    return a && b && a->GetValueType() == b->GetValueType() && a->GetValue() && b->GetValue();
}
} // namespace

// ---------------------------------------------------------------------------
// The generic policy for the plain value types
// ---------------------------------------------------------------------------

template <class T>
uint32_t CTaAnimPolicy<T>::SizeOf()
{
    return static_cast<uint32_t>(sizeof(T));
}

template <class T>
void* CTaAnimPolicy<T>::Create(void* memory)
{
    if (!memory)
        memory = ::operator new(sizeof(T), std::nothrow);
    if (!memory)
        return nullptr;
    T* v = new (memory) T();
    SetIdentity(*v);
    return v;
}

template <class T>
void CTaAnimPolicy<T>::Destroy(void* v)
{
    static_cast<T*>(v)->~T();
}

template <class T>
void CTaAnimPolicy<T>::Identity(void* v)
{
    SetIdentity(*static_cast<T*>(v));
}

template <class T>
void CTaAnimPolicy<T>::Copy(void* out, const void* a)
{
    *static_cast<T*>(out) = *static_cast<const T*>(a);
}

template <class T>
void CTaAnimPolicy<T>::Add(void* out, const void* a, const void* b)
{
    DoAdd(*static_cast<T*>(out), *static_cast<const T*>(a), *static_cast<const T*>(b));
}

template <class T>
void CTaAnimPolicy<T>::Mul(void* out, const void* a, float s)
{
    DoMul(*static_cast<T*>(out), *static_cast<const T*>(a), s);
}

template <class T>
void CTaAnimPolicy<T>::MulAdd(void* out, const void* a, const void* b, float s)
{
    DoMulAdd(*static_cast<T*>(out), *static_cast<const T*>(a), *static_cast<const T*>(b), s);
}

template <class T>
void CTaAnimPolicy<T>::Lerp(void* out, const void* a, const void* b, float t)
{
    DoLerp(*static_cast<T*>(out), *static_cast<const T*>(a), *static_cast<const T*>(b), t);
}

template <class T>
void CTaAnimPolicy<T>::SLerp(void* out, const void* a, const void* b, float t)
{
    DoSLerp(*static_cast<T*>(out), *static_cast<const T*>(a), *static_cast<const T*>(b), t);
}

template <class T>
void CTaAnimPolicy<T>::Interpolate(void* out, const void* a, const void* b, float t, int mode)
{
    if (mode == 1)
        Lerp(out, a, b, t);
    else if (mode == 2)
        SLerp(out, a, b, t);
    else
        Copy(out, a);
}

template <class T>
bool CTaAnimPolicy<T>::Equal(const void* a, const void* b, float epsilon)
{
    const float* fa = Floats(static_cast<const T*>(a));
    const float* fb = Floats(static_cast<const T*>(b));
    for (int i = 0; i < FloatCount<T>(); ++i)
    {
        if (!(std::fabs(fa[i] - fb[i]) < epsilon))
            return false;
    }
    return true;
}

template <class T>
bool CTaAnimPolicy<T>::SerializeToFile(CTaFile& file, const void* v)
{
    const float* f = Floats(static_cast<const T*>(v));
    for (int i = 0; i < FloatCount<T>(); ++i)
    {
        if (file.WriteF32(f[i]) != e_file_system_error_none)
            return false;
    }
    return true;
}

template <class T>
bool CTaAnimPolicy<T>::DeserializeFromFile(CTaFile& file, void* v)
{
    float f[FloatCount<T>()];
    for (int i = 0; i < FloatCount<T>(); ++i)
    {
        if (file.ReadF32(f[i]) != e_file_system_error_none)
            return false;
    }
    std::memcpy(v, f, sizeof(T));
    return true;
}

template <class T>
bool CTaAnimPolicy<T>::DeserializeFromMem(CTaAnimMemFileReader& reader, void* v)
{
    // Little-endian in the image, as in memory on this machine.
    float f[FloatCount<T>()];
    if (reader.Read(f, static_cast<int>(sizeof(f)), static_cast<int>(sizeof(T))) != e_file_system_error_none)
        return false;
    std::memcpy(v, f, sizeof(T));
    return true;
}

template <class T>
bool CTaAnimPolicy<T>::SaveToStream(const void* v, CTaScriptTreeNode* node)
{
    if (node)
        SaveAttributes(*static_cast<const T*>(v), node);
    return true;
}

template <class T>
bool CTaAnimPolicy<T>::LoadFromStream(void* v, const CTaScriptTreeNode* node)
{
    return node && LoadAttributes(*static_cast<T*>(v), node);
}

template <class T>
const PolicyFuncTable& CTaAnimPolicy<T>::Table()
{
    static const PolicyFuncTable s_table = {&SizeOf, &Create, &Destroy, &Identity, &Copy, &Add,
                                            &Mul, &MulAdd, &Lerp, &SLerp, &Interpolate, &Equal,
                                            &SerializeToFile, &DeserializeFromFile, &DeserializeFromMem,
                                            &SaveToStream, &LoadFromStream};
    return s_table;
}

template struct CTaAnimPolicy<float>;
template struct CTaAnimPolicy<CTaVector3>;
template struct CTaAnimPolicy<CTaQuaternion>;
template struct CTaAnimPolicy<CTaAnimTransform>;

// ---------------------------------------------------------------------------
// The container's policy: by the held values
// ---------------------------------------------------------------------------

using ContainerPolicy = CTaAnimPolicy<CTaAnimValueContainer>;
static const CTaAnimValueContainer* AsC(const void* v) { return static_cast<const CTaAnimValueContainer*>(v); }
static CTaAnimValueContainer* AsC(void* v) { return static_cast<CTaAnimValueContainer*>(v); }

template <>
uint32_t ContainerPolicy::SizeOf()
{
    return static_cast<uint32_t>(sizeof(CTaAnimValueContainer));
}

template <>
void* ContainerPolicy::Create(void* memory)
{
    if (!memory)
        memory = ::operator new(sizeof(CTaAnimValueContainer), std::nothrow);
    return memory ? new (memory) CTaAnimValueContainer() : nullptr;
}

template <>
void ContainerPolicy::Destroy(void* v)
{
    AsC(v)->~CTaAnimValueContainer();
}

template <>
void ContainerPolicy::Identity(void* v)
{
    if (const PolicyFuncTable* t = HeldTable(AsC(v)))
        t->Identity(AsC(v)->GetValue());
}

template <>
void ContainerPolicy::Copy(void* out, const void* a)
{
    if (SameType(AsC(out), AsC(a)))
        HeldTable(AsC(out))->Copy(AsC(out)->GetValue(), AsC(a)->GetValue());
}

template <>
void ContainerPolicy::Add(void* out, const void* a, const void* b)
{
    if (SameType(AsC(out), AsC(a)) && SameType(AsC(out), AsC(b)))
        HeldTable(AsC(out))->Add(AsC(out)->GetValue(), AsC(a)->GetValue(), AsC(b)->GetValue());
}

template <>
void ContainerPolicy::Mul(void* out, const void* a, float s)
{
    if (SameType(AsC(out), AsC(a)))
        HeldTable(AsC(out))->Mul(AsC(out)->GetValue(), AsC(a)->GetValue(), s);
}

template <>
void ContainerPolicy::MulAdd(void* out, const void* a, const void* b, float s)
{
    if (SameType(AsC(out), AsC(a)) && SameType(AsC(out), AsC(b)))
        HeldTable(AsC(out))->MulAdd(AsC(out)->GetValue(), AsC(a)->GetValue(), AsC(b)->GetValue(), s);
}

template <>
void ContainerPolicy::Lerp(void* out, const void* a, const void* b, float t)
{
    if (SameType(AsC(out), AsC(a)) && SameType(AsC(out), AsC(b)))
        HeldTable(AsC(out))->Lerp(AsC(out)->GetValue(), AsC(a)->GetValue(), AsC(b)->GetValue(), t);
}

template <>
void ContainerPolicy::SLerp(void* out, const void* a, const void* b, float t)
{
    if (SameType(AsC(out), AsC(a)) && SameType(AsC(out), AsC(b)))
        HeldTable(AsC(out))->SLerp(AsC(out)->GetValue(), AsC(a)->GetValue(), AsC(b)->GetValue(), t);
}

template <>
void ContainerPolicy::Interpolate(void* out, const void* a, const void* b, float t, int mode)
{
    if (mode == 1)
        Lerp(out, a, b, t);
    else if (mode == 2)
        SLerp(out, a, b, t);
    else
        Copy(out, a);
}

template <>
bool ContainerPolicy::Equal(const void* a, const void* b, float epsilon)
{
    if (!SameType(AsC(a), AsC(b)))
        return AsC(a)->GetValueType() == AsC(b)->GetValueType() && !AsC(a)->GetValue() && !AsC(b)->GetValue();
    return HeldTable(AsC(a))->Equal(AsC(a)->GetValue(), AsC(b)->GetValue(), epsilon);
}

template <>
bool ContainerPolicy::SerializeToFile(CTaFile& file, const void* v)
{
    const PolicyFuncTable* t = HeldTable(AsC(v));
    return t && t->SerializeToFile(file, AsC(v)->GetValue());
}

template <>
bool ContainerPolicy::DeserializeFromFile(CTaFile& file, void* v)
{
    const PolicyFuncTable* t = HeldTable(AsC(v));
    return t && t->DeserializeFromFile(file, AsC(v)->GetValue());
}

template <>
bool ContainerPolicy::DeserializeFromMem(CTaAnimMemFileReader& reader, void* v)
{
    const PolicyFuncTable* t = HeldTable(AsC(v));
    return t && t->DeserializeFromMem(reader, AsC(v)->GetValue());
}

// A container has no script-tree form of its own (the property tracks write
// their keys' held values themselves).
template <>
bool ContainerPolicy::SaveToStream(const void*, CTaScriptTreeNode*)
{
    return false;
}

template <>
bool ContainerPolicy::LoadFromStream(void*, const CTaScriptTreeNode*)
{
    return false;
}

template struct CTaAnimPolicy<CTaAnimValueContainer>;

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

const ValueTypeInfosStruct g_animValuetypesInfos[5] = {
    {e_value_type_float, "e_value_type_float", "float", "float", static_cast<uint32_t>(sizeof(float))},
    {e_value_type_vector3, "e_value_type_vector3", "CTaVector3", "vector3", static_cast<uint32_t>(sizeof(CTaVector3))},
    {e_value_type_quaternion, "e_value_type_quaternion", "CTaQuaternion", "quaternion", static_cast<uint32_t>(sizeof(CTaQuaternion))},
    {e_value_type_transform, "e_value_type_transform", "CTaAnimTransform", "transform", static_cast<uint32_t>(sizeof(CTaAnimTransform))},
    {e_value_type_value_container, "e_value_type_value_container", "CTaAnimValueContainer", "value_container",
     static_cast<uint32_t>(sizeof(CTaAnimValueContainer))}};

const PolicyFuncTable g_policyFuncTable[5] = {CTaAnimPolicy<float>::Table(), CTaAnimPolicy<CTaVector3>::Table(),
                                              CTaAnimPolicy<CTaQuaternion>::Table(), CTaAnimPolicy<CTaAnimTransform>::Table(),
                                              CTaAnimPolicy<CTaAnimValueContainer>::Table()};

const ValueTypeInfosStruct* GetValueTypeInfos(EValueTypeEnum type)
{
    if (type < e_value_type_float || type > e_value_type_value_container)
        return nullptr;
    return &g_animValuetypesInfos[type];
}

template <>
const ValueTypeInfosStruct& GetValueTypeInfos<float>() { return g_animValuetypesInfos[0]; }
template <>
const ValueTypeInfosStruct& GetValueTypeInfos<CTaVector3>() { return g_animValuetypesInfos[1]; }
template <>
const ValueTypeInfosStruct& GetValueTypeInfos<CTaQuaternion>() { return g_animValuetypesInfos[2]; }
template <>
const ValueTypeInfosStruct& GetValueTypeInfos<CTaAnimTransform>() { return g_animValuetypesInfos[3]; }
template <>
const ValueTypeInfosStruct& GetValueTypeInfos<CTaAnimValueContainer>() { return g_animValuetypesInfos[4]; }

// ---------------------------------------------------------------------------
// The container
// ---------------------------------------------------------------------------

void CTaAnimValueContainer::CreateValue(EValueTypeEnum type)
{
    if (m_pValue || type < e_value_type_float || type > e_value_type_value_container)
        return;
    const PolicyFuncTable& t = g_policyFuncTable[type];
    if (m_pMemory)
        m_pValue = t.Create(m_pMemory);
    else if (t.SizeOf() <= sizeof(m_inlineWord))
        m_pValue = t.Create(&m_inlineWord);
    else
        m_pValue = t.Create(nullptr);
    m_eType = m_pValue ? type : e_value_type_none;
}

void CTaAnimValueContainer::DeleteValue()
{
    if (!m_pValue)
    {
        m_eType = e_value_type_none;
        return;
    }
    g_policyFuncTable[m_eType].Destroy(m_pValue);
    if (m_pValue != &m_inlineWord && m_pValue != m_pMemory)
        ::operator delete(m_pValue);
    m_pValue = nullptr;
    m_eType = e_value_type_none;
}

void CTaAnimValueContainer::SetValueType(EValueTypeEnum type)
{
    if (type == m_eType)
        return;
    DeleteValue();
    if (type != e_value_type_none)
        CreateValue(type);
}

CTaAnimValueContainer& CTaAnimValueContainer::operator=(const CTaAnimValueContainer& other)
{
    if (&other == this)
        return *this;
    if (other.m_eType != m_eType)
    {
        DeleteValue();
        if (other.m_eType != e_value_type_none)
            CreateValue(other.m_eType);
    }
    if (m_pValue && other.m_pValue)
        ContainerPolicy::Copy(this, &other);
    return *this;
}
