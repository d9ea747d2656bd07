// TaFileSystemUnCached.h -- the engine's basic file layer: static operations on
// handles of plain files and of entries of registered big files. Every other file
// user (CTaFile, the cached layer, big files, the loaders) goes through it.
//
// Process-wide state, main thread only, no locks: the registered big files that
// Open searches before the disk (kept until ReleaseBigFiles or the end of the
// process), and a flag that byte-reverses every 32-bit word on Write, which tools
// set while they write files for big-endian targets.
//
// Paths are engine paths ('\' separators); the platform layer converts them and
// falls back to a case-insensitive lookup. A file opened for writing is written to
// a temporary file and replaces the target only when Close succeeds, so a write
// that fails (or is abandoned with Discard) leaves the old file whole.
//
// Failures are reported through results only; nothing is logged here.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"
#include "files/TaFileHandle.h"

class CTaBigFile;

class CTaFileSystemUnCached
{
public:
	// Opens a plain file or, for the read modes with searchBigFiles set, the entry
	// of the first registered big file whose name CRC equals the identifier value of
	// the path text as given. The out handle is null on failure: 2 for a bad mode,
	// 5 when the file cannot be opened.
	static ETaFileSystemError Open(CTaFileHandle*& handle, const TTaString<char>& path, ETaFileSystemOpenMode mode,
	                               bool searchBigFiles);

	// Closes and deletes the handle and clears the pointer. 6 for null, 4 for a
	// cached handle (left open) or a big-file handle its big file refuses, 8 when a
	// plain file opened for writing could not be committed (the handle is deleted
	// all the same and the old file stays whole).
	static ETaFileSystemError Close(CTaFileHandle*& handle);

	// Closes and deletes the handle without committing a write in progress; for
	// reading handles the same as Close.
	static ETaFileSystemError Discard(CTaFileHandle*& handle);

	// The bytes delivered: for a big-file entry the request is clipped at the end of
	// the entry and the position advances by what was read. 0 for null, a cached
	// handle or n <= 0.
	static int Read(CTaFileHandle* handle, void* buffer, int n);

	// n when all n bytes were written, else 0. With the swap flag set, every whole
	// 32-bit word is written byte-reversed (a tail of 1 to 3 bytes as it is); the
	// caller's data is never changed. Big-file and cached handles, and handles
	// opened for reading: 0.
	static int Write(CTaFileHandle* handle, const void* data, int n);

	// -1 for null; the position inside the entry for a big-file handle; 0 for cached.
	static int GetPos(CTaFileHandle* handle);

	// Plain files: the system's answer (moving past the end is allowed). Big-file
	// entries: the position is clamped to the entry (0 to its size). Note the two
	// kinds read SeekFromEnd differently: a plain file adds the offset to the end
	// (negative moves back), an entry counts it backwards from the end.
	static bool SeekFromStart(CTaFileHandle* handle, int offset);
	static bool SeekFromCurrent(CTaFileHandle* handle, int offset);
	static bool SeekFromEnd(CTaFileHandle* handle, int offset);

	// The size in bytes without moving the position; 0 for null and cached handles.
	static int GetSize(CTaFileHandle* handle);

	// True for an existing file (not a directory); big files are not consulted.
	static bool Exists(const TTaString<char>& path);

	// Reads complete before they return: 6 null, 10 busy, 7 when fewer than n bytes
	// arrived (also from a big-file entry), else 0.
	static ETaFileSystemError AsyncRead(CTaFileHandle* handle, void* buffer, int n);
	// 6 null, 10 busy, 8 when a plain file took fewer than n bytes, 13 for a
	// big-file entry, else 0 (cached handles write nothing).
	static ETaFileSystemError AsyncWrite(CTaFileHandle* handle, const void* data, int n);
	static ETaFileSystemError AsyncWait(CTaFileHandle* handle);

	// Registers a big file for Open to search. False when a big file of exactly that
	// path text is registered already, or when it cannot be opened.
	static bool AddBigFile(const TTaString<char>& path);
	// Closes and forgets every registered big file (tools and tests that start over;
	// no entry handle of them may still be open).
	static void ReleaseBigFiles();
	static int GetBigFileCount() { return m_aBigFile.GetCount(); }

	static void SetSwapDWORDOnWrite(bool swap) { m_bSwapDWORDOnWrite = swap; }
	static bool GetSwapDWORDOnWrite() { return m_bSwapDWORDOnWrite; }

private:
	static CTaArray<CTaBigFile*> m_aBigFile;
	static bool m_bSwapDWORDOnWrite;
};
