#ifndef AUTOCUT_TOOLS_PRINTER_REPORT_H
#define AUTOCUT_TOOLS_PRINTER_REPORT_H

#include <any>
#include <string>

#include "autocut/autocut.h"
#include "layer_names.h"

namespace autocut::tools {

// A failure of the tool's own, outside the library.
enum class Failure {
    None,
    PortUnavailable,  // the port could not be made
    NotSaved,         // the write succeeded, but the port could not keep the printer's settings
    Internal,         // the tool itself failed on this printer
    NotApplicable,    // the document cannot be applied to what this printer holds: nothing written
    NotConfirmed,     // every write was taken, but the printer reads back otherwise than planned
    NotStarted,       // the tool was stopped before this printer's turn: nothing sent
    Interrupted,      // stopped before the printer reached the desired state (the message says where)
};

// The name of the tool's own failure for output ("PORT_UNAVAILABLE"); empty for None.
const char* FailureName(Failure failure);

// What one printer's run comes to. The part every subcommand shares is what
// the fleet runner, the summary and the exit code read; what the subcommand
// found there is for that subcommand alone to print.
struct PrinterReport {
    std::string port;
    std::string name;  // the ports file's name for the printer; empty when none
    PrinterStatus status = PrinterStatus::Failed;
    ResultCode result = ERR_UNKNOWN;  // the library's, when the subcommand ran
    Failure failure = Failure::None;
    std::string message;  // what the tool's own failure was
    std::string detail;   // the port's own account of a failed result
    // What the subcommand found, of a type of its own (FoundIn reads it);
    // empty where it found nothing: the port could not be opened, the run
    // stopped before this printer, or the read failed.
    std::any found;

    bool Succeeded() const { return failure == Failure::None && result == RESULT_OK; }
    // Not failed and not interrupted: the printer is as the subcommand meant to leave it.
    bool Ended() const { return status != PrinterStatus::Failed && status != PrinterStatus::Interrupted; }
};

// What the subcommand that ran put in `report`, or a `Found` of nothing
// where it put none there.
template <typename Found>
const Found& FoundIn(const PrinterReport& report) {
    static const Found nothing{};
    const Found* found = std::any_cast<Found>(&report.found);
    return found != nullptr ? *found : nothing;
}

// Whether the subcommand that ran put a `Found` in `report`.
template <typename Found>
bool HasFound(const PrinterReport& report) {
    return std::any_cast<Found>(&report.found) != nullptr;
}

}  // namespace autocut::tools

#endif
