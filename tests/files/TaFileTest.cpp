/*
 * Tests CTaFile, which wraps a file handle with typed reads and writes, and CTaMemFileReader,
 * which offers similar reads over a block of memory. Values are written and read back in the same
 * order, since the typed calls store nothing that tells them apart. Other tests settle who closes
 * a handle, when written data replaces the old file, and who frees a buffer. Failed reads are
 * checked for the value they leave behind as well as for the error code.
 */
#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaMemFileReader.h"

#include "files/TaFilesTestSupport.h"

#include <cstring>

namespace ta_files_test
{

class FileTest : public FilesTest
{
protected:
	// The swap flag is static, so leaving it set would change the bytes written by later tests.
	void TearDown() override
	{
		CTaFileSystemUnCached::SetSwapDWORDOnWrite(false);
		FilesTest::TearDown();
	}
};

TEST_F(FileTest, OpenTwiceKeepsTheFirstHandle)
{
	WriteText("a.txt", "a");
	CTaFile file;
	ASSERT_EQ(file.Open(TaPath("a.txt"), e_file_system_open_mode_read_binary, false), e_file_system_error_none);
	CTaFileHandle* first = file.GetHandle();
	EXPECT_EQ(file.Open(TaPath("a.txt"), e_file_system_open_mode_read_binary, false), e_file_system_error_already_opened);
	// The refused second Open must not replace the handle, or the first one could no longer be
	// closed.
	EXPECT_EQ(file.GetHandle(), first);
	EXPECT_EQ(file.GetOpenMode(), e_file_system_open_mode_read_binary);
	EXPECT_EQ(file.Close(), e_file_system_error_none);
	EXPECT_EQ(file.Close(), e_file_system_error_not_opened);
	EXPECT_EQ(file.GetOpenMode(), e_file_system_open_mode_none);
	// A closed CTaFile answers with a plain read or write error, unlike CTaFileSystemUnCached,
	// which reports a null handle.
	EXPECT_EQ(file.AsyncRead(nullptr, 1), e_file_system_error_read);
	EXPECT_EQ(file.AsyncWrite(nullptr, 1), e_file_system_error_write);
}

TEST_F(FileTest, TypedValuesRoundTripAndAShortReadIsAnError)
{
	{
		CTaFile file;
		ASSERT_EQ(file.Open(TaPath("v.bin"), e_file_system_open_mode_write_binary, false), e_file_system_error_none);
		EXPECT_EQ(file.WriteU8(0x1FF), e_file_system_error_none);  // the low byte
		EXPECT_EQ(file.WriteS16(-2), e_file_system_error_none);
		EXPECT_EQ(file.WriteU32(0x11223344u), e_file_system_error_none);
		EXPECT_EQ(file.WriteF32(1.5f), e_file_system_error_none);
		EXPECT_EQ(file.WriteS64(-3), e_file_system_error_none);
		EXPECT_EQ(file.WriteString("name"), e_file_system_error_none);
		EXPECT_EQ(file.WriteString(""), e_file_system_error_none);
		EXPECT_EQ(file.Close(), e_file_system_error_none);
	}
	// The strings take 5 and 1 bytes because their terminators are stored, for a total of 25.
	EXPECT_EQ(ReadBytes("v.bin").size(), 1u + 2 + 4 + 4 + 8 + 5 + 1);

	CTaFile file;
	ASSERT_EQ(file.Open(TaPath("v.bin"), e_file_system_open_mode_read_binary, false), e_file_system_error_none);
	uint8_t u8 = 0;
	int16_t s16 = 0;
	uint32_t u32 = 0;
	float f32 = 0;
	int64_t s64 = 0;
	TTaString<char> text;
	EXPECT_EQ(file.ReadU8(u8), e_file_system_error_none);
	EXPECT_EQ(file.ReadS16(s16), e_file_system_error_none);
	EXPECT_EQ(file.ReadU32(u32), e_file_system_error_none);
	EXPECT_EQ(file.ReadF32(f32), e_file_system_error_none);
	EXPECT_EQ(file.ReadS64(s64), e_file_system_error_none);
	EXPECT_EQ(file.ReadString(text), e_file_system_error_none);
	EXPECT_EQ(text, "name");
	// The text still holds "name" here, so an empty string in the file must overwrite it.
	EXPECT_EQ(file.ReadString(text), e_file_system_error_none);
	EXPECT_TRUE(text.IsEmpty());
	EXPECT_EQ(u8, 0xFF);
	EXPECT_EQ(s16, -2);
	EXPECT_EQ(u32, 0x11223344u);
	EXPECT_EQ(f32, 1.5f);
	EXPECT_EQ(s64, -3);

	// Two bytes before the end a 32-bit read fails.
	EXPECT_TRUE(file.SeekFromEnd(-2));
	EXPECT_EQ(file.ReadU32(u32), e_file_system_error_read);
	EXPECT_EQ(u32, 0u);
}

TEST_F(FileTest, ReadStringReportsAMissingTerminator)
{
	WriteText("s.bin", std::string(5000, 'x'));
	CTaFile file;
	ASSERT_EQ(file.Open(TaPath("s.bin"), e_file_system_open_mode_read_binary, false), e_file_system_error_none);
	TTaString<char> text("old");
	EXPECT_EQ(file.ReadString(text), e_file_system_error_read);
	// Neither the old text nor the 5000 characters read so far remain after the error.
	EXPECT_TRUE(text.IsEmpty());

	// Long strings are read whole.
	std::string longText(6000, 'y');
	// The + 1 includes the terminator from c_str(), so the file has 6001 bytes.
	WriteBytes("l.bin", Bytes(longText.c_str(), longText.c_str() + longText.size() + 1));
	CTaFile other;
	ASSERT_EQ(other.Open(TaPath("l.bin"), e_file_system_open_mode_read_binary, false), e_file_system_error_none);
	EXPECT_EQ(other.ReadString(text), e_file_system_error_none);
	EXPECT_EQ(text.GetLength(), 6000);
}

// With the swap flag set, the typed writes come out big-endian: 4-byte values
// reversed and 8-byte values reversed as one number (not as two swapped halves).
TEST_F(FileTest, SwappedTypedWritesAreBigEndian)
{
	CTaFileSystemUnCached::SetSwapDWORDOnWrite(true);
	CTaFile file;
	ASSERT_EQ(file.Open(TaPath("be.bin"), e_file_system_open_mode_write_binary, false), e_file_system_error_none);
	file.WriteU8(0xAB);
	// Two-byte values are not reversed: 0x0102 is stored as 02 01.
	file.WriteU16(0x0102);
	// This value starts at file offset 3 and still comes out as 11 22 33 44, so words are counted
	// from the start of the data passed in, not from the start of the file.
	file.WriteU32(0x11223344u);
	// Reversing the two words of this value separately would give 5 6 7 8 1 2 3 4, so the halves
	// have to change places as well.
	file.WriteU64(0x0102030405060708ull);
	file.WriteS64(-2);
	EXPECT_EQ(file.Close(), e_file_system_error_none);
	EXPECT_EQ(ReadBytes("be.bin"), (Bytes{0xAB, 0x02, 0x01, 0x11, 0x22, 0x33, 0x44, 1, 2, 3, 4, 5, 6, 7, 8,
	                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
}

TEST_F(FileTest, AWrappingFileLeavesItsHandleOpen)
{
	WriteText("w.txt", "wrapped");
	CTaFileHandle* handle = nullptr;
	ASSERT_EQ(CTaFileSystemUnCached::Open(handle, TaPath("w.txt"), e_file_system_open_mode_read_binary, false),
	          e_file_system_error_none);
	{
		// Built from an existing handle, the wrapper does not own it, so leaving the scope must
		// not close it. Both share one position: the wrapper takes the 'w' and the handle goes on
		// with "rapped".
		CTaFile wrapper(handle);
		char c = 0;
		EXPECT_EQ(wrapper.Read(&c, 1), 1);
	}
	char rest[6];
	EXPECT_EQ(CTaFileSystemUnCached::Read(handle, rest, 6), 6);
	EXPECT_EQ(std::string(rest, 6), "rapped");
	EXPECT_EQ(CTaFileSystemUnCached::Close(handle), e_file_system_error_none);
}

TEST_F(FileTest, AnOwningFileClosesAndCommitsWhenDestroyed)
{
	{
		CTaFile file;
		ASSERT_EQ(file.Open(TaPath("o.txt"), e_file_system_open_mode_write_binary, false), e_file_system_error_none);
		// No Close follows: the destructor at the end of the scope has to store the data under the
		// final name. The directory listing then shows that no other file is left beside it.
		file.Write("owned", 5);
	}
	EXPECT_EQ(ReadBytes("o.txt"), (Bytes{'o', 'w', 'n', 'e', 'd'}));
	EXPECT_EQ(EntryNames(), (std::vector<std::string>{"o.txt"}));
}

TEST_F(FileTest, ADiscardedWriteLeavesTheOldFile)
{
	WriteText("keep.txt", "old");
	CTaFile file;
	ASSERT_EQ(file.Open(TaPath("keep.txt"), e_file_system_open_mode_write_binary, false), e_file_system_error_none);
	file.Write("new text", 8);
	// Discard takes the place of Close here and drops the eight bytes written, so the earlier
	// contents survive.
	EXPECT_EQ(file.Discard(), e_file_system_error_none);
	EXPECT_EQ(ReadBytes("keep.txt"), (Bytes{'o', 'l', 'd'}));
	EXPECT_EQ(EntryNames(), (std::vector<std::string>{"keep.txt"}));
}

TEST_F(FileTest, ReadEntireFileOfAPlainFile)
{
	const Bytes sample = MakeSample(40000, 3);
	WriteBytes("plain.bin", sample);
	CTaFile file;
	ASSERT_EQ(file.Open(TaPath("plain.bin"), e_file_system_open_mode_read_binary, false), e_file_system_error_none);
	int size = -1;
	// The returned buffer belongs to the caller and is released with std::free; its length comes
	// back through the reference.
	uint8_t* data = static_cast<uint8_t*>(file.ReadEntireFile(size));
	ASSERT_NE(data, nullptr);
	EXPECT_EQ(Bytes(data, data + size), sample);
	std::free(data);

	WriteBytes("empty.bin", {});
	CTaFile empty;
	ASSERT_EQ(empty.Open(TaPath("empty.bin"), e_file_system_open_mode_read_binary, false), e_file_system_error_none);
	data = static_cast<uint8_t*>(empty.ReadEntireFile(size));
	// An empty file yields a non-null pointer with size 0, which sets it apart from a failure,
	// where the pointer is null.
	EXPECT_NE(data, nullptr);
	EXPECT_EQ(size, 0);
	std::free(data);

	CTaFile closed;
	EXPECT_EQ(closed.ReadEntireFile(size), nullptr);
	EXPECT_EQ(size, 0);
}

TEST_F(FileTest, ReadEntireFileRefusesAFileBeyondTheIntSizes)
{
	// A sparse file: no disk space, no bytes read, nothing allocated.
	WriteBytes("huge.bin", {1, 2, 3});
	std::error_code error;
	// 2^31 + 16 is 2147483664, just above the largest int of 2147483647. Cut down to 32 bits it
	// would turn negative.
	fs::resize_file(m_root / "huge.bin", (uint64_t(1) << 31) + 16, error);
	if (error)
		GTEST_SKIP() << "no sparse file here: " << error.message();
	CTaFile file;
	ASSERT_EQ(file.Open(TaPath("huge.bin"), e_file_system_open_mode_read_binary, false), e_file_system_error_none);
	// Starting from -1 shows that the refusal sets the size to 0.
	int size = -1;
	EXPECT_EQ(file.ReadEntireFile(size), nullptr);
	EXPECT_EQ(size, 0);
}

TEST(MemFileReaderTest, ReadStringStepsOverTheTerminator)
{
	const char image[] = {'a', 'b', 0, 'z'};
	CTaMemFileReader reader(image, 4);
	TTaString<char> text;
	EXPECT_EQ(reader.ReadString(text), e_file_system_error_none);
	EXPECT_EQ(text, "ab");
	// Two characters and the terminator are consumed, which leaves the 'z' at index 3.
	EXPECT_EQ(reader.GetBytesLeft(), 1);
	EXPECT_EQ(reader.GetCursor(), reinterpret_cast<const uint8_t*>(image + 3));
}

TEST(MemFileReaderTest, ReadStringStopsAtTheEndOfAnImageWithoutTerminator)
{
	const char image[] = {'a', 'b', 'c'};
	CTaMemFileReader reader(image, 3);
	TTaString<char> text;
	EXPECT_EQ(reader.ReadString(text), e_file_system_error_read);
	// The characters found are handed over together with the error, whereas CTaFile::ReadString
	// empties the text in that case.
	EXPECT_EQ(text, "abc");
	EXPECT_EQ(reader.GetBytesLeft(), 0);
	EXPECT_EQ(reader.ReadString(text), e_file_system_error_read);
	EXPECT_TRUE(text.IsEmpty());
}

TEST(MemFileReaderTest, ReadsPastTheEndCopyNothing)
{
	const uint8_t image[] = {0x44, 0x33, 0x22, 0x11, 0x55, 0x66};
	CTaMemFileReader reader(image, 6);
	uint32_t u32 = 0;
	uint16_t u16 = 0;
	EXPECT_EQ(reader.ReadU32(u32), e_file_system_error_none);
	EXPECT_EQ(u32, 0x11223344u);
	// Two bytes are left for a four-byte read. It fails, clears the value and does not move, so
	// the 16-bit read below still gets 0x55 and 0x66 as 0x6655.
	EXPECT_EQ(reader.ReadU32(u32), e_file_system_error_read);
	EXPECT_EQ(u32, 0u);
	EXPECT_EQ(reader.GetBytesLeft(), 2);
	EXPECT_EQ(reader.ReadU16(u16), e_file_system_error_none);
	EXPECT_EQ(u16, 0x6655);
	EXPECT_FALSE(reader.Skip(1));
	uint64_t u64 = 1;
	EXPECT_EQ(reader.ReadU64(u64), e_file_system_error_read);
	EXPECT_EQ(u64, 0u);
	CTaMemFileReader copy = reader;
	EXPECT_EQ(copy.GetBytesLeft(), 0);
	// A null image counts as empty whatever length is passed with it.
	CTaMemFileReader none(nullptr, 10);
	EXPECT_EQ(none.GetBytesLeft(), 0);
}

} // namespace ta_files_test
