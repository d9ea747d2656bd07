// TaCompressedFile.h -- compressed files and their streamed reader.
//
// Layout of a compressed file:
//
//   offset  0  12 bytes  "TACOMPRESSED" (no terminator)
//   offset 12   4 bytes  uncompressed size, u32 little-endian
//   offset 16  16 bytes  zero
//   offset 32   5 bytes  LZMA properties (lc/lp/pb byte, u32 LE dictionary size)
//   offset 37  rest      the raw LZMA stream, to the end of the file: written without
//                        end mark; one end mark right after the size is accepted
//
// CTaCompressedFileReader delivers the decompressed bytes of such a file, and the
// plain bytes of any other file, in order. It decodes in 16 KiB chunks through two
// chunk buffers (about 32 KiB, on the caller's stack), never a second copy of the
// file. A stream that is truncated, damaged, or does not end cleanly where the
// header's size says is reported by HasFailed, never delivered as if it were whole;
// so is a file of 2 GiB or more, which the file layer's int sizes cannot describe.
#pragma once

#include "files/TaFileHandle.h"

#include <cstdint>

class CTaFile;
struct STaLzmaDecoder;

constexpr int TA_COMPRESSED_HEADER_SIZE = 32;
constexpr char TA_COMPRESSED_MAGIC[12] = {'T', 'A', 'C', 'O', 'M', 'P', 'R', 'E', 'S', 'S', 'E', 'D'};

// True when size is at least 32 and the data begins with the magic (the size field
// and the zero bytes are not checked).
bool TaIsCompressed(const void* data, int size);

// Writes the 32-byte header for a body that decompresses to uncompressedSize bytes.
void TaWriteCompressedHeader(uint8_t* header, uint32_t uncompressedSize);

// Writes data as a compressed file (header, properties, stream), replacing the
// target only when every byte was written. False on any failure.
bool TaWriteCompressedFile(const TTaString<char>& path, const void* data, int size);

class CTaCompressedFileReader
{
public:
	static constexpr int CHUNK_SIZE = 16384;

	// Binds to an open file (not owned) and reads its first bytes; outSize is the
	// number of bytes Read will deliver: the header's size for a compressed file,
	// else the file's size.
	CTaCompressedFileReader(CTaFile* file, int& outSize);
	CTaCompressedFileReader(const CTaCompressedFileReader&) = delete;
	CTaCompressedFileReader& operator=(const CTaCompressedFileReader&) = delete;
	~CTaCompressedFileReader();

	// Delivers min(n, bytes left) bytes; the count delivered, less when the file
	// ends early or its data is damaged (HasFailed then holds).
	int Read(void* buffer, int n);

	// Forward only: skips to the output position; a position behind the current one
	// changes nothing.
	void SeekFromStart(int position);

	bool IsCompressed() const { return m_bCompressed; }
	// True once a chunk read failed, the file ended early or the stream is damaged.
	bool HasFailed() const { return m_bFailed; }
	// True when every byte was delivered and, for a compressed file, the stream
	// ends cleanly exactly at the end of the file, with the range coder at rest or
	// with one end mark (checked here: this may consume the last input bytes).
	bool Finish();
	// The total the header promises (compressed) or the file's size (plain).
	int GetTotalSize() const { return m_iTotal; }

private:
	struct SChunk
	{
		uint8_t Data[CHUNK_SIZE];
		int32_t Offset;      // next byte to consume
		int32_t ValidCount;  // bytes held
	};

	void BeginNextRead();
	// Plain files: wanted bytes (at most the output left) from the chunks
	// already read, then straight from the file; the count delivered.
	int ReadPlainDirect(uint8_t* out, int64_t wanted);
	void WaitForReadyBuffer();
	void FinishWithReadyBuffer();
	// Bytes produced into destination (at most n); 0 when no progress was possible.
	// finish (once every byte was delivered) lets the decoder read an end mark.
	int ServiceRead(uint8_t* destination, int n, bool& progressed, bool finish);

	CTaFile* m_pFile;
	uint8_t m_aHeader[TA_COMPRESSED_HEADER_SIZE] = {};
	bool m_bCompressed = false;
	bool m_bFailed = false;
	bool m_bCleanEnd = false;    // the last decoding step left the range coder at rest
	STaLzmaDecoder* m_pDecoder = nullptr;
	SChunk m_aChunks[2];
	SChunk* m_pReady = nullptr;
	SChunk* m_pPending = nullptr;
	SChunk* m_pFree[2] = {nullptr, nullptr};
	int64_t m_iSourceLeft = 0;   // bytes of the file not yet read into a chunk
	int64_t m_iOutputLeft = 0;   // bytes still to deliver
	int32_t m_iTotal = 0;
};
