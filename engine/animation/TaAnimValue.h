// TaAnimValue.h -- the animation value model: the five value types that tracks,
// blend stacks and property targets move without knowing them at compile time,
// the transform type, the per-type operation tables (policies) and the value
// container that holds a value of a type chosen at run time.
//
// The policies are plain function tables indexed by EValueTypeEnum, so the blend
// and track code calls through one pointer instead of branching on the type.
// Nothing here allocates except a container holding a non-float value without
// lent memory (one heap block of the type's size).
#pragma once

#include "files/TaMemFileReader.h"
#include "math/TaQuaternion.h"
#include "math/TaVector3.h"

#include <cstdint>

class CTaFile;
class CTaScriptTreeNode;

// The memory cursor every animation reader shares (property animations,
// transition tables): the file layer's reader, with its three-argument Read.
using CTaAnimMemFileReader = CTaMemFileReader;

enum EValueTypeEnum : int32_t
{
    e_value_type_float = 0,
    e_value_type_vector3 = 1,
    e_value_type_quaternion = 2,
    e_value_type_transform = 3,
    e_value_type_value_container = 4,
    e_value_type_none = 5
};

struct ValueTypeInfosStruct
{
    EValueTypeEnum Type;
    const char* EnumName;  // "e_value_type_float", ...
    const char* ClassName; // "float", "CTaVector3", ... (conversion messages)
    const char* ShortName; // "float", "vector3", ... (the type's text in files)
    uint32_t Size;         // bytes of one value in memory
};

// A position, a rotation (x, y, z, w) and a scale: 40 bytes, the layout of a
// transform key in .anm files. Constructed as the identity.
class CTaAnimTransform
{
public:
    CTaAnimTransform() : m_position(0.0f, 0.0f, 0.0f), m_rotation(0.0f, 0.0f, 0.0f, 1.0f), m_scale(1.0f, 1.0f, 1.0f) {}
    CTaAnimTransform(const CTaVector3& position, const CTaQuaternion& rotation, const CTaVector3& scale)
        : m_position(position), m_rotation(rotation), m_scale(scale)
    {
    }

    static const CTaAnimTransform& identity();

    // Position and scale blend linearly, the rotation by the normalised blend
    // (Lerp) or the spherical one (SLerp). Both write into this object.
    CTaAnimTransform& Lerp(const CTaAnimTransform& a, const CTaAnimTransform& b, float t);
    CTaAnimTransform& SLerp(const CTaAnimTransform& a, const CTaAnimTransform& b, float t);

    // Weighting: position × s, rotation blended from the identity by s, scale
    // (scale − 1) × s + 1. At s = 0 the identity, at s = 1 the transform itself.
    CTaAnimTransform operator*(float s) const;
    // Additive combination: positions add, rotation other ⊗ this, scales multiply.
    CTaAnimTransform operator+(const CTaAnimTransform& other) const;

    CTaVector3 m_position;
    CTaQuaternion m_rotation;
    CTaVector3 m_scale;
};
static_assert(sizeof(CTaAnimTransform) == 40, "a transform is ten floats, as in the files");

// The Hamilton product p ⊗ q (w the scalar part).
CTaQuaternion TaAnimQuaternionProduct(const CTaQuaternion& p, const CTaQuaternion& q);
// Spherical blend along the shorter arc; linear (not renormalised) when the two
// are within 1e-6 of parallel.
CTaQuaternion TaAnimQuaternionSLerp(const CTaQuaternion& a, const CTaQuaternion& b, float t);

// The seventeen operations of one value type. Pointers are untyped values of
// the table's type.
struct PolicyFuncTable
{
    uint32_t (*SizeOf)();
    void* (*Create)(void* memory);
    void (*Destroy)(void* v);
    void (*Identity)(void* v);
    void (*Copy)(void* out, const void* a);
    void (*Add)(void* out, const void* a, const void* b);
    void (*Mul)(void* out, const void* a, float s);
    void (*MulAdd)(void* out, const void* a, const void* b, float s);
    void (*Lerp)(void* out, const void* a, const void* b, float t);
    void (*SLerp)(void* out, const void* a, const void* b, float t);
    void (*Interpolate)(void* out, const void* a, const void* b, float t, int mode);
    bool (*Equal)(const void* a, const void* b, float epsilon);
    bool (*SerializeToFile)(CTaFile& file, const void* v);
    bool (*DeserializeFromFile)(CTaFile& file, void* v);
    bool (*DeserializeFromMem)(CTaAnimMemFileReader& reader, void* v);
    bool (*SaveToStream)(const void* v, CTaScriptTreeNode* node);
    bool (*LoadFromStream)(void* v, const CTaScriptTreeNode* node);
};

class CTaAnimValueContainer;

// The per-type functions; instantiated for float, CTaVector3, CTaQuaternion,
// CTaAnimTransform and CTaAnimValueContainer (in TaAnimValue.cpp).
template <class T>
struct CTaAnimPolicy
{
    static uint32_t SizeOf();
    // In the given memory, or on the heap (operator new) when memory is null.
    static void* Create(void* memory);
    static void Destroy(void* v);
    static void Identity(void* v);
    static void Copy(void* out, const void* a);
    static void Add(void* out, const void* a, const void* b);
    static void Mul(void* out, const void* a, float s);
    static void MulAdd(void* out, const void* a, const void* b, float s);
    static void Lerp(void* out, const void* a, const void* b, float t);
    static void SLerp(void* out, const void* a, const void* b, float t);
    // Mode 1 Lerp, mode 2 SLerp, otherwise out = a.
    static void Interpolate(void* out, const void* a, const void* b, float t, int mode);
    // Every float component differs by strictly less than epsilon.
    static bool Equal(const void* a, const void* b, float epsilon);
    static bool SerializeToFile(CTaFile& file, const void* v);
    static bool DeserializeFromFile(CTaFile& file, void* v);
    // Fails, cursor kept, when fewer bytes than the value's are left.
    static bool DeserializeFromMem(CTaAnimMemFileReader& reader, void* v);
    static bool SaveToStream(const void* v, CTaScriptTreeNode* node);
    static bool LoadFromStream(void* v, const CTaScriptTreeNode* node);

    static const PolicyFuncTable& Table();
};

extern const ValueTypeInfosStruct g_animValuetypesInfos[5];
extern const PolicyFuncTable g_policyFuncTable[5];

// The description of types 0 to 4; null for any other.
const ValueTypeInfosStruct* GetValueTypeInfos(EValueTypeEnum type);
template <class T>
const ValueTypeInfosStruct& GetValueTypeInfos();

// A value of a type chosen at run time. A float lives in the inline word; any
// other type lives in memory lent at construction (not owned) or on the heap.
// On this 64-bit build the inline word sits beside the type so that an animated
// property fits a 64-byte pool block.
class CTaAnimValueContainer
{
public:
    CTaAnimValueContainer() = default;
    explicit CTaAnimValueContainer(void* memory) : m_pMemory(memory) {}
    CTaAnimValueContainer(EValueTypeEnum type, void* memory) : m_pMemory(memory) { CreateValue(type); }
    // A copy has no lent memory: its value lives inline or on the heap.
    CTaAnimValueContainer(const CTaAnimValueContainer& other) { *this = other; }
    virtual ~CTaAnimValueContainer() { DeleteValue(); }

    EValueTypeEnum GetValueType() const { return m_eType; }
    void* GetValue() { return m_pValue; }
    const void* GetValue() const { return m_pValue; }
    template <class T>
    T* GetValueAs() { return static_cast<T*>(m_pValue); }
    template <class T>
    const T* GetValueAs() const { return static_cast<const T*>(m_pValue); }

    // Nothing when unchanged; else deletes the value and creates one of the type
    // (none for 5).
    void SetValueType(EValueTypeEnum type);

    // Takes the source's type and copies its value (the value only: the lent
    // memory stays this container's).
    CTaAnimValueContainer& operator=(const CTaAnimValueContainer& other);

private:
    void CreateValue(EValueTypeEnum type);
    void DeleteValue();

    EValueTypeEnum m_eType = e_value_type_none;
    uint32_t m_inlineWord = 0; // storage of a float value
    void* m_pValue = nullptr;
    void* m_pMemory = nullptr; // lent by the owner, not owned
};

template <>
const ValueTypeInfosStruct& GetValueTypeInfos<float>();
template <>
const ValueTypeInfosStruct& GetValueTypeInfos<CTaVector3>();
template <>
const ValueTypeInfosStruct& GetValueTypeInfos<CTaQuaternion>();
template <>
const ValueTypeInfosStruct& GetValueTypeInfos<CTaAnimTransform>();
template <>
const ValueTypeInfosStruct& GetValueTypeInfos<CTaAnimValueContainer>();
