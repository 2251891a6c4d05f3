#ifndef AUTOCUT_TOOLS_FLEET_SUMMARY_H
#define AUTOCUT_TOOLS_FLEET_SUMMARY_H

#include <cstddef>

#include "printer_report.h"

namespace autocut::tools {

// How a fleet ended: the printers by status.
struct FleetSummary {
    size_t printers = 0;
    size_t unchanged = 0;
    size_t changed = 0;
    size_t differs = 0;
    size_t failed = 0;
    size_t interrupted = 0;
    size_t skipped = 0;  // given no document of their own: neither failed nor a difference
    bool outputFailed = false;  // a report could not be shown

    void Count(PrinterStatus status);
    // 4 when a printer was interrupted, 1 when one failed or a report was
    // not shown, 3 when one differs, else 0 (exit_code.h names them).
    int ExitCode() const;
};

}  // namespace autocut::tools

#endif
