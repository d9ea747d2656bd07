// TaCompressTool.h -- the work of TaCompress: reads a whole file, compresses it
// with the engine's memory compressor and writes it as a compressed file (the
// 32-byte header of TaCompressedFile.h, then the 5 property bytes and the raw
// LZMA stream).
//
// Cost: the input and the n + n/3 + 133 byte output buffer are both held in
// memory, plus about 11 MiB of encoder state while compressing. The output goes
// to a temporary file in the target's folder and replaces the target only once
// every byte was written and flushed.
#pragma once

// Results; each value is the exit code the program returns for it.
enum ETaCompressResult : int
{
	e_compress_ok = 0,
	e_compress_usage = -1,         // wrong argument count
	e_compress_input_open = -2,    // the input cannot be opened
	e_compress_input_read = -3,    // the input cannot be read whole, or is too large
	e_compress_output_open = -4,   // the output cannot be created (read-only, missing folder...),
	                               // or it names the input
	e_compress_output_write = -5   // the output cannot be written (or the encoder failed)
};

// Prints "TaCompress v0.1" and an empty line.
void TaCompressPrintBanner();
// Prints the usage line; e_compress_usage.
ETaCompressResult TaCompressPrintUsage();
// Compresses input into output, printing one error line on failure. The output
// is left untouched unless the result is e_compress_ok.
ETaCompressResult TaCompressFile(const char* input, const char* output);
