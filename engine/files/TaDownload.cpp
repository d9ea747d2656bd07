/*
 * Fetches one file over plain HTTP by sending a single GET and collecting the whole answer in
 * memory until the server closes the stream. The short form of TaDownloadFile forwards to the long
 * one, which checks its texts, connects, sends, receives under a deadline and only then judges the
 * answer. The helpers parse the collected header: status first, then the declared length and the
 * transfer encoding. The caller's buffer is written only after every check has passed, so a failed
 * download leaves it untouched and outSize at 0.
 */
#include "files/TaDownload.h"

#include "platform/os/TaOsSocket.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace TaDownloadDetail
{

// Flushes after each message so that progress is visible while a later socket call blocks.
void Print(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Text that goes into the request line or the Host header: no blanks, no control characters.
bool IsSafeRequestText(const char* text)
{
    if (!text || !*text)
        return false;
    // Reading the bytes as unsigned keeps values from 0x80 up out of the control range, so
    // non-ASCII bytes pass.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (*c <= 0x20 || *c == 0x7F)
            return false;
    return true;
}

// Folds ASCII letters only, whatever the locale. It stops at the first difference but not at a
// terminator, so both texts must be readable up to that point.
bool EqualsNoCase(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// The status code of "HTTP/x.y NNN reason"; -1 when the line is not of that shape.
int32_t ParseStatus(const std::string& header)
{
    if (header.compare(0, 5, "HTTP/") != 0)
        return -1;
    size_t space = header.find(' ');
    // Three digits must fit after the blank: in "HTTP/1.0 200" the blank is at 8 and the size is
    // 12, which just passes.
    if (space == std::string::npos || space + 4 > header.size())
        return -1;
    const char* code = header.data() + space + 1;
    for (int i = 0; i < 3; ++i)
        if (code[i] < '0' || code[i] > '9')
            return -1;
    // A header that ends right after the digits counts as a finished line; a fourth digit, as in
    // "2000", is refused.
    char after = space + 4 < header.size() ? header[space + 4] : '\r';
    if (after != ' ' && after != '\r')
        return -1;
    return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

// The value of a header field (name without the colon, any case), blanks trimmed;
// false when the header has no such field.
bool FindField(const std::string& header, const char* name, std::string& value)
{
    const size_t nameLength = std::strlen(name);
    // Starting at the first line break skips the status line. The first matching field wins.
    size_t line = header.find("\r\n");
    while (line != std::string::npos && line + 2 < header.size())
    {
        size_t start = line + 2;
        size_t end = header.find("\r\n", start);
        if (end == std::string::npos)
            end = header.size();
        // The length test comes first, so the colon lookup and the name comparison stay inside the
        // line.
        if (end - start > nameLength && header[start + nameLength] == ':' &&
            EqualsNoCase(header.data() + start, name, nameLength))
        {
            size_t first = start + nameLength + 1;
            size_t last = end;
            while (first < last && (header[first] == ' ' || header[first] == '\t'))
                ++first;
            while (last > first && (header[last - 1] == ' ' || header[last - 1] == '\t'))
                --last;
            value = header.substr(first, last - first);
            return true;
        }
        line = end;
    }
    return false;
}

// The Content-Length value: -1 when absent, -2 when malformed.
int64_t ParseContentLength(const std::string& header)
{
    std::string text;
    if (!FindField(header, "Content-Length", text))
        return -1;
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "12a", "-5", an empty value and one too big for 64
    // bits all give -2.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty() || value < 0)
        return -2;
    return value;
}

} // namespace TaDownloadDetail

bool TaDownloadFile(const char* serverName, const char* path, void* buffer, uint32_t bufferSize,
                    uint32_t& outSize)
{
    return TaDownloadFile(serverName, path, buffer, bufferSize, outSize, STaDownloadSettings());
}

bool TaDownloadFile(const char* serverName, const char* path, void* buffer, uint32_t bufferSize,
                    uint32_t& outSize, const STaDownloadSettings& settings)
{
    using namespace TaDownloadDetail;
    using Clock = std::chrono::steady_clock;
    // Set before the first check, so each failing return reports a length of 0.
    outSize = 0;

    // The path and the name go verbatim into the request: a CR or LF would let a
    // caller's text add header lines or a second request.
    if (!IsSafeRequestText(serverName))
    {
        Print("\nInvalid server name");
        return false;
    }
    if (!IsSafeRequestText(path))
    {
        Print("\nInvalid character in path");
        return false;
    }

    TaOsSocket socket = TA_OS_INVALID_SOCKET;
    ETaOsSocketResult connected = TaOsSocketConnect(serverName, settings.port, settings.connectTimeoutMs, socket);
    // Lookup failure is tested first because the success message below holds for each of the other
    // results.
    if (connected == ETaOsSocketResult::lookupFailed)
    {
        Print("\ngethostbyname() failed");
        return false;
    }
    Print(std::string("\nHost lookup succeeded for ") + serverName);
    if (connected == ETaOsSocketResult::socketFailed)
    {
        Print("\nsocket() failed");
        return false;
    }
    if (connected != ETaOsSocketResult::ok)
    {
        Print("\nconnect() failed");
        return false;
    }
    Print(std::string("\nNow connected to ") + serverName + " via port " + std::to_string(settings.port));

    // An HTTP/1.0 request that does not ask for keep-alive lets the end of the stream mark the end
    // of the body, which the receive loop relies on.
    std::string request = std::string("GET ") + path + " HTTP/1.0\r\nHost: " + serverName + "\r\n\r\n";
    Print("\nHTTP request constructed successfully:\n" + request);
    if (TaOsSocketSend(socket, request.data(), request.size(), settings.receiveTimeoutMs) != ETaOsSocketResult::ok)
    {
        Print("send() failed");
        TaOsSocketClose(socket);
        return false;
    }
    Print("Successfully sent HTTP request to the server");
    Print("\nWaiting for download to complete");

    // Receive until the server closes the stream. The answer never grows beyond its
    // header plus the buffer size plus one byte (enough to know it does not fit).
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(settings.totalTimeoutMs);
    std::string response;
    size_t bodyOffset = std::string::npos;
    bool ok = true;
    char chunk[16384];
    for (;;)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
        {
            Print("\nDownload timed out");
            ok = false;
            break;
        }
        // Waits for the shorter of the silence limit and the time left: with the defaults, 50
        // seconds in, 10000 ms rather than 15000.
        int32_t wait = settings.receiveTimeoutMs < left ? settings.receiveTimeoutMs : static_cast<int32_t>(left);
        size_t got = 0;
        ETaOsSocketResult received = TaOsSocketReceive(socket, chunk, sizeof(chunk), wait, got);
        // A close is the normal end and leaves ok true; whether the answer is complete is decided
        // after the loop.
        if (received == ETaOsSocketResult::closed)
            break;
        if (received == ETaOsSocketResult::timedOut)
        {
            Print("\nDownload timed out");
            ok = false;
            break;
        }
        if (received != ETaOsSocketResult::ok)
        {
            Print("\nrecv() failed");
            ok = false;
            break;
        }
        // Steps back three bytes so that a blank line split between two chunks is found: with 100
        // bytes held, the search starts at 97.
        size_t searchFrom = response.size() >= 3 ? response.size() - 3 : 0;
        response.append(chunk, got);
        if (bodyOffset == std::string::npos)
        {
            size_t blank = response.find("\r\n\r\n", searchFrom);
            if (blank != std::string::npos)
                bodyOffset = blank + 4;
            else if (response.size() > settings.maxHeaderBytes)
            {
                Print("\nNo end of header in the answer");
                ok = false;
                break;
            }
        }
        // Also runs in the pass that finds the blank line, since that chunk may already carry body
        // bytes.
        if (bodyOffset != std::string::npos && response.size() - bodyOffset > bufferSize)
        {
            Print("\nFile larger than the buffer");
            ok = false;
            break;
        }
    }
    TaOsSocketClose(socket);
    if (!ok)
        return false;

    // Reached when the server closes before finishing its header.
    if (bodyOffset == std::string::npos)
    {
        Print("\nNo end of header in the answer");
        return false;
    }
    const std::string header = response.substr(0, bodyOffset);
    const int32_t status = ParseStatus(header);
    // Anything but 200 fails, redirects included; none is followed.
    if (status != 200)
    {
        Print("\nServer answered with status " + (status < 0 ? std::string("(none)") : std::to_string(status)));
        return false;
    }

    char offsetLine[64];
    std::snprintf(offsetLine, sizeof(offsetLine), "\n\nFile starts at offset %d\n", static_cast<int>(bodyOffset));
    Print(offsetLine);
    Print("\nInitial response from server:\n" + header);

    const size_t bodyLength = response.size() - bodyOffset;
    const int64_t declared = ParseContentLength(header);
    // Without a Content-Length (-1) the close alone ends the body; otherwise a count that is short
    // or long by even one byte fails.
    if (declared == -2 || (declared >= 0 && static_cast<uint64_t>(declared) != bodyLength))
    {
        Print("\nIncomplete download");
        return false;
    }
    // The request is HTTP/1.0: a chunked or otherwise encoded body is not the file's bytes.
    std::string encoding;
    // Nine characters take in the terminator of "identity", so a longer value such as "identityx"
    // does not match.
    if (FindField(header, "Transfer-Encoding", encoding) && !EqualsNoCase(encoding.c_str(), "identity", 9))
    {
        Print("\nUnsupported transfer encoding");
        return false;
    }
    // A null buffer is accepted only for an empty body. The size bound also makes the 32-bit cast
    // below lossless.
    if (bodyLength > bufferSize || (bodyLength > 0 && !buffer))
        return false;
    if (bodyLength > 0)
        std::memcpy(buffer, response.data() + bodyOffset, bodyLength);
    outSize = static_cast<uint32_t>(bodyLength);
    return true;
}
