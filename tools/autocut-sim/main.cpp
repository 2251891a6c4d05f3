// autocut-sim: one virtual printer on a TCP address and, if asked, on a
// pseudo-terminal, for trying hosts without hardware.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <string>

#include "host_port_parser.h"
#include "line_pacer.h"
#include "sim_server.h"
#include "state_file.h"

namespace {

int g_stopPipe[2] = {-1, -1};

void OnStopSignal(int) {
    const char byte = 1;
    // Nothing to do if the pipe is full: a stop is already pending.
    [[maybe_unused]] const ssize_t ignored = ::write(g_stopPipe[1], &byte, 1);
}

// "HOST:PORT", "[V6]:PORT" or ":PORT" (loopback).
bool SplitAddress(const std::string& text, std::string* host, int* port) {
    autocut::ports::HostAndPort address;
    std::string why;
    if (!autocut::ports::HostAndPort::Parse(text, &address, &why) || !address.port) return false;
    *host = address.host.empty() ? "127.0.0.1" : address.host;
    *port = *address.port;
    return true;
}

// Each TCP client takes a descriptor: allow as many as the system lets a
// process have.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Serves one virtual receipt printer with an automatic cutter, for trying autocut hosts."};
    app.footer(
        "Every link (the pty, each TCP client) is served at once, with its own parser; the settings are shared.\n"
        "A host that enters setting mode has the printer to itself until it leaves it: the others wait,\n"
        "connected, and go on after it. A TCP client that sends nothing for --idle-timeout seconds is\n"
        "closed, and so is a host in setting mode that completes no command for that long (on the pty,\n"
        "setting mode is left). A command left incomplete is dropped after half a second of quiet.\n"
        "With --state, every change is saved before its reply goes out; a change that cannot be saved\n"
        "is taken back, its client closed, and the exit code is 1.\n"
        "Exit codes: 0 stopped by SIGINT or SIGTERM, 1 the server or a save failed, 2 bad arguments or state file.");
    std::string listen = "127.0.0.1:9100";
    std::string statePath;
    std::string faultText;
    bool pty = false;
    bool verbose = false;
    double idleSeconds = 10;
    uint32_t baud = 0;
    CLI::Option* listenOption =
        app.add_option("--listen", listen, "address to serve raw TCP on; port 0 picks a free one")->capture_default_str();
    app.add_option("--state", statePath, "JSON file that keeps the printer's settings across runs");
    app.add_option("--faults", faultText, "faults to show: silent, silent-after=N, no-ack, junk=N, read-chunk=K, chunk=K");
    CLI::Option* ptyOption = app.add_flag("--pty", pty, "serve on a pseudo-terminal (and on TCP only if --listen is given)");
    app.add_option("--baud", baud, "send the pty's replies at this line rate, 8N1 (10 bits a byte)")
        ->check(CLI::Range(uint32_t{1}, autocut::sim::LinePacer::kMaxBaud))
        ->needs(ptyOption);
    app.add_option("--idle-timeout", idleSeconds, "seconds a TCP client may stay silent before it is closed")
        ->check(CLI::Range(0.001, 86400.0))
        ->capture_default_str();
    app.add_flag("-v,--verbose", verbose, "log one line per command understood, on stderr");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "autocut-sim: %s (see --help)\n", e.what());
        return 2;
    }

    autocut::sim::SimServer::Options options;
    std::string error;
    if (!autocut::sim::SimFaults::Parse(faultText, &options.faults, &error)) {
        std::fprintf(stderr, "autocut-sim: %s\n", error.c_str());
        return 2;
    }
    if (options.faults.stallWrites || options.faults.busy) {
        std::fprintf(stderr, "autocut-sim: stall and busy are faults of a host's port, not of the printer\n");
        return 2;
    }
    const bool tcp = !pty || listenOption->count() > 0;
    std::string host;
    int port = 0;
    if (tcp && !SplitAddress(listen, &host, &port)) {
        std::fprintf(stderr, "autocut-sim: bad address \"%s\" (HOST:PORT)\n", listen.c_str());
        return 2;
    }
    options.verbose = verbose;
    options.idleTimeout = std::chrono::milliseconds(static_cast<long long>(std::ceil(idleSeconds * 1000)));
    options.ptyBaud = baud;

    // Held, and locked, for as long as the printer runs. A file that does not
    // load is left as it is: nothing is served over it.
    autocut::sim::VirtualPrinter printer;
    std::unique_ptr<autocut::sim::StateFile> stateFile;
    if (!statePath.empty()) {
        stateFile = autocut::sim::StateFile::Open(statePath, &error);
        if (!stateFile || (!stateFile->Missing() && !printer.Load(*stateFile, &error))) {
            std::fprintf(stderr, "autocut-sim: %s\n", error.c_str());
            return 2;
        }
        options.stateFile = stateFile.get();
    }
    RaiseDescriptorLimit();

    // Not blocking, so the handler never waits on a full pipe.
    if (::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, nullptr);
    ::sigaction(SIGTERM, &stop, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    autocut::sim::SimServer server(printer, options);
    if (tcp) {
        std::string bound;
        if (!server.ListenTcp(host, port, &bound, &error)) {
            std::fprintf(stderr, "autocut-sim: %s\n", error.c_str());
            return 1;
        }
        std::printf("listening on %s\n", bound.c_str());
    }
    if (pty) {
        std::string device;
        if (!server.OpenPty(&device, &error)) {
            std::fprintf(stderr, "autocut-sim: %s\n", error.c_str());
            return 1;
        }
        std::printf("pty %s\n", device.c_str());
    }
    std::fflush(stdout);

    if (!server.Run(g_stopPipe[0], &error)) {
        std::fprintf(stderr, "autocut-sim: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
