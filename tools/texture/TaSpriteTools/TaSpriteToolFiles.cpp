#include "TaSpriteTools/TaSpriteToolFiles.h"

#include "files/TaFile.h"
#include "platform/os/TaOsDirectory.h"
#include "platform/os/TaOsFile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{

namespace fs = std::filesystem;

constexpr size_t TA_SPRITE_TOOL_CHUNK = 64 * 1024;

// True when the regular file at systemPath holds exactly size bytes equal to data.
bool TaSpriteToolHoldsBytes(const std::string& systemPath, uintmax_t fileSize, const uint8_t* data, size_t size)
{
	if (fileSize != size)
		return false;
	STaOsFile* file = TaOsFileOpen(systemPath.c_str(), e_os_file_read);
	if (file == nullptr)
		return false;
	std::vector<uint8_t> chunk(TA_SPRITE_TOOL_CHUNK);
	size_t done = 0;
	bool same = true;
	while (same && done < size)
	{
		const size_t want = size - done < chunk.size() ? size - done : chunk.size();
		same = TaOsFileRead(file, chunk.data(), want) == want && std::memcmp(chunk.data(), data + done, want) == 0;
		done += want;
	}
	// Nothing may follow: the file could have grown since its size was taken.
	uint8_t extra = 0;
	same = same && TaOsFileRead(file, &extra, 1) == 0;
	TaOsFileDiscard(file);
	return same;
}

bool TaSpriteToolWriteAll(const char* path, ETaOsFileMode mode, const uint8_t* data, size_t size)
{
	STaOsFile* file = TaOsFileOpen(path, mode);
	if (file == nullptr)
		return false;
	if (size > 0 && TaOsFileWrite(file, data, size) != size)
	{
		TaOsFileDiscard(file);
		return false;
	}
	return TaOsFileClose(file);
}

} // namespace

STaSpriteToolBytes::~STaSpriteToolBytes() { std::free(Data); }

ETaSpriteToolRead TaSpriteToolReadImage(const TTaString<char>& path, STaSpriteToolBytes& out)
{
	CTaFile file;
	if (file.Open(path, e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
		return e_sprite_tool_read_open_failed;
	int size = 0;
	void* data = file.ReadEntireFile(size);
	if (data == nullptr)
		return e_sprite_tool_read_failed;
	std::free(out.Data);
	out.Data = static_cast<uint8_t*>(data);
	out.Size = size;
	return e_sprite_tool_read_ok;
}

bool TaSpriteToolReadRaw(const TTaString<char>& path, std::vector<uint8_t>& out)
{
	out.clear();
	STaOsFile* file = TaOsFileOpen(path.GetText(), e_os_file_read);
	if (file == nullptr)
		return false;
	std::vector<uint8_t> chunk(TA_SPRITE_TOOL_CHUNK);
	while (true)
	{
		const size_t got = TaOsFileRead(file, chunk.data(), chunk.size());
		out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
		if (got < chunk.size())
			break;
	}
	// A short read is the end of the file or an error; only a stream at its end
	// was read whole.
	uint8_t probe = 0;
	const bool ok = TaOsFileRead(file, &probe, 1) == 0;
	TaOsFileDiscard(file);
	return ok;
}

ETaSpriteToolWrite TaSpriteToolWriteOutput(const TTaString<char>& path, const uint8_t* data, size_t size)
{
	const std::string system = TaOsResolvePath(path.GetText());
	std::error_code ec;
	const fs::file_status status = fs::status(system, ec);
	if (!ec && fs::is_directory(status))
		return e_sprite_tool_write_refused;
	if (!ec && fs::is_regular_file(status))
	{
		const uintmax_t fileSize = fs::file_size(system, ec);
		if (!ec && TaSpriteToolHoldsBytes(system, fileSize, data, size))
			return e_sprite_tool_write_unchanged;
		if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
			return e_sprite_tool_write_refused;
	}
	// The writing layer writes a device or FIFO in place and replaces anything
	// else through a temporary file.
	return TaSpriteToolWriteAll(path.GetText(), e_os_file_write, data, size) ? e_sprite_tool_write_written
	                                                                          : e_sprite_tool_write_failed;
}

bool TaSpriteToolIsSameFile(const TTaString<char>& a, const TTaString<char>& b)
{
	return TaOsIsSameFile(a.GetText(), b.GetText());
}
