// TaOsFile.h -- the POSIX side of the engine's file layers.
//
// The engine builds paths with '\' separators (that is how content and big-file
// entry names spell them); these functions turn them into '/' here and nowhere
// else. When the exact path does not exist, each missing component is looked up
// again without regard to ASCII letter case, because content was authored on a
// case-insensitive file system. That fallback costs one directory listing per
// missing component; an exact hit costs one lstat.
//
// Files opened for writing ("wb"/"wt") are written to a temporary file in the
// same folder (a short name of its own, so that a target of any legal length
// gets one) and renamed over the target by TaOsFileClose once every byte was
// written and flushed, so a failed or abandoned write leaves the old file whole.
// A write through a symbolic link replaces the file the link points at (a
// missing one is created) and the link stays. A target that exists but is
// read-only is refused, as opening it for writing was on the original platform:
// no write bit in its mode refuses it for root as well. A device, FIFO, socket,
// or one of the process's open descriptors ("/dev/stdout", "/dev/fd/N") is
// written directly: there is no file to replace. Appending writes the file in
// place.
//
// A tool hands the writer the inputs of its run (TaOsAddRunInput): every write,
// append or copy whose target is one of them, or a link or hard link to one, is
// then refused before a byte is written, with one line on standard error naming
// the path, so that no output of any tool can replace what the run reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Opaque open file; owned by the caller from TaOsFileOpen until TaOsFileClose or
// TaOsFileDiscard.
struct STaOsFile;

enum ETaOsFileMode
{
	e_os_file_read,   // existing file, from its start
	e_os_file_write,  // new contents, committed atomically by TaOsFileClose
	e_os_file_append  // existing or new file, every write at its end
};

enum ETaOsSeek
{
	e_os_seek_start,
	e_os_seek_current,
	e_os_seek_end
};

// '\' becomes '/'; nothing else changes.
std::string TaOsToSystemPath(const char* path);

// TaOsToSystemPath, then, when that path does not exist, every component that is
// missing is matched case-insensitively (ASCII letters only) against its
// directory's entries; among several matches the first in byte order wins. A
// component without any match ends the lookup and the rest is kept as given, so
// the result also names files that are about to be created.
std::string TaOsResolvePath(const char* path);

// Opens a file. Null when it cannot be opened (missing file, missing folder,
// no permission, a directory; for writing also a read-only target, an input of
// the run, a socket, or a FIFO's open failing).
STaOsFile* TaOsFileOpen(const char* path, ETaOsFileMode mode);

// Closes the file. For e_os_file_write the data is flushed to the disk and the
// temporary file renamed over the target; when any write, the flush or the rename
// failed, the temporary file is removed, the target left as it was, and the result
// is false. Null gives false.
bool TaOsFileClose(STaOsFile* file);

// Closes the file without committing a write in progress (the temporary file is
// removed and the target left as it was; what a direct write already handed to
// a device or FIFO cannot be taken back).
void TaOsFileDiscard(STaOsFile* file);

// Reads up to n bytes; the count actually read.
size_t TaOsFileRead(STaOsFile* file, void* buffer, size_t n);

// Writes n bytes; the count actually written. A short count marks the file as
// failed, which TaOsFileClose then reports.
size_t TaOsFileWrite(STaOsFile* file, const void* data, size_t n);

// Moves the file position; false when the system refuses the move.
bool TaOsFileSeek(STaOsFile* file, int64_t offset, ETaOsSeek whence);

// The file position, -1 when unknown.
int64_t TaOsFileTell(STaOsFile* file);

// True when a write to the file has failed since it was opened.
bool TaOsFileHasFailed(STaOsFile* file);

// Makes a file opened for writing readable and writable by its owner only
// (mode 0600), before anything is written to it; the target gets that mode
// when the file is committed. False for a direct write (a device, FIFO or
// descriptor keeps its own mode), a file not opened for writing, or a refusal.
bool TaOsFileRestrictToOwner(STaOsFile* file);

// The path the file was opened with (as given).
const char* TaOsFileGetPath(STaOsFile* file);

// True when the two paths are the same text, or name the same thing to the file
// layer: one existing file (another letter case through the case-insensitive
// lookup, a link, "./"), or one resolved path. A tool refuses an output for
// which this holds with one of its inputs: the write would replace the input.
bool TaOsIsSameFile(const char* a, const char* b);

// Adds a file to the inputs of the current run (it is identified by its device
// and inode, so every name of it counts). A missing path adds nothing: there is
// nothing to overwrite. Thread-safe.
void TaOsAddRunInput(const char* path);

// Adds every regular file below a folder (sub-folders included; links to folders
// are not followed) to the inputs of the current run. A missing folder adds
// nothing.
void TaOsAddRunInputFolder(const char* path);

// Forgets every input of the run (a tool's work calls it when it starts and ends,
// so that runs in one process do not see each other's inputs).
void TaOsClearRunInputs();

// The life of one run's inputs: they are forgotten when the scope opens and when
// it closes, so that runs in one process (tests) never see each other's.
struct STaOsRunInputScope
{
	STaOsRunInputScope() { TaOsClearRunInputs(); }
	~STaOsRunInputScope() { TaOsClearRunInputs(); }
	STaOsRunInputScope(const STaOsRunInputScope&) = delete;
	STaOsRunInputScope& operator=(const STaOsRunInputScope&) = delete;
};

// A run that asks about the same paths many times (a tool walking a project:
// each file's time, its output's time, a folder probed for every file of a
// row, the case-insensitive lookup of names that are not there) keeps the
// answers of this layer's lookups while the scope is open: whether a path
// exists and what it is, a folder's entries, the case-insensitive match of a
// name, a file's or folder's time. Each is asked of the system once, so a run
// with nothing to do costs about one system call per file it looks at.
// The answers are always the ones the system would give, under one condition:
// only this process and the children it starts through this layer change the
// folders the run reads while it runs. Every change this process makes through
// this layer (a file written, appended, copied or deleted, a folder made or
// removed, a mode changed) forgets everything kept; nothing is kept while a child
// started through this layer may be running, and starting one forgets everything.
// Scopes may nest; the last to close frees what was kept.
void TaOsBeginPathCache();
void TaOsEndPathCache();

// A change made without this layer (a file opened with fopen) while a scope is
// open: everything kept is forgotten. When only the contents, size, times or
// mode of one file that exists changed (a file that was there rewritten in
// place or grown, a mode changed; by its name, or by an open descriptor),
// what hangs on names and kinds alone is kept, and so are the times of the
// other files; a null or empty name stands for any file.
void TaOsForgetPathCache();
void TaOsForgetPathCacheAttributes(const char* path);
void TaOsForgetPathCacheAttributesOf(int descriptor);

struct STaOsPathCacheScope
{
	STaOsPathCacheScope() { TaOsBeginPathCache(); }
	~STaOsPathCacheScope() { TaOsEndPathCache(); }
	STaOsPathCacheScope(const STaOsPathCacheScope&) = delete;
	STaOsPathCacheScope& operator=(const STaOsPathCacheScope&) = delete;
};

// True when the path is, or links to, one of the inputs of the current run.
bool TaOsIsRunInput(const char* path);

// The refusals of the writer for a file that is written in place rather than
// through TaOsFileOpen (a log that is read while it grows): false, with the same
// line on standard error as a refused open, when the path is or links to an input
// of the run; false without a line when it is a directory or a read-only file.
bool TaOsCheckOutput(const char* path);

// True for an existing regular file (or a link to one); false for a directory or
// a missing path.
bool TaOsFileExists(const char* path);

// True for an existing regular file or a link to one; false for anything else
// (a FIFO, device or socket too), which is then never opened.
bool TaOsIsRegularFile(const char* path);

// True for an existing directory (or a link to one).
bool TaOsIsDirectory(const char* path);

// The later of the file's birth time (where the file system records one) and its
// last modification, as a 64-bit count of 100 ns ticks since 1601-01-01 UTC (the
// epoch of the time stamps the engine's tools compare). 0 when the path is not a
// readable regular file.
uint64_t TaOsGetFileTime(const char* path);
// The same times of a directory, whose last modification is the last time an
// entry was added to it, removed from it or renamed in it. 0 when the path is
// not a readable directory.
uint64_t TaOsGetFolderTime(const char* path);

// Removes a file or a link (never what the link points to). False when it failed.
bool TaOsDeleteFile(const char* path);

// Copies a regular file over the target (atomically, keeping the source's
// permission bits). False when anything failed; the target is then unchanged.
bool TaOsCopyFile(const char* source, const char* target);

// Gives the owner write permission (and, for a directory, read and search
// permission) so that the path can be changed or emptied. Links are left alone.
bool TaOsMakeWritable(const char* path);
