// TaSpriteTga.h -- the TGA bytes the sprite tools work on: the engine's header
// reader (files/TaTgaImage.h), the check the packer makes of a sheet image, and the header copy with a
// new size that the downscaler writes. Nothing here decodes pixels: the packer
// reads only the header, and the downscaler takes the pixels as raw rows that
// start right after the header (no identification field, no colour map), so the
// layout is written down once, here.
//
// Header layout (little-endian 16-bit fields):
//
// | byte  | field                                              |
// |-------|----------------------------------------------------|
// | 0     | identification length                              |
// | 1     | colour-map type                                    |
// | 2     | image type (2 = uncompressed true colour)          |
// | 3-4   | first colour-map entry                             |
// | 5-6   | colour-map length                                  |
// | 7     | colour-map entry size                              |
// | 8-11  | x and y origin                                     |
// | 12-13 | width, signed                                      |
// | 14-15 | height, signed                                     |
// | 16    | pixel depth in bits                                |
// | 17    | image descriptor (alpha bits, origin, interleave)  |
#pragma once

#include "files/TaTgaImage.h"

#include <cstddef>
#include <cstdint>

// The sprite tools take width and height as signed 16-bit values: a size of
// 32768 or more reads as negative, which the downscaler refuses.
inline int32_t TaTgaSignedWidth(const STaTgaHeader& header) { return static_cast<int16_t>(header.Width); }
inline int32_t TaTgaSignedHeight(const STaTgaHeader& header) { return static_cast<int16_t>(header.Height); }

// True when the header describes a TGA picture that the file's size bytes can
// hold: a known image type (colour-mapped, true colour or grey, raw or run-length),
// a known pixel depth and colour-map type, and pixel data that fits (raw data
// whole; run-length packets at least enough for the pixel count). Width and height
// are read unsigned; either may be 0.
bool TaTgaFitsFile(const STaTgaHeader& header, size_t size);

// A plain true-colour image as the sheet packer takes it: no colour map (type 0,
// length 0), image type 2, 24 or 32 bits per pixel, and none of the descriptor
// bits 0xD0 set: right-to-left columns (bit 4) and interleaved rows (bits 6-7)
// are refused, a top-to-bottom origin (bit 5) is fine.
bool TaTgaIsPlainTrueColour(const STaTgaHeader& header);

// Writes width and height (little-endian) into a header's bytes 12-15; the other
// bytes stay as they are.
void TaTgaSetSize(uint8_t* header, int16_t width, int16_t height);
