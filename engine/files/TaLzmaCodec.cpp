#include "files/TaLzmaCodec.h"

#include <cstdlib>
#include <cstring>
#include <stddef.h>

// liblzma, the library of xz, decodes every stream whose size is known.
#include <lzma.h>

// The SDK's C headers declare short global names (Byte, UInt32, SRes, True and
// False as macros...). They are kept inside a namespace of their own (the
// functions keep their C linkage) and the macros dropped at the end of this file,
// so nothing leaks into the files a unity build compiles after this one.
namespace ta_lzma_sdk
{
#include "LzmaDec.h"
#include "LzmaEnc.h"
} // namespace ta_lzma_sdk

using namespace ta_lzma_sdk;

namespace
{

void* TaLzmaCodecAlloc(void*, size_t size)
{
	return size != 0 ? std::malloc(size) : nullptr;
}

void TaLzmaCodecFree(void*, void* address)
{
	std::free(address);
}

ISzAlloc g_taLzmaAllocator = {TaLzmaCodecAlloc, TaLzmaCodecFree};

} // namespace

// Two decoders stand behind one interface. A stream whose output size is known
// (every compressed file: its header holds the size) and whose properties
// liblzma accepts (lc + lp <= 4, as the engine's encoder writes) is decoded by
// liblzma, told the size and that one end mark may follow it. Others (the size
// unknown, or lc + lp above 4, which the format allows) keep the SDK's decoder,
// which reports where the range coder comes to rest.
struct STaLzmaDecoder
{
	bool UsesLiblzma = false;
	CLzmaDec State;                              // the SDK's decoder
	lzma_stream Stream = LZMA_STREAM_INIT;       // liblzma's decoder
	lzma_options_lzma Options{};                 // kept for a restart
	lzma_filter Filters[2]{};
	bool Ended = false;                          // liblzma reported the end of the stream
};

namespace
{

// Starts liblzma's raw decoder on the decoder's options; false when liblzma
// refuses them or runs out of memory.
bool TaLzmaStartLiblzma(STaLzmaDecoder* decoder)
{
	decoder->Stream = LZMA_STREAM_INIT;
	decoder->Ended = false;
	decoder->Filters[0].id = LZMA_FILTER_LZMA1EXT;
	decoder->Filters[0].options = &decoder->Options;
	decoder->Filters[1].id = LZMA_VLI_UNKNOWN;
	decoder->Filters[1].options = nullptr;
	return lzma_raw_decoder(&decoder->Stream, decoder->Filters) == LZMA_OK;
}

// liblzma's decoder for a stream of expectedOutput bytes (>= 0) with the given
// property bytes (dictionary already limited); null when liblzma does not take
// them.
STaLzmaDecoder* TaLzmaCreateLiblzma(const uint8_t* props, int64_t expectedOutput)
{
	const unsigned packed = props[0];
	if (packed >= 9 * 5 * 5)
		return nullptr;
	STaLzmaDecoder* decoder = new STaLzmaDecoder;
	decoder->UsesLiblzma = true;
	lzma_options_lzma& options = decoder->Options;
	options.lc = packed % 9;
	options.lp = (packed / 9) % 5;
	options.pb = packed / 45;
	const uint32_t dictionary = static_cast<uint32_t>(props[1]) | (static_cast<uint32_t>(props[2]) << 8) |
	                            (static_cast<uint32_t>(props[3]) << 16) | (static_cast<uint32_t>(props[4]) << 24);
	options.dict_size = dictionary < LZMA_DICT_SIZE_MIN ? LZMA_DICT_SIZE_MIN : dictionary;
	options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
	options.ext_size_low = static_cast<uint32_t>(static_cast<uint64_t>(expectedOutput));
	options.ext_size_high = static_cast<uint32_t>(static_cast<uint64_t>(expectedOutput) >> 32);
	if (options.lc + options.lp > LZMA_LCLP_MAX || !TaLzmaStartLiblzma(decoder))
	{
		lzma_end(&decoder->Stream);
		delete decoder;
		return nullptr;
	}
	return decoder;
}

ETaLzmaStep TaLzmaStepLiblzma(STaLzmaDecoder* decoder, void* dest, size_t& destLength, const void* source,
                              size_t& sourceLength)
{
	if (decoder->Ended)
	{
		// Nothing more is taken or given after the end, as with the SDK.
		destLength = 0;
		sourceLength = 0;
		return e_lzma_step_clean_end;
	}
	lzma_stream& stream = decoder->Stream;
	stream.next_in = static_cast<const uint8_t*>(source);
	stream.avail_in = sourceLength;
	stream.next_out = static_cast<uint8_t*>(dest);
	stream.avail_out = destLength;
	const lzma_ret result = lzma_code(&stream, LZMA_RUN);
	destLength -= stream.avail_out;
	sourceLength -= stream.avail_in;
	switch (result)
	{
	case LZMA_STREAM_END:
		// Exactly the size, with the range coder at rest or after one end mark.
		decoder->Ended = true;
		return e_lzma_step_clean_end;
	case LZMA_OK:
	case LZMA_BUF_ERROR:  // no progress possible with these buffers: the caller sees the zero counts
		return e_lzma_step_more;
	default:
		return e_lzma_step_error;
	}
}

} // namespace

bool TaLzmaEncode(uint8_t* props, uint8_t* dest, size_t destCapacity, size_t& destLength, const void* source,
                  size_t sourceLength)
{
	CLzmaEncProps encoderProps;
	LzmaEncProps_Init(&encoderProps);
	encoderProps.dictSize = 1u << 20;
	SizeT length = destCapacity;
	SizeT propsSize = LZMA_PROPS_SIZE;
	SRes result = LzmaEncode(dest, &length, static_cast<const Byte*>(source), sourceLength, &encoderProps, props,
	                         &propsSize, 0, nullptr, &g_taLzmaAllocator, &g_taLzmaAllocator);
	if (result != SZ_OK || propsSize != LZMA_PROPS_SIZE)
		return false;
	destLength = length;
	return true;
}

STaLzmaDecoder* TaLzmaDecoderCreate(const uint8_t* props, int64_t expectedOutput)
{
	Byte limited[LZMA_PROPS_SIZE];
	std::memcpy(limited, props, LZMA_PROPS_SIZE);
	if (expectedOutput >= 0)
	{
		uint32_t dictionary = static_cast<uint32_t>(limited[1]) | (static_cast<uint32_t>(limited[2]) << 8) |
		                      (static_cast<uint32_t>(limited[3]) << 16) | (static_cast<uint32_t>(limited[4]) << 24);
		// The SDK itself never uses less than 4 KiB.
		const int64_t needed = expectedOutput < 4096 ? 4096 : expectedOutput;
		if (dictionary > needed)
		{
			dictionary = static_cast<uint32_t>(needed);
			limited[1] = static_cast<Byte>(dictionary);
			limited[2] = static_cast<Byte>(dictionary >> 8);
			limited[3] = static_cast<Byte>(dictionary >> 16);
			limited[4] = static_cast<Byte>(dictionary >> 24);
		}
	}
	if (expectedOutput >= 0)
	{
		if (STaLzmaDecoder* decoder = TaLzmaCreateLiblzma(limited, expectedOutput))
			return decoder;
	}
	STaLzmaDecoder* decoder = new STaLzmaDecoder;
	LzmaDec_Construct(&decoder->State);
	if (LzmaDec_Allocate(&decoder->State, limited, LZMA_PROPS_SIZE, &g_taLzmaAllocator) != SZ_OK)
	{
		delete decoder;
		return nullptr;
	}
	LzmaDec_Init(&decoder->State);
	return decoder;
}

void TaLzmaDecoderDestroy(STaLzmaDecoder* decoder)
{
	if (decoder == nullptr)
		return;
	if (decoder->UsesLiblzma)
		lzma_end(&decoder->Stream);
	else
		LzmaDec_Free(&decoder->State, &g_taLzmaAllocator);
	delete decoder;
}

void TaLzmaDecoderRestart(STaLzmaDecoder* decoder)
{
	if (decoder == nullptr)
		return;
	if (!decoder->UsesLiblzma)
	{
		LzmaDec_Init(&decoder->State);
		return;
	}
	lzma_end(&decoder->Stream);
	if (!TaLzmaStartLiblzma(decoder))
		decoder->Ended = true;  // out of memory: the restarted stream delivers nothing
}

ETaLzmaStep TaLzmaDecoderStep(STaLzmaDecoder* decoder, void* dest, size_t& destLength, const void* source,
                              size_t& sourceLength, bool finish)
{
	if (decoder->UsesLiblzma)
		return TaLzmaStepLiblzma(decoder, dest, destLength, source, sourceLength);
	ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
	SizeT outLength = destLength;
	SizeT inLength = sourceLength;
	SRes result = LzmaDec_DecodeToBuf(&decoder->State, static_cast<Byte*>(dest), &outLength,
	                                  static_cast<const Byte*>(source), &inLength,
	                                  finish ? LZMA_FINISH_END : LZMA_FINISH_ANY, &status);
	destLength = outLength;
	sourceLength = inLength;
	if (result != SZ_OK)
		return e_lzma_step_error;
	switch (status)
	{
	case LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK:
		return e_lzma_step_clean_end;
	case LZMA_STATUS_FINISHED_WITH_MARK:
		return e_lzma_step_end_mark;
	case LZMA_STATUS_NEEDS_MORE_INPUT:
		return e_lzma_step_needs_input;
	default:
		return e_lzma_step_more;
	}
}

#undef True
#undef False
#undef RINOK
#undef EXTERN_C_BEGIN
#undef EXTERN_C_END
#undef MY_STD_CALL
#undef MY_NO_INLINE
#undef MY_CDECL
#undef MY_FAST_CALL
#undef UINT64_CONST
#undef IAlloc_Alloc
#undef IAlloc_Free
#undef LookToRead_BUF_SIZE
#undef LzmaDec_Construct
#undef LZMA_PROPS_SIZE
#undef LZMA_REQUIRED_INPUT_MAX
#undef CLzmaProb
