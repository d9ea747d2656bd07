// IES light profiles: the grid, the IESP blob and the grey texture, on
// profiles written by the tests.
#include "TaTextureCompilerTestSupport.h"

#include "TaTextureCompiler/TaIESProfile.h"

#include <cfloat>
#include <cstring>

namespace ta_texture_test
{
namespace
{

std::string Join(const std::vector<float>& values)
{
	std::string text;
	for (float value : values)
	{
		char number[32];
		std::snprintf(number, sizeof(number), "%g ", static_cast<double>(value));
		text += number;
	}
	return text;
}

std::vector<float> Range(float first, float step, int count)
{
	std::vector<float> values;
	for (int i = 0; i < count; ++i)
		values.push_back(first + step * static_cast<float>(i));
	return values;
}

// A profile text: header lines, the TILT line, the numbers (CR LF line ends).
std::string Profile(const std::vector<float>& vertical, const std::vector<float>& horizontal,
                    const std::vector<float>& candela, const char* tilt = "TILT=NONE")
{
	std::string text = "IESNA:LM-63-2002\r\n[TEST] unit\r\n[MANUFAC] Talvo\r\n[LUMCAT] L-1\r\n";
	text += std::string(tilt) + "\r\n";
	text += "1 1000 1 " + std::to_string(vertical.size()) + " " + std::to_string(horizontal.size()) + " 1 2 0.5 0.5 0\r\n";
	text += "1.0 1.0 100\r\n";
	text += Join(vertical) + "\r\n" + Join(horizontal) + "\r\n" + Join(candela) + "\r\n";
	return text;
}

bool ParseProfile(CTaIESProfile& profile, const std::string& text)
{
	return profile.Parse(text.data(), text.size());
}

float FloatAt(const Bytes& bytes, size_t offset)
{
	const uint32_t bits = WordAt(bytes, offset);
	float value = 0.0f;
	std::memcpy(&value, &bits, sizeof(value));
	return value;
}

TEST(IesProfileTest, GridExamples)
{
	struct SRow
	{
		const char* Name;
		std::vector<float> Vertical;
		std::vector<float> Horizontal;
		int32_t Width;
		int32_t Height;
		float HorizontalStep;
		float VerticalStep;
		int32_t HorizontalSymmetry;
		int32_t VerticalSymmetry;
	};
	const SRow rows[] = {
	    {"vertical 0 to 90 by 5", Range(0, 5, 19), {0}, 1, 450, 1.0f, 0.2f, 3, 2},
	    {"step 0.1 kept", {0.0f, 0.1f, 0.2f}, {0}, 1, 2, 1.0f, 0.1f, 3, 0},
	    {"horizontal 0, 90, 180", Range(0, 5, 19), {0, 90, 180}, 2, 450, 90.0f, 0.2f, 1, 2},
	    {"horizontal 0 to 360 by 22.5", Range(0, 10, 19), Range(0, 22.5f, 17), 16, 900, 22.5f, 0.2f, 3, 1},
	    {"W 7 and G 13", {0.0f, 0.125f, 1.625f}, {0, 1, 7}, 7, 13, 1.0f, 0.125f, 0, 0},
	};
	for (const SRow& row : rows)
	{
		SCOPED_TRACE(row.Name);
		std::vector<float> candela(row.Vertical.size() * row.Horizontal.size(), 10.0f);
		CTaIESProfile profile;
		ASSERT_TRUE(ParseProfile(profile, Profile(row.Vertical, row.Horizontal, candela)));
		EXPECT_EQ(profile.GetGridWidth(), row.Width);
		EXPECT_EQ(profile.GetGridHeight(), row.Height);
		EXPECT_EQ(profile.GetHorizontalStep(), row.HorizontalStep);
		EXPECT_EQ(profile.GetVerticalStep(), row.VerticalStep);
		EXPECT_EQ(profile.GetHorizontalSymmetry(), row.HorizontalSymmetry);
		EXPECT_EQ(profile.GetVerticalSymmetry(), row.VerticalSymmetry);
		const Bytes blob = profile.BuildBlob("x");
		EXPECT_EQ(FloatAt(blob, 24), static_cast<float>(row.Width));
		EXPECT_EQ(FloatAt(blob, 28), static_cast<float>(row.Height));
	}
	CTaIESProfile lines;
	ASSERT_TRUE(ParseProfile(lines, Profile({0, 90}, {0}, {1, 2})));
	EXPECT_EQ(lines.GetHeaderLine(), "IESNA:LM-63-2002");
	EXPECT_EQ(lines.GetManufacturerLine(), "[MANUFAC] Talvo");
	EXPECT_EQ(lines.GetCatalogueLine(), "[LUMCAT] L-1");
}

// The resampled grid and the texture, computed here as the grid was always
// computed: single precision, bracketing table angles, weights.
TEST(IesProfileTest, GridAndTextureValues)
{
	const std::vector<float> vertical = {0.0f, 0.1f, 0.2f, 0.3f};
	const std::vector<float> horizontal = {0.0f, 90.0f, 180.0f};
	const std::vector<float> candela = {100, 80, 30, 0, 90, 70, 20, 5, 40, 33, 7, 1};
	CTaIESProfile profile;
	ASSERT_TRUE(ParseProfile(profile, Profile(vertical, horizontal, candela)));
	ASSERT_EQ(profile.GetGridWidth(), 2);
	ASSERT_EQ(profile.GetGridHeight(), 3);
	EXPECT_EQ(profile.GetMaximumCandela(), 100.0f);
	auto at = [&](size_t h, size_t v) { return candela[h * 4 + v]; };
	const STaTextureImage image = profile.BuildTexture();
	ASSERT_EQ(image.Width, 2u);
	ASSERT_EQ(image.Height, 3u);
	EXPECT_FALSE(image.HasAlpha);
	for (int32_t i = 0; i < 2; ++i)
	{
		for (int32_t j = 0; j < 3; ++j)
		{
			// Horizontal angle i x 90 lies on table angle i (upper i + 1, weight 0);
			// vertical angle j x 0.1 on table angle j (upper j + 1).
			const float b = static_cast<float>(j) * 0.1f;
			const float wv = (b - vertical[j]) / (vertical[j + 1] - vertical[j]);
			const float c0 = at(i, j) + (at(i, j + 1) - at(i, j)) * wv;
			const float c1 = at(i + 1, j) + (at(i + 1, j + 1) - at(i + 1, j)) * wv;
			const float expected = c0 + (c1 - c0) * 0.0f;
			EXPECT_EQ(profile.GetGrid(i, j), expected) << i << "," << j;
			const uint8_t grey = static_cast<uint8_t>(static_cast<int>(std::floor(expected / 100.0f * 255.0f)));
			const uint8_t* pixel = &image.Pixels[(static_cast<size_t>(j) * 2 + i) * 4];
			EXPECT_EQ(Bytes(pixel, pixel + 4), (Bytes{grey, grey, grey, grey})) << i << "," << j;
		}
	}

	// No light at all: every pixel 0.
	CTaIESProfile dark;
	ASSERT_TRUE(ParseProfile(dark, Profile({0, 0.1f}, {0}, {0, 0})));
	EXPECT_EQ(dark.BuildTexture().Pixels, Bytes(4, 0));
}

class IesCompileTest : public TextureCompilerTest
{
};

TEST_F(IesCompileTest, UnsupportedProfilesRefused)
{
	const struct
	{
		const char* Name;
		std::string Text;
	} rows[] = {
	    {"TILT=INCLUDE", Profile({0, 90}, {0}, {1, 2}, "TILT=INCLUDE")},
	    {"no TILT line", "IESNA:LM-63-2002\n[TEST] x\n1 1000 1 2 1 1 2 0 0 0\n1 1 100\n0 90\n0\n1 2\n"},
	    {"header line too long", "IESNA\n[TEST] " + std::string(300, 'x') + "\n" + Profile({0, 90}, {0}, {1, 2})},
	    {"V of 0", Profile({}, {0}, {})},
	    {"H of 0", Profile({0, 90}, {}, {})},
	    {"repeated vertical angle", Profile({0, 45, 45, 90}, {0}, {1, 2, 3, 4})},
	    {"falling horizontal angle", Profile({0, 90}, {90, 0}, {1, 2, 3, 4})},
	    {"candela missing", Profile({0, 90}, {0, 90}, {1, 2, 3})},
	    {"angle missing", "IESNA\nTILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 100\n0 45\n"},
	    {"one vertical angle: no rows", Profile({0}, {0}, {1})},
	    {"grid beyond any image", Profile({0, 1e-6f, 90}, {0, 1e-6f, 360}, std::vector<float>(9, 1))},
	    {"grid wider than 16384", Profile({0, 90}, {0, 0.01f, 360}, std::vector<float>(6, 1))},
	    {"grid of more than 2^22 samples", Profile({0, 0.05f, 180}, {0, 0.1f, 360}, std::vector<float>(9, 1))},
	    {"empty", ""},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.Name);
		CTaIESProfile profile;
		EXPECT_FALSE(ParseProfile(profile, row.Text));
		// The program: its message for an unsupported profile, exit 1, no
		// texture and no blob.
		WriteText("bad.ies", row.Text);
		fs::create_directories(m_root / "Final");
		const SToolRun run = RunCompiler({"DX9", "-o", Path("bad.dds"), Path("bad.ies")});
		EXPECT_EQ(run.ExitCode, 1);
		EXPECT_EQ(run.Err, "The file '" + Path("bad.ies") + "' is not a supported IES Profile type.\n");
		EXPECT_FALSE(Exists("bad.dds"));
		EXPECT_FALSE(Exists("Final/bad.ies"));
	}
}

TEST_F(IesCompileTest, BlobAndTexture)
{
	const std::vector<float> vertical = {0.0f, 0.1f, 0.2f};
	WriteText("lights/lamp.ies", Profile(vertical, {0, 90, 180}, {100, 50, 0, 80, 40, 0, 60, 30, 0}));
	fs::create_directories(m_root / "lights" / "Final");
	const SToolRun run = RunCompiler({"Linux", "-genmipmap", "-format", "dxt1", "-o", Path("out/lamp01.dds"),
	                                  Path("lights/lamp.ies")});
	fs::create_directories(m_root / "out");
	const SToolRun again = RunCompiler({"Linux", "-genmipmap", "-format", "dxt1", "-o", Path("out/lamp01.dds"),
	                                    Path("lights/lamp.ies")});
	// The first run had no output folder: the texture could not be written.
	EXPECT_EQ(run.ExitCode, 1);
	EXPECT_EQ(run.Err, "The file '" + Path("out/lamp01.dds") + "' can't be opened for writing.\n");
	ASSERT_EQ(again.ExitCode, 0) << again.Err;

	const Bytes blob = ReadBytes("lights/Final/lamp.ies");
	ASSERT_EQ(blob.size(), 47u);
	EXPECT_EQ(FourCCAt(blob, 0), "IESP");
	EXPECT_EQ(WordAt(blob, 4), 40u);
	EXPECT_EQ(WordAt(blob, 8), 47u);
	EXPECT_EQ(WordAt(blob, 12), 0x00010000u);
	EXPECT_EQ(FloatAt(blob, 16), 90.0f);
	EXPECT_EQ(FloatAt(blob, 20), 0.1f);
	EXPECT_EQ(FloatAt(blob, 24), 2.0f);
	EXPECT_EQ(FloatAt(blob, 28), 2.0f);
	EXPECT_EQ(WordAt(blob, 32), 1u);
	EXPECT_EQ(WordAt(blob, 36), 0u);
	EXPECT_EQ(Slice(blob, 40, 7), (Bytes{'l', 'a', 'm', 'p', '0', '1', 0}));

	// The texture ignores the options: one uncompressed level in RGBA order.
	const Bytes ktx = ReadBytes("out/lamp01.dds");
	ASSERT_EQ(ktx.size(), 64u + 4u + 16u);
	EXPECT_EQ(WordAt(ktx, 28), 0x8058u);
	EXPECT_EQ(WordAt(ktx, 36), 2u);
	EXPECT_EQ(WordAt(ktx, 40), 2u);
	EXPECT_EQ(WordAt(ktx, 56), 1u);
	// Column 0 is horizontal 0 (100, 50), column 1 horizontal 90 (80, 40).
	const uint8_t greys[4] = {255, 204, 127, 102};
	for (size_t p = 0; p < 4; ++p)
		EXPECT_EQ(Slice(ktx, 68 + p * 4, 4), Bytes(4, greys[p])) << p;
}

TEST_F(IesCompileTest, UnwritableBlobReportedAndRefusedProfiles)
{
	WriteText("lamp.ies", Profile({0, 0.1f}, {0}, {10, 5}));
	const SToolRun run = RunCompiler({"DX9", "-o", Path("lamp.dds"), Path("lamp.ies")});
	EXPECT_EQ(run.ExitCode, 1);
	EXPECT_EQ(run.Err, "The file '" + Path("Final/lamp.ies") + "' can't be opened for writing.\n");
	EXPECT_TRUE(Exists("lamp.dds")); // the texture is still written

	WriteText("include.ies", Profile({0, 0.1f}, {0}, {10, 5}, "TILT=INCLUDE"));
	const SToolRun refused = RunCompiler({"DX9", "-o", Path("include.dds"), Path("include.ies")});
	EXPECT_EQ(refused.ExitCode, 1);
	EXPECT_EQ(refused.Err, "The file '" + Path("include.ies") + "' is not a supported IES Profile type.\n");
	EXPECT_FALSE(Exists("include.dds"));
}

} // namespace
} // namespace ta_texture_test
