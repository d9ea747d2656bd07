// The asset compiler's command line: the usage text, every refusal with its
// message and exit code (and nothing created), names in any case giving
// folders spelled as in the tables, the fourth argument's options; then the
// real program, started from a tools folder of the test's own, running the
// settings and sprite phases through fake tools.
#include "TaAssetCompilerToolsFolder.h"

#include "TaAssetCompilation/TaAssetCompilerCommandLine.h"
#include "TaAssetCompilation/TaAssetConverterTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ta_asset_compiler_test
{

using namespace ta_test_support;

const char* const PROJECT_TEXT =
    "<project project_version=\"1.1\"><project_settings><general>"
    "<setting name=\"generalgeneric\" value=\"Generic\"/>"
    "<setting name=\"generaltmp\" value=\"%TMP%\"/>"
    "</general></project_settings></project>\n";

std::string ProjectText(const std::string& temporary)
{
    std::string text = PROJECT_TEXT;
    text.replace(text.find("%TMP%"), 5, temporary);
    return text;
}

// What the compilation was asked to do, and what it answers.
std::optional<STaAssetCompileRequest> s_request;
bool s_compileFails = false;

bool RecordCompile(const STaAssetCompileRequest& request)
{
    s_request = request;
    return s_compileFails;
}

struct SResult
{
    int ExitCode;
    std::string Out;
    std::string Err;
};

class TaAssetCompilerCommandLineTest : public TempFolderTest
{
protected:
    TaAssetCompilerCommandLineTest() : TempFolderTest("ta_asset_compiler_cl_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        WriteText("proj dir/game.project", ProjectText("Temp"));
        WriteText("proj dir/game.PROJECT", ProjectText("Temp"));
        fs::create_directories(Path("proj dir/folder.project"));
        // The engine logs go to "_logs" of the current folder.
        m_previousFolder = fs::current_path();
        fs::current_path(m_root);
        s_request.reset();
        s_compileFails = false;
    }
    void TearDown() override
    {
        fs::current_path(m_previousFolder);
        TempFolderTest::TearDown();
    }

    SResult Run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "TaAssetCompiler");
        std::vector<const char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        SResult result;
        result.ExitCode = TaAssetCompilerMain(static_cast<int>(argv.size()), argv.data(), RecordCompile);
        result.Err = ::testing::internal::GetCapturedStderr();
        result.Out = ::testing::internal::GetCapturedStdout();
        return result;
    }

    fs::path m_previousFolder;
};

TEST_F(TaAssetCompilerCommandLineTest, RefusalsPrintTheirMessageAndCreateNothing)
{
    const std::string project = Path("proj dir/game.project");
    const std::string usage = TA_ASSET_COMPILER_USAGE;
    struct SCase
    {
        std::vector<std::string> Arguments;
        std::string Out;
        std::string Err;
    };
    const SCase cases[] = {
        {{}, usage, ""},
        {{project}, usage, ""},
        {{project, "Windows"}, usage, ""},
        {{Path("proj dir/game.PROJECT"), "Windows", "DX9"}, "", "The first parameter must be a *.project file !\n"},
        {{Path("proj dir/game"), "Windows", "DX9"}, "", "The first parameter must be a *.project file !\n"},
        {{Path("proj dir/missing.project"), "Windows", "DX9"}, "", "The project file does not exists.\n"},
        {{Path("proj dir/folder.project"), "Windows", "DX9"}, "", "The project file does not exists.\n"},
        {{project, "Win", "DX9"}, "", "Platform 'Win' is not supported.\n"},
        {{project, "Windows ", "DX9"}, "", "Platform 'Windows ' is not supported.\n"},
        {{project, "windows", "DX10"}, "", "API 'DX10' is not supported.\n"},
        {{project, "", ""}, "", "Platform '' is not supported.\n"},
        {{project, "mac", "opengl3"}, "", "Platform 'Mac' with API 'OpenGL3' is not supported.\n"},
        {{project, "Mac", "DX9"}, "", "Platform 'Mac' with API 'DX9' is not supported.\n"},
        {{project, "windows", "opengl3"}, "", "Platform 'Windows' with API 'OpenGL3' is not supported.\n"},
        {{project, "PS4", "GCM", "-levels_only"}, "", "Platform 'PS4' with API 'GCM' is not supported.\n"},
        // Only the three options are known; any other fourth word is refused.
        {{project, "android", "OpenGLES2", "-foo", "-levels_only"}, usage, "Unknown option '-foo'.\n"},
        {{project, "ps3", "gcm", "levels_only"}, usage, "Unknown option 'levels_only'.\n"},
        {{project, "Windows", "DX9", ""}, usage, "Unknown option ''.\n"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Arguments.size() > 2 ? c.Arguments[1] + " " + c.Arguments[2] : "few arguments");
        const SResult result = Run(c.Arguments);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Err, c.Err);
        EXPECT_FALSE(s_request.has_value());
        EXPECT_FALSE(Exists("proj dir/Temp"));
        EXPECT_FALSE(Exists("_logs"));
    }
    EXPECT_EQ(usage,
              "usage: TaAssetCompiler <project> <platform> <API>\n\nPlatform : one of "
              "[Windows|Linux|Mac|iOS|Android|PS3|PS4|PSVita|Xbox360|XboxOne|WiiU|3DS]must be defined\nFor "
              "platform supporting multiple APIs : one of [DX9|DX11|OpenGL3|OpenGLES2] must be defined\n\nexample: "
              "TaAssetCompiler game.project Windows DX9\n");
}

TEST_F(TaAssetCompilerCommandLineTest, NamesInAnyCaseGiveFoldersSpelledAsTheTables)
{
    struct SCase
    {
        std::vector<std::string> Names; // platform, API, then options
        ETaAssetTarget Target;
        const char* Folders;            // below the temporary folder
        int Flag;                       // 0 none, 1 no downscale, 2 levels, 3 prefabs
    };
    const SCase cases[] = {
        {{"windows", "dx9"}, e_asset_target_dx9, "Windows/DX9", 0},
        {{"WINDOWS", "Dx11", "-LEVELS_ONLY"}, e_asset_target_dx11, "Windows/DX11", 2},
        {{"lInUx", "OPENGL3", "-No_Sprite_Downscale"}, e_asset_target_linux, "Linux/OpenGL3", 1},
        {{"IOS", "opengles2", "-prefabs_ONLY"}, e_asset_target_ios, "iOS/OpenGLES2", 3},
        {{"android", "OpenGLES2"}, e_asset_target_android, "Android/OpenGLES2", 0},
        {{"xbox360", "dx9", "-levels_only", "-prefabs_only"}, e_asset_target_xbox360, "Xbox360/DX9", 2},
        {{"xboxone", "dx11"}, e_asset_target_xbox_one, "XboxOne/DX11", 0},
        {{"ps3", "gcm"}, e_asset_target_ps3, "PS3/GCM", 0},
        {{"Ps4", "gnm"}, e_asset_target_ps4, "PS4/GNM", 0},
        {{"psvita", "gxm"}, e_asset_target_ps_vita, "PSVita/GXM", 0},
        {{"3ds", "gx"}, e_asset_target_3ds, "3DS/GX", 0},
        {{"wiiu", "GX2"}, e_asset_target_wii_u, "WiiU/GX2", 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Names[0] + " " + c.Names[1]);
        fs::remove_all(Path("proj dir/Temp"));
        s_request.reset();
        std::vector<std::string> arguments = {Path("proj dir/game.project")};
        arguments.insert(arguments.end(), c.Names.begin(), c.Names.end());
        const SResult result = Run(arguments);
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(result.Err, "");
        ASSERT_TRUE(s_request.has_value());
        EXPECT_EQ(s_request->Target, c.Target);
        EXPECT_STREQ(s_request->GenericFolder.GetText(), EngineSpelling(Path("proj dir/Generic")).c_str());
        EXPECT_STREQ(s_request->CompiledFolder.GetText(),
                     EngineSpelling(Path("proj dir/Temp/") + c.Folders).c_str());
        EXPECT_TRUE(fs::is_directory(Path("proj dir/Temp/") + c.Folders));
        EXPECT_EQ(EntryNames("proj dir/Temp"),
                  std::vector<std::string>{fs::path(c.Folders).parent_path().string()});
        EXPECT_EQ(s_request->NoSpriteDownscale, c.Flag == 1);
        EXPECT_EQ(s_request->LevelsOnly, c.Flag == 2);
        EXPECT_EQ(s_request->PrefabsOnly, c.Flag == 3);
        EXPECT_TRUE(fs::exists(m_root / "_logs" / "TaAssetCompiler.log"));
    }
    // The converter table knows the program's folder and the rules file.
    const CTaAssetConverterTable& table = CTaAssetConverterTable::GetInstance();
    EXPECT_EQ(std::string(table.GetToolsPath().GetText()),
              fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
    EXPECT_EQ(std::string(table.GetRecord(e_asset_target_dx9, e_asset_kind_texture)->RulesPath),
              EngineSpelling(Path("proj dir/Generic")) + "\\Game\\texture_resources.xml");
}

TEST_F(TaAssetCompilerCommandLineTest, AFailedCompilationAndAMissingTemporaryParentGiveOne)
{
    s_compileFails = true;
    EXPECT_EQ(Run({Path("proj dir/game.project"), "Windows", "DX9"}).ExitCode, 1);
    EXPECT_TRUE(s_request.has_value());

    // Only the last level of the temporary folder is created.
    s_request.reset();
    s_compileFails = false;
    WriteText("other/game.project", ProjectText("missing\\Temp"));
    const SResult result = Run({Path("other/game.project"), "Windows", "DX9"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "Cannot create the temporary folder " + Path("other/missing/Temp") +
                              ": No such file or directory\n");
    EXPECT_FALSE(s_request.has_value());
    EXPECT_FALSE(Exists("other/missing"));

    // A file where a folder of the path should be: the folder and the
    // system's reason.
    WriteText("third/game.project", ProjectText("notes.txt/Temp"));
    WriteText("third/notes.txt", "notes");
    const SResult blocked = Run({Path("third/game.project"), "Windows", "DX9"});
    EXPECT_EQ(blocked.ExitCode, 1);
    EXPECT_EQ(blocked.Err, "Cannot create the temporary folder " + Path("third/notes.txt/Temp") +
                               ": Not a directory\n");
}

// A project file that cannot be read is said to be so, and why, before any
// folder is made (an empty file once read as "no folders" and compiled into
// the project's own folder).
TEST_F(TaAssetCompilerCommandLineTest, AProjectFileThatCannotBeReadSaysWhy)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "the file is empty"},
        {"<project project_version=\"1.1\"><project_settings>", "the file is not a well-formed XML document"},
        {"\x01\x02binary", "the file is not a well-formed XML document"},
        {"<project project_version=\"1.1\"/>", "the file has no project_settings element"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.second);
        WriteText("bad/game.project", c.first);
        const SResult result = Run({Path("bad/game.project"), "Linux", "OpenGL3"});
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Err, "Cannot read the project file " + Path("bad/game.project") + ": " + c.second + "\n");
        EXPECT_FALSE(s_request.has_value());
        EXPECT_EQ(EntryNames("bad"), std::vector<std::string>{"game.project"});
        EXPECT_FALSE(Exists("_logs"));
    }
}

// A generic or temporary folder outside the project's folder: one line names
// the setting and its value, nothing is made or written outside.
TEST_F(TaAssetCompilerCommandLineTest, FoldersOutsideTheProjectAreRefused)
{
    fs::create_directories(Path("victim"));
    fs::create_directory_symlink(Path("victim"), Path("proj dir/Linked"));
    const std::string victim = Path("victim");
    const std::pair<std::string, std::string> cases[] = {
        {"generaltmp", "../victim"},
        {"generaltmp", "..\\victim"},
        {"generaltmp", victim},
        {"generaltmp", "Linked"},
        {"generalgeneric", "../victim"},
        {"generalgeneric", "Linked/Game"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first + " " + c.second);
        std::string text = ProjectText("Temp");
        const std::string setting = "name=\"" + c.first + "\" value=\"";
        const size_t at = text.find(setting) + setting.size();
        text.replace(at, text.find('"', at) - at, c.second);
        WriteText("proj dir/game.project", text);
        const SResult result = Run({Path("proj dir/game.project"), "Linux", "OpenGL3"});
        EXPECT_EQ(result.ExitCode, 1);
        // The setting as the code names it; the value as the file holds it.
        const std::string name = c.first == "generaltmp" ? "generalTmp" : "generalGeneric";
        EXPECT_EQ(result.Err, "The project setting " + name + "=\"" + c.second +
                                  "\" names a folder outside the project folder " + Path("proj dir") + "\n");
        EXPECT_FALSE(s_request.has_value());
        EXPECT_TRUE(EntryNames("victim").empty());
        EXPECT_FALSE(Exists("proj dir/Temp"));
    }
}

TEST_F(TaAssetCompilerCommandLineTest, AProjectNamedWithoutAFolderKeepsItsFoldersInTheCurrentOne)
{
    fs::current_path(Path("proj dir"));
    const SResult result = Run({"game.project", "windows", "dx9"});
    EXPECT_EQ(result.ExitCode, 0);
    ASSERT_TRUE(s_request.has_value());
    EXPECT_STREQ(s_request->GenericFolder.GetText(), "Generic");
    EXPECT_STREQ(s_request->CompiledFolder.GetText(), "Temp\\Windows\\DX9");
    EXPECT_TRUE(fs::is_directory(Path("proj dir/Temp/Windows/DX9")));
}

TEST(TaStrEndsWithNoCaseTest, Cases)
{
    struct SCase
    {
        const char* Text;
        const char* Suffix;
        bool Expected;
    };
    const SCase cases[] = {
        {"texture.TGA", ".tga", true}, {"a.tga", "A.TGA", true}, {"tga", ".tga", false},
        {"", "", true},                {"abc", "", true},        {"abc", "abd", false},
        {nullptr, "", true},           {"x", nullptr, true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(taStrEndsWithNoCase(c.Text, c.Suffix), c.Expected) << (c.Text ? c.Text : "null");
}

// The real program, copied into a tools folder with fake tools beside it,
// run in the test's folder (it writes "_logs" into the current one).
class TaAssetCompilerProgramTest : public TempFolderTest
{
protected:
    TaAssetCompilerProgramTest() : TempFolderTest("ta_asset_compiler_run_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_previousFolder = fs::current_path();
        fs::current_path(m_root);
    }
    void TearDown() override
    {
        fs::current_path(m_previousFolder);
        TempFolderTest::TearDown();
    }

    fs::path m_previousFolder;
};

TEST_F(TaAssetCompilerProgramTest, RunsTheSettingsAndSpritePhasesWithItsSiblingTools)
{
    const fs::path tools = m_root / "tool s";
    fs::create_directories(tools);
    fs::copy_file(ToolPath("TaAssetCompiler"), tools / "TaAssetCompiler");
    LinkFakeTool(tools, "TaGameEventCompiler");
    LinkFakeTool(tools, "TaScriptTreeConverter");
    LinkFakeTool(tools, "TaTexturePacker");
    LinkFakeTool(tools, "TaTextureDownscaler", "copy 1/2 3/2\n");
    LinkFakeTool(tools, "TaTextureCompiler");
    WriteText("my game/game.project", ProjectText("Temp"));
    WriteText("my game/Generic/Resources/Sprites/logo.tga", "L\n");
    WriteText("my game/Generic/Settings/EventSystem/Events/events.xml", "<events/>\n");
    CScopedEnvironment log("TA_FAKE_TOOL_LOG", Path("tools.log").c_str());

    SToolRun run = RunProgram((tools / "TaAssetCompiler").string(), {Path("my game/game.project"), "xbox360", "DX9"});
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    const std::string g = EngineSpelling(Path("my game/Generic"));
    const std::string c = EngineSpelling(Path("my game/Temp")) + "\\Xbox360\\DX9";
    std::vector<SRun> expected = {
        {"TaGameEventCompiler", g + "\\Settings\\EventSystem\\", c + "\\Settings", "Xbox360"},
        {"TaScriptTreeConverter", g + "\\Settings\\InputActions\\configuration.xml", c + "\\Settings\\inputs.sml", "BE"},
        {"TaScriptTreeConverter", g + "\\Settings\\sounds.xml", c + "\\Settings\\sounds.sml", "BE"},
        {"TaTexturePacker", g + "\\Resources\\Sprites", "logo", "Xbox360", g + "\\Resources\\SpritesTemp\\Xbox360"},
        {"TaTextureDownscaler", g + "\\Resources\\Sprites", "logo.tga", g + "\\Resources\\Sprites_on_2", "2"},
        {"TaTextureDownscaler", g + "\\Resources\\Sprites_on_2", "logo.tga", g + "\\Resources\\Sprites_on_4", "2"},
    };
    // The three sprite rows convert with the built-in sprite rule.
    for (const char* folder : {"Sprites", "Sprites_on_2", "Sprites_on_4"})
    {
        const std::string row = std::string("\\Resources\\") + folder;
        expected.push_back({"TaTextureCompiler", "Xbox360", "-format", "rgba", "-gamma", "2.2", "-o",
                            c + row + "\\logo.dds", g + row + "\\logo.tga"});
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ReadRuns(m_root / "tools.log"), expected);
    EXPECT_EQ(ReadText("my game/Generic/Resources/Sprites_on_4/logo.tga"),
              "L\nTaTextureDownscaler\nTaTextureDownscaler\n");
    EXPECT_TRUE(Exists("_logs/TaAssetCompiler.log"));

    // "-levels_only" skips the downscale; a failing tool makes the exit code 1.
    fs::remove(m_root / "tools.log");
    WriteText("tool s/TaTexturePacker.fake", "stderr no sprites today\nexit 3\n");
    run = RunProgram((tools / "TaAssetCompiler").string(), {Path("my game/game.project"), "XBOX360", "dx9", "-levels_only"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Out.find("Error:\nno sprites today\n\nReturn code = 3\n\n"), std::string::npos) << run.Out;
    const std::vector<SRun> runs = ReadRuns(m_root / "tools.log");
    EXPECT_EQ(runs.size(), 4u);

    // The usage text through the program itself.
    run = RunProgram((tools / "TaAssetCompiler").string(), {"a.project"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, TA_ASSET_COMPILER_USAGE);
}

} // namespace ta_asset_compiler_test
