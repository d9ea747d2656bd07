#include "files/TaFileSystemCached.h"

#include "files/TaBigFile.h"
#include "files/TaFileHandleCached.h"
#include "files/TaFileSystemUnCached.h"

namespace
{

CTaFileHandleCached* TaCachedHandle(CTaFileHandle* handle)
{
	return handle != nullptr && handle->GetType() == CTaFileHandle::e_type_cached
	           ? static_cast<CTaFileHandleCached*>(handle)
	           : nullptr;
}

bool TaCachedIsBigFile(CTaFileHandle* handle)
{
	return handle != nullptr && handle->GetType() == CTaFileHandle::e_type_big_file;
}

} // namespace

ETaFileSystemError CTaFileSystemCached::Open(CTaFileHandle*& handle, const TTaString<char>& path,
                                             ETaFileSystemOpenMode mode, bool searchBigFiles)
{
	handle = nullptr;
	CTaFileHandleCached* cached = new CTaFileHandleCached(path, mode, 1024);
	const ETaFileSystemError result = cached->Open(path, mode, true);
	if (result != e_file_system_error_none)
	{
		delete cached;
		return result;
	}
	handle = cached;
	return e_file_system_error_none;
}

ETaFileSystemError CTaFileSystemCached::Close(CTaFileHandle*& handle)
{
	if (handle == nullptr)
		return e_file_system_error_null_handle;
	if (CTaFileHandleCached* cached = TaCachedHandle(handle))
	{
		const ETaFileSystemError result = cached->Close();
		delete cached;
		handle = nullptr;
		return result;
	}
	if (TaCachedIsBigFile(handle))
		return CTaFileSystemUnCached::Close(handle);
	return e_file_system_error_none;
}

int CTaFileSystemCached::Read(CTaFileHandle* handle, void* buffer, int n)
{
	if (CTaFileHandleCached* cached = TaCachedHandle(handle))
		return n > 0 ? cached->Read(buffer, n) : 0;
	if (TaCachedIsBigFile(handle))
		return CTaFileSystemUnCached::Read(handle, buffer, n);
	return 0;
}

int CTaFileSystemCached::Write(CTaFileHandle* handle, const void* data, int n)
{
	CTaFileHandleCached* cached = TaCachedHandle(handle);
	return cached != nullptr && n > 0 ? cached->Write(data, n) : 0;
}

ETaFileSystemError CTaFileSystemCached::AsyncRead(CTaFileHandle* handle, void* buffer, int n)
{
	return Read(handle, buffer, n) == n ? e_file_system_error_none : e_file_system_error_read;
}

ETaFileSystemError CTaFileSystemCached::AsyncWrite(CTaFileHandle* handle, const void* data, int n)
{
	return Write(handle, data, n) == n ? e_file_system_error_none : e_file_system_error_write;
}

int CTaFileSystemCached::GetPos(CTaFileHandle* handle)
{
	if (handle == nullptr)
		return -1;
	if (CTaFileHandleCached* cached = TaCachedHandle(handle))
		return cached->FilePos();
	if (TaCachedIsBigFile(handle))
		return CTaFileSystemUnCached::GetPos(handle);
	return 0;
}

bool CTaFileSystemCached::SeekFromStart(CTaFileHandle* handle, int offset)
{
	if (CTaFileHandleCached* cached = TaCachedHandle(handle))
		return cached->SeekStart(offset);
	return TaCachedIsBigFile(handle) && CTaFileSystemUnCached::SeekFromStart(handle, offset);
}

bool CTaFileSystemCached::SeekFromCurrent(CTaFileHandle* handle, int offset)
{
	if (CTaFileHandleCached* cached = TaCachedHandle(handle))
		return cached->SeekCurrent(offset);
	return TaCachedIsBigFile(handle) && CTaFileSystemUnCached::SeekFromCurrent(handle, offset);
}

bool CTaFileSystemCached::SeekFromEnd(CTaFileHandle* handle, int offset)
{
	if (CTaFileHandleCached* cached = TaCachedHandle(handle))
		return cached->SeekEnd(offset);
	return TaCachedIsBigFile(handle) && CTaFileSystemUnCached::SeekFromEnd(handle, offset);
}

int CTaFileSystemCached::GetSize(CTaFileHandle* handle)
{
	if (CTaFileHandleCached* cached = TaCachedHandle(handle))
		return cached->GetFileLength();
	if (TaCachedIsBigFile(handle))
		return CTaFileSystemUnCached::GetSize(handle);
	return 0;
}

bool CTaFileSystemCached::Exists(const TTaString<char>& path)
{
	return CTaFileSystemUnCached::Exists(path);
}

bool CTaFileSystemCached::AddBigFile(const TTaString<char>& path)
{
	return CTaFileSystemUnCached::AddBigFile(path);
}

void CTaFileSystemCached::SetSwapDWORDOnWrite(bool swap)
{
	CTaFileSystemUnCached::SetSwapDWORDOnWrite(swap);
}
