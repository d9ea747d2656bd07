/*
 * Runs the socket layer over the loopback address, with a listener and a client in one process.
 * Listening on port 0 lets the system pick a free port, which comes back through the last argument
 * and is what the client connects to. Waits take a limit in milliseconds, and each outcome is told
 * apart by its result value: data, a closed peer, a time-out, a failed lookup or a refused
 * connection.
 */
#include "platform/os/TaOsSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace TaOsSocketTest
{

TEST(TaOsSocket, ConnectSendReceiveAndClose)
{
    TaOsSocket listener;
    uint16_t port = 0;
    ASSERT_EQ(TaOsSocketListen("127.0.0.1", 0, listener, port), ETaOsSocketResult::ok);
    ASSERT_NE(port, 0);

    // The thread uses the listener by reference, so the listener is closed only after the join
    // below.
    std::thread server([&]() {
        TaOsSocket client;
        if (TaOsSocketAccept(listener, 5000, client) != ETaOsSocketResult::ok)
            return;
        char buffer[16];
        size_t got = 0;
        if (TaOsSocketReceive(client, buffer, sizeof(buffer), 5000, got) == ETaOsSocketResult::ok)
            TaOsSocketSend(client, buffer, got, 5000); // echo once, then close
        TaOsSocketClose(client);
    });

    TaOsSocket socket;
    ASSERT_EQ(TaOsSocketConnect("127.0.0.1", port, 5000, socket), ETaOsSocketResult::ok);
    ASSERT_EQ(TaOsSocketSend(socket, "ping", 4, 5000), ETaOsSocketResult::ok);
    std::string answer;
    char buffer[16];
    size_t got = 0;
    ETaOsSocketResult result;
    // TCP keeps no message boundaries, so the four bytes may come in several pieces. The loop
    // gathers them until the server closes its end, which is the result expected after it.
    while ((result = TaOsSocketReceive(socket, buffer, sizeof(buffer), 5000, got)) == ETaOsSocketResult::ok)
        answer.append(buffer, got);
    EXPECT_EQ(result, ETaOsSocketResult::closed);
    EXPECT_EQ(answer, "ping");
    TaOsSocketClose(socket);
    EXPECT_EQ(socket, TA_OS_INVALID_SOCKET);
    server.join();
    TaOsSocketClose(listener);
}

TEST(TaOsSocket, WaitsTimeOut)
{
    TaOsSocket listener;
    uint16_t port = 0;
    ASSERT_EQ(TaOsSocketListen("127.0.0.1", 0, listener, port), ETaOsSocketResult::ok);
    TaOsSocket client;
    EXPECT_EQ(TaOsSocketAccept(listener, 20, client), ETaOsSocketResult::timedOut);

    // The connection is queued by the kernel; the peer never sends.
    TaOsSocket socket;
    ASSERT_EQ(TaOsSocketConnect("127.0.0.1", port, 5000, socket), ETaOsSocketResult::ok);
    char buffer[4];
    size_t got = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TaOsSocketReceive(socket, buffer, sizeof(buffer), 50, got), ETaOsSocketResult::timedOut);
    // Ten milliseconds less than the limit asked for, so coarse timer rounding does not fail the
    // test, while a receive that returns at once still does.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    TaOsSocketClose(socket);
    TaOsSocketClose(listener);
}

TEST(TaOsSocket, FailuresAreReported)
{
    TaOsSocket socket;
    EXPECT_EQ(TaOsSocketConnect("", 80, 100, socket), ETaOsSocketResult::lookupFailed);
    // The top-level name "invalid" is reserved and never resolves, so this fails in the lookup and
    // not in the connection.
    EXPECT_EQ(TaOsSocketConnect("no-such-host.invalid", 80, 100, socket), ETaOsSocketResult::lookupFailed);

    // A port that was just free: nobody listens there.
    TaOsSocket listener;
    uint16_t port = 0;
    ASSERT_EQ(TaOsSocketListen("127.0.0.1", 0, listener, port), ETaOsSocketResult::ok);
    TaOsSocketClose(listener);
    int32_t error = 0;
    // The name lookup succeeds here and the connection itself fails, so the system's error code is
    // handed back too and the socket stays invalid.
    EXPECT_EQ(TaOsSocketConnect("127.0.0.1", port, 1000, socket, &error), ETaOsSocketResult::connectFailed);
    EXPECT_NE(error, 0);
    EXPECT_EQ(socket, TA_OS_INVALID_SOCKET);
    EXPECT_EQ(TaOsSocketListen("not an address", 0, listener, port), ETaOsSocketResult::lookupFailed);
}

} // namespace TaOsSocketTest
