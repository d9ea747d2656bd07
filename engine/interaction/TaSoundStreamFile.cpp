/*
 * Reads a stream's file through the uncached file system, with the file handle as the only state.
 * Open must succeed before StartRead can, and Close may be called at any time, even twice.
 */
#include "interaction/TaSoundStreamFile.h"

#include <climits>

#include "files/TaFileSystemUnCached.h"

CTaSoundStreamFileUnCached::~CTaSoundStreamFileUnCached() { Close(); }

bool CTaSoundStreamFileUnCached::Open(const char* path)
{
    Close();
    if (!path)
        return false;
    return CTaFileSystemUnCached::Open(m_file, TTaString<char>(path), e_file_system_open_mode_read_binary, false) ==
               e_file_system_error_none &&
           m_file;
}

uint32_t CTaSoundStreamFileUnCached::GetSize()
{
    const int size = CTaFileSystemUnCached::GetSize(m_file);
    // A negative size would become a huge unsigned one, so it is reported as 0.
    return size > 0 ? uint32_t(size) : 0;
}

ETaSoundStreamRead CTaSoundStreamFileUnCached::StartRead(uint32_t offset, void* buffer, uint32_t bytes)
{
    // The file system takes int values, so larger ones are refused before the casts can turn them
    // negative.
    if (!m_file || offset > uint32_t(INT_MAX) || bytes > uint32_t(INT_MAX) ||
        !CTaFileSystemUnCached::SeekFromStart(m_file, int(offset)))
        return TA_SOUND_STREAM_READ_ERROR;
    return CTaFileSystemUnCached::AsyncRead(m_file, buffer, int(bytes)) == e_file_system_error_none
               ? TA_SOUND_STREAM_READ_DONE
               : TA_SOUND_STREAM_READ_ERROR;
}

void CTaSoundStreamFileUnCached::Close()
{
    if (m_file)
        CTaFileSystemUnCached::Close(m_file);
    m_file = nullptr;
}
