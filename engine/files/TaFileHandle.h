// TaFileHandle.h -- the open modes and error codes shared by every file layer
// (and by the game API's file functions), and the abstract handle that each
// layer hands out: a plain file (CTaFileHandleStdPC), an entry of a big file
// (CTaFileHandleBigFile) or a cached handle (CTaFileHandleCached).
//
// A handle is created by a file system's Open and deleted by the same file
// system's Close; the caller owns it in between. Handles are never copied.
#pragma once

#include "core/TaString.h"

#include <cstdint>

struct STaOsFile;

enum ETaFileSystemOpenMode : int32_t
{
	e_file_system_open_mode_none = 0,           // rejected
	e_file_system_open_mode_read_binary = 1,    // "rb"
	e_file_system_open_mode_write_binary = 2,   // "wb": written whole, then committed at Close
	e_file_system_open_mode_append_binary = 3,  // "ab"
	e_file_system_open_mode_read_text = 4,      // "rt": the same bytes as "rb" on this system
	e_file_system_open_mode_write_text = 5,     // "wt"
	e_file_system_open_mode_append_text = 6     // "at"
};

// Values 9, 11 and 12 are not used.
enum ETaFileSystemError : int32_t
{
	e_file_system_error_none = 0,
	e_file_system_error_big_file = 1,        // a big file could not open its archive, or its table is damaged
	e_file_system_error_open_mode = 2,       // mode 0, out of range, or not allowed for this kind of file
	e_file_system_error_already_opened = 3,  // CTaFile::Open on a file object that holds a handle
	e_file_system_error_not_opened = 4,      // close without a handle, or a handle this layer cannot close
	e_file_system_error_open = 5,            // the file could not be opened
	e_file_system_error_null_handle = 6,
	e_file_system_error_read = 7,            // fewer bytes were read than asked (or the data is damaged)
	e_file_system_error_write = 8,           // fewer bytes were written than asked, or the commit failed
	e_file_system_error_busy = 10,           // an operation is still pending on the handle
	e_file_system_error_read_only = 13       // a write was asked of a big-file entry
};

// The abstract base of every handle.
class CTaFileHandle
{
public:
	enum EType : int32_t
	{
		e_type_std = 0,       // a plain file on the disk
		e_type_cached = 1,    // CTaFileHandleCached
		e_type_big_file = 2   // an entry of a big file
	};

	// The operation a handle has pending (the asynchronous calls complete before
	// they return, so this only guards against re-entering them).
	enum EStatus : int32_t
	{
		e_status_idle = 0,
		e_status_reading = 1,
		e_status_writing = 2
	};

	CTaFileHandle() = default;
	virtual ~CTaFileHandle() = default;

	virtual EType GetType() const = 0;
	virtual const TTaString<char>& GetName() const = 0;
	virtual ETaFileSystemOpenMode GetOpenMode() const = 0;

	EStatus GetStatus() const { return m_eStatus; }
	void SetStatus(EStatus status) { m_eStatus = status; }

protected:
	CTaFileHandle(const CTaFileHandle&) = default;
	CTaFileHandle& operator=(const CTaFileHandle&) = default;

private:
	EStatus m_eStatus = e_status_idle;
};

// A plain file: the path as given to Open and the open mode.
class CTaFileHandleStd : public CTaFileHandle
{
public:
	CTaFileHandleStd(const TTaString<char>& path, ETaFileSystemOpenMode mode) : m_sPath(path), m_eOpenMode(mode) {}
	CTaFileHandleStd(const CTaFileHandleStd&) = delete;
	CTaFileHandleStd& operator=(const CTaFileHandleStd&) = delete;

	EType GetType() const override { return e_type_std; }
	const TTaString<char>& GetName() const override { return m_sPath; }
	ETaFileSystemOpenMode GetOpenMode() const override { return m_eOpenMode; }

private:
	TTaString<char> m_sPath;
	ETaFileSystemOpenMode m_eOpenMode;
};

// The plain file of this system: it carries the open file of the platform layer,
// which CTaFileSystemUnCached::Close closes (the destructor does not).
class CTaFileHandleStdPC : public CTaFileHandleStd
{
public:
	CTaFileHandleStdPC(const TTaString<char>& path, ETaFileSystemOpenMode mode, STaOsFile* file)
		: CTaFileHandleStd(path, mode), m_pFile(file)
	{
	}

	STaOsFile* GetDescriptor() const { return m_pFile; }

private:
	STaOsFile* m_pFile;
};
