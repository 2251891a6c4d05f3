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

PrinterFleet::PrinterFleet(size_t printers, size_t gate) : gate_(gate), open_(gate == 0) {
    if (::pipe2(stop_, O_CLOEXEC) != 0 || ::pipe2(opened_, O_CLOEXEC) != 0) return;
    for (size_t i = 0; i < printers; ++i) {
        auto p = std::make_unique<Printer>();
        int port = 0;
        p->listener = ListenOnLoopback(&port);
        if (p->listener < 0) return;
        p->printer.MutableState().customized[100] = Value(i);
        printers_.push_back(std::move(p));
        addresses_.push_back("tcp://127.0.0.1:" + std::to_string(port));
    }
    for (auto& p : printers_) threads_.emplace_back([this, printer = p.get()] { Serve(*printer); });
}

PrinterFleet::~PrinterFleet() {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = ::write(stop_[1], &stop, 1);  // never read: it stays readable
    for (std::thread& thread : threads_) thread.join();
    for (auto& p : printers_) {
        if (p->listener >= 0) ::close(p->listener);
    }
    for (int fd : {stop_[0], stop_[1], opened_[0], opened_[1]}) {
        if (fd >= 0) ::close(fd);
    }
}

void PrinterFleet::Connected(int change) {
    std::lock_guard<std::mutex> guard(mutex_);
    connections_ += change;
    peak_ = std::max(peak_.load(), connections_);
    if (!open_ && connections_ >= gate_) {
        open_ = true;
        const char opened = 0;
        [[maybe_unused]] const ssize_t written = ::write(opened_[1], &opened, 1);  // never read either
    }
}

void PrinterFleet::Serve(Printer& p) {
    for (;;) {
        pollfd fds[] = {{stop_[0], POLLIN, 0}, {p.listener, POLLIN, 0}};
        if (::poll(fds, 2, -1) <= 0) continue;
        if (fds[0].revents != 0) return;
        const int client = ::accept4(p.listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Connected(+1);
        Converse(p, client);
        Connected(-1);
        ::close(client);
        p.printer.DropPartialCommand();
        p.printer.DropReplies();
    }
}

void PrinterFleet::Converse(Printer& p, int client) {
    for (;;) {
        pollfd fds[] = {{stop_[0], POLLIN, 0}, {client, POLLIN, 0}, {opened_[0], POLLIN, 0}};
        // Until the gate opens, its pipe wakes this printer to send what it holds.
        if (::poll(fds, open_ ? 2 : 3, -1) <= 0) continue;
        if (fds[0].revents != 0) return;
        if (fds[1].revents != 0) {
            uint8_t buffer[4096];
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) return;
            p.printer.Consume(buffer, static_cast<size_t>(n));
        }
        while (open_ && p.printer.HasReply()) {
            const autocut::sim::Bytes reply = p.printer.TakeReply();
            // Replies are a few bytes: a loopback socket's buffer takes them whole.
            [[maybe_unused]] const ssize_t sent = ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
    }
}

}  // namespace autocut_test
