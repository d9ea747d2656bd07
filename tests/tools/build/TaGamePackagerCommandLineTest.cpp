// TaGamePackager's command line: the exit codes and messages of the real
// program, the project upgrade by the real TaProjectUpdater, and the general
// settings that Initialize reads one by one.
#include "TaBuildToolsTestSupport.h"

#include "TaPackagers/TaPackager.h"
#include "TaPackagers/TaPackagerSupport.h"

namespace ta_game_packager_command_line_test
{

using namespace ta_build_tools_test;

const std::string USAGE = "TaGamePackager [--configure | --build | --copy | --clean] configurationFile config_name "
                          "target_path_to_copy architecture\n";

struct SExitCase
{
    const char* Name;
    std::vector<std::string> Arguments;
    int ExitCode;        // as main returns it
    std::string Message; // standard error holds it
};

class GamePackagerCommandLineTest : public PackagerTest
{
};

TEST_F(GamePackagerCommandLineTest, ExitCodesAndMessages)
{
    WriteProject(DefaultSettings());
    WriteIcon("logo.png");
    WriteBuildFile({{"Win", "Windows", "Store", "DX9"},
                    {"Lower", "windows", "", "DX9"},
                    {"Phone", "iOS", "", "GLES"},
                    {"Lin", "Linux", "", "OpenGL3"},
                    {"Odd", "Amiga", "", "DX9"}},
                   {{"Store", "Steam", (m_root / "steam").string(), "acc", "pw1234", "1", "d", "2"}});
    WriteText("bad.build", "<configurations><buildconfigs><build name=\"Win\"");
    const std::string target = (m_root / "Game").string();
    ta_test_support::WriteFileText(target, "binary");

    const std::vector<SExitCase> cases = {
        {"no arguments", {}, -1, USAGE},
        {"two arguments", {"--configure", "game.build"}, -1, USAGE},
        {"mode with an upper-case letter", {"--Build", "game.build", "Win"}, -2, USAGE},
        {"unknown mode", {"--package", "game.build", "Phone"}, -2, USAGE},
        {"unknown configuration", {"--configure", "game.build", "Nope"}, -2,
         "Unknown build configuration \"Nope\"\n"},
        {"missing build file", {"--configure", "missing.build", "Win"}, -2, "Unknown build configuration \"Win\"\n"},
        {"build file that is not XML", {"--configure", "bad.build", "Win"}, -2, "Unknown build configuration \"Win\"\n"},
        {"Linux configuration", {"--configure", "game.build", "Lin"}, -3, "Unsupported platform.\n"},
        {"unknown platform", {"--build", "game.build", "Odd"}, -3, "Unsupported platform.\n"},
        {"copy without a target", {"--copy", "game.build", "Win"}, -7, "Failed copying target in TaGamePackager.\n"},
        {"copy of a missing target", {"--copy", "game.build", "Phone", "absent"}, -7,
         "Failed copying target in TaGamePackager.\n"},
        {"configuration name in another case", {"--configure", "game.build", "pHONE"}, 0, ""},
        {"platform name in another case", {"--clean", "game.build", "Lower"}, 0, ""},
        {"copy with a target", {"--copy", "game.build", "Phone", target}, 0, ""},
    };
    for (const SExitCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const SToolRun run = Package(c.Arguments);
        EXPECT_EQ(run.ExitCode, ShellExitCode(c.ExitCode)) << run.Err;
        if (c.Message.empty())
        {
            EXPECT_EQ(run.Err.find("Failed"), std::string::npos) << run.Err;
        }
        else
        {
            EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
        }
    }

    // Neither the missing build file nor the Steam folders of "--copy"
    // without a target were made.
    EXPECT_FALSE(Exists("missing.build"));
    EXPECT_EQ(ReadText("bad.build"), "<configurations><buildconfigs><build name=\"Win\"");
    EXPECT_FALSE(Exists("My Game/Cooking/Windows/Win"));
    EXPECT_TRUE(Exists("My Game/Cooking/iOS/Phone/Game"));
}

TEST_F(GamePackagerCommandLineTest, InitializeFailuresExitWith252)
{
    WriteBuildFile({{"Phone", "iOS", "", "GLES"}});
    // No project file at all.
    SToolRun run = Package({"--configure", "game.build", "Phone"});
    EXPECT_EQ(run.ExitCode, ShellExitCode(-4));
    const std::string projectFile = (m_project / "game.project").string();
    EXPECT_NE(run.Err.find("Can't load file " + projectFile + "\n"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("Failed to initialize general parameters !\nFailed initializing Packager.\n"),
              std::string::npos)
        << run.Err;

    // A project without its general group.
    WriteText("My Game/game.project", "<project project_version=\"1.1\"><project_settings/></project>\n");
    run = Package({"--configure", "game.build", "Phone"});
    EXPECT_EQ(run.ExitCode, ShellExitCode(-4));
    EXPECT_NE(run.Err.find("project_settings general node not found in file " + projectFile + "\n"),
              std::string::npos)
        << run.Err;
}

// A temporary folder that leads out of the project's folder (a "..", an
// absolute path, a "Cooking" that links elsewhere): "--clean" would empty
// <folder>/Windows/Release there. The packager names the setting on one line
// and fails; the files outside stay.
TEST_F(GamePackagerCommandLineTest, ATemporaryFolderOutsideTheProjectIsRefused)
{
    const fs::path outside = m_root / "outside";
    ta_test_support::WriteFileText(outside / "Windows" / "Release" / "precious.txt", "keep");
    fs::create_directory_symlink(outside, m_project / "Linked");
    WriteIcon("logo.png");
    WriteBuildFile({{"Release", "Windows", "", "DX9"}});
    for (const std::string& temporary : {std::string("../outside"), outside.string(), std::string("Linked"),
                                        std::string("Linked/../../outside")})
    {
        SCOPED_TRACE(temporary);
        Settings settings = DefaultSettings();
        for (auto& setting : settings)
            if (setting.first == "generalTmp")
                setting.second = temporary;
        WriteProject(settings);
        const SToolRun run = Package({"--clean", "game.build", "Release"});
        EXPECT_EQ(run.ExitCode, ShellExitCode(-4)) << run.Out << run.Err;
        const std::vector<std::string> lines = Lines(run.Err);
        const auto named = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("generalTmp=\"" + temporary + "\" names a folder outside the project folder") !=
                   std::string::npos;
        });
        EXPECT_EQ(named, 1) << run.Err;
        EXPECT_EQ(run.Out.find("Deleting"), std::string::npos) << run.Out;
        EXPECT_EQ(ta_test_support::ReadFileText(outside / "Windows" / "Release" / "precious.txt"), "keep");
    }
    EXPECT_TRUE(fs::is_symlink(m_project / "Linked"));
}

TEST_F(GamePackagerCommandLineTest, OldProjectIsUpgradedByTheProjectUpdaterFirst)
{
    WriteProject(DefaultSettings(), "1.0");
    WriteBuildFile({{"Phone", "iOS", "", "GLES"}});
    const SToolRun run = Package({"--configure", "game.build", "Phone"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(ReadText("My Game/game.project").find("project_version=\"1.1\""), std::string::npos);

    // A packager whose folder holds no updater cannot load the old project.
    WriteProject(DefaultSettings(), "1.0");
    const fs::path alone = m_root / "alone";
    fs::create_directories(alone);
    fs::copy_file(ToolPath("TaGamePackager"), alone / "TaGamePackager");
    ta_tools_test::CurrentFolder here(m_root);
    const SToolRun lonely = RunProgram((alone / "TaGamePackager").string(), {"--configure", "game.build", "Phone"});
    EXPECT_EQ(lonely.ExitCode, ShellExitCode(-4));
    EXPECT_NE(lonely.Err.find("Can't load file " + (m_project / "game.project").string() + "\n"), std::string::npos)
        << lonely.Err;
    EXPECT_NE(ReadText("My Game/game.project").find("project_version=\"1.0\""), std::string::npos);
}

// A packager that only runs the shared Initialize.
class CInitializeOnly : public CTaPackager
{
public:
    bool Configure() override { return true; }
    bool Build() override { return true; }
    bool Clean() override { return true; }
    bool Copy() override { return true; }
};

struct SMissingSetting
{
    const char* Key;
    std::string Message; // %s: the project file
    bool AndroidFails;
};

TEST_F(GamePackagerCommandLineTest, EachMissingSettingIsReportedAndTheOthersRead)
{
    const std::string projectFile = (m_project / "game.project").string();
    const std::vector<SMissingSetting> cases = {
        {"generalName", "project_settings name not found in file " + projectFile + "\n", false},
        {"generalIcon", "project_settings icon not found in file " + projectFile + "\n", false},
        {"generalSplashScreen", "No splashscreen !\n", true},
        {"generalMinor", "project_settings minor not found in file " + projectFile + "\n", false},
        {"generalMajor", "project_settings major not found in file " + projectFile + "\n", false},
    };
    WriteBuildFile({{"Win", "Windows", "", "DX9"}, {"Droid", "Android", "", "OpenGLES2"}});
    const std::string buildFile = m_buildFile.string();
    const std::string folder = ta_test_support::EngineSpelling(m_project.string()) + "\\";
    for (const SMissingSetting& c : cases)
    {
        SCOPED_TRACE(c.Key);
        Settings settings;
        for (const auto& setting : DefaultSettings())
            if (setting.first != c.Key)
                settings.push_back(setting);
        WriteProject(settings);

        CInitializeOnly packager;
        const char* argv[] = {"TaGamePackager", "--configure", buildFile.c_str(), "Win"};
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(packager.Initialize(4, argv));
        ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.Message), std::string::npos) << err;
        EXPECT_EQ(CountOf(err, "not found in file") + CountOf(err, "No splashscreen"), 1) << err;

        const std::string key = c.Key;
        EXPECT_EQ(packager.GetGameName().GetText(), std::string(key == "generalName" ? "" : "Sample Game"));
        EXPECT_EQ(packager.GetIconPath().GetText(), key == "generalIcon" ? std::string() : folder + "logo.png");
        EXPECT_EQ(packager.GetSplashScreenPath().GetText(),
                  key == "generalSplashScreen" ? std::string() : folder + "splash.png");
        EXPECT_EQ(packager.GetMinorVersion(), key == "generalMinor" ? 0 : 7);
        EXPECT_EQ(packager.GetMajorVersion(), key == "generalMajor" ? 0 : 2);
        EXPECT_EQ(packager.GetBuildFolder().GetText(), folder + "Cooking\\Windows\\Win\\");

        CInitializeOnly android;
        const char* androidArgv[] = {"TaGamePackager", "--configure", buildFile.c_str(), "Droid"};
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(android.Initialize(4, androidArgv), !c.AndroidFails);
        ::testing::internal::GetCapturedStdout();
        ::testing::internal::GetCapturedStderr();
    }
}

TEST(PackagerSystemPathTest, NormalisedSystemSpelling)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\\tmp\\My Game\\Cooking\\Windows\\\\Win\\.\\content\\", "/tmp/My Game/Cooking/Windows/Win/content/"},
        {".\\output\\", "./output/"},
        {".\\content\\", "./content/"},
        {"/a//b/./c", "/a/b/c"},
        {"a/./b/", "a/b/"},
        {"a/../b", "a/../b"},
        {"//", "/"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TaPackagerSystemPath(c.first.c_str()).GetText(), c.second) << c.first;
}

} // namespace ta_game_packager_command_line_test
