#include "files/TaFile.h"

#include "files/TaCompressedFile.h"
#include "files/TaFileSystemUnCached.h"
#include "platform/os/TaOsMemory.h"

#include <cstdlib>
#include <cstring>
#include <string>

CTaFile::~CTaFile()
{
	if (m_bOwnsHandle && m_pHandle != nullptr)
		CTaFileSystemUnCached::Close(m_pHandle);
}

ETaFileSystemError CTaFile::Open(const TTaString<char>& path, ETaFileSystemOpenMode mode, bool searchBigFiles)
{
	if (m_pHandle != nullptr)
		return e_file_system_error_already_opened;
	return CTaFileSystemUnCached::Open(m_pHandle, path, mode, searchBigFiles);
}

ETaFileSystemError CTaFile::Close()
{
	if (m_pHandle == nullptr)
		return e_file_system_error_not_opened;
	return CTaFileSystemUnCached::Close(m_pHandle);
}

ETaFileSystemError CTaFile::Discard()
{
	if (m_pHandle == nullptr)
		return e_file_system_error_not_opened;
	return CTaFileSystemUnCached::Discard(m_pHandle);
}

ETaFileSystemOpenMode CTaFile::GetOpenMode() const
{
	return m_pHandle != nullptr ? m_pHandle->GetOpenMode() : e_file_system_open_mode_none;
}

int CTaFile::Read(void* buffer, int n)
{
	if (n <= 0)
		return 0;
	return CTaFileSystemUnCached::Read(m_pHandle, buffer, n);
}

int CTaFile::Write(const void* data, int n)
{
	return CTaFileSystemUnCached::Write(m_pHandle, data, n);
}

template <class T>
ETaFileSystemError CTaFile::ReadValue(T& value)
{
	uint8_t bytes[sizeof(T)];
	if (Read(bytes, static_cast<int>(sizeof(T))) != static_cast<int>(sizeof(T)))
	{
		value = T();
		return e_file_system_error_read;
	}
	std::memcpy(&value, bytes, sizeof(T));
	return e_file_system_error_none;
}

ETaFileSystemError CTaFile::ReadU8(uint8_t& value) { return ReadValue(value); }
ETaFileSystemError CTaFile::ReadS8(int8_t& value) { return ReadValue(value); }
ETaFileSystemError CTaFile::ReadU16(uint16_t& value) { return ReadValue(value); }
ETaFileSystemError CTaFile::ReadS16(int16_t& value) { return ReadValue(value); }
ETaFileSystemError CTaFile::ReadU32(uint32_t& value) { return ReadValue(value); }
ETaFileSystemError CTaFile::ReadS32(int32_t& value) { return ReadValue(value); }
ETaFileSystemError CTaFile::ReadF32(float& value) { return ReadValue(value); }
ETaFileSystemError CTaFile::ReadU64(uint64_t& value) { return ReadValue(value); }
ETaFileSystemError CTaFile::ReadS64(int64_t& value) { return ReadValue(value); }

ETaFileSystemError CTaFile::WriteBytes(const void* data, int n)
{
	return Write(data, n) == n ? e_file_system_error_none : e_file_system_error_write;
}

ETaFileSystemError CTaFile::WriteU8(int value)
{
	const uint8_t byte = static_cast<uint8_t>(value);
	return WriteBytes(&byte, 1);
}

ETaFileSystemError CTaFile::WriteS8(int value) { return WriteU8(value); }

ETaFileSystemError CTaFile::WriteU16(int value)
{
	const uint16_t half = static_cast<uint16_t>(value);
	return WriteBytes(&half, 2);
}

ETaFileSystemError CTaFile::WriteS16(int value) { return WriteU16(value); }
ETaFileSystemError CTaFile::WriteU32(uint32_t value) { return WriteBytes(&value, 4); }
ETaFileSystemError CTaFile::WriteS32(int32_t value) { return WriteBytes(&value, 4); }
ETaFileSystemError CTaFile::WriteF32(float value) { return WriteBytes(&value, 4); }

ETaFileSystemError CTaFile::WriteU64(uint64_t value)
{
	// The swap flag reverses each 32-bit word in its own place; exchanging the two
	// words first makes the eight bytes come out fully reversed, as a big-endian
	// reader expects of a 64-bit number.
	if (CTaFileSystemUnCached::GetSwapDWORDOnWrite())
		value = (value << 32) | (value >> 32);
	return WriteBytes(&value, 8);
}

ETaFileSystemError CTaFile::WriteS64(int64_t value) { return WriteU64(static_cast<uint64_t>(value)); }

ETaFileSystemError CTaFile::ReadString(TTaString<char>& text)
{
	std::string bytes;
	char c = 0;
	while (true)
	{
		if (Read(&c, 1) != 1)
		{
			text = "";
			return e_file_system_error_read;
		}
		if (c == 0)
			break;
		bytes.push_back(c);
	}
	text = bytes.c_str();
	return e_file_system_error_none;
}

ETaFileSystemError CTaFile::WriteString(const TTaString<char>& text)
{
	const int length = text.GetLength();
	if (length > 0 && Write(text.GetText(), length) != length)
		return e_file_system_error_write;
	return WriteU8(0);
}

ETaFileSystemError CTaFile::AsyncRead(void* buffer, int n)
{
	if (m_pHandle == nullptr)
		return e_file_system_error_read;
	return CTaFileSystemUnCached::AsyncRead(m_pHandle, buffer, n);
}

ETaFileSystemError CTaFile::AsyncWrite(const void* data, int n)
{
	if (m_pHandle == nullptr)
		return e_file_system_error_write;
	return CTaFileSystemUnCached::AsyncWrite(m_pHandle, data, n);
}

int CTaFile::GetPos() { return CTaFileSystemUnCached::GetPos(m_pHandle); }
bool CTaFile::SeekFromStart(int offset) { return CTaFileSystemUnCached::SeekFromStart(m_pHandle, offset); }
bool CTaFile::SeekFromCurrent(int offset) { return CTaFileSystemUnCached::SeekFromCurrent(m_pHandle, offset); }
bool CTaFile::SeekFromEnd(int offset) { return CTaFileSystemUnCached::SeekFromEnd(m_pHandle, offset); }
int CTaFile::GetSize() { return CTaFileSystemUnCached::GetSize(m_pHandle); }

namespace
{

// Where ReadEntireFile puts the bytes: a buffer from malloc, grown by realloc.
struct STaMallocWholeFile
{
	uint8_t* Data = nullptr;

	uint8_t* GetBytes() const { return Data; }

	// Room for `capacity` bytes, keeping the first `kept`; false (the old
	// buffer kept) when memory is exhausted.
	bool Reserve(int64_t capacity, int64_t /*kept*/)
	{
		uint8_t* grown = static_cast<uint8_t*>(std::realloc(Data, static_cast<size_t>(capacity > 0 ? capacity : 1)));
		if (grown == nullptr)
			return false;
		Data = grown;
		return true;
	}
	void Release()
	{
		std::free(Data);
		Data = nullptr;
	}
};

// The same in a large block (huge pages where the system offers them); growing
// moves the kept bytes into a new block.
struct STaLargeWholeFile
{
	CTaOsLargeBlock& Block;

	bool Reserve(int64_t capacity, int64_t kept)
	{
		if (Block.GetData() == nullptr)
			return Block.Allocate(static_cast<size_t>(capacity));
		CTaOsLargeBlock grown;
		if (!grown.Allocate(static_cast<size_t>(capacity)))
			return false;
		std::memcpy(grown.GetData(), Block.GetData(), static_cast<size_t>(kept));
		Block.Swap(grown);
		return true;
	}
	void Release() { Block.Release(); }
	uint8_t* GetBytes() const { return reinterpret_cast<uint8_t*>(Block.GetData()); }
};

// The whole file from its start into buffer, decompressed when it carries the
// compressed header; its byte count, or -1 when it cannot be read whole (the
// buffer is released then).
template <class TBuffer>
int TaReadWholeFile(CTaFile* file, TBuffer& buffer)
{
	int size = 0;
	CTaCompressedFileReader reader(file, size);
	if (reader.HasFailed() || size < 0)
		return -1;

	// A plain file's size is bytes that exist. A compressed file's size is only the
	// header's promise: grow towards it as the decoder delivers, so a damaged
	// header cannot claim memory the data never fills.
	int64_t capacity = size;
	if (reader.IsCompressed())
	{
		const int64_t start = static_cast<int64_t>(file->GetSize()) * 32 > (4 << 20) ? static_cast<int64_t>(file->GetSize()) * 32 : (4 << 20);
		if (capacity > start)
			capacity = start;
	}
	if (!buffer.Reserve(capacity, 0))
		return -1;
	int64_t have = 0;
	while (have < size)
	{
		if (have == capacity)
		{
			capacity = capacity * 2 < size ? capacity * 2 : size;
			if (!buffer.Reserve(capacity, have))
				break;
		}
		const int got = reader.Read(buffer.GetBytes() + have, static_cast<int>(capacity - have));
		if (got <= 0)
			break;
		have += got;
	}
	if (have != size || !reader.Finish())
	{
		buffer.Release();
		return -1;
	}
	return size;
}

} // namespace

void* CTaFile::ReadEntireFile(int& outSize)
{
	outSize = 0;
	if (m_pHandle == nullptr)
		return nullptr;
	STaMallocWholeFile buffer;
	const int size = TaReadWholeFile(this, buffer);
	if (size < 0)
		return nullptr;
	outSize = size;
	return buffer.Data;
}

bool CTaFile::ReadEntireFile(CTaOsLargeBlock& block, int& outSize)
{
	outSize = 0;
	block.Release();
	if (m_pHandle == nullptr)
		return false;
	STaLargeWholeFile buffer{block};
	const int size = TaReadWholeFile(this, buffer);
	if (size < 0)
		return false;
	outSize = size;
	return true;
}
