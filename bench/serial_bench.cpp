// End to end over a serial line: show and set-cut through the serial port
// against autocut-sim on a pseudo-terminal whose replies it paces at 9600 and
// 115200 baud, 8N1, against the floor of the bytes that cross the line.
//
// A pseudo-terminal carries the host's commands at once: only the printer's
// replies are paced. So the floor that this line can reach is the bytes
// received × 10 bits ÷ baud, and that is what `ratio` is taken over (target:
// at most 1.15). A real line would also take the bytes sent × 10 ÷ baud;
// `wire_floor_us` is that whole sum, for reference. Beside the library, in
// alternating order on the same pty, a raw client makes the same exchanges
// with nothing but write and read (`raw_us`), to tell what the pty and the
// printer cost from what the library and its port do.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "autocut/ports.h"
#include "child_process.h"
#include "end_to_end_operations.h"

namespace {

using Clock = std::chrono::steady_clock;

using autocut_bench::Operation;
using autocut_bench::SetCut;
using autocut_bench::Show;

// An autocut-sim of its own on a pseudo-terminal paced at one rate.
class PtySim {
public:
    explicit PtySim(uint32_t baud) : process_({AUTOCUT_SIM_PATH, "--pty", "--baud", std::to_string(baud)}) {
        const std::string line = process_.ReadLine(5000);
        if (line.rfind("pty ", 0) == 0) device_ = line.substr(4);
    }
    ~PtySim() {
        process_.Signal(SIGTERM);
        process_.Wait(5000);
    }
    const std::string& Device() const { return device_; }

private:
    autocut_test::ChildProcess process_;
    std::string device_;
};

std::map<uint32_t, std::unique_ptr<PtySim>> g_sims;

// One command and how many reply bytes the library read after it.
struct Exchange {
    std::vector<uint8_t> command;
    size_t reply = 0;
};

// Passes every call on and counts the bytes that cross the line each way;
// while `recording`, it also keeps each exchange, for the raw client.
class CountingPort : public PrinterPort {
public:
    explicit CountingPort(PrinterPort& inner) : inner_(inner) {}
    uint64_t sent = 0;
    uint64_t received = 0;
    bool recording = false;
    std::vector<Exchange> exchanges;

    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) override {
        const PortStatus status = inner_.Read(buffer, capacity, count, arg);
        received += *count;
        if (recording && !exchanges.empty()) exchanges.back().reply += *count;
        return status;
    }
    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override {
        const PortStatus status = inner_.Write(data, length, count, arg);
        sent += *count;
        if (recording) exchanges.push_back({std::vector<uint8_t>(data, data + *count), 0});
        return status;
    }
    PortStatus AUTOCUT_PORT_CALL QueryState() override { return inner_.QueryState(); }
    PortStatus AUTOCUT_PORT_CALL ClearInput() override { return inner_.ClearInput(); }

private:
    PrinterPort& inner_;
};

// The same exchanges made with nothing but write and read on the line, each
// reply taken as complete at the byte count the library read: what the pty
// and the printer's pacing cost on their own. False when the printer stops
// answering.
bool RawExchanges(int fd, const std::vector<Exchange>& exchanges) {
    uint8_t buffer[256];
    for (const Exchange& exchange : exchanges) {
        if (::write(fd, exchange.command.data(), exchange.command.size()) !=
            static_cast<ssize_t>(exchange.command.size())) {
            return false;
        }
        for (size_t got = 0; got < exchange.reply;) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 3000) != 1) return false;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
    }
    return true;
}

int OpenRaw(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (fd < 0) return -1;
    if (::tcgetattr(fd, &mode) != 0) {
        ::close(fd);
        return -1;
    }
    ::cfmakeraw(&mode);
    ::tcsetattr(fd, TCSANOW, &mode);
    return fd;
}

void OverPty(benchmark::State& state, Operation operation, uint32_t baud) {
    const PtySim* sim = g_sims[baud].get();
    if (sim == nullptr || sim->Device().empty()) {
        state.SkipWithError("autocut-sim did not start");
        return;
    }
    std::string error;
    auto serial = autocut::ports::OpenPort("serial:" + sim->Device() + "?baud=" + std::to_string(baud), {}, &error);
    if (!serial) {
        state.SkipWithError(error.c_str());
        return;
    }
    CountingPort port(*serial);
    EngineHandle engine = Initialize(&port);
    // The line is opened and set up by the first command: not part of what is measured.
    port.recording = true;
    if (operation(engine) != RESULT_OK) state.SkipWithError("operation failed");
    port.recording = false;
    port.sent = port.received = 0;
    const int fd = OpenRaw(sim->Device());
    if (fd < 0) state.SkipWithError("cannot open the pty");
    Clock::duration spent{}, raw{};
    bool libraryFirst = true;
    auto timeRaw = [&] {
        const auto start = Clock::now();
        if (!RawExchanges(fd, port.exchanges)) state.SkipWithError("the raw client got no reply");
        raw += Clock::now() - start;
    };
    for (auto _ : state) {
        // Both share one printer; which goes first alternates, so that neither always finds it just woken.
        if (!libraryFirst) timeRaw();
        const auto start = Clock::now();
        if (operation(engine) != RESULT_OK) state.SkipWithError("operation failed");
        spent += Clock::now() - start;
        if (libraryFirst) timeRaw();
        libraryFirst = !libraryFirst;
    }
    if (fd >= 0) ::close(fd);
    Finalize(&engine);
    const double n = static_cast<double>(state.iterations());
    const double sent = static_cast<double>(port.sent) / n;
    const double received = static_cast<double>(port.received) / n;
    const double usPerByte = 10.0 * 1e6 / baud;
    const double floorUs = received * usPerByte;
    const double libraryUs = std::chrono::duration<double, std::micro>(spent).count() / n;
    const double rawUs = std::chrono::duration<double, std::micro>(raw).count() / n;
    state.counters["sent"] = sent;
    state.counters["received"] = received;
    state.counters["library_us"] = libraryUs;
    state.counters["floor_us"] = floorUs;
    state.counters["wire_floor_us"] = (sent + received) * usPerByte;
    state.counters["ratio"] = libraryUs / floorUs;
    state.counters["raw_us"] = rawUs;
    state.counters["raw_ratio"] = rawUs / floorUs;
    state.counters["over_raw"] = libraryUs / rawUs;
    state.counters["replies"] = static_cast<double>(
        std::count_if(port.exchanges.begin(), port.exchanges.end(), [](const Exchange& e) { return e.reply > 0; }));
}

}  // namespace

int main(int argc, char** argv) {
    const uint32_t rates[] = {9600, 115200};
    for (uint32_t baud : rates) g_sims[baud] = std::make_unique<PtySim>(baud);
    const struct {
        const char* name;
        Operation operation;
    } operations[] = {{"show", Show}, {"set-cut", SetCut}};
    for (uint32_t baud : rates) {
        for (const auto& o : operations) {
            const std::string name = std::string("Pty/") + o.name + "/" + std::to_string(baud);
            benchmark::RegisterBenchmark(name.c_str(), OverPty, o.operation, baud)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_sims.clear();
    return 0;
}
