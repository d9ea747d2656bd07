#include "platform/os/TaOsProcess.h"

#include "support/TaTestChild.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

static const bool s_taOsProcessChildHook = TaTestChildHook();

namespace TaOsProcessTest
{

struct SSplitCase
{
    const char* text;
    std::vector<std::string> expected;
};

TEST(TaOsProcess, SplitsByWindowsQuotingRules)
{
    const SSplitCase cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"a b  c", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\\\"a", {"\"a"}},                   // \"  -> literal quote
        {"\\\\\"a b\"", {"\\a b"}},           // \\" -> one backslash, quote opens
        {"\\\\\\\"x", {"\\\"x"}},             // \\\" -> backslash and literal quote
        {"a\\\\b c\\d", {"a\\\\b", "c\\d"}},  // backslashes not before a quote stay
        {"C:\\Program Files\\x", {"C:\\Program", "Files\\x"}},
        {"\"C:\\Program Files\\\\\" next", {"C:\\Program Files\\", "next"}},
        {"\"say \"\"hi\"\"\" x", {"say \"hi\"", "x"}}, // doubled quote inside quotes
        {"\"unterminated run", {"unterminated run"}},
        {"$HOME;ls|cat&>x `id` *", {"$HOME;ls|cat&>x", "`id`", "*"}},
    };
    for (const SSplitCase& c : cases)
        EXPECT_EQ(TaOsSplitCommandLine(c.text), c.expected) << "text: " << c.text;
    EXPECT_TRUE(TaOsSplitCommandLine(nullptr).empty());
}

TEST(TaOsProcess, QuotedArgumentsSplitBackUnchanged)
{
    const char* arguments[] = {"", "plain", "a b", "tab\there", "say \"hi\"", "ends\\", "C:\\dir with\\",
                               "\\\\\"", "x\\\"y"};
    std::string line;
    std::vector<std::string> expected;
    for (const char* argument : arguments)
    {
        line += TaOsQuoteArgument(argument) + " ";
        expected.push_back(argument);
    }
    EXPECT_EQ(TaOsSplitCommandLine(line.c_str()), expected) << line;
}

bool Start(const std::vector<std::string>& arguments, STaOsChildProcess& child)
{
    ETaOsStartFailure failure = ETaOsStartFailure::none;
    int32_t error = 0;
    bool started = TaOsStartProcess(TaTestChildPath().c_str(), arguments, child, failure, error);
    EXPECT_EQ(failure, ETaOsStartFailure::none);
    EXPECT_EQ(error, 0);
    return started;
}

TEST(TaOsProcess, ExitCodesAndOutputsArrive)
{
    STaOsChildProcess child;
    ASSERT_TRUE(Start({"both", "to out", "to err"}, child));
    EXPECT_EQ(TaOsWaitProcess(child), 0);
    EXPECT_EQ(child.out, "to out");
    EXPECT_EQ(child.err, "to err");
    TaOsCloseProcess(child);

    ASSERT_TRUE(Start({"stderr", "broken", "3"}, child));
    EXPECT_EQ(TaOsWaitProcess(child), 3);
    EXPECT_EQ(child.err, "broken\n");
    TaOsCloseProcess(child);
}

TEST(TaOsProcess, ArgumentsArriveLiterally)
{
    STaOsChildProcess child;
    ASSERT_TRUE(Start(TaOsSplitCommandLine("args \"a b\" c $HOME;echo|x"), child));
    EXPECT_EQ(TaOsWaitProcess(child), 0);
    EXPECT_EQ(child.out, "[a b]\n[c]\n[$HOME;echo|x]\n");
    TaOsCloseProcess(child);

    ASSERT_TRUE(Start({}, child));
    EXPECT_EQ(TaOsWaitProcess(child), 0);
    EXPECT_EQ(child.out, "no arguments\n");
    TaOsCloseProcess(child);
}

TEST(TaOsProcess, StandardInputIsEmpty)
{
    // A child reading standard input must see its end at once, not wait on the terminal.
    STaOsChildProcess child;
    ETaOsStartFailure failure;
    int32_t error = 0;
    ASSERT_TRUE(TaOsStartProcess("cat", {}, child, failure, error));
    EXPECT_EQ(TaOsWaitProcess(child), 0);
    EXPECT_EQ(child.out, "");
    TaOsCloseProcess(child);
}

TEST(TaOsProcess, MissingProgramFailsAtStart)
{
    STaOsChildProcess child;
    ETaOsStartFailure failure = ETaOsStartFailure::none;
    int32_t error = 0;
    EXPECT_FALSE(TaOsStartProcess("/nonexistent/ta_no_such_program", {"x"}, child, failure, error));
    EXPECT_EQ(failure, ETaOsStartFailure::spawn);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(child.pid, -1);
    EXPECT_EQ(child.outFd, -1);
    EXPECT_EQ(TaOsErrorText(error), "No such file or directory");

    EXPECT_FALSE(TaOsStartProcess("", {}, child, failure, error));
    EXPECT_EQ(failure, ETaOsStartFailure::spawn);
}

TEST(TaOsProcess, WindowsExtensionIsDroppedWhenMissing)
{
    STaOsChildProcess child;
    ETaOsStartFailure failure;
    int32_t error = 0;
    ASSERT_TRUE(TaOsStartProcess((TaTestChildPath() + ".exe").c_str(), {"exit", "4"}, child, failure, error));
    EXPECT_EQ(TaOsWaitProcess(child), 4);
    TaOsCloseProcess(child);
}

TEST(TaOsProcess, LargeOutputOnBothStreamsDoesNotDeadlock)
{
    const size_t bytes = 10u * 1024u * 1024u;
    STaOsChildProcess child;
    ASSERT_TRUE(Start({"flood", std::to_string(bytes), "0"}, child));
    EXPECT_EQ(TaOsWaitProcess(child), 0);
    EXPECT_EQ(child.out.size(), bytes);
    EXPECT_EQ(child.err.size(), bytes);
    EXPECT_EQ(child.out.find_first_not_of('o'), std::string::npos);
    EXPECT_EQ(child.err.find_first_not_of('e'), std::string::npos);
    TaOsCloseProcess(child);

    // With a keep limit the rest is read and dropped, so the child still finishes.
    ASSERT_TRUE(Start({"flood", std::to_string(bytes), "2"}, child));
    EXPECT_EQ(TaOsWaitProcess(child, 1024), 2);
    EXPECT_EQ(child.out.size(), 1024u);
    EXPECT_EQ(child.err.size(), 1024u);
    TaOsCloseProcess(child);
}

TEST(TaOsProcess, PollAndWaitForAny)
{
    STaOsChildProcess slow, fast;
    // The slow child sleeps long enough that a loaded machine cannot let it
    // end before the fast one.
    ASSERT_TRUE(Start({"sleep", "5000", "0"}, slow));
    ASSERT_TRUE(Start({"sleep", "10", "5"}, fast));
    EXPECT_FALSE(TaOsPollProcess(slow, 0));
    STaOsChildProcess* children[] = {&slow, nullptr, &fast};
    EXPECT_EQ(TaOsWaitAnyProcess(children, 3, ta_test_support::kTestWaitLimitMs), 2);
    EXPECT_TRUE(fast.ended);
    EXPECT_EQ(fast.exitCode, 5);
    // An ended child is found again at once; a time-out gives -1.
    EXPECT_EQ(TaOsWaitAnyProcess(children, 3, 0), 2);
    STaOsChildProcess* onlySlow[] = {&slow};
    EXPECT_EQ(TaOsWaitAnyProcess(onlySlow, 1, 20), -1);
    EXPECT_EQ(TaOsWaitProcess(slow), 0);
    TaOsCloseProcess(slow);
    TaOsCloseProcess(fast);
    EXPECT_EQ(TaOsWaitAnyProcess(children, 3, 0), -1);
}

// The watched copy: its result and text come back; beats keep a slow copy
// alive; a copy silent past the time-out is killed. A removed variable is
// gone from the environment children are started with.
TEST(TaOsProcess, WatchedWorkReportsAndASilentCopyIsStopped)
{
    STaOsWatchedRun run;
    ASSERT_TRUE(TaOsRunWatched(
        [](int32_t fd)
        {
            TaOsWatchedReport(fd, std::string("half", 4) + std::string(1, '\0') + "way");
            return 3;
        },
        1000, run));
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.text, "halfway");

    // Slower in all than the time-out, but never silent for that long.
    ASSERT_TRUE(TaOsRunWatched(
        [](int32_t fd)
        {
            for (int i = 0; i < 6; ++i)
            {
                usleep(100 * 1000);
                TaOsWatchedBeat(fd);
            }
            return 0;
        },
        400, run));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);

    // The watched child sleeps far longer than its limit: the watch kills it.
    ASSERT_TRUE(TaOsRunWatched(
        [](int32_t fd)
        {
            TaOsWatchedBeat(fd);
            sleep(30);
            return 0;
        },
        300, run));
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.exitCode, 128 + SIGKILL);

    setenv("TA_OS_PROCESS_TEST_HIDDEN", "1", 1);
    TaOsRemoveEnvironmentVariable("TA_OS_PROCESS_TEST_HIDDEN");
    EXPECT_EQ(getenv("TA_OS_PROCESS_TEST_HIDDEN"), nullptr);
}

namespace
{

// True when the process has ended: gone, or a zombie nobody reaped yet.
bool HasEnded(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return true;
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

} // namespace

// A parent killed outright (kill -9 of the builder during a transfer): its
// watched copy ends with it rather than running on.
TEST(TaOsProcess, WatchedCopyEndsWithItsParent)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t parent = fork();
    ASSERT_GE(parent, 0);
    if (parent == 0)
    {
        close(fds[0]);
        STaOsWatchedRun run;
        TaOsRunWatched(
            [&](int32_t)
            {
                const pid_t self = getpid();
                (void)!write(fds[1], &self, sizeof(self));
                sleep(600);
                return 0;
            },
            0, run);
        _exit(0);
    }
    close(fds[1]);
    pid_t copy = 0;
    ASSERT_EQ(read(fds[0], &copy, sizeof(copy)), static_cast<ssize_t>(sizeof(copy)));
    close(fds[0]);
    ASSERT_GT(copy, 0);
    EXPECT_FALSE(HasEnded(copy));
    kill(parent, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(parent, &status, 0), parent);

    // The copy is not our child: wait for its end through a process handle,
    // which becomes readable when it exits.
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, copy, 0));
    if (handle >= 0)
    {
        pollfd ended = {handle, POLLIN, 0};
        (void)poll(&ended, 1, ta_test_support::kTestWaitLimitMs);
        close(handle);
    }
    EXPECT_TRUE(HasEnded(copy));
    if (!HasEnded(copy))
        kill(copy, SIGKILL);
}

} // namespace TaOsProcessTest
