// The texture compiler's image-reading layer: one picture saved by ImageMagick
// in every supported form compiles to the same level 0, and damaged files are
// refused with the load message.
#include "TaTextureCompilerTestSupport.h"

#include "TaTextureCompiler/TaTextureImage.h"

namespace ta_texture_test
{
namespace
{

struct SImageForm
{
	const char* Name;
	const char* File;
	std::vector<std::string> Options; // ImageMagick's, before the output name
	bool Alpha;                       // the source has varying alpha
	bool Grey;                        // the source is grey
	bool HasAlpha;                    // what the reader must report
};

class ImageFormTest : public TextureCompilerTest, public ::testing::WithParamInterface<SImageForm>
{
};

// ImageMagick writes a TGA file's rows in the picture's row order and marks the
// origin as the picture's orientation says; a picture flipped first and marked
// bottom-left is the source stored from the bottom row up.
const SImageForm IMAGE_FORMS[] = {
    {"TgaRaw", "a.tga", {"-flip", "-orient", "BottomLeft", "-type", "TrueColorAlpha"}, true, false, true},
    {"TgaRunLength", "a.tga", {"-flip", "-orient", "BottomLeft", "-type", "TrueColorAlpha", "-compress", "RLE"}, true,
     false, true},
    {"TgaTopOrigin", "a.tga", {"-type", "TrueColorAlpha", "-orient", "TopLeft"}, true, false, true},
    {"TgaRunLengthTopOrigin", "a.tga", {"-type", "TrueColorAlpha", "-compress", "RLE", "-orient", "TopLeft"}, true,
     false, true},
    {"Tga24", "a.tga", {"-flip", "-orient", "BottomLeft", "-type", "TrueColor"}, false, false, false},
    {"TgaGrey", "a.tga", {"-flip", "-orient", "BottomLeft", "-type", "Grayscale"}, false, true, false},
    {"PngPalette", "a.png", {"-define", "png:format=png8"}, false, false, false},
    {"PngGrey", "a.png", {"-type", "Grayscale", "-define", "png:color-type=0"}, false, true, false},
    {"PngGreyAlpha", "a.png", {"-type", "GrayscaleAlpha", "-define", "png:color-type=4"}, true, true, true},
    {"PngRgb", "a.png", {"-define", "png:format=png24"}, false, false, false},
    {"PngRgba", "a.png", {"-define", "png:format=png32"}, true, false, true},
    {"Png16", "a.png", {"-depth", "16", "-define", "png:format=png64"}, true, false, true},
    {"PngInterlaced", "a.png", {"-interlace", "PNG", "-define", "png:format=png32"}, true, false, true},
    {"Jpeg", "a.jpg", {"-quality", "90"}, false, false, false},
};

TEST_P(ImageFormTest, CompilesToTheSameLevel0)
{
	const SImageForm& form = GetParam();
	// Palette forms need few colours: a 16 x 8 picture has 128.
	const STestImage image = MakeTestImage(16, 8, 4, form.Alpha, form.Grey);
	SaveWithImageMagick(image, form.Options, form.File);

	STaTextureImage loaded;
	ASSERT_TRUE(TaLoadTextureImage(Path(form.File).c_str(), loaded));
	EXPECT_EQ(loaded.HasAlpha, form.HasAlpha);

	ASSERT_EQ(RunCompiler({"Linux", "-o", Path("out.ktx"), Path(form.File)}).ExitCode, 0);
	const Bytes ktxFile = ReadBytes("out.ktx");
	ASSERT_EQ(WordAt(ktxFile, 64), 16u * 8u * 4u);
	const Bytes level0 = Slice(ktxFile, 68, 16 * 8 * 4);
	// JPEG is lossy: the pixels ImageMagick itself decodes from the file; every
	// other form holds the source exactly.
	EXPECT_EQ(level0, DecodeWithImageMagick(form.File));
	if (std::string(form.File) != "a.jpg")
	{
		EXPECT_EQ(level0, image.Rgba);
	}
}

INSTANTIATE_TEST_SUITE_P(ImageMagick, ImageFormTest, ::testing::ValuesIn(IMAGE_FORMS),
                         [](const ::testing::TestParamInfo<SImageForm>& info) { return info.param.Name; });

// The extension picks the reader, in any letter case.
TEST(TextureImageKindTest, ByExtension)
{
	EXPECT_EQ(TaTextureImageKindFromPath("a.TGA"), e_texture_image_tga);
	EXPECT_EQ(TaTextureImageKindFromPath("dir.png\\a.Png"), e_texture_image_png);
	EXPECT_EQ(TaTextureImageKindFromPath("a.jpg"), e_texture_image_jpeg);
	EXPECT_EQ(TaTextureImageKindFromPath("a.JPEG"), e_texture_image_jpeg);
	EXPECT_EQ(TaTextureImageKindFromPath("a.psd"), e_texture_image_psd);
	EXPECT_EQ(TaTextureImageKindFromPath("dir.tga/a"), e_texture_image_unknown);
	EXPECT_EQ(TaTextureImageKindFromPath("a.tga.bak"), e_texture_image_unknown);
}

// Damaged files of each kind: cut short, sizes that lie, dimensions far beyond
// the data. Each is refused by the reader, and the program prints the load
// message, exits with 1 and writes nothing.
TEST_F(TextureCompilerTest, DamagedImagesRefused)
{
	const STestImage image = MakeTestImage(32, 32, 8, true);
	SaveWithImageMagick(image, {"-define", "png:format=png32"}, "good.png");
	SaveWithImageMagick(image, {"-quality", "90"}, "good.jpg");
	SaveWithImageMagick(image, {"-type", "TrueColor", "-interlace", "JPEG"}, "progressive.jpg");
	const Bytes png = ReadBytes("good.png");
	const Bytes jpeg = ReadBytes("good.jpg");
	const Bytes progressive = ReadBytes("progressive.jpg");
	const Bytes tga = EncodeTga(image, 32, false, false);
	const Bytes tgaRle = EncodeTga(image, 32, true, false);

	auto cut = [](const Bytes& bytes, size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); };
	auto patched = [](Bytes bytes, size_t offset, std::initializer_list<uint8_t> values) {
		for (uint8_t value : values)
			bytes[offset++] = value;
		return bytes;
	};
	// PNG: the IHDR width and height are big-endian words at 16 and 20; its CRC
	// at 29 must be mended for libpng to read on, which the helper below does.
	auto pngWithSize = [&](uint32_t width, uint32_t height) {
		Bytes bytes = png;
		for (int i = 0; i < 4; ++i)
		{
			bytes[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
			bytes[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
		}
		// CRC-32 of the chunk type and data (bytes 12 to 28).
		uint32_t crc = 0xFFFFFFFFu;
		for (size_t i = 12; i < 29; ++i)
		{
			crc ^= bytes[i];
			for (int k = 0; k < 8; ++k)
				crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
		}
		crc ^= 0xFFFFFFFFu;
		for (int i = 0; i < 4; ++i)
			bytes[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
		return bytes;
	};
	// JPEG: the frame header's height and width (big-endian) follow its marker
	// FF C0 / FF C2, its length and the sample precision.
	auto jpegWithSize = [](Bytes bytes, uint16_t width, uint16_t height) {
		for (size_t i = 2; i + 8 < bytes.size(); ++i)
		{
			if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2))
			{
				bytes[i + 5] = static_cast<uint8_t>(height >> 8);
				bytes[i + 6] = static_cast<uint8_t>(height);
				bytes[i + 7] = static_cast<uint8_t>(width >> 8);
				bytes[i + 8] = static_cast<uint8_t>(width);
				break;
			}
		}
		return bytes;
	};

	struct SDamaged
	{
		const char* Name;
		Bytes Data;
	};
	const SDamaged rows[] = {
	    {"empty.tga", {}},
	    {"header.tga", cut(tga, 17)},
	    {"truncated.tga", cut(tga, tga.size() - 1)},
	    {"truncatedRle.tga", cut(tgaRle, tgaRle.size() - 1)},
	    {"huge.tga", patched(tga, 12, {0xFF, 0xFF, 0xFF, 0xFF})},
	    {"hugeRle.tga", patched(tgaRle, 12, {0xFF, 0xFF, 0xFF, 0xFF})},
	    {"wider.tga", patched(tga, 12, {33, 0})},
	    {"depth16.tga", patched(tga, 16, {16})},
	    {"colormapped.tga", patched(tga, 2, {1})},
	    {"signature.png", patched(png, 1, {'X'})},
	    {"truncated.png", cut(png, png.size() / 2)},
	    {"noend.png", cut(png, png.size() - 12)},
	    {"huge.png", pngWithSize(0x7FFFFFFF, 0x7FFFFFFF)},
	    {"lying.png", pngWithSize(30000, 30000)},
	    {"zero.png", pngWithSize(0, 32)},
	    {"truncated.jpg", cut(jpeg, jpeg.size() / 2)},
	    {"truncatedProgressive.jpg", cut(progressive, progressive.size() / 2)},
	    {"headerOnly.jpg", cut(jpeg, 200)},
	    {"huge.jpg", jpegWithSize(jpeg, 65500, 65500)},
	    {"lying.jpg", jpegWithSize(jpeg, 3000, 3000)},
	    {"zero.jpg", jpegWithSize(jpeg, 0, 32)},
	    {"tga.png", tga},
	    {"png.jpg", png},
	};
	for (const SDamaged& row : rows)
	{
		SCOPED_TRACE(row.Name);
		STaTextureImage loaded;
		EXPECT_FALSE(TaDecodeTextureImage(TaTextureImageKindFromPath(row.Name), row.Data.data(), row.Data.size(),
		                                  loaded));
		EXPECT_TRUE(loaded.Pixels.empty());
		WriteBytes(row.Name, row.Data);
		const SToolRun run = RunCompiler({"DX9", "-o", Path("out.dds"), Path(row.Name)});
		EXPECT_EQ(run.ExitCode, 1);
		EXPECT_EQ(run.Err, "The file '" + Path(row.Name) + "' is not a supported image type.\n");
		EXPECT_FALSE(Exists("out.dds"));
	}
	// The undamaged files themselves load.
	for (const char* name : {"good.png", "good.jpg", "progressive.jpg"})
	{
		STaTextureImage loaded;
		EXPECT_TRUE(TaLoadTextureImage(Path(name).c_str(), loaded)) << name;
	}
}

} // namespace
} // namespace ta_texture_test
