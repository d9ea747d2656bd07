// TaWatermarkId run as a real program: the CRC-64 of a file in the source-line and
// identifier-file forms, and its handling of odd command lines.
#include "TaToolsTestSupport.h"

#include "core/TaChecksum.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace ta_tools_watermark_test
{

using namespace ta_tools_test;

std::string SourceLine(uint64_t id)
{
	char text[64];
	std::snprintf(text, sizeof(text), "long long _iWaterMarkId = 0x%016" PRIx64 ";\n", id);
	return text;
}

// Eight bytes whose CRC-64 (from the all-ones start) is target. Eight bytes B (read
// little-endian) taken from state c give F(c ^ B), F being eight steps of the
// byte-free update x -> (x >> 8) ^ table[x & 0xFF]; that step is undone through the
// table's top bytes, which are all different.
Bytes BytesWithCrc(uint64_t target)
{
	int topToIndex[256];
	for (int i = 0; i < 256; ++i)
		topToIndex[TA_CRC64_TABLE.entries[i] >> 56] = i;
	uint64_t x = target;
	for (int step = 0; step < 8; ++step)
	{
		const int index = topToIndex[x >> 56];
		x = ((x ^ TA_CRC64_TABLE.entries[index]) << 8) | static_cast<uint64_t>(index);
	}
	const uint64_t b = x ^ TA_CRC64_INITIAL;
	Bytes bytes;
	for (int i = 0; i < 8; ++i)
		bytes.push_back(static_cast<uint8_t>(b >> (8 * i)));
	return bytes;
}

class WatermarkId : public ToolsTest
{
};

TEST_F(WatermarkId, WritesTheCrc64InBothForms)
{
	const Bytes forged = BytesWithCrc(0x0123456789abcdefull);
	ASSERT_EQ(CreateCrc64(forged.data(), forged.size()), 0x0123456789abcdefull);
	const Bytes sample = MakeSample(100000, 4);
	const uint64_t sampleId = CreateCrc64(sample.data(), sample.size());
	uint64_t sampleSwapped = 0;
	for (int i = 0; i < 8; ++i)
		sampleSwapped |= ((sampleId >> (8 * i)) & 0xFF) << (8 * (7 - i));
	char sampleIdText[64];
	std::snprintf(sampleIdText, sizeof(sampleIdText), "BE=%016" PRIx64 "\nLE=%016" PRIx64 "\n", sampleId,
	              sampleSwapped);

	struct SCase
	{
		const char* Name;
		Bytes Input;
		std::string SourceLine;
		std::string IdFile;
	};
	const SCase cases[] = {
	    {"empty file", Bytes(), SourceLine(0xFFFFFFFFFFFFFFFFull), "BE=ffffffffffffffff\nLE=ffffffffffffffff\n"},
	    {"identifier 0123456789abcdef", forged, SourceLine(0x0123456789abcdefull),
	     "BE=0123456789abcdef\nLE=efcdab8967452301\n"},
	    {"sample data", sample, SourceLine(sampleId), sampleIdText},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		WriteBytes("input.bin", c.Input);
		const SToolRun run = RunTool("TaWatermarkId", {"-crc64from", Path("input.bin"), "-outcpp", Path("id.cpp"),
		                                               "-outid", Path("id.txt")});
		EXPECT_EQ(run.ExitCode, 0);
		EXPECT_EQ(run.Out, "");
		EXPECT_EQ(ReadText("id.cpp"), c.SourceLine);
		EXPECT_EQ(ReadText("id.txt"), c.IdFile);
	}
}

// Odd command lines: what is printed and which files appear (with their contents).
TEST_F(WatermarkId, CommandLineCases)
{
	WriteText("empty.bin", "");
	const std::string zeroLine = SourceLine(0);
	const std::string zeroIds = "BE=0000000000000000\nLE=0000000000000000\n";
	const std::string longPath = Path(std::string(260, 'x'));
	struct SCase
	{
		const char* Name;
		std::vector<std::string> Arguments;
		std::string Printed;
		std::map<std::string, std::string> Files;  // besides empty.bin
		int32_t ExitCode = 0;
	};
	const SCase cases[] = {
	    {"nothing to do", {}, "", {}},
	    {"only the source line: identifier 0", {"-outcpp", Path("a.cpp")}, "", {{"a.cpp", zeroLine}}},
	    {"input that does not exist: refused, nothing written (0 would pass for its identifier)",
	     {"-crc64from", Path("missing.bin"), "-outcpp", Path("a.cpp"), "-outid", Path("a.txt")},
	     "Unable to read input file '" + Path("missing.bin") + "' (No such file or directory)\n",
	     {},
	     1},
	    {"option words are case-sensitive",
	     {"-CRC64FROM", "x"},
	     "Invalid command 'CRC64FROM'\nInvalid argument 'x'\n",
	     {}},
	    {"trailing option without a value",
	     {"-outcpp", Path("a.cpp"), "-outid"},
	     "Missing argument for command outid",
	     {{"a.cpp", zeroLine}}},
	    {"unknown option: its value is read as an argument",
	     {"-out", Path("b.txt"), "-outid", Path("a.txt")},
	     "Invalid command 'out'\nInvalid argument '" + Path("b.txt") + "'\n",
	     {{"a.txt", zeroIds}}},
	    {"a later pair replaces an earlier one",
	     {"-outid", Path("first.txt"), "-crc64from", Path("empty.bin"), "-outid", Path("second.txt")},
	     "",
	     {{"second.txt", "BE=ffffffffffffffff\nLE=ffffffffffffffff\n"}}},
	    {"path longer than 259 characters",
	     {"-outid", longPath, "-outcpp", Path("a.cpp")},
	     "Path too long for command outid (at most 259 characters) : '" + longPath + "'\n",
	     {{"a.cpp", zeroLine}}},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const SToolRun run = RunTool("TaWatermarkId", c.Arguments);
		EXPECT_EQ(run.ExitCode, c.ExitCode);
		EXPECT_EQ(run.Out, c.Printed);
		std::vector<std::string> expectedNames = {"empty.bin"};
		for (const auto& file : c.Files)
		{
			expectedNames.push_back(file.first);
			EXPECT_EQ(ReadText(file.first), file.second) << file.first;
		}
		std::sort(expectedNames.begin(), expectedNames.end());
		EXPECT_EQ(EntryNames(), expectedNames);
		for (const auto& file : c.Files)
			fs::remove(m_root / file.first);
	}
}

// An output that cannot be written is reported and makes the run fail; the
// other output is still written.
TEST_F(WatermarkId, UnwritableOutputIsReported)
{
	const std::string unwritable = Path("no_such_folder/id.txt");
	const SToolRun run = RunTool("TaWatermarkId", {"-outid", unwritable, "-outcpp", Path("a.cpp")});
	EXPECT_NE(run.ExitCode, 0);
	EXPECT_EQ(run.Out, "Unable to write file '" + unwritable + "'\n");
	EXPECT_EQ(ReadText("a.cpp"), SourceLine(0));
	EXPECT_EQ(EntryNames(), std::vector<std::string>{"a.cpp"});
}

} // namespace ta_tools_watermark_test
