#ifndef AUTOCUT_TOOLS_FLEET_RUNNER_H
#define AUTOCUT_TOOLS_FLEET_RUNNER_H

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fleet_summary.h"
#include "printer_report.h"

namespace autocut::tools {

// Runs a job for every printer of a fleet, a few at once, and hands the
// reports on in the order of the ports, each as soon as those before it are
// in. Every printer gets exactly one report: a job that throws becomes that
// printer's failure, threads that cannot be started leave their share to the
// threads that could (the calling thread always works), and once `stop` is
// set no job starts: the printers not yet begun get a NotStarted report.
class FleetRunner {
public:
    using Job = std::function<PrinterReport(const std::string& port)>;
    // Called one report at a time, from whichever thread finished it; false
    // (or a throw) when the report could not be shown, which sets `stop`.
    using Sink = std::function<bool(const PrinterReport& report)>;
    // Starts a thread running `work`; throws (std::system_error) when it cannot.
    using ThreadStarter = std::function<std::thread(std::function<void()> work)>;

    // At most `threads` jobs at once, counting the calling thread's.
    explicit FleetRunner(unsigned threads, ThreadStarter start = StartThread);

    FleetSummary Run(const std::vector<std::string>& ports, const Job& job, const Sink& sink,
                     std::atomic<bool>& stop) const;

    static std::thread StartThread(std::function<void()> work) { return std::thread(std::move(work)); }

private:
    unsigned threads_;
    ThreadStarter start_;
};

}  // namespace autocut::tools

#endif
