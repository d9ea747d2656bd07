#include "files/TaFileSystemUnCached.h"

#include "core/TaChecksum.h"
#include "core/TaSystem.h"
#include "files/TaBigFile.h"
#include "platform/os/TaOsFile.h"

#include <climits>
#include <cstdlib>
#include <cstring>

CTaArray<CTaBigFile*> CTaFileSystemUnCached::m_aBigFile;
bool CTaFileSystemUnCached::m_bSwapDWORDOnWrite = false;

namespace
{

// Registered big files stay open until the process ends; they are closed when it
// does (this object is destroyed before the array above), so nothing is left for
// leak checkers to report.
struct STaUnCachedBigFileCloser
{
	~STaUnCachedBigFileCloser() { CTaFileSystemUnCached::ReleaseBigFiles(); }
} g_taUnCachedBigFileCloser;

STaOsFile* TaUnCachedDescriptor(CTaFileHandle* handle)
{
	return static_cast<CTaFileHandleStdPC*>(handle)->GetDescriptor();
}

CTaFileHandleBigFile* TaUnCachedBigFileHandle(CTaFileHandle* handle)
{
	return static_cast<CTaFileHandleBigFile*>(handle);
}

} // namespace

ETaFileSystemError CTaFileSystemUnCached::Open(CTaFileHandle*& handle, const TTaString<char>& path,
                                               ETaFileSystemOpenMode mode, bool searchBigFiles)
{
	handle = nullptr;
	if (mode <= e_file_system_open_mode_none || mode > e_file_system_open_mode_append_text)
		return e_file_system_error_open_mode;

	if ((mode == e_file_system_open_mode_read_binary || mode == e_file_system_open_mode_read_text) && searchBigFiles)
	{
		const int32_t count = m_aBigFile.GetCount();
		for (int32_t i = 0; i < count; ++i)
		{
			handle = m_aBigFile[i]->FileOpen(path);
			if (handle != nullptr)
				return e_file_system_error_none;
		}
	}

	ETaOsFileMode osMode = e_os_file_read;
	switch (mode)
	{
	case e_file_system_open_mode_write_binary:
	case e_file_system_open_mode_write_text:
		osMode = e_os_file_write;
		break;
	case e_file_system_open_mode_append_binary:
	case e_file_system_open_mode_append_text:
		osMode = e_os_file_append;
		break;
	default:
		break;
	}
	STaOsFile* file = TaOsFileOpen(path.GetText(), osMode);
	if (file == nullptr)
		return e_file_system_error_open;
	handle = new CTaFileHandleStdPC(path, mode, file);
	return e_file_system_error_none;
}

ETaFileSystemError CTaFileSystemUnCached::Close(CTaFileHandle*& handle)
{
	if (handle == nullptr)
		return e_file_system_error_null_handle;
	switch (handle->GetType())
	{
	case CTaFileHandle::e_type_std:
	{
		const bool committed = TaOsFileClose(TaUnCachedDescriptor(handle));
		delete handle;
		handle = nullptr;
		return committed ? e_file_system_error_none : e_file_system_error_write;
	}
	case CTaFileHandle::e_type_big_file:
	{
		CTaBigFile* owner = TaUnCachedBigFileHandle(handle)->GetOwner();
		if (owner == nullptr || !owner->FileClose(handle))
			return e_file_system_error_not_opened;
		return e_file_system_error_none;
	}
	default:
		return e_file_system_error_not_opened;
	}
}

ETaFileSystemError CTaFileSystemUnCached::Discard(CTaFileHandle*& handle)
{
	if (handle == nullptr)
		return e_file_system_error_null_handle;
	if (handle->GetType() != CTaFileHandle::e_type_std)
		return Close(handle);
	TaOsFileDiscard(TaUnCachedDescriptor(handle));
	delete handle;
	handle = nullptr;
	return e_file_system_error_none;
}

int CTaFileSystemUnCached::Read(CTaFileHandle* handle, void* buffer, int n)
{
	if (handle == nullptr || n <= 0)
		return 0;
	switch (handle->GetType())
	{
	case CTaFileHandle::e_type_std:
		return static_cast<int>(TaOsFileRead(TaUnCachedDescriptor(handle), buffer, static_cast<size_t>(n)));
	case CTaFileHandle::e_type_big_file:
	{
		CTaFileHandleBigFile* entry = TaUnCachedBigFileHandle(handle);
		if (entry->GetOwner() == nullptr)
			return 0;
		const int got = entry->GetOwner()->FileRead(handle, buffer, n);
		entry->SetPosition(static_cast<int64_t>(entry->GetPosition()) + got);
		return got;
	}
	default:
		return 0;
	}
}

int CTaFileSystemUnCached::Write(CTaFileHandle* handle, const void* data, int n)
{
	if (handle == nullptr || n <= 0 || handle->GetType() != CTaFileHandle::e_type_std)
		return 0;
	const ETaFileSystemOpenMode mode = handle->GetOpenMode();
	if (mode == e_file_system_open_mode_read_binary || mode == e_file_system_open_mode_read_text)
		return 0;
	STaOsFile* file = TaUnCachedDescriptor(handle);
	if (!m_bSwapDWORDOnWrite)
		return TaOsFileWrite(file, data, static_cast<size_t>(n)) == static_cast<size_t>(n) ? n : 0;

	// Swap a copy: the caller's data is never changed.
	uint32_t* copy = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(n)));
	if (copy == nullptr)
		return 0;
	std::memcpy(copy, data, static_cast<size_t>(n));
	TaSwapEndian(copy, static_cast<uint32_t>(n));
	const bool written = TaOsFileWrite(file, copy, static_cast<size_t>(n)) == static_cast<size_t>(n);
	std::free(copy);
	return written ? n : 0;
}

int CTaFileSystemUnCached::GetPos(CTaFileHandle* handle)
{
	if (handle == nullptr)
		return -1;
	switch (handle->GetType())
	{
	case CTaFileHandle::e_type_std:
	{
		const int64_t position = TaOsFileTell(TaUnCachedDescriptor(handle));
		return position > INT_MAX ? INT_MAX : static_cast<int>(position);
	}
	case CTaFileHandle::e_type_big_file:
		return TaUnCachedBigFileHandle(handle)->GetPosition();
	default:
		return 0;
	}
}

bool CTaFileSystemUnCached::SeekFromStart(CTaFileHandle* handle, int offset)
{
	if (handle == nullptr)
		return false;
	switch (handle->GetType())
	{
	case CTaFileHandle::e_type_std:
		return TaOsFileSeek(TaUnCachedDescriptor(handle), offset, e_os_seek_start);
	case CTaFileHandle::e_type_big_file:
		TaUnCachedBigFileHandle(handle)->SetPosition(offset);
		return true;
	default:
		return false;
	}
}

bool CTaFileSystemUnCached::SeekFromCurrent(CTaFileHandle* handle, int offset)
{
	if (handle == nullptr)
		return false;
	switch (handle->GetType())
	{
	case CTaFileHandle::e_type_std:
		return TaOsFileSeek(TaUnCachedDescriptor(handle), offset, e_os_seek_current);
	case CTaFileHandle::e_type_big_file:
	{
		CTaFileHandleBigFile* entry = TaUnCachedBigFileHandle(handle);
		entry->SetPosition(static_cast<int64_t>(entry->GetPosition()) + offset);
		return true;
	}
	default:
		return false;
	}
}

bool CTaFileSystemUnCached::SeekFromEnd(CTaFileHandle* handle, int offset)
{
	if (handle == nullptr)
		return false;
	switch (handle->GetType())
	{
	case CTaFileHandle::e_type_std:
		return TaOsFileSeek(TaUnCachedDescriptor(handle), offset, e_os_seek_end);
	case CTaFileHandle::e_type_big_file:
	{
		// An entry counts the offset backwards from its end.
		CTaFileHandleBigFile* entry = TaUnCachedBigFileHandle(handle);
		entry->SetPosition(static_cast<int64_t>(entry->GetSize()) - offset);
		return true;
	}
	default:
		return false;
	}
}

int CTaFileSystemUnCached::GetSize(CTaFileHandle* handle)
{
	if (handle == nullptr)
		return 0;
	switch (handle->GetType())
	{
	case CTaFileHandle::e_type_std:
	{
		STaOsFile* file = TaUnCachedDescriptor(handle);
		const int64_t position = TaOsFileTell(file);
		if (position < 0 || !TaOsFileSeek(file, 0, e_os_seek_end))
			return 0;
		const int64_t size = TaOsFileTell(file);
		TaOsFileSeek(file, position, e_os_seek_start);
		if (size < 0)
			return 0;
		return size > INT_MAX ? INT_MAX : static_cast<int>(size);
	}
	case CTaFileHandle::e_type_big_file:
		return TaUnCachedBigFileHandle(handle)->GetSize();
	default:
		return 0;
	}
}

bool CTaFileSystemUnCached::Exists(const TTaString<char>& path)
{
	return TaOsFileExists(path.GetText());
}

ETaFileSystemError CTaFileSystemUnCached::AsyncRead(CTaFileHandle* handle, void* buffer, int n)
{
	if (handle == nullptr)
		return e_file_system_error_null_handle;
	if (handle->GetStatus() != CTaFileHandle::e_status_idle)
		return e_file_system_error_busy;
	ETaFileSystemError result = e_file_system_error_none;
	handle->SetStatus(CTaFileHandle::e_status_reading);
	switch (handle->GetType())
	{
	case CTaFileHandle::e_type_std:
	case CTaFileHandle::e_type_big_file:
		if (Read(handle, buffer, n) != n)
			result = e_file_system_error_read;
		break;
	default:
		break;
	}
	handle->SetStatus(CTaFileHandle::e_status_idle);
	return result;
}

ETaFileSystemError CTaFileSystemUnCached::AsyncWrite(CTaFileHandle* handle, const void* data, int n)
{
	if (handle == nullptr)
		return e_file_system_error_null_handle;
	if (handle->GetStatus() != CTaFileHandle::e_status_idle)
		return e_file_system_error_busy;
	if (handle->GetType() == CTaFileHandle::e_type_big_file)
		return e_file_system_error_read_only;
	ETaFileSystemError result = e_file_system_error_none;
	handle->SetStatus(CTaFileHandle::e_status_writing);
	if (handle->GetType() == CTaFileHandle::e_type_std && Write(handle, data, n) != n)
		result = e_file_system_error_write;
	handle->SetStatus(CTaFileHandle::e_status_idle);
	return result;
}

ETaFileSystemError CTaFileSystemUnCached::AsyncWait(CTaFileHandle* handle)
{
	return e_file_system_error_none;
}

bool CTaFileSystemUnCached::AddBigFile(const TTaString<char>& path)
{
	for (int32_t i = 0; i < m_aBigFile.GetCount(); ++i)
	{
		if (taStrcmp(m_aBigFile[i]->GetName().GetText(), path.GetText()) == 0)
			return false;
	}
	CTaBigFile* bigFile = new CTaBigFile;
	if (bigFile->Open(path, e_file_system_open_mode_read_binary) != e_file_system_error_none)
	{
		delete bigFile;
		return false;
	}
	m_aBigFile.Add(bigFile);
	return true;
}

void CTaFileSystemUnCached::ReleaseBigFiles()
{
	m_aBigFile.DeleteAll();
	m_aBigFile.Deallocate();
}
