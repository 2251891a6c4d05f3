#ifndef AUTOCUT_TOOLS_SIM_COMMAND_LINE_H
#define AUTOCUT_TOOLS_SIM_COMMAND_LINE_H

#include <chrono>
#include <string>

#include "parsed_command_line.h"
#include "sim_server.h"
#include "state_file.h"

namespace autocut::sim {

// What autocut-sim's command line asks for, checked.
struct SimRequest {
    SimServer::Options server;  // all but the state file, which is opened after
    std::string statePath;      // --state; empty: the settings live as long as the process
    std::chrono::milliseconds lockWait = StateFile::kLockWait;  // for a state file another process holds
    bool tcp = true;            // served on TCP: without --pty, or with --listen
    std::string host;           // where, when on TCP
    int port = 0;
    bool pty = false;
};

using SimCommandLine = command_line::ParsedCommandLine<SimRequest>;

// Parses and checks the arguments; opens nothing, serves nothing.
SimCommandLine ParseSimCommandLine(int argc, const char* const* argv);

}  // namespace autocut::sim

#endif
