/*
 * Holds the type tables of the variant and the code that copies values by them. All three tables
 * are indexed by EType, so their entries must stay in the enum's order. Set and MemoryCopyTo take
 * their byte counts from TypeSize.
 */
#include "core/TaBasicVariant.h"

#include "core/TaStringPrimitives.h"

#include <cstring>

const char* const CTaBasicVariant::TypeName[e_count] = {
    "matrix4x4", "matrix3x3", "matrix2x2", "vector4", "ivector4", "uvector4", "bvector4", "rgbaf",
    "vector3",   "eulerangles", "ivector3", "uvector3", "bvector3", "rgbf",   "vector2",  "ivector2",
    "uvector2",  "bvector2",  "float",     "int",     "uint",     "bool",
};

const int32_t CTaBasicVariant::TypeSize[e_count] = {
    64, 36, 16, 16, 16, 16, 4, 16, 12, 12, 12, 12, 3, 12, 8, 8, 8, 2, 4, 4, 4, 1,
};

// Dividing a type's size by its scalar's size gives the component count: ivector3 is 12 / 4 = 3,
// bvector3 is 3 / 1 = 3.
const CTaBasicVariant::EType CTaBasicVariant::TypeComponentScalarType[e_count] = {
    e_float, e_float, e_float, e_float, e_int,   e_uint,  e_bool,  e_float, e_float, e_float, e_int,
    e_uint,  e_bool,  e_float, e_float, e_int,   e_uint,  e_bool,  e_float, e_int,   e_uint,  e_bool,
};

CTaBasicVariant::CTaBasicVariant()
    : m_type(e_float)
{
    std::memset(m_value, 0, sizeof(m_value));
}

CTaBasicVariant::EType CTaBasicVariant::GetETypeEnumFromName(const char* text)
{
    if (!text)
        return e_invalid;
    for (int32_t t = 0; t < e_count; ++t)
    {
        if (taStrcmp(TypeName[t], text) == 0)
            return static_cast<EType>(t);
    }
    return e_invalid;
}

void CTaBasicVariant::MemoryCopyTo(void* destination) const
{
    const int32_t size = ByteSize();
    if (size > 0)
        std::memcpy(destination, m_value, static_cast<size_t>(size));
}

void CTaBasicVariant::Set(EType t, const void* source)
{
    if (!IsValidEType(t))
        return;
    m_type = t;
    // Only the type's own bytes are overwritten: a float set after a matrix4x4 leaves bytes 4 to
    // 63 as they were.
    std::memcpy(m_value, source, static_cast<size_t>(TypeSize[t]));
}
