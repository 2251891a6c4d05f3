#ifndef AUTOCUT_TOOLS_SIM_SERVER_H
#define AUTOCUT_TOOLS_SIM_SERVER_H

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sim_faults.h"
#include "state_file.h"
#include "state_keeper.h"
#include "virtual_printer.h"

namespace autocut::sim {

// Serves one virtual printer as a raw-TCP printer does (bytes in, replies
// out) and, if asked, on a pseudo-terminal. Every link (the pty, each TCP
// client) is served at once, by one thread, with a parser of its own; each
// command is carried out whole. Setting mode belongs to the link that
// entered it: until it leaves, the other links wait their turn (they stay
// connected and are not read), so one host's write transaction is never
// mixed with another's, as with a printer that serves one host at a time.
// A TCP client that sends nothing for the idle timeout is closed, and so is
// a host in setting mode that completes no command for that long, or that
// has been in setting mode for the setting-mode timeout however busy it is
// (on the pty setting mode is simply left, and the others go first): no host
// can hold the others off for good.
// Nothing waits without also watching for the stop request.
class SimServer {
public:
    struct Options {
        SimFaults faults;
        StateFile* stateFile = nullptr;  // none: the state lives as long as the process
        bool verbose = false;
        std::chrono::milliseconds idleTimeout{10000};
        std::chrono::milliseconds settingModeTimeout{5000};  // the longest a host may keep setting mode
        uint32_t ptyBaud = 0;  // 0: the pty takes replies as fast as it can
    };

    SimServer(VirtualPrinter& printer, Options options);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Binds and listens; port 0 picks a free one. *bound receives "HOST:PORT".
    bool ListenTcp(const std::string& host, int port, std::string* bound, std::string* error);
    // Opens a pseudo-terminal pair in raw mode; *device receives the path of
    // the side that hosts open.
    bool OpenPty(std::string* device, std::string* error);

    // Serves until stopFd becomes readable. Returns false on a failure of
    // the server itself (never on anything a client sends), or when a change
    // could not be saved to the state file.
    bool Run(int stopFd, std::string* error);

private:
    struct Link;
    using Clock = std::chrono::steady_clock;

    void Accept(Clock::time_point now);
    bool Receive(Link& link, Clock::time_point now, std::string* error);
    bool Flush(Link& link, Clock::time_point now, std::string* error);
    void QueueReplies(Link& link, Clock::time_point now);
    void Close(Link& link, Clock::time_point now, const std::string& why);
    // Setting mode has been left: the links that waited may go on.
    void Release(Clock::time_point now);
    // Takes setting mode from a holder that kept it too long or idles in
    // it: a client is closed, the pty's setting mode is left.
    void EndSettingMode(Link& link, Clock::time_point now, const std::string& why);
    void ExpireIdle(Clock::time_point now);
    bool Waiting(const Link& link) const;
    Clock::time_point ReadyAt(const Link& link) const;
    Clock::time_point NextDeadline(Clock::time_point now) const;
    // false: the change could not be saved and has been taken back.
    bool SaveIfChanged();
    void Log(const std::string& line) const;

    VirtualPrinter& printer_;
    Options options_;
    int listenFd_ = -1;
    int ptySlave_ = -1;  // held open so the line stays up between hosts
    std::vector<std::unique_ptr<Link>> links_;
    Link* holder_ = nullptr;  // the link in setting mode
    Clock::time_point acceptPausedUntil_{};
    StateKeeper keeper_;
    size_t failedSaves_ = 0;
};

}  // namespace autocut::sim

#endif
