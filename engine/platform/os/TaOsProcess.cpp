#include "platform/os/TaOsProcess.h"

#include "platform/os/TaOsPathCache.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TaOsProcessDetail
{

using Clock = std::chrono::steady_clock;

void CloseFd(int32_t& fd)
{
    if (fd >= 0)
    {
        close(fd);
        fd = -1;
    }
}

// Reads a pipe until it would block or reaches its end; keeps at most keepLimit bytes in text.
void DrainPipe(int32_t& fd, std::string& text, size_t keepLimit)
{
    char chunk[65536];
    while (fd >= 0)
    {
        ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got > 0)
        {
            if (text.size() < keepLimit)
            {
                size_t room = keepLimit - text.size();
                text.append(chunk, static_cast<size_t>(got) < room ? static_cast<size_t>(got) : room);
            }
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        CloseFd(fd); // end of the pipe (every writer closed it) or a read error
    }
}

// Reaps the child when it has ended; never blocks.
void TryReap(STaOsChildProcess& child)
{
    if (child.ended || child.pid <= 0)
        return;
    for (;;)
    {
        int status = 0;
        pid_t got = waitpid(child.pid, &status, WNOHANG);
        if (got == 0)
            return;
        if (got < 0 && errno == EINTR)
            continue;
        child.ended = true;
        TaOsPathCache::ChildEnded();
        if (got < 0)
            child.exitCode = -1; // ECHILD: reaped behind our back (SIGCHLD ignored)
        else if (WIFEXITED(status))
            child.exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            child.exitCode = 128 + WTERMSIG(status);
        else
            child.exitCode = -1;
        CloseFd(child.pidFd);
        return;
    }
}

// One round over every child: drain, reap. True when some child has ended.
bool PollRound(STaOsChildProcess* const* children, int32_t count, size_t keepLimit, int32_t& firstEnded)
{
    firstEnded = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        STaOsChildProcess* child = children[i];
        if (!child || child->pid <= 0)
            continue;
        DrainPipe(child->outFd, child->out, keepLimit);
        DrainPipe(child->errFd, child->err, keepLimit);
        if (!child->ended)
        {
            TryReap(*child);
            if (child->ended)
            {
                // What the child wrote before it ended is in the pipes now.
                DrainPipe(child->outFd, child->out, keepLimit);
                DrainPipe(child->errFd, child->err, keepLimit);
            }
        }
        if (child->ended && firstEnded < 0)
            firstEnded = i;
    }
    return firstEnded >= 0;
}

int32_t OpenPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    long fd = syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0)
        return static_cast<int32_t>(fd);
#endif
    (void)pid;
    return -1;
}

bool EndsWithExe(const std::string& path)
{
    if (path.size() < 4)
        return false;
    const char* tail = path.c_str() + path.size() - 4;
    return tail[0] == '.' && (tail[1] | 0x20) == 'e' && (tail[2] | 0x20) == 'x' && (tail[3] | 0x20) == 'e';
}

int Spawn(pid_t& pid, const std::string& program, char* const* argv, int outWrite, int errWrite)
{
    posix_spawn_file_actions_t actions;
    int rc = posix_spawn_file_actions_init(&actions);
    if (rc != 0)
        return rc;
    posix_spawnattr_t attributes;
    rc = posix_spawnattr_init(&attributes);
    if (rc != 0)
    {
        posix_spawn_file_actions_destroy(&actions);
        return rc;
    }
    // The child starts with no blocked signals and SIGPIPE at its default, whatever the parent set.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    if (rc == 0) rc = posix_spawnattr_setsigmask(&attributes, &none);
    if (rc == 0) rc = posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (rc == 0) rc = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (rc == 0) rc = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, outWrite, 1);
    if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, errWrite, 2);
    if (rc == 0)
        rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

} // namespace TaOsProcessDetail

std::vector<std::string> TaOsSplitCommandLine(const char* text)
{
    std::vector<std::string> arguments;
    if (!text)
        return arguments;
    size_t length = std::strlen(text);
    size_t i = 0;
    for (;;)
    {
        while (i < length && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= length)
            break;
        std::string argument;
        bool quoted = false;
        while (i < length)
        {
            char c = text[i];
            if (!quoted && (c == ' ' || c == '\t'))
                break;
            size_t slashes = 0;
            while (i + slashes < length && text[i + slashes] == '\\')
                ++slashes;
            if (i + slashes < length && text[i + slashes] == '"')
            {
                argument.append(slashes / 2, '\\');
                i += slashes;
                if (slashes % 2 == 1)
                {
                    argument.push_back('"'); // escaped quote
                    ++i;
                }
                else if (quoted && i + 1 < length && text[i + 1] == '"')
                {
                    argument.push_back('"'); // doubled quote inside a quoted run
                    i += 2;
                }
                else
                {
                    quoted = !quoted;
                    ++i;
                }
            }
            else if (slashes > 0)
            {
                argument.append(slashes, '\\');
                i += slashes;
            }
            else
            {
                argument.push_back(c);
                ++i;
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::string TaOsQuoteArgument(const char* argument, bool always)
{
    std::string text = argument ? argument : "";
    if (!always && !text.empty() && text.find_first_of(" \t\"") == std::string::npos)
        return text;
    std::string quoted = "\"";
    size_t slashes = 0;
    for (char c : text)
    {
        if (c == '\\')
        {
            ++slashes;
            continue;
        }
        if (c == '"')
        {
            quoted.append(slashes * 2 + 1, '\\');
            quoted.push_back('"');
        }
        else
        {
            quoted.append(slashes, '\\');
            quoted.push_back(c);
        }
        slashes = 0;
    }
    quoted.append(slashes * 2, '\\'); // before the closing quote, backslashes are doubled
    quoted.push_back('"');
    return quoted;
}

bool TaOsStartProcess(const char* program, const std::vector<std::string>& arguments,
                      STaOsChildProcess& child, ETaOsStartFailure& failure, int32_t& errorCode)
{
    using namespace TaOsProcessDetail;
    child = STaOsChildProcess();
    failure = ETaOsStartFailure::none;
    errorCode = 0;

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (pipe2(outPipe, O_CLOEXEC) != 0)
    {
        failure = ETaOsStartFailure::pipe;
        errorCode = errno;
        return false;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0)
    {
        failure = ETaOsStartFailure::pipe;
        errorCode = errno;
        close(outPipe[0]);
        close(outPipe[1]);
        return false;
    }
    auto closeAll = [&]() {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
    };
    if (fcntl(outPipe[0], F_SETFL, O_NONBLOCK) != 0 || fcntl(errPipe[0], F_SETFL, O_NONBLOCK) != 0)
    {
        failure = ETaOsStartFailure::handleFlags;
        errorCode = errno;
        closeAll();
        return false;
    }

    std::string path = program ? program : "";
    for (char& c : path)
        if (c == '\\')
            c = '/';

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    // The child may change any file: what this process knows of the files is
    // forgotten, and nothing is kept until the child has been reaped.
    TaOsPathCache::ChildStarting();
    int rc = path.empty() ? ENOENT : Spawn(pid, path, argv.data(), outPipe[1], errPipe[1]);
    if (rc == ENOENT && EndsWithExe(path))
    {
        // The tools are built without the Windows extension that command lines still name.
        std::string bare = path.substr(0, path.size() - 4);
        argv[0] = const_cast<char*>(bare.c_str());
        rc = Spawn(pid, bare, argv.data(), outPipe[1], errPipe[1]);
    }
    if (rc != 0)
    {
        TaOsPathCache::ChildEnded();
        failure = ETaOsStartFailure::spawn;
        errorCode = rc;
        closeAll();
        return false;
    }

    // The parent keeps only the read ends: the pipes reach their end when the child
    // (and whatever it started) closes its copies.
    close(outPipe[1]);
    close(errPipe[1]);
    child.pid = pid;
    child.outFd = outPipe[0];
    child.errFd = errPipe[0];
    child.pidFd = OpenPidFd(pid);
    return true;
}

int32_t TaOsWaitAnyProcess(STaOsChildProcess* const* children, int32_t count, int32_t timeoutMs,
                           size_t keepLimit)
{
    using namespace TaOsProcessDetail;
    if (!children || count <= 0)
        return -1;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    std::vector<pollfd> fds;
    for (;;)
    {
        int32_t ended = -1;
        if (PollRound(children, count, keepLimit, ended))
            return ended;

        // Nothing ended yet: sleep in poll() until a pipe has data, a pidfd says the
        // child ended, or the next look is due. Without a pidfd (or once a child's
        // pipes are at their end) the end of the child is looked for every few ms.
        fds.clear();
        int32_t slice = -1;
        bool anyRunning = false;
        for (int32_t i = 0; i < count; ++i)
        {
            STaOsChildProcess* child = children[i];
            if (!child || child->pid <= 0 || child->ended)
                continue;
            anyRunning = true;
            if (child->outFd >= 0) fds.push_back({child->outFd, POLLIN, 0});
            if (child->errFd >= 0) fds.push_back({child->errFd, POLLIN, 0});
            if (child->pidFd >= 0)
                fds.push_back({child->pidFd, POLLIN, 0});
            else
            {
                int32_t look = (child->outFd < 0 && child->errFd < 0) ? 1 : 10;
                slice = slice < 0 ? look : (look < slice ? look : slice);
            }
        }
        if (!anyRunning)
            return -1;
        if (timeoutMs >= 0)
        {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return -1;
            if (slice < 0 || left < slice)
                slice = static_cast<int32_t>(left);
        }
        int rc = poll(fds.data(), fds.size(), slice);
        if (rc < 0 && errno != EINTR)
        {
            // Should not happen; avoid spinning if it does.
            usleep(1000);
        }
    }
}

bool TaOsPollProcess(STaOsChildProcess& child, int32_t timeoutMs, size_t keepLimit)
{
    if (child.ended)
    {
        STaOsChildProcess* one = &child;
        int32_t ignored = -1;
        TaOsProcessDetail::PollRound(&one, 1, keepLimit, ignored);
        return true;
    }
    STaOsChildProcess* one = &child;
    return TaOsWaitAnyProcess(&one, 1, timeoutMs, keepLimit) == 0;
}

int32_t TaOsWaitProcess(STaOsChildProcess& child, size_t keepLimit)
{
    if (child.pid <= 0)
        return -1;
    TaOsPollProcess(child, -1, keepLimit);
    return child.exitCode;
}

void TaOsCloseProcess(STaOsChildProcess& child)
{
    TaOsProcessDetail::CloseFd(child.outFd);
    TaOsProcessDetail::CloseFd(child.errFd);
    TaOsProcessDetail::CloseFd(child.pidFd);
    child.pid = -1;
    child.ended = false;
    child.exitCode = 0;
}

void TaOsRemoveEnvironmentVariable(const char* name)
{
    if (name && name[0])
        unsetenv(name);
}

std::string TaOsErrorText(int32_t errorCode)
{
    char buffer[256];
    buffer[0] = 0;
    // GNU strerror_r: returns the text, which may or may not live in buffer.
    const char* text = strerror_r(errorCode, buffer, sizeof(buffer));
    return text ? std::string(text) : std::string();
}

namespace TaOsProcessDetail
{

// A beat is one zero byte on the report pipe; reported text never holds one.
void WriteAll(int32_t fd, const char* data, size_t size)
{
    while (fd >= 0 && size > 0)
    {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        data += put;
        size -= static_cast<size_t>(put);
    }
}

} // namespace TaOsProcessDetail

void TaOsWatchedBeat(int32_t fd)
{
    const char beat = 0;
    TaOsProcessDetail::WriteAll(fd, &beat, 1);
}

void TaOsWatchedReport(int32_t fd, const std::string& text)
{
    std::string clean;
    for (const char c : text)
        if (c != 0)
            clean += c;
    TaOsProcessDetail::WriteAll(fd, clean.data(), clean.size());
    TaOsWatchedBeat(fd);
}

bool TaOsRunWatched(const std::function<int32_t(int32_t reportFd)>& work, int32_t idleTimeoutMs,
                    STaOsWatchedRun& run)
{
    using TaOsProcessDetail::Clock;
    run = STaOsWatchedRun();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t parent = getpid();
    TaOsPathCache::ChildStarting();  // the copy may change files until it is reaped
    const pid_t pid = fork();
    if (pid < 0)
    {
        TaOsPathCache::ChildEnded();
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0)
    {
        // The copy ends with its parent: a builder killed outright (kill -9)
        // leaves no transfer running on. A parent already gone before the
        // signal was asked for is caught by the check after it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(128 + SIGKILL);
        close(fds[0]);
        const int32_t code = work(fds[1]);
        std::fflush(nullptr);
        _exit(code & 0xff);
    }
    close(fds[1]);
    run.started = true;
    Clock::time_point lastWord = Clock::now();
    for (;;)
    {
        int wait = -1;
        if (idleTimeoutMs > 0)
        {
            const auto silent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastWord).count();
            if (silent >= idleTimeoutMs)
            {
                run.timedOut = true;
                break;
            }
            wait = static_cast<int>(idleTimeoutMs - silent);
        }
        pollfd watched{fds[0], POLLIN, 0};
        const int ready = poll(&watched, 1, wait);
        if (ready <= 0)
            continue; // interrupted, or the silence is measured again above
        char chunk[4096];
        const ssize_t got = read(fds[0], chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // the copy has closed its end: it ended
        lastWord = Clock::now();
        for (ssize_t i = 0; i < got; ++i)
            if (chunk[i] != 0)
                run.text += chunk[i];
    }
    close(fds[0]);
    if (run.timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    pid_t reaped = -1;
    do
        reaped = waitpid(pid, &status, 0);
    while (reaped < 0 && errno == EINTR);
    TaOsPathCache::ChildEnded();
    if (reaped != pid)
        run.exitCode = -1; // the status was lost (SIGCHLD ignored): never taken for a success
    else if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.exitCode = 128 + WTERMSIG(status);
    return true;
}
