// Engine logging: one call, TaLog(level, type, indent, format, ...).
//
// A line is "hh:mm:ss " (local time), a ten-character level tag, two spaces
// per indent step, the message and "\n". Process-wide masks decide whether a
// line is logged at all (level and category) and where it goes (log files,
// the debugger output channel, standard output). TaLogInit opens
// "_logs/<name>.log", which receives every line, and one file per level
// ("_logs/<name>_info.log" ... "_logs/<name>_fatal.log").
//
// Cost: a filtered-out line costs two AND tests. A logged line is formatted
// once into an 8,192-byte stack buffer and handed to each output in a single
// unbuffered write, so a log file is complete up to the last line even when
// the process dies. No lock is taken; TaLogInit/TaLogRelease belong to the
// main thread's start-up and shut-down.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "core/TaString.h"

// Levels: one bit each. A line may carry several bits (it then has no tag).
enum ELogLevel : uint32_t
{
    TA_LOG_INFO = 1,
    TA_LOG_PROFILE = 2,
    TA_LOG_WARNING = 4,
    TA_LOG_ERROR = 8,
    TA_LOG_FATAL = 16,
};

// Categories: a bit mask chosen by the caller; these are the ones in use.
enum ELogType : uint32_t
{
    TA_LOG_TYPE_GENERAL = 0x2,         // general engine messages, identifier warnings
    TA_LOG_TYPE_FILES = 0x4,           // files and serialization
    TA_LOG_TYPE_MESH = 0x8,            // meshes and sub-meshes
    TA_LOG_TYPE_RESOURCE = 0x20,       // resource loading and unloading
    TA_LOG_TYPE_GUI = 0x40,            // in-game GUI
    TA_LOG_TYPE_STATS = 0x400,         // stats, achievements and leaderboards
    TA_LOG_TYPE_GAME_SERVICES = 0x10000, // user profiles, reflected values, string tables, sound settings
};

// Output bits.
enum ELogOutput : uint32_t
{
    TA_LOG_OUTPUT_FILES = 1,
    TA_LOG_OUTPUT_DEBUGGER = 2,
    TA_LOG_OUTPUT_CONSOLE = 4,
};

// Defaults of the process-wide settings.
constexpr uint32_t TA_LOG_DEFAULT_OUTPUTS = 3;          // files and debugger
constexpr uint32_t TA_LOG_DEFAULT_LEVEL_MASK = 0xF;     // fatal (16) is filtered out
constexpr uint32_t TA_LOG_DEFAULT_TYPE_MASK = 0x107FF;  // bits 0..10 and 16

// Size of the line buffer, terminator included: a longer line is cut so that
// it still ends with "\n".
constexpr int TA_LOG_LINE_SIZE = 8192;

// Creates the folder "_logs" in the current directory (failure ignored), then
// creates or truncates "_logs/<name>.log" and one file per level. Files left
// open by an earlier TaLogInit are closed first. A file that cannot be created
// (or whose name does not fit in 255 characters) is simply not written. A file
// that is, or links to, an input of the run (TaOsAddRunInput) is refused with
// the writer's line on standard error: then no log file stays open and the
// result is false, for a tool to stop rather than run without its log.
bool TaLogInit(const char* name);

// Logs one printf-style message; see the header comment for the line layout.
// Numbers are written as in the "C" locale, whatever locale the process set.
void TaLog(uint32_t level, uint32_t type, int indent, const char* format, ...) __attribute__((format(printf, 4, 5)));

// Logs a text as it stands: a '%' in it is never read as a directive.
void TaLog(uint32_t level, uint32_t type, int indent, const TTaString<char>& text);

// Closes every open log file; file logging stops until the next TaLogInit.
void TaLogRelease();

// Process-wide settings. The engine library itself never changes them.
void TaLogSetOutputs(uint32_t outputs);
uint32_t TaLogGetOutputs();
void TaLogSetLevelMask(uint32_t levelMask);
uint32_t TaLogGetLevelMask();
void TaLogSetTypeMask(uint32_t typeMask);
uint32_t TaLogGetTypeMask();

// Replaces the debugger output channel (standard error while a debugger is
// attached) by a callback, for tools that forward engine lines elsewhere and
// for tests; null restores the channel. `line` holds `length` bytes ending
// in "\n" and is valid during the call only.
typedef void (*TaLogDebugOutputHook)(const char* line, int length, void* user);
void TaLogSetDebugOutputHook(TaLogDebugOutputHook hook, void* user);

// Builds one line exactly as TaLog does, with the given clock time, into
// `line` (TA_LOG_LINE_SIZE bytes). Returns the line's length in bytes, "\n"
// included, terminator excluded.
int TaLogFormatLineV(char* line, int hour, int minute, int second, uint32_t level, int indent,
                     const char* format, va_list args);
int TaLogFormatLine(char* line, int hour, int minute, int second, uint32_t level, int indent,
                    const char* format, ...) __attribute__((format(printf, 7, 8)));
