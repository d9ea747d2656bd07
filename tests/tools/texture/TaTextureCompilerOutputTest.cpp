// What the texture compiler writes: DDS and KTX files of the real program, their
// sizes, headers and level data, the format choice, rescaling, and the outside
// programs' view of the results (nvddsinfo reads the headers, ImageMagick
// decodes the DXT1 data about as well as nvcompress's own).
#include "TaTextureCompilerTestSupport.h"

#include "TaTextureCompiler/TaTextureCompiler.h"
#include "TaTextureCompiler/TaTextureFileWriters.h"
#include "TaTextureCompiler/TaTextureOutputHandler.h"

namespace ta_texture_test
{
namespace
{

// Level sizes of a 256 x 256 DXT1 chain: 8 bytes per 4 x 4 block, at least one block.
const uint32_t DXT1_CHAIN_256[9] = {32768, 8192, 2048, 512, 128, 32, 8, 8, 8};

TEST_F(TextureCompilerTest, Dxt1WithMipmapsInDdsAndKtx)
{
	WriteBytes("in.tga", EncodeTga(MakeTestImage(256, 256, 3, false), 24, false, false));
	const SToolRun dds = RunCompiler({"DX9", "-genmipmap", "-format", "dxt1", "-o", Path("out.dds"), Path("in.tga")});
	ASSERT_EQ(dds.ExitCode, 0) << dds.Err;
	const SToolRun ktx = RunCompiler({"Linux", "-genmipmap", "-format", "dxt1", "-o", Path("out.ktx"), Path("in.tga")});
	ASSERT_EQ(ktx.ExitCode, 0) << ktx.Err;

	const Bytes ddsFile = ReadBytes("out.dds");
	ASSERT_EQ(ddsFile.size(), 43832u);
	EXPECT_EQ(FourCCAt(ddsFile, 0), "DDS ");
	EXPECT_EQ(WordAt(ddsFile, 28), 9u);
	EXPECT_EQ(FourCCAt(ddsFile, 84), "DXT1");

	const Bytes ktxFile = ReadBytes("out.ktx");
	ASSERT_EQ(ktxFile.size(), 64u + 36u + 43704u);
	EXPECT_EQ(Slice(ktxFile, 0, 12), (Bytes{0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A}));
	const uint32_t header[13] = {0x04030201, 0, 1, 0, 0x83F0, 0x1908, 256, 256, 0, 0, 1, 9, 0};
	for (int i = 0; i < 13; ++i)
		EXPECT_EQ(WordAt(ktxFile, 12 + 4 * i), header[i]) << "word " << i;
	size_t ktxAt = 64;
	for (uint32_t size : DXT1_CHAIN_256)
	{
		EXPECT_EQ(WordAt(ktxFile, ktxAt), size);
		ktxAt += 4 + size;
	}

	// nvddsinfo, the texture library's own reader, reads the header.
	const SToolRun info = RunProgram(OutsideProgram("nvddsinfo"), {Path("out.dds")});
	EXPECT_EQ(info.ExitCode, 0);
	EXPECT_NE(info.Out.find("Mipmap count: 9"), std::string::npos) << info.Out;
	EXPECT_NE(info.Out.find("FourCC: 'DXT1'"), std::string::npos) << info.Out;
}

TEST_F(TextureCompilerTest, WithoutMipmapsOneLevel)
{
	WriteBytes("in.tga", EncodeTga(MakeTestImage(256, 256, 3, false), 24, false, false));
	ASSERT_EQ(RunCompiler({"DX9", "-format", "dxt1", "-o", Path("out.dds"), Path("in.tga")}).ExitCode, 0);
	ASSERT_EQ(RunCompiler({"Linux", "-format", "dxt1", "-o", Path("out.ktx"), Path("in.tga")}).ExitCode, 0);
	const Bytes ddsFile = ReadBytes("out.dds");
	EXPECT_EQ(ddsFile.size(), 128u + 32768u);
	EXPECT_EQ(WordAt(ddsFile, 28), 0u); // the library's count for a single level
	const Bytes ktxFile = ReadBytes("out.ktx");
	EXPECT_EQ(ktxFile.size(), 64u + 4u + 32768u);
	EXPECT_EQ(WordAt(ktxFile, 56), 1u);
	EXPECT_EQ(WordAt(ktxFile, 64), 32768u);
}

// One compile stored in both containers: the KTX levels are the DDS body, each
// behind its size. (The library's block search does not give the same blocks
// from run to run, so the two files are built from one capture.)
TEST(TextureContainersTest, SameLevelsInBothContainers)
{
	STaTextureImage image;
	image.Width = 64;
	image.Height = 32;
	image.Pixels = MakeSample(64 * 32 * 4, 17);
	STaTextureCompilerOptions options;
	options.GenerateMipmaps = true;
	options.Format = 1;
	options.OutputGamma = options.InputGamma;
	CTaTextureOutputHandler handler(TaTextureChosenFormat(options, image));
	ASSERT_TRUE(TaTextureCompress(options, image, handler));
	ASSERT_TRUE(handler.IsComplete());
	const Bytes dds = TaBuildDDSImage(handler);
	const Bytes ktx = TaBuildKTXImage(handler);
	const uint32_t sizes[7] = {1024, 256, 64, 16, 8, 8, 8}; // 64 x 32 down to 1 x 1
	ASSERT_EQ(WordAt(dds, 28), 7u);
	ASSERT_EQ(WordAt(ktx, 56), 7u);
	size_t ktxAt = 64;
	size_t ddsAt = 128;
	for (uint32_t size : sizes)
	{
		EXPECT_EQ(WordAt(ktx, ktxAt), size);
		EXPECT_EQ(Slice(ktx, ktxAt + 4, size), Slice(dds, ddsAt, size));
		ktxAt += 4 + size;
		ddsAt += size;
	}
	EXPECT_EQ(ktxAt, ktx.size());
	EXPECT_EQ(ddsAt, dds.size());
}

TEST_F(TextureCompilerTest, UncompressedLinuxTextureInRgbaOrder)
{
	const STestImage image = MakeTestImage(4, 2, 5, true);
	WriteBytes("in.tga", EncodeTga(image, 32, false, true));
	ASSERT_EQ(RunCompiler({"Linux", "-o", Path("out.ktx"), Path("in.tga")}).ExitCode, 0);
	const Bytes ktxFile = ReadBytes("out.ktx");
	ASSERT_EQ(ktxFile.size(), 100u);
	const uint32_t header[13] = {0x04030201, 0x1401, 1, 0x1908, 0x8058, 0x1908, 4, 2, 0, 0, 1, 1, 0};
	for (int i = 0; i < 13; ++i)
		EXPECT_EQ(WordAt(ktxFile, 12 + 4 * i), header[i]) << "word " << i;
	EXPECT_EQ(WordAt(ktxFile, 64), 32u);
	EXPECT_EQ(Slice(ktxFile, 68, 32), image.Rgba);

	// The desktop targets keep the library's blue, green, red, alpha order.
	ASSERT_EQ(RunCompiler({"DX11", "-format", "rgba", "-o", Path("out.dds"), Path("in.tga")}).ExitCode, 0);
	const Bytes ddsFile = ReadBytes("out.dds");
	ASSERT_EQ(ddsFile.size(), 128u + 32u);
	EXPECT_EQ(Slice(ddsFile, 128, 32), ToBgra(image.Rgba));
}

// The format asked for, and the one written, by name and source depth.
TEST_F(TextureCompilerTest, FormatsNamedInBothContainers)
{
	struct SRow
	{
		const char* Format;
		int Depth;
		uint32_t InternalFormat;
		const char* FourCC;
	};
	const SRow rows[] = {
	    {"dxt_auto", 24, 0x83F0, "DXT1"}, {"dxt_auto", 32, 0x83F3, "DXT5"}, {"dxt1", 32, 0x83F0, "DXT1"},
	    {"dxt3", 32, 0x83F2, "DXT3"},     {"dxt5", 24, 0x83F3, "DXT5"},     {"dxt5n", 32, 0x83F3, "DXT5"},
	    {"dxn", 32, 0x8DBD, "ATI2"},
	};
	WriteBytes("in24.tga", EncodeTga(MakeTestImage(16, 16, 9, false), 24, false, false));
	WriteBytes("in32.tga", EncodeTga(MakeTestImage(16, 16, 9, true), 32, false, false));
	for (const SRow& row : rows)
	{
		SCOPED_TRACE(std::string(row.Format) + " " + std::to_string(row.Depth));
		const std::string input = Path("in" + std::to_string(row.Depth) + ".tga");
		ASSERT_EQ(RunCompiler({"Linux", "-format", row.Format, "-o", Path("out.ktx"), input}).ExitCode, 0);
		ASSERT_EQ(RunCompiler({"DX9", "-format", row.Format, "-o", Path("out.dds"), input}).ExitCode, 0);
		const Bytes ktxFile = ReadBytes("out.ktx");
		EXPECT_EQ(WordAt(ktxFile, 28), row.InternalFormat);
		EXPECT_EQ(WordAt(ktxFile, 16), 0u); // glType
		EXPECT_EQ(WordAt(ktxFile, 24), 0u); // glFormat
		EXPECT_EQ(ktxFile.size() - 68, ReadBytes("out.dds").size() - 128); // the same level size
		EXPECT_EQ(FourCCAt(ReadBytes("out.dds"), 84), row.FourCC);
	}
}

// Rescaling, in the single-precision arithmetic the texture pipeline always used:
// sum as float, times the float reciprocal of the count, plus 0.5, truncated.
TEST(TextureRescaleTest, BlocksAveragedInSinglePrecision)
{
	STaTextureImage source;
	source.Width = 10;
	source.Height = 7;
	source.HasAlpha = true;
	// Channel c of pixel i is (i * (c + 3) * 37) mod 256.
	for (uint32_t i = 0; i < 70; ++i)
		for (uint32_t c = 0; c < 4; ++c)
			source.Pixels.push_back(static_cast<uint8_t>((i * (c + 3) * 37) % 256));

	auto average = [&](uint32_t left, uint32_t top, uint32_t size, int channel) {
		float sum = 0.0f;
		uint32_t count = 0;
		for (uint32_t y = top; y < top + size && y < 7; ++y)
			for (uint32_t x = left; x < left + size && x < 10; ++x, ++count)
				sum += static_cast<float>(source.Pixels[(y * 10 + x) * 4 + channel]);
		const int value = static_cast<int>(sum * (1.0f / static_cast<float>(count)) + 0.5f);
		return static_cast<uint8_t>(value > 255 ? 255 : value);
	};

	const STaTextureImage three = TaTextureRescale(source, 3);
	ASSERT_EQ(three.Width, 3u);
	ASSERT_EQ(three.Height, 2u);
	EXPECT_TRUE(three.HasAlpha);
	for (uint32_t y = 0; y < 2; ++y)
		for (uint32_t x = 0; x < 3; ++x)
			for (int c = 0; c < 4; ++c)
				EXPECT_EQ(three.Pixels[(y * 3 + x) * 4 + c], average(x * 3, y * 3, 3, c)) << x << "," << y << "," << c;

	const STaTextureImage twenty = TaTextureRescale(source, 20);
	ASSERT_EQ(twenty.Width, 1u);
	ASSERT_EQ(twenty.Height, 1u);
	for (int c = 0; c < 4; ++c)
		EXPECT_EQ(twenty.Pixels[c], average(0, 0, 20, c)) << c;

	// Half-way averages round up: 70 pixels summing to 70 x 100 + 35 average
	// 100.5 and give 101 (float(7035) x float(1 / 70) is 100.5 exactly enough).
	STaTextureImage tie;
	tie.Width = 10;
	tie.Height = 7;
	tie.Pixels.assign(70 * 4, 100);
	for (uint32_t i = 0; i < 35; ++i)
		tie.Pixels[i * 4] = 101;
	EXPECT_EQ(TaTextureRescale(tie, 20).Pixels[0], 101);
	EXPECT_EQ(TaTextureRescale(tie, 20).Pixels[1], 100);
}

TEST_F(TextureCompilerTest, RescaledTextureWritten)
{
	const STestImage image = MakeTestImage(10, 7, 11, true);
	WriteBytes("in.tga", EncodeTga(image, 32, true, false));
	ASSERT_EQ(RunCompiler({"Linux", "-rescale", "3", "-o", Path("out.ktx"), Path("in.tga")}).ExitCode, 0);
	const Bytes ktxFile = ReadBytes("out.ktx");
	EXPECT_EQ(WordAt(ktxFile, 36), 3u);
	EXPECT_EQ(WordAt(ktxFile, 40), 2u);
	ASSERT_EQ(WordAt(ktxFile, 64), 24u);

	STaTextureImage source;
	source.Width = 10;
	source.Height = 7;
	source.Pixels = ToBgra(image.Rgba);
	const STaTextureImage expected = TaTextureRescale(source, 3);
	EXPECT_EQ(Slice(ktxFile, 68, 24), ToBgra(expected.Pixels));
}

// ImageMagick decodes our DXT1 texture about as faithfully as the texture
// library's own nvcompress tool's texture of the same image.
TEST_F(TextureCompilerTest, Dxt1QualityBesideNvcompress)
{
	// A photograph-like picture: smooth shading with some fine detail.
	STestImage image;
	image.Width = 128;
	image.Height = 128;
	for (uint32_t y = 0; y < 128; ++y)
		for (uint32_t x = 0; x < 128; ++x)
			image.Rgba.insert(image.Rgba.end(),
			                  {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2),
			                   static_cast<uint8_t>(128 + 100 * std::sin((x * x + y * y) / 600.0)), 255});
	WriteBytes("in.tga", EncodeTga(image, 24, false, false));
	ASSERT_EQ(RunCompiler({"DX9", "-format", "dxt1", "-o", Path("ours.dds"), Path("in.tga")}).ExitCode, 0);
	const SToolRun peer =
	    RunProgram(OutsideProgram("nvcompress"), {"-nomips", "-bc1", Path("in.tga"), Path("theirs.dds")});
	ASSERT_EQ(peer.ExitCode, 0) << peer.Out << peer.Err;
	const Bytes ours = DecodeWithImageMagick("ours.dds");
	const Bytes theirs = DecodeWithImageMagick("theirs.dds");
	ASSERT_EQ(ours.size(), image.Rgba.size());
	ASSERT_EQ(theirs.size(), image.Rgba.size());
	const double ourPsnr = PsnrRgb(ours, image.Rgba);
	const double theirPsnr = PsnrRgb(theirs, image.Rgba);
	EXPECT_GT(ourPsnr, 25.0) << theirPsnr;
	EXPECT_LE(std::fabs(ourPsnr - theirPsnr), 0.5) << ourPsnr << " vs " << theirPsnr;
}

} // namespace
} // namespace ta_texture_test
