// autocutctl: read and change the automatic-cut configuration of receipt
// printers from a terminal or a script, through the autocut library.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "autocut/sim.h"
#include "autocut_library.h"
#include "command_line.h"
#include "descriptor_limit.h"
#include "fleet_runner.h"
#include "interruption.h"
#include "outcome_output.h"
#include "progress_bar.h"
#include "trace_port.h"
#include "version_text.h"

using autocut::support::AutocutLibrary;
using autocut::tools::CommandLine;
using autocut::tools::FleetRunner;
using autocut::tools::FleetSummary;
using autocut::tools::Interruption;
using autocut::tools::Outcome;
using autocut::tools::OutcomeWriter;
using autocut::tools::PrinterJob;
using autocut::tools::ProgressBar;
using autocut::tools::Request;
using autocut::tools::TracePort;

int main(int argc, char** argv) {
    autocut::sim::RegisterSimScheme();
    const CommandLine commandLine = autocut::tools::ParseCommandLine(argc, argv, std::getenv("AUTOCUT_PORT"));
    if (commandLine.version) {
        std::string text;
        const bool loaded = autocut::support::VersionText("autocutctl", &text);
        std::fputs(text.c_str(), stdout);
        return loaded ? autocut::tools::kExitSucceeded : autocut::tools::kExitFailed;
    }
    if (!commandLine.request) {
        std::fputs(commandLine.output.c_str(), stdout);
        std::fputs(commandLine.errors.c_str(), stderr);
        return commandLine.exitCode;
    }
    const Request& request = *commandLine.request;
    // Not before: until a printer is reached, a signal may end the process as it always does
    // (a document read from a terminal, say).
    Interruption::Install();

    AutocutLibrary library;
    std::string error;
    if (!library.Load("", &error)) {
        std::fprintf(stderr, "autocutctl: %s\n", error.c_str());
        return autocut::tools::kExitFailed;
    }

    auto nameOf = [&request](const std::string& port) {
        const auto found = request.names.find(port);
        return found != request.names.end() ? found->second : std::string();
    };
    // One line at a time on stderr, whichever printer's thread traces it.
    std::mutex traceLock;
    auto traceLine = [&traceLock](const std::string& line) {
        std::lock_guard<std::mutex> guard(traceLock);
        std::fprintf(stderr, "%s\n", line.c_str());
    };

    const bool several = request.ports.size() > 1;
    // The trace and the bar would share stderr.
    const bool showBar = !request.quiet && !request.trace && !several && isatty(fileno(stderr));
    const OutcomeWriter writer(request.operation, {request.json, request.quiet, several, request.outputPath}, stdout,
                               stderr);
    std::atomic<bool>& stop = Interruption::StopFlag();
    auto job = [&](const std::string& port) {
        std::optional<ProgressBar> bar;
        if (showBar) bar.emplace(stderr);
        PrinterJob::Progress progress;
        if (bar) progress = [&bar](int32_t percent) { bar->Update(percent); };
        PrinterJob::PortWrapper wrap;
        if (request.trace) {
            const std::string label = autocut::tools::Label(port, nameOf(port));
            wrap = [label, &traceLine](std::unique_ptr<autocut::ports::HostPort> inner) {
                return std::make_unique<TracePort>(std::move(inner), label, traceLine);
            };
        }
        return PrinterJob(library, port, request.timeoutMs, wrap).Run(request.operation, progress, stop);
    };
    auto sink = [&](const Outcome& outcome) {
        Outcome named = outcome;
        named.name = nameOf(outcome.port);
        return writer.Write(named);
    };
    std::string note;
    const unsigned workers = autocut::tools::DescriptorLimit::Apply(request.workers, &note);
    if (!note.empty()) std::fprintf(stderr, "autocutctl: %s\n", note.c_str());
    FleetSummary summary = FleetRunner(workers).Run(request.ports, job, sink, stop);
    if (!writer.WriteSummary(summary)) summary.outputFailed = true;
    if (summary.outputFailed) {
        // get -o has said why its file was not written.
        if (request.outputPath.empty()) {
            std::fputs("autocutctl: the output could not be written: no printer was begun after that\n", stderr);
        }
        if (!Interruption::Signalled()) return autocut::tools::kExitFailed;
    }
    return summary.ExitCode();
}
