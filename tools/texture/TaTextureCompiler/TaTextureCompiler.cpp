/*
 * Compiles one input picture into textures for a target platform through the nvtt library. The
 * command line is parsed into an options struct, and the run then takes one of three routes: PSD
 * layers, an IES profile or a single image. Layers and single images become work items that share
 * one compile loop, while the IES route brings its own fixed settings. On each route the library
 * delivers its result into an output handler, which must report itself complete before a container
 * writer stores it. Failures print a message where they are noticed and travel up as false or as
 * exit code 1.
 */
#include "TaTextureCompiler.h"

#include "TaIESProfile.h"
#include "TaPSDFile.h"
#include "TaTextureFileWriters.h"
#include "TaTextureOutputHandler.h"

#include "core/TaStringPrimitives.h"
#include "files/TaDirectory.h"
#include "files/TaFilePath.h"
#include "platform/os/TaOsFile.h"

#include <nvtt/nvtt.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace
{

const char* const TA_TEXTURE_COMPILER_USAGE[] = {
	"usage: TaTextureCompiler DX9|DX11|XBoxOne|360|PS3|Linux [options] -o output infile\n\n",
	"The target platform must be passed as first parameter (Linux writes KTX).\n",
	"If no format is specified the same format as the input file is used.\n",
	"-o: specify output filename or directory (required)\n",
	"-normal: indicates that the input texture is a normal map\n",
	"-extract_psd_layers: extract layers of PSD file to output directory\n",
	"-genmipmap: generate mipmaps for the texture\n",
	"-gamma: specify the gamma of the source image (default: 2.2)\n",
	"-outgamma: specify the gamma of the compiled image (default: input gamma)\n",
	"-rescale: downsclae the source image by this amount (default: 1)\n",
	"-format: must be one of the following\n",
	"\t* 'dxt1' : color texture without alpha.\n",
	"\t* 'dxt3' : color texture with sharp alpha.\n",
	"\t* 'dxt5' : color texture with smooth alpha.\n",
	"    * 'dxt5n': normal maps with X in alpha and Y in green.\n",
	"\t* 'dxn'  : normal maps made of two DXT4/DXT5 for X and Y components. (3Dc)\n",
	"\t* 'rgba': color texture with no compression. (default)\n",
	"Supported format for the input file are:\n",
	"\t* '.tga': TARGA File.\n",
	"\t* '.jpg' or '.jpeg': Joint Photographic Experts Group.\n",
	"\t* '.png': Portable Network Graphics.\n",
	"\t* '.psd': PhotoShop Document.\n",
	"\t* '.ies': IES Light profile.\n",
};

// Matched against argv[1] without regard to case, so the usage text's "XBoxOne" finds the entry
// "XboxOne". Several names may share one target.
struct STaTexturePlatformName
{
	const char* Name;
	ETaTextureTarget Target;
};

// "Xbox360" is the name the asset compiler passes for that target.
const STaTexturePlatformName TA_TEXTURE_PLATFORMS[] = {
	{"DX9", e_texture_target_desktop}, {"DX11", e_texture_target_desktop}, {"XboxOne", e_texture_target_desktop},
	{"360", e_texture_target_xbox360}, {"Xbox360", e_texture_target_xbox360}, {"PS3", e_texture_target_ps3},
	{"Linux", e_texture_target_linux},
};

struct STaTextureFormatName
{
	const char* Name;
	int32_t Format;
};

// Names are matched without regard to case and several share a format. "dxt_auto" is entered as
// dxt5, the choice for images with alpha; the AutoDxt option set beside it lets
// TaTextureChosenFormat drop to dxt1 for images without.
const STaTextureFormatName TA_TEXTURE_FORMATS[] = {
	{"dxt1", e_texture_format_dxt1}, {"dxt3", e_texture_format_dxt3},   {"dxt5", e_texture_format_dxt5},
	{"dxt_auto", e_texture_format_dxt5}, {"dxt5n", e_texture_format_dxt5n}, {"dxn", e_texture_format_bc5},
	{"rgb", e_texture_format_rgba},  {"rgba", e_texture_format_rgba},
};

// Gamma values outside this range are refused; both bounds as 32-bit floats.
constexpr float TA_TEXTURE_MIN_GAMMA = 0.1f;
constexpr float TA_TEXTURE_MAX_GAMMA = 4.0f;

// The result is false in every case, so that a caller can print its own message to stderr and then
// leave with a single return statement.
bool TaTextureFail(bool withUsage)
{
	if (withUsage)
		TaTextureCompilerPrintUsage();
	return false;
}

// A trailing double quote is removed and a leading one skipped: paths that kept
// the quotes of the command text they came from.
std::string TaTextureUnquote(const char* text)
{
	std::string value = text;
	// At most one quote goes from each end. A text that is just one quote is empty after this
	// step, which is why the next test asks for empty() again before front().
	if (!value.empty() && value.back() == '"')
		value.pop_back();
	if (!value.empty() && value.front() == '"')
		value.erase(0, 1);
	return value;
}

// Reads a gamma value; false, after the message, when it is outside the range
// (a text that is no number reads as 0).
bool TaTextureReadGamma(const char* name, const char* text, float& gamma)
{
	const float value = static_cast<float>(taStringToDouble(text));
	// Written as a negated "inside the range" test so that a NaN, for which both comparisons are
	// false, is refused as well.
	if (!(value >= TA_TEXTURE_MIN_GAMMA && value <= TA_TEXTURE_MAX_GAMMA))
	{
		std::fprintf(stderr, "Invalid value for '%s' option %f.\n", name, static_cast<double>(value));
		return false;
	}
	// Assigned only after the check, so a refused value leaves the caller's gamma as it was.
	gamma = value;
	return true;
}

// Has to name the same targets for which TaTextureWriteCaptured calls a writer: the run compares
// input and output file only when this returns true.
bool TaTextureWritesFile(ETaTextureTarget target)
{
	return target == e_texture_target_desktop || target == e_texture_target_linux;
}

// Returns the exit code itself, so callers can pass it straight on.
int TaTextureMalformed(const std::string& path)
{
	std::fprintf(stderr, "The texture library delivered a malformed texture for '%s'.\n", path.c_str());
	return 1;
}

// Stores a captured texture in the target's container (nothing for Xbox 360
// and PS3); false, after the writer's message, when it could not be written.
bool TaTextureWriteCaptured(ETaTextureTarget target, const CTaTextureOutputHandler& handler, const std::string& path)
{
	if (target == e_texture_target_desktop)
		return TaWriteDDSFile(handler, path.c_str());
	if (target == e_texture_target_linux)
		return TaWriteKTXFile(handler, path.c_str());
	return true;
}

// The file name of a path without folder and extension.
std::string TaTextureBaseName(const std::string& path)
{
	TTaString<char> directory;
	TTaString<char> name;
	TTaString<char> extension;
	CTaFilePath(path.c_str(), false).extractPath(directory, name, extension);
	return name.GetText();
}

} // namespace

void TaTextureCompilerPrintUsage()
{
	for (const char* line : TA_TEXTURE_COMPILER_USAGE)
		std::fputs(line, stdout);
	std::fflush(stdout);
}

// Expects the platform in argv[1], options after it and the input file as the very last argument.
// On false the message and usage have been printed and the options may be partly filled.
bool TaTextureCompilerParse(int argc, const char* const* argv, STaTextureCompilerOptions& options)
{
	// Starts from the defaults, so nothing from an earlier parse into the same struct survives.
	options = STaTextureCompilerOptions();
	if (argc < 2)
	{
		std::fprintf(stderr, "Missing platform argument.\n");
		return TaTextureFail(true);
	}
	bool known = false;
	for (const STaTexturePlatformName& platform : TA_TEXTURE_PLATFORMS)
	{
		if (taStrcmpNoCase(argv[1], platform.Name) == 0)
		{
			options.Target = platform.Target;
			known = true;
			break;
		}
	}
	if (!known)
	{
		std::fprintf(stderr, "Platform '%s' is not supported.\n", argv[1]);
		return TaTextureFail(true);
	}

	for (int i = 2; i < argc; ++i)
	{
		const char* argument = argv[i];
		// Options that take a value test this before ++i, which keeps argv[++i] below argc. With
		// "DX11 -o a.dds b.tga" argc is 5: "-o" at 2 takes index 3, and index 4 is last and
		// becomes the input.
		const bool last = i == argc - 1;
		if (std::strcmp(argument, "-normal") == 0)
			options.NormalMap = true;
		else if (std::strcmp(argument, "-extract_psd_layers") == 0)
			options.ExtractPsdLayers = true;
		else if (std::strcmp(argument, "-genmipmap") == 0)
			options.GenerateMipmaps = true;
		else if (std::strcmp(argument, "-rescale") == 0)
		{
			// Without a value the option is passed over. As it then stands where the input
			// belongs, the parse still ends with the missing input message.
			if (last)
				continue;
			const int32_t factor = taStringToS32(argv[++i]);
			// A factor of 1 is accepted and means no scaling.
			if (factor < 1)
			{
				std::fprintf(stderr, "Invalid value for 'rescale' option %d.\n", factor);
				return TaTextureFail(true);
			}
			options.Rescale = factor;
		}
		else if (std::strcmp(argument, "-gamma") == 0)
		{
			// The order of the operands matters: when this is the last argument, the test stops
			// before ++i would step past the end.
			if (!last && !TaTextureReadGamma("gamma", argv[++i], options.InputGamma))
				return TaTextureFail(true);
		}
		else if (std::strcmp(argument, "-outgamma") == 0)
		{
			if (!last && !TaTextureReadGamma("outgamma", argv[++i], options.OutputGamma))
				return TaTextureFail(true);
		}
		else if (std::strcmp(argument, "-format") == 0)
		{
			if (last)
			{
				std::fprintf(stderr, "Missing argument for '-format' command line option.\n");
				return TaTextureFail(true);
			}
			const char* name = argv[++i];
			bool found = false;
			for (const STaTextureFormatName& format : TA_TEXTURE_FORMATS)
			{
				if (taStrcmpNoCase(name, format.Name) == 0)
				{
					options.Format = format.Format;
					// Set anew by each "-format", so the last one wins: "dxt_auto" followed by
					// "dxt5" leaves this false.
					options.AutoDxt = taStrcmpNoCase(name, "dxt_auto") == 0;
					found = true;
					break;
				}
			}
			if (!found)
			{
				std::fprintf(stderr, "The output format '%s' is not supported.\n", name);
				return TaTextureFail(true);
			}
		}
		else if (std::strcmp(argument, "-o") == 0)
		{
			if (last)
			{
				std::fprintf(stderr, "Missing argument for '-o' command line option.\n");
				return TaTextureFail(true);
			}
			options.Output = TaTextureUnquote(argv[++i]);
		}
		else if (last)
			options.Input = TaTextureUnquote(argument);
		else
		{
			std::fprintf(stderr, "Invalid command line option '%s'.\n", argument);
			return TaTextureFail(true);
		}
	}
	// 0 can only mean that no output gamma was given, since accepted values start at 0.1.
	// Resolving it after the loop lets "-gamma" and "-outgamma" come in either order.
	if (options.OutputGamma == 0.0f)
		options.OutputGamma = options.InputGamma;
	if (options.Input.empty())
	{
		std::fprintf(stderr, "The input file name must be specified.\n");
		return TaTextureFail(true);
	}
	if (options.Output.empty())
	{
		std::fprintf(stderr, "The output file name or directory must be specified.\n");
		return TaTextureFail(true);
	}
	return true;
}

// Averages boxes of factor x factor pixels. A remainder that fills no whole box is dropped: 5 x 3
// with factor 2 gives 2 x 1, without the fifth column and third row. A side shorter than the
// factor becomes 1, and its box is clipped to the source. The source must have at least one pixel,
// otherwise the count below would be 0.
STaTextureImage TaTextureRescale(const STaTextureImage& source, int32_t factor)
{
	if (factor <= 1)
		return source;
	const uint32_t step = static_cast<uint32_t>(factor);
	STaTextureImage result;
	result.Width = source.Width / step > 0 ? source.Width / step : 1;
	result.Height = source.Height / step > 0 ? source.Height / step : 1;
	result.HasAlpha = source.HasAlpha;
	result.Pixels.resize(static_cast<size_t>(result.Width) * result.Height * 4);
	for (uint32_t y = 0; y < result.Height; ++y)
	{
		for (uint32_t x = 0; x < result.Width; ++x)
		{
			float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
			uint32_t count = 0;
			// 64-bit, so that left + step and top + step cannot wrap around when the factor is
			// very large.
			const uint64_t left = static_cast<uint64_t>(x) * step;
			const uint64_t top = static_cast<uint64_t>(y) * step;
			for (uint64_t sy = top; sy < top + step && sy < source.Height; ++sy)
			{
				for (uint64_t sx = left; sx < left + step && sx < source.Width; ++sx)
				{
					const uint8_t* pixel = &source.Pixels[(sy * source.Width + sx) * 4];
					for (int c = 0; c < 4; ++c)
						sum[c] += static_cast<float>(pixel[c]);
					++count;
				}
			}
			uint8_t* out = &result.Pixels[(static_cast<size_t>(y) * result.Width + x) * 4];
			// The count can be below step * step when the box was clipped, so the divisor is the
			// number of pixels really summed.
			const float scale = 1.0f / static_cast<float>(count);
			for (int c = 0; c < 4; ++c)
			{
				// Adding 0.5 before the cast rounds to nearest: bytes 10, 11, 11, 11 sum to 43,
				// average 10.75 and are stored as 11.
				const int value = static_cast<int>(sum[c] * scale + 0.5f);
				out[c] = static_cast<uint8_t>(value > 255 ? 255 : value);
			}
		}
	}
	return result;
}

// Its result is handed to the output handler, from which TaTextureCompress reads it back.
int32_t TaTextureChosenFormat(const STaTextureCompilerOptions& options, const STaTextureImage& image)
{
	if (options.AutoDxt && !image.HasAlpha)
		return e_texture_format_dxt1;
	return options.Format;
}

// The common last step of all routes. It returns false when the library refuses the pixels or the
// compression fails; the compressed data arrives in the handler, which has to outlive the call.
bool TaTextureCompressWith(const STaTextureSettings& settings, const STaTextureImage& image,
                           CTaTextureOutputHandler& handler)
{
	const int width = static_cast<int>(image.Width);
	const int height = static_cast<int>(image.Height);
	nvtt::InputOptions input;
	input.setTextureLayout(nvtt::TextureType_2D, width, height, 1);
	// Fills face 0, level 0 of the layout declared just before, so that call must come first. The
	// pixels are 4 bytes each in blue, green, red, alpha order.
	if (!input.setMipmapData(image.Pixels.data(), width, height, 1, 0, 0))
		return false;
	input.setWrapMode(nvtt::WrapMode_Clamp);
	input.setNormalMap(settings.NormalMap);
	input.setMipmapGeneration(settings.GenerateMipmaps, settings.MaxMipmapLevel);
	input.setNormalizeMipmaps(settings.NormalMap);
	input.setGamma(settings.InputGamma, settings.OutputGamma);

	nvtt::CompressionOptions compression;
	compression.setQuality(nvtt::Quality_Highest);
	compression.setFormat(static_cast<nvtt::Format>(settings.Format));
	// The masks put red in the lowest byte. Red 11, green 22, blue 33, alpha 44 (hex) make
	// 0x44332211, which little-endian memory holds as 11 22 33 44.
	if (settings.RgbaLayout)
		compression.setPixelFormat(32, 0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u);

	nvtt::OutputOptions output;
	output.setOutputHeader(true);
	output.setOutputHandler(&handler);
	nvtt::Compressor compressor;
	return compressor.process(input, compression, output);
}

bool TaTextureCompress(const STaTextureCompilerOptions& options, const STaTextureImage& image,
                       CTaTextureOutputHandler& handler)
{
	STaTextureSettings settings;
	settings.NormalMap = options.NormalMap;
	settings.GenerateMipmaps = options.GenerateMipmaps;
	settings.InputGamma = options.InputGamma;
	settings.OutputGamma = options.OutputGamma;
	// Taken from the handler and not from the options, so the library compresses to the format the
	// handler was built for, including the one chosen for "dxt_auto".
	settings.Format = handler.GetFormat();
	// Bytes in red, green, blue, alpha order, as GL_RGBA with unsigned bytes
	// expects; the other targets keep the library's blue, green, red, alpha.
	settings.RgbaLayout = options.Target == e_texture_target_linux && settings.Format == e_texture_format_rgba;
	return TaTextureCompressWith(settings, image, handler);
}

// Compiles the items in order and empties their images on the way, so a list serves for one pass.
// A failed compression or malformed result ends the list at once; a failed write only sets the
// exit code, and later items are still compiled.
int TaTextureCompileWorkList(const STaTextureCompilerOptions& options, std::vector<STaTextureWorkItem>& work)
{
	int exitCode = 0;
	for (STaTextureWorkItem& item : work)
	{
		// An image without pixels (a PSD layer of no width or no height) has
		// nothing to compile.
		if (item.Image.Width == 0 || item.Image.Height == 0)
			continue;
		// The source is released as soon as it is used.
		const STaTextureImage image =
		    options.Rescale > 1 ? TaTextureRescale(item.Image, options.Rescale) : std::move(item.Image);
		// After a rescale the item still holds the full-size pixels, and this frees them before
		// the compression needs memory of its own.
		item.Image = STaTextureImage();
		CTaTextureOutputHandler handler(TaTextureChosenFormat(options, image));
		if (!TaTextureCompress(options, image, handler))
			return 1;
		// Success from the library is not enough: the handler must also have received a whole
		// texture before a writer may read it.
		if (!handler.IsComplete())
			return TaTextureMalformed(item.OutputPath);
		if (!TaTextureWriteCaptured(options.Target, handler, item.OutputPath))
			exitCode = 1;
	}
	return exitCode;
}

// Turns each layer into a work item and writes the layer list before any texture is compiled, so
// the list is already there if a compression fails later.
int TaTextureExtractPsdLayers(const STaTextureCompilerOptions& options)
{
	const char* input = options.Input.c_str();
	CTaPSDFile document;
	if (!document.Load(input))
	{
		std::fprintf(stderr, "The PSD file '%s' could not be loaded.\n", input);
		return 1;
	}
	if (document.GetLayerCount() > TA_PSD_MAX_LAYERS)
	{
		std::fprintf(stderr, "The PSD file '%s' has too many layers (%d, max: %d)\n", input, document.GetLayerCount(),
		             TA_PSD_MAX_LAYERS);
		return 1;
	}
	TaCreateDirectory(TTaString<char>(options.Output.c_str()));
	const std::string base = TaTextureBaseName(options.Input);
	const char* extension = options.Target == e_texture_target_ps3 ? "p3a" : "dds";

	std::vector<STaTextureWorkItem> work(static_cast<size_t>(document.GetLayerCount()));
	std::vector<std::string> outputPaths;
	for (int32_t i = 0; i < document.GetLayerCount(); ++i)
	{
		const STaPSDLayer& layer = document.GetLayer(i);
		STaTextureImage& image = work[static_cast<size_t>(i)].Image;
		// Sizes rounded up to whole 4 x 4 blocks; the padding stays transparent black.
		const uint32_t width = static_cast<uint32_t>(layer.GetWidth());
		const uint32_t height = static_cast<uint32_t>(layer.GetHeight());
		// 5 becomes (5 + 3) / 4 * 4 = 8, 8 stays 8 and 0 stays 0. TaTextureCompileWorkList relies
		// on that 0 to pass over an empty layer.
		image.Width = (width + 3) / 4 * 4;
		image.Height = (height + 3) / 4 * 4;
		image.HasAlpha = true;
		image.Pixels.assign(static_cast<size_t>(image.Width) * image.Height * 4, 0);
		for (uint32_t y = 0; y < height; ++y)
		{
			for (uint32_t x = 0; x < width; ++x)
			{
				// Source rows are width pixels long but destination rows image.Width, so the two
				// indices need different strides.
				const uint8_t* in = &layer.Pixels[(static_cast<size_t>(y) * width + x) * 4];
				// Fully transparent pixels keep the zero fill, so colour hidden beneath them does
				// not reach the texture.
				if (in[3] == 0)
					continue;
				uint8_t* out = &image.Pixels[(static_cast<size_t>(y) * image.Width + x) * 4];
				// Layer pixels are stored red first while the compression step takes blue first,
				// hence the swap of bytes 0 and 2.
				out[0] = in[2];
				out[1] = in[1];
				out[2] = in[0];
				out[3] = in[3];
			}
		}
		char number[16];
		// At least two digits: layer 3 of "hud.psd" with output folder "out" becomes
		// "out\hud03.dds", and layer 100 simply gets three.
		std::snprintf(number, sizeof(number), "%02d", i);
		work[static_cast<size_t>(i)].OutputPath = options.Output + "\\" + base + number + "." + extension;
		// Added for empty layers too, though they get no texture: the list looks paths up by layer
		// index, so skipping one would shift those after it.
		outputPaths.push_back(work[static_cast<size_t>(i)].OutputPath);
	}
	const std::string listPath = options.Output + "\\" + base + ".xml";
	// This writer reports success as 0, unlike the texture writers here, which return true.
	if (TaWritePSDLayerList(document, outputPaths, listPath.c_str()) != 0)
	{
		std::fprintf(stderr, "Could not write to file '%s'.\n", TaOsToSystemPath(listPath.c_str()).c_str());
		return 1;
	}
	return TaTextureCompileWorkList(options, work);
}

// Produces two files, the blob and the texture. If the blob cannot be written the texture is still
// attempted, and the exit code stays 1.
int TaTextureCompileIesProfile(const STaTextureCompilerOptions& options)
{
	const char* input = options.Input.c_str();
	CTaIESProfile profile;
	if (!profile.Load(input))
	{
		std::fprintf(stderr, "The file '%s' is not a supported IES Profile type.\n", input);
		return 1;
	}
	int exitCode = 0;
	// The blob goes to the folder "Final" beside the input, which is not created.
	TTaString<char> directory;
	TTaString<char> name;
	TTaString<char> extension;
	CTaFilePath(input, false).extractPath(directory, name, extension);
	// "Final" is appended directly, so the directory has to end in its separator. The file is
	// named after the input, whereas the blob is built with the base name of the output texture.
	const std::string blobPath = std::string(directory.GetText()) + "Final\\" + name.GetText() + ".ies";
	if (!TaWriteOutputBytes(profile.BuildBlob(TaTextureBaseName(options.Output)), blobPath.c_str()))
		exitCode = 1;

	// Fixed settings whatever the command line says: one uncompressed level,
	// linear values, bytes in red, green, blue, alpha order.
	STaTextureSettings settings;
	settings.GenerateMipmaps = true;
	// The index of the last level and not a count, so 0 leaves just the base level although
	// generation is switched on.
	settings.MaxMipmapLevel = 0;
	settings.InputGamma = 1.0f;
	settings.OutputGamma = 1.0f;
	settings.Format = e_texture_format_rgba;
	settings.RgbaLayout = true;
	const STaTextureImage image = profile.BuildTexture();
	CTaTextureOutputHandler handler(e_texture_format_rgba);
	// Called directly, because TaTextureCompress would replace these settings with those from the
	// command line.
	if (!TaTextureCompressWith(settings, image, handler))
		return 1;
	if (!handler.IsComplete())
		return TaTextureMalformed(options.Output);
	if (!TaTextureWriteCaptured(options.Target, handler, options.Output))
		exitCode = 1;
	return exitCode;
}

namespace
{
// Layer extraction is decided first, because its output is a folder and the comparison of input
// and output file below does not apply to it.
int TaTextureCompilerRunWork(const STaTextureCompilerOptions& options)
{
	const char* input = options.Input.c_str();
	if (options.ExtractPsdLayers)
		return TaTextureExtractPsdLayers(options);
	if (TaTextureWritesFile(options.Target) && TaOsIsSameFile(input, options.Output.c_str()))
	{
		std::fprintf(stderr, "The output file '%s' is the input file.\n", options.Output.c_str());
		return 1;
	}
	if (options.Input.find(".ies") != std::string::npos)
		return TaTextureCompileIesProfile(options);
	// A single image runs as a list of one, so rescaling, format choice and writing are the same
	// as for PSD layers.
	std::vector<STaTextureWorkItem> work(1);
	if (!TaLoadTextureImage(input, work[0].Image))
	{
		std::fprintf(stderr, "The file '%s' is not a supported image type.\n", input);
		return 1;
	}
	work[0].OutputPath = options.Output;
	return TaTextureCompileWorkList(options, work);
}
} // namespace

int TaTextureCompilerRun(const STaTextureCompilerOptions& options)
{
	// No file the run writes (the texture, an IES blob, PSD layers and their
	// list) may replace the picture it reads.
	const STaOsRunInputScope inputs;
	// Must follow the scope object and precede the work. The scope lasts until the work has
	// returned, as the return value is computed before locals are destroyed.
	TaOsAddRunInput(options.Input.c_str());
	return TaTextureCompilerRunWork(options);
}

// Returns the process exit code: 1 when parsing fails, with the message already printed, otherwise
// the result of the run.
int TaTextureCompilerMain(int argc, const char* const* argv)
{
	STaTextureCompilerOptions options;
	if (!TaTextureCompilerParse(argc, argv, options))
		return 1;
	return TaTextureCompilerRun(options);
}
