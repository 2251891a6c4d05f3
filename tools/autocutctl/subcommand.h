#ifndef AUTOCUT_TOOLS_SUBCOMMAND_H
#define AUTOCUT_TOOLS_SUBCOMMAND_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "autocut/ports.h"
#include "autocut_library.h"
#include "fleet_summary.h"
#include "ports_file.h"
#include "printer_report.h"

namespace CLI {
class App;
}

namespace autocut::tools {

struct FleetAccess;

// One printer as a subcommand works on it: the library, an engine on the
// printer's port, the progress to report and the request to stop.
struct PrinterSession {
    using Progress = std::function<void(int32_t)>;

    const AutocutLibrary& library;
    EngineHandle engine;
    ports::HostPort& port;
    // Empty: none wanted. For a subcommand that writes, its plan's steps;
    // for the others the engine's callback already reports it.
    const Progress& progress;
    const std::atomic<bool>& stop;  // looked at between two units of writes, never inside one
    // Set at a second interrupt: the port's waits end, and a plan stops before its next step.
    const std::atomic<bool>& stopAtOnce;
};

// What a subcommand that finds printers rather than works on those given
// (discover) runs with: the global options and where to print.
struct StandaloneRun {
    bool json = false;
    bool quiet = false;
    bool trace = false;
    int timeoutMs = 3000;
    int lockWaitMs = 10000;
    unsigned jobs = 1;  // --jobs: how much it does at once
    std::atomic<bool>& stop;
    const std::atomic<bool>& stopAtOnce;
    std::FILE* out;
    std::FILE* err;
};

// One subcommand of autocutctl: the one place for its arguments, what it
// does to each printer and what it prints of it. The table
// (subcommand_table.cpp) names each once; the command line, the printer job,
// the writer and the fleet know it through this alone.
class Subcommand {
public:
    virtual ~Subcommand() = default;

    // --- the command line ---

    // Its name on the command line, as the table gives it.
    const std::string& Name() const { return name_; }
    // Adds its arguments to `app`, its own CLI11 subcommand, which CLI11
    // then fills in (keeping references into this object while it parses).
    void AddTo(CLI::App& app);
    // Whether it reads standard input (a document given as -).
    virtual bool ReadsStandardInput() const { return false; }
    // Once it is the one given: checks its values and reads what must be
    // read before anything is sent (a document). Throws
    // command_line::UsageError.
    virtual void Finish() {}
    // Once the printers are known; throws UsageError when it cannot work on
    // that many (get -o: one).
    virtual void CheckPrinterCount(size_t /*printers*/) const {}
    // Once the printers are known, with their names: binds what each gets
    // (get --output-dir: its file; apply --from-dir: its document). Throws
    // UsageError. The default checks their count alone.
    virtual void CheckPrinters(const std::vector<PrinterEntry>& printers) { CheckPrinterCount(printers.size()); }

    // Whether it works on the printers given (--port, --ports-file). One
    // that does not is refused them, and RunAlone does the whole of its work.
    virtual bool TakesPrinters() const { return true; }
    // For one that takes no printers: runs once, prints what it found, and
    // returns the exit code.
    virtual int RunAlone(const StandaloneRun& run) const;

    // --- the run ---

    // Whether it sends writes: then --quiet hides what succeeded, and the
    // progress follows its plan's steps.
    virtual bool Writes() const { return false; }
    // Why the printer at `port` is left alone (it has no document of its
    // own); empty when it is worked on. A printer skipped is not even opened.
    virtual std::string SkipReason(const std::string& /*port*/) const { return ""; }
    // Works on one printer: fills in the report's status, results and what
    // it found.
    virtual void Run(const PrinterSession& session, PrinterReport& report) const = 0;
    // Whether it works on the fleet itself, on demand (serve), rather than
    // once per printer: then it is handed the fleet and runs to its end.
    virtual bool RunsFleet() const { return false; }
    // For one that does: the whole run; returns the exit code.
    virtual int RunFleet(const FleetAccess& /*fleet*/) const { return 1; }

    // --- the output ---

    // One JSON object for one printer's report (docs/json-output.md).
    virtual nlohmann::ordered_json ReportJson(const PrinterReport& report) const = 0;
    // The report for a person, without the last newline; `several`: one of
    // several printers, told in as few lines as it can.
    virtual std::string ReportText(const PrinterReport& report, bool several) const = 0;
    // For a printer that Ended: keeps what it gave where the arguments say
    // (get -o: the document in its file); false, with the reason in *error,
    // when that could not be written.
    // *notice receives a line for standard error, if any (a file replaced).
    virtual bool Keep(const PrinterReport& report, std::string* error, std::string* notice) const;
    // Whether the text of a report goes to standard output (get -o puts the
    // document in its file instead). When it does not, Keep says why what
    // did not get out did not.
    virtual bool TextToOutput() const { return true; }
    // Whether the reports end with the fleet's summary.
    virtual bool Summarised(bool /*several*/) const { return false; }
    // The summary's counts in the subcommand's words, between "printers"
    // and "failed": {"read": 2}, or diff's {"same": 1, "differ": 2}.
    virtual nlohmann::ordered_json SummaryCounts(const FleetSummary& summary) const;

protected:
    virtual void AddArguments(CLI::App& /*app*/) {}

private:
    std::string name_;
};

}  // namespace autocut::tools

#endif
