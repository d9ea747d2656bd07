// The Steam distribution of the Windows packager: the two build scripts byte
// for byte, the build folder moved into the content folder, "--clean", and
// the upload as a fake content builder sees it -- its arguments and the
// command script it is handed, which alone holds the password.
#include "TaBuildToolsTestSupport.h"

#include <fstream>
#include <iterator>

namespace ta_distribution_steam_test
{

using namespace ta_build_tools_test;

const char* const PASSWORD = "pa ss\\w#rd";

class DistributionSteamTest : public PackagerTest
{
protected:
    void SetUp() override
    {
        PackagerTest::SetUp();
        Settings settings = DefaultSettings();
        for (auto& setting : settings)
            if (setting.first == "generalIcon")
                setting.second = "";
        WriteProject(settings);
        m_builders = m_root / "steam sdk";
        WriteBuildFile({{"Win", "Windows", "store", "DX9"}, {"Plain", "Windows", "Nowhere", "DX9"}},
                       {{"Store", "Steam", m_builders.string(), "builder_account", PASSWORD, "480", "Nightly build",
                         "481"}});
        m_build = Compiled("Windows") / "Win";
        // The private folder of the command script goes below the test's own
        // temporary folder, outside the project.
        m_private = m_root / "private tmp";
        fs::create_directories(m_private);
    }

    // Every file below the project that holds the password.
    std::vector<std::string> FilesWithThePassword() const
    {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_project))
            if (entry.is_regular_file() && ta_test_support::ReadFileText(entry.path()).find(PASSWORD) != std::string::npos)
                found.push_back(entry.path().string());
        return found;
    }

    fs::path m_builders;
    fs::path m_build;
    fs::path m_private;
};

TEST_F(DistributionSteamTest, ConfigureWritesBothScripts)
{
    const SToolRun run = Package({"--configure", "game.build", "Win"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string build = m_build.string();
    EXPECT_EQ(ReadText("My Game/Cooking/Windows/Win/app_build.vdf"),
              "\"appbuild\"\r\n"
              "{\r\n"
              "\t\"appid\" \"480\"\r\n"
              "\t\"desc\" \"Nightly build\"\r\n"
              "\t\"buildoutput\" \"./output/\"\r\n"
              "\t\"contentroot\" \"./content/\"\r\n"
              "\t\"setlive\" \"\"\r\n"
              "\t\"preview\" \"0\"\r\n"
              "\t\"local\" \"\"\r\n"
              "\t\"depots\"\r\n"
              "\t{\r\n"
              "\t\t\"481\" \"" + build + "/depot_build.vdf\"\r\n"
              "\t}\r\n"
              "}\r\n");
    EXPECT_EQ(ReadText("My Game/Cooking/Windows/Win/depot_build.vdf"),
              "\"DepotBuildConfig\"\r\n"
              "{\r\n"
              "\t\"DepotID\" \"481\"\r\n"
              "\t\"ContentRoot\" \"" + build + "/content/\"\r\n"
              "\t\"FileMapping\"\r\n"
              "\t{\r\n"
              "\t\t\"LocalPath\" \"*\"\r\n"
              "\t\t\"DepotPath\" \".\"\r\n"
              "\t\t\"recursive\" \"1\"\r\n"
              "\t}\r\n"
              "\t\"FileExclusion\" \"*.pdb\"\r\n"
              "}\r\n");
    EXPECT_EQ(Tree(m_build), (std::vector<std::string>{"app_build.vdf", "content/", "depot_build.vdf", "output/"}));
    EXPECT_EQ(run.Err.find("Warning : Distribution"), std::string::npos) << run.Err;
}

TEST_F(DistributionSteamTest, BuildCopiesIntoTheContentFolderAndUploadsThroughAPrivateScript)
{
    WriteFakeBuilder(m_builders, "builder_linux/steamcmd.sh", 0);
    ta_test_support::WriteFileText(Compiled("Windows") / "DX9" / "BF-mesh.bf", "mesh");
    ta_test_support::WriteFileText(m_root / "Game.exe", "exe");
    ta_test_support::CScopedEnvironment temporary("TMPDIR", m_private.c_str());
    ASSERT_EQ(Package({"--configure", "game.build", "Win"}).ExitCode, 0);
    ASSERT_EQ(Package({"--copy", "game.build", "Win", "Game.exe"}).ExitCode, 0);
    const SToolRun run = Package({"--build", "game.build", "Win"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;

    // The game is in the content folder, the scripts and output beside it.
    EXPECT_EQ(ReadText("My Game/Cooking/Windows/Win/content/Game.exe"), "exe");
    EXPECT_EQ(ReadText("My Game/Cooking/Windows/Win/content/DX9/BF-mesh.bf"), "mesh");
    EXPECT_TRUE(fs::is_directory(m_build / "output"));

    // The builder got the script, not the login, on its command line.
    const std::vector<std::string> info = Lines(ReadText("builder-script-info.txt"));
    ASSERT_EQ(info.size(), 3u);
    const std::vector<std::string> arguments = Lines(ReadText("builder-args.txt"));
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[0], "+runscript");
    EXPECT_EQ(arguments[1].rfind(info[2] + "/", 0), 0u) << arguments[1];
    EXPECT_EQ(ReadText("builder-script.txt"), "login builder_account \"pa ss\\w#rd\"\n"
                                              "run_app_build_http \"" + m_build.string() + "/app_build.vdf\"\nquit\n");
    EXPECT_EQ(info[0], "600");
    EXPECT_EQ(info[1], "700");
    EXPECT_EQ(info[2].rfind((m_private / "ta_steam_").string(), 0), 0u) << info[2];
    // The script and its folder are gone; the password is nowhere else.
    EXPECT_FALSE(fs::exists(info[2]));
    EXPECT_TRUE(fs::is_empty(m_private));
    EXPECT_EQ(run.Out.find(PASSWORD), std::string::npos);
    EXPECT_EQ(run.Err.find(PASSWORD), std::string::npos);
    EXPECT_EQ(ReadText("builder-args.txt").find("pa ss"), std::string::npos);
    EXPECT_TRUE(FilesWithThePassword().empty());
    // The builder's output goes to standard error.
    EXPECT_NE(run.Err.find("builder output\nbuilder error\n"), std::string::npos) << run.Err;
}

TEST_F(DistributionSteamTest, AFailedUploadGives250AfterTheTwoLines)
{
    WriteFakeBuilder(m_builders, "builder/steamcmd", 3);
    ta_test_support::CScopedEnvironment temporary("TMPDIR", m_private.c_str());
    const SToolRun run = Package({"--build", "game.build", "Win"});
    EXPECT_EQ(run.ExitCode, ShellExitCode(-6));
    EXPECT_NE(run.Err.find("builder output\nbuilder error\n"
                           "Error : Failed Steam Packaging !\n"
                           "Error : Failed executing steam command line !\n"
                           "Failed Build in TaGamePackager.\n"),
              std::string::npos)
        << run.Err;
    // The fallback builder ran, and its script went all the same.
    EXPECT_EQ(Lines(ReadText("builder-args.txt")).front(), "+runscript");
    EXPECT_TRUE(fs::is_empty(m_private));

    // No builder at all fails the same way.
    fs::remove_all(m_builders);
    const SToolRun missing = Package({"--build", "game.build", "Win"});
    EXPECT_EQ(missing.ExitCode, ShellExitCode(-6));
    EXPECT_NE(missing.Err.find("Error : Failed executing steam command line !\n"), std::string::npos) << missing.Err;
    EXPECT_TRUE(fs::is_empty(m_private));
}

TEST_F(DistributionSteamTest, CleanEmptiesOnlyTheContentFolder)
{
    ASSERT_EQ(Package({"--configure", "game.build", "Win"}).ExitCode, 0);
    ta_test_support::WriteFileText(m_build / "content" / "DX9" / "BF-mesh.bf", "mesh");
    ta_test_support::WriteFileText(m_build / "content" / "Game.exe", "exe");
    ta_test_support::WriteFileText(m_build / "output" / "build.log", "log");
    const SToolRun run = Package({"--clean", "game.build", "Win"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Tree(m_build),
              (std::vector<std::string>{"app_build.vdf", "content/", "depot_build.vdf", "output/", "output/build.log"}));
}

TEST_F(DistributionSteamTest, AnUnknownDistributionWarnsOnceAndDoesNothing)
{
    const std::vector<const char*> modes = {"--configure", "--build", "--clean"};
    for (const char* mode : modes)
    {
        SCOPED_TRACE(mode);
        const SToolRun run = Package({mode, "game.build", "Plain"});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(CountOf(run.Err, "Warning : Distribution Nowhere not found, using default !\n"), 1) << run.Err;
    }
    EXPECT_FALSE(fs::exists(Compiled("Windows") / "Plain" / "content"));
    EXPECT_FALSE(fs::exists(Compiled("Windows") / "Plain" / "app_build.vdf"));
}

} // namespace ta_distribution_steam_test
