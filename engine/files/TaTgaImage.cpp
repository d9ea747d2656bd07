#include "files/TaTgaImage.h"

#include <cstring>

namespace
{

uint16_t TaTgaReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void TaTgaWriteU16(uint8_t* p, uint16_t value)
{
	p[0] = static_cast<uint8_t>(value & 0xFF);
	p[1] = static_cast<uint8_t>(value >> 8);
}

// One stored pixel (bytesPerPixel of 1, 3 or 4) as blue, green, red, alpha.
inline void TaTgaExpandPixel(const uint8_t* in, size_t bytesPerPixel, uint8_t* out)
{
	if (bytesPerPixel == 1)
	{
		out[0] = out[1] = out[2] = in[0];
		out[3] = 0xFF;
		return;
	}
	out[0] = in[0];
	out[1] = in[1];
	out[2] = in[2];
	out[3] = bytesPerPixel == 4 ? in[3] : 0xFF;
}

} // namespace

size_t STaTgaHeader::GetPixelDataOffset() const
{
	size_t offset = IdLength;
	if (ColorMapType != 0)
		offset += static_cast<size_t>(ColorMapLength) * ((ColorMapEntryBits + 7u) / 8u);
	return offset;
}

bool TaTgaReadHeader(const uint8_t* data, size_t size, STaTgaHeader& header)
{
	if (data == nullptr || size < TA_TGA_HEADER_SIZE)
		return false;
	header.IdLength = data[0];
	header.ColorMapType = data[1];
	header.ImageType = data[2];
	header.ColorMapFirst = TaTgaReadU16(data + 3);
	header.ColorMapLength = TaTgaReadU16(data + 5);
	header.ColorMapEntryBits = data[7];
	header.OriginX = TaTgaReadU16(data + 8);
	header.OriginY = TaTgaReadU16(data + 10);
	header.Width = TaTgaReadU16(data + 12);
	header.Height = TaTgaReadU16(data + 14);
	header.PixelDepth = data[16];
	header.Descriptor = data[17];
	return true;
}

void TaTgaWriteHeader(const STaTgaHeader& header, uint8_t out[TA_TGA_HEADER_SIZE])
{
	out[0] = header.IdLength;
	out[1] = header.ColorMapType;
	out[2] = header.ImageType;
	TaTgaWriteU16(out + 3, header.ColorMapFirst);
	TaTgaWriteU16(out + 5, header.ColorMapLength);
	out[7] = header.ColorMapEntryBits;
	TaTgaWriteU16(out + 8, header.OriginX);
	TaTgaWriteU16(out + 10, header.OriginY);
	TaTgaWriteU16(out + 12, header.Width);
	TaTgaWriteU16(out + 14, header.Height);
	out[16] = header.PixelDepth;
	out[17] = header.Descriptor;
}

void CTaTgaImage::Clear()
{
	m_width = 0;
	m_height = 0;
	m_hasAlpha = false;
	m_pixels.clear();
	m_pixels.shrink_to_fit();
}

bool CTaTgaImage::Decode(const uint8_t* data, size_t size)
{
	Clear();
	STaTgaHeader header;
	if (!TaTgaReadHeader(data, size, header))
		return false;

	const uint8_t kind = header.ImageType & 7u;
	const bool runLength = (header.ImageType & 8u) != 0;
	if ((header.ImageType & ~0x0Bu) != 0 || (kind != e_tga_type_true_color && kind != e_tga_type_grey))
		return false;
	if (kind == e_tga_type_true_color && header.PixelDepth != 24 && header.PixelDepth != 32)
		return false;
	if (kind == e_tga_type_grey && header.PixelDepth != 8)
		return false;
	const uint64_t pixelCount = static_cast<uint64_t>(header.Width) * header.Height;
	if (pixelCount == 0 || pixelCount > MAX_PIXELS)
		return false;

	const size_t bytesPerPixel = header.PixelDepth / 8u;
	const size_t offset = TA_TGA_HEADER_SIZE + header.GetPixelDataOffset();
	if (offset > size)
		return false;
	const uint8_t* in = data + offset;
	const size_t held = size - offset;
	// Raw data must be all there; a run-length packet holds at most 128 pixels
	// in 1 + bytesPerPixel bytes, which bounds what a short file can announce.
	if (!runLength && held / bytesPerPixel < pixelCount)
		return false;
	if (runLength && held / (1 + bytesPerPixel) * 128 < pixelCount)
		return false;

	// Pixels in stored order first, then rows and columns put in place.
	std::vector<uint8_t> stored(static_cast<size_t>(pixelCount) * 4);
	if (!runLength)
	{
		for (size_t i = 0; i < pixelCount; ++i)
			TaTgaExpandPixel(in + i * bytesPerPixel, bytesPerPixel, &stored[i * 4]);
	}
	else
	{
		size_t done = 0;
		size_t at = 0;
		while (done < pixelCount)
		{
			if (at >= held)
				return false;
			const uint8_t packet = in[at++];
			const size_t count = (packet & 0x7Fu) + 1u;
			if (count > pixelCount - done)
				return false; // a packet that runs past the image
			if (packet & 0x80u)
			{
				if (held - at < bytesPerPixel)
					return false;
				uint8_t pixel[4];
				TaTgaExpandPixel(in + at, bytesPerPixel, pixel);
				at += bytesPerPixel;
				for (size_t i = 0; i < count; ++i)
					std::memcpy(&stored[(done + i) * 4], pixel, 4);
			}
			else
			{
				if ((held - at) / bytesPerPixel < count)
					return false;
				for (size_t i = 0; i < count; ++i)
					TaTgaExpandPixel(in + at + i * bytesPerPixel, bytesPerPixel, &stored[(done + i) * 4]);
				at += count * bytesPerPixel;
			}
			done += count;
		}
	}

	const bool topToBottom = (header.Descriptor & TA_TGA_DESCRIPTOR_TOP_TO_BOTTOM) != 0;
	const bool rightToLeft = (header.Descriptor & TA_TGA_DESCRIPTOR_RIGHT_TO_LEFT) != 0;
	const size_t width = header.Width;
	const size_t height = header.Height;
	if (topToBottom && !rightToLeft)
		m_pixels.swap(stored);
	else
	{
		m_pixels.resize(stored.size());
		for (size_t y = 0; y < height; ++y)
		{
			const size_t sourceRow = topToBottom ? y : height - 1 - y;
			for (size_t x = 0; x < width; ++x)
			{
				const size_t sourceColumn = rightToLeft ? width - 1 - x : x;
				std::memcpy(&m_pixels[(y * width + x) * 4], &stored[(sourceRow * width + sourceColumn) * 4], 4);
			}
		}
	}
	m_width = header.Width;
	m_height = header.Height;
	m_hasAlpha = header.PixelDepth == 32;
	return true;
}
