// End to end over loopback TCP: show and set-cut through the TCP port
// against autocut-sim, and the floor: a minimal client making the same
// request/reply exchanges on one socket with prebuilt bytes.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "child_process.h"
#include "ratio_reporter.h"
#include "recording_port.h"
#include "static_printer_port.h"
#include "tcp_port.h"

namespace {

using autocut_bench::PortCall;

std::unique_ptr<autocut_test::ChildProcess> g_sim;
int g_port = 0;

ResultCode Show(EngineHandle engine) {
    AutoCutLogoSetting setting{};
    setting.selectMask = 0x31F;
    uint16_t value = 0;
    return GetAutomaticPaperCutSetting(engine, &setting, &value);
}

ResultCode SetCut(EngineHandle engine) {
    const uint16_t value = 3;
    return SetCloserToAutoCutSetting(engine, &value);
}

using Operation = ResultCode (*)(EngineHandle);

void Library(benchmark::State& state, Operation operation) {
    autocut::ports::TcpPort port("127.0.0.1", g_port, {});
    EngineHandle engine = Initialize(&port);
    for (auto _ : state) {
        if (operation(engine) != RESULT_OK) state.SkipWithError("operation failed");
    }
    Finalize(&engine);
}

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

void Floor(benchmark::State& state, Operation operation) {
    const auto exchanges = Exchanges(operation);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(g_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        state.SkipWithError("cannot connect");
        return;
    }
    uint8_t buffer[256];
    for (auto _ : state) {
        for (const auto& [command, reply] : exchanges) {
            ::send(fd, command.data(), command.size(), 0);
            // Every reply ends with a NUL.
            for (ssize_t n = 0; reply;) {
                n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0 || buffer[n - 1] == 0) break;
            }
        }
    }
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    g_sim = std::make_unique<autocut_test::ChildProcess>(
        std::vector<std::string>{AUTOCUT_SIM_PATH, "--listen", "127.0.0.1:0"});
    const std::string line = g_sim->ReadLine(5000);
    if (line.rfind("listening on ", 0) != 0) {
        std::fprintf(stderr, "autocut-sim did not start: %s\n", line.c_str());
        return 1;
    }
    g_port = std::stoi(line.substr(line.rfind(':') + 1));

    benchmark::RegisterBenchmark("Tcp/show", Library, Show)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TcpFloor/show", Floor, Show)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Tcp/set-cut", Library, SetCut)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TcpFloor/set-cut", Floor, SetCut)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    autocut_bench::RatioReporter reporter({{"Tcp", "TcpFloor"}}, true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_sim->Signal(SIGTERM);
    g_sim->Wait(5000);
    return 0;
}
