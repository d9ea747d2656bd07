/*
 * Checks how CTaFilePath classifies, splits, joins and converts path text; the checks compare
 * strings and need no file on disk. Tables of inputs and expected results drive the larger tests,
 * and a mismatch prints the input that caused it. Splitting leaves the separators as they were
 * written, while making a path absolute turns them into backslashes.
 */
#include "files/TaFilePath.h"

#include <gtest/gtest.h>

#include <string>

namespace ta_file_path_test
{

TEST(FilePathTest, IsAbsolute)
{
	struct SCase
	{
		const char* path;
		bool absolute;
	};
	const SCase cases[] = {
		{"C:\\a", true},   {"c:\\a", false},  {"C:/a", false},     {"C:", false},      {"C:\\", true},
		{"a\\b", false},   {"", false},       {"\\\\server", false}, {"//server", false}, {"/tmp/a", true},
		{"\\tmp\\a", true}, {"/", false},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(CTaFilePath::IsAbsolute(c.path), c.absolute) << c.path;
}

TEST(FilePathTest, ExtractPathSplitsAtTheLaterSeparatorAndTheLastDot)
{
	struct SCase
	{
		const char* path;
		const char* directory;
		const char* name;
		const char* extension;
	};
	// In a.b\c the dot lies before the last separator, so it stays in the directory and the
	// extension is empty. For .hidden the leading dot is also the last one, which leaves an empty
	// name.
	const SCase cases[] = {
		{"dir/sub\\file.tar.gz", "dir/sub\\", "file.tar", "gz"},
		{"dir\\sub/file.txt", "dir\\sub/", "file", "txt"},
		{"bare", "", "bare", ""},
		{"a\\b", "a\\", "b", ""},
		{"a.b\\c", "a.b\\", "c", ""},
		{".hidden", "", "", "hidden"},
		{"", "", "", ""},
		{"dir\\", "dir\\", "", ""},
	};
	for (const SCase& c : cases)
	{
		const CTaFilePath path(c.path, false);
		TTaString<char> directory, name, extension;
		path.extractPath(directory, name, extension);
		EXPECT_EQ(directory, c.directory) << c.path;
		EXPECT_EQ(name, c.name) << c.path;
		EXPECT_EQ(extension, c.extension) << c.path;
		EXPECT_EQ(path.getFilePath(), c.directory) << c.path;
		EXPECT_EQ(path.getFileName(), c.name) << c.path;
		EXPECT_EQ(path.getFileExt(), c.extension) << c.path;
	}
}

TEST(FilePathTest, FileNameWithExtensionAlwaysHasTheDot)
{
	EXPECT_EQ(CTaFilePath("a\\b.txt", false).getFileNameExt(), "b.txt");
	EXPECT_EQ(CTaFilePath("a\\b", false).getFileNameExt(), "b.");
}

TEST(FilePathTest, ConvertToAbsolute)
{
	struct SCase
	{
		const char* path;
		const char* base;
		const char* result;
	};
	// D:\base/ does not end in a backslash, so one is added before the slash is converted as well,
	// giving D:\base\\x\y.
	const SCase cases[] = {
		{"x/y", "D:\\base", "D:\\base\\x\\y"},
		{"x/y", "D:\\base\\", "D:\\base\\x\\y"},
		{"x/y", "D:\\base/", "D:\\base\\\\x\\y"},
		{"C:/a", "D:\\base", "C:\\a"},  // absolute once converted
		{"C:\\a", "D:\\base", "C:\\a"},
		{"/tmp/a", "D:\\base", "\\tmp\\a"},
	};
	for (const SCase& c : cases)
	{
		TTaString<char> path(c.path);
		CTaFilePath::ConvertToAbsolute(path, c.base);
		EXPECT_EQ(std::string(path.GetText()), c.result) << c.path << " against " << c.base;
	}
}

TEST(FilePathTest, ConstructionConvertsOnlyWhenAsked)
{
	EXPECT_EQ(CTaFilePath("a/b/c", true).GetAsString(), "a\\b\\c");
	EXPECT_EQ(CTaFilePath("a/b/c", false).GetAsString(), "a/b/c");
	EXPECT_TRUE(CTaFilePath(static_cast<const char*>(nullptr), true).GetAsString().IsEmpty());
	CTaFilePath path("x/y", true);
	CTaFilePath copy = path;
	// Assigning a string keeps its slashes, although the path held before was built with
	// conversion.
	copy = TTaString<char>("p/q");
	EXPECT_EQ(copy.GetAsString(), "p/q");
	EXPECT_EQ(path.GetAsString(), "x\\y");
	path.SetNull();
	EXPECT_TRUE(path.GetAsString().IsEmpty());
}

} // namespace ta_file_path_test
