#ifndef AUTOCUT_TESTS_RELAY_H
#define AUTOCUT_TESTS_RELAY_H

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace autocut_test {

// A loopback relay between a host and a printer on TCP (autocut-sim) that
// does one thing to the connection once the host has sent a given run of
// bytes (the trigger): hold the printer's replies from then on until
// released, as a slow printer; swallow the trigger, as a command lost on the
// way; or cut the connection before the trigger reaches the printer. Every
// connection after the first is relayed as it is.
class Relay {
public:
    enum class Action { Hold, Swallow, Cut };

    Relay(int printerPort, std::vector<uint8_t> trigger, Action action);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    int Port() const { return port_; }
    // Waits until the trigger has come; false if it has not within a
    // generous guard against hanging.
    bool WaitForTrigger();
    // Hold: lets the held replies, and all that follow, through.
    void Release();
    // Every byte that reached the printer, over every connection, in order.
    std::vector<uint8_t> Forwarded();

private:
    void Serve();
    void Relayed(int client);
    // Forwards what the host sent, acting on the trigger; false once the
    // connection is to be closed.
    bool FromHost(std::vector<uint8_t>& pending, int printer);

    int printerPort_;
    std::vector<uint8_t> trigger_;
    Action action_;
    int listen_ = -1;
    int wake_[2] = {-1, -1};  // a byte here stops Serve
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool triggered_ = false;
    bool released_ = false;
    std::vector<uint8_t> forwarded_;
    std::thread thread_;
};

}  // namespace autocut_test

#endif
