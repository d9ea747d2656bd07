// Shared fixture of the texture compiler's tests: the tool-test fixture (a
// fresh folder per test, the runner that starts the real TaTextureCompiler from
// <build>/bin), small images made by the tests (written as TGA by an encoder
// of the tests' own, or by ImageMagick), the outside programs the results are
// checked against (ImageMagick, nvcompress, nvddsinfo) and readers of the
// little-endian words of DDS and KTX files.
#pragma once

#include "tools/converters/TaToolsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ta_texture_test
{

using namespace ta_tools_test;

// An image as the tests make it: four bytes per pixel, red, green, blue, alpha,
// top row first.
struct STestImage
{
	uint32_t Width = 0;
	uint32_t Height = 0;
	Bytes Rgba;
};

// Deterministic pixels; alpha is 255 unless withAlpha, grey images have equal
// colour channels.
inline STestImage MakeTestImage(uint32_t width, uint32_t height, uint32_t seed, bool withAlpha, bool grey = false)
{
	STestImage image;
	image.Width = width;
	image.Height = height;
	uint32_t state = seed * 2654435761u + 7u;
	for (uint32_t y = 0; y < height; ++y)
	{
		for (uint32_t x = 0; x < width; ++x)
		{
			state = state * 1664525u + 1013904223u;
			// A smooth ramp with some noise, so that blocks compress unevenly.
			const uint8_t r = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1) + ((state >> 24) & 15));
			const uint8_t g = grey ? r : static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1) ^ (state >> 28));
			const uint8_t b = grey ? r : static_cast<uint8_t>((x * 7 + y * 13 + (state >> 26)) & 0xFF);
			const uint8_t a = withAlpha ? static_cast<uint8_t>((state >> 16) & 0xFF) : 0xFF;
			image.Rgba.insert(image.Rgba.end(), {r, g, b, a});
		}
	}
	return image;
}

// The image's pixels in blue, green, red, alpha order.
inline Bytes ToBgra(const Bytes& rgba)
{
	Bytes bgra = rgba;
	for (size_t i = 0; i + 3 < bgra.size(); i += 4)
		std::swap(bgra[i], bgra[i + 2]);
	return bgra;
}

// A TGA file of the image: true colour of 24 or 32 bits or grey of 8 (the red
// channel), raw or run-length encoded, stored from the top or from the bottom.
// An encoder of the tests' own, independent of the engine's reader.
inline Bytes EncodeTga(const STestImage& image, int depth, bool runLength, bool topOrigin)
{
	const bool grey = depth == 8;
	Bytes out(18, 0);
	out[2] = static_cast<uint8_t>((grey ? 3 : 2) + (runLength ? 8 : 0));
	out[12] = static_cast<uint8_t>(image.Width);
	out[13] = static_cast<uint8_t>(image.Width >> 8);
	out[14] = static_cast<uint8_t>(image.Height);
	out[15] = static_cast<uint8_t>(image.Height >> 8);
	out[16] = static_cast<uint8_t>(depth);
	out[17] = static_cast<uint8_t>((depth == 32 ? 8 : 0) | (topOrigin ? 0x20 : 0));
	std::vector<Bytes> pixels;
	for (uint32_t row = 0; row < image.Height; ++row)
	{
		const uint32_t y = topOrigin ? row : image.Height - 1 - row;
		for (uint32_t x = 0; x < image.Width; ++x)
		{
			const uint8_t* p = &image.Rgba[(static_cast<size_t>(y) * image.Width + x) * 4];
			if (grey)
				pixels.push_back({p[0]});
			else if (depth == 24)
				pixels.push_back({p[2], p[1], p[0]});
			else
				pixels.push_back({p[2], p[1], p[0], p[3]});
		}
	}
	size_t i = 0;
	while (i < pixels.size())
	{
		if (!runLength)
		{
			out.insert(out.end(), pixels[i].begin(), pixels[i].end());
			++i;
			continue;
		}
		size_t run = 1;
		while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i])
			++run;
		if (run > 1)
		{
			out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
			out.insert(out.end(), pixels[i].begin(), pixels[i].end());
			i += run;
			continue;
		}
		size_t raw = 1;
		while (i + raw < pixels.size() && raw < 128 &&
		       !(i + raw + 1 < pixels.size() && pixels[i + raw] == pixels[i + raw + 1]))
			++raw;
		out.push_back(static_cast<uint8_t>(raw - 1));
		for (size_t k = 0; k < raw; ++k)
			out.insert(out.end(), pixels[i + k].begin(), pixels[i + k].end());
		i += raw;
	}
	return out;
}

// Little-endian 32-bit word of a file's bytes.
inline uint32_t WordAt(const Bytes& bytes, size_t offset)
{
	if (offset + 4 > bytes.size())
		return 0xDEADBEEF;
	return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
	       (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

inline std::string FourCCAt(const Bytes& bytes, size_t offset)
{
	return offset + 4 <= bytes.size() ? std::string(bytes.begin() + offset, bytes.begin() + offset + 4) : "";
}

// Bytes [offset, offset + size) of a file; empty when the file is shorter.
inline Bytes Slice(const Bytes& bytes, size_t offset, size_t size)
{
	return offset + size <= bytes.size() ? Bytes(bytes.begin() + offset, bytes.begin() + offset + size) : Bytes();
}

// An outside program of the Debian packages, by its full path (the process
// runner does not search PATH).
inline std::string OutsideProgram(const char* name)
{
	return std::string("/usr/bin/") + name;
}

// ImageMagick's convert.
inline std::string ImageMagickConvert()
{
	return OutsideProgram("convert");
}

// The texture compiler of <build>/bin.
inline SToolRun RunCompiler(const std::vector<std::string>& arguments)
{
	return RunTool("TaTextureCompiler", arguments);
}

// The usage text the compiler prints on standard output.
inline std::string CompilerUsage()
{
	return "usage: TaTextureCompiler DX9|DX11|XBoxOne|360|PS3|Linux [options] -o output infile\n\n"
	       "The target platform must be passed as first parameter (Linux writes KTX).\n"
	       "If no format is specified the same format as the input file is used.\n"
	       "-o: specify output filename or directory (required)\n"
	       "-normal: indicates that the input texture is a normal map\n"
	       "-extract_psd_layers: extract layers of PSD file to output directory\n"
	       "-genmipmap: generate mipmaps for the texture\n"
	       "-gamma: specify the gamma of the source image (default: 2.2)\n"
	       "-outgamma: specify the gamma of the compiled image (default: input gamma)\n"
	       "-rescale: downsclae the source image by this amount (default: 1)\n"
	       "-format: must be one of the following\n"
	       "\t* 'dxt1' : color texture without alpha.\n"
	       "\t* 'dxt3' : color texture with sharp alpha.\n"
	       "\t* 'dxt5' : color texture with smooth alpha.\n"
	       "    * 'dxt5n': normal maps with X in alpha and Y in green.\n"
	       "\t* 'dxn'  : normal maps made of two DXT4/DXT5 for X and Y components. (3Dc)\n"
	       "\t* 'rgba': color texture with no compression. (default)\n"
	       "Supported format for the input file are:\n"
	       "\t* '.tga': TARGA File.\n"
	       "\t* '.jpg' or '.jpeg': Joint Photographic Experts Group.\n"
	       "\t* '.png': Portable Network Graphics.\n"
	       "\t* '.psd': PhotoShop Document.\n"
	       "\t* '.ies': IES Light profile.\n";
}

// Peak signal-to-noise ratio in dB of two images of the same size (colour
// channels only; red, green, blue, alpha bytes).
inline double PsnrRgb(const Bytes& a, const Bytes& b)
{
	if (a.size() != b.size() || a.empty())
		return -1.0;
	double sum = 0.0;
	size_t count = 0;
	for (size_t i = 0; i < a.size(); ++i)
	{
		if (i % 4 == 3)
			continue;
		const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
		sum += d * d;
		++count;
	}
	if (sum == 0.0)
		return 1000.0;
	return 10.0 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(count)));
}

class TextureCompilerTest : public ta_test_support::TempFolderTest
{
protected:
	TextureCompilerTest() : TempFolderTest("ta_texcomp_") {}

	// Writes the image as RGBA bytes and has ImageMagick save it with the given
	// options (before the output name) as the named file.
	void SaveWithImageMagick(const STestImage& image, const std::vector<std::string>& options,
	                         const std::string& name)
	{
		WriteBytes("source.rgba", image.Rgba);
		std::vector<std::string> arguments = {"-size", std::to_string(image.Width) + "x" + std::to_string(image.Height),
		                                      "-depth", "8", "rgba:" + Path("source.rgba")};
		arguments.insert(arguments.end(), options.begin(), options.end());
		arguments.push_back(Path(name));
		const SToolRun run = RunProgram(ImageMagickConvert(), arguments);
		ASSERT_EQ(run.ExitCode, 0) << run.Err;
	}

	// The pixels ImageMagick decodes from a file, as 8-bit RGBA, top row first.
	// ImageMagick keeps a TGA file's origin as a property of the picture beside
	// rows in stored order; -auto-orient puts the rows where the origin says.
	Bytes DecodeWithImageMagick(const std::string& name)
	{
		const SToolRun run = RunProgram(ImageMagickConvert(), {Path(name), "-auto-orient", "-depth", "8",
		                                                       "rgba:" + Path(name + ".decoded")});
		EXPECT_EQ(run.ExitCode, 0) << run.Err;
		return ReadBytes(name + ".decoded");
	}
};

} // namespace ta_texture_test
