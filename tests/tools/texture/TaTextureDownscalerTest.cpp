// TaTextureDownscaler: the sample grid, the resampling checked against the
// bilinear formula evaluated here pixel by pixel, and the program run on small
// TGA files the tests write: header copy, compressed input, every exit code and
// message, and second runs that leave an unchanged output alone.
#include "TaSpriteToolsTestSupport.h"

#include "TaSpriteTools/TaTextureDownscaler.h"

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ta_texture_downscaler_test
{

using namespace ta_sprite_tools_test;

// The downscaled image by the formula, one output pixel at a time: sample grid
// in floats, neighbours wrapping to the first row and column.
Bytes Reference(const Bytes& tga, int factor)
{
	// Both sizes are little-endian and signed, so a high byte of 0x80 or more would turn negative.
	// The callers here pass positive sizes only.
	const int width = static_cast<int16_t>(tga[12] | (tga[13] << 8));
	const int height = static_cast<int16_t>(tga[14] | (tga[15] << 8));
	const int channels = tga[16] / 8;
	const int newWidth = width / factor;
	const int newHeight = height / factor;
	// The header is copied whole and then gets the two new sizes. Nothing behind the input's
	// pixels is carried over, so comparing a file with this result also checks its length.
	Bytes out(tga.begin(), tga.begin() + 18);
	PutU16(out, 12, static_cast<uint16_t>(newWidth));
	PutU16(out, 14, static_cast<uint16_t>(newHeight));
	// The first sample lies offset in from the start and the last equally far from the end. For 9
	// to 3 the offset is 1 - 3/9 = 0.667 and the step (9 - 1.333 - 1) / 2 = 3.333, which gives the
	// positions 0.667, 4 and 7.333.
	auto grid = [](int size, int newSize, int i, int& index, int& weight) {
		const float offset = 1.0f - static_cast<float>(newSize) / static_cast<float>(size);
		// A single output has no spacing, and newSize - 1 would divide by zero. Since i is then 0,
		// the step drops out and the sample sits at the offset: 3 to 1 gives 0.667.
		const float divisor = newSize == 1 ? 1.0f : static_cast<float>(newSize) - 1.0f;
		const float step = (static_cast<float>(size) - 2.0f * offset - 1.0f) / divisor;
		const float position = static_cast<float>(i) * step + offset;
		index = static_cast<int>(position);
		// The fraction is cut, not rounded, to 256ths: 0.667 becomes 170 (from 170.67). The weight
		// therefore stays below 256.
		weight = static_cast<int>((position - static_cast<float>(index)) * 256.0f);
	};
	// Pixels are taken to start right behind the 18 header bytes, so the input must be
	// uncompressed and have neither an image ID nor a colour map.
	auto at = [&](int row, int column, int k) {
		return static_cast<int>(tga[18 + (static_cast<size_t>(row) * width + column) * channels + k]);
	};
	for (int i = 0; i < newHeight; ++i)
	{
		int y = 0, by = 0;
		grid(height, newHeight, i, y, by);
		for (int j = 0; j < newWidth; ++j)
		{
			int x = 0, bx = 0;
			grid(width, newWidth, j, x, bx);
			for (int k = 0; k < channels; ++k)
			{
				// On the last column or row the neighbour wraps to index 0, which keeps the read
				// inside the picture. The weight is 0 there, so the wrapped pixel adds nothing.
				const int x1 = (x + 1) % width;
				const int y1 = (y + 1) % height;
				// The four weights add up to 256 * 256 = 65536, which the shift by 16 divides out
				// again. The largest sum, 255 * 65536, fits an int. The result is cut, not
				// rounded, so the tool has to cut as well to match byte for byte.
				const int value = ((at(y, x, k) * (256 - bx) + at(y, x1, k) * bx) * (256 - by) +
				                   (at(y1, x, k) * (256 - bx) + at(y1, x1, k) * bx) * by) >>
				                  16;
				out.push_back(static_cast<uint8_t>(value));
			}
		}
	}
	return out;
}

class TextureDownscaler : public ToolsTest
{
protected:
	SToolRun Downscale(const std::string& name, const std::string& factor)
	{
		// The tool does not make a missing output folder but fails with exit code 6, so it has to
		// exist before the run.
		fs::create_directories(m_root / "out");
		return RunTool("TaTextureDownscaler", {Path("in"), name, Path("out"), factor});
	}
};

TEST(TextureDownscalerGrid, NineColumnsByThreeSampleAtTheSpreadPositions)
{
	std::vector<STaDownscaleSample> samples;
	TaDownscaleSamples(9, 3, samples);
	ASSERT_EQ(samples.size(), 3u);
	// Positions are compared exactly, not within a tolerance, so even a reordering of the float
	// arithmetic that changes the last bit fails here.
	const float positions[3] = {0.6666666f, 4.0f, 7.3333335f};
	const int indices[3] = {0, 4, 7};
	const int weights[3] = {170, 0, 85};
	for (size_t i = 0; i < 3; ++i)
	{
		EXPECT_EQ(samples[i].Position, positions[i]) << i;
		EXPECT_EQ(samples[i].Index, indices[i]) << i;
		EXPECT_EQ(samples[i].Weight, weights[i]) << i;
	}
	// Factor 2: the middle of each pair of columns.
	TaDownscaleSamples(8, 4, samples);
	// 8 to 4 has offset 0.5 and step (8 - 1 - 1) / 3 = 2, hence 0.5, 2.5, 4.5 and 6.5, each with
	// the weight 0.5 * 256 = 128.
	for (size_t i = 0; i < 4; ++i)
	{
		EXPECT_EQ(samples[i].Position, 2.0f * static_cast<float>(i) + 0.5f);
		EXPECT_EQ(samples[i].Weight, 128);
	}
	// Factor 1: the columns themselves; one output from one input; none.
	TaDownscaleSamples(5, 5, samples);
	for (size_t i = 0; i < 5; ++i)
	{
		EXPECT_EQ(samples[i].Index, static_cast<int>(i));
		EXPECT_EQ(samples[i].Weight, 0);
	}
	TaDownscaleSamples(1, 1, samples);
	ASSERT_EQ(samples.size(), 1u);
	EXPECT_EQ(samples[0].Index, 0);
	EXPECT_EQ(samples[0].Weight, 0);
	// The vector still holds the sample of the call before, so this also checks that old contents
	// are cleared when there is nothing to sample.
	TaDownscaleSamples(3, 0, samples);
	EXPECT_TRUE(samples.empty());
}

TEST(TextureDownscalerGrid, SamplesStayInsideTheRowForEverySizeAndFactor)
{
	std::vector<STaDownscaleSample> samples;
	// Every size up to 300 is tried, then every 97th. A factor above the size asks for 0 outputs
	// and leaves the inner loop nothing to check.
	for (int size = 1; size <= 4096; size += (size < 300 ? 1 : 97))
	{
		for (int factor = 1; factor <= 9; ++factor)
		{
			TaDownscaleSamples(size, size / factor, samples);
			for (const STaDownscaleSample& s : samples)
			{
				ASSERT_GE(s.Index, 0) << size << "/" << factor;
				ASSERT_LT(s.Index, size) << size << "/" << factor;
				ASSERT_GE(s.Weight, 0);
				ASSERT_LE(s.Weight, 255);
				// A sample on the last column has nothing to its right to blend in.
				if (s.Index == size - 1)
				{
					// Reference wraps to column 0 at this place, so any weight here would bleed
					// the opposite edge into the picture.
					ASSERT_EQ(s.Weight, 0) << size << "/" << factor;
				}
			}
		}
	}
}

TEST_F(TextureDownscaler, AFourByFourImageByTwoAveragesEachBlock)
{
	// Channel 0: columns 0 and 2 hold 0, columns 1 and 3 hold 255; the others
	// a gradient.
	STgaSpec spec;
	spec.Width = 4;
	spec.Height = 4;
	WriteBytes("in/a.tga", MakeTga(spec, [](int row, int column, int k) {
		           return static_cast<uint8_t>(k == 0 ? (column % 2 == 1 ? 255 : 0) : row * 40 + column * 10 + k);
	           }));
	const SToolRun run = Downscale("a.tga", "2");
	ASSERT_EQ(run.ExitCode, 0) << run.Err;
	EXPECT_EQ(run.Out, "");
	EXPECT_EQ(run.Err, "");
	const Bytes out = ReadBytes("out/a.tga");
	ASSERT_EQ(out.size(), 18u + 2 * 2 * 4);
	EXPECT_EQ(out[12], 2);
	EXPECT_EQ(out[14], 2);
	// The samples lie at 0.5 and 2.5, halfway between a 0 and a 255 column. Across a row that
	// gives 255 * 128 = 32640, both rows together 32640 * 256, and the shift by 16 cuts 127.5 to
	// 127.
	for (int pixel = 0; pixel < 4; ++pixel)
		EXPECT_EQ(out[18 + pixel * 4], 127) << pixel;
	EXPECT_EQ(out, Reference(ReadBytes("in/a.tga"), 2));
	// The picture must be the only entry: a temporary file left behind by the tool would show up
	// here.
	EXPECT_EQ(EntryNames("out"), std::vector<std::string>{"a.tga"});
}

TEST_F(TextureDownscaler, ResultsFollowTheBilinearFormula)
{
	struct SCase
	{
		int Width, Height, Depth, Factor;
	};
	// Several sizes do not divide evenly (17 x 13 by 4 gives 4 x 3), and some shrink to a single
	// row or column (31 x 2 by 2 gives 15 x 1), which takes the divisor of 1 in the grid.
	const SCase cases[] = {{4, 4, 32, 2}, {9, 3, 24, 3}, {5, 7, 32, 1}, {17, 13, 24, 4}, {1, 1, 32, 1},
	                       {6, 9, 32, 2}, {31, 2, 24, 2}, {3, 5, 32, 3}, {64, 48, 32, 5}, {2, 2, 24, 2}};
	for (const SCase& c : cases)
	{
		STgaSpec spec;
		spec.Width = c.Width;
		spec.Height = c.Height;
		spec.Depth = c.Depth;
		const Bytes input = MakeTga(spec, NoisePixel);
		// Each round reuses the name, so from the second round on the tool also has to replace the
		// output of the round before.
		WriteBytes("in/n.tga", input);
		const SToolRun run = Downscale("n.tga", std::to_string(c.Factor));
		ASSERT_EQ(run.ExitCode, 0) << run.Err;
		const Bytes out = ReadBytes("out/n.tga");
		EXPECT_EQ(out, Reference(input, c.Factor)) << c.Width << "x" << c.Height << "x" << c.Depth << " / "
		                                         << c.Factor;
		if (c.Factor == 1)
		{
			// With factor 1 all positions are whole and all weights 0, so each channel is
			// multiplied by 65536 and shifted back unchanged.
			EXPECT_EQ(out, input);
		}
	}
}

// A factor past the width or the height would leave a picture without
// columns or rows: refused with one line, nothing written. A factor equal to
// the size still gives one column (or row).
TEST_F(TextureDownscaler, AFactorLargerThanTheWidthOrHeightIsRefused)
{
	struct SCase
	{
		int Width;
		int Height;
		const char* Factor;
	};
	// The last factor does not fit 32 bits. It still has to be refused as too large, with code 5,
	// and not as a malformed number, which gives code 1.
	const SCase cases[] = {{3, 8, "4"}, {8, 3, "4"}, {2, 2, "99999999999"}};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Factor);
		STgaSpec spec;
		spec.Width = c.Width;
		spec.Height = c.Height;
		WriteBytes("in/w.tga", MakeTga(spec, NoisePixel));
		const SToolRun run = Downscale("w.tga", c.Factor);
		EXPECT_EQ(run.ExitCode, 5);
		EXPECT_EQ(run.Err, "The downscale factor is larger than the picture '" + Path("in") + "/w.tga' (" +
		                       std::to_string(c.Width) + " x " + std::to_string(c.Height) + ")\n");
		EXPECT_FALSE(Exists("out/w.tga"));
	}
	STgaSpec spec;
	// 3 x 8 by 3 gives one column and 8 / 3 = 2 rows, so the file has 18 + 2 * 4 = 26 bytes.
	spec.Width = 3;
	spec.Height = 8;
	WriteBytes("in/w.tga", MakeTga(spec, NoisePixel));
	ASSERT_EQ(Downscale("w.tga", "3").ExitCode, 0);
	const Bytes out = ReadBytes("out/w.tga");
	ASSERT_EQ(out.size(), 18u + 2 * 4);
	EXPECT_EQ(out[12] | (out[13] << 8), 1);
	EXPECT_EQ(out[14] | (out[15] << 8), 2);
}

TEST_F(TextureDownscaler, EveryOtherHeaderByteIsCopiedAndTrailingBytesDropped)
{
	STgaSpec spec;
	spec.Width = 6;
	spec.Height = 4;
	spec.Descriptor = 0x28;  // top-left origin, 8 alpha bits
	// The fields changed below do not affect how the pixels are found or read. The ID length, the
	// type bytes and the colour map length (bytes 0 to 2, 5 and 6) do, so they keep their values.
	Bytes input = MakeTga(spec, NoisePixel);
	// Origin and other fields with values of their own.
	for (size_t i : {3u, 4u, 7u, 8u, 9u, 10u, 11u})
		input[i] = static_cast<uint8_t>(0xA0 + i);
	const Bytes footer = {'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
	input.insert(input.end(), footer.begin(), footer.end());
	WriteBytes("in/h.tga", input);
	ASSERT_EQ(Downscale("h.tga", "2").ExitCode, 0);
	const Bytes out = ReadBytes("out/h.tga");
	ASSERT_EQ(out.size(), 18u + 3 * 2 * 4);
	for (size_t i = 0; i < 18; ++i)
	{
		if (i < 12 || i > 15)
		{
			EXPECT_EQ(out[i], input[i]) << i;
		}
	}
	EXPECT_EQ(out[17], 0x28);
}

TEST_F(TextureDownscaler, ACompressedInputIsReadDecompressed)
{
	STgaSpec spec;
	spec.Width = 20;
	spec.Height = 10;
	const Bytes plain = MakeTga(spec, NoisePixel);
	WriteBytes("plain.tga", plain);
	fs::create_directories(m_root / "in");
	const SToolRun compress = RunTool("TaCompress", {Path("plain.tga"), Path("in/c.tga")});
	ASSERT_EQ(compress.ExitCode, 0) << compress.Out;
	// Guards the test itself: had the compressor stored the picture as it was, the run below would
	// pass without decompressing anything.
	ASSERT_NE(ReadBytes("in/c.tga"), plain);
	const SToolRun run = Downscale("c.tga", "2");
	ASSERT_EQ(run.ExitCode, 0) << run.Err;
	EXPECT_EQ(ReadBytes("out/c.tga"), Reference(plain, 2));
}

TEST_F(TextureDownscaler, EveryFailureGivesItsCodeAndMessage)
{
	STgaSpec good;
	good.Width = 4;
	good.Height = 4;
	const std::string tool = ToolPath("TaTextureDownscaler");
	const std::string syntax = "Syntax:\n" + tool + " <input directory> <filename> <output directory> <downscale factor>\n";
	struct SCase
	{
		const char* What;
		std::function<void()> Prepare;
		std::vector<std::string> Arguments;  // empty: in, x.tga, out, 2
		int32_t ExitCode;
		std::string Err;
	};
	const std::string input = Path("in") + "/x.tga";
	const std::string load = "Failed to load the file '" + input + "'\n";
	STgaSpec sixteen = good;
	sixteen.Depth = 16;
	STgaSpec eight = good;
	eight.Depth = 8;
	STgaSpec negative = good;
	negative.Width = -4;
	// An empty argument list stands for the default call, so a row cannot ask for a run without
	// arguments; the row of that name passes a lone "-".
	const std::vector<SCase> cases = {
	    {"three arguments", [] {}, {"a", "b", "c"}, 1, syntax + "0: " + tool + "\n1: a\n2: b\n3: c\n"},
	    {"no arguments", [] {}, {"-"}, 1, syntax + "0: " + tool + "\n1: -\n"},
	    {"factor 0", [] {}, {"in", "x.tga", "out", "0"}, 1,
	     "The downscale factor '0' is not a whole number of at least 1\n"},
	    {"factor negative", [] {}, {"in", "x.tga", "out", "-2"}, 1,
	     "The downscale factor '-2' is not a whole number of at least 1\n"},
	    {"factor not a number", [] {}, {"in", "x.tga", "out", "half"}, 1,
	     "The downscale factor 'half' is not a whole number of at least 1\n"},
	    {"missing input", [] {}, {}, 3, "Failed to open the file '" + input + "'\n"},
	    {"shorter than the header", [this] { WriteBytes("in/x.tga", Bytes(17, 0)); }, {}, 4, load},
	    {"short pixel rows", [this, good] {
	         // One missing byte in the last row is enough for the file to be refused.
	         Bytes bytes = MakeTga(good, NoisePixel);
	         bytes.pop_back();
	         WriteBytes("in/x.tga", bytes); }, {}, 4, load},
	    {"16 bits", [this, sixteen] { WriteBytes("in/x.tga", MakeTga(sixteen, NoisePixel)); }, {}, 4, load},
	    {"8 bits", [this, eight] { WriteBytes("in/x.tga", MakeTga(eight, NoisePixel)); }, {}, 4, load},
	    {"negative width", [this, negative] {
	         // The file has room for a whole 4 x 4 picture, so a reader that dropped the sign of
	         // the width would accept it.
	         Bytes bytes = TgaHeader(negative);
	         bytes.resize(18 + 4 * 4 * 4, 1);
	         WriteBytes("in/x.tga", bytes); }, {}, 4, load},
	    {"damaged compressed file", [this] {
	         // Only the 12 letters are copied, without the closing zero of the array; the bytes
	         // behind them stay filler that cannot be unpacked.
	         Bytes bytes(40, 0xAB);
	         const char magic[] = "TACOMPRESSED";
	         std::copy(magic, magic + 12, bytes.begin());
	         WriteBytes("in/x.tga", bytes); }, {}, 4, load},
	    {"missing output folder", [this, good] { WriteBytes("in/x.tga", MakeTga(good, NoisePixel)); },
	     {Path("in"), "x.tga", Path("nowhere"), "2"}, 6, "Can't open output file '" + Path("nowhere") + "/x.tga'\n"},
	    {"read-only output", [this, good] {
	         WriteBytes("in/x.tga", MakeTga(good, NoisePixel));
	         WriteText("out/x.tga", "old");
	         fs::permissions(m_root / "out/x.tga", fs::perms::owner_read); }, {}, 6,
	     "Can't open output file '" + Path("out") + "/x.tga'\n"},
	    {"output is the input", [this, good] { WriteBytes("in/x.tga", MakeTga(good, NoisePixel)); },
	     {Path("in"), "x.tga", Path("in") + "/", "2"}, 6, "Can't open output file '" + Path("in") + "/x.tga'\n"},
	};
	for (const SCase& c : cases)
	{
		// Each case starts from empty folders. The read-only output of an earlier case does not
		// get in the way, since deleting a file needs write permission on its folder, not on the
		// file.
		fs::remove_all(m_root / "in");
		fs::remove_all(m_root / "out");
		fs::create_directories(m_root / "in");
		fs::create_directories(m_root / "out");
		c.Prepare();
		// Taken before the run so that the case whose output is its own input can show that the
		// picture was not overwritten.
		const Bytes before = ReadBytes("in/x.tga");
		const SToolRun run = c.Arguments.empty() ? RunTool("TaTextureDownscaler", {Path("in"), "x.tga", Path("out"), "2"})
		                                         : RunTool("TaTextureDownscaler", c.Arguments);
		EXPECT_EQ(run.ExitCode, c.ExitCode) << c.What;
		EXPECT_EQ(run.Err, c.Err) << c.What;
		EXPECT_EQ(run.Out, "") << c.What;
		EXPECT_EQ(ReadBytes("in/x.tga"), before) << c.What;
		EXPECT_TRUE(!Exists("out/x.tga") || ReadText("out/x.tga") == "old") << c.What;
	}
}

TEST_F(TextureDownscaler, ASecondRunOnAnUnchangedInputLeavesTheOutputAlone)
{
	STgaSpec spec;
	spec.Width = 16;
	spec.Height = 8;
	WriteBytes("in/s.tga", MakeTga(spec, NoisePixel));
	ASSERT_EQ(Downscale("s.tga", "2").ExitCode, 0);
	const Bytes first = ReadBytes("out/s.tga");
	// With the time set far from now, a rewrite shows even if both runs fall within one tick of
	// the file system's clock. The time is read back because it may be stored more coarsely than
	// it was given.
	fs::last_write_time(m_root / "out/s.tga", OldTime());
	const fs::file_time_type old = fs::last_write_time(m_root / "out/s.tga");
	ASSERT_EQ(Downscale("s.tga", "2").ExitCode, 0);
	EXPECT_EQ(ReadBytes("out/s.tga"), first);
	EXPECT_EQ(fs::last_write_time(m_root / "out/s.tga"), old);
	EXPECT_EQ(EntryNames("out"), std::vector<std::string>{"s.tga"});

	// Another factor, or a changed input, rewrites it.
	ASSERT_EQ(Downscale("s.tga", "4").ExitCode, 0);
	EXPECT_NE(fs::last_write_time(m_root / "out/s.tga"), old);
	EXPECT_EQ(ReadBytes("out/s.tga"), Reference(ReadBytes("in/s.tga"), 4));
	fs::last_write_time(m_root / "out/s.tga", OldTime());
	// The size stays the same and only the pixels differ, so the tool has to notice the content.
	WriteBytes("in/s.tga", MakeTga(spec, [](int r, int c, int k) { return static_cast<uint8_t>(r + c + k); }));
	ASSERT_EQ(Downscale("s.tga", "4").ExitCode, 0);
	EXPECT_NE(fs::last_write_time(m_root / "out/s.tga"), old);
	EXPECT_EQ(ReadBytes("out/s.tga"), Reference(ReadBytes("in/s.tga"), 4));
}

TEST_F(TextureDownscaler, AFifoOutputIsWrittenInPlace)
{
	STgaSpec spec;
	spec.Width = 4;
	spec.Height = 2;
	const Bytes input = MakeTga(spec, NoisePixel);
	WriteBytes("in/f.tga", input);
	fs::create_directories(m_root / "out");
	const fs::path fifo = m_root / "out/f.tga";
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	Bytes received;
	// Opening a FIFO for writing waits for a reader, so the reader has to run in a thread of its
	// own, started before the tool. The assertion on mkfifo comes earlier, so it cannot return
	// with the thread unjoined.
	std::thread reader([&] { received = ta_test_support::ReadFileBytes(fifo); });
	const SToolRun run = Downscale("f.tga", "2");
	// Should the tool not have opened the FIFO, this open lets the reader go.
	const int release = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
	// A non-blocking open for writing fails when nobody has the FIFO open for reading, which is
	// the usual case once the reader is done. If it succeeds, closing it gives the waiting reader
	// its end of file.
	if (release >= 0)
		close(release);
	// Only after the join may received be read, as the thread writes it.
	reader.join();
	EXPECT_EQ(run.ExitCode, 0) << run.Err;
	EXPECT_EQ(received, Reference(input, 2));
	// Writing a temporary file and renaming it over the output would have left a regular file
	// here.
	EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
}

} // namespace ta_texture_downscaler_test
