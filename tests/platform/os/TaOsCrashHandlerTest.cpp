// The crash handler, in forked children: each fatal signal -- a real fault,
// a stack overflow, an illegal instruction, an abort, a raised bus or
// arithmetic error -- calls the report once and ends the child by that
// signal; a report that faults itself, or hangs, ends the child all the same.
#include "platform/os/TaOsStackTrace.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/TaForkedChild.h"
#include "support/TaTestCrashes.h"
#include "support/TaTestSupport.h"

namespace
{

int g_reportPipe = -1;

void WriteReport(int signal)
{
    const char byte = char(signal);
    if (write(g_reportPipe, &byte, 1) != 1)
        _exit(102);
}
void HangingReport(int signal)
{
    WriteReport(signal);
    for (;;)
        pause();
}
__attribute__((no_sanitize_address, no_sanitize_undefined)) void FaultingReport(int signal)
{
    WriteReport(signal);
    *ta_test_crashes::g_nowhere = 1;
}

void WriteThroughNull() { TaTestWriteThroughNull(); }
void OverflowStack() { TaTestOverflowStack(0); }
void Trap() { __builtin_trap(); }
void Abort() { std::abort(); }
void RaiseBus() { raise(SIGBUS); }
void RaiseFpe() { raise(SIGFPE); }

struct SChildEnd
{
    int Status = -1;       // the wait status; -1: not ended within the limit
    std::string Reported;  // one byte, the signal, per report
};

SChildEnd RunChild(void (*crash)(), TaOsCrashReport report, unsigned limitSeconds)
{
    SChildEnd end;
    int fds[2];
    if (pipe(fds) != 0)
        return end;
    const pid_t child = fork();
    if (child < 0)
        return end;
    if (child == 0)
    {
        close(fds[0]);
        g_reportPipe = fds[1];
        const rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (!TaOsInstallCrashHandler(report, limitSeconds))
            _exit(100);
        crash();
        _exit(101);
    }
    close(fds[1]);
    end.Status = ta_test_support::WaitForChildStatus(child);
    char bytes[16];
    ssize_t got;
    while ((got = read(fds[0], bytes, sizeof(bytes))) > 0)
        end.Reported.append(bytes, size_t(got));
    close(fds[0]);
    return end;
}

} // namespace

TEST(TaOsCrashHandler, EachFatalSignalIsReportedOnceAndEndsTheProcessByItself)
{
    const struct
    {
        const char* name;
        void (*crash)();
        TaOsCrashReport report;
        int signal;
    } cases[] = {
        {"null write", &WriteThroughNull, &WriteReport, SIGSEGV},
        {"stack overflow", &OverflowStack, &WriteReport, SIGSEGV},
        {"illegal instruction", &Trap, &WriteReport, SIGILL},
        {"abort", &Abort, &WriteReport, SIGABRT},
        {"bus error", &RaiseBus, &WriteReport, SIGBUS},
        {"arithmetic error", &RaiseFpe, &WriteReport, SIGFPE},
        // The report faults: the default action is back, the fault ends it.
        {"faulting report", &Abort, &FaultingReport, SIGSEGV},
        // The report hangs: cut after the limit, the abort ends the process.
        {"hanging report", &Abort, &HangingReport, SIGABRT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SChildEnd end = RunChild(c.crash, c.report, 1);
        ASSERT_NE(-1, end.Status);
        ASSERT_TRUE(WIFSIGNALED(end.Status)) << "status " << end.Status;
        EXPECT_EQ(c.signal, WTERMSIG(end.Status));
        // One report, of the first signal.
        const int first = std::string(c.name) == "faulting report" || std::string(c.name) == "hanging report"
                              ? SIGABRT
                              : c.signal;
        EXPECT_EQ(std::string(1, char(first)), end.Reported);
    }
}
