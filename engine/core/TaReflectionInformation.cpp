/*
 * Describes one value of an object at run time and reads or writes it through untyped pointers.
 * Writes go through Store, which prefers a setter function to writing into memory; reads go
 * through ValueAddress, which picks a getter function, a fixed address or an offset into the
 * object. The typed methods only choose the C++ type for the access and none compares it with
 * m_type, so the caller must use the method that fits the value. The object and resource writers
 * also record in m_isNull whether the last value was empty.
 */
#include "core/TaReflectionInformation.h"

CTaReflectionInformation::CTaReflectionInformation() = default;

// The default, minimum and maximum arrive as untyped addresses and are stored without being looked
// at, so they must point to values of the type that the entry describes.
CTaReflectionInformation::CTaReflectionInformation(const CTaIdentifier& identifier, EType type, int32_t offset,
                                                   const void* defaultValue, const void* minValue,
                                                   const void* maxValue, SetterFunction setter, GetterFunction getter)
    : m_identifier(identifier), m_type(type), m_valueOffset(offset), m_defaultValue(defaultValue),
      m_minValue(minValue), m_maxValue(maxValue), m_setter(setter), m_getter(getter)
{
}

// As above, with a second identifier that qualifies the type.
CTaReflectionInformation::CTaReflectionInformation(const CTaIdentifier& identifier, EType type, int32_t offset,
                                                   const void* defaultValue, const void* minValue,
                                                   const void* maxValue, const CTaIdentifier& subType,
                                                   SetterFunction setter, GetterFunction getter)
    : m_identifier(identifier), m_type(type), m_subType(subType), m_valueOffset(offset),
      m_defaultValue(defaultValue), m_minValue(minValue), m_maxValue(maxValue), m_setter(setter), m_getter(getter)
{
}

// The type is always e_enum here. A null enumeration is accepted and leaves the entry without a
// table; otherwise the address of the enumeration's own table is kept, so that table must stay
// alive as long as the entry and its copies.
CTaReflectionInformation::CTaReflectionInformation(const CTaIdentifier& identifier, int32_t offset,
                                                   const void* defaultValue, const void* minValue,
                                                   const void* maxValue, const STaEnum* enumeration,
                                                   SetterFunction setter, GetterFunction getter)
    : m_identifier(identifier), m_type(e_enum), m_enumTable(enumeration ? &enumeration->GetInstanceMaps() : nullptr),
      m_valueOffset(offset), m_defaultValue(defaultValue), m_minValue(minValue), m_maxValue(maxValue),
      m_setter(setter), m_getter(getter)
{
}

// Takes the enum table directly; only its address is kept, so the table must outlive the entry.
CTaReflectionInformation::CTaReflectionInformation(const CTaIdentifier& identifier, int32_t offset,
                                                   const void* defaultValue, const void* minValue,
                                                   const void* maxValue, const STaEnum::SEntry* table,
                                                   SetterFunction setter, GetterFunction getter)
    : m_identifier(identifier), m_type(e_enum), m_enumTable(table), m_valueOffset(offset),
      m_defaultValue(defaultValue), m_minValue(minValue), m_maxValue(maxValue), m_setter(setter), m_getter(getter)
{
}

// For a value made of parts: the parts are described by subInformations, and no default or limits
// are passed in.
CTaReflectionInformation::CTaReflectionInformation(const CTaIdentifier& identifier, EType type, int32_t offset,
                                                   const CTaArray<CTaReflectionInformation>& subInformations,
                                                   SetterFunction setter, GetterFunction getter)
    : m_identifier(identifier), m_type(type), m_valueOffset(offset), m_subInformations(subInformations),
      m_setter(setter), m_getter(getter)
{
}

// The members are first set to their defaults and then overwritten by the assignment operator, so
// that the list of members to copy exists once.
CTaReflectionInformation::CTaReflectionInformation(const CTaReflectionInformation& other)
{
    *this = other;
}

// Written out member by member: a member added to the class must be added here too, or both
// assignment and copy construction will silently leave it out.
CTaReflectionInformation& CTaReflectionInformation::operator=(const CTaReflectionInformation& other)
{
    if (&other == this)
        return *this;
    m_userList1 = other.m_userList1;
    m_userList2 = other.m_userList2;
    m_identifier = other.m_identifier;
    m_type = other.m_type;
    m_subType = other.m_subType;
    m_enumTable = other.m_enumTable;
    m_valueOffset = other.m_valueOffset;
    // The copy refers to the same fixed address as its source, so both entries read the same
    // variable.
    m_valueAddress = other.m_valueAddress;
    m_defaultValue = other.m_defaultValue;
    m_minValue = other.m_minValue;
    m_maxValue = other.m_maxValue;
    m_subInformations = other.m_subInformations;
    m_isNull = other.m_isNull;
    m_setter = other.m_setter;
    m_getter = other.m_getter;
    return *this;
}

CTaReflectionInformation::~CTaReflectionInformation() = default;

// The texts are literals, so the caller must not free them. A type not listed gives null, which
// has to be tested before the result is used as a string.
const char* CTaReflectionInformation::GetTypeText(EType type)
{
    switch (type)
    {
    case e_sub_object: return "sub_object";
    case e_bool: return "bool";
    case e_int: return "int";
    case e_float: return "float";
    case e_color: return "color";
    case e_vector2: return "vector2";
    case e_vector3: return "vector3";
    case e_vector4: return "vector4";
    case e_matrix22: return "matrix22";
    case e_matrix33: return "matrix33";
    case e_matrix44: return "matrix44";
    case e_euler: return "euler";
    case e_enum: return "enum";
    case e_string: return "string";
    case e_string_editable: return "string_editable";
    case e_resource: return "resource";
    default: return nullptr;
    }
}

// The order matters: a getter wins over a fixed address, and that wins over the offset. In the
// first two cases m_valueOffset plays no part, and with a fixed address the object is not looked
// at either.
const void* CTaReflectionInformation::ValueAddress(const void* object) const
{
    // The getter returns the address of the value, not the value. That address must remain good
    // after the call, because several readers hand out references to it.
    if (m_getter)
        return m_getter(object);
    if (m_valueAddress)
        return m_valueAddress;
    // The offset counts bytes, hence the cast: an object at 0x1000 with offset 24 gives 0x1018.
    return static_cast<const unsigned char*>(object) + m_valueOffset;
}

// V is deduced from the argument of each SetValue method and fixes how many bytes are written or
// which assignment operator runs. For a direct write, an object of exactly that type must already
// exist at the address.
template <class V>
void CTaReflectionInformation::Store(void* object, const V& value) const
{
    if (m_setter)
    {
        // The setter gets the address of the caller's argument, so it must copy the value before
        // it returns. It replaces the direct write altogether.
        m_setter(object, &value);
        return;
    }
    *static_cast<V*>(MutableValueAddress(object)) = value;
}

// --- writing -------------------------------------------------------------------

void CTaReflectionInformation::SetValueBool(void* object, bool value) const { Store(object, value); }
void CTaReflectionInformation::SetValueInt(void* object, int32_t value) const { Store(object, value); }
void CTaReflectionInformation::SetValueUInt(void* object, uint32_t value) const { Store(object, value); }
// Enum values are stored as 32-bit integers, so the enum behind the entry must have that size. The
// enum table is not consulted: a number without an entry in it is stored as well.
void CTaReflectionInformation::SetValueEnum(void* object, int32_t value) const { Store(object, value); }
void CTaReflectionInformation::SetValueDataSetEnum(void* object, int32_t value) const { Store(object, value); }
void CTaReflectionInformation::SetValueInt64(void* object, int64_t value) const { Store(object, value); }
void CTaReflectionInformation::SetValueUInt64(void* object, uint64_t value) const { Store(object, value); }
void CTaReflectionInformation::SetValueUUID(void* object, const taUUID& value) const { Store(object, value); }
void CTaReflectionInformation::SetValueFloat(void* object, float value) const { Store(object, value); }
void CTaReflectionInformation::SetValueColor(void* object, const CTaRGBA<float>& value) const { Store(object, value); }
void CTaReflectionInformation::SetValueVector2(void* object, const CTaVector2& value) const { Store(object, value); }
void CTaReflectionInformation::SetValueVector3(void* object, const CTaVector3& value) const { Store(object, value); }
void CTaReflectionInformation::SetValueVector4(void* object, const CTaVector4& value) const { Store(object, value); }
void CTaReflectionInformation::SetValueMatrix22(void* object, const CTaMatrix22& value) const { Store(object, value); }
void CTaReflectionInformation::SetValueMatrix33(void* object, const CTaMatrix33& value) const { Store(object, value); }
void CTaReflectionInformation::SetValueMatrix44(void* object, const CTaMatrix44& value) const { Store(object, value); }

void CTaReflectionInformation::SetValueEulerAngles(void* object, const CTaEulerAngles& value) const
{
    Store(object, value);
}

// Uses the string's own assignment, so the target must be a constructed string and not raw memory.
void CTaReflectionInformation::SetValueString(void* object, const TTaString<char>& value) const
{
    Store(object, value);
}

void CTaReflectionInformation::SetValueWString(void* object, const TTaString<wchar_t>& value) const
{
    Store(object, value);
}

// V is a pointer type here, so a setter receives the address of the pointer, unlike the one for a
// resource below.
void CTaReflectionInformation::SetValueObject(void* object, CTaManaged* value) const
{
    Store(object, value);
    // The flag belongs to this entry and not to the object: after writing null to one object and a
    // pointer to another, it is false. It changes although the method is const, so threads sharing
    // an entry share this state.
    m_isNull = value == nullptr;
}

void CTaReflectionInformation::SetValueResource(void* object, CTaResource* value) const
{
    // The resource setter takes the pointer itself, not its address.
    if (m_setter)
        m_setter(object, value);
    else
        *static_cast<CTaResource**>(MutableValueAddress(object)) = value;
    // Follows the value passed in, whatever a setter did with it.
    m_isNull = value == nullptr;
}

void CTaReflectionInformation::SetValueResourceArray(void* object, const CTaArray<CTaResource*>& value) const
{
    Store(object, value);
    // For an array, null means that it has no elements.
    m_isNull = value.IsEmpty();
}

// --- reading -------------------------------------------------------------------

bool CTaReflectionInformation::GetValueBool(const void* object) const
{
    // The cast is unchecked: the address must hold a bool, whichever of the three sources it came
    // from.
    return *static_cast<const bool*>(ValueAddress(object));
}

int32_t CTaReflectionInformation::GetValueInt(const void* object) const
{
    return *static_cast<const int32_t*>(ValueAddress(object));
}

uint32_t CTaReflectionInformation::GetValueUInt(const void* object) const
{
    return *static_cast<const uint32_t*>(ValueAddress(object));
}

// Same 32-bit access as for integers, matching how SetValueEnum stores the value.
int32_t CTaReflectionInformation::GetValueEnum(const void* object) const { return GetValueInt(object); }
int32_t CTaReflectionInformation::GetValueDataSetEnum(const void* object) const { return GetValueInt(object); }

int64_t CTaReflectionInformation::GetValueInt64(const void* object) const
{
    return *static_cast<const int64_t*>(ValueAddress(object));
}

uint64_t CTaReflectionInformation::GetValueUInt64(const void* object) const
{
    return *static_cast<const uint64_t*>(ValueAddress(object));
}

// Returns a reference to the value in place, without a copy. It shows later writes to that value
// and must not be used once the storage is gone; the same holds for the other readers that return
// references.
const taUUID& CTaReflectionInformation::GetValueUUID(const void* object) const
{
    return *static_cast<const taUUID*>(ValueAddress(object));
}

float CTaReflectionInformation::GetValueFloat(const void* object) const
{
    return *static_cast<const float*>(ValueAddress(object));
}

const CTaRGBA<float>& CTaReflectionInformation::GetValueColor(const void* object) const
{
    return *static_cast<const CTaRGBA<float>*>(ValueAddress(object));
}

const CTaVector2& CTaReflectionInformation::GetValueVector2(const void* object) const
{
    return *static_cast<const CTaVector2*>(ValueAddress(object));
}

const CTaVector3& CTaReflectionInformation::GetValueVector3(const void* object) const
{
    return *static_cast<const CTaVector3*>(ValueAddress(object));
}

const CTaVector4& CTaReflectionInformation::GetValueVector4(const void* object) const
{
    return *static_cast<const CTaVector4*>(ValueAddress(object));
}

const CTaMatrix22& CTaReflectionInformation::GetValueMatrix22(const void* object) const
{
    return *static_cast<const CTaMatrix22*>(ValueAddress(object));
}

const CTaMatrix33& CTaReflectionInformation::GetValueMatrix33(const void* object) const
{
    return *static_cast<const CTaMatrix33*>(ValueAddress(object));
}

const CTaMatrix44& CTaReflectionInformation::GetValueMatrix44(const void* object) const
{
    return *static_cast<const CTaMatrix44*>(ValueAddress(object));
}

const CTaEulerAngles& CTaReflectionInformation::GetValueEulerAngles(const void* object) const
{
    return *static_cast<const CTaEulerAngles*>(ValueAddress(object));
}

const TTaString<char>& CTaReflectionInformation::GetValueString(const void* object) const
{
    return *static_cast<const TTaString<char>*>(ValueAddress(object));
}

const TTaString<wchar_t>& CTaReflectionInformation::GetValueWString(const void* object) const
{
    return *static_cast<const TTaString<wchar_t>*>(ValueAddress(object));
}

CTaManaged* CTaReflectionInformation::GetValueObject(const void* object) const
{
    // ValueAddress gives the place where the pointer is stored, so one more dereference yields the
    // pointer itself. The result may be null, and m_isNull is not updated by reading.
    return *static_cast<CTaManaged* const*>(ValueAddress(object));
}

CTaResource* CTaReflectionInformation::GetValueResource(const void* object) const
{
    // A getter must return the address of the resource pointer here, although the setter takes the
    // pointer directly.
    return *static_cast<CTaResource* const*>(ValueAddress(object));
}

const CTaArray<CTaResource*>& CTaReflectionInformation::GetValueResourceArray(const void* object) const
{
    return *static_cast<const CTaArray<CTaResource*>*>(ValueAddress(object));
}

// Searches from the front, so the first of several entries with the same identifier wins. Only the
// array itself is searched, not the sub-informations of its entries.
bool TaFindReflectionInformation(const CTaIdentifier& identifier, const CTaArray<CTaReflectionInformation>& array,
                                 CTaReflectionInformation& found)
{
    for (int32_t i = 0; i < array.GetCount(); ++i)
    {
        if (array[i].GetIdentifier() == identifier)
        {
            // The caller gets a copy: changing it leaves the array's entry as it is. When nothing
            // matches, found keeps its earlier content, so the return value must be checked.
            found = array[i];
            return true;
        }
    }
    return false;
}
