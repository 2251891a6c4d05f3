#ifndef AUTOCUT_TOOLS_FLEET_ACCESS_H
#define AUTOCUT_TOOLS_FLEET_ACCESS_H

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "printer_report.h"
#include "subcommand.h"

namespace autocut::tools {

// The printers of the command line, for a subcommand that works on them on
// demand rather than once each (serve): it runs other subcommands on them
// through this, as the command line would.
struct FleetAccess {
    using Run = std::function<PrinterReport(const std::string& port, const Subcommand& subcommand,
                                            const PrinterSession::Progress& progress)>;

    std::vector<std::string> ports;            // as the command line gives them
    std::map<std::string, std::string> names;  // the ports file's name of a printer, by its address
    unsigned workers = 1;                      // printers worked on at once
    // Runs `subcommand` on one printer with an engine of its own, with the
    // options of the command line; the report carries the printer's name.
    Run run;
    std::atomic<bool>* stop = nullptr;  // set by the first interrupt
    const std::atomic<bool>* stopAtOnce = nullptr;

    std::string NameOf(const std::string& port) const {
        const auto found = names.find(port);
        return found != names.end() ? found->second : std::string();
    }
};

}  // namespace autocut::tools

#endif
