// TaSpriteToolFiles.h -- the file side TaTexturePacker and TaTextureDownscaler
// share: reading an input image whole through the engine's file object (so a
// compressed file comes back decompressed), reading a file's raw bytes, and
// writing an output so that a run on unchanged inputs leaves it alone.
//
// Both tools are started on every compile; rewriting identical outputs would
// give them new file times, and everything that compares times downstream (the
// sprite folders' conversions and their big files) would redo its work. So an
// output is compared with the existing file first and only written when its
// bytes differ. Writes go through the platform file layer: a regular file gets a
// temporary file renamed into place, a device or FIFO is written directly, and a
// file without the owner's write permission is refused (it could not have been
// opened for writing on the content tools' original platform either).
//
// Cost: the whole input is held in memory; the comparison reads the existing
// output once, in 64 KiB pieces.
#pragma once

#include "core/TaString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A malloc'ed block as CTaFile::ReadEntireFile returns it, released when the
// object goes.
struct STaSpriteToolBytes
{
	uint8_t* Data = nullptr;
	int Size = 0;

	STaSpriteToolBytes() = default;
	STaSpriteToolBytes(const STaSpriteToolBytes&) = delete;
	STaSpriteToolBytes& operator=(const STaSpriteToolBytes&) = delete;
	~STaSpriteToolBytes();
};

enum ETaSpriteToolRead
{
	e_sprite_tool_read_ok,
	e_sprite_tool_read_open_failed,  // the file cannot be opened
	e_sprite_tool_read_failed        // it cannot be read whole (or decompressed)
};

// Opens path with CTaFile in binary read mode (disk only) and reads it whole,
// decompressed when it carries the compressed header.
ETaSpriteToolRead TaSpriteToolReadImage(const TTaString<char>& path, STaSpriteToolBytes& out);

// The file's bytes as they are on disk (no decompression). False when it cannot
// be opened or read whole.
bool TaSpriteToolReadRaw(const TTaString<char>& path, std::vector<uint8_t>& out);

enum ETaSpriteToolWrite
{
	e_sprite_tool_write_written,    // new or changed bytes were written
	e_sprite_tool_write_unchanged,  // the file already held exactly these bytes
	e_sprite_tool_write_refused,    // a directory, or a file without write permission
	e_sprite_tool_write_failed      // it could not be created or written; the old file is whole
};

// Writes the bytes to path unless the existing file holds exactly them (a file
// without write permission that already holds them is left alone too).
ETaSpriteToolWrite TaSpriteToolWriteOutput(const TTaString<char>& path, const uint8_t* data, size_t size);

// True when both paths are the same text or name one existing file (another
// letter case through the case-insensitive lookup, a link, "./").
bool TaSpriteToolIsSameFile(const TTaString<char>& a, const TTaString<char>& b);
