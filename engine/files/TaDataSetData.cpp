/*
 * Builds, copies and exposes data-set entries that hold one member for every value type, with the
 * type tag saying which is current. A constructor sets the tag together with its value; the
 * setters change either one alone, so callers must keep the two in step. Copy construction and
 * assignment both go through CopyFrom, whose switch relies on the numeric order of EType. A new
 * type therefore needs a name in GetMaps, a place in that switch and a case in GetValueAddress.
 */
#include "files/TaDataSetData.h"

const STaEnum::SEntry& CTaData::EType::GetMaps()
{
    // The lambda fills the table before the static is published, so the language runs it once even
    // when threads race here, and the returned reference stays valid afterwards.
    static const STaEnum::SEntry s_maps = [] {
        STaEnum::SEntry maps;
        maps.AddPair(e_type_int, "type_int");
        maps.AddPair(e_type_float, "type_float");
        maps.AddPair(e_type_bool, "type_bool");
        maps.AddPair(e_type_string, "type_string");
        maps.AddPair(e_type_string_editable, "type_string_editable");
        maps.AddPair(e_type_vector2, "type_vector2");
        maps.AddPair(e_type_vector3, "type_vector3");
        maps.AddPair(e_type_vector4, "type_vector4");
        maps.AddPair(e_type_euler_angles, "type_euler_angles");
        maps.AddPair(e_type_color, "type_color");
        maps.AddPair(e_type_enum, "type_enum");
        maps.AddPair(e_type_object, "type_object");
        maps.AddPair(e_type_resource, "type_resource");
        maps.AddPair(e_type_array_resource, "type_array_resource");
        return maps;
    }();
    return s_maps;
}

CTaData::CTaData() = default;

CTaData::CTaData(const CTaIdentifier& identifier, int value)
    : m_identifier(identifier), m_type(EType::e_type_int), m_iValue(value)
{
}

CTaData::CTaData(const CTaIdentifier& identifier, float value)
    : m_identifier(identifier), m_type(EType::e_type_float), m_fValue(value)
{
}

CTaData::CTaData(const CTaIdentifier& identifier, bool value)
    : m_identifier(identifier), m_type(EType::e_type_bool), m_bValue(value)
{
}

// Text must arrive as a TTaString: a bare string literal would select the bool overload, because
// pointer to bool is a standard conversion and beats a user-defined one. The editable variant is
// reached only through SetType.
CTaData::CTaData(const CTaIdentifier& identifier, const TTaString<char>& value)
    : m_identifier(identifier), m_type(EType::e_type_string), m_sValue(value)
{
}

CTaData::CTaData(const CTaIdentifier& identifier, const CTaVector2& value)
    : m_identifier(identifier), m_type(EType::e_type_vector2), m_vVector2(value)
{
}

CTaData::CTaData(const CTaIdentifier& identifier, const CTaVector3& value)
    : m_identifier(identifier), m_type(EType::e_type_vector3), m_vVector3(value)
{
}

CTaData::CTaData(const CTaIdentifier& identifier, const CTaVector4& value)
    : m_identifier(identifier), m_type(EType::e_type_vector4), m_vVector4(value)
{
}

CTaData::CTaData(const CTaIdentifier& identifier, const CTaEulerAngles& value)
    : m_identifier(identifier), m_type(EType::e_type_euler_angles), m_EulerAngles(value)
{
}

CTaData::CTaData(const CTaIdentifier& identifier, const CTaRGBA<float>& value)
    : m_identifier(identifier), m_type(EType::e_type_color), m_Color(value)
{
}

// The index is stored unchecked; GetEnumValueName does the bounds test when the name is asked for.
CTaData::CTaData(const CTaIdentifier& identifier, const CTaArray<TTaString<char>>& names, int index)
    : m_identifier(identifier), m_type(EType::e_type_enum), m_iValue(index), m_aEnumNames(names)
{
}

CTaData::CTaData(const CTaIdentifier& identifier, const CTaIdentifier& subType)
    : m_identifier(identifier), m_type(EType::e_type_object), m_subType(subType)
{
}

CTaData::CTaData(const CTaIdentifier& identifier, CTaArray<CTaResource*> resources)
    : m_identifier(identifier), m_type(EType::e_type_array_resource), m_aResources(resources)
{
}

CTaData::CTaData(const CTaData& other)
{
    // Members that CopyFrom skips keep the defaults from the class definition.
    CopyFrom(other);
}

CTaData& CTaData::operator=(const CTaData& other)
{
    // Assignment leaves skipped members at their old values: a vector3 entry assigned over a float
    // entry holding 2.5 changes the type, yet GetValueFloat still returns 2.5.
    if (&other != this)
        CopyFrom(other);
    return *this;
}

void CTaData::CopyFrom(const CTaData& other)
{
    m_identifier = other.m_identifier;
    m_type = other.m_type;
    m_subType = other.m_subType;
    // Copies the pointer, not the bounds, so both entries then refer to one range object.
    m_pRange = other.m_pRange;

    // Each type copies its own value members and those of every later type;
    // an unknown type copies them all.
    int32_t type = other.m_type;
    // Only the local is replaced. A type of 20 is copied from the int case onwards, while m_type
    // keeps 20.
    if (type < EType::e_type_int || type > EType::e_type_array_resource)
        type = EType::e_type_int;
    switch (type)
    {
    case EType::e_type_int:
        m_iValue = other.m_iValue;
        [[fallthrough]];
    case EType::e_type_float:
        m_fValue = other.m_fValue;
        [[fallthrough]];
    case EType::e_type_bool:
        m_bValue = other.m_bValue;
        [[fallthrough]];
    case EType::e_type_string:
    case EType::e_type_string_editable:
        m_sValue = other.m_sValue;
        [[fallthrough]];
    case EType::e_type_vector2:
        m_vVector2 = other.m_vVector2;
        [[fallthrough]];
    case EType::e_type_vector3:
        m_vVector3 = other.m_vVector3;
        [[fallthrough]];
    case EType::e_type_vector4:
        m_vVector4 = other.m_vVector4;
        [[fallthrough]];
    case EType::e_type_euler_angles:
        m_EulerAngles = other.m_EulerAngles;
        [[fallthrough]];
    case EType::e_type_color:
        m_Color = other.m_Color;
        [[fallthrough]];
    case EType::e_type_enum:
        m_aEnumNames = other.m_aEnumNames;
        // Repeated from the int case because an enum entry enters the switch here and would
        // otherwise lose its selected index.
        m_iValue = other.m_iValue;
        [[fallthrough]];
    case EType::e_type_object:
        m_sObjectName = other.m_sObjectName;
        m_pObject = other.m_pObject;
        [[fallthrough]];
    case EType::e_type_resource:
        m_pResource = other.m_pResource;
        [[fallthrough]];
    // Type 13, the resource list, has no label of its own and lands here.
    default:
        m_aResources = other.m_aResources;
        break;
    }
}

const TTaString<char>& CTaData::GetEnumValueName() const
{
    // With three choices, index 2 gives the last name, while -1 and 3 give STR_EMPTY, a lasting
    // object that can be returned by reference.
    if (m_iValue < 0 || m_iValue >= m_aEnumNames.GetCount())
        return TTaString<char>::STR_EMPTY;
    return m_aEnumNames[m_iValue];
}

void CTaData::SetRange(int minimum, int maximum)
{
    // A fresh object replaces the shared one, so earlier copies keep their bounds: after
    // SetRange(0, 20) on a copy of a 0 to 10 entry, the original still reports 10. The current
    // value is not clamped.
    std::shared_ptr<SRange> range = std::make_shared<SRange>();
    range->minimum = minimum;
    range->maximum = maximum;
    m_pRange = std::move(range);
}

void* CTaData::GetValueAddress()
{
    // The caller must cast by type; for objects and resources the result is the address of the
    // pointer member, not the pointer itself. Unknown types give null too.
    switch (static_cast<int32_t>(m_type))
    {
    case EType::e_type_int:
    case EType::e_type_enum: return &m_iValue;
    case EType::e_type_float: return &m_fValue;
    case EType::e_type_bool: return &m_bValue;
    case EType::e_type_string:
    case EType::e_type_string_editable: return &m_sValue;
    case EType::e_type_vector2: return &m_vVector2;
    case EType::e_type_vector3: return &m_vVector3;
    case EType::e_type_vector4: return &m_vVector4;
    case EType::e_type_euler_angles: return &m_EulerAngles;
    case EType::e_type_color: return &m_Color;
    case EType::e_type_object: return &m_pObject;
    case EType::e_type_resource: return &m_pResource;
    default: return nullptr;
    }
}
