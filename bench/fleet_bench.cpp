// A fleet against one printer: autocutctl's show, run as a program, on 256
// printers with --jobs 256 and on one of them, against loopback TCP printers
// and against the built-in virtual printer. The one-printer run is the floor:
// what the program costs once (start, loading the library) is in both. The
// TCP printers are served by a second process (this program with --serve N),
// the same for both runs, so that this process stays small to fork.
// ThreadStart is what starting and joining that many threads costs here.
#include <signal.h>
#include <unistd.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "printer_fleet.h"
#include "ratio_reporter.h"

namespace {

constexpr size_t kFleet = 256;
std::vector<std::string> g_addresses;

void Show(benchmark::State& state, bool tcp, size_t count) {
    std::vector<std::string> args = {AUTOCUTCTL_PATH, "--jobs", std::to_string(count), "--json", "--quiet"};
    for (size_t i = 0; i < count; ++i) args.insert(args.end(), {"--port", tcp ? g_addresses.at(i) : "sim"});
    args.push_back("show");
    for (auto _ : state) {
        const autocut_test::RunResult r = autocut_test::RunProgram(args);
        if (r.code != 0) {
            state.SkipWithError(("autocutctl failed: " + r.err.substr(0, 200)).c_str());
            break;
        }
    }
}

void ThreadStart(benchmark::State& state) {
    std::vector<std::thread> threads(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (std::thread& thread : threads) thread = std::thread([] {});
        for (std::thread& thread : threads) thread.join();
    }
}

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
        g_addresses.push_back(line);
    }

    for (const bool tcp : {true, false}) {
        const std::string suffix = tcp ? "/tcp" : "/sim";
        for (const auto& [name, count] : {std::pair{"One", size_t{1}}, std::pair{"Fleet", kFleet}}) {
            benchmark::RegisterBenchmark((name + suffix).c_str(), Show, tcp, count)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("ThreadStart", ThreadStart)->Arg(kFleet - 1)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    autocut_bench::RatioReporter reporter({{"Fleet", "One"}}, true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    server.Signal(SIGTERM);
    server.Wait(5000);
    return 0;
}
