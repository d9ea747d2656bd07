/*
 * Serves reads of one file from a small set of memory slots, hiding whether its bytes are stored
 * plain or compressed. Open decides which: it reads the header and, on a match, takes the whole
 * stored body into memory and starts the decoder over it. Read copies from a slot covering the
 * read position and calls Load on a miss. Seeks move only the handle's own position; Load compares
 * the wanted position with where the file or the decoder stands and catches up there.
 */
#include "files/TaFileHandleCached.h"

#include "files/TaFileSystemUnCached.h"

#include <climits>
#include <cstdlib>
#include <cstring>

// Opens nothing. Open takes path and mode again and leaves the two stored here unchanged, so both
// calls need the same values for GetName and GetOpenMode to match the file.
CTaFileHandleCached::CTaFileHandleCached(const TTaString<char>& path, ETaFileSystemOpenMode mode, int unused)
	: m_sName(path), m_eOpenMode(mode)
{
}

CTaFileHandleCached::~CTaFileHandleCached()
{
	for (SCache& slot : m_aCache)
		std::free(slot.RawBuffer);
	if (m_pHandle != nullptr)
		CTaFileSystemUnCached::Close(m_pHandle);
	// The decoder was started over m_pPayload, so it is released before that memory is freed.
	m_Decompressor.Release();
	std::free(m_pPayload);
}

ETaFileSystemError CTaFileHandleCached::Open(const TTaString<char>& path, ETaFileSystemOpenMode mode,
                                             bool searchBigFiles)
{
	ETaFileSystemError result = CTaFileSystemUnCached::Open(m_pHandle, path, mode, searchBigFiles);
	if (result != e_file_system_error_none)
		return result;
	m_iFileLength = CTaFileSystemUnCached::GetSize(m_pHandle);
	m_iUnderlyingPos = CTaFileSystemUnCached::GetPos(m_pHandle);
	m_iPosition = 0;
	// Only a file opened for reading can carry a compressed body to decode.
	const bool reading = mode == e_file_system_open_mode_read_binary || mode == e_file_system_open_mode_read_text;
	if (!reading || m_iFileLength < TA_COMPRESSED_HEADER_SIZE + 5)
		return e_file_system_error_none;

	if (CTaFileSystemUnCached::Read(m_pHandle, m_aHeader, TA_COMPRESSED_HEADER_SIZE) != TA_COMPRESSED_HEADER_SIZE)
	{
		Close();
		return e_file_system_error_read;
	}
	// A plain file is left standing just past the header; recording that makes a first Load at
	// position 0 seek back.
	m_iUnderlyingPos = TA_COMPRESSED_HEADER_SIZE;
	if (!TaIsCompressed(m_aHeader, TA_COMPRESSED_HEADER_SIZE))
		return e_file_system_error_none;

	// The decompressed size, lowest byte first: bytes 00 20 00 00 give 0x2000, which is 8192.
	const uint32_t promised = static_cast<uint32_t>(m_aHeader[12]) | (static_cast<uint32_t>(m_aHeader[13]) << 8) |
	                          (static_cast<uint32_t>(m_aHeader[14]) << 16) |
	                          (static_cast<uint32_t>(m_aHeader[15]) << 24);
	m_iPayloadSize = m_iFileLength - TA_COMPRESSED_HEADER_SIZE;
	m_pPayload = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(m_iPayloadSize)));
	if (promised > static_cast<uint32_t>(INT_MAX) || m_pPayload == nullptr ||
	    CTaFileSystemUnCached::Read(m_pHandle, m_pPayload, m_iPayloadSize) != m_iPayloadSize ||
	    !m_Decompressor.Initialize(m_pPayload, m_iPayloadSize, promised))
	{
		Close();
		return e_file_system_error_read;
	}
	m_iUnderlyingPos = m_iFileLength;
	// From here the length counts decompressed bytes, so m_iPayloadSize had to be taken from the
	// stored length before this.
	m_iFileLength = static_cast<int32_t>(promised);
	m_iDecodedPos = 0;
	return e_file_system_error_none;
}

ETaFileSystemError CTaFileHandleCached::Close()
{
	m_Decompressor.Release();
	std::free(m_pPayload);
	m_pPayload = nullptr;
	m_iPayloadSize = 0;
	// The slots lose their contents but keep their buffers, which the destructor frees.
	for (SCache& slot : m_aCache)
		slot.Valid = false;
	if (m_pHandle == nullptr)
		return e_file_system_error_not_opened;
	return CTaFileSystemUnCached::Close(m_pHandle);
}

int CTaFileHandleCached::Load(uint8_t* dest, int position, int n)
{
	++m_iLoadCount;
	if (m_pPayload != nullptr)
	{
		if (position < m_iDecodedPos)
		{
			// The decoder only goes forward: start again from the beginning.
			m_Decompressor.Restart();
			m_iDecodedPos = 0;
		}
		uint8_t scratch[1024];
		// Decodes and drops the bytes before position: a gap of 2500 takes steps of 1024, 1024 and
		// 452.
		while (m_iDecodedPos < position)
		{
			const int64_t skip = position - m_iDecodedPos;
			const int step = skip < static_cast<int64_t>(sizeof(scratch)) ? static_cast<int>(skip) : static_cast<int>(sizeof(scratch));
			const int got = m_Decompressor.DecompressOutputBytes(scratch, step);
			m_iDecodedPos += got;
			if (got != step)
				return -1;
		}
		const int got = m_Decompressor.DecompressOutputBytes(dest, n);
		m_iDecodedPos += got;
		if (got != n || m_Decompressor.HasFailed())
			return -1;
		// The last byte of the file must leave the stream used up exactly.
		if (m_iDecodedPos == m_iFileLength && !m_Decompressor.FinishStream())
			return -1;
		return got;
	}

	if (m_iUnderlyingPos != position)
	{
		if (!CTaFileSystemUnCached::SeekFromStart(m_pHandle, position))
		{
			m_iUnderlyingPos = -1;
			return -1;
		}
		m_iUnderlyingPos = position;
	}
	const int got = CTaFileSystemUnCached::Read(m_pHandle, dest, n);
	m_iUnderlyingPos = got >= 0 ? m_iUnderlyingPos + got : -1;
	return got;
}

int CTaFileHandleCached::FindSlot(int position) const
{
	for (int i = 0; i < SLOT_COUNT; ++i)
	{
		const SCache& slot = m_aCache[i];
		// Loaded, not Capacity, bounds the range: a slot with Start 8192 and Loaded 100 covers
		// 8192 to 8291.
		if (slot.Valid && position >= slot.Start && position < slot.Start + slot.Loaded)
			return i;
	}
	return -1;
}

int CTaFileHandleCached::ChooseSlot() const
{
	int oldest = 0;
	for (int i = 0; i < SLOT_COUNT; ++i)
	{
		if (!m_aCache[i].Valid)
			return i;
		if (m_aCache[i].LastUse < m_aCache[oldest].LastUse)
			oldest = i;
	}
	return oldest;
}

int CTaFileHandleCached::Read(void* buffer, int n)
{
	if (n <= 0 || m_pHandle == nullptr)
		return 0;
	uint8_t* out = static_cast<uint8_t*>(buffer);
	int total = 0;
	while (n > 0 && m_iPosition < m_iFileLength)
	{
		int index = FindSlot(m_iPosition);
		if (index < 0)
		{
			const int remaining = m_iFileLength - m_iPosition;
			const int want = n < remaining ? n : remaining;
			// want is the smaller of n and what the file has left, so a direct load finishes the
			// request. With 0 to 8191 in a slot, 20000 bytes asked at 100 in a long file copy 8092
			// from it and load the other 11908 directly.
			if (want >= SLOT_CAPACITY)
			{
				// Large requests bypass the slots.
				if (Load(out, m_iPosition, want) != want)
					return -5;
				m_iPosition += want;
				return total + want;
			}
			index = ChooseSlot();
			SCache& slot = m_aCache[index];
			if (slot.RawBuffer == nullptr)
			{
				slot.RawBuffer = static_cast<uint8_t*>(std::malloc(SLOT_CAPACITY + SLOT_ALIGNMENT));
				if (slot.RawBuffer == nullptr)
					return -5;
				const uintptr_t address = reinterpret_cast<uintptr_t>(slot.RawBuffer);
				// An address 16 past a multiple of 64 moves up by 48, an aligned one by 0; the
				// extra SLOT_ALIGNMENT bytes leave room for the shift.
				slot.Data = slot.RawBuffer + ((SLOT_ALIGNMENT - (address % SLOT_ALIGNMENT)) % SLOT_ALIGNMENT);
			}
			const int fill = slot.Capacity < remaining ? slot.Capacity : remaining;
			// A failing Load may already have overwritten part of the buffer, so the slot must
			// stop claiming its old range first.
			slot.Valid = false;
			if (Load(slot.Data, m_iPosition, fill) != fill)
				return -5;
			slot.Start = m_iPosition;
			slot.Loaded = fill;
			slot.Valid = true;
		}
		SCache& slot = m_aCache[index];
		const int available = slot.Start + slot.Loaded - m_iPosition;
		const int count = n < available ? n : available;
		std::memcpy(out, slot.Data + (m_iPosition - slot.Start), static_cast<size_t>(count));
		slot.LastUse = m_uUseCounter++;
		m_iCurrent = index;
		m_iPosition += count;
		out += count;
		total += count;
		n -= count;
	}
	return total;
}

int CTaFileHandleCached::Write(const void* data, int n)
{
	if (m_pHandle == nullptr || n <= 0)
		return 0;
	const int written = CTaFileSystemUnCached::Write(m_pHandle, data, n);
	m_iPosition += written;
	if (m_iPosition > m_iFileLength)
		m_iFileLength = m_iPosition;
	// -1 equals no position a read can ask for, so the next Load from the file seeks first.
	m_iUnderlyingPos = -1;
	return written;
}

bool CTaFileHandleCached::SeekStart(int position)
{
	if (position < 0 || position > m_iFileLength)
		return false;
	m_iPosition = position;
	const int index = FindSlot(position);
	if (index >= 0)
		m_iCurrent = index;
	return true;
}

bool CTaFileHandleCached::SeekCurrent(int delta)
{
	// The 64-bit sum cannot overflow, and clamping keeps SeekStart from refusing it: position 100
	// with delta -300 ends at 0.
	int64_t position = static_cast<int64_t>(m_iPosition) + delta;
	if (position < 0)
		position = 0;
	if (position > m_iFileLength)
		position = m_iFileLength;
	return SeekStart(static_cast<int>(position));
}

bool CTaFileHandleCached::SeekEnd(int offset)
{
	int64_t position = static_cast<int64_t>(m_iFileLength) + offset;
	if (position < 0)
		position = 0;
	if (position > m_iFileLength)
		position = m_iFileLength;
	return SeekStart(static_cast<int>(position));
}

void CTaFileHandleCached::SetCacheSize(int size, int slot)
{
	if (slot < 0 || slot >= SLOT_COUNT)
		return;
	SCache& cache = m_aCache[slot];
	cache.Capacity = size > 0 && size < SLOT_CAPACITY ? size : SLOT_CAPACITY;
	// A slot holding 8192 bytes loses them when set to 4096. The buffer has full size whatever the
	// capacity, so raising it later needs no new allocation.
	if (cache.Loaded > cache.Capacity)
		cache.Valid = false;
}
