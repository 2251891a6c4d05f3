// The fleet runner: every printer gets exactly one outcome whatever its job
// throws and however many threads could be started.
#include "fleet_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

using autocut::tools::Failure;
using autocut::tools::FleetRunner;
using autocut::tools::FleetSummary;
using autocut::tools::PrinterReport;
using autocut::tools::PrinterStatus;

struct FleetCase {
    const char* name;
    unsigned threads;
    size_t printers;
    int startable;                 // threads the starter starts before it fails; -1: all
    std::set<size_t> throwing;     // printers whose job throws a std::exception
    std::set<size_t> throwingOdd;  // printers whose job throws something else
    bool sinkThrows;
};

TEST(FleetRunner, EveryPrinterGetsOneOutcome) {
    const FleetCase cases[] = {
        {"all threads start", 4, 10, -1, {}, {}, false},
        {"no thread starts", 4, 10, 0, {}, {}, false},
        {"one thread starts", 4, 10, 1, {}, {}, false},
        {"one thread for one printer", 8, 1, -1, {}, {}, false},
        {"jobs throw", 3, 6, -1, {0, 4}, {5}, false},
        {"jobs throw on the calling thread alone", 3, 6, 0, {1}, {2}, false},
        {"the sink throws", 1, 3, -1, {}, {}, true},
    };
    for (const FleetCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ports;
        for (size_t i = 0; i < c.printers; ++i) ports.push_back("tcp://printer" + std::to_string(i));

        int startCalls = 0;
        FleetRunner runner(c.threads, [&](std::function<void()> work) {
            const int call = startCalls++;
            if (c.startable >= 0 && call >= c.startable) {
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            }
            return std::thread(std::move(work));
        });

        const size_t wanted = std::min<size_t>(c.threads, c.printers);
        std::mutex lock;
        std::condition_variable arrived;
        std::set<std::thread::id> workers;
        size_t arrivals = 0;
        auto job = [&](const std::string& port) {
            const size_t i = std::stoul(port.substr(13));
            std::unique_lock<std::mutex> guard(lock);
            workers.insert(std::this_thread::get_id());
            // Where every thread can start, the first jobs wait for them all: no
            // printer is done before the last thread is up, so each is needed.
            if (c.startable < 0 && ++arrivals <= wanted) {
                arrived.notify_all();
                arrived.wait_for(guard, std::chrono::seconds(30), [&] { return arrivals >= wanted; });
            }
            guard.unlock();
            if (c.throwing.count(i)) throw std::runtime_error("job " + std::to_string(i) + " broke");
            if (c.throwingOdd.count(i)) throw 42;
            PrinterReport outcome;
            outcome.port = port;
            outcome.result = RESULT_OK;
            outcome.status = PrinterStatus::Unchanged;
            return outcome;
        };
        std::map<std::string, std::vector<PrinterReport>> seen;
        auto sink = [&](const PrinterReport& outcome) {
            seen[outcome.port].push_back(outcome);  // one at a time: the runner serialises the sink
            if (c.sinkThrows) throw std::runtime_error("no room");
            return true;
        };

        std::atomic<bool> stop{false};
        const FleetSummary summary = runner.Run(ports, job, sink, stop);

        EXPECT_EQ(summary.ExitCode() == 0, c.throwing.empty() && c.throwingOdd.empty() && !c.sinkThrows);
        EXPECT_EQ(summary.printers, c.printers);
        EXPECT_EQ(summary.failed, c.throwing.size() + c.throwingOdd.size());
        EXPECT_EQ(summary.outputFailed, c.sinkThrows);
        EXPECT_EQ(stop.load(), c.sinkThrows) << "an outcome not shown stops new work";
        ASSERT_EQ(seen.size(), c.printers);
        for (size_t i = 0; i < c.printers; ++i) {
            const std::vector<PrinterReport>& outcomes = seen[ports[i]];
            ASSERT_EQ(outcomes.size(), 1u) << ports[i];
            const PrinterReport& o = outcomes[0];
            if (c.sinkThrows && i > 0) {
                EXPECT_EQ(o.failure, Failure::NotStarted) << "no printer starts once an outcome was not shown";
            } else if (c.throwing.count(i)) {
                EXPECT_EQ(o.failure, Failure::Internal);
                EXPECT_NE(o.message.find("job " + std::to_string(i) + " broke"), std::string::npos) << o.message;
            } else if (c.throwingOdd.count(i)) {
                EXPECT_EQ(o.failure, Failure::Internal);
                EXPECT_FALSE(o.message.empty());
            } else {
                EXPECT_TRUE(o.Succeeded()) << ports[i];
            }
        }
        EXPECT_LE(workers.size(), wanted) << "never more at once than asked for";
        if (c.startable == 0) {
            EXPECT_EQ(workers, std::set<std::thread::id>{std::this_thread::get_id()}) << "the calling thread does all";
        }
        EXPECT_LE(startCalls, static_cast<int>(wanted) - 1) << "the calling thread is one of the workers";
        if (c.startable < 0) EXPECT_EQ(startCalls, static_cast<int>(wanted) - 1);
    }
}

// Each printer's job ends when the test says; the outcomes must still come
// in the order of the ports, whatever order the jobs end in.
TEST(FleetRunner, ShowsOutcomesInTheOrderOfThePorts) {
    const size_t kPrinters = 5;
    const std::vector<size_t> endOrder = {3, 1, 4, 0, 2};
    std::vector<std::string> ports;
    for (size_t i = 0; i < kPrinters; ++i) ports.push_back("tcp://printer" + std::to_string(i));

    std::mutex lock;
    std::condition_variable turn;
    size_t ended = 0;  // jobs ended so far, in endOrder
    auto job = [&](const std::string& port) {
        const size_t i = std::stoul(port.substr(13));
        std::unique_lock<std::mutex> guard(lock);
        turn.wait(guard, [&] { return endOrder[ended] == i; });
        ++ended;
        turn.notify_all();
        PrinterReport outcome;
        outcome.port = port;
        outcome.status = i == 4 ? PrinterStatus::Failed : PrinterStatus::Changed;
        return outcome;
    };
    std::vector<std::string> shown;
    std::atomic<bool> stop{false};
    const FleetSummary summary =
        FleetRunner(kPrinters).Run(ports, job, [&](const PrinterReport& o) { shown.push_back(o.port); return true; }, stop);
    EXPECT_EQ(shown, ports);
    EXPECT_EQ(summary.changed, 4u);
    EXPECT_EQ(summary.failed, 1u);
    EXPECT_EQ(summary.ExitCode(), 1);
}

TEST(FleetRunner, StartsNoPrinterOnceStopped) {
    const struct {
        const char* name;
        size_t stopAt;  // the job of this printer sets the flag, as a signal would
    } cases[] = {{"at the first", 0}, {"in the middle", 2}, {"at the last", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ports;
        for (size_t i = 0; i < 5; ++i) ports.push_back("tcp://printer" + std::to_string(i));
        std::atomic<bool> stop{false};
        std::vector<size_t> ran;
        auto job = [&](const std::string& port) {
            const size_t i = std::stoul(port.substr(13));
            ran.push_back(i);
            if (i == c.stopAt) stop = true;
            PrinterReport outcome;
            outcome.port = port;
            outcome.status = PrinterStatus::Changed;
            return outcome;
        };
        std::vector<PrinterReport> shown;
        const FleetSummary summary =
            FleetRunner(1).Run(ports, job, [&](const PrinterReport& o) { shown.push_back(o); return true; }, stop);
        EXPECT_EQ(ran.size(), c.stopAt + 1) << "the running job ends, no other starts";
        ASSERT_EQ(shown.size(), ports.size()) << "every printer still gets an outcome";
        for (size_t i = c.stopAt + 1; i < ports.size(); ++i) {
            EXPECT_EQ(shown[i].failure, Failure::NotStarted);
            EXPECT_EQ(shown[i].status, PrinterStatus::Interrupted);
        }
        EXPECT_EQ(summary.changed, c.stopAt + 1);
        EXPECT_EQ(summary.interrupted, ports.size() - c.stopAt - 1);
        EXPECT_EQ(summary.ExitCode(), summary.interrupted > 0 ? 4 : 0);
    }
}

TEST(FleetSummary, ExitCodeTellsTheWorstOutcome) {
    const struct {
        std::vector<PrinterStatus> statuses;
        bool outputFailed;
        int exitCode;
    } cases[] = {
        {{PrinterStatus::Unchanged, PrinterStatus::Changed}, false, 0},
        {{PrinterStatus::Unchanged, PrinterStatus::Differs}, false, 3},
        {{PrinterStatus::Differs, PrinterStatus::Failed}, false, 1},
        {{PrinterStatus::Failed, PrinterStatus::Interrupted}, false, 4},
        {{PrinterStatus::Unchanged}, true, 1},
        {{PrinterStatus::Differs}, true, 1},
    };
    for (const auto& c : cases) {
        FleetSummary summary;
        for (PrinterStatus v : c.statuses) summary.Count(v);
        summary.outputFailed = c.outputFailed;
        EXPECT_EQ(summary.ExitCode(), c.exitCode) << c.statuses.size() << " " << c.outputFailed;
    }
}

// Printers done before every thread is up leave the rest unstarted: here the
// first thread started does every printer before the next could start.
TEST(FleetRunner, StartsNoThreadOnceEveryPrinterIsTaken) {
    int startCalls = 0;
    FleetRunner runner(8, [&](std::function<void()> work) {
        ++startCalls;
        work();
        return std::thread();
    });
    std::vector<std::string> ports(5, "sim");
    size_t outcomes = 0;
    auto job = [](const std::string& port) {
        PrinterReport outcome;
        outcome.port = port;
        outcome.status = PrinterStatus::Unchanged;
        return outcome;
    };
    std::atomic<bool> stop{false};
    const FleetSummary summary = runner.Run(ports, job, [&](const PrinterReport&) { ++outcomes; return true; }, stop);
    EXPECT_EQ(summary.ExitCode(), 0);
    EXPECT_EQ(outcomes, ports.size());
    EXPECT_EQ(startCalls, 1);
}

}  // namespace
