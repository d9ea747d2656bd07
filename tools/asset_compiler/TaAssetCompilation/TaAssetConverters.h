// The converters of the asset compiler: one function per converter id of the
// converter records (TaAssetConverterTable.h) turning one source into one
// output for the running target. Most start a child on a slot of the
// process-wide pool and return at once (the folder compiler waits for all
// slots before it reads the outputs); the copy, the GL shaders, the mobile
// TGA flip and the big-endian data files work in the calling thread.
//
// Programs are looked up in the tools folder only. Our own tools receive the
// engine paths ('\') and convert them at their file layer; outside programs
// (effect compilers, encoders, ffmpeg) receive system paths ('/'). Every path
// on a command text is quoted, so a blank in a project folder never splits it.
//
// In-process converters report on standard error and write their output
// through the file layer (temporary file renamed into place); a source whose
// counts do not fit its size gives a message and no output.
#pragma once

#include "TaAssetCompilation/TaAssetConverterTable.h"

#include "core/TaString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Outside programs and our tools started by converters, without ".exe".
extern const char* const TA_FXC_DX9_TOOL;          // "fxc_dx9"
extern const char* const TA_FXC_XBOX_ONE_TOOL;     // "fxc_xone"
extern const char* const TA_FXC_XBOX360_TOOL;      // "fxc_360"
extern const char* const TA_FX_COMPILER_TOOL;      // "TaFxCompiler"
extern const char* const TA_FFMPEG_TOOL;           // "ffmpeg"
extern const char* const TA_FBX_IMPORTER_TOOL;     // "TaFBXImporter"
extern const char* const TA_GAME_FILE_CREATOR_TOOL; // "TaGameFileCreator"
extern const char* const TA_NAV_MESH_TOOL;         // "TaNavMeshCompile"
extern const char* const TA_COMPRESS_TOOL;         // "TaCompress"

// Writes the bytes to path through the file layer (temporary file renamed
// into place). False, with nothing written, when that fails.
bool TaWriteAssetBytes(const TTaString<char>& path, const std::vector<uint8_t>& bytes);

// Deletes the output and copies the source over it. True when copied.
bool TaCopyAsset(const TTaString<char>& source, const TTaString<char>& output);

// Runs the converter of the id on (source, output). Children are started on
// the pool; in-process work is done before it returns.
void RunAssetConverter(ETaAssetConverter converter, const TTaString<char>& source, const TTaString<char>& output);

// The in-process byte work, on memory, for the converters and their tests.
// Each returns false (with a message naming path on standard error) when the
// data's counts do not fit its size; out then holds nothing useful.
bool TaSwapFontMetrics(const uint8_t* data, size_t size, std::vector<uint8_t>& out, const char* path);
bool TaSwapSpriteInfo(const uint8_t* data, size_t size, std::vector<uint8_t>& out, const char* path);
// Bottom-up TGA to top-down (descriptor bit 5 set, rows reversed). False when
// the size cannot hold the header and rows.
bool TaFlipTgaToTopDown(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
// PS4 texture format of a TGA by its pixel depth (byte 16); "" when unknown.
const char* TaPs4TextureFormat(const uint8_t* data, size_t size);
