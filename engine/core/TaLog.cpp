#include "core/TaLog.h"

#include <cstdio>
#include <cstring>

#include "core/TaSystem.h"
#include "platform/os/TaOsFile.h"
#include "platform/os/TaOsSystem.h"

namespace
{
// Level files, in the order of their level bits.
constexpr int kTaLogLevelCount = 5;
const char* const kTaLogLevelSuffix[kTaLogLevelCount] = {"info", "profile", "warning", "error", "fatal"};
const char* const kTaLogLevelTag[kTaLogLevelCount] = {"[   INFO] ", "[PROFILE] ", "[WARNING] ", "[  ERROR] ",
                                                      "[  FATAL] "};

struct STaLogState
{
    uint32_t Outputs = TA_LOG_DEFAULT_OUTPUTS;
    uint32_t LevelMask = TA_LOG_DEFAULT_LEVEL_MASK;
    uint32_t TypeMask = TA_LOG_DEFAULT_TYPE_MASK;
    std::FILE* MainFile = nullptr;
    std::FILE* LevelFiles[kTaLogLevelCount] = {};
    TaLogDebugOutputHook DebugHook = nullptr;
    void* DebugHookUser = nullptr;
};

STaLogState& TaLogState()
{
    static STaLogState state;
    return state;
}

// Opens one log file for writing, truncating it. The stream is unbuffered so
// that each fwrite of a whole line becomes one write system call; "e" keeps
// the descriptor out of child processes. A log is read while it grows, so it is
// written in place, not renamed into place; the file writer's refusals still
// apply (an input of the run, a read-only file, a folder); refused is set for
// an input of the run, and no file is opened once it is.
std::FILE* TaLogOpenFile(const char* path, bool& refused)
{
    if (refused)
        return nullptr;
    if (!TaOsCheckOutput(path))
    {
        refused = TaOsIsRunInput(path);
        return nullptr;
    }
    // Written beside the file layer: a run's lookups may have seen the folder.
    // Emptying a file that is there changes no name; making one does.
    // (The name as spelt: the lookup without regard to case finds no other.)
    const bool existed = TaOsResolvePath(path) == TaOsToSystemPath(path) && TaOsFileExists(path);
    std::FILE* file = std::fopen(path, "wbe");
    if (existed)
        TaOsForgetPathCacheAttributes(path);
    else
        TaOsForgetPathCache();
    if (file != nullptr)
        std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

void TaLogCloseFile(std::FILE*& file)
{
    if (file != nullptr)
    {
        std::fclose(file);
        file = nullptr;
    }
}

void TaLogWriteFile(std::FILE* file, const char* line, int length)
{
    if (file != nullptr)
    {
        std::fwrite(line, 1, static_cast<size_t>(length), file); // failures are ignored
        TaOsForgetPathCacheAttributesOf(fileno(file));  // the file grows beside the file layer
    }
}

// The tag of a level that is exactly one bit of the five; null otherwise.
const char* TaLogTagFor(uint32_t level)
{
    for (int i = 0; i < kTaLogLevelCount; ++i)
    {
        if (level == (1u << i))
            return kTaLogLevelTag[i];
    }
    return nullptr;
}

void TaLogEmit(uint32_t level, const char* line, int length)
{
    STaLogState& state = TaLogState();
    if (state.Outputs & TA_LOG_OUTPUT_DEBUGGER)
    {
        if (state.DebugHook != nullptr)
            state.DebugHook(line, length, state.DebugHookUser);
        else
            TaOsWriteDebugOutput(line, static_cast<size_t>(length));
    }
    if (state.Outputs & TA_LOG_OUTPUT_FILES)
    {
        TaLogWriteFile(state.MainFile, line, length);
        for (int i = 0; i < kTaLogLevelCount; ++i)
        {
            if (level & (1u << i))
                TaLogWriteFile(state.LevelFiles[i], line, length);
        }
    }
    if (state.Outputs & TA_LOG_OUTPUT_CONSOLE)
    {
        std::fwrite(line, 1, static_cast<size_t>(length), stdout);
        std::fflush(stdout);
    }
}

bool TaLogPasses(uint32_t level, uint32_t type)
{
    const STaLogState& state = TaLogState();
    return (level & state.LevelMask) != 0 && (type & state.TypeMask) != 0;
}

void TaLogLineV(uint32_t level, int indent, const char* format, va_list args)
{
    STaOsLocalTime now;
    TaOsGetLocalTime(now);
    char line[TA_LOG_LINE_SIZE];
    const int length = TaLogFormatLineV(line, now.Hour, now.Minute, now.Second, level, indent, format, args);
    TaLogEmit(level, line, length);
}

void TaLogLine(uint32_t level, int indent, const char* format, ...) __attribute__((format(printf, 3, 4)));
void TaLogLine(uint32_t level, int indent, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    TaLogLineV(level, indent, format, args);
    va_end(args);
}
} // namespace

int TaLogFormatLineV(char* line, int hour, int minute, int second, uint32_t level, int indent,
                     const char* format, va_list args)
{
    // Room for the text: the last byte is the terminator and the one before
    // is kept for the "\n" that ends every line, even a cut one.
    constexpr int textEnd = TA_LOG_LINE_SIZE - 2;

    int length = std::snprintf(line, TA_LOG_LINE_SIZE, "%02d:%02d:%02d ", hour, minute, second);
    if (length < 0 || length > textEnd)
        length = 0;

    if (const char* tag = TaLogTagFor(level))
    {
        std::memcpy(line + length, tag, 10);
        length += 10;
    }

    if (indent > 0)
    {
        const int room = textEnd - length;
        const int spaces = indent > room / 2 ? room : indent * 2;
        std::memset(line + length, ' ', static_cast<size_t>(spaces));
        length += spaces;
    }

    if (format != nullptr && length < textEnd)
    {
        // Numbers are written as in the "C" locale, whatever locale the process set.
        const int written = TaOsFormatV(line + length, static_cast<size_t>(textEnd - length + 1), format, args);
        if (written > 0)
            length += written < textEnd - length ? written : textEnd - length;
    }

    line[length++] = '\n';
    line[length] = '\0';
    return length;
}

int TaLogFormatLine(char* line, int hour, int minute, int second, uint32_t level, int indent,
                    const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = TaLogFormatLineV(line, hour, minute, second, level, indent, format, args);
    va_end(args);
    return length;
}

bool TaLogInit(const char* name)
{
    if (name == nullptr)
        return true;
    STaLogState& state = TaLogState();
    TaLogRelease();

    TaOsCreateLogFolder("_logs");

    // A name cut by TaSnprintf would open a different file: skip it instead.
    // After a log that is an input of the run, no further log is opened (nor
    // refused again): the caller stops.
    bool refused = false;
    char path[TA_SNPRINTF_SIZE];
    if (TaSnprintf(path, "_logs/%s.log", name) >= 0)
        state.MainFile = TaLogOpenFile(path, refused);
    for (int i = 0; i < kTaLogLevelCount; ++i)
    {
        if (TaSnprintf(path, "_logs/%s_%s.log", name, kTaLogLevelSuffix[i]) >= 0)
            state.LevelFiles[i] = TaLogOpenFile(path, refused);
    }
    if (refused)
        TaLogRelease();
    return !refused;
}

void TaLog(uint32_t level, uint32_t type, int indent, const char* format, ...)
{
    if (!TaLogPasses(level, type))
        return;
    va_list args;
    va_start(args, format);
    TaLogLineV(level, indent, format, args);
    va_end(args);
}

void TaLog(uint32_t level, uint32_t type, int indent, const TTaString<char>& text)
{
    if (!TaLogPasses(level, type))
        return;
    TaLogLine(level, indent, "%s", static_cast<const char*>(text));
}

void TaLogRelease()
{
    STaLogState& state = TaLogState();
    TaLogCloseFile(state.MainFile);
    for (std::FILE*& file : state.LevelFiles)
        TaLogCloseFile(file);
}

void TaLogSetOutputs(uint32_t outputs) { TaLogState().Outputs = outputs; }
uint32_t TaLogGetOutputs() { return TaLogState().Outputs; }
void TaLogSetLevelMask(uint32_t levelMask) { TaLogState().LevelMask = levelMask; }
uint32_t TaLogGetLevelMask() { return TaLogState().LevelMask; }
void TaLogSetTypeMask(uint32_t typeMask) { TaLogState().TypeMask = typeMask; }
uint32_t TaLogGetTypeMask() { return TaLogState().TypeMask; }

void TaLogSetDebugOutputHook(TaLogDebugOutputHook hook, void* user)
{
    STaLogState& state = TaLogState();
    state.DebugHook = hook;
    state.DebugHookUser = user;
}
