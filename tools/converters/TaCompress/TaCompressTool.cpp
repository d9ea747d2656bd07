#include "TaCompressTool.h"

#include "files/TaCompressedFile.h"
#include "files/TaMemoryCompression.h"
#include "platform/os/TaOsFile.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// A malloc'ed buffer released when it goes out of scope.
struct STaCompressBuffer
{
	uint8_t* Data = nullptr;
	STaCompressBuffer() = default;
	STaCompressBuffer(const STaCompressBuffer&) = delete;
	STaCompressBuffer& operator=(const STaCompressBuffer&) = delete;
	~STaCompressBuffer() { std::free(Data); }
	// At least one byte, so that an empty input still has a valid pointer.
	bool Allocate(size_t n)
	{
		Data = static_cast<uint8_t*>(std::malloc(n > 0 ? n : 1));
		return Data != nullptr;
	}
};

// Reads the whole input into buffer; its size goes to outSize. Prints the
// failure's message and returns its result otherwise.
ETaCompressResult TaCompressReadInput(const char* path, STaCompressBuffer& buffer, int& outSize)
{
	outSize = 0;
	STaOsFile* file = TaOsFileOpen(path, e_os_file_read);
	if (file == nullptr)
	{
		std::printf("Error : Unable to open input file : \"%s\"\n", path);
		return e_compress_input_open;
	}
	int64_t size = -1;
	if (TaOsFileSeek(file, 0, e_os_seek_end))
		size = TaOsFileTell(file);
	if (size < 0 || !TaOsFileSeek(file, 0, e_os_seek_start))
	{
		TaOsFileClose(file);
		std::printf("Error : Unable to read %d bytes from input file : \"%s\" for reading !\n", 0, path);
		return e_compress_input_read;
	}
	// The header's size field is 32 bits and the memory compressor works on int
	// sizes with an output bound of n + n/3 + 133: refuse what either cannot hold
	// before anything is allocated.
	if (size > INT_MAX || CTaMemoryCompressor::ComputeCompressionBufferSize(nullptr, static_cast<int>(size)) < 0)
	{
		TaOsFileClose(file);
		std::printf("Error : Input file \"%s\" is too large to compress (%lld bytes) !\n", path,
		            static_cast<long long>(size));
		return e_compress_input_read;
	}
	const int n = static_cast<int>(size);
	const bool read = buffer.Allocate(static_cast<size_t>(n)) &&
	                  TaOsFileRead(file, buffer.Data, static_cast<size_t>(n)) == static_cast<size_t>(n);
	TaOsFileClose(file);
	if (!read)
	{
		std::printf("Error : Unable to read %d bytes from input file : \"%s\" for reading !\n", n, path);
		return e_compress_input_read;
	}
	outSize = n;
	return e_compress_ok;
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
	STaCompressBuffer source;
	int n = 0;
	const ETaCompressResult readResult = TaCompressReadInput(input, source, n);
	if (readResult != e_compress_ok)
		return readResult;

	const int capacity = CTaMemoryCompressor::ComputeCompressionBufferSize(source.Data, n);
	STaCompressBuffer body;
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
