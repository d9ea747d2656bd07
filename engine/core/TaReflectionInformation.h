// CTaReflectionInformation: one published member of a class -- its name,
// its type and how to reach it inside an object (a byte offset, or a setter
// and a getter function). A class publishes its members as an array of
// these records; the editor builds its property sheets from the array, play
// mode saves and restores objects through it (CTaReflectionInformationSnapShot)
// and script trees store the values by name (files/TaReflectedValues.h).
//
// Publishing: a class overrides GetReflectionInformationArray with a
// function-static array built on the first call. The array starts as a copy
// of the parent class's array (inherited members first, in the parent's
// order) and then receives the class's own records in declaration order;
// records of type e_title interleave group titles with the members.
//
// Access: every value accessor is const on the record and takes the object's
// address as void* (the address the offsets are relative to). A setter, when
// present, replaces the offset entirely; a getter returns the address of the
// current value. Offsets are byte offsets (32-bit) from the object's address;
// pointers (objects, resources) are held in pointer-sized members.
//
// Cost: a record is about 150 bytes with three arrays that allocate nothing
// until used; copying a record copies its sub-informations deeply.
#pragma once

#include "core/TaArray.h"
#include "core/TaEnum.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaMatrix22.h"
#include "math/TaMatrix33.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/TaVector4.h"

#include <cstdint>

#include <cstddef>

class CTaManaged;
class CTaResource;

// The byte offset of a data member inside Class, as a record's offset. The
// published classes are polymorphic, for which offsetof is only
// conditionally supported by the standard; the compilers this engine builds
// with compute it exactly for classes without virtual bases, so the warning
// is silenced here, in one place. Usable inside functions (the arrays of
// records are built in function bodies).
#define TA_REFLECTION_OFFSET(Class, member)                                                            \
    (__extension__({                                                                                   \
        _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")       \
        const int32_t taReflectionOffset_ = static_cast<int32_t>(offsetof(Class, member));             \
        _Pragma("GCC diagnostic pop") taReflectionOffset_;                                             \
    }))

// A 16-byte universally unique identifier, as stored in a member.
struct taUUID
{
    uint8_t bytes[16];
};
static_assert(sizeof(taUUID) == 16);

class CTaReflectionInformation
{
public:
    // The member's type. The comments give the text that script trees use
    // for it ("-" when the type is never written).
    enum EType : int32_t
    {
        e_title = 0,            // -                 a group title; no value
        e_sub_object = 1,       // "sub_object"      an embedded structure (sub-informations)
        e_bool = 2,             // "bool"            bool (1 byte)
        e_int = 3,              // "int"             int32_t
        e_uint = 4,             // -                 uint32_t
        e_int64 = 5,            // -                 int64_t
        e_uint64 = 6,           // -                 uint64_t
        e_float = 7,            // "float"           float
        e_color = 9,            // "color"           CTaRGBA<float>
        e_vector2 = 10,         // "vector2"         CTaVector2
        e_vector3 = 11,         // "vector3"         CTaVector3
        e_vector4 = 12,         // "vector4"         CTaVector4
        e_matrix22 = 13,        // "matrix22"        CTaMatrix22
        e_matrix33 = 14,        // "matrix33"        CTaMatrix33
        e_matrix44 = 15,        // "matrix44"        CTaMatrix44
        e_euler = 16,           // "euler"           CTaEulerAngles
        e_enum = 17,            // "enum"            int32_t named by the enumeration table
        e_string = 18,          // "string"          TTaString<char>, shown read-only
        e_string_editable = 19, // "string_editable" TTaString<char>, editable
        e_wstring = 20,         // -                 TTaString<wchar_t>, shown read-only
        e_wstring_editable = 21,// -                 TTaString<wchar_t>, editable
        e_resource = 26,        // "resource"        CTaResource*; sub type = resource type
        e_object = 27,          // -                 CTaManaged*; sub type = object type
    };

    // Writes the value at `value` into the object. The resource setter alone
    // receives the resource pointer itself as `value`; every other setter
    // receives the address of the value (for objects, the address of the
    // CTaManaged* pointer).
    typedef void (*SetterFunction)(void* object, const void* value);
    // The address of the object's current value.
    typedef const void* (*GetterFunction)(const void* object);

    // No name, type e_int, default sub type, no table, offset 0, no
    // pointers, no functions.
    CTaReflectionInformation();
    CTaReflectionInformation(const CTaIdentifier& identifier, EType type, int32_t offset, const void* defaultValue,
                             const void* minValue, const void* maxValue, SetterFunction setter,
                             GetterFunction getter);
    CTaReflectionInformation(const CTaIdentifier& identifier, EType type, int32_t offset, const void* defaultValue,
                             const void* minValue, const void* maxValue, const CTaIdentifier& subType,
                             SetterFunction setter, GetterFunction getter);
    // Type e_enum with the table the enumeration object publishes.
    CTaReflectionInformation(const CTaIdentifier& identifier, int32_t offset, const void* defaultValue,
                             const void* minValue, const void* maxValue, const STaEnum* enumeration,
                             SetterFunction setter, GetterFunction getter);
    // Type e_enum with the given table.
    CTaReflectionInformation(const CTaIdentifier& identifier, int32_t offset, const void* defaultValue,
                             const void* minValue, const void* maxValue, const STaEnum::SEntry* table,
                             SetterFunction setter, GetterFunction getter);
    // An embedded structure described by subInformations (copied); the value
    // pointers are null.
    CTaReflectionInformation(const CTaIdentifier& identifier, EType type, int32_t offset,
                             const CTaArray<CTaReflectionInformation>& subInformations, SetterFunction setter,
                             GetterFunction getter);

    // Copy every field, the user lists and the sub-informations element by
    // element; assigning a record to itself does nothing.
    CTaReflectionInformation(const CTaReflectionInformation& other);
    CTaReflectionInformation& operator=(const CTaReflectionInformation& other);
    virtual ~CTaReflectionInformation();

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    EType GetType() const { return m_type; }
    const CTaIdentifier& GetSubType() const { return m_subType; }
    const STaEnum::SEntry* GetEnumReflexionInformation() const { return m_enumTable; }
    int32_t GetValueOffset() const { return m_valueOffset; }
    const void* GetDefaultValue() const { return m_defaultValue; }
    const void* GetMinValue() const { return m_minValue; }
    const void* GetMaxValue() const { return m_maxValue; }
    const CTaArray<CTaReflectionInformation>& GetSubReflectionInformation() const { return m_subInformations; }
    SetterFunction GetSetter() const { return m_setter; }
    GetterFunction GetGetter() const { return m_getter; }
    // True at construction; the object and resource setters keep it in step
    // with the last value written (true for null).
    bool IsNull() const { return m_isNull; }
    void SetIsNull(bool isNull) const { m_isNull = isNull; }

    // Lists kept for the editor (its widgets and generated name lists); the
    // engine copies and frees them but never fills or reads them.
    CTaArray<void*>& GetUserList1() { return m_userList1; }
    CTaArray<void*>& GetUserList2() { return m_userList2; }

    // The type text script trees use; null for the types never written.
    static const char* GetTypeText(EType type);

    // The embedded structure: the object's address plus the offset (never
    // through the getter).
    void* GetValueSubObject(void* object) const
    {
        return m_valueAddress ? m_valueAddress : static_cast<unsigned char*>(object) + m_valueOffset;
    }
    // A value that does not lie inside its owner (a data-set value in its
    // instance's separate array) is reached by its own address, which then
    // stands for owner + offset in every read and write; null (the default)
    // goes back to the offset.
    void SetValueAddress(void* address) { m_valueAddress = address; }
    void* GetValueAddress() const { return m_valueAddress; }

    // --- writing a value ------------------------------------------------------
    void SetValueBool(void* object, bool value) const;
    void SetValueInt(void* object, int32_t value) const;
    void SetValueUInt(void* object, uint32_t value) const;
    void SetValueEnum(void* object, int32_t value) const;
    void SetValueDataSetEnum(void* object, int32_t value) const;
    void SetValueInt64(void* object, int64_t value) const;
    void SetValueUInt64(void* object, uint64_t value) const;
    void SetValueUUID(void* object, const taUUID& value) const;
    void SetValueFloat(void* object, float value) const;
    void SetValueColor(void* object, const CTaRGBA<float>& value) const;
    void SetValueVector2(void* object, const CTaVector2& value) const;
    void SetValueVector3(void* object, const CTaVector3& value) const;
    void SetValueVector4(void* object, const CTaVector4& value) const;
    void SetValueMatrix22(void* object, const CTaMatrix22& value) const;
    void SetValueMatrix33(void* object, const CTaMatrix33& value) const;
    void SetValueMatrix44(void* object, const CTaMatrix44& value) const;
    void SetValueEulerAngles(void* object, const CTaEulerAngles& value) const;
    void SetValueString(void* object, const TTaString<char>& value) const;
    void SetValueWString(void* object, const TTaString<wchar_t>& value) const;
    // These three also set the null flag: true for a null (or empty) value.
    void SetValueObject(void* object, CTaManaged* value) const;
    void SetValueResource(void* object, CTaResource* value) const;
    void SetValueResourceArray(void* object, const CTaArray<CTaResource*>& value) const;

    // --- reading a value ------------------------------------------------------
    bool GetValueBool(const void* object) const;
    int32_t GetValueInt(const void* object) const;
    uint32_t GetValueUInt(const void* object) const;
    int32_t GetValueEnum(const void* object) const;
    int32_t GetValueDataSetEnum(const void* object) const;
    int64_t GetValueInt64(const void* object) const;
    uint64_t GetValueUInt64(const void* object) const;
    const taUUID& GetValueUUID(const void* object) const;
    float GetValueFloat(const void* object) const;
    const CTaRGBA<float>& GetValueColor(const void* object) const;
    const CTaVector2& GetValueVector2(const void* object) const;
    const CTaVector3& GetValueVector3(const void* object) const;
    const CTaVector4& GetValueVector4(const void* object) const;
    const CTaMatrix22& GetValueMatrix22(const void* object) const;
    const CTaMatrix33& GetValueMatrix33(const void* object) const;
    const CTaMatrix44& GetValueMatrix44(const void* object) const;
    const CTaEulerAngles& GetValueEulerAngles(const void* object) const;
    const TTaString<char>& GetValueString(const void* object) const;
    const TTaString<wchar_t>& GetValueWString(const void* object) const;
    CTaManaged* GetValueObject(const void* object) const;
    CTaResource* GetValueResource(const void* object) const;
    const CTaArray<CTaResource*>& GetValueResourceArray(const void* object) const;

private:
    // The address a read goes to: the getter's answer, else object + offset.
    const void* ValueAddress(const void* object) const;
    // Where a write without setter goes.
    void* MutableValueAddress(void* object) const
    {
        return m_valueAddress ? m_valueAddress : static_cast<unsigned char*>(object) + m_valueOffset;
    }
    // Writes through the setter (given the value's address) or by assignment.
    template <class V>
    void Store(void* object, const V& value) const;

    CTaArray<void*> m_userList1;
    CTaArray<void*> m_userList2;
    CTaIdentifier m_identifier;
    EType m_type = e_int;
    CTaIdentifier m_subType;
    const STaEnum::SEntry* m_enumTable = nullptr;
    int32_t m_valueOffset = 0;
    void* m_valueAddress = nullptr;
    const void* m_defaultValue = nullptr;
    const void* m_minValue = nullptr;
    const void* m_maxValue = nullptr;
    CTaArray<CTaReflectionInformation> m_subInformations;
    mutable bool m_isNull = true;
    SetterFunction m_setter = nullptr;
    GetterFunction m_getter = nullptr;
};

// Copies the first record whose identifier equals identifier into found and
// returns true; false (found untouched) when none does.
bool TaFindReflectionInformation(const CTaIdentifier& identifier, const CTaArray<CTaReflectionInformation>& array,
                                 CTaReflectionInformation& found);
