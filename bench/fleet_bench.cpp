// A fleet against one printer: autocutctl's show, run as a program, on 256
// printers with --jobs 256 and on one of them, against loopback TCP printers
// and against the built-in virtual printer (a sim:FILE printer each, one
// state file each). The one-printer run is the floor: what the program costs
// once (start, loading the library) is in both, and is most of a one-printer
// run, so the figure that tells what a printer costs is the difference of the
// two over the 255 printers added, in wall time and in the CPU time of the
// program. The TCP printers are served by a second process (this program
// with --serve N), the same for both runs, so that this process stays small
// to fork; their CPU time is that process's, not autocutctl's.
//
// ThreadStart is what starting and joining the threads of a fleet costs
// here, as many as a fleet run of each kind really starts: before the runs
// are timed, the program is run a few times with its thread count read from
// /proc as it goes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "printer_fleet.h"
#include "scoped_temp_dir.h"

namespace {

constexpr size_t kFleet = 256;
constexpr int kCalibrationRuns = 5;

std::vector<std::string> g_tcp;  // a printer each
std::vector<std::string> g_sim;

std::vector<std::string> ShowArgs(bool tcp, size_t count) {
    std::vector<std::string> args = {AUTOCUTCTL_PATH, "--jobs", std::to_string(count), "--json", "--quiet"};
    for (size_t i = 0; i < count; ++i) args.insert(args.end(), {"--port", (tcp ? g_tcp : g_sim).at(i)});
    args.push_back("show");
    return args;
}

// The CPU time of the children waited for so far.
double ChildrenCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Show(benchmark::State& state, bool tcp, size_t count) {
    const std::vector<std::string> args = ShowArgs(tcp, count);
    double cpu = 0;
    for (auto _ : state) {
        const double before = ChildrenCpuSeconds();
        const autocut_test::RunResult r = autocut_test::RunProgram(args);
        cpu += ChildrenCpuSeconds() - before;
        if (r.code != 0) {
            state.SkipWithError(("autocutctl failed: " + r.err.substr(0, 200)).c_str());
            break;
        }
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}

void ThreadStart(benchmark::State& state) {
    std::vector<std::thread> threads(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (std::thread& thread : threads) thread = std::thread([] {});
        for (std::thread& thread : threads) thread.join();
    }
}

// The threads of a process now (field 20 of /proc/PID/stat), 0 once it is gone.
size_t ThreadsOf(int statFile) {
    char text[1024];
    const ssize_t n = ::pread(statFile, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    text[n] = '\0';
    const char* field = std::strrchr(text, ')');  // after the command's name, which may hold anything
    for (int i = 2; field != nullptr && i < 20; ++i) field = std::strchr(field + 1, ' ');
    return field != nullptr ? std::strtoul(field + 1, nullptr, 10) : 0;
}

// The helper threads one fleet run starts: the most threads the program held
// at once, less its main thread. A helper runs until no printer is left to
// take, and none starts after that, so all of them are up at the peak.
size_t HelpersStarted(const std::vector<std::string>& args) {
    autocut_test::ChildProcess child(args);
    const int statFile = ::open(("/proc/" + std::to_string(child.Pid()) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    std::atomic<bool> ended{false};
    size_t peak = 0;
    std::thread sampler([&] {
        while (!ended) peak = std::max(peak, ThreadsOf(statFile));
    });
    const int code = child.Wait(30000);
    ended = true;
    sampler.join();
    if (statFile >= 0) ::close(statFile);
    return code == 0 && peak > 0 ? peak - 1 : 0;
}

size_t MedianHelpers(bool tcp) {
    std::vector<size_t> counts;
    for (int i = 0; i < kCalibrationRuns; ++i) counts.push_back(HelpersStarted(ShowArgs(tcp, kFleet)));
    std::sort(counts.begin(), counts.end());
    return counts[counts.size() / 2];
}

// The console report, then each fleet against its one-printer run: the
// ratio, and what each printer beyond the first added.
class FleetReporter : public benchmark::ConsoleReporter {
public:
    explicit FleetReporter(std::map<std::string, size_t> helpers)
        : ConsoleReporter(OO_Tabular), helpers_(std::move(helpers)) {}

    bool failed() const { return failed_; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) failed_ = true;
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            Figures& f = figures_[run.run_name.function_name];
            f.wallMs = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            const auto cpu = run.counters.find("cpu_ms");
            f.cpuMs = cpu != run.counters.end() ? cpu->second.value : 0;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-4s %19s %19s %6s %19s %18s\n", "show", "one printer", "256 at once", "", "each one added",
                    "threads started");
        std::printf("%-4s %9s %9s %9s %9s %6s %9s %9s %6s %11s\n", "", "wall ms", "CPU ms", "wall ms", "CPU ms",
                    "ratio", "wall us", "CPU us", "count", "start+join");
        for (const char* kind : {"tcp", "sim"}) {
            const Figures& one = figures_[std::string("One/") + kind];
            const Figures& fleet = figures_[std::string("Fleet/") + kind];
            const Figures& threads = figures_[std::string("ThreadStart/") + kind];
            if (one.wallMs == 0 || fleet.wallMs == 0) continue;
            const auto added = [](double fleetMs, double oneMs) { return (fleetMs - oneMs) / (kFleet - 1) * 1e3; };
            std::printf("%-4s %9.2f %9.2f %9.2f %9.2f %5.1fx %9.1f %9.1f %6zu %8.2f ms\n", kind, one.wallMs, one.cpuMs,
                        fleet.wallMs, fleet.cpuMs, fleet.wallMs / one.wallMs, added(fleet.wallMs, one.wallMs),
                        added(fleet.cpuMs, one.cpuMs), helpers_[kind], threads.wallMs);
        }
        std::fflush(stdout);
    }

private:
    struct Figures {
        double wallMs = 0;
        double cpuMs = 0;
    };
    std::map<std::string, size_t> helpers_;
    std::map<std::string, Figures> figures_;
    bool failed_ = false;
};

// The printers, until a signal ends the process.
int Serve(size_t count) {
    autocut_test::PrinterFleet fleet(count);
    if (fleet.Addresses().size() != count) return 1;
    for (const std::string& address : fleet.Addresses()) std::printf("%s\n", address.c_str());
    std::fflush(stdout);
    for (;;) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--serve") == 0) return Serve(std::stoul(argv[2]));
    autocut_test::ChildProcess server({"/proc/self/exe", "--serve", std::to_string(kFleet)});
    for (size_t i = 0; i < kFleet; ++i) {
        const std::string line = server.ReadLine(10000);
        if (line.rfind("tcp://", 0) != 0) {
            std::fprintf(stderr, "the printers did not start (%zu of %zu)\n", i, kFleet);
            return 1;
        }
        g_tcp.push_back(line);
    }
    // Distinct virtual printers: one address given twice is refused.
    const autocut_test::ScopedTempDir states("fleet-bench");
    for (size_t i = 0; i < kFleet; ++i) {
        const std::string file = states.File("printer-" + std::to_string(i) + ".json");
        std::ofstream(file) << "{\"schema\": 1, \"configuration\": {\"schema\": 1, \"cutSetting\": "
                            << autocut_test::PrinterFleet::Value(i) << "}}";
        g_sim.push_back("sim:" + file);
    }

    std::map<std::string, size_t> helpers;
    for (const bool tcp : {true, false}) {
        const std::string kind = tcp ? "tcp" : "sim";
        helpers[kind] = MedianHelpers(tcp);
        if (helpers[kind] == 0) {
            std::fprintf(stderr, "no thread count of a fleet run on %s printers: the run failed, or /proc is missing\n",
                         kind.c_str());
            return 1;
        }
        for (const auto& [name, count] : {std::pair{"One", size_t{1}}, std::pair{"Fleet", kFleet}}) {
            benchmark::RegisterBenchmark((name + ("/" + kind)).c_str(), Show, tcp, count)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("ThreadStart/" + kind).c_str(), ThreadStart)
            ->Arg(static_cast<int64_t>(helpers[kind]))
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    FleetReporter reporter(helpers);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    server.Signal(SIGTERM);
    server.Wait(5000);
    return reporter.failed() ? 1 : 0;
}
