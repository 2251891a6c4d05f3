#include "dead_printer.h"
#include "loopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace autocut_test {

namespace {

// A loopback socket bound to a free port; *port receives the number.
int BindLoopback(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress();
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    *port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

int ListenOnLoopback(int* port) {
    const int fd = BindLoopback(port);
    ::listen(fd, 16);
    return fd;
}

int ClosedPort() {
    // Connecting to a bound socket that does not listen is refused on Linux.
    static const int port = [] {
        int number = 0;
        BindLoopback(&number);  // kept open on purpose, for the process's life
        return number;
    }();
    return port;
}

DeadPrinter::DeadPrinter() {
    listen_ = ListenOnLoopback(&port_);
    if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { Serve(); });
}

DeadPrinter::~DeadPrinter() {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);  // without the pipe Serve has returned
    thread_.join();
    for (int fd : clients_) ::close(fd);
    for (int fd : {listen_, wake_[0], wake_[1]}) ::close(fd);
}

bool DeadPrinter::WaitForDropped(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return dropped_ >= count; });
}

void DeadPrinter::Serve() {
    if (wake_[0] < 0) return;
    for (;;) {
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
        for (int fd : clients_) fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) <= 0) continue;
        if (fds[0].revents) return;
        if (fds[1].revents) {
            const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                clients_.push_back(client);
                ++connections_;
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            char buffer[512];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                bytes_ += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // End of file or an error: the client is gone; polling it again
            // would only spin.
            ::close(fds[i].fd);
            clients_.erase(std::find(clients_.begin(), clients_.end(), fds[i].fd));
            std::lock_guard<std::mutex> lock(mutex_);
            ++dropped_;
            changed_.notify_all();
        }
    }
}

}  // namespace autocut_test
