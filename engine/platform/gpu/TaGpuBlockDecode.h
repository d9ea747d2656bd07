// CPU decoding of the block-compressed formats the device stores: DXT1 (BC1),
// DXT3 (BC2), DXT5 (BC3), ATI1 (BC4) and ATI2 (BC5). Used for read-backs of
// compressed textures and by tests that compare the GPU's sampling.
//
// Output texels are four bytes R, G, B, A. BC4 decodes to (r, 0, 0, 255) and
// BC5 to (r, g, 0, 255), as the device samples them. Colour endpoints are
// widened from 5/6 bits by repeating the top bits (0x1F → 255, 0x3F → 255);
// interpolated colours are (2·c0 + c1) / 3 and (c0 + 2·c1) / 3 per channel
// on the widened 8-bit values, truncated, and (c0 + c1) / 2 in the
// three-colour mode; interpolated BC4/BC5/DXT5 values are
// ((n − i)·a0 + i·a1 + n/2) / n, rounded to nearest (n = 7 or 5).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes one 4 × 4 block of `format` into 16 texels, row by row (64 bytes).
// False for a format that is not block-compressed.
bool TaGpuDecodeBlock(uint32_t format, const uint8_t* block, uint8_t rgba[64]);

// Decodes a level of width × height pixels, stored as rows of blocks tightly
// packed, into width × height texels, top row first. False (leaving `rgba`
// empty) for an unknown format, a zero or oversized size, or fewer bytes than
// the level needs.
bool TaGpuDecodeLevel(uint32_t format, const uint8_t* data, size_t size, uint32_t width, uint32_t height,
                      std::vector<uint8_t>& rgba);
