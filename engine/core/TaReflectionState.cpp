/*
 * Captures the current values of an object's published members into small typed values built from
 * words. The constructor copies the records, reads each member through its record's accessor and
 * appends one value per record, so both arrays run in parallel by index. Floating-point members go
 * through PutFloats, while booleans and integers are stored directly in the first word.
 */
#include "core/TaReflectionState.h"

#include <cstring>

namespace ta_reflection_state
{
// Keeps the bit patterns instead of converting to integers, so 1.0f is stored as 0x3F800000. The
// count must fit in words; the largest used here is 4.
void PutFloats(CTaReflectionState::SValue& value, const float* components, int count)
{
    std::memcpy(value.words, components, sizeof(float) * static_cast<size_t>(count));
}
} // namespace ta_reflection_state

CTaReflectionState::CTaReflectionState(const void* object, const CTaArray<CTaReflectionInformation>& informations)
    : m_informations(informations)
{
    for (int32_t i = 0; i < m_informations.GetCount(); ++i)
    {
        const CTaReflectionInformation& information = m_informations[i];
        SValue value;
        value.type = information.GetType();
        switch (information.GetType())
        {
        case CTaReflectionInformation::e_bool:
            value.words[0] = information.GetValueBool(object) ? 1u : 0u;
            break;
        case CTaReflectionInformation::e_int:
            // The cast keeps all 32 bits, so -1 becomes 0xFFFFFFFF and can be cast back.
            value.words[0] = static_cast<uint32_t>(information.GetValueInt(object));
            break;
        case CTaReflectionInformation::e_float:
        {
            const float f = information.GetValueFloat(object);
            ta_reflection_state::PutFloats(value, &f, 1);
            break;
        }
        case CTaReflectionInformation::e_vector2:
        {
            const CTaVector2& v = information.GetValueVector2(object);
            // Components are gathered by name, which fixes their order in the words whatever the
            // layout of the vector class.
            const float components[2] = {v.x, v.y};
            ta_reflection_state::PutFloats(value, components, 2);
            break;
        }
        case CTaReflectionInformation::e_vector3:
        {
            const CTaVector3& v = information.GetValueVector3(object);
            const float components[3] = {v.x, v.y, v.z};
            ta_reflection_state::PutFloats(value, components, 3);
            break;
        }
        case CTaReflectionInformation::e_euler:
        {
            const CTaEulerAngles& e = information.GetValueEulerAngles(object);
            const float components[3] = {e.x, e.y, e.z};
            ta_reflection_state::PutFloats(value, components, 3);
            break;
        }
        case CTaReflectionInformation::e_color:
        {
            const CTaRGBA<float>& c = information.GetValueColor(object);
            const float components[4] = {c.r, c.g, c.b, c.a};
            ta_reflection_state::PutFloats(value, components, 4);
            break;
        }
        case CTaReflectionInformation::e_vector4:
        {
            const CTaVector4& v = information.GetValueVector4(object);
            const float components[4] = {v.x, v.y, v.z, v.w};
            ta_reflection_state::PutFloats(value, components, 4);
            break;
        }
        // Other types, among them enumerations, strings and matrices, record their type but no
        // value.
        default:
            break;
        }
        // Added even when nothing was captured, because skipping a record would shift every later
        // value away from its record's index.
        m_values.Add(value);
    }
}
