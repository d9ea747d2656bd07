// The compilation driver through the real program with fake tools beside it:
// the phases in their order with their progress lines, the rows each option
// compiles (a never-filled compiled folder under "-prefabs_only" included),
// a failing child that fails the run while the later phases still run, the
// byte order of the hash file per platform, and a hash file that cannot be
// written failing the run.
#include "TaAssetCompilerToolsFolder.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ta_asset_compiler_test
{

using namespace ta_test_support;

namespace
{

const char* const PROJECT =
    "<project project_version=\"1.1\"><project_settings><general>"
    "<setting name=\"generalgeneric\" value=\"Generic\"/>"
    "<setting name=\"generaltmp\" value=\"Temp\"/>"
    "</general></project_settings></project>\n";

// The folders below the generic folder (engine spelling) whose sources a run
// listed, in order. The run prints them with '/'; they are given back with
// '\\' as the table below spells them.
std::vector<std::string> ListedFolders(const std::string& out, std::string generic)
{
    std::replace(generic.begin(), generic.end(), '\\', '/');
    std::vector<std::string> folders;
    const std::string marker = "Parsing source directories [" + generic;
    for (size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + 1))
    {
        const size_t start = at + marker.size();
        std::string folder = out.substr(start, out.find("]...", start) - start);
        std::replace(folder.begin(), folder.end(), '/', '\\');
        folders.push_back(folder);
    }
    return folders;
}

size_t CountOf(const std::vector<SRun>& runs, const std::string& tool)
{
    size_t count = 0;
    for (const SRun& run : runs)
        count += run[0] == tool ? 1 : 0;
    return count;
}

} // namespace

class TaCompileAssetsTest : public TempFolderTest
{
protected:
    TaCompileAssetsTest() : TempFolderTest("ta_compile_assets_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_previousFolder = fs::current_path();
        fs::current_path(m_root / "");
        m_tools = m_root / "tools";
        fs::create_directories(m_tools);
        fs::copy_file(ToolPath("TaAssetCompiler"), m_tools / "TaAssetCompiler");
        LinkFakeTool(m_tools, "TaGameEventCompiler");
        LinkFakeTool(m_tools, "TaScriptTreeConverter", "copy 1 2\n");
        LinkFakeTool(m_tools, "TaTexturePacker");
        LinkFakeTool(m_tools, "TaTextureDownscaler", "copy 1/2 3/2\n");
        // Sprites take "<target> -format rgba -gamma 2.2 -o <out> <source>".
        LinkFakeTool(m_tools, "TaTextureCompiler", "copy 8 7\n");
        LinkFakeTool(m_tools, "TaCompress", "copy 1 2\n");
        LinkFakeTool(m_tools, "TaNavMeshCompile", "copy 1 2\n");
        LinkFakeTool(m_tools, "TaGameFileCreator");
        LinkFakeTool(m_tools, "ffmpeg");
        WriteText("game/game.project", PROJECT);
        WriteText("game/Generic/Settings/sounds.xml", "<sounds/>\n");
        WriteText("game/Generic/Settings/EventSystem/Events/events.xml", "<events/>\n");
        WriteText("game/Generic/Settings/InputActions/configuration.xml", "<inputs/>\n");
        WriteText("game/Generic/Levels/L1/L1.level", "<level/>\n");
        WriteText("game/Generic/Resources/Prefab/crate.prefab", "<prefab/>\n");
        WriteText("game/Generic/Resources/Sprites/logo.tga", "T\n");
        WriteText("game/Generic/Extra/notes.txt", "n\n");
        WriteText("game/Generic/Game/user_resources.xml",
                  "<resources><resource type=\"extra\" path=\"Extra\"/></resources>\n");
        m_generic = EngineSpelling(Path("game/Generic"));
        m_log = Path("tools.log");
    }
    void TearDown() override
    {
        fs::current_path(m_previousFolder);
        TempFolderTest::TearDown();
    }

    SToolRun Compile(const std::string& platform, const std::string& api, const std::string& option = "")
    {
        fs::remove(m_log);
        CScopedEnvironment log("TA_FAKE_TOOL_LOG", m_log.c_str());
        std::vector<std::string> arguments = {Path("game/game.project"), platform, api};
        if (!option.empty())
            arguments.push_back(option);
        return RunProgram((m_tools / "TaAssetCompiler").string(), arguments);
    }
    std::vector<SRun> Runs() const { return fs::exists(m_log) ? ReadRuns(m_log) : std::vector<SRun>(); }

    fs::path m_previousFolder;
    fs::path m_tools;
    std::string m_generic;
    std::string m_log;
};

TEST_F(TaCompileAssetsTest, PhasesRunInOrderWithTheirProgressLines)
{
    const SToolRun run = Compile("Linux", "OpenGL3");
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    const char* const lines[] = {
        "Parsing tools...\n",
        "Parsing configuration files...\n",
        "Missing or invalid texture resources configuration file.\n",
        "Creating workers...\n",
        "Processing settings...\n",
        "TaGameEventCompiler",
        "TaTexturePacker",
        "Starting DownScaleTexture...\n",
        "TaTextureDownscaler",
        "Parsing source directories [",
        "WRITING BIGFILE",
        "Done !\n",
    };
    size_t at = 0;
    for (const char* line : lines)
    {
        const size_t found = run.Out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "'" << line << "' missing or out of order in\n" << run.Out;
        at = found;
    }
    EXPECT_EQ(run.Out.find("Parsing source directories [", run.Out.find("Done !\n")), std::string::npos);
    EXPECT_TRUE(Exists("game/Temp/Linux/OpenGL3/HashMap.dat"));
}

TEST_F(TaCompileAssetsTest, OptionsSelectRowsWhileSettingsSpritesUserResourcesAndHashFileStay)
{
    std::vector<std::string> all;
    for (const char* folder :
         {"\\Game", "\\Levels", "\\Levels", "\\Levels", "\\Levels", "\\Levels", "\\Resources\\Animations",
          "\\Resources\\Animations", "\\Resources\\AnimLayouts", "\\Resources\\Fonts", "\\Resources\\Fonts",
          "\\Resources\\FSM", "\\Resources\\Material", "\\Resources\\Meshes", "\\Resources\\Meshes",
          "\\Resources\\MetaAnimation", "\\Resources\\ParticleSystems\\Buckets", "\\Resources\\ParticleSystems\\Systems",
          "\\Resources\\Prefab", "\\Resources\\Ragdoll", "\\Resources\\Shaders", "\\Resources\\Shaders",
          "\\Resources\\Shapes", "\\Resources\\Sounds", "\\Resources\\AudioStreams", "\\Resources\\Sprites",
          "\\Resources\\Sprites_on_2", "\\Resources\\Sprites_on_4", "\\Resources\\SpritesTemp", "\\Resources\\String",
          "\\Resources\\Subtitles", "\\Resources\\Textures", "\\Resources\\Textures\\Particles",
          "\\Resources\\Textures\\Particles", "\\Videos", "\\Videos", "\\Videos", "\\Resources\\DataSets", "\\Extra"})
        all.push_back(folder);
    std::vector<std::string> noDownscale;
    for (const std::string& folder : all)
        if (folder.find("Sprites_on_") == std::string::npos)
            noDownscale.push_back(folder);

    struct SCase
    {
        const char* Option;
        std::vector<std::string> Folders;
        bool Downscale;
    };
    // The first "-prefabs_only" meets a compiled folder that was never
    // filled: the "\Resources" row that makes C\Resources does not run, so
    // the prefab's output folder cannot be made and its conversion fails.
    const SCase cases[] = {
        {"-prefabs_only", {"\\Resources\\Prefab", "\\Extra"}, false},
        {"", all, true},
        {"-no_sprite_downscale", noDownscale, false},
        {"-levels_only", {"\\Levels", "\\Levels", "\\Levels", "\\Levels", "\\Levels", "\\Extra"}, false},
        {"-prefabs_only", {"\\Resources\\Prefab", "\\Extra"}, false},
    };
    bool first = true;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Option);
        fs::remove(Path("game/Temp/Linux/OpenGL3/HashMap.dat"));
        const SToolRun run = Compile("linux", "opengl3", c.Option);
        EXPECT_EQ(run.ExitCode, first ? 1 : 0) << run.Out << run.Err;
        if (first)
        {
            EXPECT_NE(run.Out.find("/Resources/Prefab/crate.prefab' not created; will not be in bigfile"),
                      std::string::npos) << run.Out;
            EXPECT_FALSE(Exists("game/Temp/Linux/OpenGL3/Resources"));
        }
        first = false;
        EXPECT_EQ(ListedFolders(run.Out, m_generic), c.Folders);
        const std::vector<SRun> runs = Runs();
        EXPECT_EQ(CountOf(runs, "TaGameEventCompiler"), 1u);
        EXPECT_EQ(CountOf(runs, "TaTexturePacker"), 1u);
        EXPECT_EQ(CountOf(runs, "TaTextureDownscaler"), c.Downscale ? 2u : 0u);
        EXPECT_EQ(run.Out.find("Starting DownScaleTexture...") != std::string::npos, c.Downscale);
        EXPECT_TRUE(Exists("game/Temp/Linux/OpenGL3/HashMap.dat"));
        EXPECT_TRUE(Exists("game/Temp/Linux/OpenGL3/BF-extra.bf"));
        EXPECT_TRUE(Exists("game/Temp/Linux/OpenGL3/BF-prefab.bf"));
    }
}

TEST_F(TaCompileAssetsTest, AFailingChildFailsTheRunWhileTheLaterPhasesRun)
{
    WriteText("tools/TaGameEventCompiler.fake", "stderr no events here\nexit 3\n");
    const SToolRun run = Compile("Linux", "OpenGL3");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Out.find("Error:\nno events here\n\nReturn code = 3\n\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Done !\n"), std::string::npos);
    EXPECT_EQ(CountOf(Runs(), "TaTextureDownscaler"), 2u);
    EXPECT_TRUE(Exists("game/Temp/Linux/OpenGL3/BF-level.bf"));
    EXPECT_TRUE(Exists("game/Temp/Linux/OpenGL3/BF-sprite-on-4-tga.bf"));
    EXPECT_TRUE(Exists("game/Temp/Linux/OpenGL3/HashMap.dat"));
}

// The settings, packer and downscaler commands start only when an output is
// missing or older than what the command reads: its program, its files, the
// folders it lists. Times are set ahead of the clock where a step must see an
// input or an output as the newer.
TEST_F(TaCompileAssetsTest, SettingsAndSpriteToolsStartOnlyWhenTheirOutputsAreNotCurrent)
{
    const auto ahead = [this](const std::string& path, int seconds) {
        fs::last_write_time(Path(path), fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    };
    // The commands of these phases that the last compile started (the
    // script-tree converter also converts assets of the folder rows).
    const auto started = [this]() {
        std::multiset<std::string> tools;
        for (const SRun& run : Runs())
        {
            const bool settings = run[0] == "TaScriptTreeConverter" && run.size() > 2 &&
                                  run[2].find("\\Settings\\") != std::string::npos;
            if (run[0] == "TaGameEventCompiler" || settings || run[0] == "TaTexturePacker" ||
                run[0] == "TaTextureDownscaler")
                tools.insert(run[0]);
        }
        return tools;
    };
    const std::string settings = "game/Temp/Linux/OpenGL3/Settings/";
    const std::string banks = "game/Generic/Resources/SpritesTemp/Linux/";
    const std::string sprites = "game/Generic/Resources/Sprites/";
    const std::vector<std::string> eventOutputs = {settings + "stats.sml", settings + "events.sml",
                                                   settings + "achievements.sml", settings + "leaderboards.sml",
                                                   settings + "Steam.sml"};
    WriteText("game/Generic/Settings/EventSystem/Steam.xml", "<steam/>\n");
    ASSERT_EQ(Compile("Linux", "OpenGL3").ExitCode, 0);
    EXPECT_EQ(started(), (std::multiset<std::string>{"TaGameEventCompiler", "TaScriptTreeConverter",
                                                     "TaScriptTreeConverter", "TaTexturePacker",
                                                     "TaTextureDownscaler", "TaTextureDownscaler"}));

    // The fake event compiler and packer write nothing: with their outputs
    // missing they start again; the converters' and downscalers' outputs are
    // there and current.
    ASSERT_EQ(Compile("Linux", "OpenGL3").ExitCode, 0);
    EXPECT_EQ(started(), (std::multiset<std::string>{"TaGameEventCompiler", "TaTexturePacker"}));

    // Their outputs made: nothing starts.
    for (const std::string& output : eventOutputs)
        WriteText(output, "s\n");
    WriteText(banks + "logo.sprite", "s\n");
    WriteText(banks + "logo.0.tga", "t\n");
    ASSERT_EQ(Compile("Linux", "OpenGL3").ExitCode, 0);
    EXPECT_EQ(started(), std::multiset<std::string>());

    // One event output of the platform missing (Steam's, on Linux) starts the
    // event compiler again.
    fs::remove(Path(settings + "Steam.sml"));
    ASSERT_EQ(Compile("Linux", "OpenGL3").ExitCode, 0);
    EXPECT_EQ(started(), (std::multiset<std::string>{"TaGameEventCompiler"}));
    WriteText(settings + "Steam.sml", "s\n");

    // A newer input starts the commands that read it, and those alone.
    struct SCase
    {
        std::string Change;
        std::multiset<std::string> Started;
    };
    const std::vector<SCase> cases = {
        {"game/Generic/Settings/sounds.xml", {"TaScriptTreeConverter"}},
        {"game/Generic/Settings/EventSystem/Steam.xml", {"TaGameEventCompiler"}},
        // The packer reads every picture of its group; the half-size copy is
        // made again (the quarter size was made current ahead of it).
        {sprites + "logo.tga", {"TaTexturePacker", "TaTextureDownscaler"}},
        // A file in a folder below the event folder.
        {"game/Generic/Settings/EventSystem/Stats/new.xml", {"TaGameEventCompiler"}},
        // A picture of the target's folder replaces its namesake for the packer.
        {sprites + "Linux/logo.tga", {"TaTexturePacker"}},
        // A new picture of the group: the packer lists the folder.
        {sprites + "logo_b.tga", {"TaTexturePacker", "TaTexturePacker", "TaTextureDownscaler", "TaTextureDownscaler"}},
    };
    int offset = 100;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Change);
        if (!Exists(c.Change))
            WriteText(c.Change, "n\n");
        ahead(c.Change, offset);
        ASSERT_EQ(Compile("Linux", "OpenGL3").ExitCode, 0);
        EXPECT_EQ(started(), c.Started);
        // Every output current again, ahead of the change.
        std::vector<std::string> outputs = eventOutputs;
        for (const std::string& output :
             {settings + "sounds.sml", settings + "inputs.sml", banks + "logo.sprite", banks + "logo.0.tga",
              std::string("game/Generic/Resources/Sprites_on_2/logo.tga"),
              std::string("game/Generic/Resources/Sprites_on_4/logo.tga")})
            outputs.push_back(output);
        for (const std::string& output : outputs)
            ahead(output, offset + 50);
        offset += 100;
    }
}

TEST_F(TaCompileAssetsTest, TheHashFileIsBigEndianForXbox360AndPS3)
{
    struct SCase
    {
        const char* Platform;
        const char* Api;
        bool BigEndian;
    };
    const SCase cases[] = {
        {"Xbox360", "DX9", true}, {"PS3", "GCM", true}, {"Linux", "OpenGL3", false}, {"Windows", "DX11", false},
        {"WiiU", "GX2", false},
    };
    // Xbox360 hands the navigation compiler "-swapdata" first: let it write
    // nothing rather than read that as a path.
    WriteText("tools/TaNavMeshCompile.fake", "exit 0\n");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Platform);
        const SToolRun run = Compile(c.Platform, c.Api, "-levels_only");
        EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
        const Bytes bytes = ReadBytes(std::string("game/Temp/") + c.Platform + "/" + c.Api + "/HashMap.dat");
        ASSERT_GE(bytes.size(), 4u);
        // The entry count: a handful of names, so the wrong byte order would
        // read as a number far above 65,535.
        const uint32_t count = c.BigEndian ? (bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3])
                                           : (bytes[3] << 24 | bytes[2] << 16 | bytes[1] << 8 | bytes[0]);
        EXPECT_GE(count, 1u);
        EXPECT_LT(count, 65536u);
    }
}

TEST_F(TaCompileAssetsTest, AHashFileThatCannotBeWrittenFailsTheRun)
{
    // A folder where the hash file belongs: the file cannot be put there,
    // whoever runs the test.
    fs::create_directories(Path("game/Temp/Linux/OpenGL3/HashMap.dat"));
    SToolRun run = Compile("Linux", "OpenGL3");
    EXPECT_EQ(run.ExitCode, 1) << run.Out;
    EXPECT_NE(run.Err.find("Failed to write the identifier hash file '"), std::string::npos) << run.Err;
    EXPECT_NE(run.Out.find("Done !\n"), std::string::npos);

    fs::remove(Path("game/Temp/Linux/OpenGL3/HashMap.dat"));
    run = Compile("Linux", "OpenGL3");
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Err, "");
}

} // namespace ta_asset_compiler_test
