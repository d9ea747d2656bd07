#pragma once
/*
    CTaProcess: one child process with its standard output and standard error on
    pipes, either waited for at once (optionally collecting both outputs) or left
    running and polled (HasEnded, WaitForAny) until one of the waits collects it.

    The program is given as a path and an argument text quoted the Windows way
    ("a b" c is two arguments); the text is split by those rules and the program
    started directly, never through a shell, with standard input from /dev/null.
    Both pipes are drained while the child runs, so a child may write any amount.

    A start that fails and a child that ends with a non-zero exit code print a
    report on standard output and raise a process-wide flag (CheckForErrors), so a
    tool that runs a batch of children can ask at the end whether any failed.
    Texts registered with AddSecret, and passwords inside URLs, are masked as
    "****" in every echo and report.

    Cost: two pipes per running child; captured output is held in memory (the plain
    waits keep only the first KiB of each stream, enough for the report).
    One object is used from one thread; it is not copyable.
*/

#include "core/TaString.h"
#include "platform/os/TaOsProcess.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class CTaProcess
{
public:
    enum EStatus : int32_t
    {
        e_process_idle = 0,                     // nothing running; a start is accepted
        e_process_running = 1,                  // started, not yet waited for
        e_process_error_pipe = 3,               // a pipe could not be created
        e_process_error_handle_information = 4, // the parent's pipe ends could not be set up
        e_process_error_create = 6,             // the process could not be started
    };

    CTaProcess();
    // Closes the pipes. It neither waits for nor ends a child that still runs.
    ~CTaProcess();
    CTaProcess(const CTaProcess&) = delete;
    CTaProcess& operator=(const CTaProcess&) = delete;

    // Starts executable with the arguments in the argument text (Windows quoting;
    // an empty text starts it without arguments). Only when idle; prints
    // "RunProcessAsync(<executable>, <arguments>)" first.
    void RunProcessAsync(const char* executable, const char* arguments);
    // Waits for the running child; reports a non-zero exit code with the first
    // 1023 bytes of its standard error (else of its standard output, else
    // "Unknown"). Back to idle; true when the exit code was 0. False at once when
    // nothing runs.
    bool WaitForCompletion();
    // As WaitForCompletion, handing back everything the child wrote on each stream.
    bool WaitForCompletionRetrieveOutput(TTaString<char>& out, TTaString<char>& error);
    bool RunProcess(const char* executable, const char* arguments);
    bool RunProcessRetrieveOutput(const char* executable, const char* arguments, TTaString<char>& out,
                                  TTaString<char>& error);

    EStatus GetStatus() const { return m_status; }
    // The running child's process id (-1 when none), for logs and outside waits.
    int32_t GetWaitHandle() const { return m_child.pid; }
    // errno of the failed start, 0 otherwise.
    int32_t GetLastError() const { return m_lastError; }
    // "<executable in quotes> <arguments>" of the last start.
    const TTaString<char>& GetCommandLine() const { return m_commandLine; }
    // The running child's exit code once HasEnded has seen it end.
    int32_t GetExitCode() const { return m_child.exitCode; }

    // Reads what the running child wrote so far and tells whether it has ended
    // (one of the waits then returns at once). False when nothing runs.
    bool HasEnded();
    // Drains every running child among processes while waiting at most timeoutMs
    // (negative: no limit) for one of them to end; the lowest index of an ended
    // one, or -1 (time-out, or nothing running). Null entries are skipped.
    // Each stream keeps at most keepLimit bytes of what is read meanwhile; the
    // rest is read and dropped (REPORT_KEEP_BYTES: what a failure report shows).
    static int32_t WaitForAny(CTaProcess* const* processes, int32_t count, int32_t timeoutMs = -1,
                              size_t keepLimit = SIZE_MAX);
    // The bytes of each stream that WaitForCompletion's report can show.
    static constexpr size_t REPORT_KEEP_BYTES = 1024;

    // After a failed start (status 2 or higher): closes everything, forgets the
    // command line and the error, back to idle. Nothing otherwise.
    void ResetAfterError();

    static void ClearErrors() { s_bProcessErrorOccured = false; }
    static bool CheckForErrors() { return s_bProcessErrorOccured; }

    // Texts never to be printed (passwords, tokens): every echo and report shows
    // "****" in their place. Texts shorter than 3 characters are ignored.
    static void AddSecret(const char* text);
    static void ClearSecrets();
    // text with every registered secret, and the password of every
    // "scheme://user:password@host" address, replaced by "****".
    static TTaString<char> MaskSecrets(const char* text);

    // Raised by every report; plain process-wide state read at the end of a batch.
    static std::atomic<bool> s_bProcessErrorOccured;

private:
    // Closes every descriptor still open and forgets the child and its output.
    void ResetHandles();
    void ReportError(const char* message, int32_t systemError, int32_t exitCode);

    TTaString<char> m_commandLine;
    STaOsChildProcess m_child;
    EStatus m_status = e_process_idle;
    int32_t m_lastError = 0;
};
