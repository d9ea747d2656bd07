/*
 * Captures the value of one published member when a snapshot is constructed and later exchanges it
 * with the member's current value. The constructor picks one of three stores by member type: text,
 * resource pointer or variant. For the variant types, ReadMember and WriteMember translate between
 * the record's typed accessors and raw bytes, and VariantTypeOf names the matching variant type.
 * BackUp makes the same choice from the copied record, so both switches must send a type to the
 * same store. SaveReflectionInformation builds the snapshots for a whole set of objects.
 */
#include "core/TaReflectionInformationSnapShot.h"

#include <cstring>

// The member types are copied byte for byte into the variant's value.
static_assert(sizeof(CTaRGBA<float>) == 16);
static_assert(sizeof(CTaVector2) == 8);
static_assert(sizeof(CTaVector3) == 12);
static_assert(sizeof(CTaVector4) == 16);
static_assert(sizeof(CTaMatrix22) == 16);
// Nine floats of four bytes make 36. Padding inside one of these types would change the number of
// bytes VariantAs copies out of the variant, so a changed layout must stop the build here.
static_assert(sizeof(CTaMatrix33) == 36);
static_assert(sizeof(CTaMatrix44) == 64);
static_assert(sizeof(CTaEulerAngles) == 12);

namespace ta_reflection_snapshot
{
// The variant type a member type is captured as; e_invalid when the member
// type is not captured in the variant.
CTaBasicVariant::EType VariantTypeOf(CTaReflectionInformation::EType type)
{
    // This switch, ReadMember and WriteMember must cover the same member types. BackUp skips a
    // type that yields e_invalid here, so a new type added only to the other two would be captured
    // but never restored.
    switch (type)
    {
    case CTaReflectionInformation::e_bool: return CTaBasicVariant::e_bool;
    case CTaReflectionInformation::e_int: return CTaBasicVariant::e_int;
    // An enumeration is held as its int32_t value, so it shares the integer variant; its table of
    // names stays in the record.
    case CTaReflectionInformation::e_enum: return CTaBasicVariant::e_int;
    case CTaReflectionInformation::e_float: return CTaBasicVariant::e_float;
    case CTaReflectionInformation::e_color: return CTaBasicVariant::e_rgbaf;
    case CTaReflectionInformation::e_vector2: return CTaBasicVariant::e_vector2;
    case CTaReflectionInformation::e_vector3: return CTaBasicVariant::e_vector3;
    case CTaReflectionInformation::e_vector4: return CTaBasicVariant::e_vector4;
    case CTaReflectionInformation::e_matrix22: return CTaBasicVariant::e_matrix2x2;
    case CTaReflectionInformation::e_matrix33: return CTaBasicVariant::e_matrix3x3;
    case CTaReflectionInformation::e_matrix44: return CTaBasicVariant::e_matrix4x4;
    case CTaReflectionInformation::e_euler: return CTaBasicVariant::e_eulerangles;
    default: return CTaBasicVariant::e_invalid;
    }
}

// Reads the member's current value into variant (type as VariantTypeOf).
void ReadMember(const CTaReflectionInformation& information, const void* object, CTaBasicVariant& variant)
{
    const CTaBasicVariant::EType variantType = VariantTypeOf(information.GetType());
    switch (information.GetType())
    {
    case CTaReflectionInformation::e_bool:
    {
        // The accessor returns by value, so a local is needed to have an address to pass on. The
        // colour, vector and matrix accessors return references, whose address is passed directly.
        const bool value = information.GetValueBool(object);
        variant.SetValueFromMemory(&value, variantType);
        break;
    }
    case CTaReflectionInformation::e_int:
    case CTaReflectionInformation::e_enum:
    {
        const int32_t value = information.GetValueInt(object);
        variant.SetValueFromMemory(&value, variantType);
        break;
    }
    case CTaReflectionInformation::e_float:
    {
        const float value = information.GetValueFloat(object);
        variant.SetValueFromMemory(&value, variantType);
        break;
    }
    case CTaReflectionInformation::e_color:
        variant.SetValueFromMemory(&information.GetValueColor(object), variantType);
        break;
    case CTaReflectionInformation::e_vector2:
        variant.SetValueFromMemory(&information.GetValueVector2(object), variantType);
        break;
    case CTaReflectionInformation::e_vector3:
        variant.SetValueFromMemory(&information.GetValueVector3(object), variantType);
        break;
    case CTaReflectionInformation::e_vector4:
        variant.SetValueFromMemory(&information.GetValueVector4(object), variantType);
        break;
    case CTaReflectionInformation::e_matrix22:
        variant.SetValueFromMemory(&information.GetValueMatrix22(object), variantType);
        break;
    case CTaReflectionInformation::e_matrix33:
        variant.SetValueFromMemory(&information.GetValueMatrix33(object), variantType);
        break;
    case CTaReflectionInformation::e_matrix44:
        variant.SetValueFromMemory(&information.GetValueMatrix44(object), variantType);
        break;
    case CTaReflectionInformation::e_euler:
        variant.SetValueFromMemory(&information.GetValueEulerAngles(object), variantType);
        break;
    // The variant stays as the caller passed it, which for both callers in this file means
    // default-constructed.
    default:
        break;
    }
}

// Copies the bytes out instead of casting the data pointer, so neither alignment nor aliasing
// matters. V must be the type ReadMember stored for this member, or one of the same size and
// layout, because nothing here checks the variant's type.
template <class V>
V VariantAs(const CTaBasicVariant& variant)
{
    V value;
    std::memcpy(static_cast<void*>(&value), variant.GetConstDataPtr(), sizeof(V));
    return value;
}

// Writes the variant's value into the member through the record.
void WriteMember(const CTaReflectionInformation& information, void* object, const CTaBasicVariant& variant)
{
    switch (information.GetType())
    {
    case CTaReflectionInformation::e_bool:
        // The stored bool is fetched as a byte and compared with zero, so a bool object is never
        // formed from raw bytes.
        information.SetValueBool(object, VariantAs<uint8_t>(variant) != 0);
        break;
    case CTaReflectionInformation::e_int:
        information.SetValueInt(object, VariantAs<int32_t>(variant));
        break;
    case CTaReflectionInformation::e_enum:
        information.SetValueEnum(object, VariantAs<int32_t>(variant));
        break;
    case CTaReflectionInformation::e_float:
        information.SetValueFloat(object, VariantAs<float>(variant));
        break;
    case CTaReflectionInformation::e_color:
        information.SetValueColor(object, VariantAs<CTaRGBA<float>>(variant));
        break;
    case CTaReflectionInformation::e_vector2:
        information.SetValueVector2(object, VariantAs<CTaVector2>(variant));
        break;
    case CTaReflectionInformation::e_vector3:
        information.SetValueVector3(object, VariantAs<CTaVector3>(variant));
        break;
    case CTaReflectionInformation::e_vector4:
        information.SetValueVector4(object, VariantAs<CTaVector4>(variant));
        break;
    case CTaReflectionInformation::e_matrix22:
        information.SetValueMatrix22(object, VariantAs<CTaMatrix22>(variant));
        break;
    case CTaReflectionInformation::e_matrix33:
        information.SetValueMatrix33(object, VariantAs<CTaMatrix33>(variant));
        break;
    case CTaReflectionInformation::e_matrix44:
        information.SetValueMatrix44(object, VariantAs<CTaMatrix44>(variant));
        break;
    case CTaReflectionInformation::e_euler:
        information.SetValueEulerAngles(object, VariantAs<CTaEulerAngles>(variant));
        break;
    default:
        break;
    }
}
} // namespace ta_reflection_snapshot

CTaReflectionInformationSnapShot::CTaReflectionInformationSnapShot() = default;

// The record is copied, so the snapshot does not depend on the caller's array staying alive. The
// object is kept by address and must still exist whenever BackUp runs.
CTaReflectionInformationSnapShot::CTaReflectionInformationSnapShot(const CTaReflectionInformation& information,
                                                                   void* object)
    : m_information(information), m_object(object)
{
    // With a null object nothing is read, and BackUp later stops at the same test.
    if (!object)
        return;
    switch (information.GetType())
    {
    case CTaReflectionInformation::e_string_editable:
        m_text = information.GetValueString(object);
        break;
    case CTaReflectionInformation::e_resource:
        m_resource = information.GetValueResource(object);
        break;
    default:
        ta_reflection_snapshot::ReadMember(information, object, m_value);
        break;
    }
}

// The members first receive their defaults, then the assignment operator copies everything, so the
// list of copied fields is kept in one place.
CTaReflectionInformationSnapShot::CTaReflectionInformationSnapShot(const CTaReflectionInformationSnapShot& other)
{
    *this = other;
}

CTaReflectionInformationSnapShot& CTaReflectionInformationSnapShot::operator=(
    const CTaReflectionInformationSnapShot& other)
{
    if (&other == this)
        return *this;
    // Both snapshots then refer to the same object and resource, but each holds its own saved
    // value, so BackUp on one leaves the other's saved value as it was.
    m_information = other.m_information;
    m_object = other.m_object;
    m_value = other.m_value;
    m_resource = other.m_resource;
    m_text = other.m_text;
    return *this;
}

CTaReflectionInformationSnapShot::~CTaReflectionInformationSnapShot() = default;

void CTaReflectionInformationSnapShot::BackUp()
{
    if (!m_object)
        return;
    switch (m_information.GetType())
    {
    case CTaReflectionInformation::e_string_editable:
    {
        // The current value has to be taken before the write, which would otherwise destroy it. It
        // must be a copy, since the accessor returns a reference to the text that the next line
        // replaces.
        TTaString<char> current = m_information.GetValueString(m_object);
        m_information.SetValueString(m_object, m_text);
        m_text = std::move(current);
        break;
    }
    case CTaReflectionInformation::e_resource:
    {
        // Only the pointer is exchanged; a null resource is saved and written back like any other.
        CTaResource* current = m_information.GetValueResource(m_object);
        m_information.SetValueResource(m_object, m_resource);
        m_resource = current;
        break;
    }
    default:
    {
        if (ta_reflection_snapshot::VariantTypeOf(m_information.GetType()) == CTaBasicVariant::e_invalid)
            break;
        // Example: an int saved as 5 now reads 8. The 8 goes into current, 5 is written to the
        // object and 8 becomes the saved value, so a second call brings 8 back.
        CTaBasicVariant current;
        ta_reflection_snapshot::ReadMember(m_information, m_object, current);
        ta_reflection_snapshot::WriteMember(m_information, m_object, m_value);
        m_value = current;
        break;
    }
    }
}

void CTaReflectionInformationSnapShot::SaveReflectionInformation(
    CTaArray<CTaArray<CTaReflectionInformation>>& informations, CTaArray<void*> objects,
    CTaArray<CTaReflectionInformationSnapShot*>& snapShots)
{
    // The shorter array sets the limit: three lists with two objects give two passes.
    const int32_t count = informations.GetCount() < objects.GetCount() ? informations.GetCount() : objects.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const CTaArray<CTaReflectionInformation>& records = informations[i];
        // A record of a type that is not captured, such as a title, still gets a snapshot, as does
        // a null object. Two lists of 4 and 2 records therefore append 6 snapshots, after whatever
        // snapShots already held.
        for (int32_t j = 0; j < records.GetCount(); ++j)
            snapShots.Add(new CTaReflectionInformationSnapShot(records[j], objects[i]));
    }
}
