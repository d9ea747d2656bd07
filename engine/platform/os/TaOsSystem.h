// TaOsSystem: the few facts and services of the running system that the
// engine core asks for: processor count, opening a web address in the user's
// browser, user and computer names, the user data folder, the locale name,
// the local clock, the debugger output channel, the creation of the log
// folder and printf-style formatting that ignores the process locale. Plain
// C++ types only; every call is a handful of system calls and keeps no state
// apart from the cached debugger check.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// Number of logical processors this process may run on (its affinity mask),
// falling back to the processors online; never less than 1.
uint32_t TaOsGetProcessorCount();

// Lowers the calling process to the idle scheduling priority (nice 19); the
// children it starts later inherit it. False when the system refused.
bool TaOsLowerToIdlePriority();

// Starts `program` with the single argument `argument`, found on PATH,
// without a shell and without waiting for it; the child is reaped in the
// background when it ends. False when it could not be started.
bool TaOsStartDetached(const char* program, const char* argument);

// Opens a web address or file in the user's preferred application
// ("xdg-open <url>", no shell). False when xdg-open could not be started.
bool TaOsOpenUrl(const char* url);

// Login name of the effective user; empty when unknown.
std::string TaOsGetUserName();

// Host name of this computer; empty when unknown.
std::string TaOsGetComputerName();

// Folder where per-user application data lives: $XDG_DATA_HOME when it is an
// absolute path, else $HOME/.local/share. No trailing slash; empty when
// neither HOME nor the password database gives a home folder.
std::string TaOsGetUserDataFolder();

// The user's locale for messages in the form "language-REGION" ("fr-FR"),
// read from LC_ALL, then LC_MESSAGES, then LANG (the first one set and not
// empty); the encoding (".UTF-8") and modifier ("@euro") are dropped. Empty
// when none is set or the locale is "C" / "POSIX".
std::string TaOsGetLocaleName();

// The wall clock in the local time zone.
struct STaOsLocalTime
{
    int32_t Year;    // e.g. 2024
    int32_t Month;   // 1..12
    int32_t Day;     // 1..31
    int32_t Hour;    // 0..23
    int32_t Minute;  // 0..59
    int32_t Second;  // 0..60
};
bool TaOsGetLocalTime(STaOsLocalTime& out);

// True when a debugger (any tracer) is attached to this process. Read once
// from /proc/self/status and cached.
bool TaOsIsDebuggerAttached();

// The debugger output channel: the text is written to standard error in one
// write, but only while a debugger is attached; otherwise it goes nowhere.
void TaOsWriteDebugOutput(const char* text, size_t length);

// Creates one folder (not its parents) with the usual permissions. True when
// it exists afterwards, whether created now or already there.
bool TaOsCreateLogFolder(const char* path);

// vsnprintf as in the "C" locale, whatever locale the process runs in: the
// editor's toolkit installs the user's locale, under which "%f" would write
// "1,5" into log lines and file names. Only the numeric part of the calling
// thread's locale is replaced (wide-text conversions keep the character set),
// and only while the call runs. Same result as vsnprintf: the length the
// whole text needs, or a negative value on an encoding error.
int TaOsFormatV(char* destination, size_t size, const char* format, va_list args);
