// TaTexturePacker: the texture banks packed directly (seeded random sets), and the
// program run on small TGA files the tests write: the SpriteInfo layout, both
// modes, the platform override, every exit code and message, and second runs
// that leave unchanged outputs alone.
#include "support/TaTestSupport.h"
#include "TaSpriteToolsTestSupport.h"

#include "objects/TaSpriteInfo.h"
#include "TaSpriteTools/TaTextureBank.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include <sys/stat.h>

namespace ta_texture_packer_test
{

using namespace ta_sprite_tools_test;

class TexturePacker : public ToolsTest
{
protected:
	// A TGA of the given size in the input folder. The packer reads the header
	// and checks that the file holds the pixels: a few grey pixels, then zeros.
	void Image(const std::string& name, int width, int height, STgaSpec spec = STgaSpec())
	{
		spec.Width = width;
		spec.Height = height;
		Bytes bytes = TgaHeader(spec);
		bytes.resize(bytes.size() + 16, 0x7F);
		WriteBytes("in/" + name, bytes);
		GivePixelRoom(m_root / "in" / name, spec);
	}

	SToolRun Pack(const std::string& prefix, const std::string& platform = "PC")
	{
		fs::create_directories(m_root / "out");
		return RunTool("TaTexturePacker", {Path("in"), prefix, platform, Path("out")});
	}

	SSpriteInfo Info(const std::string& name) { return ParseSpriteInfo(ReadBytes("out/" + name)); }

	// Folders as the tool shows them: with the system's separator.
	std::string In() const { return Path("in") + "/"; }
	std::string Out() const { return Path("out") + "/"; }
};

TEST_F(TexturePacker, TwoSquareSpritesShareOneBankOfTwiceTheWidth)
{
	Image("hud.a.tga", 64, 64);
	Image("hud.b.tga", 64, 64);
	const SToolRun run = Pack("hud.");
	ASSERT_EQ(run.ExitCode, 0) << run.Err;
	EXPECT_EQ(run.Err, "");
	EXPECT_EQ(run.Out, "Parsing source directory [" + In() + "]...\n"
	                   "a: 64 x 64\n"
	                   "b: 64 x 64\n"
	                   "Texture bank #0 : Size 128 x 64\n"
	                   "Texture 0 'a' (64, 64) -> texture bank 0 at position (0, 0)\n"
	                   "Texture 1 'b' (64, 64) -> texture bank 0 at position (64, 0)\n");
	const Bytes bytes = ReadBytes("out/hud.sprite");
	ASSERT_EQ(bytes.size(), 4u + 2 * 92);
	const SSpriteInfo info = ParseSpriteInfo(bytes);
	EXPECT_EQ(info.BankCount, 1);
	ASSERT_EQ(info.Records.size(), 2u);
	const float expected[2][4] = {{0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 1.0f, 1.0f}};
	for (size_t i = 0; i < 2; ++i)
	{
		const SRecord& record = info.Records[i];
		EXPECT_EQ(record.Name, i == 0 ? "a" : "b");
		EXPECT_TRUE(record.NameEndsWithZeros);
		EXPECT_EQ(record.Bank, 0);
		EXPECT_EQ(record.Width, 64.0f);
		EXPECT_EQ(record.Height, 64.0f);
		EXPECT_EQ(record.Left, expected[i][0]);
		EXPECT_EQ(record.Top, expected[i][1]);
		EXPECT_EQ(record.Right, expected[i][2]);
		EXPECT_EQ(record.Bottom, expected[i][3]);
	}
	// No bank image and no leftover temporary file.
	EXPECT_EQ(EntryNames("out"), std::vector<std::string>{"hud.sprite"});
}

TEST_F(TexturePacker, RecordsKeepTheListingOrderWhateverThePackingOrder)
{
	// Listed a, b, c, d; packed largest first, equal areas (b, c) side by side.
	Image("s.a.tga", 8, 8);
	Image("s.b.tga", 32, 8);
	Image("s.c.tga", 8, 32);
	Image("s.d.tga", 100, 50);
	ASSERT_EQ(Pack("s.").ExitCode, 0);
	const SSpriteInfo info = Info("s.sprite");
	ASSERT_EQ(info.Records.size(), 4u);
	const char* names[4] = {"a", "b", "c", "d"};
	const float sizes[4][2] = {{8, 8}, {32, 8}, {8, 32}, {100, 50}};
	for (size_t i = 0; i < 4; ++i)
	{
		EXPECT_EQ(info.Records[i].Name, names[i]);
		EXPECT_EQ(info.Records[i].Width, sizes[i][0]);
		EXPECT_EQ(info.Records[i].Height, sizes[i][1]);
	}
	// The largest went in first, at the origin.
	EXPECT_EQ(info.Records[3].Left, 0.0f);
	EXPECT_EQ(info.Records[3].Top, 0.0f);
}

TEST_F(TexturePacker, AnImageLargerThan4096IsLeftOutAndTheRunGoesOn)
{
	Image("ui.big.tga", 5000, 10);
	Image("ui.one.tga", 16, 16);
	Image("ui.two.tga", 8, 4097);
	Image("ui.zzz.tga", 4096, 4096);
	const SToolRun run = Pack("ui.");
	ASSERT_EQ(run.ExitCode, 0) << run.Err;
	EXPECT_EQ(run.Err, "Texture Height or Width > 4096 !\nTexture Height or Width > 4096 !\n");
	EXPECT_NE(run.Out.find("big: 5000 x 10\none: 16 x 16\ntwo: 8 x 4097\nzzz: 4096 x 4096\n"), std::string::npos);
	const SSpriteInfo info = Info("ui.sprite");
	ASSERT_EQ(info.Records.size(), 2u);
	EXPECT_EQ(info.Records[0].Name, "one");
	EXPECT_EQ(info.Records[1].Name, "zzz");
	// A full 4096 bank for zzz, a second bank for one.
	EXPECT_EQ(info.BankCount, 2);
	EXPECT_EQ(info.Records[1].Bank, 0);
	EXPECT_EQ(info.Records[0].Bank, 1);
}

TEST_F(TexturePacker, SheetModeRefusesWhatIsNoPlainTrueColourImage)
{
	struct SCase
	{
		const char* What;
		STgaSpec Spec;
	};
	STgaSpec mapped;
	mapped.ImageType = 1;
	mapped.ColourMapType = 1;
	mapped.ColourMapLength = 256;
	mapped.Depth = 8;
	STgaSpec rle;
	rle.ImageType = 10;
	STgaSpec sixteen;
	sixteen.Depth = 16;
	STgaSpec interleaved;
	interleaved.Descriptor = 0x40;
	STgaSpec rightToLeft;
	rightToLeft.Descriptor = 0x10;
	STgaSpec mapLength;
	mapLength.ColourMapLength = 1;
	const SCase cases[] = {{"colour-mapped", mapped}, {"run-length", rle},        {"16-bit", sixteen},
	                       {"interleaved", interleaved}, {"right-to-left", rightToLeft}, {"map length", mapLength}};
	for (const SCase& c : cases)
	{
		fs::remove_all(m_root / "in");
		fs::remove_all(m_root / "out");
		Image("p.ok.tga", 4, 4);
		Image("p.x.tga", 4, 4, c.Spec);
		const SToolRun run = Pack("p.");
		EXPECT_EQ(run.ExitCode, 5) << c.What;
		EXPECT_EQ(run.Err, "This tool can only handle unpalettized 32bpp TGA images; please check '" + In() +
		                       "p.x.tga'\n")
		    << c.What;
		EXPECT_FALSE(Exists("out/p.sprite")) << c.What;
	}
	// 24 bits and a top-left origin (0x20) with 8 alpha bits are fine.
	fs::remove_all(m_root / "in");
	STgaSpec topLeft;
	topLeft.Descriptor = 0x28;
	STgaSpec rgb;
	rgb.Depth = 24;
	Image("p.a.tga", 4, 4, topLeft);
	Image("p.b.tga", 4, 4, rgb);
	EXPECT_EQ(Pack("p.").ExitCode, 0);
}

TEST_F(TexturePacker, SingleModeCopiesAColourMappedImageUnchecked)
{
	STgaSpec mapped;
	mapped.ImageType = 1;
	mapped.ColourMapType = 1;
	mapped.ColourMapLength = 2;
	mapped.Depth = 8;
	Image("icon.tga", 12, 10, mapped);
	const SToolRun run = Pack("icon");
	ASSERT_EQ(run.ExitCode, 0) << run.Err;
	EXPECT_EQ(ReadBytes("out/icon.0.tga"), ReadBytes("in/icon.tga"));
	const SSpriteInfo info = Info("icon.sprite");
	ASSERT_EQ(info.Records.size(), 1u);
	EXPECT_EQ(info.Records[0].Width, 12.0f);
	EXPECT_EQ(info.Records[0].Height, 10.0f);
}

TEST_F(TexturePacker, ASpriteNameOf63CharactersFitsAnd64DoNot)
{
	const std::string name63(63, 'n');
	Image("l." + name63 + ".tga", 4, 4);
	const SToolRun fits = Pack("l.");
	ASSERT_EQ(fits.ExitCode, 0) << fits.Err;
	const SSpriteInfo info = Info("l.sprite");
	ASSERT_EQ(info.Records.size(), 1u);
	EXPECT_EQ(info.Records[0].Name, name63);

	fs::remove_all(m_root / "out");
	const std::string name64(64, 'm');
	Image("l." + name64 + ".tga", 4, 4);
	const SToolRun tooLong = Pack("l.");
	EXPECT_EQ(tooLong.ExitCode, 8);
	EXPECT_EQ(tooLong.Err, "Sprite name '" + name64 + "' is too long for SpriteInfo format\n");
	EXPECT_FALSE(Exists("out/l.sprite"));
}

TEST_F(TexturePacker, SingleModeDescribesTheWholeImageAndCopiesIt)
{
	Image("button.tga", 40, 24);
	Image("button_hover.tga", 16, 16);
	Image("other.tga", 8, 8);
	const SToolRun run = Pack("button");
	ASSERT_EQ(run.ExitCode, 0) << run.Err;
	EXPECT_EQ(run.Out, "Parsing source directory [" + In() + "]...\n: 40 x 24\n_hover: 16 x 16\n");
	const SSpriteInfo info = Info("button.sprite");
	ASSERT_TRUE(info.Valid);
	EXPECT_EQ(info.BankCount, 1);
	// One record per kept image: "*" for the first, the others all zero.
	ASSERT_EQ(info.Records.size(), 2u);
	EXPECT_EQ(info.Records[0].Name, "*");
	EXPECT_EQ(info.Records[0].Bank, 0);
	EXPECT_EQ(info.Records[0].Width, 40.0f);
	EXPECT_EQ(info.Records[0].Height, 24.0f);
	EXPECT_EQ(info.Records[0].Left, 0.0f);
	EXPECT_EQ(info.Records[0].Top, 0.0f);
	EXPECT_EQ(info.Records[0].Right, 1.0f);
	EXPECT_EQ(info.Records[0].Bottom, 1.0f);
	EXPECT_EQ(ReadBytes("out/button.sprite").size(), 4u + 2 * 92);
	const Bytes file = ReadBytes("out/button.sprite");
	EXPECT_EQ(Bytes(file.begin() + 96, file.end()), Bytes(92, 0));
	EXPECT_EQ(ReadBytes("out/button.0.tga"), ReadBytes("in/button.tga"));
}

TEST_F(TexturePacker, APlatformFileIsReadInPlaceOfTheGenericOne)
{
	Image("icon.tga", 16, 16);
	Image("PS3/icon.tga", 32, 8);
	ASSERT_EQ(Pack("icon", "PS3").ExitCode, 0);
	const SSpriteInfo info = Info("icon.sprite");
	ASSERT_EQ(info.Records.size(), 1u);
	EXPECT_EQ(info.Records[0].Width, 32.0f);
	EXPECT_EQ(info.Records[0].Height, 8.0f);
	// The copy is still made from the generic file.
	EXPECT_EQ(ReadBytes("out/icon.0.tga"), ReadBytes("in/icon.tga"));

	// Sheet mode, with the subfolder found in another letter case.
	fs::remove_all(m_root / "in");
	Image("g.x.tga", 4, 4);
	Image("ps3/g.x.tga", 64, 2);
	ASSERT_EQ(Pack("g.", "PS3").ExitCode, 0);
	ASSERT_EQ(Info("g.sprite").Records.size(), 1u);
	EXPECT_EQ(Info("g.sprite").Records[0].Width, 64.0f);
	// Another platform reads the generic file.
	ASSERT_EQ(Pack("g.", "X360").ExitCode, 0);
	EXPECT_EQ(Info("g.sprite").Records[0].Width, 4.0f);
}

TEST_F(TexturePacker, EveryFailureGivesItsCodeAndMessage)
{
	struct SCase
	{
		const char* What;
		std::function<void()> Prepare;
		std::vector<std::string> Arguments;  // empty: in, prefix "f.", PC, out
		int32_t ExitCode;
		std::function<std::string()> Err;
	};
	const std::string tool = ToolPath("TaTexturePacker");
	const std::vector<SCase> cases = {
	    {"three arguments", [] {}, {"a", "b", "c"}, 1,
	     [&] { return "Syntax:\n" + tool + " <input directory> <prefix> <platform subdir> <output directory>\n0: " +
	                  tool + "\n1: a\n2: b\n3: c\n"; }},
	    {"five arguments", [] {}, {"a", "b", "c", "d", ""}, 1,
	     [&] { return "Syntax:\n" + tool + " <input directory> <prefix> <platform subdir> <output directory>\n0: " +
	                  tool + "\n1: a\n2: b\n3: c\n4: d\n5: \n"; }},
	    {"no match", [this] { Image("g.a.tga", 4, 4); Image("f.a.png", 4, 4); }, {}, 2,
	     [this] { return "Failed to find any files matching " + In() + "f.*.tga\n"; }},
	    {"missing input folder", [] {}, {}, 2,
	     [this] { return "Failed to find any files matching " + In() + "f.*.tga\n"; }},
	    // (A dangling link is no picture: it is skipped with a line, see
	    // AFolderWithAFifoAFolderAndADanglingLinkPacksTheGoodPictures.)
	    {"a picture whose file does not hold its pixels", [this] {
	         STgaSpec spec;
	         spec.Width = 4;
	         spec.Height = 4;
	         Bytes bytes = TgaHeader(spec);
	         bytes.resize(bytes.size() + 63, 0);
	         WriteBytes("in/f.a.tga", bytes); }, {}, 4,
	     [this] { return "Failed to load the file '" + In() + "f.a.tga'\n"; }},
	    {"shorter than the header", [this] { WriteBytes("in/f.a.tga", Bytes(17, 0)); }, {}, 4,
	     [this] { return "Failed to load the file '" + In() + "f.a.tga'\n"; }},
	    {"empty file, single mode", [this] { WriteBytes("in/f.tga", Bytes()); }, {Path("in"), "f", "PC", Path("out")}, 4,
	     [this] { return "Failed to load the file '" + In() + "f.tga'\n"; }},
	    {"damaged compressed file", [this] {
	         Bytes bytes(40, 0xAB);
	         const char magic[] = "TACOMPRESSED";
	         std::copy(magic, magic + 12, bytes.begin());
	         WriteBytes("in/f.a.tga", bytes); }, {}, 4,
	     [this] { return "Failed to load the file '" + In() + "f.a.tga'\n"; }},
	    {"missing output folder", [this] { Image("f.a.tga", 4, 4); }, {Path("in"), "f.", "PC", Path("nowhere")}, 7,
	     [this] { return "Can't open info output file '" + Path("nowhere") + "/f.sprite'\n"; }},
	    {"read-only output", [this] {
	         Image("f.a.tga", 4, 4);
	         WriteText("out/f.sprite", "old");
	         fs::permissions(m_root / "out/f.sprite", fs::perms::owner_read); }, {}, 7,
	     [this] { return "Can't open info output file '" + Out() + "f.sprite'\n"; }},
	    {"single image missing", [this] { Image("f_x.tga", 4, 4); }, {Path("in"), "f", "PC", Path("out")}, 8,
	     [this] { return "Can't copy '" + In() + "f.tga' to '" + Out() + "f.0.tga'"; }},
	    {"single image too large", [this] { Image("f.tga", 4097, 4); }, {Path("in"), "f", "PC", Path("out")}, 2,
	     [this] { return "Texture Height or Width > 4096 !\nNo usable image matching " + In() +
	                     "f*.tga: every one was left out\n"; }},
	};
	for (const SCase& c : cases)
	{
		fs::remove_all(m_root / "in");
		fs::remove_all(m_root / "out");
		fs::create_directories(m_root / "out");
		c.Prepare();
		const SToolRun run = c.Arguments.empty() ? RunTool("TaTexturePacker", {Path("in"), "f.", "PC", Path("out")})
		                                         : RunTool("TaTexturePacker", c.Arguments);
		EXPECT_EQ(run.ExitCode, c.ExitCode) << c.What;
		EXPECT_EQ(run.Err, c.Err()) << c.What;
		EXPECT_FALSE(Exists("out/f.sprite") && ReadText("out/f.sprite") != "old") << c.What;
		EXPECT_FALSE(Exists("out/f.0.tga")) << c.What;
	}
}

TEST_F(TexturePacker, ASecondRunOnUnchangedInputsLeavesTheOutputsAlone)
{
	Image("hud.a.tga", 30, 20);
	Image("hud.b.tga", 10, 50);
	Image("logo.tga", 64, 32);
	ASSERT_EQ(Pack("hud.").ExitCode, 0);
	ASSERT_EQ(Pack("logo").ExitCode, 0);
	const char* outputs[] = {"hud.sprite", "logo.sprite", "logo.0.tga"};
	std::vector<Bytes> first;
	const fs::file_time_type old = OldTime();
	for (const char* output : outputs)
	{
		first.push_back(ReadBytes(std::string("out/") + output));
		fs::last_write_time(m_root / "out" / output, old);
	}
	ASSERT_EQ(Pack("hud.").ExitCode, 0);
	ASSERT_EQ(Pack("logo").ExitCode, 0);
	for (size_t i = 0; i < 3; ++i)
	{
		EXPECT_EQ(ReadBytes(std::string("out/") + outputs[i]), first[i]) << outputs[i];
		EXPECT_EQ(fs::last_write_time(m_root / "out" / outputs[i]), old) << outputs[i];
	}
	EXPECT_EQ(EntryNames("out"), (std::vector<std::string>{"hud.sprite", "logo.0.tga", "logo.sprite"}));

	// A changed input rewrites what depends on it, and only that.
	Image("hud.b.tga", 12, 50);
	Image("logo.tga", 64, 16);
	ASSERT_EQ(Pack("hud.").ExitCode, 0);
	ASSERT_EQ(Pack("logo").ExitCode, 0);
	EXPECT_NE(fs::last_write_time(m_root / "out/hud.sprite"), old);
	EXPECT_EQ(Info("hud.sprite").Records[1].Width, 12.0f);
	EXPECT_EQ(ReadBytes("out/logo.0.tga"), ReadBytes("in/logo.tga"));
	EXPECT_EQ(Info("logo.sprite").Records[0].Height, 16.0f);

	// An unchanged output is left alone even when it is read-only.
	fs::permissions(m_root / "out/hud.sprite", fs::perms::owner_read);
	EXPECT_EQ(Pack("hud.").ExitCode, 0);
}

// A FIFO that matches the prefix would hang the packer at its first read; a
// folder and a dangling link of a matching name are no pictures either. Each
// is told on standard error and never opened; the good pictures are packed.
// The run is bounded by timeout(1): a hang fails the test.
TEST_F(TexturePacker, AFolderWithAFifoAFolderAndADanglingLinkPacksTheGoodPictures)
{
	Image("ui.a.tga", 8, 8);
	Image("ui.b.tga", 4, 4);
	fs::create_directories(m_root / "in" / "ui.dir.tga");
	ASSERT_EQ(mkfifo((m_root / "in" / "ui.fifo.tga").c_str(), 0644), 0);
	fs::create_symlink(m_root / "missing.tga", m_root / "in" / "ui.gone.tga");
	// A platform picture that is a FIFO is not read either.
	fs::create_directories(m_root / "in" / "PC");
	ASSERT_EQ(mkfifo((m_root / "in" / "PC" / "ui.a.tga").c_str(), 0644), 0);
	fs::create_directories(m_root / "out");

	const SToolRun run = RunProgram("/usr/bin/timeout", {std::to_string(ta_test_support::kTestWaitLimitSeconds), ToolPath("TaTexturePacker"), Path("in"), "ui.", "PC", Path("out")});
	ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
	EXPECT_EQ(run.Err, "Skipping '" + In() + "ui.dir.tga': not a regular file\n"
	                   "Skipping '" + In() + "ui.fifo.tga': not a regular file\n"
	                   "Skipping '" + In() + "ui.gone.tga': not a regular file\n");
	EXPECT_NE(run.Out.find("a: 8 x 8\nb: 4 x 4\n"), std::string::npos) << run.Out;
	EXPECT_EQ(Info("ui.sprite").Records.size(), 2u);
}

TEST_F(TexturePacker, TheFileHoldsTheRecordsOfThePackedBanks)
{
	// Images (header and room for the pixels) of seeded random sizes: the file must equal the records
	// built here from a direct packing of the same sizes, field by field.
	std::mt19937 random(2024);
	std::uniform_int_distribution<int> side(1, 1024);
	std::vector<std::pair<int, int>> sizes;
	for (int i = 0; i < 150; ++i)
	{
		sizes.emplace_back(side(random), side(random));
		char name[32];
		std::snprintf(name, sizeof(name), "r.%04d.tga", i);
		STgaSpec spec;
		spec.Width = sizes.back().first;
		spec.Height = sizes.back().second;
		WriteBytes(std::string("in/") + name, TgaHeader(spec));
		GivePixelRoom(m_root / "in" / name, spec);
	}
	const SToolRun run = Pack("r.");
	ASSERT_EQ(run.ExitCode, 0) << run.Err;

	CTaArray<STaPackedSprite> sprites;
	for (const auto& size : sizes)
	{
		STaPackedSprite sprite;
		sprite.Rectangle = CTaRectangle2i(CTaVector2i(0, 0), size.first, size.second);
		sprites.Add(sprite);
	}
	CTaTextureBankList banks;
	TaPackSprites(sprites, banks);
	Bytes expected;
	auto put = [&expected](uint32_t value) {
		for (int shift = 0; shift < 32; shift += 8)
			expected.push_back(static_cast<uint8_t>(value >> shift));
	};
	auto putFloat = [&put](float value) {
		uint32_t bits;
		std::memcpy(&bits, &value, 4);
		put(bits);
	};
	put(static_cast<uint32_t>(banks.GetCount()));
	for (int32_t i = 0; i < sprites.GetCount(); ++i)
	{
		char name[64] = {};
		std::snprintf(name, sizeof(name), "%04d", i);
		expected.insert(expected.end(), name, name + 64);
		const CTaRectangle2i& r = sprites[i].Rectangle;
		const float bankWidth = static_cast<float>(banks[sprites[i].Bank].GetWidth());
		const float bankHeight = static_cast<float>(banks[sprites[i].Bank].GetHeight());
		put(static_cast<uint32_t>(sprites[i].Bank));
		putFloat(static_cast<float>(r.GetWidth()));
		putFloat(static_cast<float>(r.GetHeight()));
		putFloat(static_cast<float>(r.GetPosition().x) / bankWidth);
		putFloat(static_cast<float>(r.GetPosition().y) / bankHeight);
		putFloat(static_cast<float>(r.GetPosition().x + r.GetWidth()) / bankWidth);
		putFloat(static_cast<float>(r.GetPosition().y + r.GetHeight()) / bankHeight);
	}
	EXPECT_EQ(ReadBytes("out/r.sprite"), expected);
	EXPECT_GT(banks.GetCount(), 1);
}

// Every sprite inside its bank, no two overlapping, every bank a power of two
// per side up to 4096, over seeded random sets of 1 to 2,000 sprites.
void ExpectSoundPacking(const CTaArray<STaPackedSprite>& sprites, const CTaTextureBankList& banks, uint32_t seed)
{
	auto powerOfTwo = [](int32_t v) { return v >= 1 && v <= 4096 && (v & (v - 1)) == 0; };
	for (int32_t b = 0; b < banks.GetCount(); ++b)
	{
		EXPECT_TRUE(powerOfTwo(banks[b].GetWidth())) << seed << " bank " << b;
		EXPECT_TRUE(powerOfTwo(banks[b].GetHeight())) << seed << " bank " << b;
		EXPECT_EQ(banks[b].GetIndex(), b);
		char identifier[32];
		std::snprintf(identifier, sizeof(identifier), "TEXTUREBANK_AUTO_%03d", b + 1);
		EXPECT_EQ(banks[b].GetIdentifier().GetCrc64(), CTaIdentifier(identifier).GetCrc64());
	}
	std::vector<std::vector<int32_t>> perBank(static_cast<size_t>(banks.GetCount()));
	for (int32_t i = 0; i < sprites.GetCount(); ++i)
	{
		const STaPackedSprite& s = sprites[i];
		ASSERT_GE(s.Bank, 0);
		ASSERT_LT(s.Bank, banks.GetCount());
		const CTaRectangle2i bank(CTaVector2i(0, 0), banks[s.Bank].GetWidth(), banks[s.Bank].GetHeight());
		EXPECT_TRUE(bank.Contains(s.Rectangle)) << seed << " sprite " << i;
		perBank[static_cast<size_t>(s.Bank)].push_back(i);
	}
	for (const std::vector<int32_t>& members : perBank)
	{
		EXPECT_FALSE(members.empty()) << seed;
		for (size_t a = 0; a < members.size(); ++a)
			for (size_t b = a + 1; b < members.size(); ++b)
				ASSERT_FALSE(sprites[members[a]].Rectangle.Intersects(sprites[members[b]].Rectangle))
				    << seed << " sprites " << members[a] << " and " << members[b];
	}
}

TEST(TexturePackerBanks, RandomSetsPackSoundly)
{
	// Large sprites fill many banks; small ones crowd a single bank.
	struct SSet
	{
		int MaxSide;
		int Count;
		int Repeats;
	};
	const SSet sets[] = {{1024, 1, 4},  {1024, 2, 4},   {1024, 3, 4}, {1024, 10, 4}, {1024, 50, 4},
	                     {1024, 200, 4}, {1024, 700, 1}, {1024, 2000, 1}, {48, 10, 4},  {48, 200, 4},
	                     {48, 700, 1},  {48, 2000, 1}};
	uint32_t seed = 1;
	for (const SSet& set : sets)
	{
		for (int repeat = 0; repeat < set.Repeats; ++repeat, ++seed)
		{
			std::mt19937 random(seed);
			std::uniform_int_distribution<int> side(1, set.MaxSide);
			CTaArray<STaPackedSprite> sprites;
			int64_t area = 0;
			for (int i = 0; i < set.Count; ++i)
			{
				STaPackedSprite sprite;
				sprite.Rectangle = CTaRectangle2i(CTaVector2i(0, 0), side(random), side(random));
				area += sprite.Rectangle.GetArea();
				sprites.Add(sprite);
			}
			CTaArray<STaPackedSprite> input = sprites;
			CTaTextureBankList banks;
			TaPackSprites(sprites, banks);
			ExpectSoundPacking(sprites, banks, seed);
			// Sizes are kept; the area fits in the banks.
			int64_t capacity = 0;
			for (int32_t b = 0; b < banks.GetCount(); ++b)
				capacity += static_cast<int64_t>(banks[b].GetWidth()) * banks[b].GetHeight();
			EXPECT_LE(area, capacity);
			for (int32_t i = 0; i < set.Count; ++i)
			{
				EXPECT_EQ(sprites[i].Rectangle.GetWidth(), input[i].Rectangle.GetWidth());
				EXPECT_EQ(sprites[i].Rectangle.GetHeight(), input[i].Rectangle.GetHeight());
			}
		}
	}
}

TEST(TexturePackerBanks, GrowthTriesOneSideThenTheOtherThenBothDoubled)
{
	struct SCase
	{
		int Width, Height;
		int BankWidth, BankHeight;
	};
	// One sprite in a fresh bank. Each round tries the one side, the other, then
	// both doubled, and goes on from both doubled: the bank stays square until a
	// doubled side takes the sprite, wide sprites getting the width.
	const SCase cases[] = {{1, 1, 1, 1},         {64, 64, 64, 64},   {64, 32, 64, 32},
	                       {32, 64, 32, 64},     {100, 3, 128, 64},  {3, 100, 64, 128},
	                       {4096, 4096, 4096, 4096}, {4096, 1, 4096, 2048}, {65, 65, 128, 128}};
	for (const SCase& c : cases)
	{
		CTaTextureBankList banks;
		CTaTextureBank& bank = banks.Create();
		CTaRectangle2i r(CTaVector2i(0, 0), c.Width, c.Height);
		ASSERT_TRUE(bank.Add(r)) << c.Width << "x" << c.Height;
		EXPECT_EQ(bank.GetWidth(), c.BankWidth) << c.Width << "x" << c.Height;
		EXPECT_EQ(bank.GetHeight(), c.BankHeight) << c.Width << "x" << c.Height;
		EXPECT_EQ(r.GetPosition(), CTaVector2i(0, 0));
	}
	// A full bank refuses and keeps its size; width 0 counts as placed.
	CTaTextureBankList banks;
	CTaTextureBank& bank = banks.Create();
	CTaRectangle2i whole(CTaVector2i(0, 0), 4096, 4096);
	ASSERT_TRUE(bank.Add(whole));
	CTaRectangle2i one(CTaVector2i(0, 0), 1, 1);
	EXPECT_FALSE(bank.Add(one));
	EXPECT_EQ(bank.GetWidth(), 4096);
	EXPECT_EQ(bank.GetHeight(), 4096);
	CTaRectangle2i none(CTaVector2i(0, 0), 0, 5);
	EXPECT_TRUE(bank.Add(none));
	EXPECT_EQ(bank.GetPlacedRectangles().GetCount(), 1);
}

TEST(TexturePackerBanks, PlacedRectanglesSlideAndLeaveTwoCorners)
{
	CTaTextureBankList banks;
	CTaTextureBank& bank = banks.Create();
	CTaRectangle2i a(CTaVector2i(0, 0), 64, 64);
	ASSERT_TRUE(bank.Add(a));
	// The corners (0, 64) then (64, 0): equal sums keep insertion order.
	CTaArray<CTaVector2i> corners = bank.GetCorners();
	ASSERT_EQ(corners.GetCount(), 2);
	EXPECT_EQ(corners[0], CTaVector2i(0, 64));
	EXPECT_EQ(corners[1], CTaVector2i(64, 0));
	// A 32 x 16 sprite grows the bank to 128 x 64 (the width, since the bank is
	// square and the sprite wide) and takes (64, 0).
	CTaRectangle2i b(CTaVector2i(0, 0), 32, 16);
	ASSERT_TRUE(bank.Add(b));
	EXPECT_EQ(bank.GetWidth(), 128);
	EXPECT_EQ(bank.GetHeight(), 64);
	EXPECT_EQ(b.GetPosition(), CTaVector2i(64, 0));
	corners = bank.GetCorners();
	ASSERT_EQ(corners.GetCount(), 3);
	EXPECT_EQ(corners[0], CTaVector2i(0, 64));
	EXPECT_EQ(corners[1], CTaVector2i(64, 16));
	EXPECT_EQ(corners[2], CTaVector2i(96, 0));
	// 16 x 16 at (64, 16): a on the left, b above, no slide. Its corners (64, 32)
	// and (80, 16) both sum to 96 and go behind (96, 0) in that order.
	CTaRectangle2i c(CTaVector2i(0, 0), 16, 16);
	ASSERT_TRUE(bank.Place(c));
	EXPECT_EQ(c.GetPosition(), CTaVector2i(64, 16));
	corners = bank.GetCorners();
	ASSERT_EQ(corners.GetCount(), 4);
	EXPECT_EQ(corners[1], CTaVector2i(96, 0));
	EXPECT_EQ(corners[2], CTaVector2i(64, 32));
	EXPECT_EQ(corners[3], CTaVector2i(80, 16));
	// A bank at its size does not grow in Place.
	CTaRectangle2i wide(CTaVector2i(0, 0), 200, 1);
	EXPECT_FALSE(bank.Place(wide));
	EXPECT_EQ(bank.GetWidth(), 128);
}

TEST(TexturePackerBanks, ARectangleSlidesTheLongerFreeWay)
{
	// Left: a 2 x 2 and a 4 x 4 beside it; a 3 x 2 is refused at (0, 2) (it
	// would overlap the 4 x 4), grows the bank to 8 x 8, takes (2, 4) and slides
	// left by 2, there being nothing left of it below row 2.
	{
		CTaTextureBankList banks;
		CTaTextureBank& bank = banks.Create();
		CTaRectangle2i a(CTaVector2i(0, 0), 2, 2);
		CTaRectangle2i b(CTaVector2i(0, 0), 4, 4);
		CTaRectangle2i c(CTaVector2i(0, 0), 3, 2);
		ASSERT_TRUE(bank.Add(a));
		ASSERT_TRUE(bank.Add(b));
		EXPECT_EQ(b.GetPosition(), CTaVector2i(2, 0));
		EXPECT_EQ(bank.GetWidth(), 8);
		EXPECT_EQ(bank.GetHeight(), 4);
		ASSERT_TRUE(bank.Add(c));
		EXPECT_EQ(bank.GetHeight(), 8);
		EXPECT_EQ(c.GetPosition(), CTaVector2i(0, 4));
		// The corner (2, 4) is gone; the new ones are those of the slid rectangle.
		const CTaArray<CTaVector2i> corners = bank.GetCorners();
		ASSERT_EQ(corners.GetCount(), 4);
		EXPECT_EQ(corners[0], CTaVector2i(0, 2));
		EXPECT_EQ(corners[1], CTaVector2i(6, 0));
		EXPECT_EQ(corners[2], CTaVector2i(0, 6));
		EXPECT_EQ(corners[3], CTaVector2i(3, 4));
	}
	// Up: the same turned over; a tall 4 x 5 goes below the 2 x 2, and a 2 x 3 at
	// (4, 2) moves up to (4, 0).
	{
		CTaTextureBankList banks;
		CTaTextureBank& bank = banks.Create();
		CTaRectangle2i a(CTaVector2i(0, 0), 2, 2);
		CTaRectangle2i b(CTaVector2i(0, 0), 4, 5);
		CTaRectangle2i c(CTaVector2i(0, 0), 2, 3);
		ASSERT_TRUE(bank.Add(a));
		ASSERT_TRUE(bank.Add(b));
		EXPECT_EQ(b.GetPosition(), CTaVector2i(0, 2));
		EXPECT_EQ(bank.GetWidth(), 4);
		EXPECT_EQ(bank.GetHeight(), 8);
		ASSERT_TRUE(bank.Add(c));
		EXPECT_EQ(bank.GetWidth(), 8);
		EXPECT_EQ(c.GetPosition(), CTaVector2i(4, 0));
	}
}

} // namespace ta_texture_packer_test
