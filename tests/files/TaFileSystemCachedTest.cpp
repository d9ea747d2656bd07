/*
 * Exercises reading through CTaFileHandleCached, both directly and through the static calls of
 * CTaFileSystemCached. Tests write a known sample to disk, open it with OpenCached, compare what
 * comes back with the sample, and finish with CloseCached. The load counter and the slot sizes
 * make the caching itself visible, so some tests check how often the disk was read as well as the
 * bytes. Big files are registered in static state shared with the uncached file system, which is
 * why the fixture releases them after each test.
 */
#include "files/TaBigFileGenerator.h"
#include "files/TaCompressedFile.h"
#include "files/TaFileHandleCached.h"
#include "files/TaFileSystemCached.h"
#include "files/TaFileSystemUnCached.h"

#include "core/TaChecksum.h"
#include "files/TaFilesTestSupport.h"

namespace ta_files_test
{

class FileSystemCachedTest : public FilesTest
{
protected:
	// Releases the registered big files before the base teardown, since the registration would
	// outlive the test and its entries could be found by later ones.
	void TearDown() override
	{
		CTaFileSystemUnCached::ReleaseBigFiles();
		FilesTest::TearDown();
	}

	CTaFileHandleCached* OpenCached(const std::string& relative)
	{
		CTaFileHandle* handle = nullptr;
		// EXPECT is used because the ASSERT macros return without a value, which a function
		// returning a pointer cannot do. Callers therefore check the result for null themselves.
		EXPECT_EQ(CTaFileSystemCached::Open(handle, TaPath(relative), e_file_system_open_mode_read_binary, false),
		          e_file_system_error_none);
		EXPECT_TRUE(handle == nullptr || handle->GetType() == CTaFileHandle::e_type_cached);
		return static_cast<CTaFileHandleCached*>(handle);
	}

	void CloseCached(CTaFileHandleCached*& cached)
	{
		// Close takes a reference to a base class pointer, to which the derived pointer cannot
		// bind. The null it stores reaches just this local, so the caller's pointer has to be
		// cleared separately.
		CTaFileHandle* handle = cached;
		EXPECT_EQ(CTaFileSystemCached::Close(handle), e_file_system_error_none);
		EXPECT_EQ(handle, nullptr);
		cached = nullptr;
	}

	// Random seeks and reads of random lengths, checked against the bytes.
	void CheckRandomAccess(CTaFileHandle* handle, const Bytes& data, uint32_t seed)
	{
		// A fixed seed drives a small generator with wrapping 32-bit arithmetic, so a failing step
		// number can be reproduced exactly.
		uint32_t state = seed;
		Bytes buffer(20000);
		for (int step = 0; step < 400; ++step)
		{
			state = state * 1664525u + 1013904223u;
			// The + 1 lets the position equal the file size, where the seek must succeed and the
			// read must return 0.
			const int position = static_cast<int>((state >> 8) % (data.size() + 1));
			state = state * 1664525u + 1013904223u;
			// When the top four bits are zero, about one step in sixteen, the length may reach
			// 19999, which is more than two full slots and still fits the buffer. The other
			// lengths stay below 300 and mostly fall inside one slot.
			const int length = (state >> 28) == 0 ? static_cast<int>((state >> 8) % 20000) : static_cast<int>((state >> 8) % 300);
			ASSERT_TRUE(CTaFileSystemCached::SeekFromStart(handle, position));
			const int expected = std::min(length, static_cast<int>(data.size()) - position);
			ASSERT_EQ(CTaFileSystemCached::Read(handle, buffer.data(), length), length > 0 ? expected : 0)
				<< "step " << step << " at " << position << " length " << length;
			ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + expected, data.begin() + position))
				<< "step " << step << " at " << position << " length " << length;
			ASSERT_EQ(CTaFileSystemCached::GetPos(handle), position + expected);
		}
	}
};

TEST_F(FileSystemCachedTest, ReadsAFileInSmallPiecesAndReusesItsSlots)
{
	const Bytes data = MakeSample(20000, 1);
	WriteBytes("plain.bin", data);
	CTaFileHandleCached* cached = OpenCached("plain.bin");
	ASSERT_NE(cached, nullptr);
	EXPECT_EQ(CTaFileSystemCached::GetSize(cached), 20000);
	Bytes out;
	uint8_t piece[100];
	// 200 reads of 100 bytes consume exactly the 20000 bytes, so the next read returns 0.
	for (int i = 0; i < 200; ++i)
	{
		ASSERT_EQ(CTaFileSystemCached::Read(cached, piece, 100), 100);
		out.insert(out.end(), piece, piece + 100);
	}
	EXPECT_EQ(out, data);
	EXPECT_EQ(CTaFileSystemCached::Read(cached, piece, 100), 0);
	// Three slot loads: 8192 + 8192 + the short last piece of 3616 bytes.
	EXPECT_EQ(cached->GetLoadCount(), 3);

	// Back to the start: the first slot still holds it, nothing is read again.
	ASSERT_TRUE(CTaFileSystemCached::SeekFromStart(cached, 0));
	ASSERT_EQ(CTaFileSystemCached::Read(cached, piece, 100), 100);
	EXPECT_TRUE(std::equal(piece, piece + 100, data.begin()));
	// Offset 19950 lies in the third piece, which starts at 16384, and 50 bytes remain from there.
	// The load count staying at 3 shows that all three pieces are still held.
	ASSERT_TRUE(CTaFileSystemCached::SeekFromStart(cached, 19950));
	ASSERT_EQ(CTaFileSystemCached::Read(cached, piece, 100), 50);
	EXPECT_TRUE(std::equal(piece, piece + 50, data.begin() + 19950));
	EXPECT_EQ(cached->GetLoadCount(), 3);
	CloseCached(cached);
}

TEST_F(FileSystemCachedTest, ShortLastSlotIsNeverReadPastItsBytes)
{
	const Bytes data = MakeSample(8300, 2);
	WriteBytes("short.bin", data);
	CTaFileHandleCached* cached = OpenCached("short.bin");
	ASSERT_NE(cached, nullptr);
	uint8_t piece[200];
	ASSERT_TRUE(cached->SeekStart(8250));
	ASSERT_EQ(cached->Read(piece, 50), 50);  // loads the short slot 8250..8300
	ASSERT_TRUE(cached->SeekStart(8200));      // before it: must load, not reuse
	// From 8200 there are 100 bytes left of 8300, so a request for 200 is cut to that.
	ASSERT_EQ(cached->Read(piece, 200), 100);
	EXPECT_TRUE(std::equal(piece, piece + 100, data.begin() + 8200));
	// Called on the handle itself, SeekStart refuses a target outside the file instead of clamping
	// it.
	EXPECT_FALSE(cached->SeekStart(8301));
	EXPECT_FALSE(cached->SeekStart(-1));
	CloseCached(cached);
}

TEST_F(FileSystemCachedTest, RandomAccessWithEvictionsGivesTheRightBytes)
{
	const Bytes data = MakeSample(100000, 3);
	WriteBytes("random.bin", data);
	CTaFileHandleCached* cached = OpenCached("random.bin");
	ASSERT_NE(cached, nullptr);
	// An ASSERT failing in the helper ends just the helper, so the handle is still closed below.
	CheckRandomAccess(cached, data, 7);
	CloseCached(cached);
}

// Each handle keeps its own positions: interleaved reads through two handles of
// the same file, moving the same kind of file to the same offsets, stay correct.
TEST_F(FileSystemCachedTest, HandlesDoNotShareSeekState)
{
	const Bytes first = MakeSample(30000, 4);
	const Bytes second = MakeSample(30000, 5);
	WriteBytes("first.bin", first);
	WriteBytes("second.bin", second);
	CTaFileHandleCached* a = OpenCached("first.bin");
	CTaFileHandleCached* b = OpenCached("second.bin");
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	uint8_t piece[50];
	// The repeated 20000 asks both handles for an offset they have just used, and 29990 leaves 10
	// bytes to read. The samples must differ, or bytes taken from the wrong file would go
	// unnoticed.
	for (int position : {20000, 20000, 4000, 25000, 20000, 0, 29990})
	{
		for (CTaFileHandleCached* handle : {a, b})
		{
			for (int slot = 0; slot < CTaFileHandleCached::SLOT_COUNT; ++slot)
				handle->SetCacheSize(64, slot);  // small slots: every position loads
			ASSERT_TRUE(handle->SeekStart(position));
			const int expected = std::min(50, 30000 - position);
			ASSERT_EQ(handle->Read(piece, 50), expected);
			const Bytes& data = handle == a ? first : second;
			EXPECT_TRUE(std::equal(piece, piece + expected, data.begin() + position)) << position;
		}
	}
	CloseCached(a);
	CloseCached(b);
}

TEST_F(FileSystemCachedTest, CompressedFilesReadAsTheirDecompressedBytes)
{
	const Bytes data = MakeSample(70000, 6);
	ASSERT_TRUE(TaWriteCompressedFile(TaPath("packed.cmp"), data.data(), static_cast<int>(data.size())));
	CTaFileHandleCached* cached = OpenCached("packed.cmp");
	ASSERT_NE(cached, nullptr);
	EXPECT_TRUE(cached->IsCompressed());
	EXPECT_EQ(CTaFileSystemCached::GetSize(cached), 70000);
	CheckRandomAccess(cached, data, 9);
	CloseCached(cached);

	// A damaged body reads as an error, not as other bytes.
	Bytes file = ReadBytes("packed.cmp");
	// One bit is flipped in the middle of the file. Open still succeeds, and the damage shows up
	// when the body is read.
	file[file.size() / 2] ^= 0x40;
	WriteBytes("damaged.cmp", file);
	cached = OpenCached("damaged.cmp");
	ASSERT_NE(cached, nullptr);
	Bytes out(data.size());
	int total = 0;
	int got = 0;
	// The loop stops at 0 as well as at a negative result, so the check for -5 tells an error from
	// a normal end. Undamaged data would take 70 reads of 1000 and then give 0.
	while ((got = cached->Read(out.data() + total, 1000)) > 0)
		total += got;
	EXPECT_EQ(got, -5);
	CloseCached(cached);
}

TEST_F(FileSystemCachedTest, SeeksAreClampedAndSeekFromEndCountsFromTheLength)
{
	WriteText("ten.txt", "0123456789");
	CTaFileHandleCached* cached = OpenCached("ten.txt");
	ASSERT_NE(cached, nullptr);
	char c = 0;
	// The signed offset is added to the length: 10 - 3 = 7.
	EXPECT_TRUE(CTaFileSystemCached::SeekFromEnd(cached, -3));
	EXPECT_EQ(CTaFileSystemCached::Read(cached, &c, 1), 1);
	EXPECT_EQ(c, '7');
	// The position is 8 of 10 at this point, so a result of 1 does not mean that the last byte has
	// been read.
	EXPECT_EQ(cached->EndOfFile(), 1);
	// Moves out of range still return true: 8 - 100 becomes 0, and then 0 + 100 becomes 10.
	EXPECT_TRUE(CTaFileSystemCached::SeekFromCurrent(cached, -100));
	EXPECT_EQ(CTaFileSystemCached::GetPos(cached), 0);
	EXPECT_TRUE(CTaFileSystemCached::SeekFromCurrent(cached, 100));
	EXPECT_EQ(CTaFileSystemCached::GetPos(cached), 10);
	EXPECT_EQ(CTaFileSystemCached::AsyncRead(cached, &c, 1), e_file_system_error_read);
	EXPECT_EQ(CTaFileSystemCached::AsyncWrite(cached, &c, 1), e_file_system_error_write);
	CloseCached(cached);
}

TEST_F(FileSystemCachedTest, SetCacheSizeKeepsToTheSlotCapacity)
{
	CTaFileHandleCached handle("x", e_file_system_open_mode_read_binary, 1024);
	handle.SetCacheSize(100, 3);
	EXPECT_EQ(handle.GetCacheSize(3), 100);
	// Slot 3 holds 100 when the loop starts, so the first pass shows that 0 restores the full 8192
	// instead of keeping the old size.
	for (int size : {0, -1, 9000, 8192})
	{
		handle.SetCacheSize(size, 3);
		EXPECT_EQ(handle.GetCacheSize(3), 8192) << size;
	}
	EXPECT_EQ(handle.GetType(), CTaFileHandle::e_type_cached);
	EXPECT_EQ(handle.GetName(), "x");
}

TEST_F(FileSystemCachedTest, OpenCloseAndBigFileEntries)
{
	CTaFileHandle* handle = nullptr;
	EXPECT_EQ(CTaFileSystemCached::Close(handle), e_file_system_error_null_handle);
	EXPECT_EQ(CTaFileSystemCached::Open(handle, TaPath("none"), e_file_system_open_mode_read_binary, false),
	          e_file_system_error_open);
	EXPECT_EQ(handle, nullptr);
	// The path is missing too, yet the mode error is reported, so the mode is judged before the
	// file is looked for.
	EXPECT_EQ(CTaFileSystemCached::Open(handle, TaPath("none"), e_file_system_open_mode_none, false),
	          e_file_system_error_open_mode);

	// Open always searches the registered big files.
	WriteText("src.txt", "entry text");
	CTaBigFileGenerator generator;
	ASSERT_TRUE(generator.AddFile(TaPath("src.txt"), "Data\\Entry.txt", CreateCrc64_ToLower("Data\\Entry.txt", 14)));
	ASSERT_TRUE(generator.Save(TaPath("pack.bf"), false, false));
	ASSERT_TRUE(CTaFileSystemCached::AddBigFile(TaPath("pack.bf")));
	// The last argument is false and the entry is found all the same; CTaFileSystemUnCached would
	// go to the disk here. The different letter case matches because the entry was added under a
	// checksum of its lower-cased name.
	ASSERT_EQ(CTaFileSystemCached::Open(handle, "data\\entry.TXT", e_file_system_open_mode_read_binary, false),
	          e_file_system_error_none);
	EXPECT_EQ(CTaFileSystemCached::GetSize(handle), 10);
	char text[10];
	EXPECT_EQ(CTaFileSystemCached::Read(handle, text, 10), 10);
	EXPECT_EQ(std::string(text, 10), "entry text");
	EXPECT_EQ(CTaFileSystemCached::Close(handle), e_file_system_error_none);

	// Writing through a cached handle.
	ASSERT_EQ(CTaFileSystemCached::Open(handle, TaPath("out.txt"), e_file_system_open_mode_write_binary, false),
	          e_file_system_error_none);
	EXPECT_EQ(CTaFileSystemCached::Write(handle, "written", 7), 7);
	EXPECT_EQ(CTaFileSystemCached::Close(handle), e_file_system_error_none);
	EXPECT_EQ(ReadBytes("out.txt"), (Bytes{'w', 'r', 'i', 't', 't', 'e', 'n'}));
	EXPECT_TRUE(CTaFileSystemCached::Exists(TaPath("out.txt")));

	// Appending to a file long enough to hold a compressed header.
	WriteText("log.txt", std::string(100, '-'));
	ASSERT_EQ(CTaFileSystemCached::Open(handle, TaPath("log.txt"), e_file_system_open_mode_append_binary, false),
	          e_file_system_error_none);
	EXPECT_EQ(CTaFileSystemCached::Write(handle, "+", 1), 1);
	EXPECT_EQ(CTaFileSystemCached::Close(handle), e_file_system_error_none);
	// 101 bytes mean that the 100 old ones were kept and the new one was added to them.
	EXPECT_EQ(ReadBytes("log.txt").size(), 101u);
}

} // namespace ta_files_test
