#include "math/TaHENDN3.h"

namespace
{
// Clamps to [-1, 1]; a NaN component packs as 1.
float TaHENDN3ClampUnit(float v)
{
    if (v < -1.0f)
        return -1.0f;
    if (v <= 1.0f)
        return v;
    return 1.0f;  // above 1, or NaN
}

}  // namespace

void CTaVector3::StoreHENDN3(CTaHENDN3* out) const
{
    // Truncation toward zero, not rounding: (0.0009, 0, 0) packs x as 0.
    const int32_t px = static_cast<int32_t>(TaHENDN3ClampUnit(x) * 1023.0f);
    const int32_t py = static_cast<int32_t>(TaHENDN3ClampUnit(y) * 1023.0f);
    const int32_t pz = static_cast<int32_t>(TaHENDN3ClampUnit(z) * 511.0f);
    out->word = (static_cast<uint32_t>(px) & 0x7FFu) | ((static_cast<uint32_t>(py) & 0x7FFu) << 11) |
                (static_cast<uint32_t>(pz) << 22);
}

void CTaVector3::LoadHENDN3(const CTaHENDN3* in)
{
    TaUnpackHENDN3(in->word, x, y, z);
}
