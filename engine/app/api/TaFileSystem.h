// TaFileSystem and TaFileHandle: the game API of the uncached file system
// (plain files and the registered big files) and of its open files. A
// TaFileHandle* is the address of a CTaFileHandle. Writes go to a temporary
// file that a successful Close renames over the target. Static functions
// only. Main thread only.
#pragma once

#include "app/api/TaHandle.h"
#include "core/TaString.h"
#include "files/TaFileHandle.h"

struct TaFileHandle;

struct TaFileSystem
{
    // The out handle is null on failure; the last argument is not used.
    static ETaFileSystemError Open(TaFileHandle*& handle, const TTaString<char>& path, ETaFileSystemOpenMode mode,
                                   bool searchBigFiles, int unused);
    static ETaFileSystemError Close(TaFileHandle*& handle);
    // The byte count.
    static int Read(TaFileHandle* handle, void* buffer, int size);
    static int Write(TaFileHandle* handle, const void* buffer, int size);
    static ETaFileSystemError AsyncRead(TaFileHandle* handle, void* buffer, int size);
    static ETaFileSystemError AsyncWrite(TaFileHandle* handle, const void* buffer, int size);
    // Every operation completes when called: 0 at once.
    static ETaFileSystemError AsyncWait(TaFileHandle* handle);
    static int GetPos(TaFileHandle* handle);
    static int GetSize(TaFileHandle* handle);
    static bool SeekFromStart(TaFileHandle* handle, int offset);
    static bool SeekFromCurrent(TaFileHandle* handle, int offset);
    static bool SeekFromEnd(TaFileHandle* handle, int offset);
    static bool Exists(const TTaString<char>& path);
    static bool AddBigFile(const TTaString<char>& path);
    static void SetSwapDWORDOnWrite(bool swap);
};

struct TaFileHandle
{
    using EStatus = CTaFileHandle::EStatus;

    static CTaFileHandle::EType GetType(TaFileHandle* handle);
    static const TTaString<char>& GetName(TaFileHandle* handle);
    static ETaFileSystemOpenMode GetOpenMode(TaFileHandle* handle);
    static void SetStatus(TaFileHandle* handle, EStatus status);
    static EStatus GetStatus(TaFileHandle* handle);
};

TA_API_HANDLE(TaFileHandle, CTaFileHandle)
