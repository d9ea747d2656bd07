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

bool TaTgaFitsFile(const STaTgaHeader& header, size_t size)
{
	const unsigned kind = header.ImageType & 7u;
	if ((header.ImageType & ~0x0Bu) != 0 || kind < 1 || kind > 3 || header.ColorMapType > 1)
		return false;
	if (header.PixelDepth != 8 && header.PixelDepth != 15 && header.PixelDepth != 16 && header.PixelDepth != 24 &&
	    header.PixelDepth != 32)
		return false;
	const uint64_t offset = TA_TGA_HEADER_SIZE + static_cast<uint64_t>(header.GetPixelDataOffset());
	if (offset > size)
		return false;
	const uint64_t pixels = static_cast<uint64_t>(header.Width) * header.Height;
	const uint64_t bytesPerPixel = (header.PixelDepth + 7u) / 8u;
	const uint64_t held = size - offset;
	if ((header.ImageType & 8u) == 0)
		return held / bytesPerPixel >= pixels;
	// A run-length packet holds at most 128 pixels in 1 + bytesPerPixel bytes.
	return held / (1 + bytesPerPixel) * 128 >= pixels;
}
