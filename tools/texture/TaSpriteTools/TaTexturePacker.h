// TaTexturePacker.h -- the work of TaTexturePacker: turns the TGA sprite images
// of one prefix into a SpriteInfo file.
//
// Sheet mode (the prefix ends with '.'): every TGA whose name starts with the
// prefix is a sprite; the sprites are packed into texture banks (TaTextureBank.h)
// and <output directory><prefix>sprite describes them. Single mode (any other
// prefix): <input directory><prefix>.tga is copied to
// <output directory><prefix>.0.tga, the only bank, and <output
// directory><prefix>.sprite describes it with one record "*". No bank image is
// written in sheet mode.
//
// Only the images' 18-byte headers are kept once read. Progress goes to standard
// output, errors to standard error; outputs whose bytes would not change are left
// alone (TaSpriteToolFiles.h).
#pragma once

#include "core/TaString.h"

// Results; each value is the exit code the program returns for it.
enum ETaTexturePackerResult : int
{
	e_texture_packer_ok = 0,
	e_texture_packer_usage = 1,            // not exactly four arguments
	e_texture_packer_no_match = 2,         // no image matches (or, single mode, none was kept)
	e_texture_packer_open_failed = 3,      // an image cannot be opened
	e_texture_packer_load_failed = 4,      // an image cannot be read, or is shorter than its header
	e_texture_packer_not_true_colour = 5,  // sheet mode: an image is no plain 24/32-bit TGA
	e_texture_packer_output_failed = 7,    // the SpriteInfo file cannot be written
	e_texture_packer_name_too_long = 8,    // sheet mode: a sprite name of 64 or more characters
	e_texture_packer_copy_failed = 8       // single mode: the image cannot be copied
};

struct STaTexturePackerOptions
{
	TTaString<char> InputDirectory;
	TTaString<char> Prefix;
	TTaString<char> PlatformSubdir;
	TTaString<char> OutputDirectory;
};

// Takes the four arguments after the program path. With any other count prints
// the syntax and every argument (from the program path on) on standard error and
// gives e_texture_packer_usage.
ETaTexturePackerResult TaTexturePackerParse(int argc, const char* const* argv, STaTexturePackerOptions& out);

// One packing run.
ETaTexturePackerResult TaTexturePackerRun(const STaTexturePackerOptions& options);
