// CTaBasicVariant: one value of any of 22 plain types (matrices, vectors,
// colours, Euler angles and scalars) with its type tag, so that a member's
// value can be saved, compared and restored without knowing its C type.
//
// A fixed 68-byte record: a 32-bit type followed by 64 value bytes, of which
// the first ByteSize() are meaningful. Nothing is allocated; copies are flat.
// The type names are the texts that files and the editor use ("matrix4x4",
// "rgbaf", "bool", ...). The setters' argument structures are plain arrays of
// their components without padding, in the order x, y, z, w (vectors, Euler
// angles), r, g, b, a (colours) or row by row (matrices).
#pragma once

#include <cstdint>

class CTaBasicVariant
{
public:
    // Valid types are 0 to 21; e_invalid answers a name lookup that fails.
    enum EType : int32_t
    {
        e_invalid = -1,
        e_matrix4x4 = 0,
        e_matrix3x3 = 1,
        e_matrix2x2 = 2,
        e_vector4 = 3,
        e_ivector4 = 4,
        e_uvector4 = 5,
        e_bvector4 = 6,
        e_rgbaf = 7,
        e_vector3 = 8,
        e_eulerangles = 9,
        e_ivector3 = 10,
        e_uvector3 = 11,
        e_bvector3 = 12,
        e_rgbf = 13,
        e_vector2 = 14,
        e_ivector2 = 15,
        e_uvector2 = 16,
        e_bvector2 = 17,
        e_float = 18,
        e_int = 19,
        e_uint = 20,
        e_bool = 21,
        e_count = 22,
    };

    static constexpr int32_t max_value_byte_size = 64;

    // The setters' argument structures.
    struct BasicMat4x4 { float m[16]; };
    struct BasicMat3x3 { float m[9]; };
    struct BasicMat2x2 { float m[4]; };
    struct BasicFloat4 { float x, y, z, w; };
    struct BasicInt4 { int32_t x, y, z, w; };
    struct BasicUint4 { uint32_t x, y, z, w; };
    struct BasicBool4 { bool x, y, z, w; };
    struct BasicRGBAf { float r, g, b, a; };
    struct BasicFloat3 { float x, y, z; };
    struct BasicEulerAngles { float x, y, z; };
    struct BasicInt3 { int32_t x, y, z; };
    struct BasicUint3 { uint32_t x, y, z; };
    struct BasicBool3 { bool x, y, z; };
    struct BasicRGBf { float r, g, b; };
    struct BasicFloat2 { float x, y; };
    struct BasicInt2 { int32_t x, y; };
    struct BasicUint2 { uint32_t x, y; };
    struct BasicBool2 { bool x, y; };

    // Zero value bytes of type float (a variant is meaningful only after a
    // setter ran; the bytes are cleared so that copies never read garbage).
    CTaBasicVariant();
    CTaBasicVariant(const CTaBasicVariant& other) = default;
    // Copies the type and all 64 value bytes.
    CTaBasicVariant& operator=(const CTaBasicVariant& other) = default;

    // True when t, taken unsigned, is below 22.
    static bool IsValidEType(int32_t t) { return static_cast<uint32_t>(t) < static_cast<uint32_t>(e_count); }
    // The table values; t must be valid.
    static int32_t GetETypeByteSize(EType t) { return TypeSize[t]; }
    static const char* GetETypeName(EType t) { return TypeName[t]; }
    static EType GetETypeComponentScalarType(EType t) { return TypeComponentScalarType[t]; }
    static int32_t GetETypeNumComponents(EType t) { return TypeSize[t] / TypeSize[TypeComponentScalarType[t]]; }
    // The first type whose name equals text exactly (case-sensitive);
    // e_invalid when none does or text is null.
    static EType GetETypeEnumFromName(const char* text);

    // Each copies exactly the type's byte size and sets the type.
    void SetValue(const BasicMat4x4& v) { Set(e_matrix4x4, &v); }
    void SetValue(const BasicMat3x3& v) { Set(e_matrix3x3, &v); }
    void SetValue(const BasicMat2x2& v) { Set(e_matrix2x2, &v); }
    void SetValue(const BasicFloat4& v) { Set(e_vector4, &v); }
    void SetValue(const BasicInt4& v) { Set(e_ivector4, &v); }
    void SetValue(const BasicUint4& v) { Set(e_uvector4, &v); }
    void SetValue(const BasicBool4& v) { Set(e_bvector4, &v); }
    void SetValue(const BasicRGBAf& v) { Set(e_rgbaf, &v); }
    void SetValue(const BasicFloat3& v) { Set(e_vector3, &v); }
    void SetValue(const BasicEulerAngles& v) { Set(e_eulerangles, &v); }
    void SetValue(const BasicInt3& v) { Set(e_ivector3, &v); }
    void SetValue(const BasicUint3& v) { Set(e_uvector3, &v); }
    void SetValue(const BasicBool3& v) { Set(e_bvector3, &v); }
    void SetValue(const BasicRGBf& v) { Set(e_rgbf, &v); }
    void SetValue(const BasicFloat2& v) { Set(e_vector2, &v); }
    void SetValue(const BasicInt2& v) { Set(e_ivector2, &v); }
    void SetValue(const BasicUint2& v) { Set(e_uvector2, &v); }
    void SetValue(const BasicBool2& v) { Set(e_bvector2, &v); }
    void SetValue(float v) { Set(e_float, &v); }
    void SetValue(int32_t v) { Set(e_int, &v); }
    void SetValue(uint32_t v) { Set(e_uint, &v); }
    void SetValue(bool v) { Set(e_bool, &v); }

    // Sets the type to t and copies t's byte size from source. An invalid t
    // leaves the variant unchanged.
    void SetValueFromMemory(const void* source, EType t) { Set(t, source); }
    // Copies the stored type's byte size to destination.
    void MemoryCopyTo(void* destination) const;

    int32_t ByteSize() const { return IsValidEType(m_type) ? TypeSize[m_type] : 0; }
    EType GetEType() const { return m_type; }
    const void* GetConstDataPtr() const { return m_value; }
    void* GetMutableDataPtr() { return m_value; }

    static const char* const TypeName[e_count];
    static const int32_t TypeSize[e_count];
    static const EType TypeComponentScalarType[e_count];

private:
    void Set(EType t, const void* source);

    EType m_type;
    alignas(8) unsigned char m_value[max_value_byte_size];
};

static_assert(sizeof(CTaBasicVariant::BasicMat4x4) == 64);
static_assert(sizeof(CTaBasicVariant::BasicMat3x3) == 36);
static_assert(sizeof(CTaBasicVariant::BasicBool4) == 4);
static_assert(sizeof(CTaBasicVariant::BasicBool3) == 3);
static_assert(sizeof(CTaBasicVariant::BasicBool2) == 2);
static_assert(sizeof(CTaBasicVariant::BasicRGBAf) == 16);
static_assert(sizeof(CTaBasicVariant::BasicEulerAngles) == 12);
static_assert(sizeof(bool) == 1);
