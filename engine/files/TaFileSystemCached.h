// TaFileSystemCached.h -- a second static front end over the uncached file layer
// whose handles (CTaFileHandleCached) read through eight 8 KiB cache slots and
// decompress compressed files while reading. Exported for game code; the engine
// itself reads through CTaFile.
//
// Open always searches the registered big files. Each cached handle keeps its own
// position; big-file and plain handles passed in are served as the uncached
// layer serves them where that makes sense. Main thread only.
#pragma once

#include "core/TaString.h"
#include "files/TaFileHandle.h"

class CTaFileSystemCached
{
public:
	// A new cached handle in the out handle; on failure the uncached error and a
	// null handle.
	static ETaFileSystemError Open(CTaFileHandle*& handle, const TTaString<char>& path, ETaFileSystemOpenMode mode,
	                               bool searchBigFiles);
	// 6 for null. Cached: closed (the underlying result, 8 when a written file could
	// not be committed), deleted, pointer cleared. Big-file: its big file's
	// FileClose (4 when refused). A plain handle: 0, nothing done.
	static ETaFileSystemError Close(CTaFileHandle*& handle);

	static int Read(CTaFileHandle* handle, void* buffer, int n);
	static int Write(CTaFileHandle* handle, const void* data, int n);
	// 0 when all n bytes moved, else 7 / 8.
	static ETaFileSystemError AsyncRead(CTaFileHandle* handle, void* buffer, int n);
	static ETaFileSystemError AsyncWrite(CTaFileHandle* handle, const void* data, int n);
	static ETaFileSystemError AsyncWait(CTaFileHandle* handle) { return e_file_system_error_none; }

	static int GetPos(CTaFileHandle* handle);
	static bool SeekFromStart(CTaFileHandle* handle, int offset);
	static bool SeekFromCurrent(CTaFileHandle* handle, int offset);
	// Cached handles add the offset to the length (negative moves back).
	static bool SeekFromEnd(CTaFileHandle* handle, int offset);
	// Cached: the length read through the handle (decompressed for a compressed file).
	static int GetSize(CTaFileHandle* handle);

	static bool Exists(const TTaString<char>& path);
	static bool AddBigFile(const TTaString<char>& path);
	static void SetSwapDWORDOnWrite(bool swap);
};
