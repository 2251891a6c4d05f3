#ifndef AUTOCUT_TOOLS_FLEET_RUNNER_H
#define AUTOCUT_TOOLS_FLEET_RUNNER_H

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "printer_job.h"

namespace autocut::tools {

// Runs a job for every printer of a fleet, a few at once, and hands each
// outcome on as it comes. Every printer gets exactly one outcome: a job that
// throws becomes that printer's failure, and threads that cannot be started
// leave their share to the threads that could (the calling thread always works).
class FleetRunner {
public:
    using Job = std::function<Outcome(const std::string& port)>;
    // Called one outcome at a time, from whichever thread ran the job.
    using Sink = std::function<void(const Outcome& outcome)>;
    // Starts a thread running `work`; throws (std::system_error) when it cannot.
    using ThreadStarter = std::function<std::thread(std::function<void()> work)>;

    // At most `threads` jobs at once, counting the calling thread's.
    explicit FleetRunner(unsigned threads, ThreadStarter start = StartThread);

    // True when every printer's outcome succeeded.
    bool Run(const std::vector<std::string>& ports, const Job& job, const Sink& sink) const;

    static std::thread StartThread(std::function<void()> work) { return std::thread(std::move(work)); }

private:
    unsigned threads_;
    ThreadStarter start_;
};

}  // namespace autocut::tools

#endif
