// Shared pieces of the texture packer and downscaler tests: small TGA files built
// byte by byte, a SpriteInfo reader written from the file's layout (not from the
// tool's code), and file-time helpers for the runs that must leave unchanged
// outputs alone.
#pragma once

#include "tools/converters/TaToolsTestSupport.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ta_sprite_tools_test
{

using namespace ta_tools_test;

// A TGA header with the given fields (little-endian 16-bit values).
struct STgaSpec
{
	int Width = 1;
	int Height = 1;
	int Depth = 32;
	uint8_t ImageType = 2;
	uint8_t ColourMapType = 0;
	uint16_t ColourMapLength = 0;
	uint8_t Descriptor = 0;
	uint8_t IdLength = 0;
};

inline void PutU16(Bytes& bytes, size_t at, uint16_t value)
{
	bytes[at] = static_cast<uint8_t>(value);
	bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline Bytes TgaHeader(const STgaSpec& spec)
{
	Bytes header(18, 0);
	header[0] = spec.IdLength;
	header[1] = spec.ColourMapType;
	header[2] = spec.ImageType;
	PutU16(header, 5, spec.ColourMapLength);
	header[7] = spec.ColourMapType != 0 ? 24 : 0;
	PutU16(header, 12, static_cast<uint16_t>(spec.Width));
	PutU16(header, 14, static_cast<uint16_t>(spec.Height));
	header[16] = static_cast<uint8_t>(spec.Depth);
	header[17] = spec.Descriptor;
	return header;
}

// Makes a TGA file written from a header (and maybe a few bytes) as long as its
// colour map and raw pixels need, with zero bytes: the packer checks the size against the
// file's length. The file is extended sparse, so a large picture costs no disk.
inline void GivePixelRoom(const std::filesystem::path& file, const STgaSpec& spec)
{
	const uintmax_t map = spec.ColourMapType != 0 ? spec.ColourMapLength * 3u : 0u;
	const uintmax_t needed = 18u + spec.IdLength + map +
	                         static_cast<uintmax_t>(static_cast<uint16_t>(spec.Width)) *
	                             static_cast<uint16_t>(spec.Height) * ((spec.Depth + 7) / 8);
	if (std::filesystem::file_size(file) < needed)
		std::filesystem::resize_file(file, needed);
}

// Header and pixels; byte k of pixel (row, column) is pixel(row, column, k).
inline Bytes MakeTga(const STgaSpec& spec, const std::function<uint8_t(int, int, int)>& pixel)
{
	Bytes bytes = TgaHeader(spec);
	const int channels = spec.Depth / 8;
	for (int row = 0; row < spec.Height; ++row)
		for (int column = 0; column < spec.Width; ++column)
			for (int k = 0; k < channels; ++k)
				bytes.push_back(pixel(row, column, k));
	return bytes;
}

// Deterministic pixel bytes.
inline uint8_t NoisePixel(int row, int column, int k)
{
	uint32_t x = static_cast<uint32_t>(row * 7919 + column * 104729 + k * 1299709 + 17);
	x ^= x >> 13;
	x *= 0x5bd1e995u;
	x ^= x >> 15;
	return static_cast<uint8_t>(x);
}

inline int32_t LoadS32(const Bytes& bytes, size_t at)
{
	return static_cast<int32_t>(static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
	                            (static_cast<uint32_t>(bytes[at + 2]) << 16) |
	                            (static_cast<uint32_t>(bytes[at + 3]) << 24));
}

inline float LoadF32(const Bytes& bytes, size_t at)
{
	const uint32_t bits = static_cast<uint32_t>(LoadS32(bytes, at));
	float value = 0.0f;
	std::memcpy(&value, &bits, sizeof(value));
	return value;
}

struct SRecord
{
	std::string Name;
	bool NameEndsWithZeros = true;  // every byte after the name's NUL is 0
	int32_t Bank = 0;
	float Width = 0, Height = 0, Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct SSpriteInfo
{
	bool Valid = false;  // 4 bytes, then whole 92-byte records
	int32_t BankCount = 0;
	std::vector<SRecord> Records;
};

inline SSpriteInfo ParseSpriteInfo(const Bytes& bytes)
{
	SSpriteInfo info;
	if (bytes.size() < 4 || (bytes.size() - 4) % 92 != 0)
		return info;
	info.Valid = true;
	info.BankCount = LoadS32(bytes, 0);
	for (size_t at = 4; at < bytes.size(); at += 92)
	{
		SRecord record;
		size_t length = 0;
		while (length < 64 && bytes[at + length] != 0)
			++length;
		record.Name.assign(reinterpret_cast<const char*>(&bytes[at]), length);
		for (size_t i = length; i < 64; ++i)
			record.NameEndsWithZeros = record.NameEndsWithZeros && bytes[at + i] == 0;
		record.Bank = LoadS32(bytes, at + 64);
		record.Width = LoadF32(bytes, at + 68);
		record.Height = LoadF32(bytes, at + 72);
		record.Left = LoadF32(bytes, at + 76);
		record.Top = LoadF32(bytes, at + 80);
		record.Right = LoadF32(bytes, at + 84);
		record.Bottom = LoadF32(bytes, at + 88);
		info.Records.push_back(record);
	}
	return info;
}

// A fixed old time stamp: an output that keeps it was not rewritten.
inline fs::file_time_type OldTime()
{
	return fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
}

} // namespace ta_sprite_tools_test
