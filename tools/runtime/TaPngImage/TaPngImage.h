// TaWritePng: writes a picture read back from a render target as an 8-bit
// RGB PNG. Pixels are 32-bit 0xAARRGGBB values, the top row first, without
// gaps; alpha is dropped. The file is encoded in memory and written through
// the engine's guarded writer (a temporary file renamed into place; a
// read-only target, or one that is an input of the run, is refused).
#pragma once

#include <cstdint>
#include <string>

// False, with the reason in *error when given, when the size is not positive,
// the encoder fails or the file cannot be written.
bool TaWritePng(const char* path, int width, int height, const uint32_t* pixels, std::string* error = nullptr);
