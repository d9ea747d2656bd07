// The run's memory of lookups (STaOsPathCacheScope): inside a run every answer
// of the file layer is the one it gives outside, whatever the run changes
// through the layer or through the children it starts; what it keeps is seen
// only when something changes beside the layer.
#include "platform/os/TaOsDirectory.h"
#include "platform/os/TaOsFile.h"
#include "platform/os/TaOsProcess.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ta_os_path_cache_tests
{

class OsPathCacheTest : public ta_test_support::TempFolderTest
{
protected:
	OsPathCacheTest() : TempFolderTest("ta_os_path_cache_") {}

	void SetUp() override
	{
		TempFolderTest::SetUp();
		WriteText("Data/Town.level", "town");
		WriteText("Data/old.txt", "old");
		WriteText("Data/Deep/inner.txt", "inner");
		// Old times, so that a file written again has a later one.
		for (const char* name : {"Data/Town.level", "Data/old.txt", "Data/Deep/inner.txt"})
		{
			const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
			utimensat(AT_FDCWD, Path(name).c_str(), times, AT_SYMLINK_NOFOLLOW);
		}
	}

	// Everything the layer answers about the paths a run would look at
	// (exact, in another case, missing, below a missing folder), one line each.
	std::string View() const
	{
		static const char* const s_paths[] = {
		    "Data",          "data",           "DATA/town.LEVEL", "Data/Town.level", "Data/old.txt",
		    "data/OLD.TXT",  "Data/New.txt",   "data/new.TXT",    "Data/Sub",        "data/SUB/x.txt",
		    "Data/Deep",     "Data/Deep/inner.txt", "Data/Copy.txt", "Data/Linux",   "Data/Linux/Town.level"};
		std::string view;
		for (const char* relative : s_paths)
		{
			const std::string path = Path(relative);
			const char* p = path.c_str();
			uint64_t device = 0;
			uint64_t inode = 0;
			const bool identified = TaOsGetIdentity(p, device, inode);
			view += std::string(relative) + ": " + TaOsResolvePath(p).substr(m_root.string().size()) + " file=" +
			        std::to_string(TaOsFileExists(p)) + " regular=" + std::to_string(TaOsIsRegularFile(p)) +
			        " folder=" + std::to_string(TaOsIsDirectory(p)) + " link=" + std::to_string(TaOsIsLink(p)) +
			        " time=" + std::to_string(TaOsGetFileTime(p)) + " ftime=" + std::to_string(TaOsGetFolderTime(p)) +
			        " writable=" + std::to_string(TaOsCheckOutput(p)) + " inode=" +
			        std::to_string(identified ? inode : 0) + " list=";
			std::vector<STaOsDirectoryEntry> entries;
			if (TaOsListDirectory(p, entries))
			{
				for (const STaOsDirectoryEntry& entry : entries)
					view += entry.Name + (entry.IsDirectory ? "/" : "") + ",";
			}
			else
			{
				view += "none";
			}
			view += "\n";
		}
		return view;
	}
};

// Writes (or appends) text through the layer; look() runs while the file is
// open, so that what the run then learns must be forgotten when it closes.
void WriteThroughLayer(const std::string& path, ETaOsFileMode mode, const std::string& text,
                       const std::function<void()>& look)
{
	STaOsFile* file = TaOsFileOpen(path.c_str(), mode);
	ASSERT_NE(file, nullptr);
	look();
	TaOsFileWrite(file, text.data(), text.size());
	look();
	ASSERT_TRUE(TaOsFileClose(file));
}

// A change made through the layer during a run: the run's answers afterwards
// are the ones a fresh look gives.
TEST_F(OsPathCacheTest, ChangesMadeThroughTheLayerAreSeenInsideTheRun)
{
	// A path in the test folder, for the changes below.
	typedef std::function<std::string(const std::string&)> TPath;
	const TPath path = [this](const std::string& relative) { return Path(relative); };
	// The run looks at everything (a change must not be hidden by what it learns).
	typedef std::function<void()> TLook;
	const TLook look = [this]() { View(); };
	struct SCase
	{
		const char* Name;
		std::function<void(const TPath&, const TLook&)> Change;
		std::function<void(const TPath&, const TLook&)> Prepare;  // before the run, when given
	};
	const SCase cases[] = {
	    {"a new file",
	     [](const TPath& t, const TLook& look) { WriteThroughLayer(t("Data/New.txt"), e_os_file_write, "new", look); },
	     nullptr},
	    {"a file written again",
	     [](const TPath& t, const TLook& look) {
		     WriteThroughLayer(t("DATA/OLD.txt"), e_os_file_write, "newer", look);
	     },
	     nullptr},
	    {"a file appended to",
	     [](const TPath& t, const TLook& look) { WriteThroughLayer(t("Data/old.txt"), e_os_file_append, "+", look); },
	     nullptr},
	    {"a new file by appending",
	     [](const TPath& t, const TLook& look) { WriteThroughLayer(t("Data/New.txt"), e_os_file_append, "", look); },
	     nullptr},
	    {"a file copied", [](const TPath& t, const TLook& look) {
		     ASSERT_TRUE(TaOsCopyFile(t("Data/old.txt").c_str(), t("Data/Copy.txt").c_str()));
	     },
	     nullptr},
	    {"a file deleted", [](const TPath& t, const TLook& look) {
		     ASSERT_TRUE(TaOsDeleteFile(t("data/old.TXT").c_str()));
	     },
	     nullptr},
	    {"a folder made", [](const TPath& t, const TLook& look) {
		     ASSERT_EQ(TaOsCreateDirectory(t("Data/Sub").c_str()), e_os_create_directory_created);
	     },
	     nullptr},
	    {"a folder made and a file written in it under another spelling", [](const TPath& t, const TLook& look) {
		     ASSERT_EQ(TaOsCreateDirectory(t("Data/Sub").c_str()), e_os_create_directory_created);
		     WriteThroughLayer(t("data/SUB/x.txt"), e_os_file_write, "x", look);
	     },
	     nullptr},
	    {"a folder of the target made beside the sources", [](const TPath& t, const TLook& look) {
		     ASSERT_EQ(TaOsCreateDirectory(t("Data/Linux").c_str()), e_os_create_directory_created);
	     },
	     nullptr},
	    {"a folder removed", [](const TPath& t, const TLook& look) {
		     ASSERT_TRUE(TaOsDeleteFile(t("Data/Deep/inner.txt").c_str()));
		     ASSERT_TRUE(TaOsRemoveDirectory(t("Data/Deep").c_str()));
	     },
	     nullptr},
	    {"a read-only file made writable",
	     [](const TPath& t, const TLook& look) { ASSERT_TRUE(TaOsMakeWritable(t("Data/old.txt").c_str())); },
	     [](const TPath& t, const TLook& look) { ASSERT_EQ(chmod(t("Data/old.txt").c_str(), 0444), 0); }},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		TearDown();
		SetUp();
		if (c.Prepare)
			c.Prepare(path, look);
		std::string before;
		std::string inside;
		{
			const STaOsPathCacheScope run;
			before = View();
			c.Change(path, look);
			inside = View();
		}
		const std::string fresh = View();
		EXPECT_EQ(inside, fresh);
		EXPECT_NE(before, fresh);  // the change shows in the answers
	}
}

// A child started through the layer may change any file: while it may be
// running nothing is kept, and once it has ended the run sees what it did.
TEST_F(OsPathCacheTest, WhatAChildChangesIsSeenOnceItHasEnded)
{
	const std::string script = "mkdir '" + Path("Data/Sub") + "' && echo x > '" + Path("Data/New.txt") + "' && rm '" +
	                           Path("Data/old.txt") + "'";
	std::string before;
	std::string after;
	{
		const STaOsPathCacheScope run;
		before = View();
		STaOsChildProcess child;
		ETaOsStartFailure failure = ETaOsStartFailure::none;
		int32_t error = 0;
		ASSERT_TRUE(TaOsStartProcess("/bin/sh", {"-c", script}, child, failure, error));
		ASSERT_EQ(TaOsWaitProcess(child), 0);
		TaOsCloseProcess(child);
		after = View();
	}
	EXPECT_NE(after, before);
	EXPECT_EQ(after, View());
}

// What the run keeps: a change beside the layer is not seen until the run
// forgets (or ends); forgetting attributes only keeps what names and kinds
// decide (listings, resolved names) and asks times and states again.
TEST_F(OsPathCacheTest, ARunKeepsItsAnswersUntilItForgetsThem)
{
	const std::string folder = Path("Data");
	const std::string old = Path("Data/old.txt");
	const uint64_t oldTime = TaOsGetFileTime(old.c_str());
	std::vector<STaOsDirectoryEntry> entries;
	{
		const STaOsPathCacheScope run;
		ASSERT_TRUE(TaOsListDirectory(folder.c_str(), entries));
		const size_t listed = entries.size();
		EXPECT_EQ(TaOsGetFileTime(old.c_str()), oldTime);
		EXPECT_FALSE(TaOsIsDirectory(Path("Data/Sub").c_str()));

		// Beside the layer: a new folder and a new time.
		ASSERT_EQ(mkdir(Path("Data/Sub").c_str(), 0777), 0);
		const struct timespec times[2] = {{2000000000, 0}, {2000000000, 0}};
		ASSERT_EQ(utimensat(AT_FDCWD, old.c_str(), times, 0), 0);
		entries.clear();
		ASSERT_TRUE(TaOsListDirectory(folder.c_str(), entries));
		EXPECT_EQ(entries.size(), listed);
		EXPECT_EQ(TaOsGetFileTime(old.c_str()), oldTime);
		EXPECT_FALSE(TaOsIsDirectory(Path("Data/Sub").c_str()));

		{
			// A run inside the run shares what is kept, and its end forgets nothing.
			const STaOsPathCacheScope inner;
			EXPECT_FALSE(TaOsIsDirectory(Path("Data/Sub").c_str()));
		}
		EXPECT_FALSE(TaOsIsDirectory(Path("Data/Sub").c_str()));

		TaOsForgetPathCacheAttributes(old.c_str());
		EXPECT_GT(TaOsGetFileTime(old.c_str()), oldTime);
		entries.clear();
		ASSERT_TRUE(TaOsListDirectory(folder.c_str(), entries));
		EXPECT_EQ(entries.size(), listed);

		TaOsForgetPathCache();
		entries.clear();
		ASSERT_TRUE(TaOsListDirectory(folder.c_str(), entries));
		EXPECT_EQ(entries.size(), listed + 1);
		EXPECT_TRUE(TaOsIsDirectory(Path("Data/Sub").c_str()));

		ASSERT_EQ(rmdir(Path("Data/Sub").c_str()), 0);
	}
	// Outside a run every answer is asked of the system.
	EXPECT_FALSE(TaOsIsDirectory(Path("Data/Sub").c_str()));
	ASSERT_EQ(mkdir(Path("Data/Sub").c_str(), 0777), 0);
	EXPECT_TRUE(TaOsIsDirectory(Path("Data/Sub").c_str()));
}

} // namespace ta_os_path_cache_tests
