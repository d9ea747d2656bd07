#pragma once
/*
    TaDownloadFile: fetches one file from a plain HTTP/1.0 server into the caller's
    buffer (the resource manager's web item source). Progress and failures are
    printed on standard output. Only a "200" answer is taken as the file; a body
    larger than the buffer is a failure, never a truncation; every wait has a
    time-out and the whole download a time limit, so a stalling server cannot hold
    the caller. Blocking, on the calling thread; memory: the answer's header plus at
    most the buffer size.
*/

#include <cstdint>

// Port and time limits of a download. The defaults serve the engine's own calls.
struct STaDownloadSettings
{
    uint16_t port = 80;
    int32_t connectTimeoutMs = 10000; // per address tried
    int32_t receiveTimeoutMs = 15000; // longest silence of the server (and longest wait to send)
    int32_t totalTimeoutMs = 60000;   // the whole exchange, from the request on
    uint32_t maxHeaderBytes = 65536;  // an answer without the blank line within this many bytes fails
};

// GET path from serverName with the default settings (port 80). True, with the body
// in buffer and its length in outSize, when the server answered 200 with a body of
// at most bufferSize bytes (and, when it sent a Content-Length, exactly that many).
// A server name or path holding a blank, CR, LF or another control character is
// refused before anything is sent.
bool TaDownloadFile(const char* serverName, const char* path, void* buffer, uint32_t bufferSize,
                    uint32_t& outSize);
bool TaDownloadFile(const char* serverName, const char* path, void* buffer, uint32_t bufferSize,
                    uint32_t& outSize, const STaDownloadSettings& settings);
