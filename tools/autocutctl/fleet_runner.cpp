#include "fleet_runner.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>


namespace autocut::tools {

namespace {

PrinterReport RunJob(const FleetRunner::Job& job, const std::string& port) {
    std::string what;
    try {
        return job(port);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception of unknown type";
    }
    PrinterReport report;
    report.port = port;
    report.failure = Failure::Internal;
    report.message = "stopped by an internal error: " + what;
    return report;
}

PrinterReport NotStarted(const std::string& port) {
    PrinterReport report;
    report.port = port;
    report.status = PrinterStatus::Interrupted;
    report.failure = Failure::NotStarted;
    report.message = "not started: the run was stopped first; nothing was sent";
    return report;
}

bool Show(const FleetRunner::Sink& sink, const PrinterReport& report) {
    try {
        return sink(report);
    } catch (...) {
        return false;
    }
}

}  // namespace

FleetRunner::FleetRunner(unsigned threads, ThreadStarter start)
    : threads_(std::max(threads, 1u)), start_(std::move(start)) {}

FleetSummary FleetRunner::Run(const std::vector<std::string>& ports, const Job& job, const Sink& sink,
                              std::atomic<bool>& stop) const {
    FleetSummary summary;
    summary.printers = ports.size();
    std::vector<std::optional<PrinterReport>> finished(ports.size());
    size_t shown = 0;  // reports handed to the sink, from the first port
    std::mutex lock;
    std::atomic<size_t> next{0};

    auto finish = [&](size_t i, PrinterReport report) {
        std::lock_guard<std::mutex> guard(lock);
        finished[i] = std::move(report);
        for (; shown < finished.size() && finished[shown]; ++shown) {
            summary.Count(finished[shown]->status);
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
                // The report could not even be kept: never report success then.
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
