// TaOsPathCache.h -- what one run of a tool has already asked the file system,
// for the files of this layer (TaOsFile.cpp, TaOsDirectory.cpp, TaOsProcess.cpp).
//
// While a run keeps the cache (STaOsPathCacheScope in TaOsFile.h), the answers of
// the lookups below are kept by path, so that a run that asks about one path
// many times (a folder probed for every file of a row, an output's time read
// before and after its row) asks the system once. Nothing is kept while a child
// started through this layer may still be running, and starting one, or any
// change this process makes through this layer, forgets everything kept: an
// answer given from the cache is always the one the system would give, as long
// as only this process and its children change the folders the run reads.
//
// Paths are system paths ('/' separators); a folder is named with or without
// trailing '/'s, "" being the current folder. Every function is thread-safe.
// Outside a run each one is the plain system call.
#pragma once

#include "platform/os/TaOsDirectory.h"

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TaOsPathCache
{

// lstat and stat: true when the call succeeded, with st filled.
bool Lstat(const std::string& path, struct stat& st);
bool Stat(const std::string& path, struct stat& st);

// True when the cache already holds the lstat answer for the path (in found):
// no system call is made.
bool RecallLstat(const std::string& path, bool& found);

// Appends the entries of a folder (sorted by name, without "." and "..", each
// with its kind and identity as STaOsDirectoryEntry describes); false, with
// nothing appended, when it cannot be listed. The lstat and stat answers of
// its folders and links, and each regular file's EntryTime answer (its time
// and whether it is readable, read relative to the folder), are kept with it.
bool ListEntries(const std::string& folder, std::vector<STaOsDirectoryEntry>& entries);

// The entry of the folder whose name equals component without regard to ASCII
// case (the least in byte order when several do); empty when none does or the
// folder cannot be listed.
std::string MatchNoCase(const std::string& folder, const std::string& component);

// TaOsResolvePath's answer for a system path; compute() gives it.
std::string Resolved(const std::string& path, const std::function<std::string()>& compute);

// TaOsGetFileTime's (directory false) or TaOsGetFolderTime's answer for a
// system path; compute() gives it.
uint64_t EntryTime(const std::string& path, bool directory, const std::function<uint64_t()>& compute);

// The time TaOsGetFileTime gives for what statx read with TA_OS_ENTRY_TIME_MASK:
// the later of the birth and last modification times, in 100 ns ticks since
// 1601-01-01 (0 for a time before that).
#define TA_OS_ENTRY_TIME_MASK (STATX_TYPE | STATX_MTIME | STATX_BTIME)
uint64_t TicksOf(const struct statx& stx);

// True while answers are kept (a run is open and no child is running).
bool IsKeeping();

// This process changed the file system (a file written, copied or removed, a
// folder made or removed, a mode changed): everything kept is forgotten.
void Forget();

// This process changed only the contents, size, times or mode of entries that
// exist (a file rewritten in place, grown or made writable): the answers that
// hang on names and kinds alone (listings, resolved names) stay.
void ForgetAttributes();
// The same for one file (by the name or an open descriptor; what it is, not
// the name, so every name of it): the times other files had in the listings
// stay. When it cannot be identified, ForgetAttributes().
void ForgetAttributesOf(const std::string& path);
void ForgetAttributesOf(int descriptor);
void ForgetAttributesOf(const struct stat* changed);

// A child process is about to start (everything kept is forgotten and nothing
// is kept until it has ended), or a child that was counted has ended (or failed
// to start).
void ChildStarting();
void ChildEnded();

// The run's scope (STaOsPathCacheScope).
void Begin();
void End();

} // namespace TaOsPathCache
