// A silent printer: how long show takes to fail against a listener that
// accepts and never answers, against the bound the timeout promises (one
// timeout for each of its four requests). AUTOCUT_BENCH_TIMEOUT_MS sets the
// timeout (default: the port's own default).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "dead_printer.h"
#include "tcp_port.h"

namespace {

void SilentShow(benchmark::State& state) {
    autocut_test::DeadPrinter printer;
    autocut::ports::PortOptions options;
    if (const char* ms = std::getenv("AUTOCUT_BENCH_TIMEOUT_MS")) options.timeoutMs = std::atoi(ms);
    autocut::ports::TcpPort port("127.0.0.1", printer.Port(), options);
    EngineHandle engine = Initialize(&port);
    for (auto _ : state) {
        AutoCutLogoSetting setting{};
        setting.selectMask = 0x31F;
        uint16_t value = 0;
        if (GetAutomaticPaperCutSetting(engine, &setting, &value) != ERR_NO_RESPONSE) {
            state.SkipWithError("expected ERR_NO_RESPONSE");
        }
    }
    Finalize(&engine);
    const double bound = 4.0 * options.timeoutMs / 1000.0;
    state.counters["timeout_ms"] = options.timeoutMs;
    state.counters["bound_s"] = bound;
}

}  // namespace

BENCHMARK(SilentShow)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
