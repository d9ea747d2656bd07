#include "files/TaCompressedFile.h"

#include "files/TaFile.h"
#include "files/TaLzmaCodec.h"
#include "files/TaMemoryCompression.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{

uint32_t TaCompressedReadU32LE(const uint8_t* bytes)
{
	return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
	       (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Process-wide scratch space for forward seeks (main thread only).
uint8_t g_taCompressedSeekScratch[256];

// A valid address for empty transfers: the decoder copies zero bytes from and to
// the pointers it is given, which must not be null.
uint8_t g_taCompressedDummy[1];

} // namespace

bool TaIsCompressed(const void* data, int size)
{
	return data != nullptr && size >= TA_COMPRESSED_HEADER_SIZE &&
	       std::memcmp(data, TA_COMPRESSED_MAGIC, sizeof(TA_COMPRESSED_MAGIC)) == 0;
}

void TaWriteCompressedHeader(uint8_t* header, uint32_t uncompressedSize)
{
	std::memset(header, 0, TA_COMPRESSED_HEADER_SIZE);
	std::memcpy(header, TA_COMPRESSED_MAGIC, sizeof(TA_COMPRESSED_MAGIC));
	header[12] = static_cast<uint8_t>(uncompressedSize);
	header[13] = static_cast<uint8_t>(uncompressedSize >> 8);
	header[14] = static_cast<uint8_t>(uncompressedSize >> 16);
	header[15] = static_cast<uint8_t>(uncompressedSize >> 24);
}

bool TaWriteCompressedFile(const TTaString<char>& path, const void* data, int size)
{
	const int capacity = CTaMemoryCompressor::ComputeCompressionBufferSize(data, size);
	if (capacity < 0 || capacity > INT_MAX - TA_COMPRESSED_HEADER_SIZE)
		return false;
	uint8_t* image = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacity) + TA_COMPRESSED_HEADER_SIZE));
	if (image == nullptr)
		return false;
	TaWriteCompressedHeader(image, static_cast<uint32_t>(size));
	const int body = CTaMemoryCompressor::Compress(data, size, image + TA_COMPRESSED_HEADER_SIZE, capacity);
	bool ok = body > 0;
	if (ok)
	{
		CTaFile file;
		ok = file.Open(path, e_file_system_open_mode_write_binary, false) == e_file_system_error_none;
		if (ok)
		{
			const int total = TA_COMPRESSED_HEADER_SIZE + body;
			if (file.Write(image, total) != total)
			{
				file.Discard();
				ok = false;
			}
			else
			{
				ok = file.Close() == e_file_system_error_none;
			}
		}
	}
	std::free(image);
	return ok;
}

CTaCompressedFileReader::CTaCompressedFileReader(CTaFile* file, int& outSize) : m_pFile(file)
{
	for (SChunk& chunk : m_aChunks)
	{
		chunk.Offset = 0;
		chunk.ValidCount = 0;
	}
	m_pFree[0] = &m_aChunks[0];
	m_pFree[1] = &m_aChunks[1];
	outSize = 0;
	if (m_pFile == nullptr || !m_pFile->IsOpened())
	{
		m_bFailed = true;
		return;
	}

	const int size = m_pFile->GetSize();
	if (size == INT_MAX)
	{
		// The file layer's sizes stop at INT_MAX: the file may be larger than any
		// buffer this reader can fill, and delivering its start as the whole
		// file would lose the rest.
		m_bFailed = true;
		return;
	}
	m_iSourceLeft = size > 0 ? size : 0;
	m_iTotal = static_cast<int32_t>(m_iSourceLeft);
	uint8_t first[TA_COMPRESSED_HEADER_SIZE + TA_LZMA_PROPS_SIZE];
	int got = 0;
	if (!m_pFile->SeekFromStart(0))
		m_bFailed = true;
	else if (m_iSourceLeft > 0)
		got = m_pFile->Read(first, static_cast<int>(m_iSourceLeft < static_cast<int64_t>(sizeof(first)) ? m_iSourceLeft : sizeof(first)));
	if (got < 0)
		got = 0;
	m_iSourceLeft -= got;

	if (got > TA_COMPRESSED_HEADER_SIZE + TA_LZMA_PROPS_SIZE - 1 && TaIsCompressed(first, TA_COMPRESSED_HEADER_SIZE))
	{
		std::memcpy(m_aHeader, first, TA_COMPRESSED_HEADER_SIZE);
		m_bCompressed = true;
		const uint32_t promised = TaCompressedReadU32LE(first + 12);
		if (promised > static_cast<uint32_t>(INT_MAX))
		{
			// More than any buffer this engine hands out can hold: damaged.
			m_bFailed = true;
			m_iTotal = 0;
			return;
		}
		m_iTotal = static_cast<int32_t>(promised);
		m_iOutputLeft = promised;
		m_pDecoder = TaLzmaDecoderCreate(first + TA_COMPRESSED_HEADER_SIZE, promised);
		if (m_pDecoder == nullptr)
		{
			m_bFailed = true;
			m_iOutputLeft = 0;
			m_iTotal = 0;
			return;
		}
	}
	else
	{
		if (got < (m_iTotal < static_cast<int32_t>(sizeof(first)) ? m_iTotal : static_cast<int32_t>(sizeof(first))))
			m_bFailed = true;
		// The bytes already read are the first output.
		SChunk* chunk = m_pFree[0];
		m_pFree[0] = m_pFree[1];
		m_pFree[1] = nullptr;
		std::memcpy(chunk->Data, first, static_cast<size_t>(got));
		chunk->Offset = 0;
		chunk->ValidCount = got;
		m_pReady = chunk;
		m_iOutputLeft = m_iTotal;
	}
	BeginNextRead();
	outSize = static_cast<int>(m_iOutputLeft);
}

CTaCompressedFileReader::~CTaCompressedFileReader()
{
	if (m_pPending != nullptr && m_pFile != nullptr)
		m_pFile->AsyncWait();
	TaLzmaDecoderDestroy(m_pDecoder);
}

void CTaCompressedFileReader::BeginNextRead()
{
	if (m_iSourceLeft <= 0 || m_pPending != nullptr || m_pFree[0] == nullptr)
		return;
	SChunk* chunk = m_pFree[0];
	m_pFree[0] = m_pFree[1];
	m_pFree[1] = nullptr;
	const int n = static_cast<int>(m_iSourceLeft < CHUNK_SIZE ? m_iSourceLeft : CHUNK_SIZE);
	if (m_pFile->AsyncRead(chunk->Data, n) == e_file_system_error_none)
	{
		chunk->ValidCount = n;
		chunk->Offset = 0;
		m_iSourceLeft -= n;
		m_pPending = chunk;
	}
	else
	{
		// The file ends before its size said, or cannot be read.
		m_bFailed = true;
		if (m_pFree[0] == nullptr)
			m_pFree[0] = chunk;
		else
			m_pFree[1] = chunk;
	}
}

void CTaCompressedFileReader::WaitForReadyBuffer()
{
	if (m_pReady != nullptr)
		return;
	m_pFile->AsyncWait();
	m_pReady = m_pPending;
	m_pPending = nullptr;
	BeginNextRead();
}

void CTaCompressedFileReader::FinishWithReadyBuffer()
{
	if (m_pFree[0] == nullptr)
		m_pFree[0] = m_pReady;
	else
		m_pFree[1] = m_pReady;
	m_pReady = nullptr;
	BeginNextRead();
}

int CTaCompressedFileReader::ServiceRead(uint8_t* destination, int n, bool& progressed, bool finish)
{
	progressed = false;
	WaitForReadyBuffer();
	const uint8_t* input = g_taCompressedDummy;
	size_t available = 0;
	if (m_pReady != nullptr)
	{
		input = m_pReady->Data + m_pReady->Offset;
		available = static_cast<size_t>(m_pReady->ValidCount - m_pReady->Offset);
	}
	size_t produced = 0;
	size_t consumed = 0;
	if (m_bCompressed)
	{
		produced = static_cast<size_t>(n);
		consumed = available;
		ETaLzmaStep step = TaLzmaDecoderStep(m_pDecoder, n > 0 ? destination : g_taCompressedDummy, produced,
		                                     available > 0 ? input : g_taCompressedDummy, consumed, finish);
		// An end mark right at the promised size also ends a stream cleanly (other
		// LZMA encoders write one); before it, it marks a short stream.
		const bool markAtSize = step == e_lzma_step_end_mark && finish && m_iOutputLeft == 0;
		m_bCleanEnd = step == e_lzma_step_clean_end || markAtSize;
		if (step == e_lzma_step_error || (step == e_lzma_step_end_mark && !markAtSize))
			m_bFailed = true;
	}
	else
	{
		produced = consumed = available < static_cast<size_t>(n) ? available : static_cast<size_t>(n);
		if (produced > 0)
			std::memcpy(destination, input, produced);
	}
	if (m_pReady != nullptr)
	{
		m_pReady->Offset += static_cast<int32_t>(consumed);
		if (m_pReady->Offset >= m_pReady->ValidCount)
			FinishWithReadyBuffer();
	}
	progressed = produced > 0 || consumed > 0;
	return static_cast<int>(produced);
}

int CTaCompressedFileReader::ReadPlainDirect(uint8_t* out, int64_t wanted)
{
	int64_t delivered = 0;
	// The bytes already read into chunks come first, in file order: the ready
	// chunk, then the one read after it. No chunk is read ahead meanwhile.
	while (delivered < wanted)
	{
		if (m_pReady == nullptr)
		{
			if (m_pPending == nullptr)
				break;
			m_pFile->AsyncWait();
			m_pReady = m_pPending;
			m_pPending = nullptr;
		}
		const int64_t held = m_pReady->ValidCount - m_pReady->Offset;
		const int64_t n = held < wanted - delivered ? held : wanted - delivered;
		if (n > 0)
			std::memcpy(out + delivered, m_pReady->Data + m_pReady->Offset, static_cast<size_t>(n));
		m_pReady->Offset += static_cast<int32_t>(n);
		delivered += n;
		if (m_pReady->Offset < m_pReady->ValidCount)
			return static_cast<int>(delivered);
		if (m_pFree[0] == nullptr)
			m_pFree[0] = m_pReady;
		else
			m_pFree[1] = m_pReady;
		m_pReady = nullptr;
	}
	// The rest straight from the file (the output left never exceeds the
	// bytes held plus the bytes not yet read).
	const int64_t direct = wanted - delivered < m_iSourceLeft ? wanted - delivered : m_iSourceLeft;
	if (direct > 0)
	{
		if (m_pFile->AsyncRead(out + delivered, static_cast<int>(direct)) != e_file_system_error_none)
		{
			// The file ends before its size said, or cannot be read.
			m_bFailed = true;
			return static_cast<int>(delivered);
		}
		m_pFile->AsyncWait();
		m_iSourceLeft -= direct;
		delivered += direct;
	}
	BeginNextRead();
	return static_cast<int>(delivered);
}

int CTaCompressedFileReader::Read(void* buffer, int n)
{
	int64_t wanted = n < m_iOutputLeft ? n : m_iOutputLeft;
	if (wanted <= 0 || m_bFailed)
		return 0;
	uint8_t* out = static_cast<uint8_t*>(buffer);
	int delivered = 0;
	// A plain file's bytes need no staging: a large request (ReadEntireFile
	// asks for the whole file) is served by one read into the caller's buffer
	// instead of one read per chunk and a copy.
	if (!m_bCompressed && wanted >= 4 * CHUNK_SIZE)
		delivered = ReadPlainDirect(out, wanted);
	while (delivered < wanted && !m_bFailed)
	{
		bool progressed = false;
		delivered += ServiceRead(out + delivered, static_cast<int>(wanted - delivered), progressed, false);
		if (m_bFailed)
			break;
		if (!progressed)
		{
			// Neither input nor output moved: the file ended before the data did.
			m_bFailed = true;
			break;
		}
	}
	m_iOutputLeft -= delivered;
	return delivered;
}

void CTaCompressedFileReader::SeekFromStart(int position)
{
	int64_t current = static_cast<int64_t>(m_iTotal) - m_iOutputLeft;
	while (position > current && !m_bFailed)
	{
		int64_t step = position - current;
		if (step > static_cast<int64_t>(sizeof(g_taCompressedSeekScratch)))
			step = sizeof(g_taCompressedSeekScratch);
		int got = Read(g_taCompressedSeekScratch, static_cast<int>(step));
		if (got <= 0)
			break;
		current += got;
	}
}

bool CTaCompressedFileReader::Finish()
{
	if (m_bFailed || m_iOutputLeft != 0)
		return false;
	if (!m_bCompressed)
		return true;
	// Let the decoder take whatever input is left without producing output: a
	// complete stream is used up exactly, with the range coder at rest or after
	// one end mark.
	bool progressed = true;
	while (progressed && !m_bFailed)
	{
		ServiceRead(g_taCompressedDummy, 0, progressed, true);
		if (m_pReady == nullptr && m_pPending == nullptr && m_iSourceLeft == 0)
			break;
	}
	const bool inputUsedUp = m_pReady == nullptr && m_pPending == nullptr && m_iSourceLeft == 0;
	if (m_bFailed || !inputUsedUp || !m_bCleanEnd)
	{
		m_bFailed = true;
		return false;
	}
	return true;
}
