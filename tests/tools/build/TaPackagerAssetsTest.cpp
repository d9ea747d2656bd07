// The compiled-asset copy of the game packager, as the tree it leaves per
// platform (Windows through the real program's "--build", Android through
// the shared copy itself), its failures, and the iOS, "--copy" and "--clean"
// modes.
#include "TaBuildToolsTestSupport.h"

#include "TaPackagers/TaPackager.h"

namespace ta_packager_assets_test
{

using namespace ta_build_tools_test;

// Compiled assets of every kind the copy sorts, below the API folder.
void WriteCompiledAssets(const fs::path& api)
{
    const char* const files[] = {
        "BF-mesh.bf",        "BF-string-table.bf",      "BF-wav.bf",
        "BF-audiostreams.bf", "x.BF",                   "notes.txt",
        "Sub/BF-deep.bf",    "Game/main.game",          "Game/Deep/level.game",
        "Settings/s.sml",    "Videos/intro.bik",        "Resources/String/en.str",
        "Resources/String/Old/old.str", "Resources/AudioStreams/m.mp3", "Resources/AudioStreams/m.ogg",
        "Resources/Sounds/x.wav", "Resources/Sounds/y.ogg", "Resources/Other/r.bin",
    };
    for (const char* file : files)
        ta_test_support::WriteFileText(api / file, std::string("content of ") + file);
}

// The folders every platform's copy makes, beside the files it copies.
std::vector<std::string> WithFolders(std::vector<std::string> files, bool android)
{
    for (const char* folder : {"Game/", "Settings/", "Videos/", "Resources/", "Resources/String/"})
        files.push_back(folder);
    if (android)
    {
        files.push_back("Resources/AudioStreams/");
        files.push_back("Resources/Sounds/");
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The "#Info" lines of an output, in order.
std::vector<std::string> InfoLines(const std::string& out)
{
    std::vector<std::string> lines;
    for (const std::string& line : Lines(out))
        if (line.rfind("#Info", 0) == 0)
            lines.push_back(line);
    return lines;
}

const std::vector<std::string> SHARED_INFO = {
    "#Info: Start copying Big Files",
    "#Info: Start copying Game directory",
    "#Info: Start copying Settings directory",
    "#Info: Start copying Videos directory",
    "#Info: Start copying String Tables directory",
};

class PackagerAssetsTest : public PackagerTest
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
        WriteBuildFile({{"Win", "Windows", "", "DX9"}, {"Droid", "Android", "", "OpenGLES2"},
                        {"Phone", "iOS", "", "GLES"}});
    }
};

TEST_F(PackagerAssetsTest, WindowsBuildCopiesTheBigFilesWithAudioAndTheFoldersFilesOnly)
{
    WriteCompiledAssets(Compiled("Windows") / "DX9");
    const SToolRun run = Package({"--build", "game.build", "Win"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Tree(Compiled("Windows") / "Win" / "DX9"),
              WithFolders({"BF-audiostreams.bf", "BF-mesh.bf", "BF-wav.bf", "Game/main.game", "Settings/s.sml",
                           "Videos/intro.bik", "Resources/String/en.str"},
                          false));
    EXPECT_EQ(ReadText("My Game/Cooking/Windows/Win/DX9/Game/main.game"), "content of Game/main.game");
    EXPECT_EQ(InfoLines(run.Out), SHARED_INFO);
    EXPECT_EQ(CountOf(run.Out, "\nCopying "), 7) << run.Out;
    EXPECT_NE(run.Out.find("Copying " + (Compiled("Windows") / "DX9" / "Game" / "main.game").string() + "\n"),
              std::string::npos);
}

// Only the shared Initialize, to reach the shared copy for Android, whose
// own packager is not part of these tests.
class CCopyOnly : public CTaPackager
{
public:
    bool Configure() override { return true; }
    bool Build() override { return true; }
    bool Clean() override { return true; }
    bool Copy() override { return true; }
};

TEST_F(PackagerAssetsTest, AndroidCopyLeavesTheAudioBigFilesAndTakesMp3AndWavAsWave)
{
    WriteCompiledAssets(Compiled("Android") / "OpenGLES2");
    const std::string buildFile = m_buildFile.string();
    const char* argv[] = {"TaGamePackager", "--build", buildFile.c_str(), "Droid"};
    CCopyOnly packager;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(packager.Initialize(4, argv));
    const bool copied = packager.CopyCompiledAssets("OpenGLES2\\", "assets\\");
    const std::string out = ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(copied);
    EXPECT_EQ(Tree(Compiled("Android") / "Droid" / "assets"),
              WithFolders({"BF-mesh.bf", "Game/main.game", "Settings/s.sml", "Videos/intro.bik",
                           "Resources/String/en.str", "Resources/AudioStreams/m.mp3", "Resources/Sounds/x.wave"},
                          true));
    std::vector<std::string> info = SHARED_INFO;
    info.push_back("#Info: Start copying Audio Stream directory");
    info.push_back("#Info: Start copying Sounds directory");
    EXPECT_EQ(InfoLines(out), info);
}

TEST_F(PackagerAssetsTest, MissingSourceFoldersCopyNothingAndSucceed)
{
    const SToolRun run = Package({"--build", "game.build", "Win"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Tree(Compiled("Windows") / "Win" / "DX9"), WithFolders({}, false));
}

TEST_F(PackagerAssetsTest, FailedCopyOrFolderFailsTheBuildNamingThePath)
{
    WriteCompiledAssets(Compiled("Windows") / "DX9");
    // A folder where a file has to go, then a file where a folder has to go.
    const fs::path blocked = Compiled("Windows") / "Win" / "DX9" / "Game" / "main.game";
    fs::create_directories(blocked);
    SToolRun run = Package({"--build", "game.build", "Win"});
    EXPECT_EQ(run.ExitCode, ShellExitCode(-6));
    EXPECT_NE(run.Err.find(blocked.string()), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("Failed Build in TaGamePackager.\n"), std::string::npos) << run.Err;
    // The other files were still copied.
    EXPECT_TRUE(Exists("My Game/Cooking/Windows/Win/DX9/Settings/s.sml"));

    fs::remove_all(Compiled("Windows") / "Win");
    const fs::path videos = Compiled("Windows") / "Win" / "DX9" / "Videos";
    ta_test_support::WriteFileText(videos, "not a folder");
    run = Package({"--build", "game.build", "Win"});
    EXPECT_EQ(run.ExitCode, ShellExitCode(-6));
    EXPECT_NE(run.Err.find(videos.string()), std::string::npos) << run.Err;
}

TEST_F(PackagerAssetsTest, IOSModes)
{
    WriteCompiledAssets(Compiled("iOS") / "GLES");
    const fs::path build = Compiled("iOS") / "Phone";

    // "--configure" and "--build" do nothing.
    EXPECT_EQ(Package({"--configure", "game.build", "Phone"}).ExitCode, 0);
    EXPECT_EQ(Package({"--build", "game.build", "Phone"}).ExitCode, 0);
    EXPECT_FALSE(fs::exists(build));

    // "--copy" makes the build folder and copies the target under its own
    // name, also without an extension.
    ta_test_support::WriteFileText(m_root / "bin" / "Game", "game binary");
    ta_test_support::WriteFileText(m_root / "bin" / "libgame.so", "library");
    EXPECT_EQ(Package({"--copy", "game.build", "Phone", "bin/Game"}).ExitCode, 0);
    EXPECT_EQ(Package({"--copy", "game.build", "Phone", (m_root / "bin" / "libgame.so").string()}).ExitCode, 0);
    EXPECT_EQ(Tree(build), (std::vector<std::string>{"Game", "libgame.so"}));
    EXPECT_EQ(ReadText("My Game/Cooking/iOS/Phone/Game"), "game binary");

    // "--clean" empties the build folder, which stays.
    fs::create_directories(build / "Sub" / "Deeper");
    ta_test_support::WriteFileText(build / "Sub" / "Deeper" / "f", "x");
    const SToolRun clean = Package({"--clean", "game.build", "Phone"});
    EXPECT_EQ(clean.ExitCode, 0) << clean.Err;
    EXPECT_TRUE(fs::is_directory(build));
    EXPECT_TRUE(fs::is_empty(build));
    EXPECT_EQ(CountOf(clean.Out, "Deleting "), 5) << clean.Out;
    // The compiled assets beside it are untouched.
    EXPECT_TRUE(fs::exists(Compiled("iOS") / "GLES" / "BF-mesh.bf"));
}

TEST_F(PackagerAssetsTest, WindowsCopyAndClean)
{
    ta_test_support::WriteFileText(m_root / "Game.exe", "exe");
    EXPECT_EQ(Package({"--copy", "game.build", "Win", "Game.exe"}).ExitCode, 0);
    EXPECT_EQ(ReadText("My Game/Cooking/Windows/Win/Game.exe"), "exe");
    WriteCompiledAssets(Compiled("Windows") / "DX9");
    ASSERT_EQ(Package({"--build", "game.build", "Win"}).ExitCode, 0);
    EXPECT_EQ(Package({"--clean", "game.build", "Win"}).ExitCode, 0);
    EXPECT_TRUE(fs::is_empty(Compiled("Windows") / "Win"));
}

} // namespace ta_packager_assets_test
