// CTaPackedQuaternion: a unit quaternion in one 32-bit word, as stored in
// compressed animation data. Only decoded (CTaQuaternion::operator=); nothing
// in the engine produces it.
//
// Word layout, bit 0 the least significant:
//   bits 0-9    x, 10-bit two's complement, times 1/511
//   bits 10-19  y, 10-bit two's complement, times 1/511
//   bits 20-29  z, 10-bit two's complement, times 1/511
//   bits 30-31  sign of w: w is negative when either bit is set
// w itself is rebuilt as sqrt(1 - x^2 - y^2 - z^2). 4 bytes; the default
// constructor leaves the word unset.
#pragma once

#include <cstdint>

class CTaPackedQuaternion
{
public:
    uint32_t word;

    CTaPackedQuaternion() = default;  // word unset
    explicit constexpr CTaPackedQuaternion(uint32_t packed) : word(packed) {}
};
