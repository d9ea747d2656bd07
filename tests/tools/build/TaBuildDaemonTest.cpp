// The build daemon's queue loop with a fake TaProjectBuilder that records
// what it was handed, and the real program's usage.
#include "support/TaTestSupport.h"
#include "TaBuilderTestSupport.h"

#include "TaBuilders/TaBuildDaemon.h"

namespace ta_builder_test
{
namespace
{

class BuildDaemonTest : public ta_test_support::TempFolderTest
{
protected:
    BuildDaemonTest() : TempFolderTest("ta_build_daemon_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        // A queue folder whose name looks like a build file, beside a folder
        // that the old key naming would have pointed at.
        m_queue = m_root / "q.build";
        m_scratch = m_root / "scratch" / "work";
        m_fake = m_root / "fake";
        m_log = m_root / "builder.log";
        fs::create_directories(m_queue);
        fs::create_directories(m_fake);
        // The fake builder logs its arguments and the request as it sees it,
        // whether the keys are beside it, leaves a clone-like tree in the
        // scratch folder (one file read-only), writes on both streams and
        // fails.
        const std::string log = m_log.string();
        ta_test_support::WriteFileText(
            m_fake / "TaProjectBuilder",
            "#!/bin/sh\n"
            "{ printf 'builder'; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; printf '\\n'; cat \"$1\";\n"
            "  for k in \"${1%.build}.pb\" \"${1%.build}.pem\"; do [ -f \"$k\" ] && echo \"key $(basename \"$k\")\"; done;"
            " } >> '" + log + "'\n"
            "mkdir -p \"$2/Game/Cooking\" && echo x > \"$2/Game/Cooking/out.bf\" && chmod 0444 \"$2/Game/Cooking/out.bf\"\n"
            "echo 'builder says hello'\n"
            "echo 'builder complains' >&2\n"
            "exit 255\n");
        fs::permissions(m_fake / "TaProjectBuilder", fs::perms::owner_all);
    }

    void WriteRequest(const std::string& name, const std::string& projectFile) const
    {
        ta_test_support::WriteFileText(m_queue / name,
                                       "<configurations>\n"
                                       "    <projectconfig projectfile=\"" + projectFile +
                                       "\" projectcmakelists=\"CMakeLists.txt\"/>\n"
                                       "    <buildconfigs/>\n</configurations>\n");
    }

    // Runs turns of the loop without pauses, collecting what it printed.
    void RunTurns(int turns, std::string& out, std::string& err) const
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        TaRunBuildDaemon(m_queue.c_str(), m_scratch.c_str(), m_fake.c_str(), turns, 0);
        err = ::testing::internal::GetCapturedStderr();
        out = ::testing::internal::GetCapturedStdout();
    }

    std::string Log() const { return fs::exists(m_log) ? ta_test_support::ReadFileText(m_log) : std::string(); }

    fs::path m_queue;
    fs::path m_scratch;
    fs::path m_fake;
    fs::path m_log;
};

TEST_F(BuildDaemonTest, ARequestIsRewrittenBuiltAndCleanedUpAfterAFailedBuild)
{
    WriteRequest("game.build", "Game\\game.project");
    ta_test_support::WriteFileText(m_queue / "game.pb", "public");
    ta_test_support::WriteFileText(m_queue / "game.pem", "private");
    // Not the request's: another request's key and the folder the first
    // ".build" of the path would name.
    ta_test_support::WriteFileText(m_queue / "other.pem", "other private");
    ta_test_support::WriteFileText(m_root / "q.pb" / "game.build", "elsewhere");
    ta_test_support::WriteFileText(m_queue / "notes.txt", "not a request");

    std::string out;
    std::string err;
    RunTurns(1, out, err);

    const std::string request = (m_queue / "game.build").string();
    EXPECT_NE(out.find("Run process with argument : " + request + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("builder says hello\n"), std::string::npos) << out;
    EXPECT_NE(err.find("builder complains\n"), std::string::npos) << err;

    // The builder got the request and the scratch folder, the project paths
    // made absolute against the scratch folder, and the keys beside it.
    const std::string log = Log();
    EXPECT_NE(log.find("builder [" + request + "] [" + m_scratch.string() + "]\n"), std::string::npos) << log;
    const std::string scratch = ta_test_support::EngineSpelling(m_scratch.string());
    EXPECT_NE(log.find("projectfile=\"" + scratch + "\\Game\\game.project\""), std::string::npos) << log;
    EXPECT_NE(log.find("projectcmakelists=\"" + scratch + "\\CMakeLists.txt\""), std::string::npos) << log;
    EXPECT_NE(log.find("key game.pb\nkey game.pem\n"), std::string::npos) << log;

    // Gone: the request, its keys and the scratch contents; the rest stays.
    EXPECT_EQ(EntryNames("q.build"), (std::vector<std::string>{"notes.txt", "other.pem"}));
    EXPECT_TRUE(fs::is_directory(m_scratch));
    EXPECT_TRUE(fs::is_empty(m_scratch));
    EXPECT_EQ(ReadText("q.pb/game.build"), "elsewhere");
}

TEST_F(BuildDaemonTest, TheOldestRequestGoesFirstOnePerTurn)
{
    WriteRequest("newer.build", "/abs/newer.project");
    WriteRequest("older.build", "/abs/older.project");
    // The later of creation and last-write time counts: push the newer one's
    // into the future.
    fs::last_write_time(m_queue / "newer.build", fs::file_time_type::clock::now() + std::chrono::hours(1));

    std::string out;
    std::string err;
    RunTurns(1, out, err);
    EXPECT_EQ(CountOf(out, "Run process with argument : "), 1) << out;
    EXPECT_NE(out.find("older.build"), std::string::npos) << out;
    EXPECT_TRUE(Exists("q.build/newer.build"));
    EXPECT_FALSE(Exists("q.build/older.build"));
    // An absolute project path stays as it is.
    EXPECT_NE(Log().find("projectfile=\"\\abs\\older.project\""), std::string::npos) << Log();

    RunTurns(2, out, err);
    EXPECT_EQ(CountOf(out, "Run process with argument : "), 1) << out;
    EXPECT_NE(out.find("newer.build"), std::string::npos);
    EXPECT_TRUE(EntryNames("q.build").empty());
}

TEST_F(BuildDaemonTest, ARelativeScratchFolderIsHandedOnAbsolute)
{
    WriteRequest("game.build", "Game\\game.project");
    ta_tools_test::CurrentFolder here(m_root);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    TaRunBuildDaemon(m_queue.c_str(), "scratch/work", m_fake.c_str(), 1, 0);
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    const std::string log = Log();
    EXPECT_NE(log.find("builder [" + (m_queue / "game.build").string() + "] [" + m_scratch.string() + "]\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("projectfile=\"" + ta_test_support::EngineSpelling(m_scratch.string()) + "\\Game\\game.project\""),
              std::string::npos)
        << log;
    EXPECT_TRUE(fs::is_empty(m_scratch));
}

TEST_F(BuildDaemonTest, AnEmptyQueuePrintsNothing)
{
    std::string out;
    std::string err;
    RunTurns(2, out, err);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(Log(), "");
}

TEST_F(BuildDaemonTest, ARequestThatIsNotABuildFileIsStillHandedOnAndDeleted)
{
    ta_test_support::WriteFileText(m_queue / "broken.build", "not xml <<<");
    std::string out;
    std::string err;
    RunTurns(1, out, err);
    EXPECT_NE(Log().find("not xml <<<"), std::string::npos);
    EXPECT_FALSE(Exists("q.build/broken.build"));
}

// The real program, hard-linked (else copied) beside the fake builder: it
// starts the builder of its own folder and takes a request at once.
TEST_F(BuildDaemonTest, TheProgramRunsTheBuilderOfItsOwnFolder)
{
    std::error_code error;
    const fs::path daemon = ta_test_support::ToolPath("TaBuildDaemon");
    fs::create_hard_link(daemon, m_fake / "TaBuildDaemon", error);
    if (error)
        fs::copy_file(daemon, m_fake / "TaBuildDaemon");
    WriteRequest("game.build", "Game\\game.project");
    {
        CBackgroundServer running({(m_fake / "TaBuildDaemon").string(), m_queue.string(), m_scratch.string()},
                                  m_root / "daemon.log");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
        while (Exists("q.build/game.build") && std::chrono::steady_clock::now() < deadline)
            usleep(100 * 1000);
    }
    EXPECT_FALSE(Exists("q.build/game.build"));
    EXPECT_NE(Log().find("builder [" + (m_queue / "game.build").string() + "] [" + m_scratch.string() + "]\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(ReadText("daemon.log").find("builder says hello"), std::string::npos);
}

TEST(BuildDaemonProgramTest, WithoutTwoArgumentsPrintsItsUsageAndFails)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"queue"}, {"queue", "scratch", "more"}})
    {
        const SToolRun run = RunBounded(ta_test_support::ToolPath("TaBuildDaemon"), arguments);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Out, "TaBuildDaemon.exe BuildFileDirectoryPath TempBuildDirectoryPath\n");
    }
}

} // namespace
} // namespace ta_builder_test
