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

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "line_pacer.h"
#include "printer_link.h"

namespace autocut::sim {

namespace {

using namespace std::chrono_literals;

// The pause between the pieces of a reply under the read-chunk fault, so
// that a host reads them apart.
constexpr auto kPiecePause = 2ms;
// A link whose replies pile up this high is not read until its host takes them.
constexpr size_t kMostQueued = 64 * 1024;
// How long to stop accepting when the process has no descriptor left.
constexpr auto kAcceptPause = 100ms;

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

bool SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::string Seconds(std::chrono::milliseconds duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(duration.count()) / 1000.0);
    return text;
}

}  // namespace

// One way in to the printer: a TCP client, or the pty.
struct SimServer::Link {
    Link(VirtualPrinter& printer, int descriptor, bool isClient, uint32_t baud, Clock::time_point now)
        : fd(descriptor), client(isClient), link(printer), pacer(baud), lastHeard(now), lastCommand(now) {}
    ~Link() {
        if (fd >= 0) ::close(fd);
    }

    struct Piece {
        Bytes bytes;
        bool pauseBefore;
    };

    int fd;
    bool client;  // a TCP client, closed when it goes or idles; false: the pty, which stays
    PrinterLink link;
    std::deque<Piece> out;  // replies on their way out
    size_t offset = 0;      // bytes of the front piece already sent
    size_t queued = 0;      // bytes in out, less offset
    Clock::time_point holdUntil{};
    LinePacer pacer;
    Clock::time_point lastHeard;    // the last byte received, or when it was last let in
    Clock::time_point lastCommand;  // the last whole command
    Clock::time_point heldSince{};  // when it entered setting mode, while it holds it
    bool closed = false;
};

SimServer::SimServer(VirtualPrinter& printer, Options options)
    : printer_(printer), options_(std::move(options)), keeper_(printer, options_.stateFile) {
    printer_.SetRefuseSettingMode(options_.faults.noAcknowledgement);
    printer_.SetSilentAfter(options_.faults.silentAfter);
    if (options_.verbose) {
        printer_.SetLogger([](const std::string& line) { std::fprintf(stderr, "autocut-sim: %s\n", line.c_str()); });
    }
}

SimServer::~SimServer() {
    links_.clear();
    for (int fd : {listenFd_, ptySlave_}) {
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
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The system's longest queue: a crowd of hosts connecting at once waits, not refused.
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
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
    if (address.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        *bound = std::string("[") + text + "]:" + std::to_string(ntohs(in6->sin6_port));
    } else {
        const auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &in4->sin_addr, text, sizeof text);
        *bound = std::string(text) + ":" + std::to_string(ntohs(in4->sin_port));
    }
    return true;
}

bool SimServer::OpenPty(std::string* device, std::string* error) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        *error = Errno("cannot open a pseudo-terminal");
        return false;
    }
    links_.push_back(std::make_unique<Link>(printer_, master, false, options_.ptyBaud, Clock::now()));
    const char* name = ::grantpt(master) == 0 && ::unlockpt(master) == 0 ? ::ptsname(master) : nullptr;
    if (name == nullptr || !SetNonBlocking(master)) {
        *error = Errno("cannot set up the pseudo-terminal");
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

void SimServer::Log(const std::string& line) const {
    if (options_.verbose) std::fprintf(stderr, "autocut-sim: %s\n", line.c_str());
}

bool SimServer::SaveIfChanged() {
    std::string error;
    if (keeper_.SaveIfChanged(&error)) return true;
    // The printer holds only what its file holds, so nothing is taken as done that a restart would undo.
    std::fprintf(stderr, "autocut-sim: %s; the change is taken back\n", error.c_str());
    keeper_.TakeBack();
    ++failedSaves_;
    return false;
}

bool SimServer::Waiting(const Link& link) const { return holder_ != nullptr && holder_ != &link; }

void SimServer::Release(Clock::time_point now) {
    holder_ = nullptr;
    // The links that waited were not read: their silence meanwhile is not idleness.
    for (const auto& link : links_) link->lastHeard = std::max(link->lastHeard, now);
}

void SimServer::Close(Link& link, Clock::time_point now, const std::string& why) {
    if (link.closed) return;
    link.closed = true;
    ::close(link.fd);
    link.fd = -1;
    if (holder_ == &link) {
        printer_.AbandonSettingMode();
        Release(now);
    }
    Log("connection closed: " + why);
}

void SimServer::Accept(Clock::time_point now) {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors or memory: the others wait in the listen queue.
                Log(Errno("cannot accept a connection now"));
                acceptPausedUntil_ = now + kAcceptPause;
            }
            return;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        links_.push_back(std::make_unique<Link>(printer_, fd, true, 0, now));
        Log("connection opened");
    }
}

void SimServer::QueueReplies(Link& link, Clock::time_point now) {
    if (link.out.empty()) link.pacer.Start(now);
    while (link.link.HasReply()) {
        Bytes reply = link.link.TakeReply();
        if (!options_.faults.ShapeReply(&reply)) continue;
        const size_t piece = options_.faults.readChunk > 0 ? options_.faults.readChunk : reply.size();
        for (size_t at = 0; at < reply.size(); at += piece) {
            const auto from = reply.begin() + static_cast<std::ptrdiff_t>(at);
            const size_t n = std::min(piece, reply.size() - at);
            link.out.push_back({Bytes(from, from + static_cast<std::ptrdiff_t>(n)), at > 0});
            link.queued += n;
        }
    }
}

bool SimServer::Receive(Link& link, Clock::time_point now, std::string* error) {
    uint8_t buffer[4096];
    const size_t limit = options_.faults.writeChunk > 0 ? std::min<size_t>(options_.faults.writeChunk, sizeof buffer)
                                                        : sizeof buffer;
    const ssize_t n = ::read(link.fd, buffer, limit);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) {
        if (link.client) {
            Close(link, now, n == 0 ? "by the host" : Errno("lost"));
            return true;
        }
        *error = n == 0 ? "the pseudo-terminal closed" : Errno("reading the pseudo-terminal");
        return false;
    }
    link.lastHeard = now;
    const size_t before = link.link.Commands();
    link.link.Consume(buffer, static_cast<size_t>(n), now);
    if (link.link.Commands() != before) link.lastCommand = now;
    if (printer_.InSettingMode()) {
        if (holder_ != &link) link.heldSince = now;
        holder_ = &link;
    } else if (holder_ == &link) {
        Release(now);
    }
    // Saved before any reply goes out: a host that has its answer has its change on the disk.
    if (!SaveIfChanged()) {
        link.link.DropReplies();
        if (link.client) Close(link, now, "its change could not be saved");
        return true;
    }
    QueueReplies(link, now);
    return Flush(link, now, error);
}

bool SimServer::Flush(Link& link, Clock::time_point now, std::string* error) {
    while (!link.out.empty()) {
        Link::Piece& piece = link.out.front();
        if (piece.pauseBefore) {
            if (now < link.holdUntil) return true;
            piece.pauseBefore = false;
            link.pacer.Start(now);
        }
        const size_t allowed = std::min(piece.bytes.size() - link.offset, link.pacer.Due(now));
        if (allowed == 0) return true;
        const uint8_t* data = piece.bytes.data() + link.offset;
        const ssize_t n = link.client ? ::send(link.fd, data, allowed, MSG_NOSIGNAL | MSG_DONTWAIT)
                                      : ::write(link.fd, data, allowed);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;  // the next poll waits for room
            if (link.client) {
                Close(link, now, Errno("lost"));
                return true;
            }
            *error = Errno("writing to the pseudo-terminal");
            return false;
        }
        link.pacer.Sent(static_cast<size_t>(n));
        link.offset += static_cast<size_t>(n);
        link.queued -= static_cast<size_t>(n);
        if (link.offset == piece.bytes.size()) {
            link.out.pop_front();
            link.offset = 0;
            if (!link.out.empty() && link.out.front().pauseBefore) link.holdUntil = now + kPiecePause;
        }
    }
    return true;
}

SimServer::Clock::time_point SimServer::ReadyAt(const Link& link) const {
    if (link.out.empty()) return Clock::time_point::max();
    return link.out.front().pauseBefore ? link.holdUntil : link.pacer.NextAt();
}

void SimServer::EndSettingMode(Link& link, Clock::time_point now, const std::string& why) {
    printer_.AbandonSettingMode(why);
    if (link.client) {
        Close(link, now, why);
    } else {
        Release(now);
    }
}

void SimServer::ExpireIdle(Clock::time_point now) {
    const std::chrono::milliseconds idle = options_.idleTimeout;
    const std::chrono::milliseconds bound = options_.settingModeTimeout;
    Link* ended = nullptr;
    for (const auto& link : links_) {
        if (link->closed) continue;
        if (link.get() == holder_ && now - link->heldSince >= bound) {
            // Ends the transaction of a host that keeps asking: it would
            // otherwise hold the others off for as long as it asks.
            ended = link.get();
            EndSettingMode(*link, now, "in setting mode for " + Seconds(bound));
        } else if (link.get() == holder_ && now - link->lastCommand >= idle) {
            ended = link.get();
            EndSettingMode(*link, now, "in setting mode with no command for " + Seconds(idle));
        } else if (link->client && !Waiting(*link) && now - link->lastHeard >= idle) {
            Close(*link, now, "idle for " + Seconds(idle));
        }
    }
    // The pty, whose setting mode was left, is read after the links that waited, so that they go first.
    const auto at = std::find_if(links_.begin(), links_.end(), [&](const auto& l) { return l.get() == ended; });
    if (ended != nullptr && !ended->closed && at != links_.end()) std::rotate(at, at + 1, links_.end());
}

SimServer::Clock::time_point SimServer::NextDeadline(Clock::time_point now) const {
    Clock::time_point deadline = Clock::time_point::max();
    for (const auto& link : links_) {
        const Clock::time_point ready = ReadyAt(*link);
        if (ready > now) deadline = std::min(deadline, ready);
        if (link->client && !Waiting(*link)) deadline = std::min(deadline, link->lastHeard + options_.idleTimeout);
        if (link.get() == holder_) {
            deadline = std::min({deadline, link->lastCommand + options_.idleTimeout,
                                 link->heldSince + options_.settingModeTimeout});
        }
    }
    if (listenFd_ >= 0 && acceptPausedUntil_ > now) deadline = std::min(deadline, acceptPausedUntil_);
    return deadline;
}

bool SimServer::Run(int stopFd, std::string* error) {
    std::vector<pollfd> fds;
    std::vector<Link*> polled;
    for (;;) {
        Clock::time_point now = Clock::now();
        ExpireIdle(now);
        links_.erase(std::remove_if(links_.begin(), links_.end(), [](const auto& link) { return link->closed; }),
                     links_.end());

        fds.assign(1, {stopFd, POLLIN, 0});
        const bool accepting = listenFd_ >= 0 && now >= acceptPausedUntil_;
        if (accepting) fds.push_back({listenFd_, POLLIN, 0});
        const size_t first = fds.size();
        polled.clear();
        for (const auto& link : links_) {
            short events = 0;
            if (!Waiting(*link) && link->queued < kMostQueued) events |= POLLIN;
            if (ReadyAt(*link) <= now) events |= POLLOUT;
            fds.push_back({link->fd, events, 0});
            polled.push_back(link.get());
        }
        const Clock::time_point deadline = NextDeadline(now);
        timespec wait{};
        if (deadline != Clock::time_point::max()) {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(deadline - now, 0ns));
            wait.tv_sec = static_cast<time_t>(left.count() / 1000000000);
            wait.tv_nsec = static_cast<long>(left.count() % 1000000000);
        }
        if (::ppoll(fds.data(), fds.size(), deadline == Clock::time_point::max() ? nullptr : &wait, nullptr) < 0) {
            if (errno == EINTR) continue;
            *error = Errno("poll");
            return false;
        }
        if (fds[0].revents != 0) break;

        now = Clock::now();
        if (accepting && fds[1].revents != 0) Accept(now);
        for (size_t i = 0; i < polled.size(); ++i) {
            Link& link = *polled[i];
            const short revents = fds[first + i].revents;
            if (!link.closed && (revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                if (!Waiting(link)) {
                    if (!Receive(link, now, error)) return false;
                } else if (link.client && (revents & (POLLHUP | POLLERR)) != 0) {
                    Close(link, now, "lost while waiting");
                }
            }
            if (!link.closed && ReadyAt(link) <= now && !Flush(link, now, error)) return false;
        }
    }
    if (failedSaves_ > 0) {
        *error = std::to_string(failedSaves_) + " change(s) could not be saved to " + options_.stateFile->Path() +
                 " and were taken back";
        return false;
    }
    return true;
}

}  // namespace autocut::sim
