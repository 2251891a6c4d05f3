#include "paced_printer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dead_printer.h"

namespace autocut_test {

PacedPrinter::PacedPrinter(std::chrono::milliseconds pause) : pause_(pause) {
    listen_ = ListenOnLoopback(&port_);
    thread_ = std::thread([this] { Serve(); });
}

PacedPrinter::~PacedPrinter() {
    stop_ = true;
    thread_.join();
    ::close(listen_);
}

void PacedPrinter::Serve() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int client = ::accept(listen_, nullptr, nullptr);
        if (client < 0) continue;
        Converse(client);
        ::close(client);
    }
}

void PacedPrinter::Converse(int client) {
    while (!stop_) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        uint8_t buffer[512];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        printer_.Consume(buffer, static_cast<size_t>(n));
        while (printer_.HasReply()) {
            for (const uint8_t byte : printer_.TakeReply()) {
                std::this_thread::sleep_for(pause_);
                if (::send(client, &byte, 1, MSG_NOSIGNAL) != 1) return;
            }
        }
    }
}

}  // namespace autocut_test
