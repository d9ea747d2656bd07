// The build pipeline's command lines: argument vectors for every platform of
// the table (with and without architectures, ANDROID_NDK_ROOT and a Steam
// distribution), their text forms, the folders the steps create, the search
// for programs along PATH, and the refusals of Initialize.
#include "TaBuildConfigTestSupport.h"

#include "core/TaIdentifier.h"
#include "files/TaProcess.h"
#include "platform/os/TaOsProcess.h"
#include "project/TaConfigurationBuild.h"
#include "project/TaConfigurationDistribution.h"
#include "project/TaConfigurationHelper.h"
#include "project/TaConfigurationManager.h"
#include "project/TaConfigurationProject.h"

#include <optional>
#include <string>
#include <vector>

namespace ta_build_config_test
{

using Args = std::vector<std::string>;

// Turns the engine's array into standard strings, so that whole argument vectors can be compared
// with == and GoogleTest can print both sides when they differ.
Args ToArgs(const CTaArray<TTaString<char>>& arguments)
{
    Args out;
    for (const TTaString<char>& argument : arguments)
        out.push_back(argument.GetText());
    return out;
}

// Replaces each occurrence of key. The search resumes after the inserted value, so a value that
// itself contains the key is not expanded again. The key must not be empty: it would match at
// every position and the loop would not end.
std::string Substitute(std::string text, const std::string& key, const std::string& value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// "Tmp dir" occurs once here, which lets a test swap the temporary folder with a plain text
// substitution. The key store password is there for the test of masked output.
const char* const PROJECT_FILE = R"(<project project_version="1.1">
    <project_settings>
        <general>
            <setting name="generalName" value="Game"/>
            <setting name="generalTmp" value="Tmp dir"/>
            <mobile>
                <android>
                    <setting name="androidKeyStorePwd" value="K3ystore-s3cret"/>
                </android>
            </mobile>
        </general>
    </project_settings>
</project>
)";

class ConfigurationHelperTest : public BuildConfigTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the files below are written under the test root.
        BuildConfigTest::SetUp();
        WriteText("my game/Game.project", PROJECT_FILE);
        WriteText("fake bin/cmake", "#!/bin/sh\nexit 0\n");
        // The search along PATH passes over files that cannot be executed, so without this
        // permission no cmake would be found.
        fs::permissions(m_root / "fake bin/cmake", fs::perms::owner_all);
        // PATH becomes this single folder, so a cmake installed on the machine cannot be picked up
        // and the expected program path is known exactly.
        m_path.emplace("PATH", Path("fake bin").c_str());
        m_set.Initialize(Path("my game/Game.build").c_str());
        ASSERT_TRUE(m_set.IsLoaded());
        m_set.GetProject()->SetProjectFile("Game.project");
        // This names the folder, without CMakeLists.txt, and it is the form expected as the last
        // argument of the configure command.
        m_set.GetProject()->SetProjectCMakeLists("game code");
    }
    void TearDown() override
    {
        // The PATH override ends here, before the base class tears down, rather than later when
        // the fixture's members are destroyed.
        m_path.reset();
        BuildConfigTest::TearDown();
    }

    // Adds the build "Case Build" (known as "Case_Build") and, when kind is
    // given, the distribution "Store" of that kind.
    void AddBuild(const char* platform, const char* api, const Args& architectures, const char* kind)
    {
        m_set.AddBuild("Case Build");
        // The build is added with a space and looked up with an underscore: "Case Build" becomes
        // the identifier Case_Build, which is also the form expected in commands and folder names.
        CTaConfigurationBuild* build = m_set.GetBuild(CTaIdentifier("Case_Build"));
        build->SetPlatform(platform);
        build->SetApi(api);
        build->SetHeaderPath("/sdk/include dir");
        build->SetLibraryPath("/sdk/lib dir");
        // The inner quotes keep the title together: this must split into two arguments,
        // -DGAME_TITLE=My Game and -DFAST=1.
        build->SetArgs("-DGAME_TITLE=\"My Game\" -DFAST=1");
        for (const std::string& architecture : architectures)
            build->AddArchitecture(architecture.c_str());
        // The build refers to its distribution by the name "Store", while kind is set on the
        // distribution itself. With a null kind the build gets no distribution name and no record
        // is added.
        if (kind)
        {
            build->SetDistribution("Store");
            m_set.AddDistrib("Store");
            m_set.GetDistrib(CTaIdentifier("Store"))->SetDistribution(kind);
        }
    }

    // Must agree with the generalTmp setting in PROJECT_FILE, since expected folders are built
    // from it.
    std::string TempFolder() const { return Path("my game/Tmp dir"); }

    CTaConfigurationManager m_set;
    // Optional, so that the override can start after the base set-up and be dropped at a chosen
    // point in TearDown.
    std::optional<CScopedEnvironment> m_path;
    const char* const m_tools = "/opt/talvo tools/";
};

// One row: a build and what its commands must be. In the platform options,
// {arch} stands for the current architecture and {lib} for the library path.
struct SCommandCase
{
    const char* platform;
    const char* api;
    // The order counts: the configure and compile pairs follow it, and the first entry is the one
    // handed to the packager.
    Args architectures;
    const char* distribution; // kind of the build's distribution; null for none
    const char* ndkRoot;      // ANDROID_NDK_ROOT; null for unset
    // Compared in this order, placed after the cmake program and before the definitions common to
    // all platforms.
    Args platformOptions;
    bool noSpriteDownscale;
    // Joined between the build's folder and a final slash without tidying: "./content/" gives
    // Case_Build/./content// and an empty prefix gives Case_Build//.
    const char* outputPrefix; // as it ends the build output folder
    int platformIndex;
    int apiIndex;
};

// Visual Studio and Xcode generators hold several configurations in one build tree, so Release is
// given as the list of configuration types. The library path is used as it is, even when the build
// has architectures.
const Args VISUAL_STUDIO = {"-G", "Visual Studio 10", "-DTALVO_SDK_LIB_PATH={lib}",
                            "-DCMAKE_CONFIGURATION_TYPES=Release"};
const Args XCODE = {"-G", "Xcode", "-DTALVO_SDK_LIB_PATH={lib}", "-DCMAKE_CONFIGURATION_TYPES=Release"};
// Makefiles hold one configuration per build tree, hence CMAKE_BUILD_TYPE. The architecture sets
// the ABI and also extends the library path: armeabi-v7a gives /sdk/lib dir/armeabi-v7a.
const Args ANDROID = {"-G",
                      "MinGW Makefiles",
                      "-DANDROID_NATIVE_API_LEVEL=android-9",
                      "-DANDROID_ABI={arch}",
                      "-DTALVO_SDK_LIB_PATH={lib}/{arch}",
                      "-DCMAKE_BUILD_TYPE=Release"};
// The ANDROID list plus the make program found under the NDK root. Its place, between the ABI and
// the library path, is part of what is checked, and the space in the root shows that the path
// stays one argument.
const Args ANDROID_NDK = {"-G",
                          "MinGW Makefiles",
                          "-DANDROID_NATIVE_API_LEVEL=android-9",
                          "-DANDROID_ABI={arch}",
                          "-DCMAKE_MAKE_PROGRAM=/opt/android ndk/prebuilt/windows-x86_64/bin/make.exe",
                          "-DTALVO_SDK_LIB_PATH={lib}/{arch}",
                          "-DCMAKE_BUILD_TYPE=Release"};

// The rows with a distribution show when the prefix changes: Steam gives ./content/ on Windows and
// Linux, Itch gives none, and Android keeps ./libs/ even with Steam. The Windows row with two
// architectures shows that each still gets its own folder and its own pair of commands although
// the options don't mention it.
const SCommandCase COMMAND_CASES[] = {
    {"Windows", "DX9", {}, nullptr, nullptr, VISUAL_STUDIO, true, "", 0, 0},
    {"Windows", "DX11", {}, "Steam", nullptr, VISUAL_STUDIO, true, "./content/", 0, 1},
    {"Windows", "DX9", {"x86", "x64"}, "Itch", nullptr, VISUAL_STUDIO, true, "", 0, 0},
    {"Linux", "OpenGL3", {}, "Steam", nullptr, {}, true, "./content/", 1, 2},
    {"Mac", "OpenGL3", {}, nullptr, nullptr, {}, true, "", 2, 2},
    {"Xbox360", "DX9", {}, nullptr, nullptr, {}, true, "", 3, 0},
    {"XboxOne", "DX11", {}, nullptr, nullptr, {}, true, "", 4, 1},
    {"PS3", "GCM", {}, nullptr, nullptr, {}, true, "", 5, 4},
    {"PS4", "GNM", {}, nullptr, nullptr, {}, true, "", 6, 5},
    {"PSVita", "GXM", {}, nullptr, nullptr, {}, true, "", 7, 6},
    {"iOS", "OpenGLES2", {"arm64"}, nullptr, nullptr, XCODE, false, "", 8, 3},
    {"Android", "OpenGLES2", {"armeabi-v7a", "x86"}, nullptr, nullptr, ANDROID, false, "./libs/", 9, 3},
    {"Android", "OpenGLES2", {"armeabi-v7a", "x86"}, "Steam", "/opt/android ndk", ANDROID_NDK, false, "./libs/", 9,
     3},
    // An empty ANDROID_NDK_ROOT names no NDK: no make program at the root.
    {"Android", "OpenGLES2", {"x86"}, nullptr, "", ANDROID, false, "./libs/", 9, 3},
    {"WiiU", "GX2", {}, nullptr, nullptr, {}, true, "", 10, 8},
    {"3DS", "GX", {}, nullptr, nullptr, {}, true, "", 11, 7},
};

// Every command of one build, in the order the project builder runs them.
struct SCommand
{
    std::string program;
    Args arguments;
};

// Asks the helper for each command and records it without running anything. The helper moves
// through its architectures on the way, so a second sequence needs a helper that is still at the
// first one. Both branches must make the same calls in the same order, as their results are
// compared with one expected list.
std::vector<SCommand> RunSequence(CTaConfigurationHelper& helper, bool textForms)
{
    std::vector<SCommand> commands;
    auto add = [&](const TTaString<char>& program, const Args& arguments) {
        commands.push_back({program.GetText(), arguments});
    };
    TTaString<char> program;
    if (textForms)
    {
        // The text forms split back (as CTaProcess splits them) into the vectors.
        TTaString<char> text;
        auto split = [&](const TTaString<char>& t) { return TaOsSplitCommandLine(t.GetText()); };
        helper.GetConfigurePackagerCommand(program, text);
        add(program, split(text));
        // The body runs before the test because a build without architectures still needs one
        // configure and compile pair. That gives 5 commands in all; two architectures give 7.
        do
        {
            helper.GetBuildProjectCommand(program, text);
            add(program, split(text));
            helper.GetCompileProjectCommand(program, text);
            add(program, split(text));
        } while (helper.HasAnotherArchitecture());
        helper.GetCompileAssetsCommand(program, text);
        add(program, split(text));
        helper.GetPackageCommand(program, text);
        add(program, split(text));
        return commands;
    }
    CTaArray<TTaString<char>> arguments;
    helper.GetConfigurePackagerCommand(program, arguments);
    add(program, ToArgs(arguments));
    do
    {
        // The configure and compile commands of one pass must name the same architecture folder,
        // so they are requested as a pair before asking for another architecture.
        helper.GetBuildProjectCommand(program, arguments);
        add(program, ToArgs(arguments));
        helper.GetCompileProjectCommand(program, arguments);
        add(program, ToArgs(arguments));
    } while (helper.HasAnotherArchitecture());
    helper.GetCompileAssetsCommand(program, arguments);
    add(program, ToArgs(arguments));
    helper.GetPackageCommand(program, arguments);
    add(program, ToArgs(arguments));
    return commands;
}

// For each row, rebuilds the configuration, initializes a helper, writes out the expected commands
// by hand and compares them with both the vector and the text form. The helper's indexes and the
// folders on disk are checked as well.
TEST_F(ConfigurationHelperTest, CommandsForEveryPlatform)
{
    const std::string cmake = Path("fake bin/cmake");
    const std::string buildFile = Path("my game/Game.build");
    const std::string projectFile = Path("my game/Game.project");
    const std::string cmakeLists = Path("my game/game code");
    for (const SCommandCase& c : COMMAND_CASES)
    {
        SCOPED_TRACE(std::string(c.platform) + " " + c.api + " arch " + std::to_string(c.architectures.size()) +
                     (c.distribution ? std::string(" ") + c.distribution : "") + (c.ndkRoot ? " ndk" : ""));
        // m_set lasts for the whole loop, so the previous row's build and distribution have to go
        // first; otherwise its architectures or its Steam kind could leak into this row. On the
        // first row there is nothing to remove.
        m_set.RemoveBuild(CTaIdentifier("Case_Build"));
        m_set.RemoveDistrib("Store");
        AddBuild(c.platform, c.api, c.architectures, c.distribution);
        // Lives until the end of the iteration, so the same value holds while the helper is
        // initialized and while its commands are requested.
        CScopedEnvironment ndk("ANDROID_NDK_ROOT", c.ndkRoot);
        // Folders left by an earlier row would let the directory checks below pass without the
        // helper having made them; three rows share the Windows folder.
        fs::remove_all(m_root / "my game/Tmp dir");

        CTaConfigurationHelper helper;
        // The lower-case name must still find the build, while the commands are expected to carry
        // the stored spelling Case_Build.
        ASSERT_TRUE(helper.Initialize(TaPath("my game/Game.build"), m_set, "case_build", m_tools));
        EXPECT_EQ(helper.GetPlatformIndex(), c.platformIndex);
        EXPECT_EQ(helper.GetApiIndex(), c.apiIndex);
        EXPECT_EQ(std::string(helper.GetTargetBuildAsString().GetText()), std::string(c.platform) + "\\" + c.api);
        EXPECT_EQ(helper.GetCMakePath(), cmake.c_str());
        const std::string platformTemp = TempFolder() + "/" + c.platform;
        const std::string output = platformTemp + "/Case_Build/" + c.outputPrefix + "/";
        EXPECT_EQ(std::string(helper.GetBuildOutputDirectory().GetText()), output);
        // No command has been requested yet, so these folders must come from Initialize itself.
        EXPECT_TRUE(fs::is_directory(output));
        EXPECT_TRUE(fs::is_directory(platformTemp));

        // Expected commands.
        std::vector<SCommand> expected;
        const std::string packager = "/opt/talvo tools/TaGamePackager";
        // The packager is configured once per build, so it gets only the first architecture, or
        // none when the list is empty.
        Args configurePackager = {"--configure", buildFile, "Case_Build"};
        if (!c.architectures.empty())
            configurePackager.push_back(c.architectures[0]);
        expected.push_back({packager, configurePackager});
        // "tmp" takes the place of the missing architecture as the folder name, and the loop then
        // runs once.
        const Args folders = c.architectures.empty() ? Args{"tmp"} : c.architectures;
        for (const std::string& architecture : folders)
        {
            const std::string folder = platformTemp + "/" + architecture;
            // cmake's own chdir tool starts the inner cmake inside the architecture's folder. That
            // folder becomes the build tree, so each architecture keeps a separate cache.
            Args configure = {"-E", "chdir", folder, cmake};
            for (const std::string& option : c.platformOptions)
                configure.push_back(Substitute(Substitute(option, "{arch}", architecture), "{lib}", "/sdk/lib dir"));
            // Only the second definition contains {build}; the others pass through Substitute
            // unchanged. Values with spaces carry no quotes here because each one is already a
            // single element of the vector.
            for (const char* definition :
                 {"-DTALVO_SDK_HEADER_PATH=/sdk/include dir", "-DBUILD_FILE_PATH={build}",
                  "-DBUILD_CONFIG_NAME=Case_Build", "-DTALVO_TOOLS_DIR=/opt/talvo tools/"})
                configure.push_back(Substitute(definition, "{build}", buildFile));
            // The quotes around My Game only grouped the words in the stored text, so they are
            // gone from the argument.
            configure.push_back("-DGAME_TITLE=My Game");
            configure.push_back("-DFAST=1");
            configure.push_back(cmakeLists);
            expected.push_back({cmake, configure});
            // The "." after --build is relative to the folder entered by chdir, so it means the
            // tree configured just before. --config matters to the generators that hold several
            // configurations.
            expected.push_back(
                {cmake, {"-E", "chdir", folder, cmake, "--build", ".", "--target", "BuildZEPH", "--config", "Release"}});
        }
        // Assets are compiled once per platform and API, so no architecture appears here.
        Args assets = {projectFile, c.platform, c.api};
        if (c.noSpriteDownscale)
            assets.push_back("-no_sprite_downscale");
        expected.push_back({"/opt/talvo tools/TaAssetCompiler", assets});
        expected.push_back({packager, {"--build", buildFile, "Case_Build"}});

        // Copied before either sequence starts, so that the text run also begins at the first
        // architecture.
        CTaConfigurationHelper copy(helper);
        const std::vector<SCommand> vectors = RunSequence(helper, false);
        const std::vector<SCommand> texts = RunSequence(copy, true);
        // The loop below indexes all three lists by the expected count, so a difference in size
        // has to stop the test here.
        ASSERT_EQ(vectors.size(), expected.size());
        ASSERT_EQ(texts.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(vectors[i].program, expected[i].program) << "command " << i;
            EXPECT_EQ(vectors[i].arguments, expected[i].arguments) << "command " << i;
            EXPECT_EQ(texts[i].program, expected[i].program) << "text command " << i;
            EXPECT_EQ(texts[i].arguments, expected[i].arguments) << "text command " << i;
        }
        EXPECT_FALSE(helper.HasAnotherArchitecture());
        // The index ends one past the last architecture: 2 after x86 and x64, and 1 after the
        // single tmp folder.
        EXPECT_EQ(helper.GetArchitectureIndex(), static_cast<int>(folders.size()));
        for (const std::string& architecture : folders)
            EXPECT_TRUE(fs::is_directory(platformTemp + "/" + architecture)) << architecture;
        EXPECT_TRUE(fs::is_directory(platformTemp + "/" + c.api));
    }
}

// Checks the values a helper exposes after Initialize, and the difference between the engine
// spelling kept in fields and the system spelling used in commands.
TEST_F(ConfigurationHelperTest, FieldsTakenFromTheBuildFile)
{
    AddBuild("Android", "OpenGLES2", {"x86"}, "Steam");
    CTaConfigurationHelper helper;
    // The name in capitals still finds Case_Build, and the tools folder is given with backslashes
    // to show that it is converted for the commands.
    ASSERT_TRUE(helper.Initialize(TaPath("my game/Game.build"), m_set, "CASE_BUILD", "\\opt\\tools\\"));
    EXPECT_EQ(helper.GetBuildName(), "Case_Build");
    EXPECT_EQ(helper.GetPlatformName(), "Android");
    EXPECT_EQ(helper.GetApiName(), "OpenGLES2");
    // The arguments were set with plain quotes but are read back with &quot;, so code using this
    // getter must expect the entity form.
    EXPECT_EQ(helper.GetCMakeArguments(), "-DGAME_TITLE=&quot;My Game&quot; -DFAST=1");
    EXPECT_EQ(helper.GetHeaderPath(), "/sdk/include dir");
    EXPECT_EQ(helper.GetLibraryPath(), "/sdk/lib dir");
    EXPECT_EQ(helper.GetBuildFilePath(), TaPath("my game/Game.build"));
    // Engine paths in the fields...
    const std::string project = ta_test_support::EngineSpelling(Path("my game/Game.project"));
    EXPECT_EQ(std::string(helper.GetProjectFilePath().GetText()), project);
    // The expected folder is derived from the project file's path by swapping the file name, as
    // the temporary folder lies beside the project file.
    EXPECT_EQ(std::string(helper.GetTempDirectory().GetText()),
              Substitute(project, "Game.project", "Tmp dir"));
    EXPECT_EQ(std::string(helper.GetPlatformTempDirectory().GetText()),
              Substitute(project, "Game.project", "Tmp dir\\Android"));
    // ...system paths in the commands; tools in an engine path work too.
    TTaString<char> program;
    CTaArray<TTaString<char>> arguments;
    helper.GetCompileAssetsCommand(program, arguments);
    EXPECT_EQ(program, "/opt/tools/TaAssetCompiler");
    helper.GetConfigurePackagerCommand(program, arguments);
    EXPECT_EQ(program, "/opt/tools/TaGamePackager");

    // The clean step is empty.
    TTaString<char> cleanProgram("unchanged");
    TTaString<char> cleanArguments("unchanged too");
    helper.GetCleanCommand(cleanProgram, cleanArguments);
    // Both strings were filled beforehand, so this shows that the call leaves its outputs alone
    // rather than clearing them. A caller reusing its variables would still hold the previous
    // command.
    EXPECT_EQ(cleanProgram, "unchanged");
    EXPECT_EQ(cleanArguments, "unchanged too");

    // A tools folder without its separator.
    CTaConfigurationHelper other;
    // The separator is missing here and must be added, or the program would come out as
    // /opt/toolsTaGamePackager.
    ASSERT_TRUE(other.Initialize(TaPath("my game/Game.build"), m_set, "Case_Build", "/opt/tools"));
    other.GetPackageCommand(program, arguments);
    EXPECT_EQ(program, "/opt/tools/TaGamePackager");
}

// Unknown names are not refused. Both indexes are 0, the same as for Windows and DX9, so an index
// alone does not prove a known platform; the target string is still made from the names as given.
TEST_F(ConfigurationHelperTest, UnknownPlatformAndApiKeepTheirIndexes)
{
    AddBuild("Dreamcast", "PowerVR", {}, nullptr);
    CTaConfigurationHelper helper;
    ASSERT_TRUE(helper.Initialize(TaPath("my game/Game.build"), m_set, "Case_Build", m_tools));
    EXPECT_EQ(helper.GetPlatformIndex(), 0);
    EXPECT_EQ(helper.GetApiIndex(), 0);
    EXPECT_EQ(helper.GetTargetBuildAsString(), "Dreamcast\\PowerVR");
}

// The one helper goes through three refusals: a name not in the set, a build file cut off in the
// middle, and a set that was never initialized.
TEST_F(ConfigurationHelperTest, UnknownBuildOrUnloadedSetIsRefused)
{
    AddBuild("Linux", "OpenGL3", {}, nullptr);
    CTaConfigurationHelper helper;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(helper.Initialize(TaPath("my game/Game.build"), m_set, "No Such Build", m_tools));
    std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("No build configuration named No Such Build"), std::string::npos) << message;
    // The failed lookup leaves the fields empty, so nothing of a half-found build can be read from
    // the helper.
    EXPECT_TRUE(helper.GetPlatformName().IsEmpty());
    EXPECT_TRUE(helper.GetCMakePath().IsEmpty());

    // A build file that did not load has no project record.
    WriteText("broken.build", "<configurations><projectconfig");
    CTaConfigurationManager broken;
    ::testing::internal::CaptureStderr();
    // Loading happens inside the capture as well, so its own messages may come before the
    // helper's. That is why the text is searched rather than compared whole.
    broken.Initialize(Path("broken.build").c_str());
    EXPECT_FALSE(helper.Initialize(TaPath("broken.build"), broken, "Case_Build", m_tools));
    message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("No project configuration in build file " + Path("broken.build")), std::string::npos)
        << message;
    CTaConfigurationManager empty;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(helper.Initialize("", empty, "Case_Build", m_tools));
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(helper.GetPlatformName().IsEmpty());
}

// Each case gets one step further into reading the project file before it fails: opening, parsing,
// the project_settings node, the general node, and last the temporary folder setting.
TEST_F(ConfigurationHelperTest, ProjectFileWithoutATemporaryFolder)
{
    struct SCase
    {
        const char* projectText; // null: no project file at all
        const char* message;
    };
    const SCase cases[] = {
        {nullptr, "Cannot open file "},
        {"<project><project_settings>", "Cannot load XML from file "},
        {"<project/>", "Cannot find project_settings node in file "},
        {"<project><project_settings/></project>", "Cannot find general node in file "},
        {"<project><project_settings><general><setting name=\"generalName\" value=\"x\"/></general>"
         "</project_settings></project>",
         "project_settings temp not found in file "},
    };
    AddBuild("PS4", "GNM", {}, nullptr);
    const std::string project = Path("my game/Game.project"); // shown as the user spells it
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Removed each time, so that the null case really has no file and no case sees the text of
        // the one before.
        fs::remove(m_root / "my game/Game.project");
        if (c.projectText)
            WriteText("my game/Game.project", c.projectText);
        CTaConfigurationHelper helper;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(helper.Initialize(TaPath("my game/Game.build"), m_set, "Case_Build", m_tools));
        const std::string message = ::testing::internal::GetCapturedStderr();
        // Compared whole: one line with the exact cause and the path, then one general line, and
        // nothing else on stderr.
        EXPECT_EQ(message, c.message + project + "\nCan't read project file !\n");
        // The rest is set; the temporary folders stay empty and no step
        // creates a folder from them.
        EXPECT_EQ(helper.GetPlatformName(), "PS4");
        EXPECT_TRUE(helper.GetTempDirectory().IsEmpty());
        EXPECT_TRUE(helper.GetPlatformTempDirectory().IsEmpty());
        EXPECT_TRUE(helper.GetBuildOutputDirectory().IsEmpty());
        TTaString<char> program;
        CTaArray<TTaString<char>> arguments;
        // The commands are requested although Initialize failed. With an empty temporary folder
        // they must not create directories, and the asset compiler's program is still filled in
        // because it depends only on the tools folder.
        helper.GetBuildProjectCommand(program, arguments);
        helper.GetCompileProjectCommand(program, arguments);
        helper.GetCompileAssetsCommand(program, arguments);
        EXPECT_EQ(program, "/opt/talvo tools/TaAssetCompiler");
        EXPECT_FALSE(Exists("my game/Tmp dir"));
    }
}

// A temporary folder outside the project's folder is refused before any folder
// is made; the line naming it is kept for the builder, which prints it once.
TEST_F(ConfigurationHelperTest, ATemporaryFolderOutsideTheProjectIsRefused)
{
    AddBuild("PS4", "GNM", {}, nullptr);
    // Only the setting's value changes. Taken from the project folder, ../outside is the folder
    // "outside" directly under the test root, which is the place checked at the end.
    WriteText("my game/Game.project", Substitute(PROJECT_FILE, "Tmp dir", "../outside"));
    CTaConfigurationHelper helper;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(helper.Initialize(TaPath("my game/Game.build"), m_set, "Case_Build", m_tools));
    // Nothing is printed at this point; the message is available only through GetFolderError.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::string(helper.GetFolderError().GetText()),
              "The project setting generalTmp=\"../outside\" names a folder outside the project folder " +
                  Path("my game"));
    EXPECT_TRUE(helper.GetTempDirectory().IsEmpty());
    EXPECT_FALSE(Exists("outside"));

    // The same helper with the folder put back: accepted, the error gone.
    WriteText("my game/Game.project", PROJECT_FILE);
    // Initializing the same helper again must clear the earlier error, or a corrected project
    // would still look refused.
    EXPECT_TRUE(helper.Initialize(TaPath("my game/Game.build"), m_set, "Case_Build", m_tools));
    EXPECT_TRUE(helper.GetFolderError().IsEmpty());
    EXPECT_EQ(std::string(helper.GetTempDirectory().GetText()), ta_test_support::EngineSpelling(Path("my game/Tmp dir")));
}

// Reading the project must register the key store password with CTaProcess, so that it is masked
// in command lines echoed later.
TEST_F(ConfigurationHelperTest, KeyStorePasswordsOfTheProjectAreSecrets)
{
    AddBuild("Android", "OpenGLES2", {"x86"}, nullptr);
    CTaConfigurationHelper helper;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(helper.Initialize(TaPath("my game/Game.build"), m_set, "Case_Build", m_tools));
    const std::string shown = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    // Searching for the beginning of the password also catches output that shows only part of it.
    EXPECT_EQ(shown.find("K3ystore"), std::string::npos);
    // MaskSecrets is called on the class, not on an object, so the password read by the helper is
    // known to the process layer as a whole.
    EXPECT_EQ(std::string(CTaProcess::MaskSecrets("jarsigner -storepass K3ystore-s3cret").GetText()),
              "jarsigner -storepass ****");
}

TEST_F(ConfigurationHelperTest, ProgramsAreFoundAlongPath)
{
    // a: a "cmake" that is not executable; b: a folder named "cmake";
    // c: only "cmake.exe"; d: the real one.
    WriteText("a/cmake", "not a program");
    // Read and write without execute: the name matches, but the file must be passed over.
    fs::permissions(m_root / "a/cmake", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(m_root / "b/cmake");
    WriteText("c/cmake.exe", "#!/bin/sh\n");
    fs::permissions(m_root / "c/cmake.exe", fs::perms::owner_all);
    WriteText("d dir/cmake", "#!/bin/sh\n");
    fs::permissions(m_root / "d dir/cmake", fs::perms::owner_all);

    struct SCase
    {
        std::string path;
        std::string expected;
    };
    // The first path passes a file that cannot run, a directory, an empty entry and a differently
    // named file before it reaches the match. The second shows that a trailing slash on a folder
    // is not doubled in the result. With ';' the whole text is one folder name, which does not
    // exist.
    const SCase cases[] = {
        {Path("a") + ":" + Path("b") + "::" + Path("c") + ":" + Path("d dir"), Path("d dir/cmake")},
        {Path("d dir") + "/:" + Path("a"), Path("d dir/cmake")},
        {Path("a") + ":" + Path("c"), ""},
        {Path("a") + ";" + Path("d dir"), ""}, // ';' separates nothing here
        {"", ""},
    };
    for (const SCase& c : cases)
    {
        // Replaces the fixture's PATH for this case only; the override ends with the iteration.
        CScopedEnvironment path("PATH", c.path.c_str());
        EXPECT_EQ(std::string(TaFindProgramOnPath("cmake").GetText()), c.expected) << c.path;
    }
    // A null value removes the variable, unlike the empty string in the last case. Both must give
    // an empty result.
    CScopedEnvironment unset("PATH", nullptr);
    EXPECT_TRUE(TaFindProgramOnPath("cmake").IsEmpty());
}

// Joining must be the exact reverse of splitting, since commands in text form are split again
// before they run. It needs no files or environment, so it does without the fixture.
TEST(ConfigurationHelperText, JoinedArgumentsSplitBack)
{
    // These are the arguments that quoting can easily damage: no arguments at all, an empty one, a
    // tab, an inner quote, and a backslash at the end, which would escape the closing quote if it
    // were not doubled.
    const Args cases[] = {
        {},
        {"plain"},
        {"with space", "", "quote\"inside", "tab\there", "back\\slash\\", "ends in \\"},
        {"-DX=a b", "C:\\Program Files\\x\\", "\"\""},
    };
    for (const Args& arguments : cases)
    {
        CTaArray<TTaString<char>> array;
        for (const std::string& argument : arguments)
            array.Add(argument.c_str());
        const TTaString<char> text = TaJoinCommandArguments(array);
        EXPECT_EQ(TaOsSplitCommandLine(text.GetText()), arguments) << text.GetText();
    }
}

} // namespace ta_build_config_test
