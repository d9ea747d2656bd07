#pragma once
/*
    Child processes on POSIX.

    The engine's tools describe a child by a program path and one argument text
    quoted the Windows way (an argument holding blanks is enclosed in double
    quotes, a quote inside one is escaped with backslashes or doubled).
    TaOsSplitCommandLine turns such a text into the argument vector, and
    TaOsStartProcess starts the program with posix_spawn: never through a shell,
    standard input from /dev/null, standard output and standard error each on a
    pipe whose read end the parent keeps (non-blocking, close-on-exec).

    The parent must keep draining both pipes while the child runs, or a child that
    writes more than a pipe holds (64 KiB) blocks for ever: TaOsPollProcess and
    TaOsWaitAnyProcess read both pipes with poll() while they wait for the end.

    Costs: one pipe pair and, where the kernel offers it, a pidfd per child; the
    captured output is held in memory up to the caller's limit.
*/

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Which step of a start failed.
enum class ETaOsStartFailure : int32_t
{
    none = 0,
    pipe = 1,        // a pipe could not be created
    handleFlags = 2, // the parent's pipe ends could not be made non-blocking
    spawn = 3,       // the program could not be started (missing, not executable...)
};

// One started child. Plain data: the functions below own the descriptors in it.
struct STaOsChildProcess
{
    int32_t pid = -1;     // -1 when nothing was started
    int32_t outFd = -1;   // read end of the child's standard output, -1 once at its end
    int32_t errFd = -1;   // read end of the child's standard error, -1 once at its end
    int32_t pidFd = -1;   // readable once the child has ended; -1 where not available
    bool ended = false;   // the child has ended and was reaped
    int32_t exitCode = 0; // valid once ended: the exit status, 128 + signal for a killed child,
                          // -1 when the status was lost (SIGCHLD ignored by the process)
    std::string out;      // captured standard output
    std::string err;      // captured standard error
};

// Splits a command text into arguments by the Windows rules: blanks and tabs
// separate arguments outside double quotes; 2n backslashes before a quote give n
// backslashes and the quote opens or closes a quoted run; 2n+1 backslashes before
// a quote give n backslashes and a literal quote; backslashes before anything else
// are literal; inside a quoted run two quotes give one literal quote; "" alone is
// an empty argument. Shell characters ($, ;, |, &, <, >, *, ...) have no meaning.
std::vector<std::string> TaOsSplitCommandLine(const char* text);

// The reverse: one argument quoted so that TaOsSplitCommandLine gives it back
// unchanged (left as it is when it holds no blank, tab or quote and is not empty,
// unless always is set: then it is quoted all the same, as paths of tool command
// lines are).
std::string TaOsQuoteArgument(const char* argument, bool always = false);

// Starts a program with the given arguments (argv[0] is the program text itself).
// A program name without '/' is searched in PATH; '\' in the program path is read
// as '/'; a program ending in ".exe" that does not exist is tried without it.
// The child gets the parent's environment and current folder.
// On failure: false, failure tells the step and errorCode the errno value; nothing
// stays open. On success the caller must reap the child through TaOsPollProcess,
// TaOsWaitProcess or TaOsWaitAnyProcess.
bool TaOsStartProcess(const char* program, const std::vector<std::string>& arguments,
                      STaOsChildProcess& child, ETaOsStartFailure& failure, int32_t& errorCode);

// Reads what waits on the child's pipes and reaps the child when it has ended,
// waiting at most timeoutMs (0: just look, negative: no limit) for the end.
// Output is appended to child.out and child.err, each kept up to keepLimit bytes;
// what comes beyond is read and dropped. True once the child has ended (what it
// wrote before ending has then been read).
bool TaOsPollProcess(STaOsChildProcess& child, int32_t timeoutMs, size_t keepLimit = SIZE_MAX);

// Waits without a time limit for the child to end, draining both pipes; returns the exit code.
int32_t TaOsWaitProcess(STaOsChildProcess& child, size_t keepLimit = SIZE_MAX);

// Drains the pipes of several children while waiting at most timeoutMs (negative:
// no limit) for any of them to end. Returns the lowest index of an ended child, or
// -1 on time-out (or when no entry is a started child). Null entries and children
// that were never started are skipped.
int32_t TaOsWaitAnyProcess(STaOsChildProcess* const* children, int32_t count, int32_t timeoutMs,
                           size_t keepLimit = SIZE_MAX);

// Closes the parent's descriptors of the child and forgets it. It neither waits for
// nor ends a child that still runs; output kept so far is left in place.
void TaOsCloseProcess(STaOsChildProcess& child);

// Removes a variable from this process's environment, and so from the
// environment of every child started afterwards. Not for a process whose
// other threads read the environment meanwhile.
void TaOsRemoveEnvironmentVariable(const char* name);

// The system's text for an errno value ("No such file or directory").
std::string TaOsErrorText(int32_t errorCode);

// What TaOsRunWatched saw of its copy.
struct STaOsWatchedRun
{
    bool started = false;  // the copy was made
    bool timedOut = false; // it stayed silent too long and was killed
    int32_t exitCode = 0;  // what the work returned (0..255), 128 + signal for a killed copy
    std::string text;      // what the work reported with TaOsWatchedReport
};

// Runs work in a copy of this process (fork without exec) and waits for it,
// for work that may hang on a peer that never answers (a network transfer
// inside a library without time-outs). The copy is handed a descriptor:
// TaOsWatchedBeat says it is still making progress, TaOsWatchedReport hands a
// text to the parent. A copy that stays silent for idleTimeoutMs (0 or
// negative: no limit) is killed. The work's return value is the copy's exit
// code; the copy ends with _exit, so the parent's exit handlers and buffered
// output never run twice (standard output is flushed before the copy is
// made). Only for a process whose other threads the work does not need: the
// copy holds the calling thread alone. The copy is killed when the thread
// that made it ends (the process killed outright included): no copy outlives
// its parent. False when the copy could not be made.
bool TaOsRunWatched(const std::function<int32_t(int32_t reportFd)>& work, int32_t idleTimeoutMs,
                    STaOsWatchedRun& run);
// In the copy: one sign of progress (nothing when fd is negative).
void TaOsWatchedBeat(int32_t fd);
// In the copy: text for the parent's STaOsWatchedRun::text; also a sign of progress.
void TaOsWatchedReport(int32_t fd, const std::string& text);
