#include "platform/os/TaOsDirectory.h"
#include "platform/os/TaOsFile.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ta_os_file_tests
{

// A fresh folder per test, removed afterwards.
class OsFileTest : public ta_test_support::TempFolderTest
{
protected:
	OsFileTest() : TempFolderTest("ta_os_file_") {}

	size_t CountEntries() const
	{
		return static_cast<size_t>(std::distance(fs::directory_iterator(m_root), fs::directory_iterator()));
	}
};

TEST_F(OsFileTest, BackslashesBecomeSlashesOnlyAtTheBoundary)
{
	EXPECT_EQ(TaOsToSystemPath("a\\b/c\\d.txt"), "a/b/c/d.txt");
	EXPECT_EQ(TaOsToSystemPath(nullptr), "");
}

TEST_F(OsFileTest, MissingComponentsAreMatchedWithoutRegardToCase)
{
	WriteText("Levels/Town/Town.LEVEL", "x");
	const std::string wanted = Path("levels\\TOWN\\town.level");
	EXPECT_EQ(TaOsResolvePath(wanted.c_str()), Path("Levels/Town/Town.LEVEL"));
	// A missing tail keeps its spelling behind the matched folders.
	const std::string fresh = Path("LEVELS/town/New.txt");
	EXPECT_EQ(TaOsResolvePath(fresh.c_str()), Path("Levels/Town/New.txt"));
	// An exact path is used as it is.
	const std::string exact = Path("Levels/Town/Town.LEVEL");
	EXPECT_EQ(TaOsResolvePath(exact.c_str()), exact);
}

TEST_F(OsFileTest, AmongSeveralCaseMatchesTheFirstInByteOrderWins)
{
	WriteText("b/Data.txt", "upper");
	WriteText("b/data.TXT", "lower");
	const std::string wanted = Path("b/DATA.txt");
	EXPECT_EQ(TaOsResolvePath(wanted.c_str()), Path("b/Data.txt"));
}

TEST_F(OsFileTest, ReadsWhatWasWrittenAndSeeks)
{
	STaOsFile* out = TaOsFileOpen(Path("f.bin").c_str(), e_os_file_write);
	ASSERT_NE(out, nullptr);
	EXPECT_EQ(TaOsFileWrite(out, "0123456789", 10), 10u);
	EXPECT_EQ(TaOsFileTell(out), 10);
	EXPECT_TRUE(TaOsFileClose(out));

	STaOsFile* in = TaOsFileOpen(Path("F.BIN").c_str(), e_os_file_read);
	ASSERT_NE(in, nullptr);
	char buffer[16] = {};
	EXPECT_TRUE(TaOsFileSeek(in, -4, e_os_seek_end));
	EXPECT_EQ(TaOsFileRead(in, buffer, sizeof(buffer)), 4u);
	EXPECT_EQ(std::string(buffer, 4), "6789");
	EXPECT_TRUE(TaOsFileSeek(in, 2, e_os_seek_start));
	EXPECT_TRUE(TaOsFileSeek(in, 1, e_os_seek_current));
	EXPECT_EQ(TaOsFileRead(in, buffer, 2), 2u);
	EXPECT_EQ(std::string(buffer, 2), "34");
	EXPECT_FALSE(TaOsFileSeek(in, -100, e_os_seek_start));
	EXPECT_TRUE(TaOsFileClose(in));
}

TEST_F(OsFileTest, AWriteReplacesTheFileOnlyWhenClosed)
{
	WriteText("keep.txt", "old contents");
	STaOsFile* out = TaOsFileOpen(Path("keep.txt").c_str(), e_os_file_write);
	ASSERT_NE(out, nullptr);
	TaOsFileWrite(out, "new", 3);
	EXPECT_EQ(ReadText("keep.txt"), "old contents");
	EXPECT_TRUE(TaOsFileClose(out));
	EXPECT_EQ(ReadText("keep.txt"), "new");
	EXPECT_EQ(CountEntries(), 1u);  // no temporary file left behind
}

TEST_F(OsFileTest, ADiscardedWriteLeavesTheOldFileWhole)
{
	WriteText("keep.txt", "old contents");
	STaOsFile* out = TaOsFileOpen(Path("keep.txt").c_str(), e_os_file_write);
	ASSERT_NE(out, nullptr);
	TaOsFileWrite(out, "partial", 7);
	TaOsFileDiscard(out);
	EXPECT_EQ(ReadText("keep.txt"), "old contents");
	EXPECT_EQ(CountEntries(), 1u);
}

TEST_F(OsFileTest, AFailedWriteIsReportedByCloseAndCommitsNothing)
{
	// A file opened for reading refuses writes: the failure sticks until Close.
	WriteText("r.txt", "data");
	STaOsFile* in = TaOsFileOpen(Path("r.txt").c_str(), e_os_file_read);
	ASSERT_NE(in, nullptr);
	EXPECT_EQ(TaOsFileWrite(in, "x", 1), 0u);
	EXPECT_TRUE(TaOsFileHasFailed(in));
	EXPECT_FALSE(TaOsFileClose(in));
	EXPECT_EQ(ReadText("r.txt"), "data");
}

TEST_F(OsFileTest, AppendAddsToTheEnd)
{
	WriteText("log.txt", "ab");
	STaOsFile* out = TaOsFileOpen(Path("log.txt").c_str(), e_os_file_append);
	ASSERT_NE(out, nullptr);
	TaOsFileWrite(out, "cd", 2);
	EXPECT_TRUE(TaOsFileClose(out));
	EXPECT_EQ(ReadText("log.txt"), "abcd");
}

TEST_F(OsFileTest, OpenRefusesMissingFilesFoldersAndDirectories)
{
	fs::create_directories(m_root / "dir");
	EXPECT_EQ(TaOsFileOpen(Path("missing.txt").c_str(), e_os_file_read), nullptr);
	EXPECT_EQ(TaOsFileOpen(Path("dir").c_str(), e_os_file_read), nullptr);
	EXPECT_EQ(TaOsFileOpen(Path("dir").c_str(), e_os_file_write), nullptr);
	EXPECT_EQ(TaOsFileOpen(Path("nofolder/x.txt").c_str(), e_os_file_write), nullptr);
	EXPECT_EQ(TaOsFileOpen("", e_os_file_read), nullptr);
	EXPECT_FALSE(TaOsFileClose(nullptr));
}

TEST_F(OsFileTest, WritingThroughALinkReplacesItsTargetAndKeepsTheLink)
{
	WriteText("real.txt", "old");
	fs::create_symlink(m_root / "real.txt", m_root / "link.txt");
	STaOsFile* out = TaOsFileOpen(Path("link.txt").c_str(), e_os_file_write);
	ASSERT_NE(out, nullptr);
	TaOsFileWrite(out, "new", 3);
	ASSERT_TRUE(TaOsFileClose(out));
	EXPECT_TRUE(fs::is_symlink(m_root / "link.txt"));
	EXPECT_EQ(ReadText("real.txt"), "new");
}

TEST_F(OsFileTest, ExistsTellsFilesFromDirectories)
{
	WriteText("a/file.txt", "x");
	EXPECT_TRUE(TaOsFileExists(Path("a/file.txt").c_str()));
	EXPECT_TRUE(TaOsFileExists(Path("A\\FILE.TXT").c_str()));
	EXPECT_FALSE(TaOsFileExists(Path("a").c_str()));
	EXPECT_TRUE(TaOsIsDirectory(Path("a").c_str()));
	EXPECT_FALSE(TaOsFileExists(Path("a/none.txt").c_str()));
}

TEST_F(OsFileTest, FileTimeIsTheLaterOfBirthAndModificationIn100nsTicks)
{
	WriteText("t.txt", "x");
	fs::last_write_time(m_root / "t.txt", fs::file_time_type::clock::now() + std::chrono::hours(24));
	const uint64_t time = TaOsGetFileTime(Path("t.txt").c_str());
	struct stat st;
	ASSERT_EQ(stat(Path("t.txt").c_str(), &st), 0);
	const uint64_t expected = (static_cast<uint64_t>(st.st_mtim.tv_sec) + 11644473600ULL) * 10000000ULL +
	                          static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
	EXPECT_EQ(time, expected);  // modified in the future: later than its birth
	EXPECT_EQ(TaOsGetFileTime(Path("none.txt").c_str()), 0u);
	EXPECT_EQ(TaOsGetFileTime(m_root.c_str()), 0u);
}

TEST_F(OsFileTest, CopyOverwritesAndKeepsPermissionBits)
{
	WriteText("src.sh", "#!/bin/sh\n");
	fs::permissions(m_root / "src.sh", fs::perms::owner_all);
	WriteText("dst.sh", "something longer that must go away");
	EXPECT_TRUE(TaOsCopyFile(Path("src.sh").c_str(), Path("dst.sh").c_str()));
	EXPECT_EQ(ReadText("dst.sh"), "#!/bin/sh\n");
	EXPECT_EQ(fs::status(m_root / "dst.sh").permissions() & fs::perms::all, fs::perms::owner_all);
	EXPECT_FALSE(TaOsCopyFile(Path("none").c_str(), Path("dst2").c_str()));
	EXPECT_FALSE(fs::exists(m_root / "dst2"));
}

TEST_F(OsFileTest, DeleteRemovesALinkButNotItsTarget)
{
	WriteText("target.txt", "keep");
	fs::create_symlink(m_root / "target.txt", m_root / "link.txt");
	EXPECT_TRUE(TaOsDeleteFile(Path("link.txt").c_str()));
	EXPECT_FALSE(fs::exists(fs::symlink_status(m_root / "link.txt")));
	EXPECT_EQ(ReadText("target.txt"), "keep");
	fs::create_directories(m_root / "dir");
	EXPECT_FALSE(TaOsDeleteFile(Path("dir").c_str()));
}

TEST_F(OsFileTest, MakeWritableAddsTheOwnerWriteBit)
{
	WriteText("ro.txt", "x");
	fs::permissions(m_root / "ro.txt", fs::perms::owner_read);
	EXPECT_TRUE(TaOsMakeWritable(Path("ro.txt").c_str()));
	EXPECT_NE(fs::status(m_root / "ro.txt").permissions() & fs::perms::owner_write, fs::perms::none);
}

// Tool outputs: a target without the owner write bit is refused and kept; a
// FIFO is written in place (its reader gets the bytes, nothing is renamed over
// it); a regular file is replaced atomically as with e_os_file_write.
TEST_F(OsFileTest, OutputsRefuseReadOnlyTargetsAndWriteFifosDirectly)
{
	WriteText("ro.txt", "old");
	fs::permissions(m_root / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
	EXPECT_EQ(TaOsFileOpenOutput(Path("ro.txt").c_str()), nullptr);
	EXPECT_EQ(ReadText("ro.txt"), "old");

	STaOsFile* regular = TaOsFileOpenOutput(Path("new.txt").c_str());
	ASSERT_NE(regular, nullptr);
	EXPECT_EQ(TaOsFileWrite(regular, "abc", 3), 3u);
	EXPECT_TRUE(TaOsFileClose(regular));
	EXPECT_EQ(ReadText("new.txt"), "abc");

	ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
	// The reader end first, without blocking, so that opening for writing does not wait.
	const int reader = open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
	ASSERT_GE(reader, 0);
	STaOsFile* fifo = TaOsFileOpenOutput(Path("pipe").c_str());
	ASSERT_NE(fifo, nullptr);
	EXPECT_EQ(TaOsFileWrite(fifo, "xyz", 3), 3u);
	EXPECT_TRUE(TaOsFileClose(fifo));
	char received[8] = {};
	EXPECT_EQ(read(reader, received, sizeof(received)), 3);
	close(reader);
	EXPECT_EQ(std::string(received), "xyz");
	struct stat st;
	ASSERT_EQ(lstat(Path("pipe").c_str(), &st), 0);
	EXPECT_TRUE(S_ISFIFO(st.st_mode));
	EXPECT_EQ(CountEntries(), 3u); // no temporary file left
}

TEST_F(OsFileTest, SameFileByTextCaseOrLink)
{
	WriteText("Data/Hero.tga", "x");
	WriteText("other.tga", "x");
	fs::create_symlink(m_root / "Data" / "Hero.tga", m_root / "link.tga");
	EXPECT_TRUE(TaOsIsSameFile("none/a.tga", "none/a.tga"));
	EXPECT_TRUE(TaOsIsSameFile(Path("Data/Hero.tga").c_str(), Path("data\\HERO.tga").c_str()));
	EXPECT_TRUE(TaOsIsSameFile(Path("link.tga").c_str(), Path("Data/./Hero.tga").c_str()));
	EXPECT_FALSE(TaOsIsSameFile(Path("other.tga").c_str(), Path("Data/Hero.tga").c_str()));
	EXPECT_FALSE(TaOsIsSameFile(Path("missing.tga").c_str(), Path("Data/Hero.tga").c_str()));
}

} // namespace ta_os_file_tests
