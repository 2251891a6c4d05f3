#include "fleet_runner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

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

}  // namespace

FleetRunner::FleetRunner(unsigned threads, ThreadStarter start)
    : threads_(std::max(threads, 1u)), start_(std::move(start)) {}

bool FleetRunner::Run(const std::vector<std::string>& ports, const Job& job, const Sink& sink) const {
    std::atomic<size_t> next{0};
    std::atomic<bool> allSucceeded{true};
    std::mutex sinkLock;
    auto work = [&] {
        for (size_t i = next++; i < ports.size(); i = next++) {
            // Nothing may leave a worker thread: that would end the process,
            // and with it the transactions of every other printer.
            try {
                const Outcome outcome = RunJob(job, ports[i]);
                if (!outcome.Succeeded()) allSucceeded = false;
                std::lock_guard<std::mutex> guard(sinkLock);
                sink(outcome);
            } catch (...) {
                allSucceeded = false;  // the outcome was not shown: never report success then
            }
        }
    };

    // Made before any thread starts, so that nothing can fail with one running unjoined.
    std::vector<std::thread> helpers(std::min<size_t>(threads_, std::max<size_t>(ports.size(), 1)) - 1);
    for (std::thread& helper : helpers) {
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
    return allSucceeded;
}

}  // namespace autocut::tools
