#ifndef AUTOCUT_TESTS_FULL_LISTENER_H
#define AUTOCUT_TESTS_FULL_LISTENER_H

namespace autocut_test {

// A loopback listener that never accepts, its queue taken by one client:
// the system drops further connection requests, so connecting times out.
class FullListener {
public:
    FullListener();
    ~FullListener();
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    int Port() const { return port_; }
    // Whether the queue could be filled (bind, listen and the first client).
    bool Ready() const { return ready_; }

private:
    int listen_ = -1;
    int filler_ = -1;
    int port_ = 0;
    bool ready_ = false;
};

}  // namespace autocut_test

#endif
