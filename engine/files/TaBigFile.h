// TaBigFile.h -- the engine's archive ("BF-<kind>.bf"): one file holding the
// compiled files of one kind behind a table. Entries are found by the CRC-64 of
// their lower-cased name (the name's CTaIdentifier value), never by the text.
//
// Format (unsigned integers, little-endian as the engine reads it; a writer asked
// for big-endian output reverses every number; no padding):
//
//   offset 0      u32  T, the bytes of the table after this word
//   offset 4      u32  N, the entry count
//   offset 8      N entries: u64 name CRC, the name and one NUL byte, u32 absolute
//                 offset of the data, u32 size of the data (L + 17 bytes each)
//   offset 4 + T  the data of entry 0, entry 1, ... back to back
//
// The table is read with one read of T bytes and checked before it is used:
// counts, names, offsets and sizes that do not fit the table or the file make
// Open fail. A lookup is one CRC and a linear scan of the entries. All entry
// handles of one big file share its archive file; main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"
#include "files/TaFile.h"
#include "files/TaFileHandle.h"

#include <cstdint>

class CTaBigFile;

// One entry of a table.
class CTaBigFileEntry
{
public:
	CTaBigFileEntry() = default;
	CTaBigFileEntry(uint64_t crc, const TTaString<char>& name, int32_t offset, int32_t size)
		: m_uCRC64(crc), m_sFileName(name), m_iAbsolutePos(offset), m_iSize(size)
	{
	}
	CTaBigFileEntry(const CTaBigFileEntry&) = default;
	CTaBigFileEntry& operator=(const CTaBigFileEntry&) = default;
	virtual ~CTaBigFileEntry() = default;

	uint64_t GetCRC64() const { return m_uCRC64; }
	const TTaString<char>& GetFileName() const { return m_sFileName; }
	int32_t GetAbsolutePos() const { return m_iAbsolutePos; }
	int32_t GetSize() const { return m_iSize; }
	int32_t GetOpenCount() const { return m_iOpenCount; }

	// For logs: the name the identifier manager knows for the CRC, else
	// "CRC<%8.8X%8.8X>" (high word first). The stored name is not used.
	TTaString<char> GetName() const;

private:
	friend class CTaBigFile;
	friend class CTaBigFileGenerator;

	uint64_t m_uCRC64 = 0xFFFFFFFFFFFFFFFFull;
	TTaString<char> m_sFileName;
	int32_t m_iAbsolutePos = 0;
	int32_t m_iOpenCount = 0;  // big-file handles open on this entry
	int32_t m_iSize = 0;
};

// The table.
class CTaBigFileFAT
{
public:
	// Longest entry name a table can hold (the reader's bound).
	static constexpr int32_t MAX_NAME_LENGTH = 4095;

	virtual ~CTaBigFileFAT() = default;

	int32_t GetEntryCount() const { return m_aEntries.GetCount(); }
	// The index is not checked.
	CTaBigFileEntry& GetEntry(int32_t index) { return m_aEntries[index]; }
	const CTaBigFileEntry& GetEntry(int32_t index) const { return m_aEntries[index]; }
	void AddEntry(const CTaBigFileEntry& entry) { m_aEntries.Add(entry); }

	// T: 4 plus, per entry, its name's length + 17.
	int64_t ComputeSerialSize() const;

	// Writes the table at the file's current position (the start of a new file).
	// Each stored offset is written plus 4 (the generator counts offsets from the
	// count word). False when any write fell short.
	bool SerialTo(CTaFile& file, bool bigEndian) const;

	// Reads a little-endian table from the file's current position (the start of
	// the archive) and checks it against the file's size; false, with the table
	// emptied, when it is short or damaged.
	bool SerialFrom(CTaFile& file);

private:
	CTaArray<CTaBigFileEntry> m_aEntries;
};

// A read-only handle on one entry; made by CTaBigFile::FileOpen and
// FileOpenByIndex, deleted by CTaBigFile::FileClose.
class CTaFileHandleBigFile : public CTaFileHandle
{
public:
	CTaFileHandleBigFile(CTaBigFile* owner, CTaBigFileEntry* entry) : m_pOwner(owner), m_pEntry(entry) {}
	CTaFileHandleBigFile(const CTaFileHandleBigFile&) = delete;
	CTaFileHandleBigFile& operator=(const CTaFileHandleBigFile&) = delete;

	EType GetType() const override { return e_type_big_file; }
	const TTaString<char>& GetName() const override;
	ETaFileSystemOpenMode GetOpenMode() const override { return m_eOpenMode; }
	// The entry's size (0 without an entry).
	virtual int GetSize() const { return m_pEntry ? m_pEntry->GetSize() : 0; }

	CTaBigFile* GetOwner() const { return m_pOwner; }
	CTaBigFileEntry* GetEntry() const { return m_pEntry; }
	// Position relative to the start of the entry, always within 0 to its size.
	int32_t GetPosition() const { return m_iPosition; }
	// Clamps to the entry.
	void SetPosition(int64_t position);

private:
	CTaBigFile* m_pOwner;
	CTaBigFileEntry* m_pEntry;
	ETaFileSystemOpenMode m_eOpenMode = e_file_system_open_mode_read_binary;
	int32_t m_iPosition = 0;
};

class CTaBigFile
{
public:
	CTaBigFile() = default;
	CTaBigFile(const CTaBigFile&) = delete;
	CTaBigFile& operator=(const CTaBigFile&) = delete;
	// Deletes the table (and closes the archive file through its CTaFile).
	virtual ~CTaBigFile();

	// Only mode 1 is allowed (2 for modes 2 to 6). 1 when the archive file cannot
	// be opened or its table is short or damaged; the big file then stays closed.
	ETaFileSystemError Open(const TTaString<char>& path, ETaFileSystemOpenMode mode);

	// 4 when nothing is open, 10 while entry handles are still open (the table they
	// point into stays), else the table is released and the archive closed.
	ETaFileSystemError Close();

	const TTaString<char>& GetName() const { return m_sPath; }
	bool IsOpened() const { return m_pFAT != nullptr; }

	// A new handle on the first entry whose name CRC equals the identifier value of
	// the name; null without a table or a match.
	CTaFileHandle* FileOpen(const TTaString<char>& name);
	CTaFileHandle* FileOpenByIndex(int32_t index);
	// False without a table or for a handle that is not one of this big file's.
	bool FileClose(CTaFileHandle*& handle);

	// The index is not checked (as in every container); without a table these give
	// 0, the all-ones CRC and the empty text.
	int32_t GetNumFiles() const { return m_pFAT ? m_pFAT->GetEntryCount() : 0; }
	uint64_t GetFileNameCrcByIndex(int32_t index) const { return m_pFAT ? m_pFAT->GetEntry(index).GetCRC64() : ~0ull; }
	TTaString<char> GetFileNameByIndex(int32_t index) const
	{
		return m_pFAT ? m_pFAT->GetEntry(index).GetFileName() : TTaString<char>();
	}
	int32_t GetFileSizeByIndex(int32_t index) const { return m_pFAT ? m_pFAT->GetEntry(index).GetSize() : 0; }

	// Reads up to n bytes at the handle's position, clipped at the end of the entry;
	// the count actually read. The position is not moved (the file layer does that).
	int FileRead(CTaFileHandle* handle, void* buffer, int n);
	// The same read: 7 when n is negative or fewer bytes than the clipped request
	// arrived, else 0.
	ETaFileSystemError AsyncRead(CTaFileHandle* handle, void* buffer, int n);
	ETaFileSystemError AsyncWrite(CTaFileHandle* handle, const void* data, int n) { return e_file_system_error_read_only; }
	ETaFileSystemError AsyncWait(CTaFileHandle* handle);

protected:
	// Reads the table again from the archive's current position.
	void ReadFAT();
	void WriteFAT() {}

private:
	CTaFileHandleBigFile* AsOwnHandle(CTaFileHandle* handle) const;

	CTaFile m_File;
	TTaString<char> m_sPath;
	CTaBigFileFAT* m_pFAT = nullptr;
};
