// TaProjectBuilder with the fakes of TaBuilderTestSupport.h: step order and
// texts, exit codes, and what is (not) cloned, cleared and built.
#include "TaBuilderTestSupport.h"

#include "TaBuilders/TaBuildJob.h"

namespace ta_builder_test
{
namespace
{

// The builder's own step texts, in the order it printed them.
std::vector<std::string> StepTexts(const std::string& out)
{
    static const std::vector<std::string> texts = {
        "Start configuring project...", "Project configured !",  "Start building project...",
        "Project builed !",             "Start compiling project...", "Project compiled !",
        "Start compiling assets...",    "Assets compiled !",     "Start packaging project...",
        "Project packaged !"};
    std::vector<std::string> found;
    for (const std::string& line : Lines(out))
        if (std::find(texts.begin(), texts.end(), line) != texts.end())
            found.push_back(line);
    return found;
}

class ProjectBuilderTest : public BuilderTest
{
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        m_repository = m_root / "repo";
        m_buildFile = m_root / "queue" / "game.build";
        WriteProject(m_repository);
    }

    fs::path m_repository;
    fs::path m_buildFile;
};

TEST_F(ProjectBuilderTest, ThreeArchitecturesRunEveryStepInOrderWithTheirTexts)
{
    WriteBuildFile(m_buildFile, m_repository, "None", "", {{"Release", {"x86", "x64", "arm"}}});
    const SToolRun run = Build(m_buildFile, m_repository);
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;

    std::vector<std::string> expected = {"Start configuring project...", "Project configured !"};
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), {"Start building project...", "Project builed !", "Start compiling project...",
                                         "Project compiled !"});
    expected.insert(expected.end(), {"Start compiling assets...", "Assets compiled !", "Start packaging project...",
                                     "Project packaged !"});
    EXPECT_EQ(StepTexts(run.Out), expected);
    EXPECT_NE(run.Out.find("Can't resolve source control type !\n"), std::string::npos);

    // The children, each once per step; CMake per architecture in file order.
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 9u) << run.Out;
    EXPECT_EQ(calls[0].rfind("TaGamePackager --configure ", 0), 0u) << calls[0];
    const char* const architectures[3] = {"x86", "x64", "arm"};
    for (int i = 0; i < 3; ++i)
    {
        const std::string& configure = calls[1 + 2 * i];
        const std::string& build = calls[2 + 2 * i];
        EXPECT_EQ(configure.rfind("cmake -E chdir ", 0), 0u) << configure;
        EXPECT_NE(configure.find(std::string("/Windows/") + architectures[i] + " "), std::string::npos) << configure;
        EXPECT_NE(configure.find("-DBUILD_CONFIG_NAME=Release"), std::string::npos) << configure;
        EXPECT_NE(build.find(std::string("/Windows/") + architectures[i] + " "), std::string::npos) << build;
        EXPECT_NE(build.find("--build . --target BuildZEPH"), std::string::npos) << build;
    }
    EXPECT_EQ(calls[7].rfind("TaAssetCompiler ", 0), 0u) << calls[7];
    EXPECT_EQ(calls[8].rfind("TaGamePackager --build ", 0), 0u) << calls[8];
    // The children's output is passed on.
    EXPECT_EQ(CountOf(run.Out, "cmake ran\n"), 6);
}

TEST_F(ProjectBuilderTest, NoConfigurationBuildsAndClonesNothing)
{
    const fs::path clone = m_root / "clone";
    WriteBuildFile(m_buildFile, clone, "Git", "file://" + (m_root / "no-such-origin.git").string(), {});
    const SToolRun run = Build(m_buildFile, clone);
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_FALSE(fs::exists(clone));
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(run.Out.find("Git :"), std::string::npos);
}

TEST_F(ProjectBuilderTest, LowerCaseGitBuildsTheFolderAsItIs)
{
    const fs::path origin = m_root / "origin-never-read.git";
    WriteBuildFile(m_buildFile, m_repository, "git", "file://" + origin.string(), {{"Release", {}}});
    ta_test_support::WriteFileText(m_repository / "local.txt", "kept");
    const SToolRun run = Build(m_buildFile, m_repository);
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("Can't resolve source control type !\n"), std::string::npos);
    EXPECT_EQ(run.Out.find("Git :"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_repository / ".git"));
    EXPECT_EQ(ta_test_support::ReadFileText(m_repository / "local.txt"), "kept");
    // Without architectures the CMake pair runs once, in "tmp".
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_NE(calls[1].find("/Windows/tmp "), std::string::npos) << calls[1];
}

TEST_F(ProjectBuilderTest, ASecondConfigurationFailingStopsTheThird)
{
    WriteBuildFile(m_buildFile, m_repository, "None", "", {{"First", {}}, {"Second", {}}, {"Third", {}}});
    // The packager fails for the second configuration only.
    ta_test_support::WriteFileText(m_tools / "TaGamePackager",
                                   "#!/bin/sh\n"
                                   "{ printf 'TaGamePackager'; for a in \"$@\"; do printf ' %s' \"$a\"; done; "
                                   "printf '\\n'; } >> '" + m_log.string() + "'\n"
                                   "case \"$*\" in *' Second'*) echo 'second is broken' >&2; exit 4;; esac\n"
                                   "echo 'TaGamePackager ran'\n");
    fs::permissions(m_tools / "TaGamePackager", fs::perms::owner_all);

    const SToolRun run = Build(m_buildFile, m_repository);
    EXPECT_EQ(run.ExitCode, 255) << run.Out << run.Err;
    EXPECT_NE(run.Err.find("Failed configuring project...\nFailed building configuration Second\n"), std::string::npos)
        << run.Err;
    // The child's reason comes before the builder's own message.
    EXPECT_NE(run.Out.find("second is broken"), std::string::npos);
    const std::string calls = ta_test_support::ReadFileText(m_log);
    EXPECT_EQ(CountOf(calls, " First"), 2) << calls;  // configure and package
    EXPECT_EQ(CountOf(calls, " Second"), 1) << calls; // the failed configure
    EXPECT_EQ(CountOf(calls, " Third") + CountOf(calls, "=Third"), 0) << calls;
}

TEST_F(ProjectBuilderTest, AChildWritingOnlyToStandardErrorWithZeroSucceeds)
{
    WriteBuildFile(m_buildFile, m_repository, "None", "", {{"Release", {}}});
    CScopedEnvironment quiet("TA_FAKE_QUIET", "1");
    const SToolRun run = Build(m_buildFile, m_repository);
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("\nTaAssetCompiler warns\nAssets compiled !\n"), std::string::npos)
        << run.Out;
    EXPECT_EQ(run.Err.find("warns"), std::string::npos) << run.Err;
}

// A build script that echoes what it was given: the pass phrase never reaches
// a child, and a step that prints it all the same (it may come from anywhere)
// shows it masked on both streams.
TEST_F(ProjectBuilderTest, NoStepInheritsOrPrintsThePassPhrase)
{
    const std::string passphrase = "correct horse battery staple";
    WriteBuildFile(m_buildFile, m_repository, "None", "", {{"Release", {"x86"}}});
    CScopedEnvironment setting("TA_BUILDER_SSH_PASSPHRASE", passphrase.c_str());
    CScopedEnvironment echo("TA_FAKE_ECHO", ("pass phrase: " + passphrase).c_str());
    const SToolRun run = Build(m_buildFile, m_repository);
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    for (const std::string& line : Lines(run.Out + run.Err))
        EXPECT_EQ(line.find(passphrase), std::string::npos) << line;
    EXPECT_EQ(CountOf(run.Out, "pass phrase: ****\n"), 10) << run.Out; // five steps, two streams each
    const std::vector<std::string> environments =
        Lines(ta_test_support::ReadFileText(m_root / "environment.log"));
    EXPECT_EQ(environments, (std::vector<std::string>{"TaGamePackager clean", "cmake clean", "cmake clean",
                                                      "TaAssetCompiler clean", "TaGamePackager clean"}));
}

TEST_F(ProjectBuilderTest, TheTemporaryFolderIsClearedBeforeTheSteps)
{
    WriteBuildFile(m_buildFile, m_repository, "None", "", {{"Release", {}}});
    ta_test_support::WriteFileText(m_repository / "Game" / "Cooking" / "stale" / "old.bf", "old");
    const SToolRun run = Build(m_buildFile, m_repository);
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_FALSE(fs::exists(m_repository / "Game" / "Cooking" / "stale"));
    EXPECT_NE(run.Out.find("Deleting "), std::string::npos);
    EXPECT_TRUE(fs::exists(m_repository / "CMakeLists.txt"));
}

// A temporary folder that is the project's folder, one above it or the root
// would delete the sources, and one outside the project's folder (a "..", an
// absolute path) files beside the repository: the job fails and nothing is
// deleted.
TEST_F(ProjectBuilderTest, ATemporaryFolderHoldingTheProjectIsRefused)
{
    const fs::path victim = m_root / "victim";
    ta_test_support::WriteFileText(victim / "sentinel.txt", "keep");
    const std::string victimFolder = victim.string();
    for (const std::string temporary : {"", ".", "..", "../", "./../Game/..", "/", "..\\..\\victim", "../../victim",
                                        "Cooking/../../../victim", victimFolder.c_str(), "\\victim"})
    {
        SCOPED_TRACE("generalTmp \"" + temporary + "\"");
        WriteProject(m_repository, temporary);
        WriteBuildFile(m_buildFile, m_repository, "None", "", {{"Release", {}}});
        fs::remove(m_log);
        const SToolRun run = Build(m_buildFile, m_repository);
        EXPECT_EQ(run.ExitCode, 255) << run.Out << run.Err;
        EXPECT_NE(run.Err.find("Failed building configuration Release\n"), std::string::npos) << run.Err;
        EXPECT_TRUE(fs::exists(m_repository / "CMakeLists.txt"));
        EXPECT_TRUE(fs::exists(m_repository / "Game" / "game.project"));
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(ta_test_support::ReadFileText(victim / "sentinel.txt"), "keep");
    }
    EXPECT_TRUE(TaBuilderTemporaryFolder((m_repository / "Game" / "game.project").c_str()).IsEmpty());
}

// A cloned repository whose "Game/Cooking" is a link to a folder outside the
// clone: the builder names the setting on one line and fails before anything
// is cleared; the files the link points to, and the link, stay.
TEST_F(ProjectBuilderTest, ATemporaryFolderLinkedOutsideTheCloneIsRefused)
{
    const fs::path outside = m_root / "outside";
    ta_test_support::WriteFileText(outside / "Windows" / "precious.txt", "keep");
    fs::create_directory_symlink(outside, m_repository / "Game" / "Cooking");
    WriteBuildFile(m_buildFile, m_repository, "None", "", {{"Release", {}}});
    const SToolRun run = Build(m_buildFile, m_repository);
    EXPECT_EQ(run.ExitCode, 255) << run.Out << run.Err;
    const std::vector<std::string> lines = Lines(run.Err);
    const auto named = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("generalTmp=\"Cooking\"") != std::string::npos &&
               line.find("outside the project folder") != std::string::npos;
    });
    EXPECT_EQ(named, 1) << run.Err;
    EXPECT_EQ(run.Out.find("Deleting "), std::string::npos) << run.Out;
    EXPECT_EQ(ta_test_support::ReadFileText(outside / "Windows" / "precious.txt"), "keep");
    EXPECT_TRUE(fs::is_symlink(m_repository / "Game" / "Cooking"));
    EXPECT_TRUE(Calls().empty());
}

// A time-out the user set but that does not read as seconds is refused before
// anything starts, never replaced by the default without a word.
TEST_F(ProjectBuilderTest, AnUnreadableNetworkTimeOutIsRefused)
{
    WriteBuildFile(m_buildFile, m_repository, "None", "", {{"Release", {}}});
    for (const char* value : {"abc", "0", "-5", "1x", "86401"})
    {
        ta_test_support::CScopedEnvironment timeout("TA_BUILDER_NETWORK_TIMEOUT", value);
        const SToolRun run = Build(m_buildFile, m_repository);
        EXPECT_EQ(run.ExitCode, 255) << value;
        EXPECT_EQ(run.Err, std::string("TA_BUILDER_NETWORK_TIMEOUT=") + value +
                               " is not a whole number of seconds from 1 to 86400; unset it for the default of 60\n");
        EXPECT_TRUE(Calls().empty()) << value;
    }
    ta_test_support::CScopedEnvironment timeout("TA_BUILDER_NETWORK_TIMEOUT", "30");
    const SToolRun run = Build(m_buildFile, m_repository);
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
}

TEST_F(ProjectBuilderTest, CommandLineAndBuildFileErrors)
{
    struct SCase
    {
        std::vector<std::string> Arguments;
        const char* Message;
    };
    const fs::path missing = m_root / "missing.build";
    const fs::path broken = m_root / "broken.build";
    ta_test_support::WriteFileText(broken, "this is not XML <<<");
    // An empty file and well-formed XML of another root hold no configuration:
    // refused as a broken one is, never built as an empty list.
    const fs::path empty = m_root / "empty.build";
    const fs::path other = m_root / "other.build";
    ta_test_support::WriteFileText(empty, "");
    ta_test_support::WriteFileText(other, "<project><buildconfigs><build name=\"Release\"/></buildconfigs></project>");
    const SCase cases[] = {
        {{}, "TaProjectBuilder buildFileDirectory repositoryPath\n"},
        {{missing.string()}, "TaProjectBuilder buildFileDirectory repositoryPath\n"},
        {{missing.string(), "repo", "extra"}, "TaProjectBuilder buildFileDirectory repositoryPath\n"},
        {{missing.string(), m_repository.string()}, "Configuration file does not exists at specified path !\n"},
        {{broken.string(), m_repository.string()}, "Can't read build file "},
        {{empty.string(), m_repository.string()}, "Can't read build file "},
        {{other.string(), m_repository.string()}, "Can't read build file "},
    };
    for (const SCase& c : cases)
    {
        const SToolRun run = RunBounded((m_tools / "TaProjectBuilder").string(), c.Arguments);
        EXPECT_EQ(run.ExitCode, 255) << c.Message;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
    // A mistyped path creates nothing; a broken file stays as it was.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(ta_test_support::ReadFileText(broken), "this is not XML <<<");
    EXPECT_TRUE(Calls().empty());
}

} // namespace
} // namespace ta_builder_test
