#ifndef AUTOCUT_TESTS_SCRIPTED_PORT_H
#define AUTOCUT_TESTS_SCRIPTED_PORT_H

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "autocut/autocut.h"

namespace autocut_test {

using Bytes = std::vector<uint8_t>;

// A port that answers from a script and records every call, in order.
class ScriptedPort : public PrinterPort {
public:
    enum class Op { Read, Write, QueryState, ClearInput };

    struct Call {
        Op op;
        Bytes data;          // Write: the bytes offered
        uint32_t length = 0; // Read: capacity; Write: length
        int32_t arg = 0;     // the fourth argument
        uint32_t taken = 0;  // Write: the bytes the port reported taken
    };

    // What one Write does: take `take` bytes (at most what was offered; a
    // value above it reports that many) and return `status`.
    struct WriteStep {
        PortStatus status;
        uint32_t take;
    };
    static constexpr uint32_t kAll = 0xFFFFFFFFu;

    struct ReadStep {
        PortStatus status;
        Bytes bytes;
        uint32_t reportedCount = kAll;  // kAll: the size of bytes
    };

    ScriptedPort() = default;
    virtual ~ScriptedPort() = default;

    std::deque<WriteStep> writes;      // empty: take everything, status 0
    std::deque<ReadStep> reads;        // empty: nothing there (PORT_NO_DATA)
    std::deque<PortStatus> states;     // empty: PORT_OK
    std::vector<Call> calls;

    // Answers commands as a printer would: called at the first Read after a
    // command (the bytes written since the last QueryState), its steps are
    // queued behind any scripted reads.
    std::function<std::vector<ReadStep>(const Bytes& command)> responder;

    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL QueryState() override;
    PortStatus AUTOCUT_PORT_CALL ClearInput() override;

    // Every byte the port took, all writes joined.
    Bytes Written() const;
    // The bytes written after each QueryState, one entry per command that
    // wrote anything.
    std::vector<Bytes> Commands() const;
    // The operations called, as one letter each: R, W, Q, C.
    std::string Sequence() const;
    size_t Count(Op op) const;

private:
    Bytes command_;
    bool answered_ = true;
};

Bytes B(std::initializer_list<int> values);
Bytes Text(const std::string& text);

}  // namespace autocut_test

#endif
