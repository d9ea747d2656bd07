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
// same folder and renamed over the target by TaOsFileClose once every byte was
// written and flushed, so a failed or abandoned write leaves the old file whole.
// Appending writes the file in place.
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
// no permission, a directory).
STaOsFile* TaOsFileOpen(const char* path, ETaOsFileMode mode);

// Opens a tool's output file. Like e_os_file_write, with the two rules for
// outputs: an existing regular target without the owner write bit is refused
// (null: the original platform's read-only files could not be opened for
// writing, not even by an administrator), and a character or block device, a
// FIFO or a socket is opened and written directly, with nothing renamed (its
// TaOsFileClose only flushes). Null also where e_os_file_write gives null.
STaOsFile* TaOsFileOpenOutput(const char* path);

// Closes the file. For e_os_file_write the data is flushed to the disk and the
// temporary file renamed over the target; when any write, the flush or the rename
// failed, the temporary file is removed, the target left as it was, and the result
// is false. Null gives false.
bool TaOsFileClose(STaOsFile* file);

// Closes the file without committing a write in progress (the temporary file is
// removed and the target left as it was).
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

// The path the file was opened with (as given).
const char* TaOsFileGetPath(STaOsFile* file);

// True when both paths are the same text or name one existing file (another
// letter case through the case-insensitive lookup, a link, "./", a hard link).
bool TaOsIsSameFile(const char* a, const char* b);

// True for an existing regular file (or a link to one); false for a directory or
// a missing path.
bool TaOsFileExists(const char* path);

// True for an existing directory (or a link to one).
bool TaOsIsDirectory(const char* path);

// The later of the file's birth time (where the file system records one) and its
// last modification, as a 64-bit count of 100 ns ticks since 1601-01-01 UTC (the
// epoch of the time stamps the engine's tools compare). 0 when the path is not a
// readable regular file.
uint64_t TaOsGetFileTime(const char* path);

// Removes a file or a link (never what the link points to). False when it failed.
bool TaOsDeleteFile(const char* path);

// Copies a regular file over the target (atomically, keeping the source's
// permission bits). False when anything failed; the target is then unchanged.
bool TaOsCopyFile(const char* source, const char* target);

// Gives the owner write permission (and, for a directory, read and search
// permission) so that the path can be changed or emptied. Links are left alone.
bool TaOsMakeWritable(const char* path);
