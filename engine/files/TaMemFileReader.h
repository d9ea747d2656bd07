// TaMemFileReader.h -- a cursor over a file image already in memory, with the
// typed reads of CTaFile (the SML reader walks loaded files with it).
//
// Two members, copied member by member; the reader does not own the data. Every
// read checks the bytes left: a read past the end copies nothing, leaves the
// cursor where it was and reports 7, so a damaged image cannot make a caller read
// outside it.
#pragma once

#include "core/TaString.h"
#include "files/TaFileHandle.h"

#include <cstdint>

class CTaMemFileReader
{
public:
	CTaMemFileReader(const void* data, int32_t size)
		: m_pCursor(static_cast<const uint8_t*>(data)), m_iBytesLeft(data != nullptr && size > 0 ? size : 0)
	{
	}

	// Copies n bytes and advances: n when they were there, else 0 (nothing copied).
	int Read(void* buffer, int n);
	// Copies count bytes into a destination of destinationSize bytes and advances:
	// 0, or 7 (nothing copied, cursor kept) when the destination is null or
	// smaller than count, or fewer than count bytes are left.
	ETaFileSystemError Read(void* destination, int destinationSize, int count);
	// Advances n bytes: false (cursor kept) when fewer are left.
	bool Skip(int n);

	// 0 when the bytes were there, else 7 with the value set to 0.
	ETaFileSystemError ReadU8(uint8_t& value);
	ETaFileSystemError ReadS8(int8_t& value);
	ETaFileSystemError ReadU16(uint16_t& value);
	ETaFileSystemError ReadS16(int16_t& value);
	ETaFileSystemError ReadU32(uint32_t& value);
	ETaFileSystemError ReadS32(int32_t& value);
	ETaFileSystemError ReadF32(float& value);
	ETaFileSystemError ReadU64(uint64_t& value);
	ETaFileSystemError ReadS64(int64_t& value);

	// Stores the bytes up to the next NUL and steps over it. When the image ends
	// before a NUL, the text holds the bytes up to the end, the cursor stays at the
	// end and the result is 7.
	ETaFileSystemError ReadString(TTaString<char>& text);

	// Does nothing (kept for the loaders that call it).
	void ShouldBeAtEnd() const {}

	const uint8_t* GetCursor() const { return m_pCursor; }
	int32_t GetBytesLeft() const { return m_iBytesLeft; }

private:
	template <class T>
	ETaFileSystemError ReadValue(T& value);

	const uint8_t* m_pCursor;
	int32_t m_iBytesLeft;
};
