// TaTextureDownscaler.h -- the work of TaTextureDownscaler: a smaller copy of one
// uncompressed 24- or 32-bit TGA image, its width and height divided by a whole
// factor, each new pixel a bilinear sample of the source.
//
// The sample grid spreads the W / F output columns evenly from ox to W - 1 - ox,
// with ox = 1 - (W / F) / W, in single-precision floats; the weights are the
// sample's fraction in 256ths. For F = 2 that is an exact 2 x 2 average. Every
// byte of a pixel (blue, green, red, alpha) is resampled alike, and the 18-byte
// header is copied with the new width and height; pixels are taken to start
// right after it (TaSpriteTga.h).
//
// Cost: the input is read whole (decompressed when it is a compressed file) and
// the output built in memory before it is written; an output whose bytes would
// not change is left alone (TaSpriteToolFiles.h).
#pragma once

#include "core/TaString.h"

#include <cstdint>
#include <vector>

// Results; each value is the exit code the program returns for it.
enum ETaTextureDownscalerResult : int
{
	e_texture_downscaler_ok = 0,
	e_texture_downscaler_usage = 1,          // not four arguments, or a factor below 1
	e_texture_downscaler_open_failed = 3,    // the input cannot be opened
	e_texture_downscaler_load_failed = 4,    // the input cannot be read, or is no image this tool resamples
	e_texture_downscaler_too_small = 5,      // the factor is larger than the picture's width or height
	e_texture_downscaler_output_failed = 6   // the output cannot be written, or names the input
};

struct STaTextureDownscalerOptions
{
	TTaString<char> InputPath;   // input directory + file name
	TTaString<char> OutputPath;  // output directory + file name
	int32_t Factor = 0;
};

// Takes the four arguments after the program path: input directory, file name,
// output directory, factor (read like atoi; a value past the int range is taken
// as the largest int). Each directory gets a trailing '\' unless it ends with '\'
// or '/'. With any other count prints the syntax and every argument on standard
// error; a factor below 1 is refused with a message. Both give
// e_texture_downscaler_usage.
ETaTextureDownscalerResult TaTextureDownscalerParse(int argc, const char* const* argv,
                                                    STaTextureDownscalerOptions& out);

// One run: read, resample, write.
ETaTextureDownscalerResult TaTextureDownscalerRun(const STaTextureDownscalerOptions& options);

// One output column's (or row's) sample: the source index left of (above) it,
// the weight of the next one in 256ths (0..255), and the sample position.
struct STaDownscaleSample
{
	int32_t Index = 0;
	int32_t Weight = 0;
	float Position = 0.0f;
};

// The samples of targetSize outputs over sourceSize inputs (targetSize =
// sourceSize / factor, so 0 <= targetSize <= sourceSize).
void TaDownscaleSamples(int32_t sourceSize, int32_t targetSize, std::vector<STaDownscaleSample>& out);

enum ETaDownscaleImage
{
	e_downscale_image_ok,
	e_downscale_image_unreadable,  // shorter than its header or its pixels, a negative size, or not 24/32 bits
	e_downscale_image_too_small    // the factor leaves no column or no row of a picture that has some
};

// The downscaled image: the header with the new size, then the new pixels. The
// factor must be at least 1, and at most the width and the height of a picture
// that has pixels (an empty picture stays empty).
ETaDownscaleImage TaDownscaleTga(const uint8_t* data, int64_t size, int32_t factor, std::vector<uint8_t>& out);
