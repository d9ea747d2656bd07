/*
 * Turns option words into paths, hashes the input file and writes the number out as text. No state
 * is kept between calls: the options and the id carry everything from one step to the next.
 * TaWatermarkRefusesOutputs has to be asked before TaWatermarkWriteOutputs, which does not compare
 * the paths itself.
 */
#include "TaWatermarkIdTool.h"

#include "core/TaChecksum.h"
#include "core/TaSystem.h"
#include "platform/os/TaOsFile.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{

// Stores value in target unless it is longer than a path may be.
void TaWatermarkStorePath(std::string& target, const char* word, const char* value)
{
	// A path of exactly 259 characters still passes. A refused one leaves target as it was, so a
	// path stored earlier for the same option stays in force.
	if (std::strlen(value) > TA_WATERMARK_MAX_PATH)
	{
		std::printf("Path too long for command %s (at most %d characters) : '%s'\n", word,
		            static_cast<int>(TA_WATERMARK_MAX_PATH), value);
		return;
	}
	target = value;
}

// Writes text over path (atomically); false when it could not be written.
bool TaWatermarkWriteText(const std::string& path, const std::string& text)
{
	STaOsFile* file = TaOsFileOpen(path.c_str(), e_os_file_write);
	if (file == nullptr)
		return false;
	if (TaOsFileWrite(file, text.data(), text.size()) != text.size())
	{
		// A short write is discarded, not closed, so that the incomplete text never takes the
		// place of the target.
		TaOsFileDiscard(file);
		return false;
	}
	return TaOsFileClose(file);
}

} // namespace

STaWatermarkOptions TaWatermarkParse(int argc, const char* const* argv)
{
	STaWatermarkOptions options;
	int i = 0;
	while (i < argc)
	{
		const char* argument = argv[i];
		if (argument[0] != '-')
		{
			std::printf("Invalid argument '%s'\n", argument);
			++i;
			continue;
		}
		const char* word = argument + 1;
		// Tested before the word is recognised, so an unknown word at the very end is also
		// reported as lacking its argument.
		if (i + 1 >= argc)
		{
			// No line end: this is always the last thing printed.
			std::printf("Missing argument for command %s", word);
			break;
		}
		const char* value = argv[i + 1];
		if (std::strcmp(word, "crc64from") == 0)
			TaWatermarkStorePath(options.Input, word, value);
		else if (std::strcmp(word, "outcpp") == 0)
			TaWatermarkStorePath(options.SourceLine, word, value);
		else if (std::strcmp(word, "outid") == 0)
			TaWatermarkStorePath(options.IdFile, word, value);
		else
		{
			// The value is looked at again as an argument of its own.
			std::printf("Invalid command '%s'\n", word);
			// With "-foo -outid a.txt" only "-foo" is skipped, and "-outid" still gets its path.
			++i;
			continue;
		}
		i += 2;
	}
	return options;
}

bool TaWatermarkComputeId(const std::string& input, uint64_t& id)
{
	id = 0;
	if (input.empty())
		return true;
	STaOsFile* file = TaOsFileOpen(input.c_str(), e_os_file_read);
	if (file == nullptr)
	{
		// Saved at once, because a later library call may change errno.
		const int error = errno;
		std::printf("Unable to read input file '%s' (%s)\n", input.c_str(), std::strerror(error));
		return false;
	}
	// Stays -1 when seeking or telling fails, which skips the read and ends in the message below.
	int64_t size = -1;
	if (TaOsFileSeek(file, 0, e_os_seek_end))
		size = TaOsFileTell(file);
	bool read = false;
	if (size >= 0 && TaOsFileSeek(file, 0, e_os_seek_start))
	{
		const size_t n = static_cast<size_t>(size);
		// malloc(0) may return null, which would look like a failed allocation; asking for one
		// byte lets an empty file through.
		void* data = std::malloc(n > 0 ? n : 1);
		if (data != nullptr && TaOsFileRead(file, data, n) == n)
		{
			id = CreateCrc64(data, n);
			read = true;
		}
		std::free(data);
	}
	TaOsFileClose(file);
	if (!read)
		std::printf("Unable to read input file '%s'\n", input.c_str());
	return read;
}

std::string TaWatermarkSourceLine(uint64_t id)
{
	// The longest text is 46 characters (28 before the digits, 16 digits, ';' and the line feed)
	// plus the terminator.
	char line[64];
	std::snprintf(line, sizeof(line), "long long _iWaterMarkId = 0x%016" PRIx64 ";\n", id);
	return line;
}

std::string TaWatermarkIdFileText(uint64_t id)
{
	// Swapped in a copy, as both orders are printed: 0x0102030405060708 gives BE=0102030405060708
	// and LE=0807060504030201.
	uint64_t swapped = id;
	TaSwapEndian(swapped);
	char text[64];
	std::snprintf(text, sizeof(text), "BE=%016" PRIx64 "\nLE=%016" PRIx64 "\n", id, swapped);
	return text;
}

bool TaWatermarkRefusesOutputs(const STaWatermarkOptions& options)
{
	if (options.Input.empty())
		return false;
	bool refused = false;
	for (const std::string* output : {&options.SourceLine, &options.IdFile})
	{
		if (!output->empty() && TaOsIsSameFile(options.Input.c_str(), output->c_str()))
		{
			std::printf("Error : Output file %s is also an input file !\n", output->c_str());
			refused = true;
		}
	}
	return refused;
}

bool TaWatermarkWriteOutputs(const STaWatermarkOptions& options, uint64_t id)
{
	// The outputs are independent: when the first fails, the second is still written, and the
	// answer is false.
	bool ok = true;
	if (!options.SourceLine.empty() && !TaWatermarkWriteText(options.SourceLine, TaWatermarkSourceLine(id)))
	{
		std::printf("Unable to write file '%s'\n", options.SourceLine.c_str());
		ok = false;
	}
	if (!options.IdFile.empty() && !TaWatermarkWriteText(options.IdFile, TaWatermarkIdFileText(id)))
	{
		std::printf("Unable to write file '%s'\n", options.IdFile.c_str());
		ok = false;
	}
	return ok;
}
