/*
 * Hands the game's file calls to the uncached file system and returns its answers unchanged. Open
 * fills in the caller's handle, the calls in between work on it, and Close ends its use. Open and
 * Close take the handle variable by reference, whereas the others need only its value and cast it
 * without a check.
 */
#include "app/api/TaFileSystem.h"

#include "files/TaFileSystemUnCached.h"

namespace
{
// The engine's handle variable seen through the game's.
CTaFileHandle*& EngineSlot(TaFileHandle*& handle) { return reinterpret_cast<CTaFileHandle*&>(handle); }
} // namespace

ETaFileSystemError TaFileSystem::Open(TaFileHandle*& handle, const TTaString<char>& path, ETaFileSystemOpenMode mode,
                                      bool searchBigFiles, int)
{
    // The engine gets the caller's own variable, not a converted copy, so the handle it stores
    // lands directly in the game's pointer. TaToEngine could not serve here, as its result is a
    // temporary that cannot bind to a non-const reference.
    return CTaFileSystemUnCached::Open(EngineSlot(handle), path, mode, searchBigFiles);
}
ETaFileSystemError TaFileSystem::Close(TaFileHandle*& handle)
{
    // Written data reaches its target path only through a successful Close, so after writing, this
    // result tells whether the file was really replaced.
    return CTaFileSystemUnCached::Close(EngineSlot(handle));
}
int TaFileSystem::Read(TaFileHandle* handle, void* buffer, int size)
{
    return CTaFileSystemUnCached::Read(TaToEngine(handle), buffer, size);
}
int TaFileSystem::Write(TaFileHandle* handle, const void* buffer, int size)
{
    return CTaFileSystemUnCached::Write(TaToEngine(handle), buffer, size);
}
ETaFileSystemError TaFileSystem::AsyncRead(TaFileHandle* handle, void* buffer, int size)
{
    return CTaFileSystemUnCached::AsyncRead(TaToEngine(handle), buffer, size);
}
ETaFileSystemError TaFileSystem::AsyncWrite(TaFileHandle* handle, const void* buffer, int size)
{
    return CTaFileSystemUnCached::AsyncWrite(TaToEngine(handle), buffer, size);
}
// The handle is not looked at, so this result says nothing about an earlier transfer. A failure
// has to be taken from what AsyncRead or AsyncWrite returned.
ETaFileSystemError TaFileSystem::AsyncWait(TaFileHandle*) { return e_file_system_error_none; }
int TaFileSystem::GetPos(TaFileHandle* handle) { return CTaFileSystemUnCached::GetPos(TaToEngine(handle)); }
int TaFileSystem::GetSize(TaFileHandle* handle) { return CTaFileSystemUnCached::GetSize(TaToEngine(handle)); }
bool TaFileSystem::SeekFromStart(TaFileHandle* handle, int offset)
{
    return CTaFileSystemUnCached::SeekFromStart(TaToEngine(handle), offset);
}
bool TaFileSystem::SeekFromCurrent(TaFileHandle* handle, int offset)
{
    return CTaFileSystemUnCached::SeekFromCurrent(TaToEngine(handle), offset);
}
bool TaFileSystem::SeekFromEnd(TaFileHandle* handle, int offset)
{
    return CTaFileSystemUnCached::SeekFromEnd(TaToEngine(handle), offset);
}
bool TaFileSystem::Exists(const TTaString<char>& path) { return CTaFileSystemUnCached::Exists(path); }
bool TaFileSystem::AddBigFile(const TTaString<char>& path) { return CTaFileSystemUnCached::AddBigFile(path); }
void TaFileSystem::SetSwapDWORDOnWrite(bool swap) { CTaFileSystemUnCached::SetSwapDWORDOnWrite(swap); }

// This and the four calls below use the handle's object directly, so the handle must belong to an
// open file.
CTaFileHandle::EType TaFileHandle::GetType(TaFileHandle* handle) { return TaToEngine(handle)->GetType(); }
const TTaString<char>& TaFileHandle::GetName(TaFileHandle* handle) { return TaToEngine(handle)->GetName(); }
ETaFileSystemOpenMode TaFileHandle::GetOpenMode(TaFileHandle* handle) { return TaToEngine(handle)->GetOpenMode(); }
void TaFileHandle::SetStatus(TaFileHandle* handle, EStatus status) { TaToEngine(handle)->SetStatus(status); }
TaFileHandle::EStatus TaFileHandle::GetStatus(TaFileHandle* handle) { return TaToEngine(handle)->GetStatus(); }
