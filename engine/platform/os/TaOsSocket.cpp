/*
 * Opens, uses and closes TCP sockets on POSIX with a time limit on each wait. The sockets made
 * here are non-blocking: a call is tried first, and when the kernel says it would block, the code
 * sleeps in poll() and tries again. Connect and listen hand out a descriptor on success and the
 * invalid value otherwise; accept draws client sockets from a listener. The caller owns each
 * descriptor until it closes it. No state is shared between calls, and system errors come back as
 * result codes.
 */
#include "platform/os/TaOsSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TaOsSocketDetail
{

// Waits for the events on one socket. 1 ready, 0 timed out, -1 error.
int WaitFor(int fd, short events, int32_t timeoutMs)
{
    // An error or hang-up on the socket also makes poll() return 1, even if it was not asked for,
    // so ready only means that the next call will not block. Callers learn the real outcome by
    // repeating their call or reading SO_ERROR.
    pollfd entry = {fd, events, 0};
    for (;;)
    {
        int rc = poll(&entry, 1, timeoutMs < 0 ? -1 : timeoutMs);
        if (rc < 0 && errno == EINTR)
            continue; // a signal cuts the wait short; waiting the full time again is harmless here
        return rc < 0 ? -1 : (rc == 0 ? 0 : 1);
    }
}

// Non-blocking mode is what lets WaitFor enforce the time limits. Close-on-exec keeps the
// descriptor out of programs started by TaOsStartProcess; a TaOsRunWatched copy, which never
// execs, still holds it.
int NewSocket(int family)
{
    return socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
}

} // namespace TaOsSocketDetail

// Tries the host's addresses in lookup order and keeps the first that connects. The limit applies
// to each address, not to the whole call: three silent addresses at 1000 ms can take about 3000
// ms, and the name lookup is not limited at all. When every address fails, the result and
// errorCode describe the last one tried.
ETaOsSocketResult TaOsSocketConnect(const char* host, uint16_t port, int32_t timeoutMs,
                                    TaOsSocket& result, int32_t* errorCode)
{
    using namespace TaOsSocketDetail;
    result = TA_OS_INVALID_SOCKET;
    if (errorCode)
        *errorCode = 0;
    if (!host || !*host)
        return ETaOsSocketResult::lookupFailed;

    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    char service[8];
    std::snprintf(service, sizeof(service), "%u", static_cast<unsigned>(port));
    addrinfo* addresses = nullptr;
    if (getaddrinfo(host, service, &hints, &addresses) != 0 || !addresses)
        return ETaOsSocketResult::lookupFailed;

    ETaOsSocketResult outcome = ETaOsSocketResult::connectFailed;
    bool anySocket = false;
    int lastError = 0;
    for (addrinfo* entry = addresses; entry; entry = entry->ai_next)
    {
        int fd = NewSocket(entry->ai_family);
        if (fd < 0)
        {
            lastError = errno;
            continue;
        }
        anySocket = true;
        int rc = connect(fd, entry->ai_addr, entry->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS)
        {
            int ready = WaitFor(fd, POLLOUT, timeoutMs);
            if (ready == 1)
            {
                int error = 0;
                socklen_t length = sizeof(error);
                // Writable only means the attempt is over; SO_ERROR tells how it went. A refused
                // connection gives rc = ECONNREFUSED, which is copied into errno because the
                // failure path below reads it there.
                rc = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 ? error : errno;
                if (rc != 0)
                    errno = rc;
            }
            else
            {
                rc = -1;
                errno = ready == 0 ? ETIMEDOUT : errno;
            }
        }
        if (rc == 0)
        {
            result = fd;
            outcome = ETaOsSocketResult::ok;
            lastError = 0;
            break;
        }
        // Saved before close(), which may change errno.
        lastError = errno;
        outcome = lastError == ETIMEDOUT ? ETaOsSocketResult::timedOut : ETaOsSocketResult::connectFailed;
        close(fd);
    }
    freeaddrinfo(addresses);
    // Tells "no socket could be created for any address" apart from "an address was tried and
    // failed".
    if (!anySocket)
        outcome = ETaOsSocketResult::socketFailed;
    if (errorCode)
        *errorCode = lastError;
    return outcome;
}

// Returns ok only once all bytes are handed to the kernel. If send() takes 4000 of 10000 bytes,
// the loop goes on with the remaining 6000. The time limit restarts at each wait, and after a
// failure the caller cannot tell how much was sent.
ETaOsSocketResult TaOsSocketSend(TaOsSocket socket, const void* data, size_t size, int32_t timeoutMs)
{
    if (socket < 0)
        return ETaOsSocketResult::failed;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which by default ends the process; this way it is EPIPE and becomes closed.
        ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent > 0)
        {
            bytes += sent;
            size -= static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            int ready = TaOsSocketDetail::WaitFor(socket, POLLOUT, timeoutMs);
            if (ready == 0)
                return ETaOsSocketResult::timedOut;
            if (ready < 0)
                return ETaOsSocketResult::failed;
            continue;
        }
        return (sent < 0 && (errno == EPIPE || errno == ECONNRESET)) ? ETaOsSocketResult::closed
                                                                     : ETaOsSocketResult::failed;
    }
    return ETaOsSocketResult::ok;
}

// Returns as soon as some bytes arrive, often fewer than capacity, so a caller expecting a fixed
// length must loop.
ETaOsSocketResult TaOsSocketReceive(TaOsSocket socket, void* buffer, size_t capacity,
                                    int32_t timeoutMs, size_t& received)
{
    received = 0;
    if (socket < 0 || (!buffer && capacity > 0))
        return ETaOsSocketResult::failed;
    for (;;)
    {
        ssize_t got = recv(socket, buffer, capacity, 0);
        if (got > 0)
        {
            received = static_cast<size_t>(got);
            return ETaOsSocketResult::ok;
        }
        if (got == 0)
            return ETaOsSocketResult::closed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
        {
            int ready = TaOsSocketDetail::WaitFor(socket, POLLIN, timeoutMs);
            if (ready == 0)
                return ETaOsSocketResult::timedOut;
            if (ready < 0)
                return ETaOsSocketResult::failed;
            continue;
        }
        return errno == ECONNRESET ? ETaOsSocketResult::closed : ETaOsSocketResult::failed;
    }
}

// Takes a numeric IPv4 or IPv6 address, never a host name; null means loopback only.
ETaOsSocketResult TaOsSocketListen(const char* address, uint16_t port, TaOsSocket& result,
                                   uint16_t& boundPort)
{
    result = TA_OS_INVALID_SOCKET;
    boundPort = 0;
    sockaddr_storage storage;
    std::memset(&storage, 0, sizeof(storage));
    socklen_t length = 0;
    const char* text = address ? address : "127.0.0.1";
    sockaddr_in* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    sockaddr_in6* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, text, &v4->sin_addr) == 1)
    {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof(sockaddr_in);
    }
    else if (inet_pton(AF_INET6, text, &v6->sin6_addr) == 1)
    {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    }
    else
        return ETaOsSocketResult::lookupFailed;

    int fd = TaOsSocketDetail::NewSocket(storage.ss_family);
    if (fd < 0)
        return ETaOsSocketResult::socketFailed;
    int yes = 1;
    // Lets a restarted listener bind while old connections on the port linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || listen(fd, 16) != 0)
    {
        close(fd);
        return ETaOsSocketResult::failed;
    }
    sockaddr_storage bound;
    socklen_t boundLength = sizeof(bound);
    // With port 0 the kernel picks a free port, so the real number must be read back.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength) != 0)
    {
        close(fd);
        return ETaOsSocketResult::failed;
    }
    boundPort = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                                 : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    result = fd;
    return ETaOsSocketResult::ok;
}

ETaOsSocketResult TaOsSocketAccept(TaOsSocket listener, int32_t timeoutMs, TaOsSocket& client)
{
    client = TA_OS_INVALID_SOCKET;
    if (listener < 0)
        return ETaOsSocketResult::failed;
    for (;;)
    {
        // On Linux an accepted socket does not inherit the listener's non-blocking flag, so both
        // flags are set again here.
        int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0)
        {
            client = fd;
            return ETaOsSocketResult::ok;
        }
        // ECONNABORTED concerns one client that left before being accepted; the listener itself
        // still works.
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
        {
            int ready = TaOsSocketDetail::WaitFor(listener, POLLIN, timeoutMs);
            if (ready == 0)
                return ETaOsSocketResult::timedOut;
            if (ready < 0)
                return ETaOsSocketResult::failed;
            continue;
        }
        return ETaOsSocketResult::failed;
    }
}

// Ends only the sending side: the peer reads end of stream, while receiving here still works.
void TaOsSocketShutdownSend(TaOsSocket socket)
{
    if (socket >= 0)
        shutdown(socket, SHUT_WR);
}

void TaOsSocketClose(TaOsSocket& socket)
{
    if (socket >= 0)
    {
        close(socket);
        // Makes a second close through the same variable do nothing, rather than hit a reused
        // descriptor number; other copies of the value are not reset.
        socket = TA_OS_INVALID_SOCKET;
    }
}
