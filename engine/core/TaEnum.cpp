/*
 * Linear searches over an enumeration's pairs, from name to value and back; the earliest added
 * pair wins.
 */
#include "core/TaEnum.h"

#include "core/TaStringPrimitives.h"

bool STaEnum::SEntry::FindValue(const char* name, int32_t& value) const
{
    if (!name)
        return false;
    for (int32_t i = 0; i < GetCount(); ++i)
    {
        const SPair& pair = (*this)[i];
        // Unnamed pairs are skipped, so the comparison never receives a null name.
        if (pair.name && taStrcmp(pair.name, name) == 0)
        {
            value = pair.value;
            return true;
        }
    }
    return false;
}

const char* STaEnum::SEntry::FindName(int32_t value) const
{
    for (int32_t i = 0; i < GetCount(); ++i)
    {
        if ((*this)[i].value == value)
            return (*this)[i].name;
    }
    return nullptr;
}
