#ifndef AUTOCUT_TESTS_DEAD_PRINTER_H
#define AUTOCUT_TESTS_DEAD_PRINTER_H

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace autocut_test {

// A listener on loopback that accepts connections, takes what it is sent
// and never answers, as a hung printer does. Counts the connections, and
// drops a client once it has closed.
class DeadPrinter {
public:
    DeadPrinter();
    ~DeadPrinter();
    DeadPrinter(const DeadPrinter&) = delete;
    DeadPrinter& operator=(const DeadPrinter&) = delete;

    int Port() const { return port_; }
    int Connections() const { return connections_; }
    size_t BytesReceived() const { return bytes_; }
    // Waits until `count` clients have closed and been dropped; false if
    // that has not happened within a generous guard against hanging.
    bool WaitForDropped(int count);

private:
    void Serve();
    int listen_ = -1;
    int wake_[2] = {-1, -1};  // a byte here stops Serve
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::atomic<size_t> bytes_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    int dropped_ = 0;
    std::vector<int> clients_;
    std::thread thread_;
};

// A loopback port that refuses every connection. A socket bound to it and
// never listening holds the number for the life of the process, so nothing
// else can take it meanwhile.
int ClosedPort();

// A socket listening on a free loopback port; *port receives the number.
int ListenOnLoopback(int* port);

}  // namespace autocut_test

#endif
