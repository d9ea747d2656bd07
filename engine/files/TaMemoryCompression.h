// TaMemoryCompression.h -- LZMA compression of memory blocks in one call, and a
// decompressor that produces a block's bytes in pieces, in order.
//
// A compressed block is the encoder's 5 property bytes followed by the raw LZMA
// stream (no size field, no end mark): the body of a compressed file after its
// 32-byte header. Compression keeps a 1 MiB dictionary (about 11 MiB of encoder
// state while it runs); decompression holds the dictionary and about 30 KiB of
// decoder state.
#pragma once

#include <cstdint>

struct STaLzmaDecoder;

class CTaMemoryCompressor
{
public:
	virtual ~CTaMemoryCompressor() = default;

	// The destination capacity Compress needs: n / 3 + n + 133, computed in 64 bits;
	// -1 for a negative n or a capacity that does not fit in an int.
	static int ComputeCompressionBufferSize(const void* data, int n);

	// Encodes n bytes (default level, 1 MiB dictionary, no end mark): the 5
	// property bytes, then the stream. Returns 5 + the stream's length; 0 when the
	// capacity is below ComputeCompressionBufferSize or the encoder fails.
	static int Compress(const void* source, int n, void* destination, int capacity);
};

class CTaMemoryDecompressor
{
public:
	CTaMemoryDecompressor() = default;
	CTaMemoryDecompressor(const CTaMemoryDecompressor&) = delete;
	CTaMemoryDecompressor& operator=(const CTaMemoryDecompressor&) = delete;
	virtual ~CTaMemoryDecompressor() { Release(); }

	// Starts on a compressed block (property bytes first; not copied, it must stay
	// alive). expectedOutput, when known (>= 0), limits the decoder's dictionary.
	// False, and the decompressor idle, for a block shorter than 5 bytes,
	// unsupported properties or a lack of memory.
	bool Initialize(const void* block, int size, int64_t expectedOutput = -1);

	// Produces up to n further bytes of the block's output into output; the count
	// produced. Fewer than n only when the stream ends with an end mark, or when the
	// block is truncated or damaged (HasFailed then holds).
	int DecompressOutputBytes(void* output, int n);

	// One decoding step over at most inputLimit further input bytes, writing at
	// output + the bytes produced so far by this function, with room for
	// outputCapacity bytes; the count produced.
	int DecompressInputBytes(void* output, int inputLimit, int outputCapacity);

	// True when the stream ends here: the remaining input is taken without output
	// and the block is then used up exactly, either with the range coder at rest
	// (the mark of a complete stream without end mark) or after exactly one end
	// mark. Call it once all output is produced.
	bool FinishStream();

	// Back to the start of the block's output (for a reader that seeks backwards).
	void Restart();

	void Release();

	bool IsActive() const { return m_pDecoder != nullptr; }
	// True once the decoder met damaged data or the block ended in the middle of a
	// symbol; no further bytes are produced.
	bool HasFailed() const { return m_bFailed; }
	// True when the last step ended with the range coder at rest after all input:
	// the mark of a complete stream without an end mark.
	bool IsCleanEnd() const { return m_bCleanEnd; }
	int GetInputConsumed() const { return m_iConsumed; }

private:
	const uint8_t* m_pInput = nullptr;
	int m_iInputSize = 0;
	STaLzmaDecoder* m_pDecoder = nullptr;
	int m_iConsumed = 0;   // input bytes used, property bytes included once started
	int m_iProduced = 0;   // output bytes produced by DecompressInputBytes
	bool m_bFailed = false;
	bool m_bCleanEnd = false;
};
