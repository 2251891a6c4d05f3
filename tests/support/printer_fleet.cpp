#include "printer_fleet.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "dead_printer.h"

namespace autocut_test {

PrinterFleet::PrinterFleet(size_t printers, size_t gate) : printers_(printers), gate_(gate), open_(gate == 0) {
    for (size_t i = 0; i < printers_.size(); ++i) {
        int port = 0;
        printers_[i].listener = ListenOnLoopback(&port);
        if (printers_[i].listener < 0) {
            addresses_.clear();
            return;
        }
        printers_[i].printer.MutableState().customized[100] = Value(i);
        addresses_.push_back("tcp://127.0.0.1:" + std::to_string(port));
    }
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
        addresses_.clear();
        return;
    }
    thread_ = std::thread([this] { Serve(); });
}

PrinterFleet::~PrinterFleet() {
    if (thread_.joinable()) {
        const char stop = 0;
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (Printer& p : printers_) {
        for (int fd : {p.listener, p.client}) {
            if (fd >= 0) ::close(fd);
        }
    }
    for (int fd : wake_) {
        if (fd >= 0) ::close(fd);
    }
}

size_t PrinterFleet::PeakConnections() {
    std::lock_guard<std::mutex> guard(mutex_);
    return peak_;
}

void PrinterFleet::Accept(Printer& p) {
    p.client = ::accept4(p.listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (p.client < 0) return;
    const int on = 1;
    ::setsockopt(p.client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::lock_guard<std::mutex> guard(mutex_);
    peak_ = std::max(peak_, ++connections_);
    if (connections_ >= gate_) open_ = true;
}

void PrinterFleet::Take(Printer& p) {
    uint8_t buffer[4096];
    const ssize_t n = ::read(p.client, buffer, sizeof buffer);
    if (n > 0) {
        p.printer.Consume(buffer, static_cast<size_t>(n));
        return;
    }
    ::close(p.client);
    p.client = -1;
    p.printer.DropPartialCommand();
    p.printer.DropReplies();
    std::lock_guard<std::mutex> guard(mutex_);
    --connections_;
}

// Sends every reply that waits, once the gate is open.
void PrinterFleet::Flush() {
    if (!open_) return;
    for (Printer& p : printers_) {
        while (p.client >= 0 && p.printer.HasReply()) {
            const autocut::sim::Bytes reply = p.printer.TakeReply();
            // Replies are a few bytes: a loopback socket's buffer takes them whole.
            [[maybe_unused]] const ssize_t sent = ::send(p.client, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
    }
}

void PrinterFleet::Serve() {
    std::vector<pollfd> fds;
    std::vector<Printer*> owners;
    for (;;) {
        fds.assign(1, {wake_[0], POLLIN, 0});
        owners.assign(1, nullptr);
        for (Printer& p : printers_) {
            fds.push_back({p.client >= 0 ? p.client : p.listener, POLLIN, 0});
            owners.push_back(&p);
        }
        if (::poll(fds.data(), fds.size(), -1) <= 0) continue;
        if (fds[0].revents != 0) return;
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            Printer& p = *owners[i];
            if (fds[i].fd == p.listener) {
                Accept(p);
            } else {
                Take(p);
            }
        }
        Flush();
    }
}

}  // namespace autocut_test
