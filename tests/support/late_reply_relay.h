#ifndef AUTOCUT_TESTS_LATE_REPLY_RELAY_H
#define AUTOCUT_TESTS_LATE_REPLY_RELAY_H

#include <cstdint>
#include <thread>
#include <vector>

namespace autocut_test {

// A loopback relay between a host and a printer on TCP (autocut-sim) for one
// connection, a slow printer for one reply: the host's bytes go on at once,
// and the printer's replies too, except the nth (counted from 1, each ending
// at its NUL: the replies relayed must hold no NUL key code). That one is
// held, and every reply after it, until the host sends again, which it does
// only once its wait for the reply has ended: a reply that comes late, for
// sure and whatever the machine's load. Or it is dropped, a reply lost.
class LateReplyRelay {
public:
    enum class Fate { Late, Lost };

    LateReplyRelay(int printerPort, int nth, Fate fate);
    ~LateReplyRelay();
    LateReplyRelay(const LateReplyRelay&) = delete;
    LateReplyRelay& operator=(const LateReplyRelay&) = delete;

    int Port() const { return port_; }

private:
    void Serve();
    void Relay(int host, int printer);

    int printerPort_;
    int nth_;
    Fate fate_;
    int listen_ = -1;
    int wake_[2] = {-1, -1};  // a byte here stops Serve
    int port_ = 0;
    std::thread thread_;
};

}  // namespace autocut_test

#endif
