#include "TaSpriteTools/TaSpriteTga.h"

namespace
{

uint16_t TaTgaLoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void TaTgaStoreU16(uint8_t* p, uint16_t value)
{
	p[0] = static_cast<uint8_t>(value);
	p[1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

bool TaTgaReadHeader(const uint8_t* data, int64_t size, STaTgaHeader& out)
{
	if (data == nullptr || size < TA_TGA_HEADER_SIZE)
		return false;
	out.ColourMapType = data[1];
	out.ImageType = data[2];
	out.ColourMapLength = TaTgaLoadU16(data + 5);
	out.Width = static_cast<int16_t>(TaTgaLoadU16(data + 12));
	out.Height = static_cast<int16_t>(TaTgaLoadU16(data + 14));
	out.PixelDepth = data[16];
	out.Descriptor = data[17];
	return true;
}

bool TaTgaIsPlainTrueColour(const STaTgaHeader& header)
{
	return header.ColourMapType == 0 && header.ImageType == 2 && header.ColourMapLength == 0 &&
	       (header.PixelDepth == 32 || header.PixelDepth == 24) && (header.Descriptor & 0xD0) == 0;
}

void TaTgaSetSize(uint8_t* header, int16_t width, int16_t height)
{
	TaTgaStoreU16(header + 12, static_cast<uint16_t>(width));
	TaTgaStoreU16(header + 14, static_cast<uint16_t>(height));
}
