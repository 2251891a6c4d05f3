#ifndef AUTOCUT_PORTS_SOCKET_COMPAT_H
#define AUTOCUT_PORTS_SOCKET_COMPAT_H

// The few socket calls the TCP port needs, the same on Winsock and POSIX.
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
#include <ws2tcpip.h>

#include "system_message.h"
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#endif

#include <string>

namespace autocut::ports::net {

#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket kInvalid = INVALID_SOCKET;
inline bool Startup() {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}
inline void Close(Socket s) { closesocket(s); }
inline bool SetNonBlocking(Socket s) {
    u_long on = 1;
    return ioctlsocket(s, FIONBIO, &on) == 0;
}
inline int LastError() { return WSAGetLastError(); }
inline bool WouldBlock(int error) { return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS; }
inline bool Interrupted(int error) { return error == WSAEINTR; }
inline int Poll(pollfd* fds, unsigned long n, int timeoutMs) { return WSAPoll(fds, n, timeoutMs); }
inline int Send(Socket s, const void* data, size_t n) { return send(s, static_cast<const char*>(data), static_cast<int>(n), 0); }
inline int Receive(Socket s, void* data, size_t n) { return recv(s, static_cast<char*>(data), static_cast<int>(n), 0); }
// The socket stays non-blocking: every receive waits in WSAPoll first.
inline void Connected(Socket) {}
inline int ReceiveWithin(Socket s, void* data, size_t n, int timeoutMs, int*) {
    pollfd p{};
    p.fd = s;
    p.events = POLLIN;
    const int ready = WSAPoll(&p, 1, timeoutMs);
    if (ready == 0) {
        WSASetLastError(WSAEWOULDBLOCK);
        return -1;
    }
    return ready < 0 ? -1 : Receive(s, data, n);
}
inline bool ConnectionLost(int error) {
    return error == WSAECONNRESET || error == WSAECONNABORTED || error == WSAESHUTDOWN || error == WSAENOTCONN;
}
inline std::string Describe(int error) {
    switch (error) {
        case WSAECONNRESET: return "connection reset by the printer";
        case WSAECONNABORTED: return "connection aborted";
        case WSAESHUTDOWN: case WSAENOTCONN: return "connection closed by the printer";
        case WSAECONNREFUSED: return "connection refused";
        case WSAETIMEDOUT: return "connection timed out";
        case WSAEHOSTUNREACH: return "no route to the host";
        case WSAENETUNREACH: return "network unreachable";
        default: return support::SystemMessage(static_cast<unsigned long>(error));
    }
}
#else
using Socket = int;
constexpr Socket kInvalid = -1;
inline bool Startup() { return true; }
inline void Close(Socket s) { ::close(s); }
inline bool SetNonBlocking(Socket s) { return ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK) == 0; }
inline int LastError() { return errno; }
inline bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS; }
inline bool Interrupted(int error) { return error == EINTR; }
inline int Poll(pollfd* fds, unsigned long n, int timeoutMs) { return ::poll(fds, n, timeoutMs); }
inline long Send(Socket s, const void* data, size_t n) { return ::send(s, data, n, MSG_NOSIGNAL | MSG_DONTWAIT); }
inline long Receive(Socket s, void* data, size_t n) { return ::recv(s, data, n, MSG_DONTWAIT); }
// Once connected the socket blocks, and each call says whether it may wait.
inline void Connected(Socket s) { ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) & ~O_NONBLOCK); }
// Waits at most timeoutMs for bytes. A receive bounded by SO_RCVTIMEO is one
// system call where poll and receive are two, and the timeout seldom needs
// setting again (a request's first wait is the whole timeout). Its timer may
// fire up to an eighth late on a long wait, so it is set an eighth short and
// the rest, if any, is polled for; short waits (the quiet gap) poll at once.
inline long ReceiveWithin(Socket s, void* data, size_t n, int timeoutMs, int* receiveTimeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const int bounded = timeoutMs - timeoutMs / 8;
    if (bounded >= 20) {
        const timeval limit{bounded / 1000, (bounded % 1000) * 1000};
        if (*receiveTimeoutMs == bounded || ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0) {
            *receiveTimeoutMs = bounded;
            const long got = ::recv(s, data, n, 0);
            if (got >= 0 || errno != EAGAIN) return got;
        }
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left > 0) {
        pollfd p{s, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready <= 0) {
            if (ready == 0) errno = EAGAIN;
            return -1;
        }
    }
    return Receive(s, data, n);
}
inline bool ConnectionLost(int error) { return error == ECONNRESET || error == EPIPE || error == ECONNABORTED || error == ENOTCONN; }
inline std::string Describe(int error) {
    switch (error) {
        case ECONNRESET: return "connection reset by the printer";
        case EPIPE: case ENOTCONN: return "connection closed by the printer";
        case ECONNABORTED: return "connection aborted";
        default: return std::strerror(error);
    }
}
#endif

}  // namespace autocut::ports::net

#endif
