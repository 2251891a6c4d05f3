#include "relay.h"
#include "loopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "dead_printer.h"

namespace autocut_test {

namespace {

int ConnectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// How many bytes at the end of `bytes` are the start of `trigger`: those
// wait for the next bytes before they may go on.
size_t TriggerStartAtEnd(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& trigger) {
    for (size_t n = std::min(bytes.size(), trigger.size() - 1); n > 0; --n) {
        if (std::equal(bytes.end() - static_cast<long>(n), bytes.end(), trigger.begin())) return n;
    }
    return 0;
}

}  // namespace

Relay::Relay(int printerPort, std::vector<uint8_t> trigger, Action action)
    : printerPort_(printerPort), trigger_(std::move(trigger)), action_(action) {
    listen_ = ListenOnLoopback(&port_);
    if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { Serve(); });
}

Relay::~Relay() {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);
    Release();
    thread_.join();
    for (int fd : {listen_, wake_[0], wake_[1]}) ::close(fd);
}

bool Relay::WaitForTrigger() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return triggered_; });
}

void Relay::Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
}

std::vector<uint8_t> Relay::Forwarded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return forwarded_;
}

void Relay::Serve() {
    if (wake_[0] < 0) return;
    for (;;) {
        pollfd fds[] = {{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
        if (::poll(fds, 2, -1) <= 0) continue;
        if (fds[0].revents) return;
        const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Relayed(client);
        ::close(client);
    }
}

void Relay::Relayed(int client) {
    const int printer = ConnectLoopback(printerPort_);
    if (printer < 0) return;
    std::vector<uint8_t> pending;  // from the host, not yet forwarded
    for (bool open = true; open;) {
        bool holding = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            holding = action_ == Action::Hold && triggered_ && !released_;
        }
        // While holding, the printer's replies wait in its socket, and the
        // release is looked for every few milliseconds.
        pollfd fds[] = {{wake_[0], POLLIN, 0}, {client, POLLIN, 0}, {printer, static_cast<short>(holding ? 0 : POLLIN), 0}};
        if (::poll(fds, 3, holding ? 10 : -1) < 0) continue;
        if (fds[0].revents) break;
        uint8_t buffer[4096];
        if (fds[1].revents) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            pending.insert(pending.end(), buffer, buffer + n);
            open = FromHost(pending, printer);
        }
        if (open && fds[2].revents) {
            const ssize_t n = ::recv(printer, buffer, sizeof buffer, 0);
            if (n <= 0 || !SendAll(client, buffer, static_cast<size_t>(n))) break;
        }
    }
    ::close(printer);
}

bool Relay::FromHost(std::vector<uint8_t>& pending, int printer) {
    std::unique_lock<std::mutex> lock(mutex_);
    using Iterator = std::vector<uint8_t>::const_iterator;
    auto forward = [&](Iterator from, Iterator to) {
        if (from == to) return true;
        forwarded_.insert(forwarded_.end(), from, to);
        return SendAll(printer, &*from, static_cast<size_t>(to - from));
    };
    if (triggered_) {
        const bool sent = forward(pending.begin(), pending.end());
        pending.clear();
        return sent;
    }
    const auto at = std::search(pending.begin(), pending.end(), trigger_.begin(), trigger_.end());
    if (at == pending.end()) {
        const auto keep = pending.end() - static_cast<long>(TriggerStartAtEnd(pending, trigger_));
        const bool sent = forward(pending.begin(), keep);
        pending.erase(pending.begin(), keep);
        return sent;
    }
    triggered_ = true;
    changed_.notify_all();
    const auto after = at + static_cast<long>(trigger_.size());
    bool sent = forward(pending.begin(), at);
    switch (action_) {
        case Action::Hold:
            sent = forward(at, pending.end()) && sent;
            break;
        case Action::Swallow:
            sent = forward(after, pending.end()) && sent;
            break;
        case Action::Cut:
            sent = false;
            break;
    }
    pending.clear();
    return sent;
}

}  // namespace autocut_test
