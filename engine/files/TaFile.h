// TaFile.h -- CTaFile, the file object nearly all engine code uses: it owns (or
// wraps) one handle of the uncached file layer and adds typed reads and writes,
// NUL-ended strings and ReadEntireFile, which returns a whole file, decompressed
// when it carries the compressed header.
//
// No buffering of its own: each typed transfer is one call into the file layer
// (whose plain files are buffered by the platform). Typed values are transferred
// in the machine's byte order (little-endian here); with the file layer's swap
// flag set, 4- and 8-byte writes come out byte-reversed.
#pragma once

#include "core/TaString.h"
#include "files/TaFileHandle.h"

#include <cstdint>

class CTaOsLargeBlock;

class CTaFile
{
public:
	// Empty and owning: the handle it opens is closed when the object goes.
	CTaFile() = default;
	// Around an existing handle, which the object never closes.
	explicit CTaFile(CTaFileHandle* handle) : m_pHandle(handle), m_bOwnsHandle(false) {}
	CTaFile(const CTaFile&) = delete;
	CTaFile& operator=(const CTaFile&) = delete;
	virtual ~CTaFile();

	// 3 when a handle is held; otherwise the file layer's Open.
	ETaFileSystemError Open(const TTaString<char>& path, ETaFileSystemOpenMode mode, bool searchBigFiles);
	// 4 without a handle; otherwise the file layer's Close (8 when a written file
	// could not be committed).
	ETaFileSystemError Close();
	// Closes without committing a write in progress: the old file stays.
	ETaFileSystemError Discard();
	bool IsOpened() const { return m_pHandle != nullptr; }
	CTaFileHandle* GetHandle() const { return m_pHandle; }
	ETaFileSystemOpenMode GetOpenMode() const;

	// Byte counts actually transferred (0 for n <= 0).
	int Read(void* buffer, int n);
	int Write(const void* data, int n);

	// 0 when all bytes arrived, else 7 (the value is then 0).
	ETaFileSystemError ReadU8(uint8_t& value);
	ETaFileSystemError ReadS8(int8_t& value);
	ETaFileSystemError ReadU16(uint16_t& value);
	ETaFileSystemError ReadS16(int16_t& value);
	ETaFileSystemError ReadU32(uint32_t& value);
	ETaFileSystemError ReadS32(int32_t& value);
	ETaFileSystemError ReadF32(float& value);
	ETaFileSystemError ReadU64(uint64_t& value);
	ETaFileSystemError ReadS64(int64_t& value);

	// 0 when all bytes were written, else 8. The 1- and 2-byte forms write the low
	// bytes of the int. With the swap flag set the 4-byte forms come out reversed and
	// the 8-byte forms as all eight bytes reversed.
	ETaFileSystemError WriteU8(int value);
	ETaFileSystemError WriteS8(int value);
	ETaFileSystemError WriteU16(int value);
	ETaFileSystemError WriteS16(int value);
	ETaFileSystemError WriteU32(uint32_t value);
	ETaFileSystemError WriteS32(int32_t value);
	ETaFileSystemError WriteF32(float value);
	ETaFileSystemError WriteU64(uint64_t value);
	ETaFileSystemError WriteS64(int64_t value);

	// Reads bytes up to and including a NUL and stores those before it. 7 (text
	// emptied) when the file ends before the NUL.
	ETaFileSystemError ReadString(TTaString<char>& text);
	// The text's bytes and one NUL; 8 when they were not all written.
	ETaFileSystemError WriteString(const TTaString<char>& text);

	// 7 / 8 without a handle; else the file layer's calls (complete on return).
	ETaFileSystemError AsyncRead(void* buffer, int n);
	ETaFileSystemError AsyncWrite(const void* data, int n);
	ETaFileSystemError AsyncWait() { return e_file_system_error_none; }

	int GetPos();
	bool SeekFromStart(int offset);
	bool SeekFromCurrent(int offset);
	bool SeekFromEnd(int offset);
	int GetSize();

	// The whole file from its start in a new buffer from malloc (the caller
	// releases it with free()), decompressed when the file carries the compressed
	// header; its byte count goes to outSize. Null, with outSize 0, when the file
	// cannot be read whole or its compressed data is truncated or damaged. An empty
	// result is a valid (non-null) buffer with outSize 0.
	void* ReadEntireFile(int& outSize);
	// The same into a large block (see TaOsMemory.h: huge pages where the system
	// offers them, so that filling a big input costs few page faults), which
	// holds nothing when this answers false. An empty file gives true, size 0.
	bool ReadEntireFile(CTaOsLargeBlock& block, int& outSize);

private:
	template <class T>
	ETaFileSystemError ReadValue(T& value);
	ETaFileSystemError WriteBytes(const void* data, int n);

	CTaFileHandle* m_pHandle = nullptr;
	bool m_bOwnsHandle = true;
};
