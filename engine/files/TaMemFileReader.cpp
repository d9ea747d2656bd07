#include "files/TaMemFileReader.h"

#include <cstring>
#include <string>

int CTaMemFileReader::Read(void* buffer, int n)
{
	if (n <= 0 || n > m_iBytesLeft)
		return 0;
	std::memcpy(buffer, m_pCursor, static_cast<size_t>(n));
	m_pCursor += n;
	m_iBytesLeft -= n;
	return n;
}

ETaFileSystemError CTaMemFileReader::Read(void* destination, int destinationSize, int count)
{
	if (destination == nullptr || count < 0 || destinationSize < count || count > m_iBytesLeft)
		return e_file_system_error_read;
	return Read(destination, count) == count ? e_file_system_error_none : e_file_system_error_read;
}

bool CTaMemFileReader::Skip(int n)
{
	if (n < 0 || n > m_iBytesLeft)
		return false;
	m_pCursor += n;
	m_iBytesLeft -= n;
	return true;
}

template <class T>
ETaFileSystemError CTaMemFileReader::ReadValue(T& value)
{
	if (Read(&value, static_cast<int>(sizeof(T))) != static_cast<int>(sizeof(T)))
	{
		value = T();
		return e_file_system_error_read;
	}
	return e_file_system_error_none;
}

ETaFileSystemError CTaMemFileReader::ReadU8(uint8_t& value) { return ReadValue(value); }
ETaFileSystemError CTaMemFileReader::ReadS8(int8_t& value) { return ReadValue(value); }
ETaFileSystemError CTaMemFileReader::ReadU16(uint16_t& value) { return ReadValue(value); }
ETaFileSystemError CTaMemFileReader::ReadS16(int16_t& value) { return ReadValue(value); }
ETaFileSystemError CTaMemFileReader::ReadU32(uint32_t& value) { return ReadValue(value); }
ETaFileSystemError CTaMemFileReader::ReadS32(int32_t& value) { return ReadValue(value); }
ETaFileSystemError CTaMemFileReader::ReadF32(float& value) { return ReadValue(value); }
ETaFileSystemError CTaMemFileReader::ReadU64(uint64_t& value) { return ReadValue(value); }
ETaFileSystemError CTaMemFileReader::ReadS64(int64_t& value) { return ReadValue(value); }

ETaFileSystemError CTaMemFileReader::ReadString(TTaString<char>& text)
{
	const uint8_t* start = m_pCursor;
	int32_t length = 0;
	while (length < m_iBytesLeft && start[length] != 0)
		++length;
	// Copied through a bounded buffer: the image need not hold a NUL at all.
	const std::string bytes(reinterpret_cast<const char*>(start), static_cast<size_t>(length));
	text = bytes.c_str();
	m_pCursor += length;
	m_iBytesLeft -= length;
	if (m_iBytesLeft == 0)
		return e_file_system_error_read;  // no NUL before the end of the image
	++m_pCursor;
	--m_iBytesLeft;
	return e_file_system_error_none;
}
