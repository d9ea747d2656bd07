// CTaReflectionState: a compact capture of an object's published values --
// a copy of the object's records and, per record, its type and four 32-bit
// words holding the value of the small types:
//   bool   the bool in the low byte of word 0     int    word 0
//   float  the float's bits in word 0             vector2, vector3, euler,
//   color and vector4  the components in order    every other type: type only
// Costs one copied record array plus 20 bytes per record.
#pragma once

#include "core/TaArray.h"
#include "core/TaReflectionInformation.h"

#include <cstdint>

class CTaReflectionState
{
public:
    struct SValue
    {
        CTaReflectionInformation::EType type = CTaReflectionInformation::e_title;
        uint32_t words[4] = {0, 0, 0, 0};
    };

    CTaReflectionState() = default;
    // Copies the records and captures one value per record from object.
    CTaReflectionState(const void* object, const CTaArray<CTaReflectionInformation>& informations);
    CTaReflectionState(const CTaReflectionState& other) = default;
    CTaReflectionState& operator=(const CTaReflectionState& other) = default;
    virtual ~CTaReflectionState() = default;

    const CTaArray<CTaReflectionInformation>& GetInformations() const { return m_informations; }
    const CTaArray<SValue>& GetValues() const { return m_values; }

private:
    CTaArray<CTaReflectionInformation> m_informations;
    CTaArray<SValue> m_values;
};

static_assert(sizeof(CTaReflectionState::SValue) == 20);
