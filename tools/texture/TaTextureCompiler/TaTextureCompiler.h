// TaTextureCompiler.h -- the work of TaTextureCompiler: one source picture into
// a GPU texture for one target platform.
//
//   TaTextureCompiler <platform> [options] <infile>
//
// The command line is read into STaTextureCompilerOptions; the source becomes
// a work list of images, each paired with its output path; each image is
// rescaled when asked, handed to the texture library (mipmaps, gamma, block
// compression) with its output captured in memory, and stored as DDS (desktop
// targets), KTX 1.1 (Linux) or not at all (Xbox 360, PS3).
//
// Messages go to standard error, the usage text to standard output. Exit codes:
// 0 when every image was compiled and written, 1 otherwise.
#pragma once

#include "TaTextureImage.h"

#include <cstdint>
#include <string>
#include <vector>

class CTaTextureOutputHandler;

enum ETaTextureTarget
{
	e_texture_target_desktop, // "DX9", "DX11", "XboxOne": DDS
	e_texture_target_xbox360, // "360", "Xbox360": nothing written
	e_texture_target_ps3,     // "PS3": nothing written
	e_texture_target_linux    // "Linux": KTX 1.1
};

struct STaTextureCompilerOptions
{
	ETaTextureTarget Target = e_texture_target_desktop;
	bool NormalMap = false;        // -normal
	bool ExtractPsdLayers = false; // -extract_psd_layers
	bool GenerateMipmaps = false;  // -genmipmap
	int32_t Rescale = 1;           // -rescale, at least 1
	float InputGamma = 2.2f;       // -gamma, 0.1 to 4
	float OutputGamma = 0.0f;      // -outgamma, 0.1 to 4; the input gamma when not given
	int32_t Format = 0;            // -format: texture-library format number
	bool AutoDxt = false;          // -format dxt_auto: DXT1 for sources without alpha
	std::string Input;             // the last argument
	std::string Output;            // -o: file, or folder for -extract_psd_layers
};

// One image of the work list and where its texture goes.
struct STaTextureWorkItem
{
	STaTextureImage Image;
	std::string OutputPath;
};

// Prints the usage text on standard output.
void TaTextureCompilerPrintUsage();

// Reads the command line (argv[0] the program). False, after the message (and
// the usage where it belongs) on standard error, when it cannot be used.
bool TaTextureCompilerParse(int argc, const char* const* argv, STaTextureCompilerOptions& options);

// Reduces the image by factor (at least 1): (width / factor) x (height / factor)
// pixels, each at least 1; each pixel the rounded average of the source block of
// factor x factor pixels at (x * factor, y * factor), counting only the pixels
// inside the source, in single precision. A factor of 1 copies.
STaTextureImage TaTextureRescale(const STaTextureImage& source, int32_t factor);

// The texture library's settings for one compile.
struct STaTextureSettings
{
	bool NormalMap = false;
	bool GenerateMipmaps = false;
	int32_t MaxMipmapLevel = -1; // -1: no limit
	float InputGamma = 2.2f;
	float OutputGamma = 2.2f;
	int32_t Format = 0;       // texture-library format number actually compressed
	bool RgbaLayout = false;  // uncompressed bytes in red, green, blue, alpha order
};

// The most layers a PSD document may have for extraction.
constexpr int32_t TA_PSD_MAX_LAYERS = 1024;

// The format the texture library is asked for: the option's, or DXT1 for a
// source without alpha under the automatic DXT choice.
int32_t TaTextureChosenFormat(const STaTextureCompilerOptions& options, const STaTextureImage& image);

// Runs the texture library on one image into handler (made with the
// settings' format). False when the library failed.
bool TaTextureCompressWith(const STaTextureSettings& settings, const STaTextureImage& image,
                           CTaTextureOutputHandler& handler);

// The same with the settings the command line gives (the image already
// rescaled; handler made with TaTextureChosenFormat).
bool TaTextureCompress(const STaTextureCompilerOptions& options, const STaTextureImage& image,
                       CTaTextureOutputHandler& handler);

// -extract_psd_layers: the document's layers as textures in the -o folder and
// the layer list beside them; the exit code.
int TaTextureExtractPsdLayers(const STaTextureCompilerOptions& options);

// An input whose path contains ".ies": the light profile's grey texture at the
// -o path and its IESP blob at <input folder>\Final\<input name>.ies; the
// exit code.
int TaTextureCompileIesProfile(const STaTextureCompilerOptions& options);

// Compiles and writes the work list in order; the exit code.
int TaTextureCompileWorkList(const STaTextureCompilerOptions& options, std::vector<STaTextureWorkItem>& work);

// The whole run after a successful parse: builds the work list, compiles it;
// the exit code.
int TaTextureCompilerRun(const STaTextureCompilerOptions& options);

// Parse and run; the exit code.
int TaTextureCompilerMain(int argc, const char* const* argv);
