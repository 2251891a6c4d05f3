#include "late_reply_relay.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dead_printer.h"
#include "loopback.h"

namespace autocut_test {

namespace {

int ConnectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::vector<uint8_t>& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

LateReplyRelay::LateReplyRelay(int printerPort, int nth, Fate fate)
    : printerPort_(printerPort), nth_(nth), fate_(fate) {
    listen_ = ListenOnLoopback(&port_);
    if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { Serve(); });
}

LateReplyRelay::~LateReplyRelay() {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);
    thread_.join();
    for (int fd : {listen_, wake_[0], wake_[1]}) ::close(fd);
}

void LateReplyRelay::Serve() {
    if (wake_[0] < 0) return;
    pollfd fds[] = {{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
    if (::poll(fds, 2, -1) <= 0 || fds[0].revents) return;
    const int host = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (host < 0) return;
    const int printer = ConnectTo(printerPort_);
    if (printer >= 0) Relay(host, printer);
    ::close(printer);
    ::close(host);
}

void LateReplyRelay::Relay(int host, int printer) {
    std::vector<uint8_t> reply;  // the printer's reply so far, up to its NUL
    std::vector<uint8_t> held;   // the late reply and those after it
    int replies = 0;
    bool holding = false;
    for (;;) {
        pollfd fds[] = {{wake_[0], POLLIN, 0}, {host, POLLIN, 0}, {printer, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) continue;
        if (fds[0].revents) return;
        uint8_t buffer[4096];
        if (fds[1].revents) {
            const ssize_t n = ::recv(host, buffer, sizeof buffer, 0);
            if (n <= 0 || !SendAll(printer, std::vector<uint8_t>(buffer, buffer + n))) return;
            // The host has moved on: its wait for the held reply is over.
            if (holding && !SendAll(host, held)) return;
            holding = false;
            held.clear();
        }
        if (fds[2].revents) {
            const ssize_t n = ::recv(printer, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            for (ssize_t i = 0; i < n; ++i) {
                reply.push_back(buffer[i]);
                if (buffer[i] != 0x00) continue;
                if (++replies == nth_) holding = fate_ == Fate::Late;
                if (holding) {
                    held.insert(held.end(), reply.begin(), reply.end());
                } else if (replies != nth_ && !SendAll(host, reply)) {
                    return;
                }
                reply.clear();
            }
        }
    }
}

}  // namespace autocut_test
