// The Windows packager's "--configure": the icon resources byte for byte and
// the icon's images as ImageMagick's identify sees them, in a project whose
// temporary folder does not exist yet (a fresh clone).
#include "TaBuildToolsTestSupport.h"

namespace ta_packager_windows_test
{

using namespace ta_build_tools_test;

class PackagerWindowsTest : public PackagerTest
{
};

TEST_F(PackagerWindowsTest, ConfigureWritesTheResourcesAndAFourSizeIcon)
{
    WriteProject(DefaultSettings());
    WriteIcon("logo.png");
    WriteBuildFile({{"Win", "Windows", "", "DX9"}});
    const SToolRun run = Package({"--configure", "game.build", "Win"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;

    const fs::path resources = Compiled("Windows") / "rsc";
    EXPECT_EQ(ReadText("My Game/Cooking/Windows/rsc/res.h"), "#define GAME_ICON 110\r\n");
    EXPECT_EQ(ReadText("My Game/Cooking/Windows/rsc/game.rc"),
              "#include \"res.h\"\r\nGAME_ICON ICON \"" + (resources / "logo.ico").string() + "\"\r\n");
    EXPECT_EQ(ta_test_support::SortedEntryNames(resources),
              (std::vector<std::string>{"game.rc", "logo.ico", "res.h"}));

    const std::string identify = TaFindProgramOnPath("identify").GetText();
    ASSERT_FALSE(identify.empty()) << "ImageMagick's identify is not on PATH";
    const SToolRun images = RunProgram(identify, {"-format", "%m %wx%h\n", (resources / "logo.ico").string()});
    ASSERT_EQ(images.ExitCode, 0) << images.Err;
    EXPECT_EQ(Lines(images.Out), (std::vector<std::string>{"ICO 16x16", "ICO 32x32", "ICO 48x48", "ICO 64x64"}));
    // The distribution of a Windows configuration without one is the default.
    EXPECT_EQ(CountOf(run.Err, "Warning : Distribution  not found, using default !\n"), 1) << run.Err;
}

TEST_F(PackagerWindowsTest, WithoutAnIconNothingIsWrittenAndTheDistributionIsStillConfigured)
{
    Settings settings = DefaultSettings();
    for (auto& setting : settings)
        if (setting.first == "generalIcon")
            setting.second = "";
    WriteProject(settings);
    const fs::path builders = m_root / "steam";
    WriteBuildFile({{"Win", "Windows", "Store", "DX9"}},
                   {{"Store", "Steam", builders.string(), "acc", "pw1234", "480", "d", "481"}});
    const SToolRun run = Package({"--configure", "game.build", "Win"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(CountOf(run.Err, "Warning : No icon !\n"), 1) << run.Err;
    EXPECT_TRUE(fs::is_directory(Compiled("Windows") / "rsc"));
    EXPECT_TRUE(fs::is_empty(Compiled("Windows") / "rsc"));
    EXPECT_TRUE(Exists("My Game/Cooking/Windows/Win/app_build.vdf"));
    EXPECT_TRUE(Exists("My Game/Cooking/Windows/Win/depot_build.vdf"));
}

TEST_F(PackagerWindowsTest, AResourceFolderThatCannotBeMadeFailsConfigure)
{
    WriteProject(DefaultSettings());
    WriteIcon("logo.png");
    WriteBuildFile({{"Win", "Windows", "", "DX9"}});
    ta_test_support::WriteFileText(Compiled("Windows") / "rsc", "a file, not a folder");
    const SToolRun run = Package({"--configure", "game.build", "Win"});
    EXPECT_EQ(run.ExitCode, ShellExitCode(-5));
    EXPECT_NE(run.Err.find("Failed to create .rc !\nFailed Configure in TaGamePackager.\n"), std::string::npos)
        << run.Err;
}

TEST_F(PackagerWindowsTest, AnIconTheConverterCannotReadFailsConfigure)
{
    WriteProject(DefaultSettings());
    WriteText("My Game/logo.png", "not an image");
    WriteBuildFile({{"Win", "Windows", "", "DX9"}});
    const SToolRun run = Package({"--configure", "game.build", "Win"});
    EXPECT_EQ(run.ExitCode, ShellExitCode(-5));
    EXPECT_NE(run.Err.find("Error : Can't create .ico file !\nFailed to create .rc !\n"), std::string::npos)
        << run.Err;
}

} // namespace ta_packager_windows_test
