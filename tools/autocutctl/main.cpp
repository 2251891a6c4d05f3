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
#include "closed_output.h"
#include "command_line.h"
#include "console_text.h"
#include "descriptor_limit.h"
#include "fleet_access.h"
#include "fleet_runner.h"
#include "interruption.h"
#include "layer_names.h"
#include "printer_job.h"
#include "progress_bar.h"
#include "report_output.h"
#include "subcommand.h"
#include "trace_port.h"
#include "version_text.h"

using autocut::command_line::ClosedOutput;
using autocut::command_line::DescriptorLimit;
using autocut::command_line::Interruption;
using autocut::command_line::kExitFailed;
using autocut::command_line::kExitSucceeded;
using autocut::tools::AutocutLibrary;
using autocut::tools::CommandLine;
using autocut::tools::FleetRunner;
using autocut::tools::FleetSummary;
using autocut::tools::PrinterJob;
using autocut::tools::PrinterReport;
using autocut::tools::ProgressBar;
using autocut::tools::ReportWriter;
using autocut::tools::Request;
using autocut::tools::Subcommand;
using autocut::tools::TracePort;

int main(int argc, char** argv) {
    autocut::command_line::ConsoleText::Begin();
    autocut::sim::RegisterSimScheme();
    const CommandLine commandLine = autocut::tools::ParseCommandLine(argc, argv, std::getenv("AUTOCUT_PORT"),
                                                                    autocut::tools::InventoryPaths::OfThisSystem());
    if (commandLine.version) {
        std::string text;
        const bool loaded = autocut::tools::VersionText("autocutctl", &text);
        std::fputs(text.c_str(), stdout);
        return loaded ? kExitSucceeded : kExitFailed;
    }
    if (!commandLine.request) {
        std::fputs(commandLine.output.c_str(), stdout);
        std::fputs(commandLine.errors.c_str(), stderr);
        return commandLine.exitCode;
    }
    const Request& request = *commandLine.request;
    const Subcommand& subcommand = *request.subcommand;
    if (!subcommand.TakesPrinters()) {
        // It writes nothing: a stop only cuts the search short.
        Interruption::Install({"\nautocutctl: interrupted: stopping, with what was found so far (interrupt again "
                               "to stop at once)\n",
                               "\nautocutctl: interrupted again: stopping at once\n",
                               "\nautocutctl: interrupted a third time: ending at once\n"});
        std::string note;
        const unsigned jobs = DescriptorLimit::Apply(request.workers, &note);
        if (!note.empty()) std::fprintf(stderr, "autocutctl: %s\n", note.c_str());
        return subcommand.RunAlone({request.json, request.quiet, request.trace, request.timeoutMs, request.lockWaitMs,
                                    jobs, Interruption::StopFlag(), Interruption::StopAtOnceFlag(), stdout, stderr});
    }
    // Not before: until a printer is reached, a signal may end the process as it always does
    // (a document read from a terminal, say).
    Interruption::Install(
        {"\nautocutctl: interrupted: finishing the unit of writes under way, starting no other "
         "(interrupt again to stop at once)\n",
         "\nautocutctl: interrupted again: stopping at once, without waiting for the printers; each "
         "outcome says what may have been changed (interrupt a third time to end at once)\n",
         "\nautocutctl: interrupted a third time: ending at once, with no outcome; a printer may be "
         "left in setting mode\n"});

    AutocutLibrary library;
    std::string error;
    if (!library.Load("", &error)) {
        std::fprintf(stderr, "autocutctl: %s\n", error.c_str());
        return kExitFailed;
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
    const ReportWriter writer(subcommand, {request.json, request.quiet, several}, stdout, stderr);
    std::atomic<bool>& stop = Interruption::StopFlag();
    const std::atomic<bool>& stopAtOnce = Interruption::StopAtOnceFlag();
    // One subcommand on one printer, with the options of the command line.
    auto runOn = [&](const std::string& port, const Subcommand& command, const PrinterJob::Progress& progress) {
        PrinterJob::PortWrapper wrap;
        if (request.trace) {
            const std::string label = autocut::tools::Label(port, nameOf(port));
            wrap = [label, &traceLine](std::unique_ptr<autocut::ports::HostPort> inner) {
                return std::make_unique<TracePort>(std::move(inner), label, traceLine);
            };
        }
        autocut::ports::PortOptions options;
        options.timeoutMs = request.timeoutMs;
        options.lockWaitMs = request.lockWaitMs;
        options.onWait = [&traceLine](const std::string& notice) { traceLine("autocutctl: " + notice); };
        PrinterReport report = PrinterJob(library, port, options, wrap).Run(command, progress, stop, stopAtOnce);
        report.name = nameOf(port);
        return report;
    };
    auto job = [&](const std::string& port) {
        std::optional<ProgressBar> bar;
        if (showBar) bar.emplace(stderr);
        PrinterJob::Progress progress;
        if (bar) progress = [&bar](int32_t percent) { bar->Update(percent); };
        return runOn(port, subcommand, progress);
    };
    auto sink = [&](const PrinterReport& report) {
        PrinterReport named = report;
        named.name = nameOf(report.port);
        return writer.Write(named);
    };
    std::string note;
    const unsigned workers = DescriptorLimit::Apply(request.workers, &note);
    if (!note.empty()) std::fprintf(stderr, "autocutctl: %s\n", note.c_str());
    if (subcommand.RunsFleet()) {
        return subcommand.RunFleet(
            autocut::tools::FleetAccess{request.ports, request.names, workers, runOn, &stop, &stopAtOnce});
    }
    FleetSummary summary = FleetRunner(workers).Run(request.ports, job, sink, stop);
    // The reader has gone (get --json | head -1): the printers at work have
    // finished, no other was begun, and nothing more is said.
    if (!writer.OutputClosed() && !writer.WriteSummary(summary)) summary.outputFailed = true;
    if (writer.OutputClosed()) ClosedOutput::End();
    if (summary.outputFailed) {
        // Where the text goes to a file (get -o), its writer has said why it was not written.
        if (subcommand.TextToOutput()) {
            std::fputs("autocutctl: the output could not be written: no printer was begun after that\n", stderr);
        }
        if (!Interruption::Signalled()) return kExitFailed;
    }
    // Stopped at once, whatever the printers came to: the run was cut short.
    if (stopAtOnce.load()) return autocut::command_line::kExitInterrupted;
    return summary.ExitCode();
}
