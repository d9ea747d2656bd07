#include "TaTextureCompiler.h"

#include "TaTextureFileWriters.h"
#include "TaTextureOutputHandler.h"

#include "core/TaStringPrimitives.h"
#include "platform/os/TaOsFile.h"

#include <nvtt/nvtt.h>

#include <cstdio>
#include <cstring>

namespace
{

const char* const TA_TEXTURE_COMPILER_USAGE[] = {
	"usage: TaTextureCompiler DX9|DX11|XBoxOne|360|PS3 [options] infile\n\n",
	"The target platform must be passed as first parameter.\n",
	"If no format is specified the same format as the input file is used.\n",
	"-o: specify output filename or directory\n",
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

const STaTextureFormatName TA_TEXTURE_FORMATS[] = {
	{"dxt1", e_texture_format_dxt1}, {"dxt3", e_texture_format_dxt3},   {"dxt5", e_texture_format_dxt5},
	{"dxt_auto", e_texture_format_dxt5}, {"dxt5n", e_texture_format_dxt5n}, {"dxn", e_texture_format_bc5},
	{"rgb", e_texture_format_rgba},  {"rgba", e_texture_format_rgba},
};

// Gamma values outside this range are refused; both bounds as 32-bit floats.
constexpr float TA_TEXTURE_MIN_GAMMA = 0.1f;
constexpr float TA_TEXTURE_MAX_GAMMA = 4.0f;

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
	if (!(value >= TA_TEXTURE_MIN_GAMMA && value <= TA_TEXTURE_MAX_GAMMA))
	{
		std::fprintf(stderr, "Invalid value for '%s' option %f.\n", name, static_cast<double>(value));
		return false;
	}
	gamma = value;
	return true;
}

bool TaTextureWritesFile(ETaTextureTarget target)
{
	return target == e_texture_target_desktop || target == e_texture_target_linux;
}

} // namespace

void TaTextureCompilerPrintUsage()
{
	for (const char* line : TA_TEXTURE_COMPILER_USAGE)
		std::fputs(line, stdout);
	std::fflush(stdout);
}

bool TaTextureCompilerParse(int argc, const char* const* argv, STaTextureCompilerOptions& options)
{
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
		const bool last = i == argc - 1;
		if (std::strcmp(argument, "-normal") == 0)
			options.NormalMap = true;
		else if (std::strcmp(argument, "-extract_psd_layers") == 0)
			options.ExtractPsdLayers = true;
		else if (std::strcmp(argument, "-genmipmap") == 0)
			options.GenerateMipmaps = true;
		else if (std::strcmp(argument, "-rescale") == 0)
		{
			if (last)
				continue;
			const int32_t factor = taStringToS32(argv[++i]);
			if (factor < 1)
			{
				std::fprintf(stderr, "Invalid value for 'rescale' option %d.\n", factor);
				return TaTextureFail(true);
			}
			options.Rescale = factor;
		}
		else if (std::strcmp(argument, "-gamma") == 0)
		{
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
			const float scale = 1.0f / static_cast<float>(count);
			for (int c = 0; c < 4; ++c)
			{
				const int value = static_cast<int>(sum[c] * scale + 0.5f);
				out[c] = static_cast<uint8_t>(value > 255 ? 255 : value);
			}
		}
	}
	return result;
}

int32_t TaTextureChosenFormat(const STaTextureCompilerOptions& options, const STaTextureImage& image)
{
	if (options.AutoDxt && !image.HasAlpha)
		return e_texture_format_dxt1;
	return options.Format;
}

bool TaTextureCompress(const STaTextureCompilerOptions& options, const STaTextureImage& image,
                       CTaTextureOutputHandler& handler)
{
	const int width = static_cast<int>(image.Width);
	const int height = static_cast<int>(image.Height);
	nvtt::InputOptions input;
	input.setTextureLayout(nvtt::TextureType_2D, width, height, 1);
	if (!input.setMipmapData(image.Pixels.data(), width, height, 1, 0, 0))
		return false;
	input.setWrapMode(nvtt::WrapMode_Clamp);
	input.setNormalMap(options.NormalMap);
	input.setMipmapGeneration(options.GenerateMipmaps, -1);
	input.setNormalizeMipmaps(options.NormalMap);
	input.setGamma(options.InputGamma, options.OutputGamma);

	nvtt::CompressionOptions compression;
	compression.setQuality(nvtt::Quality_Highest);
	compression.setFormat(static_cast<nvtt::Format>(handler.GetFormat()));
	if (options.Target == e_texture_target_linux && handler.GetFormat() == e_texture_format_rgba)
	{
		// Bytes in red, green, blue, alpha order, as GL_RGBA with unsigned bytes
		// expects; the other targets keep the library's blue, green, red, alpha.
		compression.setPixelFormat(32, 0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u);
	}

	nvtt::OutputOptions output;
	output.setOutputHeader(true);
	output.setOutputHandler(&handler);
	nvtt::Compressor compressor;
	return compressor.process(input, compression, output);
}

int TaTextureCompileWorkList(const STaTextureCompilerOptions& options, std::vector<STaTextureWorkItem>& work)
{
	int exitCode = 0;
	for (STaTextureWorkItem& item : work)
	{
		if (item.Image.Width == 0 && item.Image.Height == 0)
			continue;
		const STaTextureImage image = TaTextureRescale(item.Image, options.Rescale);
		item.Image = STaTextureImage(); // released as soon as it is used
		CTaTextureOutputHandler handler(TaTextureChosenFormat(options, image));
		if (!TaTextureCompress(options, image, handler))
			return 1;
		if (!handler.IsComplete())
		{
			std::fprintf(stderr, "The texture library delivered a malformed texture for '%s'.\n",
			             item.OutputPath.c_str());
			return 1;
		}
		bool written = true;
		if (options.Target == e_texture_target_desktop)
			written = TaWriteDDSFile(handler, item.OutputPath.c_str());
		else if (options.Target == e_texture_target_linux)
			written = TaWriteKTXFile(handler, item.OutputPath.c_str());
		if (!written)
			exitCode = 1;
	}
	return exitCode;
}

int TaTextureCompilerRun(const STaTextureCompilerOptions& options)
{
	const char* input = options.Input.c_str();
	if (TaTextureWritesFile(options.Target) && TaOsIsSameFile(input, options.Output.c_str()))
	{
		std::fprintf(stderr, "The output file '%s' is the input file.\n", options.Output.c_str());
		return 1;
	}
	std::vector<STaTextureWorkItem> work(1);
	if (!TaLoadTextureImage(input, work[0].Image))
	{
		std::fprintf(stderr, "The file '%s' is not a supported image type.\n", input);
		return 1;
	}
	work[0].OutputPath = options.Output;
	return TaTextureCompileWorkList(options, work);
}

int TaTextureCompilerMain(int argc, const char* const* argv)
{
	STaTextureCompilerOptions options;
	if (!TaTextureCompilerParse(argc, argv, options))
		return 1;
	return TaTextureCompilerRun(options);
}
