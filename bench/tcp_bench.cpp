// End to end over loopback TCP: show and set-cut through the TCP port
// against autocut-sim, side by side with the floor: a minimal client making
// the same request/reply exchanges on one socket with prebuilt bytes, taking
// each reply as complete at its NUL. Each iteration runs the library's
// operation and then the floor's exchanges, each against its own autocut-sim,
// so that a busy moment of the shared machine falls on both sides alike.
// The target is at most 1.10 times the floor.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "loopback.h"
#include "end_to_end_operations.h"
#include "recording_port.h"
#include "static_printer_port.h"
#include "tcp_port.h"

namespace {

using autocut_bench::PortCall;
using Clock = std::chrono::steady_clock;

using autocut_bench::Operation;
using autocut_bench::SetCut;
using autocut_bench::Show;

// An autocut-sim of its own, on a free loopback port.
class Sim {
public:
    Sim() : process_({AUTOCUT_SIM_PATH, "--listen", "127.0.0.1:0"}) {
        const std::string line = process_.ReadLine(5000);
        if (line.rfind("listening on ", 0) == 0) port_ = std::stoi(line.substr(line.rfind(':') + 1));
    }
    ~Sim() {
        process_.Signal(SIGTERM);
        process_.Wait(5000);
    }
    int Port() const { return port_; }

private:
    autocut_test::ChildProcess process_;
    int port_ = 0;
};

std::unique_ptr<Sim> g_librarySim;
std::unique_ptr<Sim> g_floorSim;

// The commands of the operation, each with whether a reply is read after it.
std::vector<std::pair<std::vector<uint8_t>, bool>> Exchanges(Operation operation) {
    autocut_test::StaticPrinterPort instant;
    autocut_bench::RecordingPort recorder(instant);
    EngineHandle engine = Initialize(&recorder);
    operation(engine);
    Finalize(&engine);
    std::vector<std::pair<std::vector<uint8_t>, bool>> exchanges;
    for (const PortCall& call : recorder.calls) {
        if (call.op == PortCall::Op::Write) exchanges.push_back({call.data, false});
        if (call.op == PortCall::Op::Read && !exchanges.empty()) exchanges.back().second = true;
    }
    return exchanges;
}

int ConnectRaw(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address = autocut_test::LoopbackAddress(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// drain: the floor also empties its input before each command that the
// library precedes with ClearInput (the print-mode reset, 1B, and the logo
// commands, 1C), as the port does, to show what that costs.
void SideBySide(benchmark::State& state, Operation operation, bool drain) {
    const auto exchanges = Exchanges(operation);
    autocut::ports::TcpPort port("127.0.0.1", g_librarySim->Port(), {});
    EngineHandle engine = Initialize(&port);
    const int fd = ConnectRaw(g_floorSim->Port());
    if (fd < 0) {
        state.SkipWithError("cannot connect");
        Finalize(&engine);
        return;
    }
    uint8_t buffer[256];
    auto raw = [&] {
        for (const auto& [command, reply] : exchanges) {
            if (drain && (command[0] == 0x1B || command[0] == 0x1C)) ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            ::send(fd, command.data(), command.size(), 0);
            for (ssize_t n = 0; reply;) {
                n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0 || buffer[n - 1] == 0) break;
            }
        }
    };
    Clock::duration library{}, floor{};
    bool libraryFirst = true;
    for (auto _ : state) {
        // Which side goes first alternates, so that neither always finds its printer just woken.
        if (!libraryFirst) {
            const auto start = Clock::now();
            raw();
            floor += Clock::now() - start;
        }
        const auto start = Clock::now();
        if (operation(engine) != RESULT_OK) state.SkipWithError("operation failed");
        library += Clock::now() - start;
        if (libraryFirst) {
            const auto middle = Clock::now();
            raw();
            floor += Clock::now() - middle;
        }
        libraryFirst = !libraryFirst;
    }
    ::close(fd);
    Finalize(&engine);
    const double n = static_cast<double>(state.iterations());
    const double libraryUs = std::chrono::duration<double, std::micro>(library).count() / n;
    const double floorUs = std::chrono::duration<double, std::micro>(floor).count() / n;
    state.counters["library_us"] = libraryUs;
    state.counters["floor_us"] = floorUs;
    state.counters["ratio"] = libraryUs / floorUs;
}

// The console report, then a line per case: its figures, or with
// --benchmark_repetitions=N the median of each over the repetitions.
class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
            const auto& c = run.counters;
            figures_[run.run_name.function_name] = {c.at("library_us"), c.at("floor_us"), c.at("ratio")};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-20s %14s %14s %8s\n", "over loopback TCP", "library", "floor", "ratio");
        for (const auto& [name, f] : figures_) {
            std::printf("%-20s %11.1f us %11.1f us %7.2fx\n", name.c_str(), f[0], f[1], f[2]);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::array<double, 3>> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    g_librarySim = std::make_unique<Sim>();
    g_floorSim = std::make_unique<Sim>();
    if (g_librarySim->Port() == 0 || g_floorSim->Port() == 0) {
        std::fprintf(stderr, "autocut-sim did not start\n");
        return 1;
    }
    const struct {
        const char* name;
        Operation operation;
        bool drain;
    } cases[] = {
        {"Tcp/show", Show, false},
        {"Tcp/set-cut", SetCut, false},
        {"TcpDrained/show", Show, true},
        {"TcpDrained/set-cut", SetCut, true},
    };
    for (const auto& c : cases) {
        benchmark::RegisterBenchmark(c.name, SideBySide, c.operation, c.drain)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    benchmark::Shutdown();

    g_librarySim.reset();
    g_floorSim.reset();
    return 0;
}
