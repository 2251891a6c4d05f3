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
#include <unistd.h>

#include <cerrno>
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
inline std::string Describe(int error) { return tools::SystemMessage(static_cast<unsigned long>(error)); }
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
inline long Send(Socket s, const void* data, size_t n) { return ::send(s, data, n, MSG_NOSIGNAL); }
inline long Receive(Socket s, void* data, size_t n) { return ::recv(s, data, n, 0); }
inline std::string Describe(int error) { return std::strerror(error); }
#endif

}  // namespace autocut::ports::net

#endif
