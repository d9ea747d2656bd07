/*
 * Builds small trees of files, folders and links in a temporary folder, runs the directory
 * functions on them and compares the answers with what std::filesystem made or sees. The fixture
 * supplies the folder as m_root, and Path() turns a relative name into a full one. Listing,
 * creating, removing, the inside-a-folder check and private folders are covered this way, with
 * links and letter case as the recurring edge cases. The file-name patterns at the end work on
 * plain strings and need no folder.
 */
#include "platform/os/TaOsDirectory.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ta_os_directory_tests
{

class OsDirectoryTest : public ta_test_support::TempFolderTest
{
protected:
	OsDirectoryTest() : TempFolderTest("ta_os_directory_") {}
};

TEST_F(OsDirectoryTest, ListingIsSortedByNameAndSkipsDotEntries)
{
	// The names are created out of order, so a sorted result cannot come from creation order. The
	// order expected is by byte: '.' is 0x2E, 'A' is 0x41 and 'a' is 0x61, which puts "A.txt"
	// before "a.txt".
	for (const char* name : {"b.txt", "A.txt", "a.txt", ".hidden", "c"})
		std::ofstream(m_root / name) << "x";
	fs::remove(m_root / "c");
	fs::create_directories(m_root / "c");
	fs::create_directories(m_root / "..x");

	std::vector<STaOsDirectoryEntry> entries;
	ASSERT_TRUE(TaOsListDirectory(m_root.c_str(), entries));
	std::vector<std::string> names;
	for (const STaOsDirectoryEntry& entry : entries)
		names.push_back(entry.Name);
	// "..x" and ".hidden" are ordinary entries: only "." and ".." are left out.
	EXPECT_EQ(names, (std::vector<std::string>{"..x", ".hidden", "A.txt", "a.txt", "b.txt", "c"}));
	EXPECT_TRUE(entries[5].IsDirectory);
	EXPECT_FALSE(entries[4].IsDirectory);
}

TEST_F(OsDirectoryTest, ListingAppendsAndFailsForAMissingDirectory)
{
	// One entry is in the vector beforehand: a failing call that cleared it or added to it would
	// change the size.
	std::vector<STaOsDirectoryEntry> entries(1);
	EXPECT_FALSE(TaOsListDirectory(Path("missing").c_str(), entries));
	EXPECT_EQ(entries.size(), 1u);
}

TEST_F(OsDirectoryTest, LinksAreReportedAsLinks)
{
	fs::create_directories(m_root / "real");
	std::ofstream(m_root / "file") << "x";
	fs::create_directory_symlink(m_root / "real", m_root / "to_dir");
	fs::create_symlink(m_root / "file", m_root / "to_file");
	fs::create_symlink(m_root / "nowhere", m_root / "dangling");
	std::vector<STaOsDirectoryEntry> entries;
	ASSERT_TRUE(TaOsListDirectory(m_root.c_str(), entries));
	// The checks below index up to entries[4], so a wrong count must stop the test here. Sorted,
	// the five are dangling, file, real, to_dir and to_file.
	ASSERT_EQ(entries.size(), 5u);
	EXPECT_EQ(entries[0].Name, "dangling");
	EXPECT_TRUE(entries[0].IsLink);
	// IsDirectory speaks of what the link leads to, next to IsLink: true for to_dir, false for a
	// link whose target is missing.
	EXPECT_FALSE(entries[0].IsDirectory);
	EXPECT_EQ(entries[3].Name, "to_dir");
	EXPECT_TRUE(entries[3].IsLink);
	EXPECT_TRUE(entries[3].IsDirectory);
	EXPECT_EQ(entries[4].Name, "to_file");
	EXPECT_TRUE(entries[4].IsLink);
	EXPECT_FALSE(entries[4].IsDirectory);
}

TEST_F(OsDirectoryTest, CreateReportsExistingDirectoriesInAnyCase)
{
	EXPECT_EQ(TaOsCreateDirectory(Path("Data").c_str()), e_os_create_directory_created);
	EXPECT_EQ(TaOsCreateDirectory(Path("Data").c_str()), e_os_create_directory_exists);
	EXPECT_EQ(TaOsCreateDirectory(Path("DATA").c_str()), e_os_create_directory_exists);
	// The parent "none" does not exist, and missing parents are not created on the way.
	EXPECT_EQ(TaOsCreateDirectory(Path("none/sub").c_str()), e_os_create_directory_failed);
	EXPECT_EQ(TaOsCreateDirectory(Path("Data\\Sub").c_str()), e_os_create_directory_created);
	EXPECT_TRUE(fs::is_directory(m_root / "Data" / "Sub"));
}

TEST_F(OsDirectoryTest, RemoveRefusesLinksAndFullDirectories)
{
	fs::create_directories(m_root / "real" / "inner");
	fs::create_directory_symlink(m_root / "real", m_root / "link");
	EXPECT_FALSE(TaOsRemoveDirectory(Path("link").c_str()));
	// With a trailing slash the system resolves a link to its folder, so the link check has to
	// work on the name without it.
	EXPECT_FALSE(TaOsRemoveDirectory(Path("link/").c_str()));
	// "real" still holds "inner". Only an empty folder goes, as "real/inner/" does below.
	EXPECT_FALSE(TaOsRemoveDirectory(Path("real").c_str()));
	EXPECT_TRUE(fs::is_directory(m_root / "real" / "inner"));
	EXPECT_TRUE(TaOsRemoveDirectory(Path("real/inner/").c_str()));
	EXPECT_FALSE(fs::exists(m_root / "real" / "inner"));
}

// Inside once "..", absolute paths and links are resolved, component by
// component; a folder that does not exist yet is judged by what its existing
// part resolves to.
TEST_F(OsDirectoryTest, InsideAFolderOnceDotsAndLinksAreResolved)
{
	fs::create_directories(m_root / "project" / "Game");
	fs::create_directories(m_root / "outside");
	// Shares its first letters with "project", so a plain text prefix comparison would wrongly
	// count it as inside.
	fs::create_directories(m_root / "projectile");
	fs::create_directory_symlink(m_root / "outside", m_root / "project" / "Linked");
	fs::create_directory_symlink(m_root / "project" / "Game", m_root / "project" / "Inner");
	const std::string project = (m_root / "project").string();
	struct SCase
	{
		std::string Path;
		bool Inside;
	};
	// Take "/Linked/../project": Linked leads to outside, ".." goes up from there to m_root, and
	// project leads back in, so it is inside. Cancelling "Linked/.." as text would give
	// project/project instead. For "/Inner/x" the existing part leads to project/Game, and the
	// missing x is judged as lying below it.
	const SCase cases[] = {
		{project, true},
		{project + "/", true},
		{project + "/Game", true},
		{project + "/Game/New/Deeper", true},
		{project + "\\Game\\Cooking\\", true},
		{project + "/Game/../Game", true},
		{project + "/Inner/x", true},
		{project + "/..", false},
		{project + "/../outside", false},
		{project + "/Game/../../outside", false},
		{project + "/Linked", false},
		{project + "/Linked/New", false},
		{project + "/Linked/../project", true}, // ".." after a link goes up from where it leads
		{(m_root / "projectile").string(), false},
		{"/", false},
		{"", false},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(TaOsIsInsideFolder(c.Path.c_str(), project.c_str()), c.Inside) << c.Path;
	// An empty folder name contains nothing, just as an empty path lies in no folder.
	EXPECT_FALSE(TaOsIsInsideFolder(project.c_str(), ""));
	EXPECT_TRUE(TaOsIsLink((project + "/Linked/").c_str()));
	EXPECT_FALSE(TaOsIsLink((project + "/Game").c_str()));
}

TEST_F(OsDirectoryTest, PrivateFoldersAreNewAndOwnerOnly)
{
	ta_test_support::CScopedEnvironment temporary("TMPDIR", (m_root.string() + "//").c_str());
	// A permissive umask must not widen the folder.
	const mode_t previous = umask(0);
	// The same prefix twice must give two different folders, so the name needs a part that varies.
	const std::string first = TaOsCreatePrivateFolder("ta_secret_");
	const std::string second = TaOsCreatePrivateFolder("ta_secret_");
	// The umask belongs to the whole process. It is put back before the first ASSERT, since a
	// failing ASSERT leaves the test at once and would let later tests run with umask 0.
	umask(previous);
	ASSERT_FALSE(first.empty());
	ASSERT_FALSE(second.empty());
	EXPECT_NE(first, second);
	for (const std::string& folder : {first, second})
	{
		EXPECT_EQ(fs::path(folder).parent_path(), m_root) << folder;
		EXPECT_EQ(fs::path(folder).filename().string().rfind("ta_secret_", 0), 0u) << folder;
		EXPECT_TRUE(fs::is_directory(folder));
		EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
	}

	// A temporary folder that does not exist gives an empty name: it is neither created nor
	// replaced by another place.
	ta_test_support::CScopedEnvironment missing("TMPDIR", (m_root / "absent").c_str());
	EXPECT_EQ(TaOsCreatePrivateFolder("ta_secret_"), "");
}

// File-name patterns: the shell's wildcards, letters in any case, a leading
// dot matched by '*'.
TEST(OsFileNamePatterns, MatchIgnoresCase)
{
	struct Row
	{
		const char* pattern;
		const char* name;
		bool matches;
	};
	// "a.skelanim" fails because the dot must stand right before "anim". '?' takes exactly one
	// character, so "walk.anm" has too few, while '*' also takes none, as with ".anm" and the
	// empty name. The byte 0xC4 before a dot is not valid UTF-8, and '*' must match it all the
	// same.
	const Row rows[] = {
		{"*.fbx", "Hero.FBX", true},      {"*.fbx", "hero.fbx.bak", false}, {"*.anim", "a.skelanim", false},
		{"*.anim", "x.ANIM", true},       {"*.anm", ".anm", true},          {"walk?.anm", "Walk1.anm", true},
		{"walk?.anm", "walk.anm", false}, {"[a-c]*.fbx", "B.fbx", true},    {"*", "", true},
		{"*.fbx", "\xC4.fbx", true},
	};
	for (const Row& row : rows)
		EXPECT_EQ(TaOsMatchFileName(row.pattern, row.name), row.matches) << row.pattern << " " << row.name;
	// A null pattern or name is a plain mismatch, even against "*".
	EXPECT_FALSE(TaOsMatchFileName(nullptr, "a"));
	EXPECT_FALSE(TaOsMatchFileName("*", nullptr));
}

} // namespace ta_os_directory_tests
