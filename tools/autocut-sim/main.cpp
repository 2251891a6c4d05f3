// autocut-sim: one virtual printer on a TCP address and, if asked, on a
// pseudo-terminal, for trying hosts without hardware.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "host_port_parser.h"
#include "line_pacer.h"
#include "near_miss.h"
#include "sim_server.h"
#include "state_file.h"
#include "version_text.h"

namespace {

// The exit codes: the same meanings as autocutctl's first three.
enum ExitCode : int {
    kExitServed = 0,        // stopped by SIGINT or SIGTERM after serving, or help and versions printed
    kExitFailed = 1,        // the server could not listen, open a pty or go on serving
    kExitBadArguments = 2,  // bad arguments or a state file that cannot be used: nothing was served
};

int g_stopPipe[2] = {-1, -1};

void OnStopSignal(int) {
    const char byte = 1;
    // Nothing to do if the pipe is full: a stop is already pending.
    [[maybe_unused]] const ssize_t ignored = ::write(g_stopPipe[1], &byte, 1);
}

// "HOST:PORT", "[V6]:PORT" or ":PORT" (loopback).
bool SplitAddress(const std::string& text, std::string* host, int* port) {
    autocut::support::HostAndPort address;
    std::string why;
    if (!autocut::support::HostAndPort::Parse(text, &address, &why) || !address.port) return false;
    *host = address.host.empty() ? "127.0.0.1" : address.host;
    *port = *address.port;
    return true;
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "autocut-sim: %s\n", message.c_str());
    return code;
}

int BadArguments(const std::string& message) {
    return Fail(kExitBadArguments, message + " (see autocut-sim --help)");
}

// The first word CLI11 did not take, as a one-line reason; empty when none.
std::string LeftOver(const CLI::App& app) {
    const std::vector<std::string> left = app.remaining();
    if (left.empty()) return {};
    const std::string word = left.front();
    if (word.size() < 2 || word[0] != '-') return "unexpected argument '" + word + "'";
    const std::string name = word.substr(0, word.find('='));
    std::vector<std::string> known;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& l : option->get_lnames()) known.push_back("--" + l);
        for (const std::string& s : option->get_snames()) known.push_back("-" + s);
    }
    const std::string near = autocut::tools::NearMiss(name, known);
    return "unknown option '" + name + "'" + (near.empty() ? "" : "; did you mean '" + near + "'?");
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
    CLI::App app{"Serves one virtual receipt printer with an automatic cutter, for trying hosts.",
                 "autocut-sim"};
    app.get_formatter()->column_width(24);
    app.allow_extras();
    app.footer(
        "Every link (the pty, each TCP client) is served at once, with its own parser;\n"
        "the settings are shared. A host in setting mode has the printer to itself\n"
        "until it leaves it: the others wait, connected, and go on after it. A TCP\n"
        "client silent for --idle-timeout seconds is closed, and so is a host in\n"
        "setting mode that completes no command for that long (on the pty, setting\n"
        "mode is left). A command left incomplete is dropped after half a second.\n"
        "With --state, every change is saved before its reply goes out; a change\n"
        "that cannot be saved is taken back, its client closed, and the exit code is 1.\n"
        "Exit codes: 0 stopped by SIGINT or SIGTERM, 1 the server or a save failed,\n"
        "2 bad arguments or state file (nothing served).\n"
        "See autocut-sim(1) for the whole manual.");
    std::string listen = "127.0.0.1:9100";
    std::string statePath;
    std::string faultText;
    bool pty = false;
    bool verbose = false;
    bool version = false;
    double idleSeconds = 10;
    uint32_t baud = 0;
    CLI::Option* listenOption =
        app.add_option("--listen", listen, "HOST:PORT for raw TCP; port 0 picks a free one")
            ->type_name("ADDRESS")
            ->capture_default_str();
    app.add_option("--state", statePath, "keeps the printer's settings across runs")->type_name("FILE");
    app.add_option("--faults", faultText, "silent, silent-after=N, no-ack, junk=N, chunk=K, ...")
        ->type_name("LIST");
    CLI::Option* ptyOption = app.add_flag("--pty", pty, "serve on a pty too (on TCP only with --listen)");
    app.add_option("--baud", baud, "pace the pty's replies at this line rate, 8N1")
        ->type_name("N")
        ->check(CLI::Range(uint32_t{1}, autocut::sim::LinePacer::kMaxBaud))
        ->needs(ptyOption);
    app.add_option("--idle-timeout", idleSeconds, "seconds a TCP client may stay silent")
        ->type_name("SECONDS")
        ->check(CLI::Range(0.001, 86400.0))
        ->capture_default_str();
    app.add_flag("-v,--verbose", verbose, "a line per command understood, on stderr");
    app.add_flag("--version", version, "autocut-sim's version and the library's beside it");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e) == 0 ? kExitServed : kExitBadArguments;
    } catch (const CLI::ArgumentMismatch& e) {
        const std::string what = e.what();
        return BadArguments(what.substr(0, what.find(':')) + " needs a value");
    } catch (const CLI::ParseError& e) {
        return BadArguments(e.what());
    }
    if (version) {
        // The simulator does not need the library: its version is told if it is there.
        std::string text;
        autocut::support::VersionText("autocut-sim", &text);
        std::fputs(text.c_str(), stdout);
        return kExitServed;
    }
    if (const std::string left = LeftOver(app); !left.empty()) return BadArguments(left);

    autocut::sim::SimServer::Options options;
    std::string error;
    if (!autocut::sim::SimFaults::Parse(faultText, &options.faults, &error)) return BadArguments("--faults: " + error);
    if (options.faults.stallWrites || options.faults.busy) {
        return BadArguments("--faults: stall and busy are faults of a host's port, not of the printer");
    }
    const bool tcp = !pty || listenOption->count() > 0;
    std::string host;
    int port = 0;
    if (tcp && !SplitAddress(listen, &host, &port)) {
        return BadArguments("--listen: '" + listen + "' is not HOST:PORT, [V6]:PORT or :PORT");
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
            return Fail(kExitBadArguments, error);
        }
        options.stateFile = stateFile.get();
    }
    RaiseDescriptorLimit();

    // Not blocking, so the handler never waits on a full pipe.
    if (::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return Fail(kExitFailed, std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, nullptr);
    ::sigaction(SIGTERM, &stop, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    autocut::sim::SimServer server(printer, options);
    if (tcp) {
        std::string bound;
        if (!server.ListenTcp(host, port, &bound, &error)) return Fail(kExitFailed, error);
        std::printf("listening on %s\n", bound.c_str());
    }
    if (pty) {
        std::string device;
        if (!server.OpenPty(&device, &error)) return Fail(kExitFailed, error);
        std::printf("pty %s\n", device.c_str());
    }
    std::fflush(stdout);

    if (!server.Run(g_stopPipe[0], &error)) return Fail(kExitFailed, error);
    return kExitServed;
}
