#ifndef AUTOCUT_TOOLS_SIM_SERVER_H
#define AUTOCUT_TOOLS_SIM_SERVER_H

#include <string>

#include "sim_faults.h"
#include "virtual_printer.h"

namespace autocut::sim {

// Serves one virtual printer as a raw-TCP printer does (one connection at a
// time, bytes in, replies out) and, if asked, on a pseudo-terminal.
class SimServer {
public:
    struct Options {
        SimFaults faults;
        std::string statePath;  // empty: the state lives as long as the process
        bool verbose = false;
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
    // the server itself (never on anything a client sends).
    bool Run(int stopFd, std::string* error);

private:
    void Serve(int fd, bool* closed);
    void SendReplies(int fd);
    void SaveIfChanged();

    VirtualPrinter& printer_;
    Options options_;
    int listenFd_ = -1;
    int clientFd_ = -1;
    int ptyMaster_ = -1;
    int ptySlave_ = -1;  // held open so the line stays up between hosts
    PrinterState saved_;
};

}  // namespace autocut::sim

#endif
