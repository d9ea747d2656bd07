// TaCompress and TaDecompress run as real programs: the compressed-file layout,
// round trips, an independent LZMA decoder, and every failure path with its exit
// code and message, leaving no output behind.
#include "TaToolsTestSupport.h"

#include "files/TaCompressedFile.h"
#include "files/TaFile.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ta_tools_compress_test
{

using namespace ta_tools_test;

const std::string COMPRESS_BANNER = "TaCompress v0.1\n\n";
const std::string DECOMPRESS_BANNER = "TaDecompress v0.1\n\n";

uint32_t ReadU32LE(const Bytes& bytes, size_t offset)
{
	return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
	       (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

class CompressTools : public ToolsTest
{
protected:
	// Compresses data (as in.bin) into the named file; the run's exit code must be 0.
	void Compress(const Bytes& data, const std::string& output)
	{
		WriteBytes("in.bin", data);
		const SToolRun run = RunTool("TaCompress", {Path("in.bin"), Path(output)});
		ASSERT_EQ(run.ExitCode, 0) << run.Out;
		ASSERT_EQ(run.Out, COMPRESS_BANNER);
	}
};

TEST_F(CompressTools, WritesHeaderPropertiesAndStream)
{
	const Bytes data = MakeSample(70000, 1);
	Compress(data, "out.tac");
	const Bytes file = ReadBytes("out.tac");
	ASSERT_GT(file.size(), 37u);
	EXPECT_EQ(std::string(file.begin(), file.begin() + 12), "TACOMPRESSED");
	EXPECT_EQ(ReadU32LE(file, 12), 70000u);
	for (size_t i = 16; i < 32; ++i)
		EXPECT_EQ(file[i], 0) << "offset " << i;
	const Bytes properties(file.begin() + 32, file.begin() + 37);
	EXPECT_EQ(properties, (Bytes{0x5D, 0x00, 0x00, 0x10, 0x00}));
	// The body stays within the bound the output buffer is sized by.
	EXPECT_LE(file.size() - 32, 70000u + 70000u / 3 + 133);
	EXPECT_LT(file.size(), data.size());
}

TEST_F(CompressTools, EmptyInputGivesHeaderAndFlushedEmptyStream)
{
	Compress(Bytes(), "out.tac");
	const Bytes file = ReadBytes("out.tac");
	ASSERT_GE(file.size(), 37u);
	EXPECT_EQ(ReadU32LE(file, 12), 0u);
	EXPECT_EQ(Bytes(file.begin() + 32, file.begin() + 37), (Bytes{0x5D, 0x00, 0x00, 0x10, 0x00}));
}

// Empty, small and multi-megabyte inputs (the largest beyond the 1 MiB dictionary)
// come back byte for byte, through TaDecompress and through the engine's reader.
TEST_F(CompressTools, RoundTripGivesIdenticalBytes)
{
	const size_t sizes[] = {0, 1, 31, 100, 70000, 2097152 + 17};
	for (size_t size : sizes)
	{
		SCOPED_TRACE("size " + std::to_string(size));
		const Bytes data = MakeSample(size, static_cast<uint32_t>(size));
		Compress(data, "out.tac");
		const SToolRun run = RunTool("TaDecompress", {Path("out.tac"), Path("back.bin")});
		ASSERT_EQ(run.ExitCode, 0) << run.Out;
		EXPECT_EQ(run.Out, DECOMPRESS_BANNER);
		EXPECT_TRUE(ReadBytes("back.bin") == data);

		CTaFile file;
		ASSERT_EQ(file.Open(Path("out.tac").c_str(), e_file_system_open_mode_read_binary, false),
		          e_file_system_error_none);
		int readSize = -1;
		void* read = file.ReadEntireFile(readSize);
		ASSERT_NE(read, nullptr);
		ASSERT_EQ(static_cast<size_t>(readSize), size);
		EXPECT_TRUE(size == 0 || std::memcmp(read, data.data(), size) == 0);
		std::free(read);
	}
}

// The body is a plain LZMA stream: with the 13-byte header of the ".lzma" format
// (the 5 property bytes, then the size as 64-bit little-endian) in front of the
// stream, xz decodes it to the original bytes.
TEST_F(CompressTools, IndependentDecoderAgrees)
{
	// xz-utils is installed by scripts/install-deps.sh: its absence is a failure.
	ASSERT_TRUE(fs::exists("/usr/bin/xz")) << "xz is not installed";
	for (size_t size : {size_t(0), size_t(300000)})
	{
		SCOPED_TRACE("size " + std::to_string(size));
		const Bytes data = MakeSample(size, 7);
		Compress(data, "out.tac");
		const Bytes file = ReadBytes("out.tac");
		ASSERT_GE(file.size(), 37u);
		Bytes alone(file.begin() + 32, file.begin() + 37);
		const uint64_t declared = ReadU32LE(file, 12);
		for (int i = 0; i < 8; ++i)
			alone.push_back(static_cast<uint8_t>(declared >> (8 * i)));
		alone.insert(alone.end(), file.begin() + 37, file.end());
		WriteBytes("body.lzma", alone);

		// xz writes body.lzma's contents to body.
		const SToolRun run = RunProgram("/usr/bin/xz", {"--format=lzma", "-d", "-k", "-f", Path("body.lzma")});
		ASSERT_EQ(run.ExitCode, 0) << run.Err;
		EXPECT_TRUE(ReadBytes("body") == data);
	}
}

// A stream as xz writes it for the .lzma format (ending with an end mark) inside
// the engine's 32-byte header decodes to its bytes; one byte after the mark is
// still a file that is not valid, and nothing is written.
TEST_F(CompressTools, XzMadeStreamWithEndMarkDecompresses)
{
	ASSERT_TRUE(fs::exists("/usr/bin/xz")) << "xz is not installed";
	const Bytes data = MakeSample(100000, 4);
	WriteBytes("plain", data);
	const SToolRun xz = RunProgram("/usr/bin/xz", {"--format=lzma", "-k", "-f", Path("plain")});
	ASSERT_EQ(xz.ExitCode, 0) << xz.Err;
	const Bytes lzma = ReadBytes("plain.lzma");
	ASSERT_GT(lzma.size(), 13u);
	Bytes file(TA_COMPRESSED_HEADER_SIZE);
	TaWriteCompressedHeader(file.data(), static_cast<uint32_t>(data.size()));
	file.insert(file.end(), lzma.begin(), lzma.begin() + 5);   // properties
	file.insert(file.end(), lzma.begin() + 13, lzma.end());    // the stream, without the size field
	WriteBytes("xz.tac", file);
	const SToolRun run = RunTool("TaDecompress", {Path("xz.tac"), Path("out")});
	EXPECT_EQ(run.ExitCode, 0) << run.Out;
	EXPECT_EQ(run.Out, DECOMPRESS_BANNER);
	EXPECT_TRUE(ReadBytes("out") == data);

	file.push_back(0);
	WriteBytes("xz_long.tac", file);
	const SToolRun longer = RunTool("TaDecompress", {Path("xz_long.tac"), Path("out_long")});
	EXPECT_EQ(longer.ExitCode, ShellExitCode(-4));
	EXPECT_EQ(longer.Out, DECOMPRESS_BANNER + "Error : Input file \"" + Path("xz_long.tac") +
	                          "\" is not a valid compressed file !\n");
	EXPECT_FALSE(Exists("out_long"));
}

// "/dev/stdout" (a link to "/proc/self/fd/1") and "/dev/fd/1" name the tool's
// own standard output: the bytes go there, after the banner, whether it is a
// pipe or a file the shell opened for appending. The test makes a link of the
// same kind in its own folder rather than naming the system's: a faulty
// writing layer would then replace only that link.
TEST_F(CompressTools, DecompressToStandardOutput)
{
	const std::string text = "plain text to show on the terminal\n";
	Compress(Bytes(text.begin(), text.end()), "t.tac");
	fs::create_symlink("/proc/self/fd/1", m_root / "stdout");
	for (const std::string& name : {Path("stdout"), std::string("/dev/fd/1")})
	{
		SCOPED_TRACE(name);
		const SToolRun piped = RunTool("TaDecompress", {Path("t.tac"), name});
		EXPECT_EQ(piped.ExitCode, 0);
		EXPECT_EQ(piped.Out, DECOMPRESS_BANNER + text);

		WriteText("log.txt", "earlier lines\n");
		const SToolRun appended = RunProgram("/bin/sh", {"-c", "exec \"$0\" \"$1\" \"$2\" >> \"$3\"",
		                                                 ToolPath("TaDecompress"), Path("t.tac"), name, Path("log.txt")});
		EXPECT_EQ(appended.ExitCode, 0);
		EXPECT_EQ(ReadText("log.txt"), "earlier lines\n" + DECOMPRESS_BANNER + text);
		EXPECT_EQ(fs::read_symlink(m_root / "stdout"), "/proc/self/fd/1");
	}
}

// Any argument count but two prints the banner and the usage line, returns -1 and
// touches no file.
TEST_F(CompressTools, WrongArgumentCountPrintsUsage)
{
	WriteText("a", "keep");
	const std::vector<std::vector<std::string>> lines = {{}, {Path("a")}, {Path("a"), Path("b"), Path("c")}};
	for (const char* tool : {"TaCompress", "TaDecompress"})
	{
		for (const std::vector<std::string>& line : lines)
		{
			SCOPED_TRACE(std::string(tool) + " with " + std::to_string(line.size()) + " arguments");
			const SToolRun run = RunTool(tool, line);
			EXPECT_EQ(run.ExitCode, ShellExitCode(-1));
			EXPECT_EQ(run.Out, std::string(tool) + " v0.1\n\nUsage : " + tool + ".exe input_file output_file\n");
			EXPECT_EQ(EntryNames(), std::vector<std::string>{"a"});
			EXPECT_EQ(ReadText("a"), "keep");
		}
	}
}

TEST_F(CompressTools, MissingInputGivesMinusTwo)
{
	fs::create_directories(m_root / "folder");
	for (const char* tool : {"TaCompress", "TaDecompress"})
	{
		for (const char* input : {"missing.bin", "folder"})
		{
			SCOPED_TRACE(std::string(tool) + " " + input);
			const SToolRun run = RunTool(tool, {Path(input), Path("out")});
			EXPECT_EQ(run.ExitCode, ShellExitCode(-2));
			EXPECT_EQ(run.Out, std::string(tool) + " v0.1\n\nError : Unable to open input file : \"" + Path(input) +
			                       "\"\n");
			EXPECT_FALSE(Exists("out"));
		}
	}
}

TEST_F(CompressTools, UncreatableOutputGivesMinusFour)
{
	WriteBytes("in.bin", MakeSample(1000, 3));
	Compress(MakeSample(1000, 3), "in.tac");
	const std::string output = Path("no_such_folder/out");
	for (const char* tool : {"TaCompress", "TaDecompress"})
	{
		SCOPED_TRACE(tool);
		const std::string input = std::strcmp(tool, "TaCompress") == 0 ? Path("in.bin") : Path("in.tac");
		const SToolRun run = RunTool(tool, {input, output});
		EXPECT_EQ(run.ExitCode, ShellExitCode(-4));
		EXPECT_EQ(run.Out, std::string(tool) + " v0.1\n\nError : Unable to open output file : \"" + output +
		                       "\" for writing !\n");
		EXPECT_EQ(EntryNames(), (std::vector<std::string>{"in.bin", "in.tac"}));
	}
}

// A write that fails part-way (here: the file-size limit of the process) gives -5
// with the size that was to be written, and neither the output nor a temporary
// file stays behind.
TEST_F(CompressTools, FailedWriteGivesMinusFiveAndNoOutput)
{
	const Bytes data = MakeSample(200000, 5);
	Compress(data, "in.tac");
	const int body = static_cast<int>(ReadBytes("in.tac").size()) - 32;
	struct SCase
	{
		const char* Tool;
		const char* Input;
		std::string Message;
	};
	const SCase cases[] = {
	    {"TaCompress", "in.bin", "Error : Unable to write " + std::to_string(body) + " bytes to output file : \""},
	    {"TaDecompress", "in.tac", "Error : Unable to write 200000 bytes to output file : \""},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Tool);
		WriteText("out.bin", "old contents");
		// Writes beyond 8 KiB fail with EFBIG (the signal is ignored, so the write
		// call reports it instead of ending the program).
		const std::string script = "trap '' XFSZ; ulimit -f 16; exec \"$0\" \"$1\" \"$2\"";
		const SToolRun run =
		    RunProgram("/bin/sh", {"-c", script, ToolPath(c.Tool), Path(c.Input), Path("out.bin")});
		EXPECT_EQ(run.ExitCode, ShellExitCode(-5));
		EXPECT_EQ(run.Out, std::string(c.Tool) + " v0.1\n\n" + c.Message + Path("out.bin") + "\"\n");
		EXPECT_EQ(ReadText("out.bin"), "old contents");
		EXPECT_EQ(EntryNames(), (std::vector<std::string>{"in.bin", "in.tac", "out.bin"}));
	}
}

// Inputs that are not compressed files, or whose body is truncated, damaged or
// does not match the header's size, give -4 with the not-valid message; an output
// that exists already is left as it was, and nothing else is created.
TEST_F(CompressTools, InvalidCompressedFilesGiveMinusFour)
{
	Compress(MakeSample(150000, 9), "good.tac");
	const Bytes good = ReadBytes("good.tac");
	auto withSize = [&](uint32_t size) {
		Bytes bytes = good;
		for (int i = 0; i < 4; ++i)
			bytes[12 + i] = static_cast<uint8_t>(size >> (8 * i));
		return bytes;
	};
	Bytes damaged = good;
	for (size_t i = good.size() / 2; i < good.size() / 2 + 16; ++i)
		damaged[i] ^= 0x5A;
	Bytes lowerCase = good;
	lowerCase[11] = 'd';
	Bytes shortFile(good.begin(), good.begin() + 31);
	Bytes plain = MakeSample(100, 2);
	Bytes junkBody = good;
	junkBody.resize(32);
	junkBody.insert(junkBody.end(), {0x5D, 0x00, 0x00, 0x10, 0x00, 0x7F, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
	Bytes trailing = good;
	trailing.push_back(0);

	struct SCase
	{
		const char* Name;
		Bytes File;
	};
	const SCase cases[] = {
	    {"empty file", Bytes()},
	    {"31 bytes", shortFile},
	    {"header only", Bytes(good.begin(), good.begin() + 32)},
	    {"properties only", Bytes(good.begin(), good.begin() + 37)},
	    {"magic in another case", lowerCase},
	    {"plain data", plain},
	    {"body cut short", Bytes(good.begin(), good.end() - 40)},
	    {"last byte missing", Bytes(good.begin(), good.end() - 1)},
	    {"a byte after the stream", trailing},
	    {"damaged body", damaged},
	    {"junk body", junkBody},
	    {"size one larger", withSize(150001)},
	    {"size one smaller", withSize(149999)},
	    {"size far larger", withSize(0xFFFFFFFFu)},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		WriteBytes("bad.tac", c.File);
		WriteText("out.bin", "old contents");
		const SToolRun run = RunTool("TaDecompress", {Path("bad.tac"), Path("out.bin")});
		EXPECT_EQ(run.ExitCode, ShellExitCode(-4));
		EXPECT_EQ(run.Out, DECOMPRESS_BANNER + "Error : Input file \"" + Path("bad.tac") +
		                       "\" is not a valid compressed file !\n");
		EXPECT_EQ(ReadText("out.bin"), "old contents");
		EXPECT_EQ(EntryNames(), (std::vector<std::string>{"bad.tac", "good.tac", "in.bin", "out.bin"}));

		fs::remove(m_root / "out.bin");
		EXPECT_EQ(RunTool("TaDecompress", {Path("bad.tac"), Path("out.bin")}).ExitCode, ShellExitCode(-4));
		EXPECT_FALSE(Exists("out.bin"));
	}
}

// The size field is 32 bits and the compressor works on int sizes: larger inputs
// are refused with a message before anything is read or allocated (sparse files,
// so the test costs no disk space).
TEST_F(CompressTools, InputsTooLargeAreRefused)
{
	struct SCase
	{
		const char* Tool;
		uint64_t Size;
	};
	const SCase cases[] = {
	    {"TaCompress", (1ull << 32) + 1},   // beyond the size field
	    {"TaCompress", (1ull << 31) + 1},   // beyond an int
	    {"TaCompress", 1700000000ull},      // output bound n + n/3 + 133 beyond an int
	    {"TaDecompress", (1ull << 31) + 1},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.Tool) + " " + std::to_string(c.Size));
		{
			std::ofstream create(Path("big.bin"), std::ios::binary);
		}
		std::error_code ec;
		fs::resize_file(m_root / "big.bin", c.Size, ec);
		if (ec)
			GTEST_SKIP() << "no sparse file of " << c.Size << " bytes here: " << ec.message();
		const SToolRun run = RunTool(c.Tool, {Path("big.bin"), Path("out.bin")});
		EXPECT_EQ(run.ExitCode, ShellExitCode(-3));
		const std::string verb = std::strcmp(c.Tool, "TaCompress") == 0 ? "compress" : "decompress";
		EXPECT_EQ(run.Out, std::string(c.Tool) + " v0.1\n\nError : Input file \"" + Path("big.bin") +
		                       "\" is too large to " + verb + " (" + std::to_string(c.Size) + " bytes) !\n");
		EXPECT_FALSE(Exists("out.bin"));
		fs::remove(m_root / "big.bin");
	}
}

// Both tools replace an output that exists already.
TEST_F(CompressTools, ReplacesExistingOutput)
{
	const Bytes data = MakeSample(5000, 11);
	WriteText("out.tac", "old contents");
	Compress(data, "out.tac");
	WriteText("back.bin", "old contents");
	const SToolRun run = RunTool("TaDecompress", {Path("out.tac"), Path("back.bin")});
	ASSERT_EQ(run.ExitCode, 0);
	EXPECT_TRUE(ReadBytes("back.bin") == data);
}

} // namespace ta_tools_compress_test
