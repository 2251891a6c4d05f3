#include "sim_command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cmath>

#include "duration_parser.h"
#include "host_port_parser.h"
#include "line_pacer.h"
#include "number_parser.h"

namespace autocut::sim {

namespace {

using command_line::Quoted;
using command_line::Require;

constexpr const char* kFooter =
    "Every link (the pty, each TCP client) is served at once, with its own parser;\n"
    "the settings are shared. A host in setting mode has the printer to itself\n"
    "until it leaves it: the others wait, connected, and go on after it. A TCP\n"
    "client silent for --idle-timeout seconds is closed, and so is a host in\n"
    "setting mode that completes no command for that long, or that keeps\n"
    "setting mode for --setting-mode-timeout seconds (on the pty, setting mode\n"
    "is left); what it wrote stays. A command left incomplete is dropped after\n"
    "half a second.\n"
    "With --state, every change is saved before its reply goes out; a change\n"
    "that cannot be saved is taken back, its client closed, and the exit code is 1.\n"
    "Exit codes: 0 stopped by SIGINT or SIGTERM, 1 the server or a save failed,\n"
    "2 bad arguments or state file (nothing served).\n"
    "See autocut-sim(1) for the whole manual.";

// The options as typed; CLI11 keeps references to them.
struct TypedOptions {
    std::string listen = "127.0.0.1:9100";
    CLI::Option* listenOption = nullptr;
    std::string statePath;
    std::string faults;
    bool pty = false;
    std::string baud;
    std::string idleSeconds = "10";
    std::string settingModeSeconds = "5";
    std::string lockTimeout = "10s";
    bool verbose = false;
    bool version = false;
};

// The options, in the order of the help; a new one is added here and
// checked in Take.
void AddOptions(CLI::App& app, TypedOptions& o) {
    o.listenOption = app.add_option("--listen", o.listen, "HOST:PORT for raw TCP; port 0 picks a free one")
                         ->type_name("ADDRESS")
                         ->capture_default_str();
    app.add_option("--state", o.statePath, "keeps the printer's settings across runs")->type_name("FILE");
    app.add_option("--faults", o.faults, "silent, silent-after=N, no-ack, junk=N, chunk=K, ...")->type_name("LIST");
    CLI::Option* pty = app.add_flag("--pty", o.pty, "serve on a pty too (on TCP only with --listen)");
    app.add_option("--baud", o.baud, "pace the pty's replies at this line rate, 8N1")->type_name("N")->needs(pty);
    app.add_option("--idle-timeout", o.idleSeconds, "seconds a TCP client may stay silent")
        ->type_name("SECONDS")
        ->capture_default_str();
    app.add_option("--setting-mode-timeout", o.settingModeSeconds, "seconds a host may keep setting mode")
        ->type_name("SECONDS")
        ->capture_default_str();
    app.add_option("--lock-timeout", o.lockTimeout, "the wait for a --state file another process holds (10s)")
        ->type_name("DURATION");
    app.add_flag("-v,--verbose", o.verbose, "a line per command understood, on stderr");
    app.add_flag("--version", o.version, "autocut-sim's version and the library's beside it");
}

// "HOST:PORT", "[V6]:PORT" or ":PORT" (loopback).
bool SplitAddress(const std::string& text, std::string* host, int* port) {
    support::HostAndPort address;
    std::string why;
    if (!support::HostAndPort::Parse(text, &address, &why) || !address.port) return false;
    *host = address.host.empty() ? "127.0.0.1" : address.host;
    *port = *address.port;
    return true;
}

// Seconds from kMinIdle to kMaxIdle, fractions and all ("0.5").
constexpr double kMinIdle = 0.001;
constexpr double kMaxIdle = 86400;
bool ParseSeconds(const std::string& text, double* seconds) {
    double value = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || failed != std::errc() || end != text.data() + text.size() || !(value >= kMinIdle) ||
        value > kMaxIdle) {
        return false;
    }
    *seconds = value;
    return true;
}

SimRequest Take(const TypedOptions& o) {
    SimRequest request;
    std::string error;
    const bool faultsRead = SimFaults::Parse(o.faults, &request.server.faults, &error);
    Require(faultsRead, "--faults: " + error);
    Require(!request.server.faults.stallWrites && !request.server.faults.busy,
            "--faults: stall and busy are faults of a host's port, not of the printer");
    request.pty = o.pty;
    request.tcp = !o.pty || o.listenOption->count() > 0;
    Require(!request.tcp || SplitAddress(o.listen, &request.host, &request.port),
            "--listen: '" + o.listen + "' is not HOST:PORT, [V6]:PORT or :PORT");
    request.statePath = o.statePath;
    request.server.verbose = o.verbose;
    double idleSeconds = 0;
    Require(ParseSeconds(o.idleSeconds, &idleSeconds),
            "--idle-timeout: " + Quoted(o.idleSeconds) + " is not a number of seconds from 0.001 to 86400");
    request.server.idleTimeout = std::chrono::milliseconds(static_cast<long long>(std::ceil(idleSeconds * 1000)));
    double settingModeSeconds = 0;
    Require(
        ParseSeconds(o.settingModeSeconds, &settingModeSeconds),
        "--setting-mode-timeout: " + Quoted(o.settingModeSeconds) + " is not a number of seconds from 0.001 to 86400");
    request.server.settingModeTimeout =
        std::chrono::milliseconds(static_cast<long long>(std::ceil(settingModeSeconds * 1000)));
    if (!o.baud.empty()) {
        Require(
            support::ParseNumber(o.baud, LinePacer::kMaxBaud, &request.server.ptyBaud) && request.server.ptyBaud > 0,
            "--baud: " + Quoted(o.baud) + " is not a line rate from 1 to " + std::to_string(LinePacer::kMaxBaud));
    }
    uint32_t lockWait = 0;
    std::string why;
    const bool lockWaitRead = support::ParseDuration(o.lockTimeout, 0, 3600000, &lockWait, &why);
    Require(lockWaitRead, "--lock-timeout: " + Quoted(o.lockTimeout) + " " + why);
    request.lockWait = std::chrono::milliseconds(lockWait);
    return request;
}

}  // namespace

SimCommandLine ParseSimCommandLine(int argc, const char* const* argv) {
    CLI::App app{"Serves one virtual receipt printer with an automatic cutter, for trying hosts.", "autocut-sim"};
    app.get_formatter()->column_width(24);
    app.allow_extras();
    app.footer(kFooter);
    TypedOptions options;
    AddOptions(app, options);
    return command_line::ParseCommandLine<SimRequest>(app, argc, argv, options.version,
                                                      [&options] { return Take(options); });
}

}  // namespace autocut::sim
