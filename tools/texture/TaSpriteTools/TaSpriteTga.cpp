#include "TaSpriteTools/TaSpriteTga.h"

namespace
{

void TaTgaStoreU16(uint8_t* p, uint16_t value)
{
	p[0] = static_cast<uint8_t>(value);
	p[1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

bool TaTgaIsPlainTrueColour(const STaTgaHeader& header)
{
	return header.ColorMapType == 0 && header.ImageType == 2 && header.ColorMapLength == 0 &&
	       (header.PixelDepth == 32 || header.PixelDepth == 24) && (header.Descriptor & 0xD0) == 0;
}

void TaTgaSetSize(uint8_t* header, int16_t width, int16_t height)
{
	TaTgaStoreU16(header + 12, static_cast<uint16_t>(width));
	TaTgaStoreU16(header + 14, static_cast<uint16_t>(height));
}
