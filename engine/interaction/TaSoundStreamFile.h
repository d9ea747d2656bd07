// CTaSoundStreamFile: where a streamed voice reads its WAV file, by positioned
// reads that may complete later. The engine's own reader goes through the
// uncached file system (so a stream's engine path reaches the system as
// every engine path does) and completes every read at once; tests put in
// readers that answer "pending", "incomplete" and errors
// (CTaSoundDriver::SetStreamFileFactory).
#pragma once

#include <cstdint>

class CTaFileHandle;

enum ETaSoundStreamRead : int32_t
{
    TA_SOUND_STREAM_READ_DONE = 0,
    TA_SOUND_STREAM_READ_PENDING = 1,     // StartRead: it completes later
    TA_SOUND_STREAM_READ_INCOMPLETE = 2,  // PollRead: not yet
    TA_SOUND_STREAM_READ_ERROR = 3,
};

class CTaSoundStreamFile
{
public:
    virtual ~CTaSoundStreamFile() = default;

    // Opens an existing file for reading; false when it cannot.
    virtual bool Open(const char* path) = 0;
    virtual bool IsOpen() const = 0;
    // The file's size in bytes.
    virtual uint32_t GetSize() = 0;
    // Starts reading `bytes` bytes at `offset` into `buffer`, which stays
    // alive until the read is done or cancelled: done, pending or error.
    virtual ETaSoundStreamRead StartRead(uint32_t offset, void* buffer, uint32_t bytes) = 0;
    // The read started last: done, incomplete or error.
    virtual ETaSoundStreamRead PollRead() = 0;
    // Drops a read in progress.
    virtual void Cancel() = 0;
    virtual void Close() = 0;
};

class CTaSoundStreamFileUnCached : public CTaSoundStreamFile
{
public:
    ~CTaSoundStreamFileUnCached() override;

    bool Open(const char* path) override;
    bool IsOpen() const override { return m_file != nullptr; }
    uint32_t GetSize() override;
    ETaSoundStreamRead StartRead(uint32_t offset, void* buffer, uint32_t bytes) override;
    ETaSoundStreamRead PollRead() override { return TA_SOUND_STREAM_READ_DONE; }
    void Cancel() override {}
    void Close() override;

private:
    CTaFileHandle* m_file = nullptr;
};
