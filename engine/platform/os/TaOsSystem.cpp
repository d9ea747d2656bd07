// POSIX side of TaOsSystem.h.
#include "platform/os/TaOsSystem.h"

#include "platform/os/TaOsPathCache.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <langinfo.h>
#include <locale.h>
#include <pthread.h>
#include <pwd.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

uint32_t TaOsGetProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<uint32_t>(count);
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<uint32_t>(online) : 1u;
}

bool TaOsLowerToIdlePriority()
{
    // The process is single-threaded when this is called; the nice value of
    // its one thread is what a child made by fork or posix_spawn inherits.
    return setpriority(PRIO_PROCESS, 0, 19) == 0;
}

namespace
{
// The reaper only waits: a small stack is plenty.
constexpr size_t kTaOsReaperStackBytes = 64 * 1024;

// Waits for the child whose process id is the argument, so that it does not
// stay a zombie.
void* TaOsReapChild(void* argument)
{
    const pid_t pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(argument));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    TaOsPathCache::ChildEnded();
    return nullptr;
}
} // namespace

bool TaOsStartDetached(const char* program, const char* argument)
{
    if (program == nullptr || program[0] == '\0' || argument == nullptr)
        return false;

    // posix_spawnp takes non-const argv; the strings are copied so that the
    // caller's texts are never written through.
    std::string programCopy(program);
    std::string argumentCopy(argument);
    char* argv[] = {programCopy.data(), argumentCopy.data(), nullptr};

    pid_t pid = 0;
    // Nothing of the files is known while the child may change them; a child
    // whose reaper cannot start stays counted (nothing is kept any more).
    TaOsPathCache::ChildStarting();
    const int rc = posix_spawnp(&pid, programCopy.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0)
    {
        TaOsPathCache::ChildEnded();
        return false;
    }

    // Nobody waits for the child in the caller's code: a small detached thread
    // reaps it so that it never lingers as a zombie. The thread is made with
    // pthread_create, which reports a failure instead of throwing; without a
    // thread the child still runs and is reaped by the system when this
    // process ends.
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) == 0)
    {
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_attr_setstacksize(&attributes, kTaOsReaperStackBytes);
        pthread_t reaper;
        pthread_create(&reaper, &attributes, &TaOsReapChild, reinterpret_cast<void*>(static_cast<intptr_t>(pid)));
        pthread_attr_destroy(&attributes);
    }
    return true;
}

bool TaOsOpenUrl(const char* url)
{
    // A text starting with '-' would be read by xdg-open as an option.
    if (url == nullptr || url[0] == '\0' || url[0] == '-')
        return false;
    return TaOsStartDetached("xdg-open", url);
}

namespace
{
// The password-database entry of the effective user, copied out.
bool TaOsSystemLookupUser(std::string* name, std::string* home)
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size < 1024)
        size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return false;
    if (name != nullptr && found->pw_name != nullptr)
        *name = found->pw_name;
    if (home != nullptr && found->pw_dir != nullptr)
        *home = found->pw_dir;
    return true;
}

const char* TaOsSystemNonEmptyEnv(const char* variable)
{
    const char* value = std::getenv(variable);
    return (value != nullptr && value[0] != '\0') ? value : nullptr;
}
} // namespace

std::string TaOsGetUserName()
{
    std::string name;
    if (TaOsSystemLookupUser(&name, nullptr) && !name.empty())
        return name;
    if (const char* user = TaOsSystemNonEmptyEnv("USER"))
        return user;
    if (const char* logname = TaOsSystemNonEmptyEnv("LOGNAME"))
        return logname;
    return std::string();
}

std::string TaOsGetComputerName()
{
    char buffer[256];
    if (gethostname(buffer, sizeof(buffer)) != 0)
        return std::string();
    buffer[sizeof(buffer) - 1] = '\0'; // POSIX leaves truncated names unterminated
    return buffer;
}

std::string TaOsGetUserDataFolder()
{
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const char* dataHome = TaOsSystemNonEmptyEnv("XDG_DATA_HOME");
    std::string folder;
    if (dataHome != nullptr && dataHome[0] == '/')
    {
        folder = dataHome;
    }
    else
    {
        std::string home;
        if (const char* homeEnv = TaOsSystemNonEmptyEnv("HOME"))
            home = homeEnv;
        else
            TaOsSystemLookupUser(nullptr, &home);
        if (home.empty())
            return std::string();
        folder = home;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (folder != "/")
            folder += '/';
        folder += ".local/share";
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string TaOsGetLocaleName()
{
    const char* value = TaOsSystemNonEmptyEnv("LC_ALL");
    if (value == nullptr)
        value = TaOsSystemNonEmptyEnv("LC_MESSAGES");
    if (value == nullptr)
        value = TaOsSystemNonEmptyEnv("LANG");
    if (value == nullptr)
        return std::string();

    std::string name(value);
    const size_t cut = name.find_first_of(".@");
    if (cut != std::string::npos)
        name.resize(cut);
    if (name.empty() || name == "C" || name == "POSIX")
        return std::string();
    for (char& c : name)
    {
        if (c == '_')
            c = '-';
    }
    return name;
}

bool TaOsGetLocalTime(STaOsLocalTime& out)
{
    const time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) == nullptr)
    {
        out = STaOsLocalTime{};
        return false;
    }
    out.Year = local.tm_year + 1900;
    out.Month = local.tm_mon + 1;
    out.Day = local.tm_mday;
    out.Hour = local.tm_hour;
    out.Minute = local.tm_min;
    out.Second = local.tm_sec;
    return true;
}

bool TaOsIsDebuggerAttached()
{
    static const bool attached = []() {
        FILE* status = std::fopen("/proc/self/status", "r");
        if (status == nullptr)
            return false;
        char line[256];
        bool traced = false;
        while (std::fgets(line, sizeof(line), status) != nullptr)
        {
            if (std::strncmp(line, "TracerPid:", 10) == 0)
            {
                traced = std::strtol(line + 10, nullptr, 10) != 0;
                break;
            }
        }
        std::fclose(status);
        return traced;
    }();
    return attached;
}

void TaOsWriteDebugOutput(const char* text, size_t length)
{
    if (text == nullptr || length == 0 || !TaOsIsDebuggerAttached())
        return;
    // One write call so that lines from several threads do not interleave;
    // a failed or short write is dropped like any lost debugger output.
    const ssize_t written = write(STDERR_FILENO, text, length);
    (void)written;
}

bool TaOsCreateLogFolder(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    if (mkdir(path, 0777) == 0)
    {
        TaOsPathCache::Forget();
        return true;
    }
    struct stat info;
    return errno == EEXIST && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

int TaOsFormatV(char* destination, size_t size, const char* format, va_list args)
{
    // Nothing to do while the thread's locale already writes a decimal point
    // (the "C" locale of every program that does not set one).
    const char* point = nl_langinfo(RADIXCHAR);
    if (point != nullptr && point[0] == '.' && point[1] == '\0')
        return std::vsnprintf(destination, size, format, args);

    // The thread's locale with its numeric part replaced by "C", for this
    // call only. When the copy cannot be made, the text is formatted in the
    // locale as it is rather than not at all.
    const locale_t current = uselocale(static_cast<locale_t>(0));
    const locale_t copy = duplocale(current);
    if (copy == static_cast<locale_t>(0))
        return std::vsnprintf(destination, size, format, args);
    const locale_t numericC = newlocale(LC_NUMERIC_MASK, "C", copy);
    if (numericC == static_cast<locale_t>(0))
    {
        freelocale(copy);
        return std::vsnprintf(destination, size, format, args);
    }
    uselocale(numericC);
    const int result = std::vsnprintf(destination, size, format, args);
    uselocale(current);
    freelocale(numericC);
    return result;
}
