// A little-endian field writer for the animation tests' file fixtures: each
// file is written field by field from its format's table.
#pragma once

#include "core/TaIdentifier.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace ta_anim_test
{
struct CImage
{
    std::vector<uint8_t> bytes;
    CImage& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    CImage& U64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    CImage& F32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    CImage& Text(const char* s)
    {
        bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
        return *this;
    }
    CImage& Id(const char* s) { return U64(CTaIdentifier(s).GetCrc64()); }
};
} // namespace ta_anim_test
