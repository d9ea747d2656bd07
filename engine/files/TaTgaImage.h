// TaTgaImage.h -- the engine's one reader of TGA images: the 18-byte header and
// the true-colour and grey pixel data, raw or run-length encoded.
//
// Layout of the header (all words little-endian):
//
//   offset  0  u8   length of the image identification field that follows the header
//   offset  1  u8   colour-map type (0 none, 1 present)
//   offset  2  u8   image type (1 colour-mapped, 2 true colour, 3 grey; +8 run-length)
//   offset  3  u16  first colour-map entry
//   offset  5  u16  colour-map length (entries)
//   offset  7  u8   colour-map entry size in bits
//   offset  8  u16  x origin
//   offset 10  u16  y origin
//   offset 12  u16  width
//   offset 14  u16  height
//   offset 16  u8   pixel depth in bits
//   offset 17  u8   image descriptor: bits 0-3 alpha bits, bit 4 right-to-left,
//                   bit 5 top-to-bottom (top-left origin)
//
// Pixel data follows the identification field and the colour map (both skipped).
// Stored pixels are B, G, R (24 bits) or B, G, R, A (32 bits) or one grey byte.
//
// Cost: Decode makes one buffer of width x height x 4 bytes and no other copy.
// Every size the header announces is checked against the bytes held before
// anything is allocated, so a lying header costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t TA_TGA_HEADER_SIZE = 18;

// TGA image types.
enum ETaTgaImageType : uint8_t
{
	e_tga_type_none = 0,
	e_tga_type_color_mapped = 1,
	e_tga_type_true_color = 2,
	e_tga_type_grey = 3,
	e_tga_type_color_mapped_rle = 9,
	e_tga_type_true_color_rle = 10,
	e_tga_type_grey_rle = 11
};

// Image-descriptor bits.
constexpr uint8_t TA_TGA_DESCRIPTOR_RIGHT_TO_LEFT = 0x10;
constexpr uint8_t TA_TGA_DESCRIPTOR_TOP_TO_BOTTOM = 0x20;

// The header's fields, as stored.
struct STaTgaHeader
{
	uint8_t IdLength = 0;
	uint8_t ColorMapType = 0;
	uint8_t ImageType = 0;
	uint16_t ColorMapFirst = 0;
	uint16_t ColorMapLength = 0;
	uint8_t ColorMapEntryBits = 0;
	uint16_t OriginX = 0;
	uint16_t OriginY = 0;
	uint16_t Width = 0;
	uint16_t Height = 0;
	uint8_t PixelDepth = 0;
	uint8_t Descriptor = 0;

	// Bytes between the end of the header and the first pixel (identification
	// field and colour map).
	size_t GetPixelDataOffset() const;
};

// Reads the 18 header bytes; false when fewer are held.
bool TaTgaReadHeader(const uint8_t* data, size_t size, STaTgaHeader& header);

// Writes the 18 header bytes.
void TaTgaWriteHeader(const STaTgaHeader& header, uint8_t out[TA_TGA_HEADER_SIZE]);

// A decoded image: four bytes per pixel in blue, green, red, alpha order, the
// top row first, each row left to right, whatever the stored origin.
class CTaTgaImage
{
public:
	// Images with more pixels than this are refused (16384 x 16384): the decoded
	// buffer stays within 1 GiB.
	static constexpr uint64_t MAX_PIXELS = uint64_t(1) << 28;

	// Decodes a whole TGA file held in memory: true-colour (24 or 32 bits) and
	// grey (8 bits) images, raw or run-length encoded, with either vertical and
	// horizontal origin. False, leaving the image empty, for anything else:
	// colour-mapped or other depths, zero or oversized dimensions, pixel data or
	// a run-length packet that goes past the bytes held or past the image.
	bool Decode(const uint8_t* data, size_t size);

	void Clear();

	uint32_t GetWidth() const { return m_width; }
	uint32_t GetHeight() const { return m_height; }
	// True for 32-bit true-colour images, whose fourth byte is alpha; the other
	// kinds decode with alpha 255.
	bool HasAlpha() const { return m_hasAlpha; }
	const std::vector<uint8_t>& GetPixels() const { return m_pixels; }
	std::vector<uint8_t>& GetPixels() { return m_pixels; }

private:
	uint32_t m_width = 0;
	uint32_t m_height = 0;
	bool m_hasAlpha = false;
	std::vector<uint8_t> m_pixels;
};
