// STaEnum: the base of every named enumeration. Each enumeration publishes a
// table of value/name pairs, STaEnum::SEntry; its names are the texts files
// and the editor use for the enumeration's values.
//
// An enumeration class offers four members:
//   static GetMaps()           the table, built on the first call by appending
//                              its pairs in order and kept in a function-static
//                              variable for the rest of the run;
//   virtual GetInstanceMaps()  GetMaps();
//   static GetAsValue(name)    the value of the first pair with that name, -1
//                              for an unknown name;
//   static DebugString(value)  the name of the first pair with that value, null
//                              for an unknown value.
// TTaEnum<E> supplies the last three when E supplies GetMaps. Names compare
// exactly and case-sensitively. A table costs one array of 16-byte pairs (the
// growth rule of CTaArray) and never copies the name texts, which must be
// static literals.
#pragma once

#include "core/TaArray.h"

#include <cstdint>

struct STaEnum
{
    // One enumerator; a fresh slot holds value -1 and no name.
    struct SPair
    {
        int32_t value = -1;
        const char* name = nullptr;
    };

    // An enumeration's value/name table, in the order the pairs were added.
    struct SEntry : public CTaArray<SPair>
    {
        // Appends one pair.
        void AddPair(int32_t value, const char* name) { Add(SPair{value, name}); }

        // The value of the first pair whose name equals name; false (value
        // untouched) when none does, the table is empty or name is null.
        bool FindValue(const char* name, int32_t& value) const;
        // The name of the first pair with that value; null when none.
        const char* FindName(int32_t value) const;
    };

    virtual ~STaEnum() = default;
    virtual const SEntry& GetInstanceMaps() const = 0;
};

// Supplies GetInstanceMaps, GetAsValue and DebugString to an enumeration
// class E that defines `static const STaEnum::SEntry& GetMaps()`.
template <class E>
struct TTaEnum : public STaEnum
{
    const SEntry& GetInstanceMaps() const override { return E::GetMaps(); }

    static int32_t GetAsValue(const char* name)
    {
        int32_t value = -1;
        if (!E::GetMaps().FindValue(name, value))
            return -1;
        return value;
    }

    static const char* DebugString(int32_t value) { return E::GetMaps().FindName(value); }
};
