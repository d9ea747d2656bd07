// TaFileHandleCached.h -- the handle of the cached file system: a file (plain, or
// an entry of a registered big file) read through eight cache slots of 8192 bytes,
// aligned to 64 bytes, and decompressed while reading when it carries the
// compressed header.
//
// Every handle keeps its own read position and knows where its underlying file
// stands, so handles never disturb one another and a load skips the seek when the
// file is already in place. A slot remembers how many bytes it really holds (the
// last piece of a file is short). Small reads are served from the slots (the
// least recently used slot is reloaded on a miss); reads of 8192 bytes or more go
// straight into the caller's memory.
//
// For a compressed file, positions and the length are those of the decompressed
// data; the whole stored body is held in memory and decoded forward, and a seek
// backwards restarts the decoder. Costs: 8 x 8256 bytes of slots once used, plus,
// for compressed files, the stored body and the decoder's dictionary.
#pragma once

#include "core/TaString.h"
#include "files/TaCompressedFile.h"
#include "files/TaFileHandle.h"
#include "files/TaMemoryCompression.h"

#include <cstdint>

class CTaFileHandleCached : public CTaFileHandle
{
public:
	static constexpr int SLOT_COUNT = 8;
	static constexpr int SLOT_CAPACITY = 8192;
	static constexpr int SLOT_ALIGNMENT = 64;

	struct SCache
	{
		int32_t Start = 0;              // file position of the slot's first byte
		int32_t Loaded = 0;             // bytes the slot holds (fewer than its capacity at the end of the file)
		int32_t Capacity = SLOT_CAPACITY;
		uint32_t LastUse = 0;           // stamp of the handle's use counter
		bool Valid = false;             // the slot holds data
		uint8_t* RawBuffer = nullptr;   // from malloc, SLOT_CAPACITY + SLOT_ALIGNMENT bytes, on first use
		uint8_t* Data = nullptr;        // RawBuffer rounded up to SLOT_ALIGNMENT
	};

	// The third argument is not used (kept for callers that pass a cache size).
	CTaFileHandleCached(const TTaString<char>& path, ETaFileSystemOpenMode mode, int unused);
	CTaFileHandleCached(const CTaFileHandleCached&) = delete;
	CTaFileHandleCached& operator=(const CTaFileHandleCached&) = delete;
	~CTaFileHandleCached() override;

	EType GetType() const override { return e_type_cached; }
	const TTaString<char>& GetName() const override { return m_sName; }
	ETaFileSystemOpenMode GetOpenMode() const override { return m_eOpenMode; }

	// Opens the underlying file through the uncached layer; for a compressed file
	// reads its body and starts the decoder. The uncached error on failure, 7 when
	// a compressed body cannot be read or started.
	ETaFileSystemError Open(const TTaString<char>& path, ETaFileSystemOpenMode mode, bool searchBigFiles);
	// Releases the decoder and the body and closes the underlying file (its result).
	ETaFileSystemError Close();

	// Bytes delivered (0 at the end of the file), or -5 when a load came up short
	// or compressed data is damaged.
	int Read(void* buffer, int n);
	// The uncached Write on the underlying file.
	int Write(const void* data, int n);

	// Positions are clamped to 0 .. length. SeekStart refuses a position outside.
	bool SeekStart(int position);
	bool SeekCurrent(int delta);
	// The offset is added to the length (negative moves back), as for plain files.
	bool SeekEnd(int offset);

	// Slot capacity: size when 0 < size < 8192, else 8192.
	void SetCacheSize(int size, int slot);
	int GetCacheSize(int slot) const { return m_aCache[slot].Capacity; }

	int EndOfFile() const { return m_iFileLength - m_iPosition - 1; }
	int FilePos() const { return m_iPosition; }
	// The length read through the handle (for a compressed file, decompressed).
	int GetFileLength() const { return m_iFileLength; }
	bool IsCompressed() const { return m_pPayload != nullptr; }
	// Loads from the underlying file or the decoder so far (diagnostics).
	int GetLoadCount() const { return m_iLoadCount; }

private:
	// Reads n bytes of the file at position into dest (the underlying file or the
	// decoder); the count, or -1 on failure.
	int Load(uint8_t* dest, int position, int n);
	int FindSlot(int position) const;
	int ChooseSlot() const;

	CTaFileHandle* m_pHandle = nullptr;   // the underlying handle (owned)
	int32_t m_iFileLength = 0;
	int32_t m_iPosition = 0;              // this handle's read position
	int64_t m_iUnderlyingPos = -1;        // where the underlying file stands, -1 unknown
	int32_t m_iCurrent = 0;               // the slot last read from
	uint32_t m_uUseCounter = 0;
	int32_t m_iLoadCount = 0;
	SCache m_aCache[SLOT_COUNT];
	TTaString<char> m_sName;
	ETaFileSystemOpenMode m_eOpenMode;
	uint8_t m_aHeader[TA_COMPRESSED_HEADER_SIZE] = {};
	int32_t m_iPayloadSize = 0;
	uint8_t* m_pPayload = nullptr;        // the stored body after the header (owned)
	CTaMemoryDecompressor m_Decompressor;
	int64_t m_iDecodedPos = 0;            // output position of the decoder
};
