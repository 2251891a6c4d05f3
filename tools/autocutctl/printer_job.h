#ifndef AUTOCUT_TOOLS_PRINTER_JOB_H
#define AUTOCUT_TOOLS_PRINTER_JOB_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "autocut/ports.h"
#include "autocut_library.h"
#include "configuration.h"
#include "configuration_document.h"
#include "plan_runner.h"
#include "planner.h"

namespace autocut::tools {

// What the tools take from the layers below, by the names they always had.
using config::Configuration;
using config::ConfigurationDocument;
using config::Plan;
using config::RunReport;
using support::AutocutLibrary;

// What to do to each printer, already checked.
struct Operation {
    // The write subcommands are applies of a partial document.
    enum class Kind { Show, Top, Bottom, Get, Diff, Apply };
    Kind kind = Kind::Show;
    ConfigurationDocument document;  // Diff, Apply: the desired state
    bool dryRun = false;             // Apply: plan, print the plan, write nothing

    bool Writes() const { return kind == Kind::Apply && !dryRun; }
};

// A failure of the tool's own, outside the library.
enum class Failure {
    None,
    PortUnavailable,  // the port could not be made
    NotSaved,         // the write succeeded, but the port could not keep the printer's settings
    Internal,         // the tool itself failed on this printer
    NotApplicable,    // the document cannot be applied to what this printer holds: nothing written
    NotConfirmed,     // every write was taken, but the printer reads back otherwise than planned
    NotStarted,       // the tool was stopped before this printer's turn: nothing sent
};

// How a printer ended, for the summary and the exit code.
enum class Verdict {
    Unchanged,    // read, or already as desired: nothing written
    Changed,      // written, read back and as desired
    Differs,      // diff, apply --dry-run: not as desired, nothing written
    Failed,       // not read, not written as planned, or not confirmed
    Interrupted,  // stopped before the printer reached the desired state
};

struct Outcome {
    std::string port;
    std::string name;  // the ports file's name for the printer; empty when none
    Verdict verdict = Verdict::Failed;
    ResultCode result = ERR_UNKNOWN;  // the library's, when the operation ran
    Failure failure = Failure::None;
    std::string message;           // what the tool's own failure was
    std::string detail;            // the port's own account of a failed result
    AutoCutLogoSetting setting{};  // Show
    uint16_t value = 0;            // Show
    LogoSettingValue logo{};       // Top, Bottom

    // Get, Diff, Apply.
    bool read = false;           // `current` was read
    Configuration current;       // what the printer held first
    Plan plan;                   // Diff, Apply: from `current` to the document
    bool ran = false;            // Apply: the plan was run and `report` says how
    RunReport report;

    bool Succeeded() const { return failure == Failure::None && result == RESULT_OK; }
};

// Runs one operation on one printer with an engine of its own.
class PrinterJob {
public:
    using Progress = std::function<void(int32_t)>;
    // Wraps the port once it is made (the trace does); empty: the port as it is.
    using PortWrapper = std::function<std::unique_ptr<ports::HostPort>(std::unique_ptr<ports::HostPort>)>;

    PrinterJob(const AutocutLibrary& library, std::string address, int timeoutMs, PortWrapper wrap = {});
    // `stop` is looked at between two writes of a plan, never during one.
    Outcome Run(const Operation& operation, const Progress& progress, const std::atomic<bool>& stop) const;

private:
    void RunRead(const Operation& operation, EngineHandle engine, Outcome& outcome) const;
    void RunPlan(const Operation& operation, EngineHandle engine, ports::HostPort& port, const Progress& progress,
                 const std::atomic<bool>& stop, Outcome& outcome) const;

    const AutocutLibrary& library_;
    std::string address_;
    int timeoutMs_;
    PortWrapper wrap_;
};

}  // namespace autocut::tools

#endif
