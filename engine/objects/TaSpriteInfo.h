// STaSpriteInfo: one record of a sprite information file, the description of
// a sprite library. The texture packer writes the file and the sprite
// library (objects/TaSpriteLibrary.h) reads it: both use this one record and
// the functions below. Header only, so that the tools need no runtime.
//
// Sprite information file, little-endian:
//
// | bytes | type       | meaning                                                  |
// |-------|------------|----------------------------------------------------------|
// | 0-3   | int32      | number of banks (written by the packer, never read back) |
// | 4-    | 92 * N     | the records; N = (size - 4) / 92, trailing bytes ignored |
//
// Record:
//
// | bytes | type       | meaning                                                  |
// |-------|------------|----------------------------------------------------------|
// | 0-63  | char[64]   | sprite name, NUL-terminated (all 64 bytes: ends there)   |
// | 64-67 | int32      | bank index                                               |
// | 68-75 | float32 x2 | width and height in pixels                               |
// | 76-91 | float32 x4 | left, top, right, bottom texture coordinates             |
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"
#include "math/geometry/TaRectangle2i.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

constexpr int32_t TA_SPRITE_INFO_HEADER_SIZE = 4;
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

	// The name as text: up to the first NUL, or all 64 bytes without one.
	TTaString<char> GetName() const { return TTaString<char>(Name, TA_SPRITE_INFO_NAME_SIZE); }
};
static_assert(sizeof(STaSpriteInfo) == TA_SPRITE_INFO_RECORD_SIZE, "a sprite information record is 92 bytes");

// The number of whole records a file of that many bytes holds: none for a
// file shorter than its header word.
inline int32_t TaSpriteInfoRecordCount(size_t fileSize)
{
	if (fileSize < static_cast<size_t>(TA_SPRITE_INFO_HEADER_SIZE))
		return 0;
	const size_t count = (fileSize - TA_SPRITE_INFO_HEADER_SIZE) / TA_SPRITE_INFO_RECORD_SIZE;
	return count > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(count);
}

// Fills the record of a sprite placed at rectangle in a bank of bankWidth x
// bankHeight pixels: sizes converted from the integers, texture coordinates
// divided in single precision. False, with the record untouched, when the name
// does not fit (64 characters or more).
inline bool TaSpriteInfoFill(STaSpriteInfo& record, const char* name, int32_t bank, const CTaRectangle2i& rectangle,
                             int32_t bankWidth, int32_t bankHeight)
{
	const size_t length = std::strlen(name);
	if (length >= static_cast<size_t>(TA_SPRITE_INFO_NAME_SIZE))
		return false;
	record = STaSpriteInfo();
	std::memcpy(record.Name, name, length);
	const float x = static_cast<float>(rectangle.GetPosition().x);
	const float y = static_cast<float>(rectangle.GetPosition().y);
	const float width = static_cast<float>(rectangle.GetWidth());
	const float height = static_cast<float>(rectangle.GetHeight());
	const float bankW = static_cast<float>(bankWidth);
	const float bankH = static_cast<float>(bankHeight);
	record.Bank = bank;
	record.Width = width;
	record.Height = height;
	record.Left = x / bankW;
	record.Top = y / bankH;
	record.Right = (x + width) / bankW;
	record.Bottom = (y + height) / bankH;
	return true;
}

namespace ta_sprite_info_detail
{
inline void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
	for (int shift = 0; shift < 32; shift += 8)
		out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void PutF32(std::vector<uint8_t>& out, float value)
{
	uint32_t bits = 0;
	std::memcpy(&bits, &value, sizeof(bits));
	PutU32(out, bits);
}

inline uint32_t GetU32(const uint8_t* bytes)
{
	return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
	       static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline float GetF32(const uint8_t* bytes)
{
	const uint32_t bits = GetU32(bytes);
	float value = 0.0f;
	std::memcpy(&value, &bits, sizeof(value));
	return value;
}
} // namespace ta_sprite_info_detail

// The file's bytes: the bank count, then every record field by field.
inline void TaSpriteInfoSerialize(int32_t bankCount, const CTaArray<STaSpriteInfo>& records, std::vector<uint8_t>& out)
{
	using namespace ta_sprite_info_detail;
	out.clear();
	out.reserve(TA_SPRITE_INFO_HEADER_SIZE + static_cast<size_t>(records.GetCount()) * TA_SPRITE_INFO_RECORD_SIZE);
	PutU32(out, static_cast<uint32_t>(bankCount));
	for (const STaSpriteInfo& record : records)
	{
		out.insert(out.end(), record.Name, record.Name + TA_SPRITE_INFO_NAME_SIZE);
		PutU32(out, static_cast<uint32_t>(record.Bank));
		PutF32(out, record.Width);
		PutF32(out, record.Height);
		PutF32(out, record.Left);
		PutF32(out, record.Top);
		PutF32(out, record.Right);
		PutF32(out, record.Bottom);
	}
}

// The records of a file's bytes (the header word is skipped, trailing bytes
// are ignored); none for fewer than 4 bytes.
inline void TaSpriteInfoParse(const uint8_t* bytes, size_t size, CTaArray<STaSpriteInfo>& out)
{
	using namespace ta_sprite_info_detail;
	out.SetCount(0);
	const int32_t count = TaSpriteInfoRecordCount(size);
	for (int32_t i = 0; i < count; ++i)
	{
		const uint8_t* at = bytes + TA_SPRITE_INFO_HEADER_SIZE + static_cast<size_t>(i) * TA_SPRITE_INFO_RECORD_SIZE;
		STaSpriteInfo record;
		std::memcpy(record.Name, at, TA_SPRITE_INFO_NAME_SIZE);
		record.Bank = static_cast<int32_t>(GetU32(at + 64));
		record.Width = GetF32(at + 68);
		record.Height = GetF32(at + 72);
		record.Left = GetF32(at + 76);
		record.Top = GetF32(at + 80);
		record.Right = GetF32(at + 84);
		record.Bottom = GetF32(at + 88);
		out.Add(record);
	}
}
