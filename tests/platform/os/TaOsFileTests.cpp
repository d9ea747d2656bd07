#include "platform/os/TaOsDirectory.h"
#include "platform/os/TaOsFile.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// A folder's time moves when an entry is added, removed or renamed in it; a
// file (or a missing path) has none.
TEST_F(OsFileTest, FolderTimeFollowsTheEntriesOfTheFolder)
{
	fs::create_directories(m_root / "f");
	fs::last_write_time(m_root / "f", fs::file_time_type::clock::now() - std::chrono::hours(24));
	const uint64_t before = TaOsGetFolderTime(Path("f").c_str());
	EXPECT_NE(before, 0u);
	WriteText("f/new.txt", "x");
	const uint64_t added = TaOsGetFolderTime(Path("f").c_str());
	EXPECT_GT(added, before);
	fs::last_write_time(m_root / "f/new.txt", fs::file_time_type::clock::now() + std::chrono::hours(24));
	EXPECT_EQ(TaOsGetFolderTime(Path("f").c_str()), added);  // a file's own time is not the folder's
	fs::rename(m_root / "f/new.txt", m_root / "f/old.txt");
	EXPECT_GE(TaOsGetFolderTime(Path("f").c_str()), added);
	EXPECT_EQ(TaOsGetFolderTime(Path("f/old.txt").c_str()), 0u);
	EXPECT_EQ(TaOsGetFolderTime(Path("none").c_str()), 0u);
	EXPECT_NE(TaOsGetFolderTime(Path("F").c_str()), 0u);  // found without regard to case, as files are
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

// A file for its owner's eyes only is 0600 whether it is new or replaces a
// file others could read; a direct write or a read keeps its mode.
TEST_F(OsFileTest, AFileRestrictedToItsOwnerIsCommittedWithMode0600)
{
	WriteText("shared.txt", "old");
	fs::permissions(m_root / "shared.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
	                                            fs::perms::others_read);
	for (const char* name : {"new.txt", "shared.txt"})
	{
		SCOPED_TRACE(name);
		STaOsFile* out = TaOsFileOpen(Path(name).c_str(), e_os_file_write);
		ASSERT_NE(out, nullptr);
		EXPECT_TRUE(TaOsFileRestrictToOwner(out));
		TaOsFileWrite(out, "secret", 6);
		ASSERT_TRUE(TaOsFileClose(out));
		EXPECT_EQ(ReadText(name), "secret");
		EXPECT_EQ(fs::status(m_root / name).permissions() & fs::perms::all,
		          fs::perms::owner_read | fs::perms::owner_write);
	}
	STaOsFile* in = TaOsFileOpen(Path("new.txt").c_str(), e_os_file_read);
	ASSERT_NE(in, nullptr);
	EXPECT_FALSE(TaOsFileRestrictToOwner(in));
	TaOsFileDiscard(in);
	STaOsFile* device = TaOsFileOpen("/dev/null", e_os_file_write);
	ASSERT_NE(device, nullptr);
	EXPECT_FALSE(TaOsFileRestrictToOwner(device));
	TaOsFileDiscard(device);
	EXPECT_FALSE(TaOsFileRestrictToOwner(nullptr));
}

// Writes the text through the layer; true when the close committed it.
bool WriteThrough(const std::string& path, const std::string& text)
{
	STaOsFile* out = TaOsFileOpen(path.c_str(), e_os_file_write);
	if (out == nullptr)
		return false;
	TaOsFileWrite(out, text.data(), text.size());
	return TaOsFileClose(out);
}

// A read-only file is refused for writing by its mode bits alone, also for root
// (who could write it otherwise), and left as it was; copying over it fails too.
// Once writable it is replaced with its mode kept.
TEST_F(OsFileTest, AReadOnlyTargetIsRefusedAlsoForRoot)
{
	WriteText("ro.txt", "kept");
	fs::permissions(m_root / "ro.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
	EXPECT_EQ(TaOsFileOpen(Path("ro.txt").c_str(), e_os_file_write), nullptr);
	EXPECT_EQ(TaOsFileOpen(Path("RO.TXT").c_str(), e_os_file_write), nullptr);
	WriteText("src.txt", "new");
	EXPECT_FALSE(TaOsCopyFile(Path("src.txt").c_str(), Path("ro.txt").c_str()));
	EXPECT_EQ(ReadText("ro.txt"), "kept");
	EXPECT_EQ(EntryNames(), (std::vector<std::string>{"ro.txt", "src.txt"}));

	// A link to it is refused the same way.
	fs::create_symlink("ro.txt", m_root / "link.txt");
	EXPECT_EQ(TaOsFileOpen(Path("link.txt").c_str(), e_os_file_write), nullptr);

	// Only the owner may write: writable, replaced, the mode stays.
	fs::permissions(m_root / "ro.txt", fs::perms::owner_read | fs::perms::owner_write);
	EXPECT_TRUE(WriteThrough(Path("ro.txt"), "replaced"));
	EXPECT_EQ(ReadText("ro.txt"), "replaced");
	EXPECT_EQ(fs::status(m_root / "ro.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// The temporary file has a short name of its own: a target name of 255 bytes,
// the longest Linux allows, is written and replaced like any other.
TEST_F(OsFileTest, TheLongestNameIsWrittenAndReplaced)
{
	const std::string name(255, 'x');
	EXPECT_TRUE(WriteThrough(Path(name), "first"));
	EXPECT_TRUE(WriteThrough(Path(name), "second"));
	EXPECT_EQ(ReadText(name), "second");
	EXPECT_EQ(EntryNames(), std::vector<std::string>{name});
}

// A write through a link to a missing file creates that file; the link stays
// and now points at it. Chains of links are followed to their end.
TEST_F(OsFileTest, ALinkToAMissingFileKeepsPointingAtTheNewFile)
{
	fs::create_directories(m_root / "sub");
	fs::create_symlink("sub/made.txt", m_root / "dangling.txt");
	fs::create_symlink("dangling.txt", m_root / "chain.txt");
	EXPECT_TRUE(WriteThrough(Path("chain.txt"), "made"));
	EXPECT_EQ(fs::read_symlink(m_root / "chain.txt"), "dangling.txt");
	EXPECT_EQ(fs::read_symlink(m_root / "dangling.txt"), "sub/made.txt");
	EXPECT_EQ(ReadText("sub/made.txt"), "made");
	EXPECT_EQ(EntryNames("sub"), std::vector<std::string>{"made.txt"});
	// A link into a folder that does not exist cannot be written.
	fs::create_symlink("nofolder/x.txt", m_root / "nowhere.txt");
	EXPECT_EQ(TaOsFileOpen(Path("nowhere.txt").c_str(), e_os_file_write), nullptr);
	EXPECT_TRUE(fs::is_symlink(m_root / "nowhere.txt"));
}

// A FIFO is written directly: its reader gets the bytes and it stays a FIFO.
TEST_F(OsFileTest, AFifoIsWrittenDirectly)
{
	ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
	const int reader = open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	ASSERT_GE(reader, 0);
	EXPECT_TRUE(WriteThrough(Path("pipe"), "through the pipe"));
	char buffer[64] = {};
	const ssize_t got = read(reader, buffer, sizeof(buffer));
	close(reader);
	EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0), "through the pipe");
	EXPECT_TRUE(fs::is_fifo(fs::symlink_status(m_root / "pipe")));
	EXPECT_EQ(EntryNames(), std::vector<std::string>{"pipe"});
}

// A device is written directly; a failing one (full) is reported at the close.
// Root makes nodes of its own in the test folder, so that a faulty layer could
// only replace those; another account uses the system's, which it cannot replace.
TEST_F(OsFileTest, ADeviceIsWrittenDirectly)
{
	std::string null = "/dev/null";
	std::string full = "/dev/full";
	if (geteuid() == 0)
	{
		null = Path("null");
		full = Path("full");
		ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
		ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
	}
	EXPECT_TRUE(WriteThrough(null, "gone"));
	EXPECT_FALSE(WriteThrough(full, std::string(100000, 'f')));
	struct stat st;
	ASSERT_EQ(lstat(null.c_str(), &st), 0);
	EXPECT_TRUE(S_ISCHR(st.st_mode));
	ASSERT_EQ(lstat(full.c_str(), &st), 0);
	EXPECT_TRUE(S_ISCHR(st.st_mode));
	if (geteuid() == 0)
	{
		EXPECT_EQ(EntryNames(), (std::vector<std::string>{"full", "null"}));
	}
}

// One of the process's open descriptors, named as "/dev/fd/N" or through a link
// to "/proc/self/fd/N" (as "/dev/stdout" is), is written through that
// descriptor: a file opened for appending gets the bytes at its end and is not
// replaced. The link is one of the test's own, never the system's.
TEST_F(OsFileTest, AnOpenDescriptorIsWrittenThroughItself)
{
	WriteText("log.txt", "first\n");
	const int descriptor = open(Path("log.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
	ASSERT_GE(descriptor, 0);
	struct stat before;
	ASSERT_EQ(fstat(descriptor, &before), 0);
	fs::create_symlink("/proc/self/fd/" + std::to_string(descriptor), m_root / "stdout");
	EXPECT_TRUE(WriteThrough(Path("stdout"), "second\n"));
	EXPECT_TRUE(WriteThrough("/dev/fd/" + std::to_string(descriptor), "third\n"));
	close(descriptor);
	EXPECT_EQ(ReadText("log.txt"), "first\nsecond\nthird\n");
	struct stat after;
	ASSERT_EQ(stat(Path("log.txt").c_str(), &after), 0);
	EXPECT_EQ(after.st_ino, before.st_ino);
	EXPECT_TRUE(fs::is_symlink(m_root / "stdout"));
}

TEST_F(OsFileTest, SameFileMeansTheSameTextOrTheSameFileToTheLayer)
{
	WriteText("a/good.level", "x");
	WriteText("a/other.level", "y");
	fs::create_symlink("good.level", m_root / "a/alias.level");
	struct SCase
	{
		std::string A;
		std::string B;
		bool Same;
	};
	const SCase cases[] = {
	    {Path("a/good.level"), Path("a/good.level"), true},
	    {Path("a/good.level"), Path("A/GOOD.LEVEL"), true},
	    {Path("a/good.level"), Path("a\\Good.level"), true},
	    {Path("a/good.level"), Path("a/./good.level"), true},
	    {Path("a/good.level"), Path("a/alias.level"), true},
	    {Path("a/good.level"), Path("a/other.level"), false},
	    {Path("a/good.level"), Path("a/new.level"), false},
	    {Path("a/new.level"), Path("a/NEW.level"), false},  // neither exists: two names
	    {"same text", "same text", true},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(TaOsIsSameFile(c.A.c_str(), c.B.c_str()), c.Same) << c.A << " / " << c.B;
	EXPECT_FALSE(TaOsIsSameFile(nullptr, "x"));
}

// Writes that would replace one of the run's inputs: every name of the input
// (itself, a link, a link to a link, a hard link, another letter case) is
// refused for writing, appending, copying and the log check, with one line on
// standard error, and the input keeps its bytes. Other targets are unaffected,
// and the scope's end forgets the inputs.
TEST_F(OsFileTest, AWriteOverAnInputOfTheRunIsRefusedByEveryName)
{
	WriteText("in/level.xml", "source");
	WriteText("other.txt", "other");
	fs::create_symlink(m_root / "in/level.xml", m_root / "link.xml");
	fs::create_symlink(m_root / "link.xml", m_root / "chain.xml");
	fs::create_hard_link(m_root / "in/level.xml", m_root / "hard.xml");
	const std::vector<std::string> names = {Path("in/level.xml"), Path("link.xml"), Path("chain.xml"),
	                                        Path("hard.xml"), Path("IN/Level.XML")};
	{
		const STaOsRunInputScope scope;
		TaOsAddRunInput(Path("in\\level.xml").c_str());
		TaOsAddRunInput(Path("missing.xml").c_str());  // nothing to protect
		for (const std::string& name : names)
		{
			SCOPED_TRACE(name);
			EXPECT_TRUE(TaOsIsRunInput(name.c_str()));
			::testing::internal::CaptureStderr();
			EXPECT_EQ(TaOsFileOpen(name.c_str(), e_os_file_write), nullptr);
			EXPECT_EQ(TaOsFileOpen(name.c_str(), e_os_file_append), nullptr);
			EXPECT_FALSE(TaOsCopyFile(Path("other.txt").c_str(), name.c_str()));
			EXPECT_FALSE(TaOsCheckOutput(name.c_str()));
			const std::string err = ::testing::internal::GetCapturedStderr();
			const std::string line = "Error : '" + name + "' is an input of this run: it is not overwritten\n";
			EXPECT_EQ(err, line + line + line + line);
		}
		EXPECT_EQ(ReadText("in/level.xml"), "source");
		EXPECT_TRUE(fs::is_symlink(m_root / "link.xml"));
		// Reading an input is what it is for; other files are written as ever.
		STaOsFile* read = TaOsFileOpen(Path("link.xml").c_str(), e_os_file_read);
		ASSERT_NE(read, nullptr);
		TaOsFileDiscard(read);
		EXPECT_TRUE(TaOsCopyFile(Path("in/level.xml").c_str(), Path("copy.xml").c_str()));
		EXPECT_TRUE(TaOsCheckOutput(Path("new.log").c_str()));
		EXPECT_FALSE(TaOsIsRunInput(Path("missing.xml").c_str()));
	}
	EXPECT_FALSE(TaOsIsRunInput(Path("in/level.xml").c_str()));
	EXPECT_TRUE(TaOsCopyFile(Path("other.txt").c_str(), Path("link.xml").c_str()));
	EXPECT_EQ(ReadText("in/level.xml"), "other");
}

// A folder's files (below sub-folders too, links to files counted, links to
// folders not followed) become inputs in one call.
TEST_F(OsFileTest, AFolderAddsEveryFileBelowIt)
{
	WriteText("src/a.xml", "a");
	WriteText("src/deep/b.xml", "b");
	WriteText("elsewhere/c.xml", "c");
	WriteText("elsewhere/d.xml", "d");
	fs::create_symlink(m_root / "elsewhere/c.xml", m_root / "src/c_link.xml");
	fs::create_directory_symlink(m_root / "elsewhere", m_root / "src/folder_link");
	const STaOsRunInputScope scope;
	TaOsAddRunInputFolder(Path("src").c_str());
	TaOsAddRunInputFolder(Path("nowhere").c_str());
	EXPECT_TRUE(TaOsIsRunInput(Path("src/a.xml").c_str()));
	EXPECT_TRUE(TaOsIsRunInput(Path("src/deep/b.xml").c_str()));
	EXPECT_TRUE(TaOsIsRunInput(Path("elsewhere/c.xml").c_str()));
	EXPECT_FALSE(TaOsIsRunInput(Path("elsewhere/d.xml").c_str()));
}

// The checks made of a scanned entry never open it: a FIFO without a writer
// would stop them. A FIFO, a device and a dangling link are no regular files,
// and a folder listing says which entries are.
TEST_F(OsFileTest, ScannedEntriesThatAreNoRegularFilesAreNeverOpened)
{
	WriteText("q/good.build", "x");
	ASSERT_EQ(mkfifo((m_root / "q/fifo.build").c_str(), 0644), 0);
	fs::create_directories(m_root / "q/folder.build");
	fs::create_symlink(m_root / "missing", m_root / "q/dangling.build");
	fs::create_symlink(m_root / "q/good.build", m_root / "q/link.build");
	EXPECT_EQ(TaOsGetFileTime(Path("q/fifo.build").c_str()), 0u);
	EXPECT_NE(TaOsGetFileTime(Path("q/good.build").c_str()), 0u);
	EXPECT_TRUE(TaOsIsRegularFile(Path("q/good.build").c_str()));
	EXPECT_TRUE(TaOsIsRegularFile(Path("q/link.build").c_str()));
	for (const char* other : {"q/fifo.build", "q/folder.build", "q/dangling.build", "/dev/null", "q/none"})
		EXPECT_FALSE(TaOsIsRegularFile(Path(other).c_str())) << other;
	EXPECT_FALSE(TaOsIsRegularFile("/dev/null"));

	std::vector<STaOsDirectoryEntry> entries;
	ASSERT_TRUE(TaOsListDirectory(Path("q").c_str(), entries));
	std::vector<std::string> regular;
	for (const STaOsDirectoryEntry& entry : entries)
		if (entry.IsRegular)
			regular.push_back(entry.Name);
	EXPECT_EQ(regular, (std::vector<std::string>{"good.build", "link.build"}));
}

} // namespace ta_os_file_tests
