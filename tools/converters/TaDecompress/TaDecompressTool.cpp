#include "TaDecompressTool.h"

#include "TaCompressShared/TaCompressToolInput.h"
#include "files/TaCompressedFile.h"
#include "files/TaMemoryCompression.h"
#include "platform/os/TaOsFile.h"

#include <cstdint>
#include <cstdio>

namespace
{

// Output is decoded and written in pieces of this many bytes: few writes, and
// few fresh pages to fill (each costs a page fault) beside the decoder's own
// dictionary.
constexpr int TA_DECOMPRESS_PIECE_SIZE = 1 << 16;

void TaDecompressPrintInvalid(const char* path)
{
	std::printf("Error : Input file \"%s\" is not a valid compressed file !\n", path);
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
	// Before anything is read: the output would replace the input it was made from.
	if (TaCompressToolRefuseSameFile(input, output))
		return e_decompress_invalid;
	// The memory decompressor takes an int size: larger inputs are refused before
	// anything is allocated (the compressor never writes one).
	STaCompressToolBuffer source;
	int n = 0;
	const ETaCompressToolRead read = TaCompressToolReadInput(input, "decompress", nullptr, source, n);
	if (read != e_compress_tool_read_ok)
		return read == e_compress_tool_read_open_failed ? e_decompress_input_open : e_decompress_input_read;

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

	STaCompressToolBuffer piece;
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

	// The header's size alone says where the stream ends (it may carry one end mark
	// right there). Fewer bytes than promised, a damaged stream, or input left over
	// once they are all decoded, make the file invalid, and nothing is written.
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
