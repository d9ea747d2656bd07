/*
 * Tests TaDownloadFile against a small HTTP server that runs in a thread of the test process. A
 * test fills in the server's public fields, then calls Download, which starts the thread, runs the
 * client with stdout captured, joins the thread and returns everything the call left behind. The
 * plain fields carry no lock: they must be set before Start, and what the thread writes may be
 * read only after Join. Most cases vary the canned answer; the others vary the time limits, the
 * path or the host.
 */
#include "support/TaTestSupport.h"
#include "files/TaDownload.h"

#include "platform/os/TaOsSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace TaDownloadTest
{

// A one-connection HTTP server on 127.0.0.1: reads the request, then sends the
// canned answer in pieces (optionally pausing between them), then closes; or
// stalls, keeping the connection open without a word until the test ends.
class CTestServer
{
public:
    std::string answer;
    // Small pieces make the client assemble header and body from several receives.
    size_t pieceBytes = 0;  // 0: the answer in one piece
    int32_t pauseMs = 0;    // between pieces
    bool stall = false;     // answer nothing and keep the connection open
    // Written by the server thread without a lock, so read it only after Join.
    std::string request;    // what the client sent
    // Set as soon as a connection is accepted, so a test can prove that the client never tried.
    std::atomic<bool> connected{false};

    CTestServer()
    {
        // Port 0 lets the system pick a free port, returned in m_port, so tests running side by
        // side do not collide. Listening starts here and not in the thread, so a client may
        // connect before Serve reaches its accept.
        EXPECT_EQ(TaOsSocketListen("127.0.0.1", 0, m_listener, m_port), ETaOsSocketResult::ok);
    }
    ~CTestServer()
    {
        // The order matters: the flag ends the thread's loops, the join waits for it, and only
        // then may the listener that Serve uses be closed. After a Join, or without a Start, the
        // thread is not joinable and that step is skipped.
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
        TaOsSocketClose(m_listener);
    }
    uint16_t GetPort() const { return m_port; }
    void Start() { m_thread = std::thread(&CTestServer::Serve, this); }
    // Waits for the server to finish its one connection (or to give up on it).
    void Join()
    {
        // The flag cuts short waiting, stalling and sending alike, so call this only after the
        // client has returned.
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void Serve()
    {
        TaOsSocket client;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ta_test_support::kTestWaitLimitMs);
        // Waits in steps of 20 ms so that m_done is noticed soon when no client comes, as in the
        // tests that refuse the path. The deadline ends the wait even if nobody sets the flag.
        while (TaOsSocketAccept(m_listener, 20, client) != ETaOsSocketResult::ok)
            if (m_done || std::chrono::steady_clock::now() > deadline)
                return;
        connected = true;
        char buffer[1024];
        size_t got = 0;
        // A request may arrive in parts, so the whole text collected so far is searched for the
        // blank line that ends the header. A failed receive ends the loop too.
        while (request.find("\r\n\r\n") == std::string::npos &&
               TaOsSocketReceive(client, buffer, sizeof(buffer), ta_test_support::kTestWaitLimitMs, got) == ETaOsSocketResult::ok)
            request.append(buffer, got);
        if (stall)
        {
            // The connection stays open and silent, so the client can end the wait only through
            // its own time-out.
            while (!m_done)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        else
        {
            // An empty answer gives a piece of 0, but then the loop below does not run at all, so
            // it cannot spin without advancing.
            const size_t piece = pieceBytes ? pieceBytes : answer.size();
            for (size_t at = 0; at < answer.size() && !m_done.load(); at += piece)
            {
                // The last piece is cut to what is left: 10 bytes in pieces of 7 go out as 7 and
                // 3.
                size_t count = answer.size() - at < piece ? answer.size() - at : piece;
                if (TaOsSocketSend(client, answer.data() + at, count, ta_test_support::kTestWaitLimitMs) != ETaOsSocketResult::ok)
                    break; // the client gave up: fine
                if (pauseMs)
                    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            }
        }
        // For an answer without Content-Length this close is what marks the end of the body.
        TaOsSocketClose(client);
    }

    TaOsSocket m_listener = TA_OS_INVALID_SOCKET;
    uint16_t m_port = 0;
    // Set by the test thread, polled by the server thread and never reset, so each server object
    // is good for one run.
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

STaDownloadSettings TestSettings(uint16_t port)
{
    STaDownloadSettings settings;
    settings.port = port;
    // Downloads that are meant to succeed get the shared limit; the time-out
    // tests set their own short ones.
    settings.connectTimeoutMs = ta_test_support::kTestWaitLimitMs;
    settings.receiveTimeoutMs = ta_test_support::kTestWaitLimitMs;
    settings.totalTimeoutMs = ta_test_support::kTestWaitLimitMs;
    return settings;
}

// Keeps everything one download left behind, so that the checks can run after the server thread
// has ended.
struct SDownload
{
    bool ok = false;
    uint32_t size = 0;
    std::vector<char> buffer;
    std::string printed;
};

SDownload Download(CTestServer& server, const char* path, uint32_t bufferSize, STaDownloadSettings settings)
{
    SDownload result;
    // At least one byte is allocated so that data() has storage behind it even for a size of 0;
    // the function is still told the real bufferSize.
    result.buffer.assign(bufferSize ? bufferSize : 1, '?');
    // The server starts before the client call and is joined after it, which makes server.request
    // readable by the caller.
    server.Start();
    ::testing::internal::CaptureStdout();
    result.ok = TaDownloadFile("127.0.0.1", path, result.buffer.data(), bufferSize, result.size, settings);
    result.printed = ::testing::internal::GetCapturedStdout();
    server.Join();
    return result;
}

SDownload Download(CTestServer& server, uint32_t bufferSize)
{
    return Download(server, "/files/data.bin", bufferSize, TestSettings(server.GetPort()));
}

TEST(Download, BodyOfExactlyTheBufferSizeIsAccepted)
{
    CTestServer server;
    const std::string body = "0123456789abcdef";
    server.answer = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\ncontent-length: 16\r\n\r\n" + body;
    // The header is 17 + 40 + 20 + 2 = 79 bytes, the offset expected below. Its closing "\r\n\r\n"
    // covers bytes 75 to 78, and with pieces of 7 a new piece begins at byte 77, right in the
    // middle.
    server.pieceBytes = 7; // arrives in several pieces, the blank line split across two
    SDownload result = Download(server, 16);
    EXPECT_TRUE(result.ok) << result.printed;
    EXPECT_EQ(result.size, 16u);
    EXPECT_EQ(std::string(result.buffer.data(), 16), body);
    EXPECT_EQ(server.request, "GET /files/data.bin HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_NE(result.printed.find("\nNow connected to 127.0.0.1 via port "), std::string::npos);
    EXPECT_NE(result.printed.find("\n\nFile starts at offset 79\n"), std::string::npos) << result.printed;
}

TEST(Download, OneByteMoreThanTheBufferIsRefused)
{
    CTestServer server;
    // 17 bytes for a buffer of 16, with no Content-Length to announce it, so the excess shows only
    // as the body arrives. The reported size must be 0, not the 16 bytes that would have fitted.
    server.answer = "HTTP/1.0 200 OK\r\n\r\n0123456789abcdefX";
    SDownload result = Download(server, 16);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.size, 0u);
}

TEST(Download, EmptyBodyIsAFileOfNoBytes)
{
    CTestServer server;
    server.answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    SDownload result = Download(server, 16);
    // Success with size 0: callers must look at the return value, as the size alone cannot tell an
    // empty file from a failure.
    EXPECT_TRUE(result.ok) << result.printed;
    EXPECT_EQ(result.size, 0u);
}

TEST(Download, OnlyStatus200IsAFile)
{
    // "2000" guards against comparing only the first three digits, "SMTP 200" against ignoring the
    // protocol name, and the 302 shows that a redirect is not followed.
    const char* answers[] = {
        "HTTP/1.0 404 Not Found\r\n\r\nmissing",
        "HTTP/1.0 500 Internal Server Error\r\n\r\noops",
        "HTTP/1.0 302 Found\r\nLocation: /elsewhere\r\n\r\n",
        "HTTP/1.0 2000 OK\r\n\r\nx",
        "SMTP 200 OK\r\n\r\nx",
        "garbage\r\n\r\n",
    };
    for (const char* answer : answers)
    {
        // A server handles a single connection, so each answer needs its own.
        CTestServer server;
        server.answer = answer;
        SDownload result = Download(server, 64);
        EXPECT_FALSE(result.ok) << answer;
        EXPECT_EQ(result.size, 0u) << answer;
    }
}

TEST(Download, AnswerWithoutBlankLineAfterTheHeaderFails)
{
    CTestServer server;
    // Only single line ends occur, so no point marks where the body begins, even though the status
    // is 200.
    server.answer = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nbody without a blank line";
    SDownload result = Download(server, 256);
    EXPECT_FALSE(result.ok);
}

TEST(Download, BodyShorterThanItsContentLengthFails)
{
    CTestServer server;
    // Ten bytes are promised and five arrive before the close; a truncated file must not pass as
    // complete.
    server.answer = "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n12345";
    SDownload result = Download(server, 64);
    EXPECT_FALSE(result.ok);
}

TEST(Download, ChunkedBodyIsRefused)
{
    CTestServer server;
    // Stored as it comes, the file would contain the chunk sizes "5" and "0" along with "hello".
    server.answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n";
    SDownload result = Download(server, 64);
    EXPECT_FALSE(result.ok);
}

TEST(Download, StallingServerTimesOut)
{
    CTestServer server;
    server.stall = true;
    STaDownloadSettings settings = TestSettings(server.GetPort());
    // Only this limit is shortened, so the silent server has to trip the receive time-out and not
    // one of the others.
    settings.receiveTimeoutMs = 150;
    SDownload result = Download(server, "/slow", 64, settings);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.printed.find("timed out"), std::string::npos) << result.printed;
}

TEST(Download, TricklingServerHitsTheTotalLimit)
{
    CTestServer server;
    server.answer = "HTTP/1.0 200 OK\r\n\r\n" + std::string(200, 'x');
    server.pieceBytes = 1;
    // The 219 bytes take at least 2190 ms at 10 ms each, against a total of 300 ms. Each single
    // wait stays far below the 1000 ms receive limit, so a check per receive alone would let this
    // run on.
    server.pauseMs = 10; // every byte in time, the whole far too slow
    STaDownloadSettings settings = TestSettings(server.GetPort());
    settings.receiveTimeoutMs = 1000;
    settings.totalTimeoutMs = 300;
    SDownload result = Download(server, "/trickle", 4096, settings);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.printed.find("timed out"), std::string::npos) << result.printed;
}

TEST(Download, PathWithLineBreakIsRefusedBeforeConnecting)
{
    // A line break would end the request line early and a space would split it into extra fields;
    // the empty path leaves it without a target.
    const char* paths[] = {"/a\r\nX-Injected: 1", "/a\nb", "/a\rb", "/a b", ""};
    for (const char* path : paths)
    {
        CTestServer server;
        server.answer = "HTTP/1.0 200 OK\r\n\r\nx";
        SDownload result = Download(server, path, 64, TestSettings(server.GetPort()));
        EXPECT_FALSE(result.ok) << path;
        EXPECT_FALSE(server.connected) << path;
    }
    // Starts at 7 so that the final check proves a refused call sets the size to 0 itself.
    uint32_t size = 7;
    char buffer[4];
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(TaDownloadFile("host\r\nX: y", "/a", buffer, sizeof(buffer), size));
    EXPECT_FALSE(TaDownloadFile(nullptr, "/a", buffer, sizeof(buffer), size));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(size, 0u);
}

TEST(Download, UnknownHostAndClosedPortFail)
{
    uint32_t size = 0;
    char buffer[4];
    ::testing::internal::CaptureStdout();
    // The .invalid domain is reserved and does not resolve, so the failure comes from the name
    // lookup, before any connect.
    EXPECT_FALSE(TaDownloadFile("no-such-host.invalid", "/a", buffer, sizeof(buffer), size));
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("\ngethostbyname() failed"), std::string::npos) << printed;

    // Listening briefly and closing again yields a port number that nobody is listening on.
    TaOsSocket listener;
    uint16_t port = 0;
    ASSERT_EQ(TaOsSocketListen("127.0.0.1", 0, listener, port), ETaOsSocketResult::ok);
    TaOsSocketClose(listener);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(TaDownloadFile("127.0.0.1", "/a", buffer, sizeof(buffer), size, TestSettings(port)));
    printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("\nconnect() failed"), std::string::npos) << printed;
}

} // namespace TaDownloadTest
