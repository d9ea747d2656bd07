// TaTextureFileWriters.h -- the two containers a compiled texture is stored in,
// both little-endian: DDS for the Direct3D targets and Xbox One, KTX 1.1 for
// Linux. Both take a complete capture (CTaTextureOutputHandler::IsComplete).
//
// DDS: the library's 128-byte header unchanged, then the data of each level in
// order, nothing else.
//
// KTX 1.1: a 64-byte header, then per level a 32-bit byte count and the level's
// bytes (no padding: level sizes of these formats are multiples of 4).
//
//   offset  0  12 bytes  identifier AB 4B 54 58 20 31 31 BB 0D 0A 1A 0A
//   offset 12  u32  endianness 0x04030201
//   offset 16  u32  glType: 0x1401 (GL_UNSIGNED_BYTE) uncompressed, else 0
//   offset 20  u32  glTypeSize 1
//   offset 24  u32  glFormat: 0x1908 (GL_RGBA) uncompressed, else 0
//   offset 28  u32  glInternalFormat (TaKTXInternalFormat)
//   offset 32  u32  glBaseInternalFormat 0x1908 (GL_RGBA)
//   offset 36  u32  pixelWidth, offset 40 pixelHeight: level 0
//   offset 44  u32  pixelDepth 0, offset 48 numberOfArrayElements 0
//   offset 52  u32  numberOfFaces 1
//   offset 56  u32  numberOfMipmapLevels (the capture's level count, at least 1)
//   offset 60  u32  bytesOfKeyValueData 0
//
// Each writer writes a temporary file beside the target and renames it into
// place only when every byte is on the disk (a device or FIFO is written
// directly); a target without write permission is refused. Failures are
// reported on standard error with the target's path:
//   "The file '%s' can't be opened for writing.\n"
//   "Could not write to file '%s'.\n"
#pragma once

#include "TaTextureOutputHandler.h"

#include <cstdint>
#include <vector>

constexpr int32_t TA_KTX_HEADER_SIZE = 64;

// The GL internal format of a texture-library format number. DXT5n textures are
// DXT5 blocks (X in alpha, Y in green) and are named so; formats without a GL
// name give 0.
uint32_t TaKTXInternalFormat(int32_t format);

// The whole DDS or KTX file of a complete capture, as the writers store it.
std::vector<uint8_t> TaBuildDDSImage(const CTaTextureOutputHandler& handler);
std::vector<uint8_t> TaBuildKTXImage(const CTaTextureOutputHandler& handler);

// Writes bytes as an output file (atomically; a device or FIFO directly; a
// read-only target refused); false, after the message, when it could not be.
bool TaWriteOutputBytes(const std::vector<uint8_t>& bytes, const char* path);

// Write the file; false, after the message, when it could not be written.
bool TaWriteDDSFile(const CTaTextureOutputHandler& handler, const char* path);
bool TaWriteKTXFile(const CTaTextureOutputHandler& handler, const char* path);
