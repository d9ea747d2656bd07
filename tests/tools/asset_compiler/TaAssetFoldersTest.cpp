// The asset folders: which sources are converted into which outputs, the
// per-target override folders, incremental conversion, compression of fresh
// textures, the big files read back with the engine's reader, the user
// resources, every converter's argument vector (logged by the fake tool
// standing in for it) and the in-process converters byte for byte.
#include "TaAssetCompilerToolsFolder.h"

#include "TaAssetCompilation/TaAssetConverterTable.h"
#include "TaAssetCompilation/TaAssetConverters.h"
#include "TaAssetCompilation/TaAssetFolders.h"
#include "TaAssetCompilation/TaAssetKind.h"
#include "TaAssetCompilation/TaWorkerPool.h"

#include "core/TaChecksum.h"
#include "files/TaBigFile.h"
#include "files/TaProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ta_asset_compiler_test
{

using namespace ta_test_support;
using Text = TTaString<char>;

namespace
{

// Pairs the two things a big file stores for an entry, so that comparing two vectors checks the
// names, the keys and the order of the entries in one step.
struct SEntry
{
    std::string Name; // the entry's name text (the source path)
    // Hash of the name the entry is looked up by, which is a file name and not the path in Name:
    // for the source hero.tga it is the hash of "hero.tga" when extensions are kept and of "hero"
    // when they are not.
    uint64_t Key;
    bool operator==(const SEntry& other) const { return Name == other.Name && Key == other.Key; }
};

// Expected key for a lookup name. Callers pass the bare file name with the row's extension or with
// none, never a folder, so a key stays the same when a source comes from a target's override
// folder.
uint64_t KeyOf(const char* name)
{
    return CreateCrc64_ToLower(name, std::strlen(name), TA_CRC64_INITIAL);
}

} // namespace

// Builds a small project in a temporary folder, with links to the fake tool in place of the real
// programs. A test writes sources under m_generic, calls Compile, and then inspects three results:
// the files under m_compiled, the entries of the big file, and the tool runs in the log. The
// converter table and the error state of CTaProcess belong to the whole process, so each test sets
// them up again.
class TaAssetFoldersTest : public TempFolderTest
{
protected:
    TaAssetFoldersTest() : TempFolderTest("ta_asset_folders_") {}

    // The order matters: the base class comes first because the paths below are built from m_root,
    // the tools must be in place before the table is initialized, and the reference times are
    // taken only once the compiler's file has its final time.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_tools = m_root / "tools folder";
        m_generic = Path("my project/Generic");
        m_compiled = Path("my project/Temp/PS4/GNM");
        fs::create_directories(m_generic + "/Game");
        fs::create_directories(m_compiled);
        // Kept so that TearDown can go back; the working folder belongs to the process and would
        // otherwise carry over into the next test.
        m_savedFolder = fs::current_path();
        fs::current_path(m_root / "my project"); // the ".\Generic\Game" dependencies
        // Set before a tool can start, because the fake tool learns the path of its log from the
        // environment it inherits.
        m_log = std::make_unique<CScopedEnvironment>("TA_FAKE_TOOL_LOG", Path("tools.log").c_str());
        LinkFakeTool(m_tools, "TaAssetCompiler");
        LinkFakeTool(m_tools, "TaScriptTreeConverter", "copy 1 2\n");
        LinkFakeTool(m_tools, "orbis-image2gnf", "copy 2 8\n");
        LinkFakeTool(m_tools, "TaCompress");
        // The compiler's own file time is one of the reference times. Put 100 seconds into the
        // past, it is older than the outputs a test writes, so only a change made by the test
        // itself can make an output old.
        Touch("tools folder/TaAssetCompiler", -100);
        CTaAssetConverterTable& table = CTaAssetConverterTable::GetInstance();
        table.Initialize(m_tools.string().c_str(), m_generic.c_str());
        // The table keeps the times it has read. After a tool is touched this call has to be
        // repeated, otherwise the old time stays in force.
        table.UpdateReferenceTimes();
        // Drops an error left behind by an earlier test, since several tests here make a tool fail
        // on purpose and others expect no error.
        CTaProcess::ClearErrors();
    }
    void TearDown() override
    {
        // The working folder is inside the temporary folder, so it is left before the base class
        // cleans up; some systems refuse to delete a folder that a process stands in.
        fs::current_path(m_savedFolder);
        CTaProcess::ClearErrors();
        m_log.reset();
        TempFolderTest::TearDown();
    }

    // Sets a file's write time seconds from now, following links (the
    // tools folder holds links to the fake tool, so they are copied first).
    void Touch(const std::string& relative, int seconds)
    {
        const fs::path path = m_root / relative;
        if (fs::is_symlink(path))
        {
            // The link's target has to be read before the link is removed. A real file then takes
            // its place, and the new time affects this one tool and not every link to the same
            // program.
            const fs::path target = fs::read_symlink(path);
            fs::remove(path);
            fs::copy_file(target, path);
        }
        // A negative number of seconds gives a time in the past, a positive one a time in the
        // future.
        fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }

    // Runs a row with standard output captured; returns what it printed.
    std::string Compile(const char* folder, const char* extension, int32_t kind, int32_t scanMode,
                        ETaAssetTarget target, const char* bigFile, bool keepExtension, bool* result = nullptr)
    {
        ::testing::internal::CaptureStdout();
        // The big file's name is joined with a backslash, the separator the compiler's callers
        // use; a null name becomes an empty text.
        const Text big = bigFile ? Text((m_compiled + "\\" + bigFile).c_str()) : Text("");
        // The same folder text is added to both roots, so outputs mirror the place of their
        // sources. It has to begin with a separator because none is inserted here.
        const bool ok = CompileAssetFolder(extension, kind, (m_generic + folder).c_str(), (m_compiled + folder).c_str(),
                                           scanMode, target, big, keepExtension);
        // The result is optional: most tests judge a run by its files and its printed text, and
        // only the failure test asks for the returned value.
        if (result)
            *result = ok;
        return ::testing::internal::GetCapturedStdout();
    }

    // The entries as the engine's reader sees them. A big-endian file (the
    // format of the Xbox360 and PS3, whose readers take their own byte order)
    // has its numbers reversed into a little-endian copy first.
    std::vector<SEntry> BigFileEntries(const char* name, bool bigEndian = false)
    {
        // The conversion walks the file in this layout: two 4-byte numbers, the second being the
        // entry count, then for each entry an 8-byte key, a zero-terminated name and two 4-byte
        // numbers. Names are bytes and stay as they are. Only the part needed to list the entries
        // is converted.
        std::string path = m_compiled + "/" + name;
        if (bigEndian)
        {
            Bytes bytes = ReadFileBytes(path);
            // Reverses one number in place and ignores a range that runs past the end, so a
            // truncated file leads to a failed expectation and not to an access outside the
            // buffer.
            auto reverse = [&](size_t at, size_t size) {
                if (at + size <= bytes.size())
                    std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
            };
            reverse(0, 4);
            reverse(4, 4);
            // Read after the reversal above, so the lowest byte comes first. A file too short to
            // hold the count is treated as having no entries.
            const uint32_t count = bytes.size() >= 8 ? bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24) : 0;
            size_t at = 8;
            // For a first entry with a name of four characters: the key is at 8 to 15, the name at
            // 16 to 19, its zero at 20, the two numbers at 21 and 25, and the next entry starts at
            // 29. The second condition ends the walk when the count promises more than the file
            // holds.
            for (uint32_t i = 0; i < count && at < bytes.size(); ++i)
            {
                reverse(at, 8);
                at += 8;
                while (at < bytes.size() && bytes[at] != 0)
                    ++at;
                // Steps over the terminating zero; without it both numbers would be reversed one
                // byte too early and every later entry would be misread.
                ++at;
                reverse(at, 4);
                reverse(at + 4, 4);
                at += 8;
            }
            // The copy gets its own name, so the big file under test stays unchanged and a later
            // incremental run still sees its original content and time.
            path += ".le";
            WriteFileBytes(path, bytes);
        }
        CTaBigFile bigFile;
        // An expectation and not an assertion, because the fatal form returns without a value and
        // cannot be used in a function that returns a vector.
        EXPECT_EQ(bigFile.Open(path.c_str(), e_file_system_open_mode_read_binary),
                  e_file_system_error_none);
        std::vector<SEntry> entries;
        // Entries are listed in index order. The name passes through EngineSpelling just as Source
        // does, so a comparison does not depend on how a path was spelled when it was packed.
        for (int32_t i = 0; i < bigFile.GetNumFiles(); ++i)
            entries.push_back({EngineSpelling(bigFile.GetFileNameByIndex(i).GetText()), bigFile.GetFileNameCrcByIndex(i)});
        bigFile.Close();
        return entries;
    }

    // The name expected in a big file for a source below the generic root; the argument begins
    // with a separator.
    std::string Source(const std::string& below) const { return EngineSpelling(m_generic + below); }

    // The runs logged since the log was last removed. Each is a vector with the tool's name at
    // index 0 and its arguments from index 1, so run[2] is the second argument.
    std::vector<SRun> Runs() const { return ReadRuns(m_root / "tools.log"); }

    fs::path m_tools;
    // Root of the sources. It is a string and not a path, because tests append pieces with
    // backslashes, which a path on other systems would treat as ordinary characters.
    std::string m_generic;
    std::string m_compiled;
    fs::path m_savedFolder;
    // Held by pointer because the log's path is known only after the base class has set up, and so
    // that TearDown can end it before the folder goes away.
    std::unique_ptr<CScopedEnvironment> m_log;
};

TEST_F(TaAssetFoldersTest, TexturesKeepTheirSourceExtensionAndConvertedFilesAmongTheSourcesAreCopied)
{
    // Sixteen filler bytes put the value 0x18, which is 24, at index 16, the place of the pixel
    // depth in a TGA header. With the last character the text is 18 bytes long, the size of that
    // header.
    WriteText("my project/Generic/Resources/Textures/hero.tga", std::string(16, 'a') + std::string(1, '\x18') + "x");
    // A file that already has the output's extension is taken as a converted texture: it is
    // copied, compressed and packed without a run of the converter.
    WriteText("my project/Generic/Resources/Textures/sky.gnf", "already converted");
    WriteText("my project/Generic/Resources/Textures/notes.txt", "skipped");
    // Without a recipe the fake tool only logs. This one makes it copy argument 1 to argument 2
    // and add its own name, which is how the expected text below comes to end in the compressor's
    // name.
    WriteFileText(m_tools / "TaCompress.fake", "copy 1 2\n");
    // Only the parent is made here; the Textures folder below it has to be created by the run
    // itself.
    fs::create_directories(m_compiled + "/Resources");
    const std::string out = Compile("\\Resources\\Textures", "tga", e_asset_kind_texture, 1, e_asset_target_ps4,
                                    "BF-textures-tga.bf", true);
    EXPECT_NE(out.find("Processing "), std::string::npos);
    EXPECT_NE(out.find("Compressing '"), std::string::npos);
    EXPECT_TRUE(Exists("my project/Temp/PS4/GNM/Resources/Textures/hero.gnf"));
    EXPECT_EQ(ReadText("my project/Temp/PS4/GNM/Resources/Textures/sky.gnf"), "already convertedTaCompress\n");
    // The compressed sibling has been moved over the texture, so nothing is left under the
    // temporary name.
    EXPECT_FALSE(Exists("my project/Temp/PS4/GNM/Resources/Textures/sky.gnf.tacompressed"));
    EXPECT_FALSE(Exists("my project/Temp/PS4/GNM/Resources/Textures/notes.txt"));
    // The name records the file that was really found, while the key is made with the row's
    // extension. The copied sky.gnf is therefore found as "sky.tga", the same way as if it had
    // been converted from a TGA.
    const std::vector<SEntry> expected = {
        {Source("\\Resources\\Textures\\hero.tga"), KeyOf("hero.tga")},
        {Source("\\Resources\\Textures\\sky.gnf"), KeyOf("sky.tga")},
    };
    EXPECT_EQ(BigFileEntries("BF-textures-tga.bf"), expected);
    // The converted texture and the copied one are compressed, each into a
    // sibling that then replaces it (the compressor refuses to write over
    // its input).
    std::vector<SRun> compressions;
    for (const SRun& run : Runs())
        if (run[0] == "TaCompress")
            compressions.push_back(run);
    // Fatal, because the lines after it index into the list.
    ASSERT_EQ(compressions.size(), 2u);
    EXPECT_EQ(compressions[0][1] + ".tacompressed", compressions[0][2]);
    EXPECT_EQ(EngineSpelling(compressions[0][1]), EngineSpelling(m_compiled + "/Resources/Textures/hero.gnf"));
    EXPECT_FALSE(CTaProcess::CheckForErrors());
}

TEST_F(TaAssetFoldersTest, OnlyTheTargetsThatCompressCompressAndNeverAMissingOrCompressedOutput)
{
    // One target with its converter, the recipe for the fake tool, and the number of compressor
    // runs expected for a single texture.
    struct SCase
    {
        ETaAssetTarget Target;
        const char* Tool;
        const char* Recipe;
        const char* Output;
        size_t Compressions;
    };
    // The numbers in a recipe are argument positions. In "-i in -o out" the input is argument 2
    // and the output argument 4, hence "copy 2 4"; the PS4 converter takes its output as argument
    // 8. The last row writes no file, so there is nothing to compress even though its target
    // compresses.
    const SCase cases[] = {
        {e_asset_target_ps4, "orbis-image2gnf", "copy 2 8\n", "hero.gnf", 1},
        {e_asset_target_ps_vita, "PsVita/psp2gxt", "copy 2 4\n", "hero.gxt", 0},
        {e_asset_target_3ds, "3DS/ctr_TexturePackager32", "copy 2 4\n", "hero.ctpk", 0},
        {e_asset_target_ps4, "orbis-image2gnf", "exit 3\n", "hero.gnf", 0},  // failed: nothing written
    };
    fs::create_directories(m_tools / "PsVita");
    fs::create_directories(m_tools / "3DS");
    LinkFakeTool(m_tools, "PsVita/psp2gxt", "copy 2 4\n");
    LinkFakeTool(m_tools, "3DS/ctr_TexturePackager32", "copy 2 4\n");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Tool);
        // Removes the outputs and the big file of the previous case, so that each case starts with
        // a missing output and its converter has to run.
        fs::remove_all(m_compiled);
        fs::create_directories(m_compiled + "/Resources");
        // The log grows across runs; removing it makes the count below belong to this case alone.
        fs::remove(m_root / "tools.log");
        fs::remove(m_tools / (std::string(c.Tool) + ".fake"));
        WriteFileText(m_tools / (std::string(c.Tool) + ".fake"), c.Recipe);
        WriteText("my project/Generic/Resources/Textures/hero.tga", std::string(16, 't') + "\x18t");
        Compile("\\Resources\\Textures", "tga", e_asset_kind_texture, 1, c.Target, "BF-textures-tga.bf", true);
        size_t compressions = 0;
        for (const SRun& run : Runs())
            compressions += run[0] == "TaCompress";
        EXPECT_EQ(compressions, c.Compressions);
    }
    // An old output that an earlier run compressed is not compressed again
    // when the converter fails to replace it.
    fs::remove(m_root / "tools.log");
    // The converter still has the failing recipe of the last case, so the old file stays in place
    // during the next run. Inserting a case after that one would change what is tested here.
    WriteText("my project/Temp/PS4/GNM/Resources/Textures/hero.gnf", "TACOMPRESSED old");
    // File times can be coarse. The pause makes the source clearly newer than the output, so that
    // a conversion is really attempted.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WriteText("my project/Generic/Resources/Textures/hero.tga", std::string(16, 'n') + "\x18n");
    Compile("\\Resources\\Textures", "tga", e_asset_kind_texture, 1, e_asset_target_ps4, "BF-textures-tga.bf", true);
    for (const SRun& run : Runs())
        EXPECT_NE(run[0], "TaCompress");
    EXPECT_TRUE(CTaProcess::CheckForErrors());
}

TEST_F(TaAssetFoldersTest, MeshEntriesLoseTheirExtensionAndTargetFoldersOverrideOrAddForTheirTargetOnly)
{
    WriteText("my project/Generic/Resources/Meshes/hero.mesh", "generic hero");
    WriteText("my project/Generic/Resources/Meshes/tree.mesh", "generic tree");
    WriteText("my project/Generic/Resources/Meshes/PS3/hero.mesh", "ps3 hero");
    WriteText("my project/Generic/Resources/Meshes/PS3/rock.mesh", "ps3 rock");
    fs::create_directories(m_compiled + "/Resources");

    // The target argument alone selects the override folder and the byte order; the path of the
    // compiled folder has no part in it, although it names another platform here.
    Compile("\\Resources\\Meshes", "mesh", e_asset_kind_script_tree, 1, e_asset_target_ps3, "BF-mesh.bf", false);
    // An overriding source takes the position of the generic one it replaces, so hero stays first.
    // A source that exists only for the target, here rock, follows after all generic ones.
    const std::vector<SEntry> ps3 = {
        {Source("\\Resources\\Meshes\\PS3\\hero.mesh"), KeyOf("hero")},
        {Source("\\Resources\\Meshes\\tree.mesh"), KeyOf("tree")},
        {Source("\\Resources\\Meshes\\PS3\\rock.mesh"), KeyOf("rock")}, // target-only sources last
    };
    EXPECT_EQ(BigFileEntries("BF-mesh.bf", true), ps3);
    // The override is written to the ordinary output path, without the PS3 folder, so the output's
    // place does not tell which source it came from.
    EXPECT_EQ(ReadText("my project/Temp/PS4/GNM/Resources/Meshes/hero.mesh"), "ps3 heroTaScriptTreeConverter\n");
    const std::vector<SRun> runs = Runs();
    // Three runs for four sources: the generic hero is replaced before conversion and is not
    // converted at all.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0][3], "BE");

    // Both targets write to the same output paths here. If the PS3 outputs stayed, they would be
    // newer than the generic sources and would be taken as current for the PS4.
    fs::remove_all(m_compiled + "/Resources/Meshes");
    fs::remove(m_compiled + "/BF-mesh.bf");
    Compile("\\Resources\\Meshes", "mesh", e_asset_kind_script_tree, 1, e_asset_target_ps4, "BF-mesh.bf", false);
    const std::vector<SEntry> ps4 = {
        {Source("\\Resources\\Meshes\\hero.mesh"), KeyOf("hero")},
        {Source("\\Resources\\Meshes\\tree.mesh"), KeyOf("tree")},
    };
    EXPECT_EQ(BigFileEntries("BF-mesh.bf"), ps4);
    EXPECT_EQ(ReadText("my project/Temp/PS4/GNM/Resources/Meshes/hero.mesh"), "generic heroTaScriptTreeConverter\n");
}

TEST_F(TaAssetFoldersTest, RecursiveRowsSkipEveryTargetFolderAndMirrorTheOthers)
{
    // These cover the cases of a recursive scan: a file with an override beside it, folders of
    // other targets at two depths, and an ordinary subfolder that must be entered.
    for (const char* level : {"Town/town.level", "Town/dx9/old.level", "Linux/l.level", "Town/PS3/town.level",
                              "Town/Inner/inner.level"})
        WriteText(std::string("my project/Generic/Levels/") + level, level);
    // Scan mode 0 walks the subfolders. For the PS3 the generic town.level gives way to the one in
    // Town/PS3, and the files below dx9 and Linux are left out, which leaves two entries.
    Compile("\\Levels", "level", e_asset_kind_script_tree, 0, e_asset_target_ps3, "BF-level.bf", false);
    const std::vector<SEntry> expected = {
        {Source("\\Levels\\Town\\PS3\\town.level"), KeyOf("town")},
        {Source("\\Levels\\Town\\Inner\\inner.level"), KeyOf("inner")},
    };
    const std::vector<SEntry> got = BigFileEntries("BF-level.bf", true);
    ASSERT_EQ(got.size(), 2u);
    // Compared without regard to order, because the order in which a file system lists folders is
    // not fixed.
    EXPECT_EQ(std::multiset<std::string>({got[0].Name, got[1].Name}),
              std::multiset<std::string>({expected[0].Name, expected[1].Name}));
    EXPECT_TRUE(fs::is_directory(m_compiled + "/Levels/Town/Inner"));
    // Skipped folders are not even created as empty ones among the outputs.
    EXPECT_FALSE(fs::exists(m_compiled + "/Levels/Town/dx9"));
    EXPECT_FALSE(fs::exists(m_compiled + "/Levels/Linux"));
}

TEST_F(TaAssetFoldersTest, ASecondRunDoesNothingAndEachChangeForcesExactlyItsWork)
{
    WriteText("my project/Generic/Resources/Meshes/a.mesh", "a");
    WriteText("my project/Generic/Resources/Meshes/b.mesh", "b");
    fs::create_directories(m_compiled + "/Resources");
    // Every step below goes through this, so Runs holds only the work of the latest call. The
    // steps build on each other: each one starts from the up-to-date state that the previous one
    // left behind.
    auto run = [&]() {
        fs::remove(m_root / "tools.log");
        return Compile("\\Resources\\Meshes", "mesh", e_asset_kind_script_tree, 1, e_asset_target_ps4, "BF-mesh.bf",
                       false);
    };
    std::string out = run();
    EXPECT_NE(out.find("WRITING BIGFILE"), std::string::npos);
    out = run();
    EXPECT_EQ(out.find("Processing"), std::string::npos) << out;
    EXPECT_EQ(out.find("WRITING BIGFILE"), std::string::npos) << out;
    // With everything current no tool is started at all, not even to check a file.
    EXPECT_TRUE(Runs().empty());

    // A deleted output is converted again, alone, and the big file follows.
    fs::remove(m_compiled + "/Resources/Meshes/b.mesh");
    out = run();
    ASSERT_EQ(Runs().size(), 1u);
    // Argument 2 is the output path exactly as the compiler built it, with the backslashes of the
    // folder text.
    EXPECT_EQ(Runs()[0][2], m_compiled + "\\Resources\\Meshes\\b.mesh");
    EXPECT_NE(out.find("WRITING BIGFILE"), std::string::npos);

    // A touched source, written right after its output, is converted again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WriteText("my project/Generic/Resources/Meshes/a.mesh", "a2");
    out = run();
    ASSERT_EQ(Runs().size(), 1u);
    EXPECT_EQ(Runs()[0][1], m_generic + "\\Resources\\Meshes\\a.mesh");

    // A newer compiler program makes every output of its records old.
    Touch("tools folder/TaAssetCompiler", 100);
    CTaAssetConverterTable::GetInstance().UpdateReferenceTimes();
    out = run();
    EXPECT_EQ(Runs().size(), 2u);
}

TEST_F(TaAssetFoldersTest, TemplatesAndShaderLibrariesAreDependencies)
{
    CTaArray<TaFindFile> dependencies;
    WriteText("my project/Generic/Game/gamerules.templates", "t");
    // Three files are derived from the one path: the level and the templates beside it, then the
    // shared templates in the game folder. The order is fixed, and the given file itself does not
    // have to exist.
    ASSERT_TRUE(CollectDependencies("Generic\\Levels\\L1\\L1.gamerules", dependencies));
    ASSERT_EQ(dependencies.GetCount(), 3);
    EXPECT_STREQ(dependencies[0].GetPath().GetText(), "Generic\\Levels\\L1\\L1.level");
    EXPECT_STREQ(dependencies[1].GetPath().GetText(), "Generic\\Levels\\L1\\L1.templates");
    EXPECT_STREQ(dependencies[2].GetPath().GetText(), ".\\Generic\\Game\\gamerules.templates");
    // A dependency that does not exist stays in the list with the time 0, which is older than any
    // output and so forces nothing. The third one is found because the working folder is the
    // project folder.
    EXPECT_EQ(dependencies[0].GetFileTime(), 0u);
    EXPECT_NE(dependencies[2].GetFileTime(), 0u);

    // A newer file below Shaders\lib is the dependency of every shader.
    WriteText("my project/Generic/Resources/Shaders/lib/old.fxh", "o");
    // Made older on purpose, so that the newest file is the one in the subfolder. This shows that
    // the search goes below lib and does not stop at the first file.
    Touch("my project/Generic/Resources/Shaders/lib/old.fxh", -10);
    WriteText("my project/Generic/Resources/Shaders/lib/deep/new.fxh", "n");
    CTaArray<TaFindFile> shader;
    ASSERT_TRUE(CollectDependencies((m_generic + "\\Resources\\Shaders\\water.fx").c_str(), shader));
    // One entry stands for the whole library: if the newest file does not make an output old, none
    // of the others can.
    ASSERT_EQ(shader.GetCount(), 1);
    EXPECT_NE(std::string(shader[0].GetPath().GetText()).find("new.fxh"), std::string::npos);
    CTaArray<TaFindFile> none;
    EXPECT_FALSE(CollectDependencies((m_generic + "\\Resources\\Meshes\\a.mesh").c_str(), none));
    // The extension is matched in any letter case, while the derived templates name always gets
    // the same lower-case extension.
    EXPECT_TRUE(CollectDependencies((m_generic + "\\Game\\units.XML").c_str(), none));
    EXPECT_STREQ(none[0].GetPath().GetText(), ".\\Generic\\Game\\units.templates");

    // A newer ".templates" forces the game XML of its name, and only it.
    WriteText("my project/Generic/Game/units.xml", "u");
    WriteText("my project/Generic/Game/other.xml", "o");
    // The first run creates both outputs. Its log is dropped, so that the count below shows only
    // what the new templates file forces.
    Compile("\\Game", "xml", e_asset_kind_game_xml, 0, e_asset_target_ps4, "BF-game-xml.bf", false);
    fs::remove(m_root / "tools.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WriteText("my project/Generic/Game/units.templates", "new");
    Compile("\\Game", "xml", e_asset_kind_game_xml, 0, e_asset_target_ps4, "BF-game-xml.bf", false);
    const std::vector<SRun> runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    // The dependency is also handed to the converter as its last argument, in the relative
    // spelling, which works only when the tool runs from the project folder.
    EXPECT_EQ(runs[0], (SRun{"TaScriptTreeConverter", m_generic + "\\Game\\units.xml",
                             m_compiled + "\\Game\\units.xml", "LE",
                             ".\\Generic\\Game\\units.templates"}));
}

TEST_F(TaAssetFoldersTest, MaxShadersAreNeverConvertedAndTheBigFileWarnsAboutThem)
{
    // Linked without a recipe, so the compiler is logged but writes nothing. That is why water.fx
    // never gets an output and stays out of the big file in both runs below.
    LinkFakeTool(m_tools, "fxc_360");
    WriteText("my project/Generic/Resources/Shaders/water.fx", "w");
    WriteText("my project/Generic/Resources/Shaders/lit_MAX.fx", "m");
    WriteText("my project/Generic/Resources/Shaders/WATER2.FX", "upper");
    fs::create_directories(m_compiled + "/Resources");
    const std::string out =
        Compile("\\Resources\\Shaders", "fx", e_asset_kind_shader, 1, e_asset_target_xbox360, "BF-fx.bf", true);
    const std::vector<SRun> runs = Runs();
    // Only water.fx is compiled: lit_MAX.fx is left out for its name and WATER2.FX for the
    // upper-case spelling of its extension.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0][0], "fxc_360");
    EXPECT_EQ(runs[0].back(), m_generic + "/Resources/Shaders/water.fx"); // outside programs read "/" paths
    EXPECT_NE(out.find("WARNING: File '" + m_compiled + "/Resources/Shaders/lit_MAX.fxb' not created; will not be in bigfile\n"),
              std::string::npos)
        << out;
    // An output that exists is packed, under its name with the row's extension.
    WriteText("my project/Temp/PS4/GNM/Resources/Shaders/lit_MAX.fxb", "by hand");
    Compile("\\Resources\\Shaders", "fx", e_asset_kind_shader, 1, e_asset_target_xbox360, "BF-fx.bf", true);
    const std::vector<SEntry> entries = BigFileEntries("BF-fx.bf", true);
    // Packing looks at whether an output exists and not at how it came to be, so the file written
    // by hand gets in while the shader without an output does not.
    ASSERT_EQ(entries.size(), 1u);
    // The output ends in .fxb, but the key is made with the row's extension, so the game asks for
    // it as "lit_MAX.fx".
    EXPECT_EQ(entries[0].Key, KeyOf("lit_MAX.fx"));
}

TEST_F(TaAssetFoldersTest, BigFilesAreWrittenBigEndianForXbox360AndPS3AndAnEmptyOneOnlyWhenMissing)
{
    WriteText("my project/Generic/Resources/FSM/a.fsm", "fsm");
    fs::create_directories(m_compiled + "/Resources");
    Compile("\\Resources\\FSM", "fsm", e_asset_kind_plain_copy, 1, e_asset_target_ps4, "le.bf", false);
    // The plain copy is already current from the call before, yet this big file is missing and is
    // therefore written. Both files hold the same entry and can be compared byte by byte.
    Compile("\\Resources\\FSM", "fsm", e_asset_kind_plain_copy, 1, e_asset_target_xbox360, "be.bf", false);
    const Bytes little = ReadBytes("my project/Temp/PS4/GNM/le.bf");
    const Bytes big = ReadBytes("my project/Temp/PS4/GNM/be.bf");
    ASSERT_EQ(little.size(), big.size());
    ASSERT_GE(little.size(), 4u);
    // The reverse range starts at byte 3 and ends at byte 0, so the first number of the big-endian
    // file, read backwards, must equal that of the little-endian one.
    EXPECT_EQ(Bytes(little.begin(), little.begin() + 4), Bytes(big.rbegin() + (big.size() - 4), big.rend()));

    // A missing folder writes an empty big file once; a second run leaves it.
    std::string out = Compile("\\Missing", "x", e_asset_kind_plain_copy, 1, e_asset_target_ps4, "BF-empty.bf", false);
    EXPECT_NE(out.find("WRITING BIGFILE"), std::string::npos);
    EXPECT_TRUE(BigFileEntries("BF-empty.bf").empty());
    out = Compile("\\Missing", "x", e_asset_kind_plain_copy, 1, e_asset_target_ps4, "BF-empty.bf", false);
    // An empty big file is valid and counts as up to date. If it were taken as missing, each run
    // would write it again.
    EXPECT_EQ(out.find("WRITING BIGFILE"), std::string::npos);

    // A big file that cannot be written is a failure of the run.
    bool ok = true;
    // The folder in the big file's path does not exist, so the write fails although the asset
    // itself is fine. The flag starts as true, so a false value can only come from this call.
    out = Compile("\\Resources\\FSM", "fsm", e_asset_kind_plain_copy, 1, e_asset_target_ps4, "no folder\\x.bf", false,
                  &ok);
    EXPECT_NE(out.find("FAILED\n"), std::string::npos);
    EXPECT_FALSE(ok);
}

TEST_F(TaAssetFoldersTest, UserResourcesArePackedAsPlainCopiesNamedAfterTheirType)
{
    // The rows try the attributes one by one. The filter TXT has to match a.txt in spite of the
    // letter case, the element named other has to be passed over, and the two rows on the same
    // folder differ only in how recursive is spelled: "1" turns it on and "TRUE" does not.
    WriteText("my project/Generic/Game/user_resources.xml",
              "<resources>"
              "<resource type=\"docs\" path=\"Extra/Docs\" keep_extension=\"true\" filter=\"TXT\"/>"
              "<other type=\"ignored\" path=\"Extra/Docs\"/>"
              "<resource type=\"flat\" path=\"Extra/Deep\" recursive=\"TRUE\"/>"
              "<resource type=\"deep\" path=\"Extra/Deep\" recursive=\"1\"/>"
              "</resources>");
    WriteText("my project/Generic/Extra/Docs/a.txt", "a");
    WriteText("my project/Generic/Extra/Docs/b.bin", "b");
    WriteText("my project/Generic/Extra/Deep/top.dat", "t");
    WriteText("my project/Generic/Extra/Deep/sub/low.dat", "l");
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(CompileUserResources(e_asset_target_ps4, m_generic.c_str(), m_compiled.c_str()));
    ::testing::internal::GetCapturedStdout();
    // The type names the big file, so "docs" gives BF-docs.bf. The key has the extension because
    // the row asks to keep it; b.bin does not pass the filter.
    EXPECT_EQ(BigFileEntries("BF-docs.bf"),
              (std::vector<SEntry>{{Source("\\Extra\\Docs") + "\\a.txt", KeyOf("a.txt")}}));
    // Without keep_extension the key is made from "top" alone. The file in the subfolder is absent
    // because "TRUE" is not accepted as a yes here.
    EXPECT_EQ(BigFileEntries("BF-flat.bf"), (std::vector<SEntry>{{Source("\\Extra\\Deep") + "\\top.dat", KeyOf("top")}}));
    EXPECT_EQ(BigFileEntries("BF-deep.bf").size(), 2u);
    EXPECT_FALSE(Exists("my project/Temp/PS4/GNM/BF-ignored.bf"));
    EXPECT_EQ(ReadText("my project/Temp/PS4/GNM/Extra/Deep/sub/low.dat"), "l");

    // A wrong root or a file that does not parse does nothing.
    fs::remove_all(m_compiled);
    fs::create_directories(m_compiled);
    for (const char* text : {"<other><resource type=\"x\"/></other>", "<resources><resource", ""})
    {
        // The texts have a foreign root element, an element that is cut off, and no content at
        // all. Each call must still report success, since a project without usable user resources
        // is not an error.
        WriteText("my project/Generic/Game/user_resources.xml", text);
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(CompileUserResources(e_asset_target_ps4, m_generic.c_str(), m_compiled.c_str()));
        ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(fs::is_empty(m_compiled)) << text;
    }
}

// Every converter that starts a child, with its argument vector.
TEST_F(TaAssetFoldersTest, ConvertersStartTheirProgramsWithTheseArguments)
{
    // The folders have spaces in their names, so an argument that was not passed as a whole would
    // show up as two in the log.
    const std::string src = Path("in dir/water.fx");
    const std::string out = Path("out dir/water.fxb");
    const std::string level = "C:\\G x\\Levels\\L1\\L1.gamerules";
    // One converter with its two paths and the exact runs expected from it. An empty list means
    // that the converter must not start a program.
    struct SCase
    {
        ETaAssetConverter Converter;
        std::string Source;
        std::string Output;
        std::vector<SRun> Runs;
    };
    const std::string ops = "/Tfx_5_0";
    // Some rows hold rules that are easy to miss. The desktop and Xbox One shader converters run
    // twice, once for a "_debug" file. vagconv2 gets the output's folder with forward slashes and
    // not the file. In the last row the first ".gamerules" of the path is replaced, which is the
    // one in the folder's name: "C:\A.gamerules\b.gamerules" becomes "C:\A.level\b.gamerules".
    const SCase cases[] = {
        {e_asset_converter_shader_dx9, src, out,
         {{"fxc_dx9", "/Tfx_2_0", "/DTA_PC=1", "/O0", "/Gec", "/WX", "/Zi", "/Fo" + out + "_debug", src},
          {"fxc_dx9", "/Tfx_2_0", "/DTA_PC=1", "/O3", "/Gec", "/WX", "/Fo" + out, src}}},
        {e_asset_converter_shader_dx11, src, out,
         {{"fxc_dx9", ops, "/DTA_PC=1", "/DTA_DX11=1", "/Zpr", "/O3", "/Gec", "/WX", "/Zi", "/Fo" + out, src},
          {"fxc_dx9", ops, "/DTA_PC=1", "/DTA_DX11=1", "/Zpr", "/Od", "/Gec", "/WX", "/Zi", "/Fo" + out + "_debug", src}}},
        {e_asset_converter_shader_xbox_one, src, out,
         {{"fxc_xone", ops, "/DTA_PC=1", "/DTA_DX11=1", "/Zpr", "/O3", "/Gec", "/WX", "/Zi", "/Fo" + out, src},
          {"fxc_xone", ops, "/DTA_PC=1", "/DTA_DX11=1", "/Zpr", "/Od", "/Gec", "/WX", "/Zi", "/Fo" + out + "_debug", src}}},
        {e_asset_converter_shader_xbox360, src, out, {{"fxc_360", "/Tfxl_3_0", "/XfxPv", "/DTA_X360=1", "/Fo" + out, src}}},
        {e_asset_converter_shader_ps3, src, out, {{"TaFxCompiler", "-fx", "-o", out, src}}},
        {e_asset_converter_shader_dx9, Path("in dir/WATER.FX"), out, {}},
        {e_asset_converter_shader_wii_u, src, out, {}},
        {e_asset_converter_texture_ps_vita, "a b.tga", "a b.gxt", {{"psp2gxt", "-i", "a b.tga", "-o", "a b.gxt"}}},
        {e_asset_converter_texture_3ds, "a.tga", "a.ctpk", {{"ctr_TexturePackager32", "-l", "a.tga", "-o", "a.ctpk"}}},
        {e_asset_converter_sound_wav, "s.wav", "o.wav",
         {{"ffmpeg", "-nostdin", "-y", "-i", "s.wav", "-acodec", "pcm_s16le", "-ac", "1", "-ar", "44100", "o.wav"}}},
        {e_asset_converter_sound_mp3, "s.wav", "o.mp3",
         {{"ffmpeg", "-nostdin", "-y", "-i", "s.wav", "-acodec", "libmp3lame", "-ac", "1", "-ar", "44100", "o.mp3"}}},
        {e_asset_converter_sound_caf, "s.wav", "o.caf",
         {{"ffmpeg", "-nostdin", "-y", "-i", "s.wav", "-acodec", "adpcm_ima_qt", "-ac", "1", "-ar", "44100", "o.caf"}}},
        {e_asset_converter_sound_xma2, "s.wav", "o.xma2",
         {{"xma2encode_360", "s.wav", "/TargetFile", "o.xma2", "/Quality", "70"}}},
        {e_asset_converter_sound_msf, "s.wav", "o.msf",
         {{"MSEnc", "-in", "s.wav", "-atrac3", "1", "-loop", "-out", "o.msf"}}},
        {e_asset_converter_sound_vag, "s.wav", "C:\\o dir\\s.vag", {{"vagconv2", "s.wav", "/T", "C:/o dir"}}},
        {e_asset_converter_nav_mesh, "a b.level", "a.navmesh", {{"TaNavMeshCompile", "a b.level", "a.navmesh"}}},
        {e_asset_converter_nav_mesh_swapped, "a.level", "a.navmesh",
         {{"TaNavMeshCompile", "-swapdata", "a.level", "a.navmesh"}}},
        {e_asset_converter_animation_xml, "C:\\a b\\x.xml", "o.anm", {{"TaFBXImporter", "xml2anm", "C:\\a b\\x.xml", "o.anm"}}},
        {e_asset_converter_script_tree_le, "C:\\a b\\x.mesh", "o.mesh", {{"TaScriptTreeConverter", "C:\\a b\\x.mesh", "o.mesh", "LE"}}},
        {e_asset_converter_script_tree_be, "x.mesh", "o.mesh", {{"TaScriptTreeConverter", "x.mesh", "o.mesh", "BE"}}},
        {e_asset_converter_game_xml_be, "C:\\G\\Game\\units.xml", "o.xml",
         {{"TaScriptTreeConverter", "C:\\G\\Game\\units.xml", "o.xml", "BE", ".\\Generic\\Game\\units.templates"}}},
        {e_asset_converter_level_gui_le, "l.gui", "o.gui",
         {{"TaScriptTreeConverter", "l.gui", "o.gui", "LE", ".\\Generic\\Game\\gui.templates"}}},
        {e_asset_converter_game_file_be, level, "o.game",
         {{"TaGameFileCreator", "C:\\G x\\Levels\\L1\\L1.level", level, "o.game", ".\\Generic\\Game\\gamerules.templates",
           "C:\\G x\\Levels\\L1\\L1.templates", "BE"}}},
        {e_asset_converter_game_file_le, "C:\\A.gamerules\\b.gamerules", "o.game",
         {{"TaGameFileCreator", "C:\\A.level\\b.gamerules", "C:\\A.gamerules\\b.gamerules", "o.game",
           ".\\Generic\\Game\\gamerules.templates", "C:\\A.templates\\b.gamerules", "LE"}}},
    };
    // The two PS Vita programs are looked up under different spellings of their folder, PsVita and
    // psvita. On a file system that tells letter cases apart these are two folders, and both are
    // needed.
    fs::create_directories(m_tools / "PsVita");
    fs::create_directories(m_tools / "3DS");
    fs::create_directories(m_tools / "psvita");
    for (const char* tool : {"fxc_dx9", "fxc_xone", "fxc_360", "TaFxCompiler", "PsVita/psp2gxt",
                             "3DS/ctr_TexturePackager32", "ffmpeg", "xma2encode_360", "MSEnc", "psvita/vagconv2",
                             "TaNavMeshCompile", "TaFBXImporter", "TaGameFileCreator"})
        LinkFakeTool(m_tools, tool);
    // The recipe from SetUp would try to copy sources that do not exist for these rows. Without it
    // the fake tool only logs its arguments.
    fs::remove(m_tools / "TaScriptTreeConverter.fake");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(GetAssetConverterName(c.Converter));
        fs::remove(m_root / "tools.log");
        ::testing::internal::CaptureStdout();
        RunAssetConverter(c.Converter, c.Source.c_str(), c.Output.c_str());
        // A converter may hand its program to a worker and return at once. The log is complete
        // only after the workers are done, and the next case removes it.
        WaitForAllWorkers();
        ::testing::internal::GetCapturedStdout();
        std::vector<SRun> expected = c.Runs;
        // Two programs of one converter can finish in either order, so the expected runs are
        // sorted to match the order in which Runs delivers them.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Runs(), expected);
    }
}

TEST_F(TaAssetFoldersTest, GameFilesAndScriptTreesDeleteTheOutputAndCopyNothing)
{
    // The tool fails without touching a file, so a missing output afterwards can only be the work
    // of the converter itself.
    LinkFakeTool(m_tools, "TaGameFileCreator", "exit 1\n");
    WriteText("L1.gamerules", "rules");
    WriteText("L1.game", "old");
    WriteText("x.mesh", "m");
    WriteText("x.out", "old");
    ::testing::internal::CaptureStdout();
    RunAssetConverter(e_asset_converter_game_file_le, Path("L1.gamerules").c_str(), Path("L1.game").c_str());
    // Replaces the copying recipe from SetUp, which would have written the output, with one that
    // fails.
    fs::remove(m_tools / "TaScriptTreeConverter.fake");
    WriteFileText(m_tools / "TaScriptTreeConverter.fake", "exit 2\n");
    RunAssetConverter(e_asset_converter_script_tree_le, Path("x.mesh").c_str(), Path("x.out").c_str());
    WaitForAllWorkers();
    ::testing::internal::GetCapturedStdout();
    // The old output is gone even though the tool failed. Had it stayed, a later run could take it
    // as the result of the new source.
    EXPECT_FALSE(Exists("L1.game"));
    EXPECT_FALSE(Exists("x.out"));
    EXPECT_TRUE(CTaProcess::CheckForErrors());
}

TEST_F(TaAssetFoldersTest, InProcessConvertersWriteTheseBytes)
{
    // GL shaders copy the ".glfx" file beside the source; the first ".fx"
    // of the path is the one replaced.
    WriteText("dir.fx/water.fx", "hlsl");
    // For "dir.fx/water.fx" the replaced part is in the folder's name, which gives
    // "dir.glfx/water.fx". The file dir.fx/water.glfx is there to show that it is not the one
    // chosen.
    WriteText("dir.glfx/water.fx", "from the folder");
    WriteText("dir.fx/water.glfx", "glsl");
    RunAssetConverter(e_asset_converter_shader_gl, Path("dir.fx/water.fx").c_str(), Path("a.glfxb").c_str());
    EXPECT_EQ(ReadText("a.glfxb"), "from the folder");
    RunAssetConverter(e_asset_converter_shader_gl, Path("dir.fx/water.FX").c_str(), Path("b.glfxb").c_str());
    EXPECT_FALSE(Exists("b.glfxb"));

    // A bottom-up TGA (2 x 2, 24 bits) is written top-down; a top-down one
    // is copied unchanged.
    Bytes tga(18, 0);
    // Header fields by index: 12 is the width, 14 the height, 16 the bits for each pixel and 17
    // the descriptor, whose bit 0x20 marks a top-down image. The remaining fields stay zero.
    tga[12] = 2;
    tga[14] = 2;
    tga[16] = 24;
    tga[17] = 0x08;
    // Two pixels of three bytes make a row of 6 bytes without padding, so bytes 1 to 6 are the
    // first stored row and 7 to 12 the second.
    const Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Bytes bottomUp = tga;
    bottomUp.insert(bottomUp.end(), rows.begin(), rows.end());
    bottomUp.push_back(0xEE); // footer bytes are dropped
    WriteBytes("up.tga", bottomUp);
    RunAssetConverter(e_asset_converter_texture_mobile, Path("up.tga").c_str(), Path("down.tga").c_str());
    Bytes expected = tga;
    // The original 0x08 with the top-down bit 0x20 added. The other bits must be kept, and the two
    // rows below change places as whole rows.
    expected[17] = 0x28;
    const Bytes flipped = {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
    expected.insert(expected.end(), flipped.begin(), flipped.end());
    EXPECT_EQ(ReadBytes("down.tga"), expected);
    // With the bit set the file is already top-down, so it is copied as it is, including the extra
    // byte at its end that the flipped version loses.
    bottomUp[17] = 0x20;
    WriteBytes("top.tga", bottomUp);
    RunAssetConverter(e_asset_converter_texture_mobile, Path("top.tga").c_str(), Path("same.tga").c_str());
    EXPECT_EQ(ReadBytes("same.tga"), bottomUp);
    // A header that announces 12 bytes of pixels with none behind it. The converter has to report
    // this on standard error and leave no output.
    WriteBytes("short.tga", Bytes(tga.begin(), tga.end()));
    ::testing::internal::CaptureStderr();
    RunAssetConverter(e_asset_converter_texture_mobile, Path("short.tga").c_str(), Path("short.out").c_str());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Failed to load the file"), std::string::npos);
    EXPECT_FALSE(Exists("short.out"));

    // PS4 formats by depth.
    for (const auto& c : std::vector<std::pair<uint8_t, std::string>>{
             {8, "BC4Unorm"}, {16, "BC5Unorm"}, {24, "BC1Unorm"}, {32, "BC3Unorm"}, {15, ""}})
    {
        tga[16] = c.first;
        // The format depends on the depth byte alone; a depth without a format, such as 15, gives
        // an empty text and not a default.
        EXPECT_EQ(TaPs4TextureFormat(tga.data(), tga.size()), c.second);
    }
    // The depth byte is at index 16, so it lies just outside data of 16 bytes.
    EXPECT_STREQ(TaPs4TextureFormat(tga.data(), 16), "");
}

TEST(TaBigEndianDataTest, FontMetricsAndSpriteInformationAreSwappedWithinTheirSize)
{
    // Five words, N = 1, two indexes, G = 1, one glyph record, one trailing byte.
    Bytes font = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, // words
                  1, 0, 0xA, 0xB, 0xC, 0xD,                                               // N, indexes
                  1, 0, 0, 0};                                                            // G
    // One glyph record of 24 bytes. The expected result shows its parts: bytes 0 to 15 are four
    // 4-byte words and bytes 16 to 23 are four 2-byte values, each reversed within its own width.
    for (uint8_t b = 0; b < 24; ++b)
        font.push_back(b);
    // A byte that belongs to no field; it has to arrive at the end of the output unchanged.
    font.push_back(0x99);
    std::vector<uint8_t> out;
    ASSERT_TRUE(TaSwapFontMetrics(font.data(), font.size(), out, "f.abc"));
    Bytes expected = {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13, 20, 19, 18, 17,
                      0, 1, 0xB, 0xA, 0xD, 0xC, 0, 0, 0, 1,
                      3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 17, 16, 19, 18, 21, 20, 23, 22, 0x99};
    EXPECT_EQ(out, expected);
    // Counts past the end: a message, no output.
    Bytes tooManyGlyphs = font;
    // Byte 26 is the lowest byte of the glyph count. Three records need 72 bytes, but only 25
    // follow the count.
    tooManyGlyphs[26] = 3;
    Bytes tooManyIndexes = font;
    // The index count becomes 65535, far more than the data holds. The third input in the loop
    // below has 21 bytes and ends in the middle of this count.
    tooManyIndexes[20] = 0xFF;
    tooManyIndexes[21] = 0xFF;
    for (const Bytes& bad : {tooManyGlyphs, tooManyIndexes, Bytes(21, 0)})
    {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(TaSwapFontMetrics(bad.data(), bad.size(), out, "f.abc"));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("f.abc"), std::string::npos);
    }

    // Sprite information: the count field is swapped as stored, the records
    // the size holds are swapped (name unchanged).
    Bytes sprite = {5, 0, 0, 0};
    // Two records of 92 bytes, each with a 64-byte name and seven 4-byte words. The count in front
    // says 5, so a loop that trusted it would read past the end.
    for (int r = 0; r < 2; ++r)
    {
        Bytes record(92, 0);
        record[0] = 'a' + r;
        // Adding the record's number makes the two records differ, so a swap that used the wrong
        // record would be noticed.
        for (int i = 64; i < 92; ++i)
            record[i] = static_cast<uint8_t>(i + r);
        sprite.insert(sprite.end(), record.begin(), record.end());
    }
    sprite.push_back(7); // less than a record: dropped
    ASSERT_TRUE(TaSwapSpriteInfo(sprite.data(), sprite.size(), out, "s.sprite"));
    // The size follows from the two whole records: 4 + 2 * 92 = 188 bytes, without the single byte
    // left over.
    ASSERT_EQ(out.size(), 4u + 2 * 92);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0, 0, 0, 5}));
    EXPECT_EQ(out[4], 'a');
    // The first word holds 64, 65, 66, 67 and is reversed, so 67 now comes first. In the second
    // record every value is one higher, which gives 68.
    EXPECT_EQ(out[4 + 64], 67);
    EXPECT_EQ(out[4 + 67], 64);
    EXPECT_EQ(out[4 + 92 + 64], 68);
    ::testing::internal::CaptureStderr();
    // Three bytes cannot even hold the count field, so the call fails and names the file in its
    // message.
    EXPECT_FALSE(TaSwapSpriteInfo(sprite.data(), 3, out, "s.sprite"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("s.sprite"), std::string::npos);
}

} // namespace ta_asset_compiler_test

namespace ta_asset_compiler_test
{

// Has its own small fixture because these converters work inside the process: they need a
// temporary folder, but no tools, converter table or log.
class TaSkeletonAssetTest : public TempFolderTest
{
protected:
    TaSkeletonAssetTest() : TempFolderTest("ta_skeleton_asset_") {}
};

TEST_F(TaSkeletonAssetTest, SkeletonAnimationsBecomeAssetImagesWithSwappedKeysAndRoot)
{
    // One bone, one key of 44 bytes 0..43.
    Bytes skeleton = {1, 0, 0, 0, 1, 0, 0, 0};
    // The values 0 to 43 make every byte's position visible, so a word that was reversed or moved
    // can be recognized in the image.
    for (uint8_t b = 0; b < 44; ++b)
        skeleton.push_back(b);
    WriteBytes("a.skelanim", skeleton);
    // The second value is the expected first byte of the root's reference, where the images of the
    // two consoles differ.
    for (const auto& c : std::vector<std::pair<ETaAssetConverter, uint8_t>>{
             {e_asset_converter_skeleton_animation_ps3, 0x80}, {e_asset_converter_skeleton_animation_xbox360, 0}})
    {
        SCOPED_TRACE(GetAssetConverterName(c.first));
        // Removes the image of the previous pass, so that a converter that writes nothing cannot
        // pass with the other one's file.
        fs::remove(m_root / "a.out");
        RunAssetConverter(c.first, Path("a.skelanim").c_str(), Path("a.out").c_str());
        const Bytes image = ReadBytes("a.out");
        // The smallest possible image: a 36-byte header, the 12-byte root, one 4-byte relocation
        // and 44 bytes of keys. It is fatal because the ranges below would otherwise reach past
        // the end.
        ASSERT_GE(image.size(), 36u + 12 + 4 + 44);
        EXPECT_EQ(Bytes(image.begin(), image.begin() + 4), (Bytes{0, 0x0A, 0x55, 0x37}));
        // The root: the block's reference (tagged for PS3), B and K, big-endian.
        EXPECT_EQ(Bytes(image.begin() + 36, image.begin() + 48),
                  (Bytes{c.second, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}));
        // One relocation, the root's first field, then the keys with every
        // word reversed, 16-byte aligned.
        EXPECT_EQ(Bytes(image.begin() + 48, image.begin() + 52), (Bytes{0, 0, 0, 0}));
        // The keys are found from the end of the image, because padding may stand in front of
        // them: the relocation ends at 52, and the next multiple of 16 is 64. Their 44 bytes are
        // padded to 48 as well.
        const size_t keys = image.size() - 48; // the main area is 48 bytes: 44 and padding
        EXPECT_EQ(keys % 16, 0u);
        EXPECT_EQ(Bytes(image.begin() + static_cast<std::ptrdiff_t>(keys), image.begin() + static_cast<std::ptrdiff_t>(keys) + 8),
                  (Bytes{3, 2, 1, 0, 7, 6, 5, 4}));
    }
    // Counts that do not fit the size: a message, no output.
    skeleton[0] = 2;
    // The first count is now 2, so 2 * 1 * 44 = 88 bytes of keys are announced while the file
    // still holds 44.
    WriteBytes("bad.skelanim", skeleton);
    ::testing::internal::CaptureStderr();
    RunAssetConverter(e_asset_converter_skeleton_animation_ps3, Path("bad.skelanim").c_str(), Path("bad.out").c_str());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("bad.skelanim"), std::string::npos);
    EXPECT_FALSE(Exists("bad.out"));
}

} // namespace ta_asset_compiler_test
