/*
 * Covers CTaFileSystemUnCached over its two kinds of handle: plain files on disk and entries
 * inside registered big files. Plain files are written, reopened and read back, while MakeBigFile
 * packs small texts into a big file that AddBigFile then makes searchable through Open. The two
 * kinds differ in how they seek from the end, whether they clamp positions and how they answer
 * writes, and the tests fix those differences. The list of big files and the swap flag are static,
 * so the fixture resets both after each test.
 */
#include "files/TaBigFileGenerator.h"
#include "files/TaFile.h"
#include "files/TaFileHandleCached.h"
#include "files/TaFileSystemUnCached.h"

#include "core/TaChecksum.h"
#include "files/TaFilesTestSupport.h"

namespace ta_files_test
{

class FileSystemUnCachedTest : public FilesTest
{
protected:
	// A swap flag left on would reorder the bytes written by later tests, and registered big files
	// would still answer their searches.
	void TearDown() override
	{
		CTaFileSystemUnCached::ReleaseBigFiles();
		CTaFileSystemUnCached::SetSwapDWORDOnWrite(false);
		FilesTest::TearDown();
	}

	// A big file with one entry per (name, contents).
	void MakeBigFile(const std::string& relative, const std::vector<std::pair<std::string, std::string>>& entries)
	{
		CTaBigFileGenerator generator;
		int index = 0;
		for (const auto& [name, contents] : entries)
		{
			// Each source gets a numbered name, such as one.bf.src0, because an entry name may
			// hold separators or be shared between big files. The sources stay in the test
			// directory beside the result.
			const std::string source = relative + ".src" + std::to_string(index++);
			WriteText(source, contents);
			// The checksum is taken over the lower-cased name, which lets Open find the entry in
			// any letter case.
			ASSERT_TRUE(generator.AddFile(TaPath(source), name.c_str(), CreateCrc64_ToLower(name.data(), name.size())));
		}
		ASSERT_TRUE(generator.Save(TaPath(relative), false, false));
	}

	std::string ReadAll(CTaFileHandle* handle)
	{
		// The whole size is expected from a single read, so the handle must still be at position
		// 0.
		std::string text(CTaFileSystemUnCached::GetSize(handle), '\0');
		EXPECT_EQ(CTaFileSystemUnCached::Read(handle, text.data(), static_cast<int>(text.size())),
		          static_cast<int>(text.size()));
		return text;
	}
};

TEST_F(FileSystemUnCachedTest, BadModesAreRefusedAndCreateNothing)
{
	for (int mode : {0, 7, -1})
	{
		// The handle starts as a bogus non-null value, so the check below proves that a refused
		// Open stores null.
		CTaFileHandle* handle = reinterpret_cast<CTaFileHandle*>(1);
		EXPECT_EQ(CTaFileSystemUnCached::Open(handle, TaPath("x.bin"), static_cast<ETaFileSystemOpenMode>(mode), false),
		          e_file_system_error_open_mode);
		EXPECT_EQ(handle, nullptr);
	}
	EXPECT_TRUE(EntryNames().empty());
}

TEST_F(FileSystemUnCachedTest, AMissingFileGivesOpenErrorAndNoHandle)
{
	CTaFileHandle* handle = nullptr;
	EXPECT_EQ(CTaFileSystemUnCached::Open(handle, TaPath("missing.bin"), e_file_system_open_mode_read_binary, true),
	          e_file_system_error_open);
	EXPECT_EQ(handle, nullptr);
}

TEST_F(FileSystemUnCachedTest, ReadWriteSeekAndSizeOfAPlainFile)
{
	CTaFileHandle* handle = nullptr;
	ASSERT_EQ(CTaFileSystemUnCached::Open(handle, TaPath("f.bin"), e_file_system_open_mode_write_binary, false),
	          e_file_system_error_none);
	EXPECT_EQ(handle->GetType(), CTaFileHandle::e_type_std);
	EXPECT_EQ(handle->GetOpenMode(), e_file_system_open_mode_write_binary);
	EXPECT_EQ(CTaFileSystemUnCached::Write(handle, "0123456789", 10), 10);
	EXPECT_EQ(CTaFileSystemUnCached::Close(handle), e_file_system_error_none);
	EXPECT_EQ(handle, nullptr);

	// The file was created as f.bin; opening F.BIN shows that letter case does not matter for
	// files on disk either.
	ASSERT_EQ(CTaFileSystemUnCached::Open(handle, TaPath("F.BIN"), e_file_system_open_mode_read_text, false),
	          e_file_system_error_none);
	char buffer[4];
	EXPECT_TRUE(CTaFileSystemUnCached::SeekFromStart(handle, 3));
	EXPECT_EQ(CTaFileSystemUnCached::GetSize(handle), 10);
	EXPECT_EQ(CTaFileSystemUnCached::GetPos(handle), 3);  // GetSize leaves the position alone
	EXPECT_EQ(CTaFileSystemUnCached::Read(handle, buffer, 4), 4);
	EXPECT_EQ(std::string(buffer, 4), "3456");
	EXPECT_TRUE(CTaFileSystemUnCached::SeekFromCurrent(handle, -2));
	EXPECT_EQ(CTaFileSystemUnCached::GetPos(handle), 5);
	// A plain file adds the offset to its end.
	EXPECT_TRUE(CTaFileSystemUnCached::SeekFromEnd(handle, 4));
	EXPECT_EQ(CTaFileSystemUnCached::GetPos(handle), 14);
	EXPECT_EQ(CTaFileSystemUnCached::Read(handle, buffer, 4), 0);
	EXPECT_EQ(CTaFileSystemUnCached::Write(handle, "x", 1), 0);  // a reading handle takes no writes
	EXPECT_EQ(CTaFileSystemUnCached::Close(handle), e_file_system_error_none);
	EXPECT_EQ(ReadBytes("f.bin").size(), 10u);
}

TEST_F(FileSystemUnCachedTest, SwapFlagReversesWholeWordsOfACopy)
{
	CTaFileSystemUnCached::SetSwapDWORDOnWrite(true);
	CTaFileHandle* handle = nullptr;
	ASSERT_EQ(CTaFileSystemUnCached::Open(handle, TaPath("s.bin"), e_file_system_open_mode_write_binary, false),
	          e_file_system_error_none);
	const uint8_t data[6] = {0, 1, 2, 3, 4, 5};
	EXPECT_EQ(CTaFileSystemUnCached::Write(handle, data, 6), 6);
	EXPECT_EQ(CTaFileSystemUnCached::Close(handle), e_file_system_error_none);
	// The first four bytes form one whole word and are reversed; the remaining 4 and 5 do not fill
	// a word and keep their order.
	EXPECT_EQ(ReadBytes("s.bin"), (Bytes{3, 2, 1, 0, 4, 5}));
	// The swap works on a copy, so the caller's buffer must come out unchanged.
	EXPECT_EQ(data[0], 0);
	EXPECT_EQ(data[3], 3);
}

TEST_F(FileSystemUnCachedTest, NullAndCachedHandlesAreRefused)
{
	CTaFileHandle* handle = nullptr;
	EXPECT_EQ(CTaFileSystemUnCached::Close(handle), e_file_system_error_null_handle);
	EXPECT_EQ(CTaFileSystemUnCached::Read(nullptr, nullptr, 4), 0);
	EXPECT_EQ(CTaFileSystemUnCached::GetPos(nullptr), -1);
	EXPECT_EQ(CTaFileSystemUnCached::AsyncRead(nullptr, nullptr, 4), e_file_system_error_null_handle);

	WriteText("c.txt", "cached");
	CTaFileHandleCached* cached = new CTaFileHandleCached(TaPath("c.txt"), e_file_system_open_mode_read_binary, 0);
	ASSERT_EQ(cached->Open(TaPath("c.txt"), e_file_system_open_mode_read_binary, false), e_file_system_error_none);
	CTaFileHandle* asBase = cached;
	// The uncached system refuses a handle of the cached type and leaves the pointer alone. The
	// test therefore still owns the object and deletes it at the end.
	EXPECT_EQ(CTaFileSystemUnCached::Close(asBase), e_file_system_error_not_opened);
	EXPECT_EQ(asBase, cached);
	// The file holds six bytes, but the size of a handle of the wrong type is reported as 0.
	EXPECT_EQ(CTaFileSystemUnCached::GetSize(asBase), 0);
	delete cached;
}

TEST_F(FileSystemUnCachedTest, AsyncCallsCompleteAndReportShortTransfers)
{
	WriteText("a.bin", "abc");
	CTaFileHandle* handle = nullptr;
	ASSERT_EQ(CTaFileSystemUnCached::Open(handle, TaPath("a.bin"), e_file_system_open_mode_read_binary, false),
	          e_file_system_error_none);
	char buffer[8];
	// The transfer is finished before the call returns, so the status is already idle again.
	EXPECT_EQ(CTaFileSystemUnCached::AsyncRead(handle, buffer, 2), e_file_system_error_none);
	EXPECT_EQ(handle->GetStatus(), CTaFileHandle::e_status_idle);
	// One byte of the three is left, so a request for two ends short and counts as a read error.
	EXPECT_EQ(CTaFileSystemUnCached::AsyncRead(handle, buffer, 2), e_file_system_error_read);
	// Since calls complete at once, a pending transfer has to be imitated by setting the status by
	// hand. It is put back to idle before the wait and the close.
	handle->SetStatus(CTaFileHandle::e_status_reading);
	EXPECT_EQ(CTaFileSystemUnCached::AsyncRead(handle, buffer, 1), e_file_system_error_busy);
	handle->SetStatus(CTaFileHandle::e_status_idle);
	EXPECT_EQ(CTaFileSystemUnCached::AsyncWait(handle), e_file_system_error_none);
	EXPECT_EQ(CTaFileSystemUnCached::Close(handle), e_file_system_error_none);
}

TEST_F(FileSystemUnCachedTest, ExistsSeesFilesNotDirectories)
{
	WriteText("d/e.txt", "x");
	EXPECT_TRUE(CTaFileSystemUnCached::Exists(TaPath("d/e.txt")));
	// Both the separator and the letter case differ from the name written above, and the file is
	// still found.
	EXPECT_TRUE(CTaFileSystemUnCached::Exists(TaPath("D\\E.TXT")));
	// The directory is there, because it holds e.txt, but it does not count as existing.
	EXPECT_FALSE(CTaFileSystemUnCached::Exists(TaPath("d")));
	EXPECT_FALSE(CTaFileSystemUnCached::Exists(TaPath("d/none")));
}

TEST_F(FileSystemUnCachedTest, OpenFindsBigFileEntriesWhateverTheirLetterCase)
{
	MakeBigFile("one.bf", {{"Textures\\Stone.DDS", "from the big file"}});
	ASSERT_TRUE(CTaFileSystemUnCached::AddBigFile(TaPath("one.bf")));

	CTaFileHandle* handle = nullptr;
	ASSERT_EQ(CTaFileSystemUnCached::Open(handle, "textures\\stone.dds", e_file_system_open_mode_read_text, true),
	          e_file_system_error_none);
	EXPECT_EQ(handle->GetType(), CTaFileHandle::e_type_big_file);
	// The entry was opened in text mode, yet its handle reports binary reading.
	EXPECT_EQ(handle->GetOpenMode(), e_file_system_open_mode_read_binary);
	EXPECT_EQ(ReadAll(handle), "from the big file");
	EXPECT_EQ(CTaFileSystemUnCached::Close(handle), e_file_system_error_none);

	// Without the search flag, or for writing, the disk is asked.
	EXPECT_EQ(CTaFileSystemUnCached::Open(handle, "textures\\stone.dds", e_file_system_open_mode_read_binary, false),
	          e_file_system_error_open);
	EXPECT_EQ(handle, nullptr);
}

TEST_F(FileSystemUnCachedTest, TheBigFileRegisteredFirstWins)
{
	MakeBigFile("first.bf", {{"shared.txt", "first"}});
	MakeBigFile("second.bf", {{"shared.txt", "second"}, {"only.txt", "only in second"}});
	ASSERT_TRUE(CTaFileSystemUnCached::AddBigFile(TaPath("first.bf")));
	ASSERT_TRUE(CTaFileSystemUnCached::AddBigFile(TaPath("second.bf")));
	CTaFileHandle* handle = nullptr;
	// Both big files hold shared.txt, and the search stops at the one added first. The later open
	// of ONLY.TXT shows that a miss there moves on to the second.
	ASSERT_EQ(CTaFileSystemUnCached::Open(handle, "shared.txt", e_file_system_open_mode_read_binary, true),
	          e_file_system_error_none);
	EXPECT_EQ(ReadAll(handle), "first");
	CTaFileSystemUnCached::Close(handle);
	ASSERT_EQ(CTaFileSystemUnCached::Open(handle, "ONLY.TXT", e_file_system_open_mode_read_binary, true),
	          e_file_system_error_none);
	EXPECT_EQ(ReadAll(handle), "only in second");
	CTaFileSystemUnCached::Close(handle);
}

TEST_F(FileSystemUnCachedTest, AddBigFileComparesPathsExactly)
{
	MakeBigFile("pack.bf", {{"a", "1"}});
	EXPECT_TRUE(CTaFileSystemUnCached::AddBigFile(TaPath("pack.bf")));
	EXPECT_FALSE(CTaFileSystemUnCached::AddBigFile(TaPath("pack.bf")));
	// PACK.bf differs from pack.bf as text, so it is accepted and the same file is registered
	// twice. With the missing none.bf refused, the count is 2.
	EXPECT_TRUE(CTaFileSystemUnCached::AddBigFile(TaPath("PACK.bf")));
	EXPECT_FALSE(CTaFileSystemUnCached::AddBigFile(TaPath("none.bf")));
	EXPECT_EQ(CTaFileSystemUnCached::GetBigFileCount(), 2);
}

TEST_F(FileSystemUnCachedTest, EntryPositionsStayInsideTheEntry)
{
	// The second entry puts foreign bytes into the big file, which a read running out of the first
	// entry could reach.
	MakeBigFile("pos.bf", {{"ten", "0123456789"}, {"next", "ABCDEFGH"}});
	ASSERT_TRUE(CTaFileSystemUnCached::AddBigFile(TaPath("pos.bf")));
	CTaFileHandle* handle = nullptr;
	ASSERT_EQ(CTaFileSystemUnCached::Open(handle, "ten", e_file_system_open_mode_read_binary, true),
	          e_file_system_error_none);
	// An entry counts SeekFromEnd backwards from its end.
	EXPECT_TRUE(CTaFileSystemUnCached::SeekFromEnd(handle, 4));
	EXPECT_EQ(CTaFileSystemUnCached::GetPos(handle), 6);
	char buffer[16] = {};
	EXPECT_EQ(CTaFileSystemUnCached::Read(handle, buffer, 16), 4);  // the bytes delivered, not the request
	EXPECT_EQ(std::string(buffer, 4), "6789");
	EXPECT_EQ(CTaFileSystemUnCached::GetPos(handle), 10);
	// Seeks are clamped: never before the entry nor into the next one.
	EXPECT_TRUE(CTaFileSystemUnCached::SeekFromCurrent(handle, 5));
	EXPECT_EQ(CTaFileSystemUnCached::GetPos(handle), 10);
	EXPECT_EQ(CTaFileSystemUnCached::Read(handle, buffer, 1), 0);
	EXPECT_TRUE(CTaFileSystemUnCached::SeekFromStart(handle, -3));
	EXPECT_EQ(CTaFileSystemUnCached::GetPos(handle), 0);
	EXPECT_EQ(CTaFileSystemUnCached::Read(handle, buffer, 2), 2);
	EXPECT_EQ(std::string(buffer, 2), "01");
	// The position is 2, so 8 bytes are left of the 100 requested, and the short transfer is
	// reported as an error.
	EXPECT_EQ(CTaFileSystemUnCached::AsyncRead(handle, buffer, 100), e_file_system_error_read);
	// An entry takes no writes: the asynchronous call names the reason, while the plain Write
	// returns 0.
	EXPECT_EQ(CTaFileSystemUnCached::AsyncWrite(handle, buffer, 1), e_file_system_error_read_only);
	EXPECT_EQ(CTaFileSystemUnCached::Write(handle, buffer, 1), 0);
	EXPECT_EQ(CTaFileSystemUnCached::Close(handle), e_file_system_error_none);
}

} // namespace ta_files_test
