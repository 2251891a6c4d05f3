#include "fleet_runner.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>

#include "exit_code.h"

namespace autocut::tools {

namespace {

Outcome RunJob(const FleetRunner::Job& job, const std::string& port) {
    std::string what;
    try {
        return job(port);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception of unknown type";
    }
    Outcome outcome;
    outcome.port = port;
    outcome.failure = Failure::Internal;
    outcome.message = "stopped by an internal error: " + what;
    return outcome;
}

Outcome NotStarted(const std::string& port) {
    Outcome outcome;
    outcome.port = port;
    outcome.verdict = Verdict::Interrupted;
    outcome.failure = Failure::NotStarted;
    outcome.message = "not started: the run was stopped first; nothing was sent";
    return outcome;
}

bool Show(const FleetRunner::Sink& sink, const Outcome& outcome) {
    try {
        return sink(outcome);
    } catch (...) {
        return false;
    }
}

}  // namespace

void FleetSummary::Count(Verdict verdict) {
    switch (verdict) {
        case Verdict::Unchanged:
            ++unchanged;
            break;
        case Verdict::Changed:
            ++changed;
            break;
        case Verdict::Differs:
            ++differs;
            break;
        case Verdict::Failed:
            ++failed;
            break;
        case Verdict::Interrupted:
            ++interrupted;
            break;
    }
}

int FleetSummary::ExitCode() const {
    if (interrupted > 0) return command_line::kExitInterrupted;
    if (failed > 0 || outputFailed) return command_line::kExitFailed;
    if (differs > 0) return command_line::kExitDiffers;
    return command_line::kExitSucceeded;
}

FleetRunner::FleetRunner(unsigned threads, ThreadStarter start)
    : threads_(std::max(threads, 1u)), start_(std::move(start)) {}

FleetSummary FleetRunner::Run(const std::vector<std::string>& ports, const Job& job, const Sink& sink,
                              std::atomic<bool>& stop) const {
    FleetSummary summary;
    summary.printers = ports.size();
    std::vector<std::optional<Outcome>> finished(ports.size());
    size_t shown = 0;  // outcomes handed to the sink, from the first port
    std::mutex lock;
    std::atomic<size_t> next{0};

    auto finish = [&](size_t i, Outcome outcome) {
        std::lock_guard<std::mutex> guard(lock);
        finished[i] = std::move(outcome);
        for (; shown < finished.size() && finished[shown]; ++shown) {
            summary.Count(finished[shown]->verdict);
            if (!Show(sink, *finished[shown])) {
                summary.outputFailed = true;
                stop = true;
            }
            finished[shown].reset();
        }
    };
    auto work = [&] {
        for (size_t i = next++; i < ports.size(); i = next++) {
            // Nothing may leave a worker thread: that would end the process,
            // and with it the transactions of every other printer.
            try {
                finish(i, stop ? NotStarted(ports[i]) : RunJob(job, ports[i]));
            } catch (...) {
                // The outcome could not even be kept: never report success then.
                std::lock_guard<std::mutex> guard(lock);
                summary.outputFailed = true;
                stop = true;
            }
        }
    };

    // Made before any thread starts, so that nothing can fail with one running unjoined.
    std::vector<std::thread> helpers(std::min<size_t>(threads_, std::max<size_t>(ports.size(), 1)) - 1);
    for (std::thread& helper : helpers) {
        // Printers that answer at once are all taken before every thread is
        // up; a thread started then would find nothing to do.
        if (next >= ports.size()) break;
        try {
            helper = start_(work);
        } catch (...) {
            break;  // the threads already running, and this one, share the rest
        }
    }
    work();
    for (std::thread& helper : helpers) {
        if (helper.joinable()) helper.join();
    }
    return summary;
}

}  // namespace autocut::tools
