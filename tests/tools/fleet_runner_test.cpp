// The fleet runner: every printer gets exactly one outcome whatever its job
// throws and however many threads could be started.
#include "fleet_runner.h"

#include <gtest/gtest.h>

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
using autocut::tools::Outcome;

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
        {"the sink throws", 2, 3, -1, {}, {}, true},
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
            Outcome outcome;
            outcome.port = port;
            outcome.result = RESULT_OK;
            return outcome;
        };
        std::map<std::string, std::vector<Outcome>> seen;
        auto sink = [&](const Outcome& outcome) {
            seen[outcome.port].push_back(outcome);  // one at a time: the runner serialises the sink
            if (c.sinkThrows) throw std::runtime_error("no room");
        };

        const bool succeeded = runner.Run(ports, job, sink);

        EXPECT_EQ(succeeded, c.throwing.empty() && c.throwingOdd.empty() && !c.sinkThrows);
        ASSERT_EQ(seen.size(), c.printers);
        for (size_t i = 0; i < c.printers; ++i) {
            const std::vector<Outcome>& outcomes = seen[ports[i]];
            ASSERT_EQ(outcomes.size(), 1u) << ports[i];
            const Outcome& o = outcomes[0];
            if (c.throwing.count(i)) {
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
        Outcome outcome;
        outcome.port = port;
        outcome.result = RESULT_OK;
        return outcome;
    };
    EXPECT_TRUE(runner.Run(ports, job, [&](const Outcome&) { ++outcomes; }));
    EXPECT_EQ(outcomes, ports.size());
    EXPECT_EQ(startCalls, 1);
}

}  // namespace
