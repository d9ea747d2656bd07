/*
 * Checks that compressed files come back as the original bytes, and that truncated, altered or
 * wrongly sized ones are refused. Most tests make a file with TaWriteCompressedFile, change some
 * of its bytes, write it under another name and pass it to ReadEntire, which runs both forms of
 * ReadEntireFile and requires them to agree. The xz command serves as an independent encoder and
 * decoder of the same LZMA stream. The last tests read plain and compressed content through
 * big-file entries, where the handle belongs to the big file.
 */
#include "files/TaBigFile.h"
#include "files/TaBigFileGenerator.h"
#include "files/TaCompressedFile.h"
#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaMemoryCompression.h"
#include "platform/os/TaOsMemory.h"

#include "core/TaChecksum.h"
#include "files/TaFilesTestSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace ta_files_test
{

// Both helpers work in the test folder. Compressed leaves its result on disk as made.cmp, which
// several tests then read by that name.
class CompressedFileTest : public FilesTest
{
protected:
	// ReadEntireFile of a file of the test folder; the bytes, or nullopt for null.
	bool ReadEntire(const std::string& relative, Bytes& out)
	{
		CTaFile file;
		EXPECT_EQ(file.Open(TaPath(relative), e_file_system_open_mode_read_binary, false), e_file_system_error_none);
		// Starting at -1 shows that the call sets the size itself, also when it fails.
		int size = -1;
		uint8_t* data = static_cast<uint8_t*>(file.ReadEntireFile(size));
		// Null means refused, not empty: a file whose original has 0 bytes still gives a buffer.
		if (data == nullptr)
		{
			EXPECT_EQ(size, 0);
			// Refused into a large block as well, which then holds nothing.
			CTaFile again;
			EXPECT_EQ(again.Open(TaPath(relative), e_file_system_open_mode_read_binary, false), e_file_system_error_none);
			CTaOsLargeBlock block;
			int blockSize = -1;
			EXPECT_FALSE(again.ReadEntireFile(block, blockSize));
			EXPECT_EQ(blockSize, 0);
			EXPECT_EQ(block.GetData(), nullptr);
			return false;
		}
		out.assign(data, data + size);
		// The caller owns the returned buffer and releases it with free, so the bytes are copied
		// out first.
		std::free(data);

		// The same file into a large block gives the same bytes.
		CTaFile again;
		// A second CTaFile starts at the beginning of the file again; the first one has already
		// been read.
		EXPECT_EQ(again.Open(TaPath(relative), e_file_system_open_mode_read_binary, false), e_file_system_error_none);
		CTaOsLargeBlock block;
		int blockSize = -1;
		EXPECT_TRUE(again.ReadEntireFile(block, blockSize));
		EXPECT_EQ(blockSize, size);
		// The sizes are compared first, so the block is only read over a length known to match.
		EXPECT_TRUE(blockSize == size && Bytes(block.GetData(), block.GetData() + blockSize) == out);
		return true;
	}

	Bytes Compressed(const Bytes& data)
	{
		// Each call replaces made.cmp, so keep the returned bytes if an earlier result is still
		// needed. The check is an EXPECT because an ASSERT can't be used in a function that
		// returns a value.
		EXPECT_TRUE(TaWriteCompressedFile(TaPath("made.cmp"), data.data(), static_cast<int>(data.size())));
		return ReadBytes("made.cmp");
	}
};

TEST_F(CompressedFileTest, LayoutOfACompressedFile)
{
	const Bytes data = MakeSample(1000, 9);
	const Bytes file = Compressed(data);
	// The 37 bytes are a 32-byte header followed by 5 LZMA property bytes; the compressed stream
	// starts after them.
	ASSERT_GT(file.size(), 37u);
	EXPECT_EQ(std::string(file.begin(), file.begin() + 12), "TACOMPRESSED");
	// The original size is stored little-endian: 1000 is 0x03E8, hence E8 03 00 00.
	EXPECT_EQ(Bytes(file.begin() + 12, file.begin() + 16), (Bytes{0xE8, 0x03, 0, 0}));
	EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 32), Bytes(16, 0));
	// The first property byte is 93 = (2 * 5 + 0) * 9 + 3, meaning pb 2, lp 0 and lc 3. The other
	// four are the dictionary size, little-endian: 0x00100000, or 1 MiB.
	EXPECT_EQ(Bytes(file.begin() + 32, file.begin() + 37), (Bytes{0x5D, 0x00, 0x00, 0x10, 0x00}));
	// Recognition needs the full 32-byte header; with 31 bytes the matching magic is not enough.
	EXPECT_TRUE(TaIsCompressed(file.data(), 32));
	EXPECT_FALSE(TaIsCompressed(file.data(), 31));
}

TEST_F(CompressedFileTest, ReadEntireFileGivesTheOriginalBytes)
{
	// The empty and one-byte files are the smallest cases, and the three sizes around 16384 catch
	// an off-by-one at a block edge.
	for (size_t size : {size_t(0), size_t(1), size_t(16383), size_t(16384), size_t(16385)})
	{
		const Bytes data = MakeSample(size, static_cast<uint32_t>(size));
		Compressed(data);
		Bytes out;
		ASSERT_TRUE(ReadEntire("made.cmp", out)) << "size " << size;
		EXPECT_TRUE(out == data) << "size " << size;
	}
}

TEST_F(CompressedFileTest, ReadEntireFileOfFiveMegabytes)
{
	// A 64 KiB sample repeated with a running counter every 4 KiB: several
	// dictionary lengths of output, many chunks of input, and quick to encode.
	const Bytes block = MakeSample(64 * 1024, 21);
	Bytes data;
	data.reserve(5u << 20);
	// Each round adds 4092 sample bytes and a 4-byte counter, 4096 in all, so 1280 rounds give 5
	// MiB. Round 17, for example, takes the slice at offset 4096, since 17 % 16 is 1. The counter
	// makes repeated slices differ, so data copied from the wrong round would be noticed.
	for (uint32_t i = 0; data.size() < (5u << 20); ++i)
	{
		data.insert(data.end(), block.begin() + (i % 16) * 4096, block.begin() + (i % 16) * 4096 + 4092);
		for (int b = 0; b < 4; ++b)
			data.push_back(static_cast<uint8_t>(i >> (8 * b)));
	}
	data.resize(5u << 20);
	const Bytes file = Compressed(data);
	// Guards the test's own purpose: input that shrank too far would no longer span several
	// blocks.
	EXPECT_GT(file.size(), 2u * 16384);
	Bytes out;
	ASSERT_TRUE(ReadEntire("made.cmp", out));
	EXPECT_TRUE(out == data);
}

TEST_F(CompressedFileTest, TheOutSizeIsTheHeadersSize)
{
	const Bytes data = MakeSample(1000, 1);
	Compressed(data);
	CTaFile file;
	ASSERT_EQ(file.Open(TaPath("made.cmp"), e_file_system_open_mode_read_binary, false), e_file_system_error_none);
	// The file itself reports its size on disk. The original size comes from the header, through
	// the reader's constructor, before anything is read.
	EXPECT_NE(file.GetSize(), 1000);
	int size = 0;
	CTaCompressedFileReader reader(&file, size);
	EXPECT_EQ(size, 1000);
	EXPECT_TRUE(reader.IsCompressed());
	uint8_t buffer[100];
	ASSERT_EQ(reader.Read(buffer, 100), 100);
	// The reader stands at 100 and only moves forward, so the next 10 bytes are those from 100,
	// not from 50.
	reader.SeekFromStart(50);  // behind: nothing changes
	ASSERT_EQ(reader.Read(buffer, 10), 10);
	EXPECT_TRUE(std::equal(buffer, buffer + 10, data.begin() + 100));
	// Going forward from 110 to 900 passes over the bytes in between. The read then takes the last
	// 100, and the one after it returns 0.
	reader.SeekFromStart(900);
	ASSERT_EQ(reader.Read(buffer, 100), 100);
	EXPECT_TRUE(std::equal(buffer, buffer + 100, data.begin() + 900));
	EXPECT_EQ(reader.Read(buffer, 100), 0);
	EXPECT_TRUE(reader.Finish());
}

TEST_F(CompressedFileTest, ShortFilesWithTheMagicArePlain)
{
	Bytes file(TA_COMPRESSED_MAGIC, TA_COMPRESSED_MAGIC + 12);
	// With 36 bytes the file is one short of header plus properties, so it is handed back
	// unchanged although it starts with the magic.
	file.resize(36, 7);
	WriteBytes("short.bin", file);
	Bytes out;
	ASSERT_TRUE(ReadEntire("short.bin", out));
	EXPECT_EQ(out, file);
}

TEST_F(CompressedFileTest, TruncatedStreamsAreErrors)
{
	const Bytes data = MakeSample(60000, 6);
	const Bytes file = Compressed(data);
	// At 37 the stream is empty and at 38 it has one byte. At 42 it holds just the 5 bytes that
	// start an LZMA range decoder. The last two lengths show that even a single missing byte at
	// the end is noticed.
	for (size_t length : {size_t(37), size_t(38), size_t(42), file.size() / 2, file.size() - 2, file.size() - 1})
	{
		WriteBytes("cut.cmp", Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length)));
		Bytes out;
		EXPECT_FALSE(ReadEntire("cut.cmp", out)) << "length " << length;
	}
}

TEST_F(CompressedFileTest, DamagedStreamsNeverComeBackAsData)
{
	const Bytes data = MakeSample(30000, 8);
	const Bytes file = Compressed(data);
	int refused = 0;
	int tried = 0;
	// Starts behind the header and properties, which have their own tests, and samples every 97th
	// byte to keep the run short.
	for (size_t at = 37; at < file.size(); at += 97)
	{
		for (uint8_t mask : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)})
		{
			Bytes damaged = file;
			// An XOR with a non-zero mask changes the byte whatever its value, so each try is real
			// damage.
			damaged[at] ^= mask;
			WriteBytes("bad.cmp", damaged);
			Bytes out;
			++tried;
			if (!ReadEntire("bad.cmp", out))
				++refused;
			else
				EXPECT_EQ(out, data) << "damaged at " << at << " delivered other bytes";
		}
	}
	// Stricter than the loop, which would let a damaged file pass if it still gave the right
	// bytes: here each one must have been refused.
	EXPECT_EQ(refused, tried);
}

TEST_F(CompressedFileTest, AWrongSizeOrTrailingBytesAreErrors)
{
	const Bytes data = MakeSample(5000, 2);
	const Bytes file = Compressed(data);
	struct SCase
	{
		const char* what;
		uint32_t size;
	};
	// The true size is 5000. One more asks for data the stream doesn't have, and one less or zero
	// leaves data over. The last but one has the top bit set and would be negative as an int.
	for (const SCase& wrong : {SCase{"one more", 5001}, SCase{"one less", 4999}, SCase{"huge", 0x7FFFFFFF},
	                           SCase{"beyond int", 0xFFFFFFFF}, SCase{"zero", 0}})
	{
		Bytes damaged = file;
		// The size field sits at bytes 12 to 15, lowest byte first: 5001 is 0x1389 and is stored
		// as 89 13 00 00.
		damaged[12] = static_cast<uint8_t>(wrong.size);
		damaged[13] = static_cast<uint8_t>(wrong.size >> 8);
		damaged[14] = static_cast<uint8_t>(wrong.size >> 16);
		damaged[15] = static_cast<uint8_t>(wrong.size >> 24);
		WriteBytes("size.cmp", damaged);
		Bytes out;
		EXPECT_FALSE(ReadEntire("size.cmp", out)) << wrong.what;
	}
	Bytes longer = file;
	// Here the header is right and a single byte follows the finished stream.
	longer.push_back(0);
	WriteBytes("long.cmp", longer);
	Bytes out;
	EXPECT_FALSE(ReadEntire("long.cmp", out));
}

TEST_F(CompressedFileTest, UnsupportedPropertiesAreErrors)
{
	Bytes file = Compressed(MakeSample(100, 1));
	// The byte is (pb * 5 + lp) * 9 + lc. Its largest valid value is (4 * 5 + 4) * 9 + 8 = 224, so
	// 225 is the first one out of range.
	file[32] = 225;  // lc/lp/pb beyond 9 * 5 * 5
	WriteBytes("props.cmp", file);
	Bytes out;
	EXPECT_FALSE(ReadEntire("props.cmp", out));
}

// An independent decoder: xz reads the body as a .lzma file once the 13-byte
// header (properties, then the uncompressed size as u64 LE) is put in front.
TEST_F(CompressedFileTest, XzDecodesTheBodyToTheSameBytes)
{
	// A missing tool fails the test instead of skipping it, so the comparison can't drop out
	// unnoticed.
	if (std::system("xz --version > /dev/null 2>&1") != 0)
		GTEST_FAIL() << "xz is not installed (scripts/install-deps.sh installs xz-utils)";
	for (size_t size : {size_t(0), size_t(1), size_t(16385), size_t(300000)})
	{
		const Bytes data = MakeSample(size, static_cast<uint32_t>(size) + 11);
		const Bytes file = Compressed(data);
		// Only the property bytes are taken over. The 32 bytes before them belong to the engine's
		// own header, which xz doesn't know.
		Bytes lzma(file.begin() + 32, file.begin() + 37);
		// The size takes eight bytes here against four in the engine's header: 16385 is 0x4001, so
		// 01 40 and six zeros.
		for (int i = 0; i < 8; ++i)
			lzma.push_back(static_cast<uint8_t>(static_cast<uint64_t>(size) >> (8 * i)));
		lzma.insert(lzma.end(), file.begin() + 37, file.end());
		WriteBytes("body.lzma", lzma);
		const std::string command = "xz --format=lzma -d -c '" + Path("body.lzma") + "' > '" + Path("body.out") + "'";
		// xz exits with an error for a stream it finds corrupt, so this already checks the body
		// before the bytes are compared.
		ASSERT_EQ(std::system(command.c_str()), 0) << command;
		EXPECT_TRUE(ReadBytes("body.out") == data) << "size " << size;
	}
}

// Other LZMA encoders end their stream with an end mark, as xz does for the
// .lzma format (whose header says the size is unknown). Inside the engine's
// header, with the size given there, that stream is whole: the mark right
// after the size is accepted, at any size and wherever the reader's chunks
// end; one byte more after it, or a size the stream does not reach, is not.
TEST_F(CompressedFileTest, AStreamEndingWithAnEndMarkAtTheSizeIsWhole)
{
	ASSERT_EQ(std::system("xz --version > /dev/null 2>&1"), 0)
	    << "xz is not installed (scripts/install-deps.sh installs xz-utils)";
	for (size_t size : {size_t(0), size_t(1), size_t(16385), size_t(300000)})
	{
		SCOPED_TRACE("size " + std::to_string(size));
		const Bytes data = MakeSample(size, static_cast<uint32_t>(size) + 5);
		WriteBytes("plain", data);
		const std::string command = "xz --format=lzma -c '" + Path("plain") + "' > '" + Path("plain.lzma") + "'";
		ASSERT_EQ(std::system(command.c_str()), 0) << command;
		const Bytes lzma = ReadBytes("plain.lzma");
		ASSERT_GT(lzma.size(), 13u);
		// The .lzma header: 5 property bytes, then the size, all ones for "unknown,
		// ends with a mark".
		ASSERT_EQ(Bytes(lzma.begin() + 5, lzma.begin() + 13), Bytes(8, 0xFF));
		// Turns the .lzma file into an engine file: a new header carrying the real size, the 5
		// property bytes, then the stream from byte 13 on. The 8-byte size field in between is
		// dropped.
		Bytes file(TA_COMPRESSED_HEADER_SIZE);
		TaWriteCompressedHeader(file.data(), static_cast<uint32_t>(size));
		file.insert(file.end(), lzma.begin(), lzma.begin() + 5);
		file.insert(file.end(), lzma.begin() + 13, lzma.end());

		WriteBytes("xz.cmp", file);
		Bytes out;
		ASSERT_TRUE(ReadEntire("xz.cmp", out));
		EXPECT_TRUE(out == data);

		Bytes longer = file;
		longer.push_back(0);
		WriteBytes("xz_long.cmp", longer);
		EXPECT_FALSE(ReadEntire("xz_long.cmp", out));

		// The mark before the promised size: a short stream.
		Bytes promisesMore = file;
		// Rewrites only the header in place. For size 0 it now promises one byte, while the stream
		// ends at once with its mark.
		TaWriteCompressedHeader(promisesMore.data(), static_cast<uint32_t>(size + 1));
		WriteBytes("xz_short.cmp", promisesMore);
		EXPECT_FALSE(ReadEntire("xz_short.cmp", out));
	}
}

// Whole plain files around the sizes where reading switches from chunks to one
// read into the caller's buffer, on disk and as big-file entries (whose reads
// move the entry's own position): every byte in its place.
TEST_F(CompressedFileTest, WholePlainFilesOfEverySizeAroundTheChunks)
{
	const int chunk = CTaCompressedFileReader::CHUNK_SIZE;
	const int sizes[] = {4 * chunk - 1, 4 * chunk, 4 * chunk + 36, 5 * chunk + 7, 1000003};
	CTaBigFileGenerator generator;
	std::vector<Bytes> samples;
	for (int i = 0; i < 5; ++i)
	{
		// A different seed for each file keeps the samples apart, so an entry read from the wrong
		// place in the big file would not match.
		samples.push_back(MakeSample(sizes[i], 20 + i));
		const std::string name = "plain_" + std::to_string(i) + ".bin";
		WriteBytes(name, samples.back());
		Bytes out;
		ASSERT_TRUE(ReadEntire(name, out)) << sizes[i];
		EXPECT_TRUE(out == samples.back()) << sizes[i];
		const std::string entry = "entry_" + std::to_string(i);
		ASSERT_TRUE(generator.AddFile(TaPath(name), entry.c_str(),
		                              CreateCrc64_ToLower(entry.c_str(), static_cast<int>(entry.size()))));
	}
	ASSERT_TRUE(generator.Save(TaPath("plain.bf"), false, false));
	CTaBigFile bigFile;
	ASSERT_EQ(bigFile.Open(TaPath("plain.bf"), e_file_system_open_mode_read_binary), e_file_system_error_none);
	for (int i = 0; i < 5; ++i)
	{
		const std::string entry = "entry_" + std::to_string(i);
		CTaFileHandle* handle = bigFile.FileOpen(entry.c_str());
		ASSERT_NE(handle, nullptr);
		// Wraps the entry's handle so that ReadEntireFile works on it as on a file from disk. The
		// handle is still given back through bigFile, which handed it out.
		CTaFile file(handle);
		int size = 0;
		uint8_t* out = static_cast<uint8_t*>(file.ReadEntireFile(size));
		ASSERT_NE(out, nullptr) << sizes[i];
		EXPECT_TRUE(Bytes(out, out + size) == samples[static_cast<size_t>(i)]) << sizes[i];
		std::free(out);
		EXPECT_TRUE(bigFile.FileClose(handle));
	}
}

TEST_F(CompressedFileTest, CompressedBigFileEntriesAreDecompressedToo)
{
	const Bytes data = MakeSample(40000, 12);
	Compressed(data);
	WriteText("plain.txt", "plain entry");
	CTaBigFileGenerator generator;
	// The lengths 5 and 6 count the letters of the names without the terminator.
	ASSERT_TRUE(generator.AddFile(TaPath("plain.txt"), "plain", CreateCrc64_ToLower("plain", 5)));
	// The compressed file goes into the archive as it is. The big file knows nothing of the
	// compression; ReadEntireFile recognises it by the header at the start of the entry.
	ASSERT_TRUE(generator.AddFile(TaPath("made.cmp"), "packed", CreateCrc64_ToLower("packed", 6)));
	ASSERT_TRUE(generator.Save(TaPath("pack.bf"), false, false));

	CTaBigFile bigFile;
	ASSERT_EQ(bigFile.Open(TaPath("pack.bf"), e_file_system_open_mode_read_binary), e_file_system_error_none);
	// The packed entry is read first although it lies second, so its header has to be looked for
	// at the entry's own start, not at that of the archive.
	for (const char* name : {"packed", "plain"})
	{
		CTaFileHandle* handle = bigFile.FileOpen(name);
		ASSERT_NE(handle, nullptr);
		CTaFile entry(handle);
		int size = 0;
		uint8_t* out = static_cast<uint8_t*>(entry.ReadEntireFile(size));
		ASSERT_NE(out, nullptr) << name;
		const Bytes expected = std::string(name) == "packed" ? data : Bytes{'p', 'l', 'a', 'i', 'n', ' ', 'e', 'n', 't', 'r', 'y'};
		EXPECT_TRUE(Bytes(out, out + size) == expected) << name;
		std::free(out);
		EXPECT_TRUE(bigFile.FileClose(handle));
	}
}

} // namespace ta_files_test
