// CTaData: one entry of a data set -- a named, typed value. Data-set
// definitions (CTaDataSetResource) hold the entries with their defaults; each
// data-set instance (CTaDataSetInstance) holds its own copies with the
// current values.
//
// The entry carries a member for every value type and uses the ones of its
// type (see CTaData::EType). Integer entries read from a definition also carry
// their allowed range; the range is shared by the entry and all its copies and
// freed with the last of them. Copying an entry copies its texts and arrays
// (a few allocations); the object and resources it refers to are not owned.
#pragma once

#include "core/TaArray.h"
#include "core/TaEnum.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/TaVector4.h"

#include <cstdint>
#include <memory>

class CTaManaged;
class CTaResource;

class CTaData
{
public:
    // The value type of an entry, with its names ("type_int", ...).
    struct EType : public TTaEnum<EType>
    {
        enum EValue : int32_t
        {
            e_type_int = 0,             // int value, with a range from definitions
            e_type_float = 1,           // float value
            e_type_bool = 2,            // bool value
            e_type_string = 3,          // text
            e_type_string_editable = 4, // text
            e_type_vector2 = 5,
            e_type_vector3 = 6,
            e_type_vector4 = 7,
            e_type_euler_angles = 8,
            e_type_color = 9,
            e_type_enum = 10,           // the choices, and the int value as the selected index
            e_type_object = 11,         // sub-type, object name, object
            e_type_resource = 12,       // sub-type, resource
            e_type_array_resource = 13  // resource list
        };

        EType() = default;
        EType(int32_t value) : m_value(value) {}
        operator int32_t() const { return m_value; }

        // The table, built on first use.
        static const STaEnum::SEntry& GetMaps();

        int32_t m_value = e_type_int;
    };

    // The allowed range of an integer entry.
    struct SRange
    {
        int32_t minimum = 0;
        int32_t maximum = 0;
    };

    // Default identifier, type int, every value zero or empty.
    CTaData();
    CTaData(const CTaIdentifier& identifier, int value);
    CTaData(const CTaIdentifier& identifier, float value);
    CTaData(const CTaIdentifier& identifier, bool value);
    CTaData(const CTaIdentifier& identifier, const TTaString<char>& value);
    CTaData(const CTaIdentifier& identifier, const CTaVector2& value);
    CTaData(const CTaIdentifier& identifier, const CTaVector3& value);
    CTaData(const CTaIdentifier& identifier, const CTaVector4& value);
    CTaData(const CTaIdentifier& identifier, const CTaEulerAngles& value);
    CTaData(const CTaIdentifier& identifier, const CTaRGBA<float>& value);
    // An enumeration: a copy of the choices and the selected index.
    CTaData(const CTaIdentifier& identifier, const CTaArray<TTaString<char>>& names, int index);
    // An object reference of that sub-type, with no object.
    CTaData(const CTaIdentifier& identifier, const CTaIdentifier& subType);
    // A resource list (the pointers of the array).
    CTaData(const CTaIdentifier& identifier, CTaArray<CTaResource*> resources);

    // Copy the identifier, type, sub-type and range, then the value members of
    // the entry's type and of every type after it in EType's order (an int
    // entry copies every value member, a resource-list entry only the list).
    CTaData(const CTaData& other);
    CTaData& operator=(const CTaData& other);
    virtual ~CTaData() = default;

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const CTaIdentifier& identifier) { m_identifier = identifier; }
    const EType& GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = EType(type); }
    const CTaIdentifier& GetSubType() const { return m_subType; }
    void SetSubType(const CTaIdentifier& subType) { m_subType = subType; }

    int GetValueInt() const { return m_iValue; }
    void SetValueInt(int value) { m_iValue = value; }
    float GetValueFloat() const { return m_fValue; }
    void SetValueFloat(float value) { m_fValue = value; }
    bool GetValueBool() const { return m_bValue; }
    void SetValueBool(bool value) { m_bValue = value; }
    const TTaString<char>& GetValueString() const { return m_sValue; }
    void SetValueString(const TTaString<char>& value) { m_sValue = value; }
    const CTaVector2& GetValueVector2() const { return m_vVector2; }
    void SetValueVector2(const CTaVector2& value) { m_vVector2 = value; }
    const CTaVector3& GetValueVector3() const { return m_vVector3; }
    void SetValueVector3(const CTaVector3& value) { m_vVector3 = value; }
    const CTaVector4& GetValueVector4() const { return m_vVector4; }
    void SetValueVector4(const CTaVector4& value) { m_vVector4 = value; }
    const CTaEulerAngles& GetValueEulerAngles() const { return m_EulerAngles; }
    void SetValueEulerAngles(const CTaEulerAngles& value) { m_EulerAngles = value; }
    const CTaRGBA<float>& GetValueColor() const { return m_Color; }
    void SetValueColor(const CTaRGBA<float>& value) { m_Color = value; }

    // Enumerations: the choices and the selected index (the int value).
    const CTaArray<TTaString<char>>& GetEnumNames() const { return m_aEnumNames; }
    CTaArray<TTaString<char>>& GetEnumNames() { return m_aEnumNames; }
    int GetEnumIndex() const { return m_iValue; }
    void SetEnumIndex(int index) { m_iValue = index; }
    // The selected choice; the empty text when the index is outside the choices.
    const TTaString<char>& GetEnumValueName() const;

    const TTaString<char>& GetObjectName() const { return m_sObjectName; }
    void SetObjectName(const TTaString<char>& name) { m_sObjectName = name; }
    CTaManaged* GetObject() const { return m_pObject; }
    void SetObject(CTaManaged* object) { m_pObject = object; }
    CTaResource* GetResource() const { return m_pResource; }
    void SetResource(CTaResource* resource) { m_pResource = resource; }
    const CTaArray<CTaResource*>& GetResourceList() const { return m_aResources; }
    CTaArray<CTaResource*>& GetResourceList() { return m_aResources; }

    // Where the entry keeps a value of its type (the int for enumerations,
    // the pointers for objects and resources); null for resource lists.
    void* GetValueAddress();

    // Integer entries from a definition: the range bounds; null otherwise.
    const int* GetMinimum() const { return m_pRange ? &m_pRange->minimum : nullptr; }
    const int* GetMaximum() const { return m_pRange ? &m_pRange->maximum : nullptr; }
    void SetRange(int minimum, int maximum);

private:
    void CopyFrom(const CTaData& other);

    CTaIdentifier m_identifier;
    EType m_type;
    CTaIdentifier m_subType;
    int m_iValue = 0;
    float m_fValue = 0.0f;
    bool m_bValue = false;
    TTaString<char> m_sValue;
    CTaVector2 m_vVector2{0.0f, 0.0f};
    CTaVector3 m_vVector3;
    CTaVector4 m_vVector4{0.0f, 0.0f, 0.0f, 0.0f};
    CTaEulerAngles m_EulerAngles;
    CTaRGBA<float> m_Color{0.0f, 0.0f, 0.0f, 0.0f};
    CTaArray<TTaString<char>> m_aEnumNames;
    CTaArray<CTaResource*> m_aResources;
    TTaString<char> m_sObjectName;
    CTaManaged* m_pObject = nullptr;
    CTaResource* m_pResource = nullptr;
    // Shared with the entry's copies; null for entries without a range.
    std::shared_ptr<const SRange> m_pRange;
};
