#pragma once
/*
    TCP sockets on POSIX with time-outs on every wait. A socket is a small integer
    handle (-1 when none). Every socket is non-blocking underneath: connect, accept,
    send and receive wait in poll() for at most the time they are given, so a peer
    that stalls never holds the caller for ever. Sending never raises SIGPIPE.
*/

#include <cstddef>
#include <cstdint>
#include <string>

using TaOsSocket = int32_t;
constexpr TaOsSocket TA_OS_INVALID_SOCKET = -1;

enum class ETaOsSocketResult : int32_t
{
    ok = 0,
    lookupFailed,  // the host name could not be resolved
    socketFailed,  // no socket could be created
    connectFailed, // every address refused or failed
    timedOut,      // the wait ran out
    closed,        // the peer closed the connection (receive: nothing more will come)
    failed,        // any other error (see errorCode where given)
};

// Resolves host (a name or a numeric IPv4/IPv6 address) and connects a TCP stream
// to port, trying the addresses in the resolver's order; each try waits at most
// timeoutMs. errorCode (optional) receives the errno value of the last failure.
ETaOsSocketResult TaOsSocketConnect(const char* host, uint16_t port, int32_t timeoutMs,
                                    TaOsSocket& socket, int32_t* errorCode = nullptr);

// Sends every byte, waiting at most timeoutMs each time the peer is not ready to take more.
ETaOsSocketResult TaOsSocketSend(TaOsSocket socket, const void* data, size_t size, int32_t timeoutMs);

// Receives what has arrived, up to capacity bytes, waiting at most timeoutMs for the
// first byte. ok with received > 0, closed when the peer ended the stream, timedOut.
ETaOsSocketResult TaOsSocketReceive(TaOsSocket socket, void* buffer, size_t capacity,
                                    int32_t timeoutMs, size_t& received);

// Listens on a numeric address ("127.0.0.1", "::1", "0.0.0.0") and port; port 0
// takes any free port, which boundPort then gives.
ETaOsSocketResult TaOsSocketListen(const char* address, uint16_t port, TaOsSocket& socket,
                                   uint16_t& boundPort);

// Waits at most timeoutMs for a connection on a listening socket.
ETaOsSocketResult TaOsSocketAccept(TaOsSocket listener, int32_t timeoutMs, TaOsSocket& client);

// Ends the sending direction; the peer then receives the end of the stream.
void TaOsSocketShutdownSend(TaOsSocket socket);

// Closes the socket and sets it to TA_OS_INVALID_SOCKET; an invalid socket is ignored.
void TaOsSocketClose(TaOsSocket& socket);
