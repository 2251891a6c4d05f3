#ifndef AUTOCUT_TESTS_STATIC_PRINTER_PORT_H
#define AUTOCUT_TESTS_STATIC_PRINTER_PORT_H

#include <cstddef>
#include <cstdint>

#include "autocut/autocut.h"

namespace autocut_test {

// A printer that answers every request well and allocates nothing, so that
// every allocation made during a call is the library's. It can be told to
// fail one of its calls with a status.
class StaticPrinterPort : public PrinterPort {
public:
    enum class Op { Read, Write, QueryState, ClearInput };

    // Call number `call` (counted from 0 over all four operations) returns
    // `status` and takes or gives nothing; -1: none.
    void FailCall(long call, PortStatus status) {
        failCall_ = call;
        failStatus_ = status;
    }
    long Calls() const { return calls_; }
    Op OpOf(long call) const { return call < kMaxCalls ? ops_[call] : Op::Read; }
    // The progress reports made before the failing call.
    size_t ReportsBeforeFailure() const { return reportsAtFailure_; }
    // Where the reports are counted, so the failure can note how many came first.
    void CountReportsIn(const size_t* reports) { reports_ = reports; }

    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL QueryState() override;
    PortStatus AUTOCUT_PORT_CALL ClearInput() override;

private:
    static constexpr long kMaxCalls = 512;
    bool Fails(Op op);

    uint8_t command_[64] = {};
    size_t length_ = 0;
    bool answered_ = true;
    long calls_ = 0;
    Op ops_[kMaxCalls] = {};
    long failCall_ = -1;
    PortStatus failStatus_ = PORT_OK;
    const size_t* reports_ = nullptr;
    size_t reportsAtFailure_ = 0;
};

}  // namespace autocut_test

#endif
