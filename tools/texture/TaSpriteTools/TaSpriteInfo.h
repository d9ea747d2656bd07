// TaSpriteInfo.h -- STaSpriteInfo, one record of a SpriteInfo file, and the
// file's byte form, which the engine's sprite library reads.
//
// SpriteInfo file, little-endian:
//
// | bytes | type       | meaning                                         |
// |-------|------------|-------------------------------------------------|
// | 0-3   | int32      | number of banks                                 |
// | 4-    | 92 * N     | the records                                     |
//
// Record:
//
// | bytes | type       | meaning                                         |
// |-------|------------|-------------------------------------------------|
// | 0-63  | char[64]   | sprite name, NUL-terminated (63 characters max) |
// | 64-67 | int32      | bank index                                      |
// | 68-75 | float32 x2 | width and height in pixels                      |
// | 76-91 | float32 x4 | left, top, right, bottom texture coordinates    |
#pragma once

#include "core/TaArray.h"
#include "math/geometry/TaRectangle2i.h"

#include <cstdint>
#include <vector>

constexpr int32_t TA_SPRITE_INFO_NAME_SIZE = 64;
constexpr int32_t TA_SPRITE_INFO_RECORD_SIZE = 92;

struct STaSpriteInfo
{
	char    Name[TA_SPRITE_INFO_NAME_SIZE] = {};
	int32_t Bank = 0;
	float   Width = 0.0f;
	float   Height = 0.0f;
	float   Left = 0.0f;
	float   Top = 0.0f;
	float   Right = 0.0f;
	float   Bottom = 0.0f;
};
static_assert(sizeof(STaSpriteInfo) == TA_SPRITE_INFO_RECORD_SIZE, "a SpriteInfo record is 92 bytes");

// Fills the record of a sprite placed at rectangle in a bank of bankWidth x
// bankHeight pixels: sizes converted from the integers, texture coordinates
// divided in single precision. False, with the record untouched, when the name
// does not fit (64 characters or more).
bool TaSpriteInfoFill(STaSpriteInfo& record, const char* name, int32_t bank, const CTaRectangle2i& rectangle,
                      int32_t bankWidth, int32_t bankHeight);

// The file's bytes: the bank count, then every record field by field.
void TaSpriteInfoSerialize(int32_t bankCount, const CTaArray<STaSpriteInfo>& records, std::vector<uint8_t>& out);
