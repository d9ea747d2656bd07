/*
 * Moves one block of bytes between memory and a file, in pieces small enough for the file layer's
 * int counts. Both directions check their arguments, open a handle, loop over the pieces and end
 * the handle on each path after a successful open. Saving ends it in one of two ways, and that
 * choice decides whether the old file survives.
 */
#include "app/api/TaSaveGame.h"

#include <climits>
#include <cstdint>

#include "files/TaFileSystemUnCached.h"

namespace
{
// The file layer moves at most INT_MAX bytes a call.
constexpr unsigned int kSaveGameMaxChunk = static_cast<unsigned int>(INT_MAX);
} // namespace

bool TaSaveGame::Save(const char* path, const void* data, unsigned int size)
{
    // Null data is fine with size 0, which saves an empty file.
    if (!path || (size > 0 && !data))
        return false;
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, TTaString<char>(path), e_file_system_open_mode_write_binary, false) !=
            e_file_system_error_none ||
        !handle)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (unsigned int done = 0; done < size;)
    {
        // For 3000000000 bytes the pieces are 2147483647 and 852516353.
        const int chunk = static_cast<int>(size - done < kSaveGameMaxChunk ? size - done : kSaveGameMaxChunk);
        if (CTaFileSystemUnCached::Write(handle, bytes + done, chunk) != chunk)
        {
            // Not Close, which would put the partial file in place of the old one.
            CTaFileSystemUnCached::Discard(handle);
            return false;
        }
        done += static_cast<unsigned int>(chunk);
    }
    return CTaFileSystemUnCached::Close(handle) == e_file_system_error_none;
}

bool TaSaveGame::Load(const char* path, void* buffer, unsigned int size, unsigned int& read)
{
    if (!path || (size > 0 && !buffer))
        return false;
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, TTaString<char>(path), e_file_system_open_mode_read_binary, false) !=
            e_file_system_error_none ||
        !handle)
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    unsigned int done = 0;
    while (done < size)
    {
        const int chunk = static_cast<int>(size - done < kSaveGameMaxChunk ? size - done : kSaveGameMaxChunk);
        const int got = CTaFileSystemUnCached::Read(handle, bytes + done, chunk);
        // End of file and read error both stop here; the buffer may already be partly filled.
        if (got <= 0)
            break;
        done += static_cast<unsigned int>(got);
    }
    CTaFileSystemUnCached::Close(handle);
    // One block of `size` bytes: whole or not at all, as the count of blocks.
    read = (size > 0 && done == size) ? 1u : 0u;
    return true;
}
