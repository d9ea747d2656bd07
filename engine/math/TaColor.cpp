/*
 * Packs float colours into 32-bit words and holds the single instantiation of each colour class.
 */
#include "math/TaColor.h"

uint32_t TaConvertRGBAToARGB(const CTaRGBA<float>& color)
{
    const auto toByte = [](float channel) -> uint32_t {
        if (!(channel > 0.0f))
            return 0;  // negative, zero or NaN
        if (channel >= 1.0f)
            return 255;
        return static_cast<uint32_t>(static_cast<double>(channel) * 255.0);
    };
    // Opaque red (1, 0, 0, 1) gives 0xFFFF0000.
    return (toByte(color.a) << 24) | (toByte(color.r) << 16) | (toByte(color.g) << 8) | toByte(color.b);
}

// This list must match the extern declarations in the header; a missing entry can leave callers
// with unresolved symbols.
template class CTaRGB<float>;
template class CTaRGB<unsigned char>;
template class CTaRGB<unsigned short>;
template class CTaRGBA<float>;
template class CTaRGBA<unsigned char>;
template class CTaRGBA<unsigned short>;
template class CTaARGB<float>;
template class CTaARGB<unsigned char>;
template class CTaARGB<unsigned short>;
template class CTaBGR<float>;
template class CTaBGR<unsigned char>;
template class CTaBGR<unsigned short>;
