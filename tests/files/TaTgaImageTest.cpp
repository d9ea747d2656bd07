// The engine's TGA reader on files written byte by byte: every kind it reads,
// both origins and directions, the fields it skips, and files it must refuse.
#include "files/TaTgaImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

typedef std::vector<uint8_t> Bytes;

// An 18-byte header followed by the given bytes.
Bytes Tga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor, const Bytes& rest,
          uint8_t idLength = 0, uint8_t colorMapType = 0, uint16_t colorMapLength = 0, uint8_t colorMapBits = 0)
{
	Bytes bytes = {idLength,
	               colorMapType,
	               type,
	               0,
	               0,
	               static_cast<uint8_t>(colorMapLength),
	               static_cast<uint8_t>(colorMapLength >> 8),
	               colorMapBits,
	               0,
	               0,
	               0,
	               0,
	               static_cast<uint8_t>(width),
	               static_cast<uint8_t>(width >> 8),
	               static_cast<uint8_t>(height),
	               static_cast<uint8_t>(height >> 8),
	               depth,
	               descriptor};
	bytes.insert(bytes.end(), rest.begin(), rest.end());
	return bytes;
}

struct SGoodCase
{
	const char* Name;
	Bytes File;
	uint32_t Width;
	uint32_t Height;
	bool Alpha;
	Bytes Pixels; // B, G, R, A, top row first
};

// A 2 x 2 picture: top row P Q, bottom row R S.
const Bytes P = {1, 2, 3, 4};
const Bytes Q = {5, 6, 7, 8};
const Bytes R = {9, 10, 11, 12};
const Bytes S = {13, 14, 15, 16};

Bytes Join(std::initializer_list<Bytes> parts)
{
	Bytes out;
	for (const Bytes& part : parts)
		out.insert(out.end(), part.begin(), part.end());
	return out;
}

Bytes Rgb(const Bytes& p) { return Bytes(p.begin(), p.begin() + 3); }
Bytes Opaque(const Bytes& p) { return {p[0], p[1], p[2], 255}; }

TEST(TgaImageTest, ReadsEveryKind)
{
	const Bytes top = Join({P, Q, R, S});
	const SGoodCase cases[] = {
	    {"raw32BottomUp", Tga(2, 2, 2, 32, 0x08, Join({R, S, P, Q})), 2, 2, true, top},
	    {"raw32TopDown", Tga(2, 2, 2, 32, 0x28, Join({P, Q, R, S})), 2, 2, true, top},
	    {"raw32RightToLeft", Tga(2, 2, 2, 32, 0x38, Join({Q, P, S, R})), 2, 2, true, top},
	    {"raw24", Tga(2, 2, 2, 24, 0x20, Join({Rgb(P), Rgb(Q), Rgb(R), Rgb(S)})), 2, 2, false,
	     Join({Opaque(P), Opaque(Q), Opaque(R), Opaque(S)})},
	    {"grey", Tga(3, 2, 1, 8, 0x00, {7, 200}), 2, 1, false, {7, 7, 7, 255, 200, 200, 200, 255}},
	    {"greyRunLength", Tga(11, 3, 1, 8, 0x00, {0x82, 9}), 3, 1, false,
	     {9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255}},
	    // One run of P over the first row, then a raw packet of R and S; bottom-up.
	    {"runLength32", Tga(10, 2, 2, 32, 0x08, Join({{0x81}, P, {0x01}, R, S})), 2, 2, true, Join({R, S, P, P})},
	    // A packet that carries on into the next row.
	    {"runLength24AcrossRows", Tga(10, 2, 2, 24, 0x20, Join({{0x82}, Rgb(P), {0x00}, Rgb(S)})), 2, 2, false,
	     Join({Opaque(P), Opaque(P), Opaque(P), Opaque(S)})},
	    // An identification field and a colour map in front of the pixels are skipped.
	    {"idAndColourMap", Tga(2, 1, 1, 32, 0x28, Join({{0xEE, 0xEE, 0xEE}, {1, 2, 3, 4, 5, 6}, P}), 3, 1, 2, 24), 1, 1,
	     true, P},
	};
	for (const SGoodCase& row : cases)
	{
		SCOPED_TRACE(row.Name);
		CTaTgaImage image;
		ASSERT_TRUE(image.Decode(row.File.data(), row.File.size()));
		EXPECT_EQ(image.GetWidth(), row.Width);
		EXPECT_EQ(image.GetHeight(), row.Height);
		EXPECT_EQ(image.HasAlpha(), row.Alpha);
		EXPECT_EQ(image.GetPixels(), row.Pixels);
	}
}

TEST(TgaImageTest, RefusesWhatItCannotRead)
{
	const Bytes pixels = Join({P, Q, R, S});
	struct SBadCase
	{
		const char* Name;
		Bytes File;
	};
	const SBadCase cases[] = {
	    {"short header", Bytes(17, 0)},
	    {"pixels cut short", Tga(2, 2, 2, 32, 0, Bytes(pixels.begin(), pixels.end() - 1))},
	    {"colour-mapped", Tga(1, 2, 2, 8, 0, Bytes(4, 0), 0, 1, 2, 24)},
	    {"16-bit", Tga(2, 2, 2, 16, 0, Bytes(8, 0))},
	    {"grey 16-bit", Tga(3, 2, 2, 16, 0, Bytes(8, 0))},
	    {"unknown type", Tga(4, 2, 2, 32, 0, pixels)},
	    {"zero width", Tga(2, 0, 2, 32, 0, pixels)},
	    {"huge", Tga(2, 0xFFFF, 0xFFFF, 32, 0, pixels)},
	    {"huge run-length", Tga(10, 0xFFFF, 0xFFFF, 32, 0, Join({{0xFF}, P, {0xFF}, P}))},
	    {"colour map past the end", Tga(2, 1, 1, 32, 0, P, 0, 1, 0xFFFF, 32)},
	    {"id past the end", Tga(2, 1, 1, 32, 0, P, 200)},
	    {"packet past the image", Tga(10, 2, 1, 32, 0, Join({{0x82}, P}))},
	    {"raw packet cut short", Tga(10, 2, 1, 32, 0, Join({{0x01}, P}))},
	    {"packets end early", Tga(10, 2, 2, 32, 0, Join({{0x81}, P}))},
	};
	for (const SBadCase& row : cases)
	{
		SCOPED_TRACE(row.Name);
		CTaTgaImage image;
		EXPECT_FALSE(image.Decode(row.File.data(), row.File.size()));
		EXPECT_EQ(image.GetWidth(), 0u);
		EXPECT_TRUE(image.GetPixels().empty());
	}
}

TEST(TgaImageTest, HeaderRoundTrip)
{
	const Bytes file = Tga(10, 640, 480, 24, 0x20, {}, 5, 1, 300, 24);
	STaTgaHeader header;
	ASSERT_TRUE(TaTgaReadHeader(file.data(), file.size(), header));
	EXPECT_EQ(header.Width, 640);
	EXPECT_EQ(header.Height, 480);
	EXPECT_EQ(header.ImageType, e_tga_type_true_color_rle);
	EXPECT_EQ(header.GetPixelDataOffset(), 5u + 300u * 3u);
	uint8_t out[TA_TGA_HEADER_SIZE];
	TaTgaWriteHeader(header, out);
	EXPECT_EQ(Bytes(out, out + TA_TGA_HEADER_SIZE), file);
	EXPECT_FALSE(TaTgaReadHeader(file.data(), 17, header));
}

} // namespace
