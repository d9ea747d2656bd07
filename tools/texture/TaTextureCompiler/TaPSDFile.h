// TaPSDFile.h -- CTaPSDFile, the texture compiler's reader of Photoshop
// documents (RGB colour mode, 8 bits per channel): the layers with their
// rectangles, names and pixels for layer extraction, or the merged picture
// for a PSD compiled as an ordinary image.
//
// Layout (all numbers big-endian):
//
//   header        "8BPS", u16 version 1, 6 reserved bytes, u16 channels,
//                 u32 height, u32 width, u16 depth (8), u16 colour mode (3 RGB)
//   colour mode   u32 length + data (skipped)
//   resources     u32 length + data (skipped)
//   layers/masks  u32 length L + [u32 layer-info length + s16 layer count
//                 (negative: its absolute value) + layer records + channel
//                 image data of every layer in record order]
//   image data    u16 compression + the merged picture's planes
//
//   layer record  s32 top, left, bottom, right; u16 channel count; per channel
//                 s16 identifier and u32 data length; "8BIM"; u32 blend key;
//                 u8 opacity, clipping, flags, filler; u32 extra length E; in
//                 the extra data: u32 mask size + mask (s32 top, left, bottom,
//                 right, u8 default colour, u8 flags, u16 padding), u32 blending
//                 ranges length + data, Pascal name padded to a multiple of 4,
//                 then additional-information blocks ("8BIM", key, u32 length);
//                 "luni" holds the Unicode name (u32 count, u16 characters).
//
//   channel data  per channel of the record: u16 compression (0 raw, 1
//                 PackBits with one u16 byte count per row first), then the
//                 plane; identifiers -1 alpha, 0 red, 1 green, 2 blue, -2 mask.
//
// Every length, count and rectangle is checked against the bytes held before
// anything is allocated or read: a document that does not fit them is refused.
// Cost: the file is held in memory while it is read; each layer owns one
// buffer of its pixels, freed with the document.
#pragma once

#include "TaTextureImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The layer mask's rectangle and attributes.
struct STaPSDLayerMask
{
	int32_t Left = 0;
	int32_t Top = 0;
	int32_t Right = 0;
	int32_t Bottom = 0;
	uint8_t DefaultColor = 0;
	uint8_t Flags = 0;
	uint16_t Padding = 0;
};

// One channel of a layer record.
struct STaPSDChannel
{
	int16_t Id = 0;      // -1 alpha, 0 red, 1 green, 2 blue, -2 mask
	uint32_t Length = 0; // bytes of its image data, compression word included
};

struct STaPSDLayer
{
	std::string Name; // UTF-8: the Unicode name when stored, else the 8-bit one; at most 259 characters
	int32_t Left = 0;
	int32_t Top = 0;
	int32_t Right = 0;
	int32_t Bottom = 0;
	std::vector<STaPSDChannel> Channels;
	uint32_t BlendModeKey = 0;
	uint8_t Opacity = 255;
	uint8_t Clipping = 0;
	uint8_t Flags = 0;
	bool HasMask = false;
	STaPSDLayerMask Mask;
	// (Right - Left) x (Bottom - Top) pixels of 4 bytes: red, green, blue, alpha.
	std::vector<uint8_t> Pixels;

	int32_t GetWidth() const { return Right - Left; }
	int32_t GetHeight() const { return Bottom - Top; }
};

class CTaPSDFile
{
public:
	// Names longer than this many characters are cut.
	static constexpr size_t MAX_NAME = 259;

	// Reads the document's layers (or, without layer information, its merged
	// picture as the one layer "BackGround"). False when the file cannot be read,
	// is no RGB PSD of version 1 with 8 bits per channel, uses a compression
	// other than raw and PackBits, or does not hold what its lengths, counts and
	// rectangles announce.
	bool Load(const char* path);
	bool Parse(const uint8_t* data, size_t size);

	// Reads only the merged picture (the image data after the layer and mask
	// section) as a texture image; HasAlpha when a fourth plane was decoded.
	static bool DecodeMergedImage(const uint8_t* data, size_t size, STaTextureImage& image);

	const std::string& GetName() const { return m_name; }
	uint16_t GetChannelCount() const { return m_channelCount; }
	int32_t GetWidth() const { return m_width; }
	int32_t GetHeight() const { return m_height; }
	uint16_t GetDepth() const { return m_depth; }
	int32_t GetLayerCount() const { return static_cast<int32_t>(m_layers.size()); }
	const STaPSDLayer& GetLayer(int32_t index) const { return m_layers[index]; }

private:
	std::string m_name;
	uint16_t m_channelCount = 0;
	int32_t m_width = 0;
	int32_t m_height = 0;
	uint16_t m_depth = 0;
	std::vector<STaPSDLayer> m_layers;
};

// The layer list: "<layers>\n", one "\t<layer name=... x=... y=... texture=... />\n"
// per layer whose rectangle has a coordinate other than 0, "</layers>\n".
// outputPaths[i] is layer i's texture path; the texture attribute is its file
// name without folder and extension, followed by ".tga".
std::string TaPSDLayerListText(const CTaPSDFile& document, const std::vector<std::string>& outputPaths);

// Writes the layer list; 0 on success, 1 when the file could not be written.
int TaWritePSDLayerList(const CTaPSDFile& document, const std::vector<std::string>& outputPaths,
                        const char* listPath);
