// TaTextureImage.h -- the texture compiler's image-reading layer: one source
// picture, whatever its file type, as the 32-bit image the texture library
// takes (four bytes per pixel in blue, green, red, alpha order, the top row
// first) and a flag that says whether the source had an alpha channel.
//
// The file type follows the extension, as the texture library's own loader
// chose it: TGA by the engine's TGA reader (files/TaTgaImage.h), PNG through
// libpng (every colour type and bit depth, interlaced or not, expanded to 8
// bits per channel), JPEG through libjpeg-turbo, PSD by the layer-extraction
// path's reader (TaPSDFile.h), which gives the document's merged picture.
//
// Cost: the file is read whole into memory once, then decoded into one buffer
// of width x height x 4 bytes. Sizes announced by a file are checked against
// the bytes held before the pixel buffer is made, and no image has more than
// CTaTgaImage::MAX_PIXELS pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum ETaTextureImageKind
{
	e_texture_image_unknown,
	e_texture_image_tga,
	e_texture_image_png,
	e_texture_image_jpeg,
	e_texture_image_psd
};

struct STaTextureImage
{
	uint32_t Width = 0;
	uint32_t Height = 0;
	// False for sources without an alpha channel (24-bit and grey TGA, JPEG, PNG
	// without alpha or transparency chunk); their alpha bytes are 255.
	bool HasAlpha = false;
	std::vector<uint8_t> Pixels; // Width x Height x 4 bytes: B, G, R, A
};

// The kind of a file by its extension (".tga", ".png", ".jpg" or ".jpeg",
// ".psd", in any letter case); unknown for anything else.
ETaTextureImageKind TaTextureImageKindFromPath(const char* path);

// Decodes a whole file held in memory as the given kind. False, leaving the
// image empty, when the data is not a complete, supported image of that kind.
bool TaDecodeTextureImage(ETaTextureImageKind kind, const uint8_t* data, size_t size, STaTextureImage& image);

// Reads the file (its path in the engine's spelling) and decodes it by its
// extension. False when it cannot be read or decoded.
bool TaLoadTextureImage(const char* path, STaTextureImage& image);

// The whole file; false when it cannot be opened or read.
bool TaReadWholeFile(const char* path, std::vector<uint8_t>& bytes);
