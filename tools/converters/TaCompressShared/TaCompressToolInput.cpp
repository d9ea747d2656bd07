#include "TaCompressToolInput.h"

#include "platform/os/TaOsFile.h"
#include "platform/os/TaOsMemory.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

STaCompressToolBuffer::~STaCompressToolBuffer()
{
	TaOsFreeLargeBlock(Data, Size);
}

bool STaCompressToolBuffer::Allocate(size_t n)
{
	TaOsFreeLargeBlock(Data, Size);
	Size = n;
	Data = static_cast<uint8_t*>(TaOsAllocateLargeBlock(n));
	return Data != nullptr;
}

ETaCompressToolRead TaCompressToolReadInput(const char* path, const char* work, bool (*sizeFits)(int size),
                                            STaCompressToolBuffer& buffer, int& outSize)
{
	outSize = 0;
	STaOsFile* file = TaOsFileOpen(path, e_os_file_read);
	if (file == nullptr)
	{
		std::printf("Error : Unable to open input file : \"%s\"\n", path);
		return e_compress_tool_read_open_failed;
	}
	int64_t size = -1;
	if (TaOsFileSeek(file, 0, e_os_seek_end))
		size = TaOsFileTell(file);
	if (size < 0 || !TaOsFileSeek(file, 0, e_os_seek_start))
	{
		TaOsFileClose(file);
		std::printf("Error : Unable to read %d bytes from input file : \"%s\" for reading !\n", 0, path);
		return e_compress_tool_read_failed;
	}
	if (size > INT_MAX || (sizeFits != nullptr && !sizeFits(static_cast<int>(size))))
	{
		TaOsFileClose(file);
		std::printf("Error : Input file \"%s\" is too large to %s (%lld bytes) !\n", path, work,
		            static_cast<long long>(size));
		return e_compress_tool_read_failed;
	}
	const int n = static_cast<int>(size);
	const bool read = buffer.Allocate(static_cast<size_t>(n)) &&
	                  TaOsFileRead(file, buffer.Data, static_cast<size_t>(n)) == static_cast<size_t>(n);
	TaOsFileClose(file);
	if (!read)
	{
		std::printf("Error : Unable to read %d bytes from input file : \"%s\" for reading !\n", n, path);
		return e_compress_tool_read_failed;
	}
	outSize = n;
	return e_compress_tool_read_ok;
}

bool TaCompressToolRefuseSameFile(const char* input, const char* output)
{
	if (!TaOsIsSameFile(input, output))
		return false;
	std::printf("Error : Output file %s is also an input file !\n", output);
	return true;
}
