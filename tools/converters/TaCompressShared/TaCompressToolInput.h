// TaCompressToolInput.h -- the input side TaCompress and TaDecompress share: a
// byte buffer, the read of a whole input file into it through the
// platform file layer, printing the tools' error lines, and the refusal of an
// output that names the input.
//
// Cost: the whole file is held in memory; its size is checked before anything
// is allocated.
#pragma once

#include <cstddef>
#include <cstdint>

// A buffer released when it goes out of scope. Large ones (a whole input, a
// whole compressed body) are offered huge pages, which makes filling them
// cheaper (TaOsAllocateLargeBlock).
struct STaCompressToolBuffer
{
	uint8_t* Data = nullptr;
	size_t Size = 0;  // as asked of Allocate
	STaCompressToolBuffer() = default;
	STaCompressToolBuffer(const STaCompressToolBuffer&) = delete;
	STaCompressToolBuffer& operator=(const STaCompressToolBuffer&) = delete;
	~STaCompressToolBuffer();
	// At least one byte, so that an empty file still has a valid pointer. Any
	// block held before is released.
	bool Allocate(size_t n);
};

enum ETaCompressToolRead
{
	e_compress_tool_read_ok,
	e_compress_tool_read_open_failed,  // the input cannot be opened
	e_compress_tool_read_failed        // the input cannot be read whole, or is too large
};

// Reads the whole file at path into buffer; its size goes to outSize. A file of
// more than INT_MAX bytes (the memory coders take int sizes), or one whose size
// sizeFits (when given) refuses, is "too large to <work>" and refused before
// anything is allocated. Prints the failure's message otherwise.
ETaCompressToolRead TaCompressToolReadInput(const char* path, const char* work, bool (*sizeFits)(int size),
                                            STaCompressToolBuffer& buffer, int& outSize);

// True, after the message the template tools print for the same case, when
// output names the input (the same text, or the same file to the file layer:
// another letter case, a link, "./"); writing it would destroy the input.
bool TaCompressToolRefuseSameFile(const char* input, const char* output);
