// Names and folders that come from a build file or a command line, as the
// build tools meet them from a careless or hostile file: configuration names
// that climb out of the compiled folder, a daemon scratch folder that holds or
// is its queue, a queue that holds things that are not build files, and a
// resource file that links to the project file. Each must be refused (or
// skipped) with the files around it left whole.
#include "support/TaTestSupport.h"
#include "TaBuildToolsTestSupport.h"
#include "TaBuilderTestSupport.h"

#include "TaBuilders/TaBuildDaemon.h"
#include "TaPackagers/TaPackagerSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace ta_build_tool_names_test
{

using namespace ta_build_tools_test;

class BuildToolNamesTest : public PackagerTest
{
protected:
    // A file whose survival the test checks, with its text.
    void Sentinel(const fs::path& path) const { ta_test_support::WriteFileText(path, "sentinel"); }
    bool Survived(const fs::path& path) const
    {
        return fs::exists(path) && ta_test_support::ReadFileText(path) == "sentinel";
    }
};

TEST_F(BuildToolNamesTest, NamesThatLeaveTheirFolderAreWhatTheHelpersRefuse)
{
    for (const char* name : {"Win", "Release 2", "a.b", "..x"})
        EXPECT_TRUE(TaPackagerIsPlainName(name)) << name;
    for (const char* name : {"", ".", "..", "../../..", "/abs", "a/b", "a\\b", "\\abs"})
        EXPECT_FALSE(TaPackagerIsPlainName(name)) << name;
    for (const char* path : {"Cooking", "a/b", "a\\b\\c", "./tmp", "..x", "x.."})
        EXPECT_TRUE(TaPackagerStaysInside(path)) << path;
    for (const char* path : {"", "..", "../x", "a/../../x", "..\\..\\victim", "/abs", "\\abs", "C:\\x", "a\\..\\.."})
        EXPECT_FALSE(TaPackagerStaysInside(path)) << path;
}

// A configuration named "..", "../../..", "/abs" or "a/b" would make the build
// folder the compiled folder's parent, the project's parent, the root or a
// folder below another name: every step is refused before a folder is made or
// emptied, and the sentinels beside the project and the build file survive.
TEST_F(BuildToolNamesTest, ConfigurationNamesOutsideTheCompiledFolderAreRefused)
{
    WriteProject(DefaultSettings());
    WriteIcon("logo.png");
    Sentinel(m_root / "beside.txt");
    Sentinel(m_project / "Cooking" / "Windows" / "kept.txt");
    Sentinel(m_project / "Cooking" / "kept.txt");
    for (const std::string name : {"..", "../../..", "/abs", "a/b", "a\\b"})
    {
        WriteBuildFile({{name, "Windows", "", "DX9"}});
        for (const char* mode : {"--clean", "--configure", "--build", "--copy"})
        {
            SCOPED_TRACE(name + " " + mode);
            std::vector<std::string> arguments = {mode, "game.build", name};
            if (std::string(mode) == "--copy")
                arguments.push_back((m_root / "beside.txt").string());
            const SToolRun run = Package(arguments);
            EXPECT_EQ(run.ExitCode, ShellExitCode(-4)) << run.Out << run.Err;
            EXPECT_NE(run.Err.find("Error : The build configuration name \"" + name +
                                   "\" is not a plain folder name !\n"),
                      std::string::npos)
                << run.Err;
            EXPECT_TRUE(Survived(m_root / "beside.txt"));
            EXPECT_TRUE(Survived(m_project / "Cooking" / "Windows" / "kept.txt"));
            EXPECT_TRUE(Survived(m_project / "Cooking" / "kept.txt"));
            EXPECT_TRUE(fs::exists(m_project / "game.project"));
            EXPECT_TRUE(fs::exists(m_project / "logo.png"));
            EXPECT_TRUE(fs::exists(m_buildFile));
            EXPECT_FALSE(fs::exists(m_project / "Cooking" / "Windows" / "rsc"));
            EXPECT_FALSE(fs::exists("/abs"));
        }
    }
}

// The resource script linked to the project file: the packager's write would
// replace the project with the script. It is refused, the project kept.
TEST_F(BuildToolNamesTest, AResourceFileLinkedToTheProjectIsRefused)
{
    WriteProject(DefaultSettings());
    WriteIcon("logo.png");
    WriteBuildFile({{"Win", "Windows", "", "DX9"}});
    const std::string project = ta_test_support::ReadFileText(m_project / "game.project");
    const fs::path resources = Compiled("Windows") / "rsc";
    fs::create_directories(resources);
    fs::create_symlink(m_project / "game.project", resources / "game.rc");
    const SToolRun run = Package({"--configure", "game.build", "Win"});
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_NE(run.Err.find("is an input of this run: it is not overwritten\n"), std::string::npos) << run.Err;
    EXPECT_EQ(ta_test_support::ReadFileText(m_project / "game.project"), project);
    EXPECT_TRUE(fs::is_symlink(resources / "game.rc"));
}

class BuildDaemonFoldersTest : public ta_test_support::TempFolderTest
{
protected:
    BuildDaemonFoldersTest() : TempFolderTest("ta_build_daemon_folders_") {}

    void WriteRequest(const fs::path& path) const
    {
        ta_test_support::WriteFileText(path, "<configurations>\n    <projectconfig projectfile=\"Game\\game.project\" "
                                             "projectcmakelists=\"CMakeLists.txt\"/>\n    <buildconfigs/>\n"
                                             "</configurations>\n");
    }
};

// The scratch folder is emptied after every build: as the queue folder or one
// above it, that would delete the queued requests and the queue itself.
TEST_F(BuildDaemonFoldersTest, AScratchFolderThatHoldsOrIsTheQueueIsRefused)
{
    const fs::path queue = m_root / "work" / "queue";
    fs::create_directories(queue);
    WriteRequest(queue / "game.build");
    const struct
    {
        const char* What;
        std::string Scratch;
    } cases[] = {
        {"the queue itself", queue.string()},
        {"the queue with a trailing separator", queue.string() + "/"},
        {"the queue's parent", (m_root / "work").string()},
        {"the root of the queue's tree", m_root.string()},
        {"the queue through \"..\"", (queue / ".." / "queue").string()},
        {"a folder inside the queue", (queue / "scratch").string()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.What);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const bool ran = TaRunBuildDaemon(queue.c_str(), c.Scratch.c_str(), (m_root / "nowhere").c_str(), 1, 0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ran);
        EXPECT_EQ(out, "");
        EXPECT_NE(err.find("must lie outside the build file folder"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(fs::exists(queue / "game.build"));
    }
    EXPECT_FALSE(fs::exists(queue / "scratch"));

    // The real program exits 1 with the same line.
    const SToolRun run =
        ta_builder_test::RunBounded(ToolPath("TaBuildDaemon"), {queue.string(), (m_root / "work").string()});
    EXPECT_EQ(run.ExitCode, 1) << run.Out << run.Err;
    EXPECT_NE(run.Err.find("must lie outside the build file folder"), std::string::npos) << run.Err;
    EXPECT_TRUE(fs::exists(queue / "game.build"));

    // A sibling whose name starts like the queue's is no overlap.
    EXPECT_FALSE(TaPackagerFoldersOverlap((m_root / "work" / "queue2").c_str(), queue.c_str()));
    EXPECT_TRUE(TaPackagerFoldersOverlap((m_root / "work" / "queue" / "a" / "..").c_str(), queue.c_str()));
}

// A FIFO named like a request would hang the daemon at its first look at the
// queue (reading its time or its text waits for a writer); a folder and a
// dangling link named like one are no requests either. Each is told once and
// never opened; the good request is handled. The run is bounded: a hang fails
// the test instead of stopping it.
TEST_F(BuildDaemonFoldersTest, AQueueWithAFifoAFolderAndADanglingLinkHandlesTheGoodRequest)
{
    const fs::path queue = m_root / "queue";
    fs::create_directories(queue / "folder.build");
    ASSERT_EQ(mkfifo((queue / "fifo.build").c_str(), 0644), 0);
    fs::create_symlink(m_root / "missing.build", queue / "dangling.build");
    WriteRequest(queue / "good.build");

    // The daemon runs until it is stopped: it is stopped once it has handled
    // (and removed) the good request.
    const fs::path good = queue / "good.build";
    const SToolRun run = ta_builder_test::RunBounded(ToolPath("TaBuildDaemon"),
                                                     {queue.string(), (m_root / "scratch").string()},
                                                     ta_test_support::kTestWaitLimitSeconds,
                                                     [&good] { return !fs::exists(good); });
    EXPECT_EQ(run.ExitCode, -2000) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("Run process with argument : " + (queue / "good.build").string() + "\n"),
              std::string::npos)
        << run.Out;
    for (const char* name : {"dangling.build", "fifo.build", "folder.build"})
    {
        const std::string line = "Skipping '" + (queue / name).string() + "': not a regular file\n";
        EXPECT_EQ(ta_build_tools_test::CountOf(run.Err, line), 1) << run.Err;
    }
    EXPECT_FALSE(fs::exists(queue / "good.build"));
    EXPECT_EQ(ta_test_support::SortedEntryNames(queue),
              (std::vector<std::string>{"dangling.build", "fifo.build", "folder.build"}));
    struct stat st;
    ASSERT_EQ(lstat((queue / "fifo.build").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace ta_build_tool_names_test
