#ifndef AUTOCUT_TOOLS_FLEET_RUNNER_H
#define AUTOCUT_TOOLS_FLEET_RUNNER_H

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "printer_job.h"

namespace autocut::tools {

// How a fleet ended: the printers by verdict.
struct FleetSummary {
    size_t printers = 0;
    size_t unchanged = 0;
    size_t changed = 0;
    size_t differs = 0;
    size_t failed = 0;
    size_t interrupted = 0;
    bool outputFailed = false;  // an outcome could not be shown

    void Count(Verdict verdict);
    // 4 when a printer was interrupted, 1 when one failed or an outcome was
    // not shown, 3 when one differs, else 0 (command_line.h names them).
    int ExitCode() const;
};

// Runs a job for every printer of a fleet, a few at once, and hands the
// outcomes on in the order of the ports, each as soon as those before it are
// in. Every printer gets exactly one outcome: a job that throws becomes that
// printer's failure, threads that cannot be started leave their share to the
// threads that could (the calling thread always works), and once `stop` is
// set no job starts: the printers not yet begun get a NotStarted outcome.
class FleetRunner {
public:
    using Job = std::function<Outcome(const std::string& port)>;
    // Called one outcome at a time, from whichever thread finished it; false
    // (or a throw) when the outcome could not be shown, which sets `stop`.
    using Sink = std::function<bool(const Outcome& outcome)>;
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
