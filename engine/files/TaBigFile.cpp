/*
 * Reads and writes the archive's table and serves its entries as read-only files. Open parses the
 * table through CTaBigFileFAT::SerialFrom, FileOpen turns a name into a CRC and then a handle, and
 * FileRead maps the handle's position to a place in the archive. Handles point straight at entries
 * in the table, so each entry counts its open handles and Close refuses while a count is above
 * zero. The archive file's position is shared by all handles, which is why each read seeks first.
 */
#include "files/TaBigFile.h"

#include "core/TaChecksum.h"
#include "core/TaIdentifierManager.h"
#include "files/TaFileSystemUnCached.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

// Size of the fixed part of an entry: CRC, NUL, offset and size.
constexpr int64_t kTaBigFileEntryFixedBytes = 17;

// Built byte by byte, so neither the host's byte order nor alignment matters; names of any length
// put these fields at odd addresses. Bytes 78 56 34 12 give 0x12345678.
uint32_t TaBigFileReadU32(const uint8_t* bytes)
{
	return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
	       (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

uint64_t TaBigFileReadU64(const uint8_t* bytes)
{
	return static_cast<uint64_t>(TaBigFileReadU32(bytes)) | (static_cast<uint64_t>(TaBigFileReadU32(bytes + 4)) << 32);
}

void TaBigFilePutU32(std::vector<uint8_t>& out, uint32_t value, bool bigEndian)
{
	for (int i = 0; i < 4; ++i)
	{
		// For 0x12345678 the first shift is 24 in big-endian order, giving 0x12, and 0 in
		// little-endian order, giving 0x78.
		const int shift = bigEndian ? 24 - 8 * i : 8 * i;
		out.push_back(static_cast<uint8_t>(value >> shift));
	}
}

void TaBigFilePutU64(std::vector<uint8_t>& out, uint64_t value, bool bigEndian)
{
	for (int i = 0; i < 8; ++i)
	{
		const int shift = bigEndian ? 56 - 8 * i : 8 * i;
		out.push_back(static_cast<uint8_t>(value >> shift));
	}
}

} // namespace

TTaString<char> CTaBigFileEntry::GetName() const
{
	const char* known = CTaIdentifierManager::GetInstance()->FindNameForCrc64(m_uCRC64);
	if (known != nullptr)
		return TTaString<char>(known);
	// The text needs 22 bytes with its NUL: "CRC<", 16 digits and ">".
	char text[32];
	std::snprintf(text, sizeof(text), "CRC<%8.8X%8.8X>", static_cast<unsigned>(m_uCRC64 >> 32),
	              static_cast<unsigned>(m_uCRC64 & 0xFFFFFFFFu));
	return TTaString<char>(text);
}

int64_t CTaBigFileFAT::ComputeSerialSize() const
{
	// Starts with the count word; the size word itself is not included. Names of 3 and 10
	// characters give 4 + 20 + 27 = 51.
	int64_t size = 4;
	for (int32_t i = 0; i < m_aEntries.GetCount(); ++i)
		size += m_aEntries[i].GetFileName().GetLength() + kTaBigFileEntryFixedBytes;
	return size;
}

bool CTaBigFileFAT::SerialTo(CTaFile& file, bool bigEndian) const
{
	const int64_t tableSize = ComputeSerialSize();
	// Leaves room for the size word, so the image's length still fits the int that Write takes.
	if (tableSize > INT_MAX - 4)
		return false;
	std::vector<uint8_t> image;
	image.reserve(static_cast<size_t>(tableSize) + 4);
	TaBigFilePutU32(image, static_cast<uint32_t>(tableSize), bigEndian);
	TaBigFilePutU32(image, static_cast<uint32_t>(m_aEntries.GetCount()), bigEndian);
	for (int32_t i = 0; i < m_aEntries.GetCount(); ++i)
	{
		const CTaBigFileEntry& entry = m_aEntries[i];
		TaBigFilePutU64(image, entry.GetCRC64(), bigEndian);
		const char* name = entry.GetFileName().GetText();
		image.insert(image.end(), name, name + entry.GetFileName().GetLength());
		image.push_back(0);
		// The generator counts offsets from the count word.
		TaBigFilePutU32(image, static_cast<uint32_t>(entry.GetAbsolutePos()) + 4u, bigEndian);
		TaBigFilePutU32(image, static_cast<uint32_t>(entry.GetSize()), bigEndian);
	}
	const int length = static_cast<int>(image.size());
	return file.Write(image.data(), length) == length;
}

bool CTaBigFileFAT::SerialFrom(CTaFile& file)
{
	// Emptied first, so every failing return leaves no entries. New ones are gathered in a local
	// array and moved in only after the last check.
	m_aEntries.SetCount(0);
	const int64_t fileSize = file.GetSize();
	const int64_t start = file.GetPos();
	uint32_t tableSize = 0;
	if (start < 0 || file.ReadU32(tableSize) != e_file_system_error_none)
		return false;
	// The table holds at least its count word and must lie inside the file.
	if (tableSize < 4 || start + 4 + static_cast<int64_t>(tableSize) > fileSize)
		return false;
	std::vector<uint8_t> table(tableSize);
	if (file.Read(table.data(), static_cast<int>(tableSize)) != static_cast<int>(tableSize))
		return false;

	const uint32_t count = TaBigFileReadU32(table.data());
	// An entry with an empty name takes 17 bytes, which bounds the count before any space is
	// reserved for it. A table of 38 bytes holds at most (38 - 4) / 17 = 2 entries.
	if (count > (tableSize - 4) / kTaBigFileEntryFixedBytes)
		return false;
	// With the table at file offset 0 and one entry with a 3-character name, the table size is 24
	// and the data starts at 28.
	const int64_t dataStart = start + 4 + static_cast<int64_t>(tableSize);
	CTaArray<CTaBigFileEntry> entries(count > 0 ? static_cast<int32_t>(count) : 1);
	size_t at = 4;
	for (uint32_t i = 0; i < count; ++i)
	{
		// `at` never passes the table's end, so this unsigned difference cannot wrap.
		if (table.size() - at < static_cast<size_t>(kTaBigFileEntryFixedBytes))
			return false;
		const uint64_t crc = TaBigFileReadU64(&table[at]);
		at += 8;
		// The name and its NUL must end inside the table and within the name bound.
		const size_t limit = table.size() - at;
		const void* nul = std::memchr(&table[at], 0, limit);
		if (nul == nullptr)
			return false;
		const size_t nameLength = static_cast<const uint8_t*>(nul) - &table[at];
		if (nameLength > static_cast<size_t>(MAX_NAME_LENGTH) || table.size() - at - nameLength - 1 < 8)
			return false;
		// The NUL found above ends this copy inside the table.
		const TTaString<char> name(reinterpret_cast<const char*>(&table[at]));
		at += nameLength + 1;
		const uint32_t offset = TaBigFileReadU32(&table[at]);
		const uint32_t size = TaBigFileReadU32(&table[at + 4]);
		at += 8;
		// The data must lie behind the table and inside the file.
		if (offset > static_cast<uint32_t>(INT_MAX) || size > static_cast<uint32_t>(INT_MAX) ||
		    static_cast<int64_t>(offset) < dataStart ||
		    static_cast<int64_t>(offset) + static_cast<int64_t>(size) > fileSize)
			return false;
		// Both values were checked against INT_MAX, so the casts keep them. An entry of size 0 may
		// sit exactly at the end of the file.
		entries.Add(CTaBigFileEntry(crc, name, static_cast<int32_t>(offset), static_cast<int32_t>(size)));
	}
	// A table that holds more than its entries has a wrong count.
	if (at != table.size())
		return false;
	m_aEntries = std::move(entries);
	return true;
}

const TTaString<char>& CTaFileHandleBigFile::GetName() const
{
	return m_pEntry != nullptr ? m_pEntry->GetFileName() : TTaString<char>::STR_EMPTY;
}

// For an entry of 100 bytes, 250 becomes 100 and -5 becomes 0; a read at 100 then returns nothing.
void CTaFileHandleBigFile::SetPosition(int64_t position)
{
	const int64_t size = GetSize();
	if (position < 0)
		position = 0;
	if (position > size)
		position = size;
	m_iPosition = static_cast<int32_t>(position);
}

CTaBigFile::~CTaBigFile()
{
	delete m_pFAT;
	m_pFAT = nullptr;
}

ETaFileSystemError CTaBigFile::Open(const TTaString<char>& path, ETaFileSystemOpenMode mode)
{
	if (mode >= e_file_system_open_mode_write_binary && mode <= e_file_system_open_mode_append_text)
		return e_file_system_error_open_mode;
	if (m_File.Open(path, mode, false) != e_file_system_error_none)
		return e_file_system_error_big_file;
	// Kept in a local until it has parsed, because IsOpened looks only at m_pFAT.
	CTaBigFileFAT* table = new CTaBigFileFAT;
	if (!table->SerialFrom(m_File))
	{
		delete table;
		m_File.Close();
		return e_file_system_error_big_file;
	}
	m_sPath = path;
	m_pFAT = table;
	return e_file_system_error_none;
}

ETaFileSystemError CTaBigFile::Close()
{
	if (!m_File.IsOpened())
		return e_file_system_error_not_opened;
	if (m_pFAT != nullptr)
	{
		// Checked before the archive is closed, so a refused Close leaves the open handles usable.
		for (int32_t i = 0; i < m_pFAT->GetEntryCount(); ++i)
		{
			if (m_pFAT->GetEntry(i).GetOpenCount() > 0)
				return e_file_system_error_busy;
		}
	}
	if (m_File.Close() != e_file_system_error_none)
		return e_file_system_error_not_opened;
	delete m_pFAT;
	m_pFAT = nullptr;
	return e_file_system_error_none;
}

CTaFileHandle* CTaBigFile::FileOpen(const TTaString<char>& name)
{
	if (m_pFAT == nullptr)
		return nullptr;
	// Letter case in the name does not matter, because the CRC is taken over its lower-cased form.
	const uint64_t crc = CreateCrc64_ToLower(name.GetText(), static_cast<size_t>(name.GetLength()));
	for (int32_t i = 0; i < m_pFAT->GetEntryCount(); ++i)
	{
		if (m_pFAT->GetEntry(i).GetCRC64() == crc)
			return FileOpenByIndex(i);
	}
	return nullptr;
}

CTaFileHandle* CTaBigFile::FileOpenByIndex(int32_t index)
{
	if (m_pFAT == nullptr || index < 0 || index >= m_pFAT->GetEntryCount())
		return nullptr;
	CTaBigFileEntry& entry = m_pFAT->GetEntry(index);
	// Counted per handle: opening one entry twice gives 2 and needs two FileClose calls. Each
	// handle has its own position, starting at 0.
	++entry.m_iOpenCount;
	return new CTaFileHandleBigFile(this, &entry);
}

CTaFileHandleBigFile* CTaBigFile::AsOwnHandle(CTaFileHandle* handle) const
{
	// The type must be known before the downcast below, since other kinds of handle share the base
	// class.
	if (handle == nullptr || handle->GetType() != CTaFileHandle::e_type_big_file)
		return nullptr;
	CTaFileHandleBigFile* entryHandle = static_cast<CTaFileHandleBigFile*>(handle);
	return entryHandle->GetOwner() == this && entryHandle->GetEntry() != nullptr ? entryHandle : nullptr;
}

bool CTaBigFile::FileClose(CTaFileHandle*& handle)
{
	CTaFileHandleBigFile* entryHandle = AsOwnHandle(handle);
	if (m_pFAT == nullptr || entryHandle == nullptr)
		return false;
	// The entry is reached through the handle, so the count drops before the handle is deleted.
	// The caller's pointer is then nulled, and closing it again returns false.
	--entryHandle->GetEntry()->m_iOpenCount;
	delete entryHandle;
	handle = nullptr;
	return true;
}

int CTaBigFile::FileRead(CTaFileHandle* handle, void* buffer, int n)
{
	CTaFileHandleBigFile* entryHandle = AsOwnHandle(handle);
	if (m_pFAT == nullptr || entryHandle == nullptr)
		return 0;
	const CTaBigFileEntry* entry = entryHandle->GetEntry();
	// With size 100 and position 90, a request for 50 bytes is cut to 10, so a read never runs
	// into the next entry's data.
	const int64_t left = static_cast<int64_t>(entry->GetSize()) - entryHandle->GetPosition();
	if (static_cast<int64_t>(n) > left)
		n = static_cast<int>(left);
	if (n <= 0)
		return 0;
	// Another handle may have moved the shared file since this one's last read.
	if (!m_File.SeekFromStart(entry->GetAbsolutePos() + entryHandle->GetPosition()))
		return 0;
	const int got = m_File.Read(buffer, n);
	return got > 0 ? got : 0;
}

ETaFileSystemError CTaBigFile::AsyncRead(CTaFileHandle* handle, void* buffer, int n)
{
	CTaFileHandleBigFile* entryHandle = AsOwnHandle(handle);
	if (m_pFAT == nullptr || entryHandle == nullptr || n < 0)
		return e_file_system_error_read;
	// Clipped as in FileRead, so reaching the entry's end is not an error: there the request
	// becomes 0 and succeeds. The bytes are already in the buffer on return.
	const int64_t left = static_cast<int64_t>(entryHandle->GetSize()) - entryHandle->GetPosition();
	const int clipped = static_cast<int64_t>(n) > left ? static_cast<int>(left) : n;
	return FileRead(handle, buffer, clipped) == clipped ? e_file_system_error_none : e_file_system_error_read;
}

ETaFileSystemError CTaBigFile::AsyncWait(CTaFileHandle* handle)
{
	// The wait is on the shared archive file, whichever handle is passed.
	return m_File.AsyncWait();
}

void CTaBigFile::ReadFAT()
{
	if (m_pFAT != nullptr)
		m_pFAT->SerialFrom(m_File);
}
