#include "TaCompressTool.h"

#include "TaCompressShared/TaCompressToolInput.h"
#include "files/TaCompressedFile.h"
#include "files/TaMemoryCompression.h"
#include "platform/os/TaOsFile.h"

#include <cstdint>
#include <cstdio>

namespace
{

// The header's size field is 32 bits and the memory compressor works on int
// sizes with an output bound of n + n/3 + 133: an input whose bound does not
// fit an int is refused before anything is allocated.
bool TaCompressSizeFits(int size)
{
	return CTaMemoryCompressor::ComputeCompressionBufferSize(nullptr, size) >= 0;
}

} // namespace

void TaCompressPrintBanner()
{
	std::printf("TaCompress v0.1\n");
	std::printf("\n");
}

ETaCompressResult TaCompressPrintUsage()
{
	std::printf("Usage : TaCompress.exe input_file output_file\n");
	return e_compress_usage;
}

ETaCompressResult TaCompressFile(const char* input, const char* output)
{
	// Before anything is read: the output would replace the input it was made from.
	if (TaCompressToolRefuseSameFile(input, output))
		return e_compress_output_open;
	STaCompressToolBuffer source;
	int n = 0;
	const ETaCompressToolRead read = TaCompressToolReadInput(input, "compress", &TaCompressSizeFits, source, n);
	if (read != e_compress_tool_read_ok)
		return read == e_compress_tool_read_open_failed ? e_compress_input_open : e_compress_input_read;

	const int capacity = CTaMemoryCompressor::ComputeCompressionBufferSize(source.Data, n);
	STaCompressToolBuffer body;
	int bodySize = 0;
	if (capacity > 0 && body.Allocate(static_cast<size_t>(capacity)))
		bodySize = CTaMemoryCompressor::Compress(source.Data, n, body.Data, capacity);
	if (bodySize <= 0)
	{
		// Out of memory or an encoder failure: there is no body to write.
		std::printf("Error : Unable to compress %d bytes from input file : \"%s\" !\n", n, input);
		return e_compress_output_write;
	}

	// The output is opened only now, so an input that cannot be read never touches it.
	STaOsFile* file = TaOsFileOpen(output, e_os_file_write);
	if (file == nullptr)
	{
		std::printf("Error : Unable to open output file : \"%s\" for writing !\n", output);
		return e_compress_output_open;
	}
	uint8_t header[TA_COMPRESSED_HEADER_SIZE];
	TaWriteCompressedHeader(header, static_cast<uint32_t>(n));
	if (TaOsFileWrite(file, header, sizeof(header)) != sizeof(header))
	{
		TaOsFileDiscard(file);
		std::printf("Error : Unable to write %d bytes (header) to output file : \"%s\"\n", TA_COMPRESSED_HEADER_SIZE,
		            output);
		return e_compress_output_write;
	}
	// A failed flush or rename at close is a failed body write too: the target is
	// then left as it was.
	bool written = TaOsFileWrite(file, body.Data, static_cast<size_t>(bodySize)) == static_cast<size_t>(bodySize);
	if (written)
		written = TaOsFileClose(file);
	else
		TaOsFileDiscard(file);
	if (!written)
	{
		std::printf("Error : Unable to write %d bytes to output file : \"%s\"\n", bodySize, output);
		return e_compress_output_write;
	}
	return e_compress_ok;
}
