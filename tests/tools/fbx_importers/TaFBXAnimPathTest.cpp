// The FBX animation importer's path library: split, build, extensions, file
// names, folding, comparison, number formatting, folder creation and the file
// search on folder trees made by the tests.
#include "TaFBXImporter/TaFBXAnimPath.h"

#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ta_test_support::TempFolderTest;
using ta_test_support::WriteFileText;

// Runs the path functions over tables of literal inputs and expected texts, then over real
// folders. The table tests use plain TEST and need no disk; folder creation and the search use the
// fixture and build what they need under its m_root. ToVector and Lower turn the search's list and
// the root path into plain strings, so that a whole result, order included, is compared at once.
// Most rows pin an edge case, so a changed rule in the library shows up as a named row.
class TaFBXAnimPathTest : public TempFolderTest
{
protected:
    TaFBXAnimPathTest() : TempFolderTest("ta_fbx_anim_path_") {}
};

namespace
{
// Copies the texts in list order, so one EXPECT_EQ checks count, order and content together. An
// empty list gives an empty vector.
std::vector<std::string> ToVector(const CTaArray<TTaString<char>>& list)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        out.push_back(list[i].GetText());
    return out;
}

// Folds A-Z by hand, independent of the locale, which is the same rule the library's own folding
// follows. The expected root goes through it because the search returns its paths in lower case,
// the part above the searched folder included.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
} // namespace

TEST(TaFBXAnimPathTables, Split)
{
    struct Row
    {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // The rows keep bare pointers into these strings, so they have to stay alive as long as the
    // table. Folder and name are each beyond 259 characters, and the whole path has 300 + 1 + 280
    // + 4 = 585.
    const std::string longFolder(300, 'd');
    const std::string longName(280, 'n');
    const std::string longPath = longFolder + "/" + longName + ".anm";
    // The drive comes without its colon and the folder without its closing separator. After a
    // drive the root separator goes too: C:\data\run.anm gives C, data, run and anm, while
    // /abs/path keeps its '/'. Doubled separators shrink at both ends of the folder, so
    // //server//x.y gives /server.
    const Row rows[] = {
        {"anims/walk.fbx", "", "anims", "walk", "fbx"},
        {"anims\\sub\\walk.fbx", "", "anims\\sub", "walk", "fbx"},
        {"anims/sub/", "", "anims/sub", "", ""},     // a trailing separator names a folder
        {"anims/walk.fbx/", "", "anims/walk.fbx", "", ""},
        {"anims/sub", "", "anims/sub", "", ""},      // no dot: a folder
        {"anims/walk.", "", "anims/walk.", "", ""},  // the dot is the last character: no file name
        {"C:\\data\\run.anm", "C", "data", "run", "anm"},
        {"C:run.anm", "C", "", "run", "anm"},
        {"/abs/path/run.tar.gz", "", "/abs/path", "run.tar", "gz"}, // the root's '/' stays
        {"/", "", "/", "", ""},
        {"./", "", ".", "", ""},
        {"//server//x.y", "", "/server", "x", "y"},
        {"walk.fbx", "", "", "walk", "fbx"},
        {"", "", "", "", ""},
        {longPath.c_str(), "", longFolder.c_str(), longName.c_str(), "anm"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        // A fresh result for each row, so a part that the split does not write cannot pass with
        // the text of the row before.
        STaPathParts parts;
        TaPathSplit(row.path, parts);
        EXPECT_STREQ(parts.Drive.GetText(), row.drive);
        EXPECT_STREQ(parts.Folder.GetText(), row.folder);
        EXPECT_STREQ(parts.Name.GetText(), row.name);
        EXPECT_STREQ(parts.Extension.GetText(), row.extension);
    }
}

TEST(TaFBXAnimPathTables, BuildAndExtensions)
{
    struct BuildRow
    {
        const char* folder;
        const char* path;
        const char* ext;
        uint32_t flags;
        const char* expected;
    };
    // The folder of the source path is dropped and its file name joined to the given folder. An
    // empty extension keeps the name's own; otherwise the text after the last dot is replaced,
    // with or without a leading dot in the argument. That is why walk.slow carries .auto_ext: the
    // replacement takes that part and "slow" survives. The case flags cover the whole result,
    // folder included, and with flags 0 a '\' in the folder stays although the joint is a '/'.
    const BuildRow builds[] = {
        {"out", "src/Walk.fbx", "anm", TA_PATH_FORWARD_SLASHES, "out/Walk.anm"},
        {"out/", "src/Walk.fbx", "anm", TA_PATH_FORWARD_SLASHES, "out/Walk.anm"},
        {"out\\", "src\\Walk.fbx", ".anm", TA_PATH_FORWARD_SLASHES, "out/Walk.anm"},
        {"out\\a", "Walk.fbx", "", 0, "out\\a/Walk.fbx"},
        {"dst", "BF-anm.bf", "", TA_PATH_FORWARD_SLASHES, "dst/BF-anm.bf"},
        {"", "x/y.fbx", "anm", 0, "y.anm"},
        {"Out", "walk.slow.auto_ext", "anm", TA_PATH_FORWARD_SLASHES, "Out/walk.slow.anm"}, // -out walk.slow
        {"Out", "walk.auto_ext", "xml", TA_PATH_FORWARD_SLASHES | TA_PATH_LOWER_CASE, "out/walk.xml"},
        {"Out", "walk.auto_ext", "xml", TA_PATH_UPPER_CASE, "OUT/WALK.XML"},
    };
    for (const BuildRow& row : builds)
    {
        SCOPED_TRACE(std::string(row.folder) + " + " + row.path);
        EXPECT_STREQ(TaPathBuild(row.folder, row.path, row.ext, row.flags).GetText(), row.expected);
    }

    // No length limit: a destination far beyond 259 characters stays whole.
    const std::string longFolder = "/" + std::string(200, 'a') + "/" + std::string(200, 'b');
    // The folder has 402 characters and "/walk.anm" adds 9, so the result must be 411 long.
    EXPECT_EQ(std::string(TaPathBuild(longFolder.c_str(), "walk.fbx", "anm", TA_PATH_FORWARD_SLASHES).GetText()),
              longFolder + "/walk.anm");

    struct ExtRow
    {
        const char* path;
        const char* extension;
        const char* fileName;
        const char* withoutExtension;
    };
    // A dot counts only after the last separator, so a.dir/b has no extension, and only the last
    // dot splits: b.c.d gives d and b.c. A name that starts with its sole dot is all extension,
    // which leaves .hidden with an empty stem.
    const ExtRow extensions[] = {
        {"a/b/Hero.FBX", "FBX", "Hero.FBX", "Hero"},
        {"a.dir/b", "", "b", "b"},
        {"a.dir\\b.c.d", "d", "b.c.d", "b.c"},
        {"noext", "", "noext", "noext"},
        {"dir/", "", "", ""},
        {".hidden", "hidden", ".hidden", ""},
    };
    for (const ExtRow& row : extensions)
    {
        SCOPED_TRACE(row.path);
        EXPECT_STREQ(TaPathGetExtension(row.path).GetText(), row.extension);
        EXPECT_STREQ(TaPathGetFileName(row.path).GetText(), row.fileName);
        // An empty extension removes the old one here, whereas TaPathBuild keeps it: there
        // BF-anm.bf stays BF-anm.bf.
        EXPECT_STREQ(TaPathGetFileNameWithExtension(row.path, "").GetText(), row.withoutExtension);
    }
    EXPECT_STREQ(TaPathGetFileNameWithExtension("x/walk.fbx", "anm").GetText(), "walk.anm");

    struct SetRow
    {
        const char* path;
        const char* ext;
        const char* expected;
    };
    // Separators play no part in this edit, unlike in TaPathGetExtension. In out.d/walk the last
    // dot lies in the folder, so the text is cut after "out" and "/walk" goes with the rest,
    // giving out.xml.
    const SetRow sets[] = {
        {"out/walk.anm", ".xml", "out/walk.xml"},
        {"out/walk.anm", "xml", "out/walk.xml"},
        {"out/walk.anm", "", "out/walk"},
        {"out.d/walk", "xml", "out.xml"}, // the last '.' anywhere in the text
        {"walk", "anm", "walk.anm"},
    };
    for (const SetRow& row : sets)
    {
        TTaString<char> path(row.path);
        TaPathSetExtension(path, row.ext);
        EXPECT_STREQ(path.GetText(), row.expected) << row.path << " + " << row.ext;
    }
}

TEST(TaFBXAnimPathTables, FoldingAndComparison)
{
    // The conversions work in place and each step goes on from the text the one before left, so
    // their order matters. The '/' put in by the first call is still there after the second, which
    // has no separator flag.
    TTaString<char> path("Src\\Dir/Ä-File.FBX");
    TaPathConvert(path, TA_PATH_FORWARD_SLASHES | TA_PATH_LOWER_CASE);
    EXPECT_STREQ(path.GetText(), "src/dir/Ä-file.fbx") << "only A-Z fold; other bytes stay";
    TaPathConvert(path, TA_PATH_UPPER_CASE);
    EXPECT_STREQ(path.GetText(), "SRC/DIR/Ä-FILE.FBX");
    // The text is all upper case at this point, so the result shows that the lower-case flag
    // really acted and was not undone by the other.
    TaPathConvert(path, TA_PATH_LOWER_CASE | TA_PATH_UPPER_CASE);
    EXPECT_STREQ(path.GetText(), "src/dir/Ä-file.fbx") << "lower wins over upper";
    // With flags 0 nothing changes, and the two case helpers leave the '\' alone as well.
    TTaString<char> kept("A\\b");
    TaPathConvert(kept, 0);
    EXPECT_STREQ(kept.GetText(), "A\\b");
    TaPathToUpper(kept);
    EXPECT_STREQ(kept.GetText(), "A\\B");
    TaPathToLower(kept);
    EXPECT_STREQ(kept.GetText(), "a\\b");

    struct CompareRow
    {
        const char* a;
        const char* b;
        int sign;
    };
    // The first differing byte decides: "anim" and "anm" part at 'i' (0x69) and 'm' (0x6D). The
    // '_' row fixes the direction of the fold, since folding to upper case would compare 0x5F with
    // 0x41 and turn the sign round.
    const CompareRow compares[] = {
        {"fbx", "FBX", 0}, {"Fbx", "fbx", 0},  {"anim", "anm", -1}, {"skelanim", "SKELANIM", 0},
        {"a", "", 1},      {"", "", 0},        {"_", "a", -1},      // '_' (0x5F) sorts before 'a', not after 'A'
        {"\xC4", "\xE4", -1},                                       // bytes outside ASCII are not folded
    };
    for (const CompareRow& row : compares)
    {
        const int result = TaPathCompareNoCase(row.a, row.b);
        // Reduces the result to -1, 0 or 1, so the table states the order and not the distance:
        // 'i' - 'm' is -4 and counts as -1.
        EXPECT_EQ((result > 0) - (result < 0), row.sign) << row.a << " vs " << row.b;
    }
    // A null first text compares like an empty one.
    EXPECT_EQ(TaPathCompareNoCase(nullptr, ""), 0);
    EXPECT_EQ(TaPathCompareNoCase("b", "a"), 1) << "the difference of the folded bytes";

    TTaString<char> copy;
    // A positive length takes that many characters, while 0 and -1 below both take the whole text.
    // The copy replaces what the string held; the append adds to it.
    TaPathCopy(copy, "abcdef", 3);
    EXPECT_STREQ(copy.GetText(), "abc");
    TaPathAppend(copy, "xyz", 0);
    EXPECT_STREQ(copy.GetText(), "abcxyz");
    TaPathCopy(copy, "q", -1);
    EXPECT_STREQ(copy.GetText(), "q");
    const std::string big(1000, 'p');
    TaPathAppend(copy, big.c_str());
    // The "q" left by the last copy plus 1000 characters.
    EXPECT_EQ(copy.GetLength(), 1001) << "appends are not cut";
}

TEST(TaFBXAnimPathTables, NumberFormats)
{
    struct Row
    {
        int32_t count;
        uint64_t value;
        const char* digits;
    };
    // The result is the lowest count decimal digits of the value, padded with zeros: 1234 with
    // three digits gives 234, and 42 with five gives 00042. A count of zero or less gives an empty
    // text. Twenty digits hold the largest 64-bit value in full.
    const Row rows[] = {
        {3, 7, "007"}, {3, 1234, "234"}, {3, 0, "000"}, {1, 10, "0"}, {5, 42, "00042"}, {0, 5, ""}, {-1, 5, ""},
        {20, 18446744073709551615ull, "18446744073709551615"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(TaPathFormatDigits(row.count, row.value).GetText(), row.digits) << row.count << " " << row.value;
    // The number is cut to its digits here too, so names repeat beyond the range: with three
    // digits, 7 and 1007 both end in 007.
    EXPECT_STREQ(TaFormatNumberedName("bone_", 3, 7).GetText(), "bone_007");
    EXPECT_STREQ(TaFormatNumberedName("bone_", 3, 1234).GetText(), "bone_234");
    EXPECT_STREQ(TaFormatHex64(0).GetText(), "0000000000000000");
    EXPECT_STREQ(TaFormatHex64(0x0123456789ABCDEFull).GetText(), "0123456789ABCDEF");
    EXPECT_STREQ(TaFormatHex64(~0ull).GetText(), "FFFFFFFFFFFFFFFF");
    // Each call has its own result: nothing shared is overwritten.
    const TTaString<char> first = TaFormatNumberedName("bone_", 3, 1);
    // Made before either name is checked, because a buffer shared by the calls would turn the
    // first name into bone_002 only now.
    const TTaString<char> second = TaFormatNumberedName("bone_", 3, 2);
    EXPECT_STREQ(first.GetText(), "bone_001");
    EXPECT_STREQ(second.GetText(), "bone_002");
}

TEST_F(TaFBXAnimPathTest, CreateDirectories)
{
    int error = 0;
    // The "." level stands for the folder it is in and must not stop the walk or leave a folder of
    // its own.
    const std::string relative = "rel/a/./b";
    {
        // A relative path from the current folder, levels created one by one.
        const fs::path previous = fs::current_path();
        // The current folder belongs to the whole process and has to be set back before the block
        // ends. The checks in between are EXPECT and not ASSERT, since an ASSERT would return
        // early and leave later tests in this folder.
        fs::current_path(m_root);
        EXPECT_TRUE(TaPathCreateDirectories(relative.c_str(), error));
        EXPECT_TRUE(TaPathCreateDirectories("./rel/a/b/", error)) << "existing levels are fine";
        fs::current_path(previous);
    }
    EXPECT_TRUE(fs::is_directory(m_root / "rel/a/b"));

    // Absolute, with '\' separators, and far longer than 259 characters.
    std::string deep = m_root.string();
    // Six levels of one separator and 60 letters add 366 characters to the root, while each single
    // name stays short enough for common file systems.
    for (int i = 0; i < 6; ++i)
        deep += "\\" + std::string(60, static_cast<char>('a' + i));
    ASSERT_GT(deep.size(), 300u);
    EXPECT_TRUE(TaPathCreateDirectories(deep.c_str(), error));
    // On POSIX systems '\' is an ordinary character in a name, so the check needs the path with
    // '/' to find the nested folders.
    std::string system = deep;
    for (char& c : system)
        if (c == '\\')
            c = '/';
    EXPECT_TRUE(fs::is_directory(system));

    // A level that is a file: the next level fails.
    WriteFileText(m_root / "file", "x");
    EXPECT_FALSE(TaPathCreateDirectories((m_root / "file/sub").string().c_str(), error));
    EXPECT_EQ(error, ENOTDIR);
    // An empty path is an error and not a request with nothing to do, and it replaces the code
    // left by the call before.
    EXPECT_FALSE(TaPathCreateDirectories("", error));
    EXPECT_EQ(error, ENOENT);
}

// The search: FBX, then .skelanim, then .anim; within a pattern the folders
// breadth-first, each folder's entries sorted by their names as stored (byte
// order: "Hero.FBX" before "b.fbx"); dot-folders skipped; lower-case paths.
TEST_F(TaFBXAnimPathTest, FindFilesOrderAndCase)
{
    const fs::path src = m_root / "Src";
    // Nothing else creates these folders, so the test relies on WriteFileText to make missing
    // parents. The three .fbx files below dot-folders would raise the count from 8 to 11 if they
    // were visited, and walk.fbx.bak must fail because a pattern has to match the name to its end.
    for (const char* file : {"Hero.FBX", "b.fbx", "a.skelanim", "x.anim", "notes.txt", "Sub/Deep/deep.fbx",
                             "Sub/run.Fbx", "Sub/run.anim", "A2/c.skelanim", "A2/.git/hidden.fbx",
                             ".cache/cached.fbx", "Sub/Deep/.h/also.fbx", "walk.fbx.bak"})
        WriteFileText(src / file, "x");
    fs::create_directories(src / "folder.fbx"); // a folder that matches a pattern is no file

    const std::string root = Lower((src).string());
    const char* const patterns[] = {"*.fbx", "*.skelanim", "*.anim"};
    CTaArray<TTaString<char>> list;
    EXPECT_EQ(TaPathFindFiles((src.string() + "/").c_str(), patterns, 3, list, true), 8);
    // All results of one pattern come before those of the next, so a.skelanim in the root follows
    // deep.fbx two levels down. Sub's own run.fbx precedes deep.fbx because Sub is listed before
    // its subfolder.
    const std::vector<std::string> expected = {
        root + "/hero.fbx",      root + "/b.fbx",    root + "/sub/run.fbx",   root + "/sub/deep/deep.fbx",
        root + "/a.skelanim",    root + "/a2/c.skelanim", root + "/x.anim", root + "/sub/run.anim",
    };
    EXPECT_EQ(ToVector(list), expected);

    // Keeps its four entries for the last check of the test. There a missing root still returns 4,
    // so the return value is the length of the list and not the number of files added.
    CTaArray<TTaString<char>> flat;
    EXPECT_EQ(TaPathFindFiles((src.string() + "/").c_str(), patterns, 3, flat, false), 4);
    EXPECT_EQ(ToVector(flat), (std::vector<std::string>{root + "/hero.fbx", root + "/b.fbx", root + "/a.skelanim",
                                                        root + "/x.anim"}));

    // The folders, breadth-first; '\' separators and a root without a trailing
    // separator work the same.
    CTaArray<TTaString<char>> folders;
    std::string backslashed = src.string();
    for (char& c : backslashed)
        if (c == '/')
            c = '\\';
    // The root itself is the first entry, and every entry ends in '/' whichever way the root was
    // written. folder.fbx appears here although the file search passes over it.
    TaPathFindDirectories(backslashed.c_str(), folders, true);
    EXPECT_EQ(ToVector(folders), (std::vector<std::string>{root + "/", root + "/a2/", root + "/sub/",
                                                           root + "/folder.fbx/", root + "/sub/deep/"}))
        << "\"A2\" and \"Sub\" sort before \"folder.fbx\" as stored";

    // A missing root lists nothing; the list is appended to, never cleared.
    EXPECT_EQ(TaPathFindFiles((m_root / "missing/").string().c_str(), patterns, 3, flat, true), 4);
}

TEST_F(TaFBXAnimPathTest, FindFilesFollowsALinkOnce)
{
    const fs::path src = m_root / "src";
    WriteFileText(src / "a/walk.anm", "x");
    // Without a guard the walk would go on through a/loop/a/loop and meet the same file at each
    // turn. The expected count of 1 also rules out a second entry for walk.anm by way of the link.
    fs::create_directory_symlink(src, src / "a/loop"); // a link back up the tree
    const char* const patterns[] = {"*.anm"};
    CTaArray<TTaString<char>> list;
    EXPECT_EQ(TaPathFindFiles((src.string() + "/").c_str(), patterns, 1, list, true), 1) << "the walk ends";
}
