// CTaHENDN3: a unit normal packed into one 32-bit word (11:11:10 bits), used
// for the per-vertex direction vectors of sub-meshes.
//
// Word layout, bit 0 the least significant, each field two's complement:
//   bits 0-10   x, trunc(x * 1023)
//   bits 11-21  y, trunc(y * 1023)
//   bits 22-31  z, trunc(z * 511)
// The scales are 1023 and 511 (not 1024 and 512), so the most negative field
// values (-1024, -512) unpack slightly beyond -1. The word is held in the
// machine's byte order. Packing and unpacking are CTaVector3::StoreHENDN3 and
// CTaVector3::LoadHENDN3 (TaHENDN3.cpp); TaUnpackHENDN3 is the same unpacking
// inline, for loops that run it per vertex (skinning). 4 bytes.
#pragma once

#include <cstdint>

#include "math/TaVector3.h"

class CTaHENDN3
{
public:
    uint32_t word;

    CTaHENDN3() = default;  // word unset
    explicit constexpr CTaHENDN3(uint32_t packed) : word(packed) {}
    // Packs v with CTaVector3::StoreHENDN3.
    explicit CTaHENDN3(const CTaVector3& v) { v.StoreHENDN3(this); }

    bool operator==(const CTaHENDN3& a) const { return word == a.word; }
    bool operator!=(const CTaHENDN3& a) const { return word != a.word; }
};

// The three components of a packed word: each field sign-extended from the
// top bits of the word, then scaled by 1 / 1023 or 1 / 511.
inline void TaUnpackHENDN3(uint32_t word, float& x, float& y, float& z)
{
    x = static_cast<float>(static_cast<int32_t>(word << 21) >> 21) * (1.0f / 1023.0f);
    y = static_cast<float>(static_cast<int32_t>(word << 10) >> 21) * (1.0f / 1023.0f);
    z = static_cast<float>(static_cast<int32_t>(word) >> 22) * (1.0f / 511.0f);
}
