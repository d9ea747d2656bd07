// TaWatermarkIdTool.h -- the work of TaWatermarkId: a 64-bit watermark identifier
// (the CRC-64 of a file's bytes, as CreateCrc64 computes it) written as a source
// line "long long _iWaterMarkId = 0x...;" and as an identifier file listing the
// value in both byte orders.
//
// Cost: the input file is read whole into memory once. Each output goes to a
// temporary file in its folder and replaces the target only when complete.
#pragma once

#include <cstdint>
#include <string>

// Paths longer than this many characters are refused (the limit the identifier
// files were always made with).
constexpr size_t TA_WATERMARK_MAX_PATH = 259;

// The three paths of the command line; empty when their option was not given.
struct STaWatermarkOptions
{
	std::string Input;       // -crc64from
	std::string SourceLine;  // -outcpp
	std::string IdFile;      // -outid
};

// Reads the option pairs of the command line (arguments after the program name),
// printing a message for each word it cannot use; never fails.
STaWatermarkOptions TaWatermarkParse(int argc, const char* const* argv);

// The CRC-64 of the whole file into id; 0 and true when no path is given. False,
// with id 0 and one line on standard output, when the file cannot be opened or
// read: the run then writes nothing, since an identifier of 0 would pass for
// the file's.
bool TaWatermarkComputeId(const std::string& input, uint64_t& id);

// The texts written to the two outputs.
std::string TaWatermarkSourceLine(uint64_t id);
std::string TaWatermarkIdFileText(uint64_t id);

// True, after a message for each, when an output names the input (the same
// text, or the same file to the file layer): writing it would destroy the
// input, so the run then writes nothing.
bool TaWatermarkRefusesOutputs(const STaWatermarkOptions& options);

// Writes the outputs whose paths were given. False, after a message, when one
// of them could not be written.
bool TaWatermarkWriteOutputs(const STaWatermarkOptions& options, uint64_t id);
