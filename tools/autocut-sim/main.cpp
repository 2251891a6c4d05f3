// autocut-sim: one virtual printer on a TCP address and, if asked, on a
// pseudo-terminal, for trying hosts without hardware.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "host_port_parser.h"
#include "sim_server.h"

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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Serves one virtual receipt printer with an automatic cutter, for trying autocut hosts."};
    std::string listen = "127.0.0.1:9100";
    std::string statePath;
    std::string faultText;
    bool pty = false;
    bool verbose = false;
    CLI::Option* listenOption =
        app.add_option("--listen", listen, "address to serve raw TCP on; port 0 picks a free one")->capture_default_str();
    app.add_option("--state", statePath, "JSON file that keeps the printer's settings across runs");
    app.add_option("--faults", faultText, "faults to show: silent, silent-after=N, no-ack, junk=N, read-chunk=K, chunk=K");
    app.add_flag("--pty", pty, "serve on a pseudo-terminal (and on TCP only if --listen is given)");
    app.add_flag("-v,--verbose", verbose, "log one line per command understood, on stderr");
    CLI11_PARSE(app, argc, argv);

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
    options.statePath = statePath;
    options.verbose = verbose;

    autocut::sim::VirtualPrinter printer;
    if (!statePath.empty() && ::access(statePath.c_str(), F_OK) == 0 && !printer.Load(statePath, &error)) {
        std::fprintf(stderr, "autocut-sim: %s: %s\n", statePath.c_str(), error.c_str());
        return 2;
    }

    if (::pipe(g_stopPipe) != 0) return 1;
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, nullptr);
    ::sigaction(SIGTERM, &stop, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    autocut::sim::SimServer server(printer, options);
    const bool tcp = !pty || listenOption->count() > 0;
    if (tcp) {
        std::string host;
        int port = 0;
        if (!SplitAddress(listen, &host, &port)) {
            std::fprintf(stderr, "autocut-sim: bad address \"%s\" (HOST:PORT)\n", listen.c_str());
            return 2;
        }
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
