#include "dead_printer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace autocut_test {

int ListenOnLoopback(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 16);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    *port = ntohs(address.sin_port);
    return fd;
}

DeadPrinter::DeadPrinter() {
    listen_ = ListenOnLoopback(&port_);
    thread_ = std::thread([this] { Serve(); });
}

DeadPrinter::~DeadPrinter() {
    stop_ = true;
    thread_.join();
    for (int fd : clients_) ::close(fd);
    ::close(listen_);
}

void DeadPrinter::Serve() {
    while (!stop_) {
        std::vector<pollfd> fds{{listen_, POLLIN, 0}};
        for (int fd : clients_) fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
        if (fds[0].revents) {
            const int client = ::accept(listen_, nullptr, nullptr);
            if (client >= 0) {
                clients_.push_back(client);
                ++connections_;
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            char buffer[512];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) bytes_ += static_cast<size_t>(n);
        }
    }
}

int ClosedPort() {
    int port = 0;
    const int fd = ListenOnLoopback(&port);
    ::close(fd);
    return port;
}

}  // namespace autocut_test
