// The CPU cost of each operation export against a port that answers at once,
// and the floor: the identical sequence of port calls issued directly with
// the bytes already built and nothing parsed. Then the same against the
// virtual printer.
#include <benchmark/benchmark.h>

#include "counting_allocator.h"
#include "export_cases.h"
#include "ratio_reporter.h"
#include "recording_port.h"
#include "simulated_port.h"
#include "static_printer_port.h"
#include "virtual_printer.h"

namespace {

using autocut_bench::PortCall;
using autocut_bench::RecordingPort;
using autocut_test::Allocations;
using autocut_test::ExportCase;
using autocut_test::StaticPrinterPort;

std::vector<PortCall> RecordCalls(const ExportCase& c, PrinterPort& inner) {
    RecordingPort recorder(inner);
    EngineHandle engine = Initialize(&recorder);
    c.call(engine);
    Finalize(&engine);
    return recorder.calls;
}

void Library(benchmark::State& state, const ExportCase& c) {
    StaticPrinterPort port;
    EngineHandle engine = Initialize(&port);
    long allocations = 0;
    for (auto _ : state) {
        const long before = Allocations::Total();
        if (c.call(engine) != RESULT_OK) state.SkipWithError("operation failed");
        allocations += Allocations::Total() - before;
    }
    Finalize(&engine);
    state.counters["allocs/call"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void Floor(benchmark::State& state, const ExportCase& c) {
    StaticPrinterPort recorded;
    const std::vector<PortCall> calls = RecordCalls(c, recorded);
    StaticPrinterPort port;
    for (auto _ : state) autocut_bench::Replay(calls, port);
    state.counters["port calls"] = static_cast<double>(calls.size());
}

void SimLibrary(benchmark::State& state, const ExportCase& c) {
    autocut::sim::VirtualPrinter printer;
    autocut::sim::SimulatedPort port(printer);
    EngineHandle engine = Initialize(&port);
    for (auto _ : state) {
        if (c.call(engine) != RESULT_OK) state.SkipWithError("operation failed");
    }
    Finalize(&engine);
}

void SimFloor(benchmark::State& state, const ExportCase& c) {
    autocut::sim::VirtualPrinter recordedPrinter;
    autocut::sim::SimulatedPort recorded(recordedPrinter);
    const std::vector<PortCall> calls = RecordCalls(c, recorded);
    autocut::sim::VirtualPrinter printer;
    autocut::sim::SimulatedPort port(printer);
    for (auto _ : state) autocut_bench::Replay(calls, port);
}

}  // namespace

int main(int argc, char** argv) {
    for (const ExportCase& c : autocut_test::kExportCases) {
        benchmark::RegisterBenchmark((std::string("Library/") + c.name).c_str(), Library, c);
        benchmark::RegisterBenchmark((std::string("Floor/") + c.name).c_str(), Floor, c);
        benchmark::RegisterBenchmark((std::string("SimLibrary/") + c.name).c_str(), SimLibrary, c);
        benchmark::RegisterBenchmark((std::string("SimFloor/") + c.name).c_str(), SimFloor, c);
    }
    benchmark::Initialize(&argc, argv);
    autocut_bench::RatioReporter reporter({{"Library", "Floor"}, {"SimLibrary", "SimFloor"}}, false);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
