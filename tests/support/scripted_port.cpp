#include "scripted_port.h"

#include <algorithm>
#include <cstring>

namespace autocut_test {

PortStatus ScriptedPort::Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) {
    calls.push_back({Op::Read, {}, capacity, arg});
    if (!answered_ && responder) {
        answered_ = true;
        for (ReadStep& step : responder(command_)) reads.push_back(std::move(step));
    }
    if (reads.empty()) return PORT_NO_DATA;
    ReadStep step = std::move(reads.front());
    reads.pop_front();
    const size_t copied = std::min<size_t>(step.bytes.size(), capacity);
    if (copied > 0) std::memcpy(buffer, step.bytes.data(), copied);
    *count = step.reportedCount == kAll ? static_cast<uint32_t>(step.bytes.size()) : step.reportedCount;
    return step.status;
}

PortStatus ScriptedPort::Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) {
    calls.push_back({Op::Write, Bytes(data, data + length), length, arg});
    PortStatus status = PORT_OK;
    *count = length;
    if (!writes.empty()) {
        const WriteStep step = writes.front();
        writes.pop_front();
        status = step.status;
        *count = step.take == kAll ? length : step.take;
    }
    calls.back().taken = std::min(*count, length);
    command_.insert(command_.end(), data, data + calls.back().taken);
    answered_ = false;
    return status;
}

PortStatus ScriptedPort::QueryState() {
    calls.push_back({Op::QueryState, {}, 0, 0});
    command_.clear();
    if (states.empty()) return PORT_OK;
    const PortStatus status = states.front();
    states.pop_front();
    return status;
}

PortStatus ScriptedPort::ClearInput() {
    calls.push_back({Op::ClearInput, {}, 0, 0});
    return PORT_OK;
}

Bytes ScriptedPort::Written() const {
    Bytes all;
    for (const Call& call : calls) {
        if (call.op != Op::Write) continue;
        all.insert(all.end(), call.data.begin(), call.data.begin() + call.taken);
    }
    return all;
}

std::vector<Bytes> ScriptedPort::Commands() const {
    std::vector<Bytes> commands;
    bool open = false;
    for (const Call& call : calls) {
        if (call.op == Op::QueryState) {
            open = false;
        } else if (call.op == Op::Write) {
            if (!open) commands.emplace_back();
            open = true;
            commands.back().insert(commands.back().end(), call.data.begin(), call.data.begin() + call.taken);
        }
    }
    return commands;
}

std::string ScriptedPort::Sequence() const {
    std::string letters;
    for (const Call& call : calls) letters += "RWQC"[static_cast<int>(call.op)];
    return letters;
}

size_t ScriptedPort::Count(Op op) const {
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [op](const Call& call) { return call.op == op; }));
}

Bytes B(std::initializer_list<int> values) {
    Bytes bytes;
    for (int value : values) bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace autocut_test
