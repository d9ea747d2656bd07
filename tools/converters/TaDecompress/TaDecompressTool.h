// TaDecompressTool.h -- the work of TaDecompress: reads a whole compressed file
// (the 32-byte header of TaCompressedFile.h, then the LZMA body) and writes the
// bytes it holds.
//
// Cost: the input is held in memory; the output is decoded and written in 1 MiB
// pieces, so a header that promises more than the body holds claims no memory.
// The output goes to a temporary file in the target's folder and replaces the
// target only when exactly the promised number of bytes was decoded, the stream
// ended cleanly there, and every byte was written and flushed.
#pragma once

// Results; each value is the exit code the program returns for it.
enum ETaDecompressResult : int
{
	e_decompress_ok = 0,
	e_decompress_usage = -1,        // wrong argument count
	e_decompress_input_open = -2,   // the input cannot be opened
	e_decompress_input_read = -3,   // the input cannot be read whole, or is too large
	e_decompress_invalid = -4,      // not a compressed file, or its body is truncated or damaged;
	                                // also: the output cannot be created, or it names the input
	e_decompress_output_write = -5  // the output cannot be written
};

// Prints "TaDecompress v0.1" and an empty line.
void TaDecompressPrintBanner();
// Prints the usage line; e_decompress_usage.
ETaDecompressResult TaDecompressPrintUsage();
// Decompresses input into output, printing one error line on failure. The output
// is left untouched unless the result is e_decompress_ok.
ETaDecompressResult TaDecompressFile(const char* input, const char* output);
