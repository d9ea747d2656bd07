// TaLzmaCodec.h -- the engine's only contact with its LZMA libraries: the LZMA
// SDK (compiled from Debian's lzma-dev sources, single-threaded) encodes and
// decodes streams of unknown size; liblzma (xz's library, Debian liblzma-dev)
// decodes streams whose size is known, which is every compressed file.
// Internal to engine/files: the memory compressor, the memory decompressor and
// the compressed-file reader call it, so the libraries' headers stay out of
// every other file.
#pragma once

#include <cstddef>
#include <cstdint>

// The encoder's 5 property bytes: the lc/lp/pb byte and the little-endian
// dictionary size.
constexpr int TA_LZMA_PROPS_SIZE = 5;

// One-call encoding of a memory block at the engine's settings: default level,
// 1 MiB dictionary, the encoder's defaults for lc, lp, pb, fast bytes and threads,
// no end mark. Writes the property bytes to props and the raw stream to dest;
// false when dest (of destCapacity bytes) is too small or the encoder fails.
bool TaLzmaEncode(uint8_t* props, uint8_t* dest, size_t destCapacity, size_t& destLength, const void* source,
                  size_t sourceLength);

struct STaLzmaDecoder;

// A decoder for the given property bytes; null for unsupported properties or
// when memory runs out. When the output size is known (expectedOutput >= 0) the
// dictionary is limited to it (matches can never reach further back), and the
// stream ends exactly there, either with the range coder at rest or with one
// end mark (e_lzma_step_clean_end in both cases; data past the end is not
// taken).
STaLzmaDecoder* TaLzmaDecoderCreate(const uint8_t* props, int64_t expectedOutput);
void TaLzmaDecoderDestroy(STaLzmaDecoder* decoder);
// Back to the start of a stream (same properties).
void TaLzmaDecoderRestart(STaLzmaDecoder* decoder);

enum ETaLzmaStep
{
	e_lzma_step_more,          // output room or input ran out mid-stream
	e_lzma_step_clean_end,     // the output limit was reached with the range coder at rest:
	                           // where the output size is known, a complete stream
	e_lzma_step_needs_input,   // the decoder holds a partial symbol and wants more bytes
	e_lzma_step_end_mark,      // the stream ended with an end mark
	e_lzma_step_error          // damaged data
};

// One decoding step: decodes into dest (destLength in: room, out: produced) from
// source (sourceLength in: available, out: consumed). finish asks for the stream
// to end exactly at the output limit (streams of known size always do).
ETaLzmaStep TaLzmaDecoderStep(STaLzmaDecoder* decoder, void* dest, size_t& destLength, const void* source,
                              size_t& sourceLength, bool finish);
