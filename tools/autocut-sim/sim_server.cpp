#include "sim_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace autocut::sim {

namespace {

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// Writes everything, riding over short writes; false when the peer is gone.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) {
            const ssize_t w = ::write(fd, data, size);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            data += w;
            size -= static_cast<size_t>(w);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

SimServer::SimServer(VirtualPrinter& printer, Options options) : printer_(printer), options_(std::move(options)) {
    printer_.SetRefuseSettingMode(options_.faults.noAcknowledgement);
    printer_.SetSilentAfter(options_.faults.silentAfter);
    if (options_.verbose) {
        printer_.SetLogger([](const std::string& line) {
            std::fprintf(stderr, "autocut-sim: %s\n", line.c_str());
        });
    }
    saved_ = printer_.State();
}

SimServer::~SimServer() {
    for (int fd : {listenFd_, clientFd_, ptyMaster_, ptySlave_}) {
        if (fd >= 0) ::close(fd);
    }
}

bool SimServer::ListenTcp(const std::string& host, int port, std::string* bound, std::string* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
        *error = "cannot resolve " + host + ": " + ::gai_strerror(rc);
        return false;
    }
    std::string failure = "no address for " + host;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 8) == 0) {
            listenFd_ = fd;
            break;
        }
        failure = Errno("cannot listen on " + host + ":" + service);
        ::close(fd);
    }
    ::freeaddrinfo(found);
    if (listenFd_ < 0) {
        *error = failure;
        return false;
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    char text[INET6_ADDRSTRLEN] = {};
    int actual = 0;
    if (address.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        actual = ntohs(in6->sin6_port);
        *bound = std::string("[") + text + "]:" + std::to_string(actual);
    } else {
        const auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &in4->sin_addr, text, sizeof text);
        actual = ntohs(in4->sin_port);
        *bound = std::string(text) + ":" + std::to_string(actual);
    }
    return true;
}

bool SimServer::OpenPty(std::string* device, std::string* error) {
    ptyMaster_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ptyMaster_ < 0 || ::grantpt(ptyMaster_) != 0 || ::unlockpt(ptyMaster_) != 0) {
        *error = Errno("cannot open a pseudo-terminal");
        return false;
    }
    const char* name = ::ptsname(ptyMaster_);
    if (name == nullptr) {
        *error = Errno("cannot name the pseudo-terminal");
        return false;
    }
    *device = name;
    // Raw from the start: no echo and no line editing before a host sets its own mode.
    ptySlave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (ptySlave_ < 0 || ::tcgetattr(ptySlave_, &mode) != 0) {
        *error = Errno("cannot open " + *device);
        return false;
    }
    ::cfmakeraw(&mode);
    ::tcsetattr(ptySlave_, TCSANOW, &mode);
    return true;
}

void SimServer::SaveIfChanged() {
    if (options_.statePath.empty() || printer_.State() == saved_) return;
    std::string error;
    if (printer_.Save(options_.statePath, &error)) {
        saved_ = printer_.State();
    } else {
        std::fprintf(stderr, "autocut-sim: %s\n", error.c_str());
    }
}

void SimServer::SendReplies(int fd) {
    while (printer_.HasReply()) {
        Bytes reply = printer_.TakeReply();
        if (!options_.faults.ShapeReply(&reply)) continue;
        const size_t piece = options_.faults.readChunk > 0 ? options_.faults.readChunk : reply.size();
        for (size_t at = 0; at < reply.size(); at += piece) {
            if (at > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (!WriteAll(fd, reply.data() + at, std::min(piece, reply.size() - at))) return;
        }
    }
}

void SimServer::Serve(int fd, bool* closed) {
    uint8_t buffer[4096];
    const size_t limit = options_.faults.writeChunk > 0 ? std::min<size_t>(options_.faults.writeChunk, sizeof buffer)
                                                        : sizeof buffer;
    const ssize_t n = ::read(fd, buffer, limit);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        *closed = true;
        return;
    }
    printer_.Consume(buffer, static_cast<size_t>(n));
    SendReplies(fd);
    SaveIfChanged();
}

bool SimServer::Run(int stopFd, std::string* error) {
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({stopFd, POLLIN, 0});
        if (clientFd_ >= 0) {
            fds.push_back({clientFd_, POLLIN, 0});
        } else if (listenFd_ >= 0) {
            fds.push_back({listenFd_, POLLIN, 0});
        }
        if (ptyMaster_ >= 0) fds.push_back({ptyMaster_, POLLIN, 0});

        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            *error = Errno("poll");
            return false;
        }
        if (fds[0].revents != 0) break;
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            const int fd = fds[i].fd;
            if (fd == listenFd_) {
                clientFd_ = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (clientFd_ >= 0) {
                    const int on = 1;
                    ::setsockopt(clientFd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    printer_.DropPartialCommand();
                    if (options_.verbose) std::fprintf(stderr, "autocut-sim: connection opened\n");
                }
                continue;
            }
            bool closed = false;
            Serve(fd, &closed);
            if (closed && fd == clientFd_) {
                ::close(clientFd_);
                clientFd_ = -1;
                printer_.DropPartialCommand();
                printer_.DropReplies();
                if (options_.verbose) std::fprintf(stderr, "autocut-sim: connection closed\n");
            }
        }
    }
    SaveIfChanged();
    return true;
}

}  // namespace autocut::sim
