#include "discover_command.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <map>
#include <mutex>

#include "argument_parsers.h"
#include "atomic_file.h"
#include "autocut/result_names.h"
#include "candidate_output.h"
#include "configuration.h"
#include "exit_code.h"
#include "fleet_runner.h"
#include "network_scan.h"
#include "printer_job.h"
#include "read_command.h"
#include "report_output.h"
#include "trace_port.h"
#include "usage_error.h"

namespace autocut::tools {

namespace {

using command_line::Require;
using nlohmann::ordered_json;

void Say(std::FILE* err, const std::string& line) { std::fprintf(err, "autocutctl: %s\n", line.c_str()); }

bool Print(std::FILE* out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

}  // namespace

void DiscoverCommand::AddArguments(CLI::App& app) {
    // Ahead of the global options in its help.
    app.footer(
        "USB printers and serial lines are listed; with --network, the hosts of an\n"
        "IPv4 range that accept a connection on raw TCP (the range's network and\n"
        "broadcast addresses left out), --jobs of them at once (64). --probe reads\n"
        "setting 100 from each (--timeout for its reply) and drops those that do\n"
        "not answer as this printer does. Exit code 5: no printer found.\n");
    app.add_option("--network", networkTexts_, "an IPv4 range to scan, port 9100 unless given; repeat for more")
        ->type_name("CIDR[:PORT]")
        ->allow_extra_args(false);
    app.add_flag("--large-range", largeRange_, "scan a range wider than a /22 (to a /16)");
    app.add_option("--connect-timeout", connectTimeoutText_, "the wait for each TCP connection (1s)")
        ->type_name("DURATION");
    app.add_option("--kind", kindTexts_, "only usb, serial or tcp; repeat for more")
        ->type_name("KIND")
        ->allow_extra_args(false);
    app.add_flag("--probe", probe_, "keep those that answer a read of setting 100");
    app.add_option("-o,--output", outputPath_, "write them as a ports file; - for stdout")->type_name("FILE");
}

void DiscoverCommand::Finish() {
    std::string error;
    for (const std::string& text : networkTexts_) {
        NetworkRange range;
        Require(NetworkRange::Parse(text, largeRange_, &range, &error), error, Name());
        networks_.push_back(range);
    }
    Require(!largeRange_ || !networkTexts_.empty(), "--large-range is for --network: give a range to scan", Name());
    uint32_t timeout = 0;
    Require(ParseDuration("--connect-timeout", connectTimeoutText_, 1, 60000, &timeout, &error), error, Name());
    connectTimeoutMs_ = static_cast<int>(timeout);
    tcp_ = !networks_.empty();
    if (!kindTexts_.empty()) {
        usb_ = serial_ = tcp_ = false;
        for (const std::string& kind : kindTexts_) {
            if (kind == "usb") {
                usb_ = true;
            } else if (kind == "serial") {
                serial_ = true;
            } else if (kind == "tcp") {
                Require(!networks_.empty(), "--kind tcp needs --network: the range to scan", Name());
                tcp_ = true;
            } else {
                Require(false, "--kind " + command_line::Quoted(kind) + ": expected usb, serial or tcp", Name());
            }
        }
        Require(tcp_ || networks_.empty(), "--network is given, yet --kind leaves tcp out", Name());
    }
    std::error_code failed;
    Require(outputPath_.empty() || outputPath_ == "-" || !std::filesystem::is_directory(outputPath_, failed),
            "-o " + outputPath_ + ": is a directory", Name());
}

bool DiscoverCommand::Gather(const StandaloneRun& run, std::vector<Candidate>* candidates) const {
    bool listed = true;
    std::string error;
    if (usb_) {
        std::vector<ports::UsbPrinter> printers;
        if (ports::ListUsbPrinters(&printers, &error)) {
            for (const ports::UsbPrinter& printer : printers) candidates->push_back(Candidate::OfUsb(printer));
        } else {
            Say(run.err, "the USB printers could not be listed: " + error);
            listed = false;
        }
    }
    if (serial_) {
        std::vector<ports::SerialDevice> lines;
        if (ports::ListSerialLines(&lines, &error)) {
            for (const ports::SerialDevice& line : lines) candidates->push_back(Candidate::OfSerial(line));
        } else {
            Say(run.err, error);
            listed = false;
        }
    }
    if (tcp_) {
        const NetworkScan scan(run.jobs, connectTimeoutMs_);
        for (const NetworkRange& range : networks_) {
            if (run.stop.load()) break;
            std::vector<std::string> accepting;
            if (!scan.Run(range.Hosts(), range.Port(), run.stop, &accepting, &error)) {
                Say(run.err, range.Text() + " could not be scanned whole: " + error);
                listed = false;
            }
            for (const std::string& host : accepting) candidates->push_back(Candidate::OfTcp(host, range.Port()));
        }
    }
    return listed;
}

long DiscoverCommand::Probe(const StandaloneRun& run, std::vector<Candidate>* candidates) const {
    AutocutLibrary library;
    std::string error;
    if (!library.Load("", &error)) {
        Say(run.err, error);
        return -1;
    }
    std::mutex traceLock;
    auto traceLine = [&traceLock, &run](const std::string& line) {
        std::lock_guard<std::mutex> guard(traceLock);
        std::fprintf(run.err, "%s\n", line.c_str());
    };
    std::vector<std::string> addresses;
    for (const Candidate& c : *candidates) addresses.push_back(c.address);
    std::map<std::string, PrinterReport> reports;
    auto job = [&](const std::string& address) {
        ports::PortOptions options;
        options.timeoutMs = run.timeoutMs;
        options.lockWaitMs = run.lockWaitMs;
        PrinterJob::PortWrapper wrap;
        if (run.trace) {
            wrap = [address, &traceLine](std::unique_ptr<ports::HostPort> inner) {
                return std::make_unique<TracePort>(std::move(inner), address, traceLine);
            };
        }
        return PrinterJob(library, address, options, wrap).Run(*this, {}, run.stop, run.stopAtOnce);
    };
    auto sink = [&reports](const PrinterReport& report) {
        reports[report.port] = report;
        return true;
    };
    const unsigned workers = std::min<unsigned>(run.jobs, static_cast<unsigned>(std::max<size_t>(addresses.size(), 1)));
    FleetRunner(workers).Run(addresses, job, sink, run.stop);
    std::vector<Candidate> kept;
    long dropped = 0;
    for (Candidate& c : *candidates) {
        const PrinterReport& report = reports[c.address];
        if (report.Succeeded()) {
            c.cutSetting = FoundIn<Configuration>(report).cutSetting;
            kept.push_back(c);
        } else if (report.failure != Failure::NotStarted && report.failure != Failure::Interrupted) {
            ++dropped;
            if (!run.quiet) Say(run.err, "dropped " + ReportText(report, true));
        }
    }
    *candidates = std::move(kept);
    return dropped;
}

int DiscoverCommand::RunAlone(const StandaloneRun& run) const {
    std::vector<Candidate> candidates;
    const bool listed = Gather(run, &candidates);
    long dropped = 0;
    if (probe_ && !candidates.empty() && !run.stop.load()) {
        dropped = Probe(run, &candidates);
        if (dropped < 0) return command_line::kExitFailed;
        if (dropped > 0 && !run.quiet) {
            Say(run.err, std::to_string(dropped) + (dropped == 1 ? " candidate" : " candidates") +
                             " dropped: did not answer as this printer does");
        }
    }
    NameCandidates(&candidates);
    const bool interrupted = run.stop.load();

    bool written = true;
    // -o - puts the ports file on standard output, in place of the rest.
    if (run.json && outputPath_ != "-") {
        std::string text;
        for (const Candidate& c : candidates) text += JsonLine(CandidateJson(c, probe_)) + "\n";
        text += JsonLine(
                    {{"schema", kJsonSchema}, {"summary", {{"candidates", candidates.size()}, {"dropped", dropped}}}}) +
                "\n";
        written = Print(run.out, text);
    } else if (!candidates.empty() && outputPath_ != "-") {
        written = Print(run.out, CandidateTable(candidates));
    }
    // A scan cut short would leave an inventory that looks whole.
    if (interrupted && !outputPath_.empty() && outputPath_ != "-") {
        Say(run.err, "interrupted: " + outputPath_ + " was not written");
    } else if (!candidates.empty() && !outputPath_.empty()) {
        const std::string file = CandidatePortsFile(candidates);
        std::string error;
        if (outputPath_ == "-") {
            written = written && Print(run.out, file);
        } else if (!support::WriteFileAtomically(outputPath_, file, &error)) {
            Say(run.err, error);
            return command_line::kExitFailed;
        } else if (!run.quiet) {
            Say(run.err, "wrote " + std::to_string(candidates.size()) +
                             (candidates.size() == 1 ? " printer to " : " printers to ") + outputPath_);
        }
    }
    if (!written) {
        Say(run.err, "the output could not be written");
        return command_line::kExitFailed;
    }
    if (interrupted) {
        Say(run.err, "interrupted: what was found before is shown");
        return command_line::kExitInterrupted;
    }
    if (candidates.empty()) {
        std::string where;
        if (usb_) where += "no USB printer";
        if (serial_) where += std::string(where.empty() ? "" : ", ") + "no serial line";
        for (const NetworkRange& range : networks_) {
            where += std::string(where.empty() ? "" : ", ") + "nothing that accepts on " + range.Text() + " port " +
                     std::to_string(range.Port());
        }
        if (dropped > 0) where += "; what was found did not answer as this printer does";
        if (networks_.empty()) where += " (--network CIDR scans for printers on raw TCP)";
        Say(run.err, "no printer found: " + where +
                         (outputPath_.empty() || outputPath_ == "-" ? "" : "; " + outputPath_ + " was not written"));
        return listed ? command_line::kExitNoneFound : command_line::kExitFailed;
    }
    return listed ? command_line::kExitSucceeded : command_line::kExitFailed;
}

void DiscoverCommand::Run(const PrinterSession& session, PrinterReport& report) const {
    Configuration read;
    // No logo part selected: the request for setting 100 alone.
    read.logos.selectMask = 0;
    report.result = session.library.GetAutomaticPaperCutSetting(session.engine, &read.logos, &read.cutSetting);
    report.status = report.result == RESULT_OK ? PrinterStatus::Unchanged : PrinterStatus::Failed;
    if (report.result == RESULT_OK) report.found = read;
}

ordered_json DiscoverCommand::ReportJson(const PrinterReport& report) const {
    if (!report.Succeeded()) return ReadCommand(ReadCommand::Part::All).ReportJson(report);
    ordered_json j = ReportHead(report);
    j["result"] = AutocutResultName(report.result);
    j["code"] = report.result;
    j["value"] = FoundIn<Configuration>(report).cutSetting;
    return j;
}

std::string DiscoverCommand::ReportText(const PrinterReport& report, bool several) const {
    if (!report.Succeeded()) return ReadCommand(ReadCommand::Part::All).ReportText(report, several);
    return Label(report) + ": setting 100: " + std::to_string(FoundIn<Configuration>(report).cutSetting);
}

}  // namespace autocut::tools
