#ifndef AUTOCUT_BENCH_RATIO_REPORTER_H
#define AUTOCUT_BENCH_RATIO_REPORTER_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace autocut_bench {

// The console report, then a table of each "Library/<case>" against its
// "Floor/<case>" (and the same for any other pair of prefixes given).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::vector<std::pair<std::string, std::string>> pairs, bool realTime)
        : ConsoleReporter(OO_Tabular), pairs_(std::move(pairs)), realTime_(realTime) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double inUnit = realTime_ ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            times_[run.benchmark_name()] = inUnit / benchmark::GetTimeUnitMultiplier(run.time_unit);
            auto allocations = run.counters.find("allocs/call");
            if (allocations != run.counters.end()) allocs_[run.benchmark_name()] = allocations->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [measured, floor] : pairs_) {
            std::printf("\n%-44s %14s %14s %8s %12s\n", (measured + " over " + floor).c_str(),
                        realTime_ ? "time" : "cpu time", "floor", "ratio", "allocs/call");
            for (const auto& [name, seconds] : times_) {
                if (name.rfind(measured + "/", 0) != 0) continue;
                const std::string rest = name.substr(measured.size());
                auto base = times_.find(floor + rest);
                if (base == times_.end()) continue;
                auto allocations = allocs_.find(name);
                const double us = seconds * 1e6;
                const double baseUs = base->second * 1e6;
                std::printf("%-44s %11.3f us %11.3f us %7.1fx %12s\n", rest.substr(1).c_str(), us, baseUs, us / baseUs,
                            allocations == allocs_.end() ? "-" : std::to_string(allocations->second).substr(0, 5).c_str());
            }
        }
        std::fflush(stdout);
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    bool realTime_;
    std::map<std::string, double> times_;
    std::map<std::string, double> allocs_;
};

}  // namespace autocut_bench

#endif
