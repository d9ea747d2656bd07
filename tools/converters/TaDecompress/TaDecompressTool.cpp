#include "TaDecompressTool.h"

#include "files/TaCompressedFile.h"
#include "files/TaMemoryCompression.h"
#include "platform/os/TaOsFile.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// Output is decoded and written in pieces of this many bytes.
constexpr int TA_DECOMPRESS_PIECE_SIZE = 1 << 20;

// A malloc'ed buffer released when it goes out of scope.
struct STaDecompressBuffer
{
	uint8_t* Data = nullptr;
	STaDecompressBuffer() = default;
	STaDecompressBuffer(const STaDecompressBuffer&) = delete;
	STaDecompressBuffer& operator=(const STaDecompressBuffer&) = delete;
	~STaDecompressBuffer() { std::free(Data); }
	// At least one byte, so that an empty file still has a valid pointer.
	bool Allocate(size_t n)
	{
		Data = static_cast<uint8_t*>(std::malloc(n > 0 ? n : 1));
		return Data != nullptr;
	}
};

void TaDecompressPrintInvalid(const char* path)
{
	std::printf("Error : Input file \"%s\" is not a valid compressed file !\n", path);
}

// Reads the whole input into buffer; its size goes to outSize. Prints the
// failure's message and returns its result otherwise.
ETaDecompressResult TaDecompressReadInput(const char* path, STaDecompressBuffer& buffer, int& outSize)
{
	outSize = 0;
	STaOsFile* file = TaOsFileOpen(path, e_os_file_read);
	if (file == nullptr)
	{
		std::printf("Error : Unable to open input file : \"%s\"\n", path);
		return e_decompress_input_open;
	}
	int64_t size = -1;
	if (TaOsFileSeek(file, 0, e_os_seek_end))
		size = TaOsFileTell(file);
	if (size < 0 || !TaOsFileSeek(file, 0, e_os_seek_start))
	{
		TaOsFileClose(file);
		std::printf("Error : Unable to read %d bytes from input file : \"%s\" for reading !\n", 0, path);
		return e_decompress_input_read;
	}
	// The memory decompressor takes an int size: refuse larger inputs before
	// anything is allocated (the compressor never writes one).
	if (size > INT_MAX)
	{
		TaOsFileClose(file);
		std::printf("Error : Input file \"%s\" is too large to decompress (%lld bytes) !\n", path,
		            static_cast<long long>(size));
		return e_decompress_input_read;
	}
	const int n = static_cast<int>(size);
	const bool read = buffer.Allocate(static_cast<size_t>(n)) &&
	                  TaOsFileRead(file, buffer.Data, static_cast<size_t>(n)) == static_cast<size_t>(n);
	TaOsFileClose(file);
	if (!read)
	{
		std::printf("Error : Unable to read %d bytes from input file : \"%s\" for reading !\n", n, path);
		return e_decompress_input_read;
	}
	outSize = n;
	return e_decompress_ok;
}

uint32_t TaDecompressReadU32LE(const uint8_t* bytes)
{
	return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
	       (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

} // namespace

void TaDecompressPrintBanner()
{
	std::printf("TaDecompress v0.1\n");
	std::printf("\n");
}

ETaDecompressResult TaDecompressPrintUsage()
{
	std::printf("Usage : TaDecompress.exe input_file output_file\n");
	return e_decompress_usage;
}

ETaDecompressResult TaDecompressFile(const char* input, const char* output)
{
	STaDecompressBuffer source;
	int n = 0;
	const ETaDecompressResult readResult = TaDecompressReadInput(input, source, n);
	if (readResult != e_decompress_ok)
		return readResult;

	if (!TaIsCompressed(source.Data, n))
	{
		TaDecompressPrintInvalid(input);
		return e_decompress_invalid;
	}
	// The size field at offset 12; the reserved bytes 16..31 are not looked at.
	const uint32_t declared = TaDecompressReadU32LE(source.Data + sizeof(TA_COMPRESSED_MAGIC));
	CTaMemoryDecompressor decoder;
	if (!decoder.Initialize(source.Data + TA_COMPRESSED_HEADER_SIZE, n - TA_COMPRESSED_HEADER_SIZE, declared))
	{
		// Fewer than the 5 property bytes, or properties no decoder accepts.
		TaDecompressPrintInvalid(input);
		return e_decompress_invalid;
	}

	STaDecompressBuffer piece;
	const int pieceSize = declared < static_cast<uint32_t>(TA_DECOMPRESS_PIECE_SIZE) ? static_cast<int>(declared)
	                                                                                 : TA_DECOMPRESS_PIECE_SIZE;
	if (!piece.Allocate(static_cast<size_t>(pieceSize)))
	{
		std::printf("Error : Unable to write %lld bytes to output file : \"%s\"\n", static_cast<long long>(declared),
		            output);
		return e_decompress_output_write;
	}
	STaOsFile* file = TaOsFileOpen(output, e_os_file_write);
	if (file == nullptr)
	{
		std::printf("Error : Unable to open output file : \"%s\" for writing !\n", output);
		return e_decompress_invalid;
	}

	// The stream has no end mark: the header's size alone says where it ends. Fewer
	// bytes than promised, a damaged stream, or input left over once they are all
	// decoded, make the file invalid, and nothing is written.
	uint32_t left = declared;
	while (left > 0)
	{
		const int want = left < static_cast<uint32_t>(pieceSize) ? static_cast<int>(left) : pieceSize;
		const int got = decoder.DecompressOutputBytes(piece.Data, want);
		if (got > 0 && TaOsFileWrite(file, piece.Data, static_cast<size_t>(got)) != static_cast<size_t>(got))
		{
			TaOsFileDiscard(file);
			std::printf("Error : Unable to write %lld bytes to output file : \"%s\"\n",
			            static_cast<long long>(declared), output);
			return e_decompress_output_write;
		}
		left -= static_cast<uint32_t>(got);
		if (got < want)
			break;
	}
	if (left != 0 || decoder.HasFailed() || !decoder.FinishStream())
	{
		TaOsFileDiscard(file);
		TaDecompressPrintInvalid(input);
		return e_decompress_invalid;
	}
	if (!TaOsFileClose(file))
	{
		std::printf("Error : Unable to write %lld bytes to output file : \"%s\"\n", static_cast<long long>(declared),
		            output);
		return e_decompress_output_write;
	}
	return e_decompress_ok;
}
