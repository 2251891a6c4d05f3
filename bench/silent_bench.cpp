// A silent printer: how long show takes to fail, against the timeout it is
// set with. Two printers: one that accepts and never answers, and one whose
// connection cannot be made (its listen queue is full). Either costs one
// timeout and then a short probe for each of show's other three requests;
// the target is at most 1.2 timeouts. AUTOCUT_BENCH_TIMEOUT_MS sets the
// timeout (default: the port's own default).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "dead_printer.h"
#include "tcp_port.h"

namespace {

// A listener that never accepts, its queue taken by one client: connecting
// to it times out.
class FullListener {
public:
    FullListener() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listen_, 0);
        socklen_t size = sizeof address;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~FullListener() {
        ::close(filler_);
        ::close(listen_);
    }
    int Port() const { return port_; }

private:
    int listen_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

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
    benchmark::RegisterBenchmark("SilentShow/cannot-connect", SilentShow<FullListener>, ERR_PORT_60)
        ->UseRealTime()
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
