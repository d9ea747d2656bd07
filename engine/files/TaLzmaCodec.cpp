#include "files/TaLzmaCodec.h"

#include <cstdlib>
#include <cstring>
#include <stddef.h>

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

struct STaLzmaDecoder
{
	CLzmaDec State;
};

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
	STaLzmaDecoder* decoder = static_cast<STaLzmaDecoder*>(std::malloc(sizeof(STaLzmaDecoder)));
	if (decoder == nullptr)
		return nullptr;
	LzmaDec_Construct(&decoder->State);
	if (LzmaDec_Allocate(&decoder->State, limited, LZMA_PROPS_SIZE, &g_taLzmaAllocator) != SZ_OK)
	{
		std::free(decoder);
		return nullptr;
	}
	LzmaDec_Init(&decoder->State);
	return decoder;
}

void TaLzmaDecoderDestroy(STaLzmaDecoder* decoder)
{
	if (decoder == nullptr)
		return;
	LzmaDec_Free(&decoder->State, &g_taLzmaAllocator);
	std::free(decoder);
}

void TaLzmaDecoderRestart(STaLzmaDecoder* decoder)
{
	if (decoder != nullptr)
		LzmaDec_Init(&decoder->State);
}

ETaLzmaStep TaLzmaDecoderStep(STaLzmaDecoder* decoder, void* dest, size_t& destLength, const void* source,
                              size_t& sourceLength, bool finish)
{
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
