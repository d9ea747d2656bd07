#include "TaSpriteTools/TaTextureDownscaler.h"

#include "TaSpriteTools/TaSpriteTga.h"
#include "TaSpriteTools/TaSpriteToolFiles.h"
#include "platform/os/TaOsFile.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace
{

void TaDownscalerEndWithSeparator(TTaString<char>& directory)
{
	if (!directory.EndsWith("\\") && !directory.EndsWith("/"))
		directory += "\\";
}

// atoi's reading (leading blanks, a sign, the digits up to the first other
// character; 0 without digits), but a value past the int range stops at its
// end instead of being undefined.
int32_t TaDownscalerReadFactor(const char* text)
{
	while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
		++text;
	const bool negative = *text == '-';
	if (*text == '-' || *text == '+')
		++text;
	int64_t value = 0;
	for (; *text >= '0' && *text <= '9'; ++text)
	{
		value = value * 10 + (*text - '0');
		if (value > INT_MAX)
			value = static_cast<int64_t>(INT_MAX) + 1;
	}
	if (negative)
		return value > INT_MAX ? INT_MIN : static_cast<int32_t>(-value);
	return value > INT_MAX ? INT_MAX : static_cast<int32_t>(value);
}

} // namespace

ETaTextureDownscalerResult TaTextureDownscalerParse(int argc, const char* const* argv,
                                                    STaTextureDownscalerOptions& out)
{
	if (argc != 5)
	{
		std::fprintf(stderr, "Syntax:\n%s <input directory> <filename> <output directory> <downscale factor>\n",
		             argc > 0 ? argv[0] : "TaTextureDownscaler");
		for (int i = 0; i < argc; ++i)
			std::fprintf(stderr, "%d: %s\n", i, argv[i]);
		return e_texture_downscaler_usage;
	}
	TTaString<char> inputDirectory = argv[1];
	TTaString<char> outputDirectory = argv[3];
	TaDownscalerEndWithSeparator(inputDirectory);
	TaDownscalerEndWithSeparator(outputDirectory);
	out.InputPath = inputDirectory + argv[2];
	out.OutputPath = outputDirectory + argv[2];
	out.Factor = TaDownscalerReadFactor(argv[4]);
	if (out.Factor < 1)
	{
		std::fprintf(stderr, "The downscale factor '%s' is not a whole number of at least 1\n", argv[4]);
		return e_texture_downscaler_usage;
	}
	return e_texture_downscaler_ok;
}

void TaDownscaleSamples(int32_t sourceSize, int32_t targetSize, std::vector<STaDownscaleSample>& out)
{
	out.clear();
	if (targetSize <= 0 || sourceSize <= 0)
		return;
	const float source = static_cast<float>(sourceSize);
	const float target = static_cast<float>(targetSize);
	const float offset = 1.0f - target / source;
	const float step = (source - 2.0f * offset - 1.0f) / (targetSize == 1 ? 1.0f : target - 1.0f);
	out.resize(static_cast<size_t>(targetSize));
	for (int32_t i = 0; i < targetSize; ++i)
	{
		STaDownscaleSample& sample = out[static_cast<size_t>(i)];
		sample.Position = static_cast<float>(i) * step + offset;
		int32_t index = static_cast<int32_t>(sample.Position);
		int32_t weight = static_cast<int32_t>((sample.Position - static_cast<float>(index)) * 256.0f);
		// The grid stays within [0, sourceSize - 1]; rounding must not lead a
		// read outside the row.
		if (index < 0 || index >= sourceSize)
		{
			index = index < 0 ? 0 : sourceSize - 1;
			weight = 0;
		}
		sample.Index = index;
		sample.Weight = weight < 0 ? 0 : (weight > 255 ? 255 : weight);
	}
}

ETaDownscaleImage TaDownscaleTga(const uint8_t* data, int64_t size, int32_t factor, std::vector<uint8_t>& out)
{
	out.clear();
	STaTgaHeader header;
	if (factor < 1 || size < 0 || !TaTgaReadHeader(data, static_cast<size_t>(size), header))
		return e_downscale_image_unreadable;
	const int32_t width = TaTgaSignedWidth(header);
	const int32_t height = TaTgaSignedHeight(header);
	if ((header.PixelDepth != 24 && header.PixelDepth != 32) || width < 0 || height < 0)
		return e_downscale_image_unreadable;
	const int32_t bytesPerPixel = header.PixelDepth / 8;
	const int64_t rowBytes = static_cast<int64_t>(width) * bytesPerPixel;
	if (size - static_cast<int64_t>(TA_TGA_HEADER_SIZE) < rowBytes * height)
		return e_downscale_image_unreadable;

	const int32_t newWidth = width / factor;
	const int32_t newHeight = height / factor;
	// A factor past the picture's size would write a 0 x 0 picture in its place.
	if ((newWidth == 0 || newHeight == 0) && width > 0 && height > 0)
		return e_downscale_image_too_small;
	std::vector<STaDownscaleSample> columns;
	std::vector<STaDownscaleSample> rows;
	TaDownscaleSamples(width, newWidth, columns);
	TaDownscaleSamples(height, newHeight, rows);

	out.resize(static_cast<size_t>(TA_TGA_HEADER_SIZE) +
	           static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight) * static_cast<size_t>(bytesPerPixel));
	std::memcpy(out.data(), data, TA_TGA_HEADER_SIZE);
	TaTgaSetSize(out.data(), static_cast<int16_t>(newWidth), static_cast<int16_t>(newHeight));

	const uint8_t* pixels = data + TA_TGA_HEADER_SIZE;
	uint8_t* target = out.data() + TA_TGA_HEADER_SIZE;
	for (const STaDownscaleSample& row : rows)
	{
		// The neighbours below and to the right wrap to the first row and column;
		// with this grid a wrapped neighbour always has weight 0.
		const uint8_t* top = pixels + row.Index * rowBytes;
		const uint8_t* bottom = pixels + ((row.Index + 1) % height) * rowBytes;
		const uint32_t by = static_cast<uint32_t>(row.Weight);
		for (const STaDownscaleSample& column : columns)
		{
			const int64_t left = static_cast<int64_t>(column.Index) * bytesPerPixel;
			const int64_t right = static_cast<int64_t>((column.Index + 1) % width) * bytesPerPixel;
			const uint32_t bx = static_cast<uint32_t>(column.Weight);
			for (int32_t k = 0; k < bytesPerPixel; ++k)
			{
				const uint32_t upper = top[left + k] * (256 - bx) + top[right + k] * bx;
				const uint32_t lower = bottom[left + k] * (256 - bx) + bottom[right + k] * bx;
				*target++ = static_cast<uint8_t>((upper * (256 - by) + lower * by) >> 16);
			}
		}
	}
	return e_downscale_image_ok;
}

ETaTextureDownscalerResult TaTextureDownscalerRun(const STaTextureDownscalerOptions& options)
{
	const STaOsRunInputScope inputs;
	TaOsAddRunInput(options.InputPath.GetText());
	STaSpriteToolBytes input;
	const ETaSpriteToolRead read = TaSpriteToolReadImage(options.InputPath, input);
	if (read == e_sprite_tool_read_open_failed)
	{
		std::fprintf(stderr, "Failed to open the file '%s'\n", TaOsToSystemPath(options.InputPath.GetText()).c_str());
		return e_texture_downscaler_open_failed;
	}
	std::vector<uint8_t> result;
	const ETaDownscaleImage downscaled = read == e_sprite_tool_read_ok
	                                         ? TaDownscaleTga(input.Data, input.Size, options.Factor, result)
	                                         : e_downscale_image_unreadable;
	if (downscaled == e_downscale_image_too_small)
	{
		STaTgaHeader header;
		TaTgaReadHeader(input.Data, static_cast<size_t>(input.Size), header);
		// The factor as read may have been cut to the int range: the size says enough.
		std::fprintf(stderr, "The downscale factor is larger than the picture '%s' (%d x %d)\n",
		             TaOsToSystemPath(options.InputPath.GetText()).c_str(), TaTgaSignedWidth(header),
		             TaTgaSignedHeight(header));
		return e_texture_downscaler_too_small;
	}
	if (downscaled != e_downscale_image_ok)
	{
		std::fprintf(stderr, "Failed to load the file '%s'\n", TaOsToSystemPath(options.InputPath.GetText()).c_str());
		return e_texture_downscaler_load_failed;
	}
	// Writing over the input would destroy the full-size image the next run
	// starts from.
	const ETaSpriteToolWrite written = TaSpriteToolIsSameFile(options.InputPath, options.OutputPath)
	                                       ? e_sprite_tool_write_refused
	                                       : TaSpriteToolWriteOutput(options.OutputPath, result.data(), result.size());
	if (written != e_sprite_tool_write_written && written != e_sprite_tool_write_unchanged)
	{
		std::fprintf(stderr, "Can't open output file '%s'\n", TaOsToSystemPath(options.OutputPath.GetText()).c_str());
		return e_texture_downscaler_output_failed;
	}
	return e_texture_downscaler_ok;
}
