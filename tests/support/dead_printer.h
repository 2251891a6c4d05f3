#ifndef AUTOCUT_TESTS_DEAD_PRINTER_H
#define AUTOCUT_TESTS_DEAD_PRINTER_H

#include <atomic>
#include <thread>
#include <vector>

namespace autocut_test {

// A listener on loopback that accepts connections, takes what it is sent
// and never answers, as a hung printer does. Counts the connections.
class DeadPrinter {
public:
    DeadPrinter();
    ~DeadPrinter();
    int Port() const { return port_; }
    int Connections() const { return connections_; }
    size_t BytesReceived() const { return bytes_; }

private:
    void Serve();
    int listen_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::atomic<size_t> bytes_{0};
    std::atomic<bool> stop_{false};
    std::vector<int> clients_;
    std::thread thread_;
};

// A loopback port number with nothing listening on it.
int ClosedPort();

// A socket listening on a free loopback port; *port receives the number.
int ListenOnLoopback(int* port);

}  // namespace autocut_test

#endif
