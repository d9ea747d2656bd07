// The settings, sprite-bank and downscale phases: the argument vectors each
// tool receives (logged by the fake tool standing in for it), the sprite
// groups, the second downscale pass reading the first one's outputs, and
// paths with blanks arriving whole. Last, the same phases with the real
// texture packer and downscaler.
#include "TaAssetCompilerToolsFolder.h"

#include "TaAssetCompilation/TaAssetConverterTable.h"
#include "TaAssetCompilation/TaSettingsAndSprites.h"
#include "TaAssetCompilation/TaWorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace ta_asset_compiler_test
{

using namespace ta_test_support;

// Checks that a name is cut just after its first dot, the dot staying in the group, and that
// groups differing only in case collapse into the one met first. A name without a dot stays whole
// and is neither folded nor deduplicated.
TEST(TaSpriteGroupsTest, NamesUpToTheirFirstDotFormOneBank)
{
    struct SCase
    {
        std::vector<const char*> Names;
        std::vector<const char*> Groups;
    };
    // In the first row "Hero.jump" gives "Hero."; "hero.idle" and "hero.run" give "hero.", which
    // equals it apart from case, so the first spelling stands for the three. "a.b.c" is cut at its
    // first dot, not its last, so it shares "a." with "a.x". A leading dot gives the group ".".
    const SCase cases[] = {
        {{"Hero.jump", "hero.idle", "hero.run", "logo"}, {"Hero.", "logo"}},
        {{"a.b.c", "a.x", "A.y"}, {"a."}},
        {{"logo", "logo", "LOGO"}, {"logo", "logo", "LOGO"}}, // names without a dot stand as they are
        {{".hidden", "x."}, {".", "x."}},
        {{}, {}},
    };
    for (const SCase& c : cases)
    {
        CTaArray<TTaString<char>> names;
        for (const char* name : c.Names)
            names.Add(name);
        CTaArray<TTaString<char>> groups;
        TaGetSpriteGroups(names, groups);
        // Copied into std::string so that the comparison is by content; the order of the groups
        // counts too.
        std::vector<std::string> got;
        for (int32_t i = 0; i < groups.GetCount(); ++i)
            got.push_back(groups[i].GetText());
        EXPECT_EQ(got, std::vector<std::string>(c.Groups.begin(), c.Groups.end()));
    }
}

// Each path is checked twice: against the exact quoted text, then by splitting that text as a
// command line and expecting the original path back as one argument.
TEST(TaSpriteGroupsTest, PathsAreQuotedWithTheirLastBackslashDoubled)
{
    // Under the Windows command-line rules a backslash before the closing quote would escape it
    // and the argument would run on into the next one, so the last one is doubled. Backslashes
    // inside the path stand before ordinary characters and stay single. An empty path still needs
    // its pair of quotes, or the argument would vanish and shift those after it.
    const char* const cases[][2] = {
        {"C:\\a b\\Settings\\EventSystem\\", "\"C:\\a b\\Settings\\EventSystem\\\\\""},
        {"/p/Generic\\Settings", "\"/p/Generic\\Settings\""},
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
    };
    for (const auto& c : cases)
    {
        const TTaString<char> quoted = TaQuotePathArgument(c[0]);
        EXPECT_STREQ(quoted.GetText(), c[1]);
        const std::vector<std::string> back = TaOsSplitCommandLine(quoted.GetText());
        // Asserted rather than expected because back[0] is read next; a failure ends the test with
        // the remaining cases not run.
        ASSERT_EQ(back.size(), 1u) << c[0];
        EXPECT_EQ(back[0], c[0]);
    }
}

// Gives each test a project and a tools folder whose paths contain blanks, a log for the fake
// tools and a cleared error flag. A test then links its tools and initializes the converter table
// before it calls a phase.
class TaSettingsAndSpritesTest : public TempFolderTest
{
protected:
    TaSettingsAndSpritesTest() : TempFolderTest("ta_asset_phases_") {}

    void SetUp() override
    {
        // The base class goes first, since the paths below are built from m_root and Path.
        TempFolderTest::SetUp();
        m_tools = m_root / "tools folder";
        // The tests append backslash paths to these two strings, as the phases receive them, and
        // look for the results with forward slashes.
        m_generic = Path("my project/Generic");
        m_compiled = Path("my project/Temp/Windows/DX9");
        fs::create_directories(m_generic);
        fs::create_directories(m_compiled);
        // Something for the event compiler (a project without it skips it).
        fs::create_directories(m_generic + "/Settings/EventSystem/Events");
        std::ofstream(m_generic + "/Settings/EventSystem/Events/events.xml") << "<events/>\n";
        // The fake tools find their log through this environment variable. It is held by pointer
        // so that TearDown can end its scope before the base class is torn down.
        m_log = std::make_unique<CScopedEnvironment>("TA_FAKE_TOOL_LOG", Path("tools.log").c_str());
        // The error flag is shared by the whole process, so one raised by an earlier test would
        // otherwise show up here.
        CTaProcess::ClearErrors();
        ::testing::internal::CaptureStdout(); // the slots' echo lines
    }
    // The stdout capture started in SetUp has to be ended here: googletest allows one capture at a
    // time, and the next SetUp starts another.
    void TearDown() override
    {
        ::testing::internal::GetCapturedStdout();
        CTaProcess::ClearErrors();
        m_log.reset();
        TempFolderTest::TearDown();
    }

    // A recipe tells a fake tool what to do besides logging. The numbers in "copy 1/2 3/2" are
    // argument positions: with the arguments full, "b.TGA", half and 2, the tool copies full/b.TGA
    // to half/b.TGA. An empty recipe leaves a tool that just logs its run.
    void UseFakeTools(const std::string& downscalerRecipe = "copy 1/2 3/2\n", const std::string& converterRecipe = "")
    {
        LinkFakeTool(m_tools, "TaGameEventCompiler");
        LinkFakeTool(m_tools, "TaScriptTreeConverter", converterRecipe);
        LinkFakeTool(m_tools, "TaTexturePacker");
        LinkFakeTool(m_tools, "TaTextureDownscaler", downscalerRecipe);
        // The table is one shared instance, so it is pointed at this test's folders before a phase
        // runs. The target platform is set separately, by the tests that compile settings.
        CTaAssetConverterTable::GetInstance().Initialize(m_tools.string().c_str(), m_generic.c_str());
    }

    // Each run is the tool's name followed by its arguments, in the order logged. A removed log
    // reads as no runs, which the sprite test relies on.
    std::vector<SRun> Runs() const { return ReadRuns(m_root / "tools.log"); }
    // Returns by value; the temporary lives until the end of the calling expression, so it can be
    // handed straight to a phase.
    TTaString<char> Generic(const char* below) const { return (m_generic + below).c_str(); }

    fs::path m_tools;
    std::string m_generic;
    std::string m_compiled;
    std::unique_ptr<CScopedEnvironment> m_log;
};

TEST_F(TaSettingsAndSpritesTest, SettingsToolsGetTheirArgumentsWithTheTargetsByteOrder)
{
    UseFakeTools();
    struct SCase
    {
        CTaCompiler::EPlatform Platform;
        const char* Name;
        const char* ByteOrder;
    };
    // Xbox360 is the big-endian case; Windows and 3DS both expect "LE", so a byte order fixed to
    // one value would fail one of the rows.
    for (const SCase& c : {SCase{CTaCompiler::e_platform_windows, "Windows", "LE"},
                           SCase{CTaCompiler::e_platform_xbox360, "Xbox360", "BE"},
                           SCase{CTaCompiler::e_platform_3ds, "3DS", "LE"}})
    {
        SCOPED_TRACE(c.Name);
        // Runs add to the same log, so without this the second platform would also see the three
        // runs of the first.
        fs::remove(m_root / "tools.log");
        const std::string output = m_compiled + "\\Settings";
        CTaAssetConverterTable::GetInstance().SetPlatform(c.Platform);
        CompileSettings(Generic("\\Settings"), output.c_str());
        // The comparison covers the order of the runs as well as their arguments. The event
        // compiler is given the platform's name, the converter its byte order. The event folder
        // ends in a backslash, the case for which quoting doubles the last one; if that went
        // wrong, the output path would merge into this argument.
        const std::vector<SRun> expected = {
            {"TaGameEventCompiler", m_generic + "\\Settings\\EventSystem\\", output, c.Name},
            {"TaScriptTreeConverter", m_generic + "\\Settings\\InputActions\\configuration.xml",
             output + "\\inputs.sml", c.ByteOrder},
            {"TaScriptTreeConverter", m_generic + "\\Settings\\sounds.xml", output + "\\sounds.sml", c.ByteOrder},
        };
        EXPECT_EQ(Runs(), expected);
        EXPECT_TRUE(fs::is_directory(m_compiled + "/Settings"));
        EXPECT_FALSE(CTaProcess::CheckForErrors());
    }
}

// A new project has no stats, events, achievements, leaderboards or Steam
// settings: the event compiler, which refuses an empty folder, is not run and
// the settings compile without an error.
TEST_F(TaSettingsAndSpritesTest, WithoutEventSettingsTheEventCompilerIsNotRun)
{
    UseFakeTools();
    // Takes away the events that SetUp wrote, which the other settings tests need for the event
    // compiler to run.
    fs::remove_all(m_generic + "/Settings/EventSystem/Events");
    fs::create_directories(m_generic + "/Settings/EventSystem");
    // The folder is left with a file that is no event setting, so the decision has to rest on what
    // the folder holds and not on whether it is there or empty.
    std::ofstream(m_generic + "/Settings/EventSystem/README.txt") << "events go here\n";
    CTaAssetConverterTable::GetInstance().SetPlatform(CTaCompiler::e_platform_linux);
    const std::string output = m_compiled + "\\Settings";
    CompileSettings(Generic("\\Settings"), output.c_str());
    const std::vector<SRun> runs = Runs();
    // Keeps the loop below from passing merely because nothing ran.
    EXPECT_FALSE(runs.empty()) << "the other settings steps ran";
    for (const SRun& run : runs)
        EXPECT_NE("TaGameEventCompiler", run.empty() ? std::string() : run[0]);
    EXPECT_FALSE(CTaProcess::CheckForErrors());
}

TEST_F(TaSettingsAndSpritesTest, AFailingSettingsToolRaisesTheErrorFlagAndThePhaseGoesOn)
{
    // The first argument repeats the default recipe, since C++ cannot skip it to reach the second.
    // Both converter runs then write to stderr and exit with 2, while the event compiler still
    // succeeds.
    UseFakeTools("copy 1/2 3/2\n", "stderr cannot read configuration.xml\nexit 2\n");
    CTaAssetConverterTable::GetInstance().SetPlatform(CTaCompiler::e_platform_linux);
    CompileSettings(Generic("\\Settings"), (m_compiled + "\\Settings").c_str());
    EXPECT_TRUE(CTaProcess::CheckForErrors());
    const std::vector<SRun> runs = Runs();
    // Three runs show that the phase went on: the event compiler, the first failing conversion and
    // the second one after it.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0][0], "TaGameEventCompiler");
}

TEST_F(TaSettingsAndSpritesTest, SpritesSharingTheTextBeforeTheirFirstDotFormOneBank)
{
    UseFakeTools();
    // The extension is matched without regard to case, so "hero.run.TGA" counts as a sprite, while
    // "notes.txt" and the extensionless "readme" must not form banks.
    for (const char* name : {"hero.idle.tga", "hero.run.TGA", "Hero.jump.tga", "logo.tga", "notes.txt", "readme"})
        WriteText(std::string("my project/Generic/Resources/Sprites/") + name, name);
    // A folder whose name ends in .tga must not be taken for a sprite, or a third bank named
    // "folder" would be packed.
    fs::create_directories(Path("my project/Generic/Resources/Sprites/folder.tga"));
    // The XboxOne folder below this one is left out on purpose: PackSprites has to create it, as
    // checked further down.
    fs::create_directories(Path("my project/Generic/Resources/SpritesTemp"));

    const std::string sprites = m_generic + "\\Resources\\Sprites";
    const std::string banks = m_generic + "\\Resources\\SpritesTemp\\XboxOne";
    PackSprites(sprites.c_str(), banks.c_str(), e_asset_target_xbox_one);
    // Listed by name, "Hero.jump" comes first and spells the group.
    const std::vector<SRun> expected = {
        {"TaTexturePacker", sprites, "Hero.", "XboxOne", banks},
        {"TaTexturePacker", sprites, "logo", "XboxOne", banks},
    };
    EXPECT_EQ(Runs(), expected);
    EXPECT_TRUE(fs::is_directory(Path("my project/Generic/Resources/SpritesTemp/XboxOne")));
    EXPECT_FALSE(CTaProcess::CheckForErrors());

    // No sprite folder: no run, nothing reported.
    fs::remove(m_root / "tools.log");
    // The output folder already exists by now, so the missing source folder alone decides that no
    // tool runs.
    PackSprites(Generic("\\Resources\\Missing"), banks.c_str(), e_asset_target_xbox_one);
    EXPECT_TRUE(Runs().empty());
    EXPECT_FALSE(CTaProcess::CheckForErrors());
}

TEST_F(TaSettingsAndSpritesTest, TheSecondDownscaleReadsTheFirstOnesOutputs)
{
    UseFakeTools();
    // Each file holds one line because the fake downscaler adds its own name to every copy, which
    // makes the number of passes countable.
    WriteText("my project/Generic/Resources/Sprites/a sprite.tga", "A\n");
    WriteText("my project/Generic/Resources/Sprites/b.TGA", "B\n");
    WriteText("my project/Generic/Resources/Sprites/c.png", "C\n");
    const std::string full = m_generic + "\\Resources\\Sprites";
    const std::string half = m_generic + "\\Resources\\Sprites_on_2";
    const std::string quarter = m_generic + "\\Resources\\Sprites_on_4";
    // The order matters: the second call lists the folder that the first one fills, so the first
    // call's tools must have finished by the time it returns.
    DownscaleSprites(full.c_str(), half.c_str(), 2);
    DownscaleSprites(half.c_str(), quarter.c_str(), 2);

    const std::vector<SRun> expected = {
        {"TaTextureDownscaler", full, "a sprite.tga", half, "2"},
        {"TaTextureDownscaler", full, "b.TGA", half, "2"},
        {"TaTextureDownscaler", half, "a sprite.tga", quarter, "2"},
        {"TaTextureDownscaler", half, "b.TGA", quarter, "2"},
    };
    EXPECT_EQ(Runs(), expected);
    // Each quarter-size file went through the tool twice.
    EXPECT_EQ(ReadText("my project/Generic/Resources/Sprites_on_4/a sprite.tga"),
              "A\nTaTextureDownscaler\nTaTextureDownscaler\n");
    EXPECT_EQ(ReadText("my project/Generic/Resources/Sprites_on_4/b.TGA"),
              "B\nTaTextureDownscaler\nTaTextureDownscaler\n");
    // The PNG is not a .tga, so it is left out of the first pass and hence of the second.
    EXPECT_FALSE(Exists("my project/Generic/Resources/Sprites_on_2/c.png"));
    EXPECT_FALSE(CTaProcess::CheckForErrors());
}

// An uncompressed 32-bit TGA of one colour.
Bytes MakeTga(uint16_t width, uint16_t height, uint8_t value)
{
    // An 18-byte header and 4 bytes per pixel: 16 x 8 gives 18 + 512 = 530 bytes. The whole buffer
    // takes the pixel value first and the header is then cleared, so the header fields not set
    // below are zero.
    Bytes bytes(18 + size_t(width) * height * 4, value);
    std::fill(bytes.begin(), bytes.begin() + 18, uint8_t(0));
    bytes[2] = 2; // uncompressed true colour
    // Sizes are stored low byte first: a width of 32 gives the bytes 32 and 0.
    bytes[12] = static_cast<uint8_t>(width);
    bytes[13] = static_cast<uint8_t>(width >> 8);
    bytes[14] = static_cast<uint8_t>(height);
    bytes[15] = static_cast<uint8_t>(height >> 8);
    // 32 bits per pixel, and in the next byte the 8 of them that are alpha.
    bytes[16] = 32;
    bytes[17] = 8;
    return bytes;
}

// Data shorter than a header gives 0, which fails the width checks instead of reading past the
// end.
uint16_t TgaWidth(const Bytes& bytes)
{
    return bytes.size() >= 18 ? static_cast<uint16_t>(bytes[12] | (bytes[13] << 8)) : 0;
}

TEST_F(TaSettingsAndSpritesTest, TheRealPackerAndDownscalerWorkInAFolderWithBlanks)
{
    // The real programs take the place of the fakes, so this test checks the files they write and
    // not the logged arguments.
    LinkRealTool(m_tools, "TaTexturePacker");
    LinkRealTool(m_tools, "TaTextureDownscaler");
    CTaAssetConverterTable::GetInstance().Initialize(m_tools.string().c_str(), m_generic.c_str());
    // The widths are chosen to halve twice without a remainder: 16 to 8 to 4 for hero.idle, 32 to
    // 16 to 8 for the logo, whose height goes from 4 to 1.
    WriteBytes("my project/Generic/Resources/Sprites/hero.idle.tga", MakeTga(16, 8, 10));
    WriteBytes("my project/Generic/Resources/Sprites/hero.run.tga", MakeTga(8, 8, 20));
    WriteBytes("my project/Generic/Resources/Sprites/logo.tga", MakeTga(32, 4, 30));
    fs::create_directories(Path("my project/Generic/Resources/SpritesTemp"));

    PackSprites(Generic("\\Resources\\Sprites"), Generic("\\Resources\\SpritesTemp\\DX9"), e_asset_target_dx9);
    DownscaleSprites(Generic("\\Resources\\Sprites"), Generic("\\Resources\\Sprites_on_2"), 2);
    // Reads the half-size folder, so a factor of 2 here yields the quarter size of the original.
    DownscaleSprites(Generic("\\Resources\\Sprites_on_2"), Generic("\\Resources\\Sprites_on_4"), 2);
    EXPECT_FALSE(CTaProcess::CheckForErrors());

    // The two hero sprites share the group "hero.", and their bank file is named without a doubled
    // dot.
    EXPECT_TRUE(Exists("my project/Generic/Resources/SpritesTemp/DX9/hero.sprite"));
    EXPECT_TRUE(Exists("my project/Generic/Resources/SpritesTemp/DX9/logo.sprite"));
    EXPECT_EQ(TgaWidth(ReadBytes("my project/Generic/Resources/Sprites_on_2/hero.idle.tga")), 8);
    EXPECT_EQ(TgaWidth(ReadBytes("my project/Generic/Resources/Sprites_on_4/hero.idle.tga")), 4);
    EXPECT_EQ(TgaWidth(ReadBytes("my project/Generic/Resources/Sprites_on_4/logo.tga")), 8);
}

} // namespace ta_asset_compiler_test
