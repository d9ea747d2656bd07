// Texture files as the device textures load them: DDS, KTX 1.1 and TGA, each
// in its own format with its whole mip chain at its own size, uploaded into
// a managed texture (compressed formats stay compressed).
//
// What each reader takes:
// - DDS: DXT1, DXT3, DXT5, ATI1 (also "BC4U"), ATI2 (also "BC5U"); 32-bit
//   RGB(A) with 8-bit masks in any byte order; 24-bit RGB; 8-bit luminance;
//   8-bit alpha. A mip count of 0 reads as one level.
// - KTX 1.1 as the texture compiler writes it: little-endian, one face, no
//   array, the internal formats RGBA8 (GL_UNSIGNED_BYTE, GL_RGBA), DXT1 RGB
//   and RGBA, DXT3, DXT5, RGTC1 and RGTC2; key/value data is skipped; 0 mip
//   levels read as one.
// - TGA: types 2, 3, 10 and 11 at 8, 24 or 32 bits, either origin (the
//   engine's shared TGA reader).
// Cube maps, volume textures, texture arrays and DDS files with the DX10
// extension are refused, as is anything whose sizes, counts or offsets do not
// fit the bytes held (checked in 64-bit arithmetic before any allocation):
// widths or heights of 0 or above 16,384, more levels than the size has, a
// level past the end of the file.
//
// Device formats: compressed ones and A8R8G8B8/X8R8G8B8 are kept; the layouts
// the device has no format for are widened on loading: other 32-bit byte
// orders to A8R8G8B8 (X8R8G8B8 without alpha), 24-bit RGB and L8 to
// X8R8G8B8 (grey in all three channels), A8 to A8R8G8B8 with black colour,
// RGBA8 KTX to A8R8G8B8, TGA to A8R8G8B8 (32-bit) or X8R8G8B8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/TaGpuDevice.h"

constexpr uint32_t TA_GPU_TEXTURE_FILE_MAX_SIZE = 16384;

struct STaGpuTextureImage
{
    uint32_t Format = TA_GPU_FMT_UNKNOWN;  // a device format
    uint32_t Width = 0, Height = 0;        // level 0
    // Each level's bytes in the device's tightly packed layout, level 0 first.
    std::vector<std::vector<uint8_t>> Levels;
    void Clear();
};

// Each reader fills `image` and returns true, or returns false with `image`
// empty and a one-line reason in `error`.
bool TaGpuReadDDS(const uint8_t* data, size_t size, STaGpuTextureImage& image, std::string& error);
bool TaGpuReadKTX(const uint8_t* data, size_t size, STaGpuTextureImage& image, std::string& error);
bool TaGpuReadTGA(const uint8_t* data, size_t size, STaGpuTextureImage& image, std::string& error);
// Picks the reader from the file's first bytes ("DDS ", the KTX identifier,
// otherwise TGA, which has no signature).
bool TaGpuReadTextureFile(const uint8_t* data, size_t size, STaGpuTextureImage& image, std::string& error);

// Makes a managed texture of the image's format, size and levels and fills
// every level. On failure `*texture` is null and `error` says why.
TaGpuResult TaGpuCreateTextureFromImage(ITaGpuDevice* device, const STaGpuTextureImage& image,
                                        ITaGpuTexture** texture, std::string& error);
// Reads a file held in memory, or a file on disk, and makes its texture; the
// error names the path.
TaGpuResult TaGpuCreateTextureFromFileInMemory(ITaGpuDevice* device, const void* data, size_t size,
                                               ITaGpuTexture** texture, std::string& error);
TaGpuResult TaGpuCreateTextureFromFile(ITaGpuDevice* device, const char* path, ITaGpuTexture** texture,
                                       std::string& error);
