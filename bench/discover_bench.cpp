// The scan of discover --network: a /24 of loopback addresses where nothing
// listens, and the same /24 with one host whose connection hangs (its listen
// queue is full), at 64 and at 256 connections at once. Refused connections
// end at once, so the first costs next to nothing and the second about one
// connect timeout, not one per host: `timeouts` is the time taken in connect
// timeouts; the target is at most 1.2.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

#include "dead_printer.h"
#include "full_listener.h"
#include "network_range.h"
#include "network_scan.h"

namespace {

constexpr int kConnectTimeoutMs = 200;

// `hung`: whether 127.0.0.1 is the full listener, else the range is one where nothing listens.
void ScanSlash24(benchmark::State& state, bool hung) {
    autocut_test::FullListener listener;
    const int port = hung ? listener.Port() : autocut_test::ClosedPort();
    autocut::tools::NetworkRange range;
    std::string error;
    if (!autocut::tools::NetworkRange::Parse((hung ? "127.0.0.0/24:" : "127.78.0.0/24:") + std::to_string(port), false,
                                             &range, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<std::string> hosts = range.Hosts();
    const autocut::tools::NetworkScan scan(static_cast<unsigned>(state.range(0)), kConnectTimeoutMs);
    const std::atomic<bool> stop{false};
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::string> accepting;
        const auto start = std::chrono::steady_clock::now();
        if (!scan.Run(hosts, port, stop, &accepting, &error)) state.SkipWithError(error.c_str());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!accepting.empty()) state.SkipWithError("a host accepted");
    }
    state.counters["hosts"] = static_cast<double>(hosts.size());
    state.counters["timeouts"] = seconds / static_cast<double>(state.iterations()) / (kConnectTimeoutMs / 1000.0);
    state.counters["target"] = 1.2;
}

}  // namespace

BENCHMARK_CAPTURE(ScanSlash24, nothing - listens, false)
    ->Arg(64)
    ->Arg(256)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScanSlash24, one - hangs, true)->Arg(64)->Arg(256)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
