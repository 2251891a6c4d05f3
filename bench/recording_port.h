#ifndef AUTOCUT_BENCH_RECORDING_PORT_H
#define AUTOCUT_BENCH_RECORDING_PORT_H

#include <cstdint>
#include <vector>

#include "autocut/autocut.h"

namespace autocut_bench {

// One port call as the library made it.
struct PortCall {
    enum class Op { Read, Write, QueryState, ClearInput } op;
    std::vector<uint8_t> data;  // Write: the bytes taken
};

// Passes every call on to another port and records it, so the same
// sequence can later be replayed with nothing built and nothing parsed.
class RecordingPort : public PrinterPort {
public:
    explicit RecordingPort(PrinterPort& inner) : inner_(inner) {}
    std::vector<PortCall> calls;

    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) override {
        calls.push_back({PortCall::Op::Read, {}});
        return inner_.Read(buffer, capacity, count, arg);
    }
    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override {
        const PortStatus status = inner_.Write(data, length, count, arg);
        calls.push_back({PortCall::Op::Write, std::vector<uint8_t>(data, data + *count)});
        return status;
    }
    PortStatus AUTOCUT_PORT_CALL QueryState() override {
        calls.push_back({PortCall::Op::QueryState, {}});
        return inner_.QueryState();
    }
    PortStatus AUTOCUT_PORT_CALL ClearInput() override {
        calls.push_back({PortCall::Op::ClearInput, {}});
        return inner_.ClearInput();
    }

private:
    PrinterPort& inner_;
};

// The floor: the recorded calls issued directly on a port.
inline void Replay(const std::vector<PortCall>& calls, PrinterPort& port) {
    uint8_t buffer[128];
    for (const PortCall& call : calls) {
        uint32_t count = 0;
        switch (call.op) {
            case PortCall::Op::Read: port.Read(buffer, sizeof buffer, &count, -1); break;
            case PortCall::Op::Write:
                port.Write(call.data.data(), static_cast<uint32_t>(call.data.size()), &count, -1);
                break;
            case PortCall::Op::QueryState: port.QueryState(); break;
            case PortCall::Op::ClearInput: port.ClearInput(); break;
        }
    }
}

}  // namespace autocut_bench

#endif
