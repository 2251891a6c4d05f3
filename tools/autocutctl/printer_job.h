#ifndef AUTOCUT_TOOLS_PRINTER_JOB_H
#define AUTOCUT_TOOLS_PRINTER_JOB_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "autocut/ports.h"
#include "autocut_library.h"
#include "printer_report.h"
#include "subcommand.h"

namespace autocut::tools {

// Runs a subcommand on one printer with an engine of its own: opens the
// port, hands the subcommand a session on it, and closes it after.
class PrinterJob {
public:
    using Progress = PrinterSession::Progress;
    // Wraps the port once it is made (the trace does); empty: the port as it is.
    using PortWrapper = std::function<std::unique_ptr<ports::HostPort>(std::unique_ptr<ports::HostPort>)>;

    PrinterJob(const AutocutLibrary& library, std::string address, ports::PortOptions options, PortWrapper wrap = {});
    // `stop` is looked at between two units of a plan's writes, never inside
    // one; `stopAtOnce` ends the port's waits and the plan before its next
    // step. A printer that could not be read once stopAtOnce was set is
    // interrupted, not failed.
    PrinterReport Run(const Subcommand& subcommand, const Progress& progress, const std::atomic<bool>& stop,
                      const std::atomic<bool>& stopAtOnce) const;

private:
    const AutocutLibrary& library_;
    std::string address_;
    ports::PortOptions options_;
    PortWrapper wrap_;
};

}  // namespace autocut::tools

#endif
