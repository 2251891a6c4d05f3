// A silent printer: how long show takes to fail, against the timeout it is
// set with. Two printers: one that accepts and never answers, and one whose
// connection cannot be made (its listen queue is full). Either costs one
// timeout and then a short probe for each of show's other three requests;
// the target is at most 1.2 timeouts. AUTOCUT_BENCH_TIMEOUT_MS sets the
// timeout (default: the port's own default).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "dead_printer.h"
#include "full_listener.h"
#include "tcp_port.h"

namespace {

template <typename Printer>
void SilentShow(benchmark::State& state, ResultCode expected) {
    Printer printer;
    autocut::ports::PortOptions options;
    if (const char* ms = std::getenv("AUTOCUT_BENCH_TIMEOUT_MS")) options.timeoutMs = std::atoi(ms);
    double seconds = 0;
    for (auto _ : state) {
        // A port per show, as autocutctl makes one per run: nothing is remembered from the last.
        autocut::ports::TcpPort port("127.0.0.1", printer.Port(), options);
        EngineHandle engine = Initialize(&port);
        AutoCutLogoSetting setting{};
        setting.selectMask = 0x31F;
        uint16_t value = 0;
        const auto start = std::chrono::steady_clock::now();
        if (GetAutomaticPaperCutSetting(engine, &setting, &value) != expected) state.SkipWithError("unexpected result");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Finalize(&engine);
    }
    state.counters["timeout_ms"] = options.timeoutMs;
    state.counters["timeouts"] = seconds / state.iterations() / (options.timeoutMs / 1000.0);
    state.counters["target"] = 1.2;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("SilentShow/never-answers", SilentShow<autocut_test::DeadPrinter>, ERR_NO_RESPONSE)
        ->UseRealTime()
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("SilentShow/cannot-connect", SilentShow<autocut_test::FullListener>, ERR_PORT_60)
        ->UseRealTime()
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
