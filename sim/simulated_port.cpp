#include "simulated_port.h"

#include <algorithm>
#include <cstring>

namespace autocut::sim {

SimulatedPort::SimulatedPort(VirtualPrinter& printer, SimFaults faults) : printer_(printer) { SetFaults(faults); }

void SimulatedPort::SetFaults(const SimFaults& faults) {
    faults_ = faults;
    printer_.SetRefuseSettingMode(faults.noAcknowledgement);
    printer_.SetSilentAfter(faults.silentAfter);
}

void SimulatedPort::CollectReplies() {
    while (printer_.HasReply()) {
        Bytes reply = printer_.TakeReply();
        if (faults_.ShapeReply(&reply)) replies_.push_back(std::move(reply));
    }
}

PortStatus SimulatedPort::Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t) {
    *count = 0;
    CollectReplies();
    if (replies_.empty()) return PORT_NO_DATA;
    const Bytes& reply = replies_.front();
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(reply.size() - offset_, capacity));
    if (faults_.readChunk > 0) n = std::min(n, faults_.readChunk);
    if (n > 0) std::memcpy(buffer, reply.data() + offset_, n);
    offset_ += n;
    *count = n;
    if (offset_ < reply.size()) return PORT_MORE_DATA;
    replies_.pop_front();
    offset_ = 0;
    return PORT_OK;
}

PortStatus SimulatedPort::Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t) {
    *count = 0;
    if (faults_.stallWrites > 0) {
        --faults_.stallWrites;
        return PORT_STALLED;
    }
    uint32_t n = length;
    if (faults_.writeChunk > 0) n = std::min(n, faults_.writeChunk);
    printer_.Consume(data, n);
    *count = n;
    CollectReplies();
    return PORT_OK;
}

PortStatus SimulatedPort::QueryState() {
    if (faults_.busy) return PORT_STALLED;
    // The virtual printer answers at once, so what is still unread (the rest
    // of a reply the library stopped reading) is an earlier request's, never
    // the reply to the command that follows.
    CollectReplies();
    replies_.clear();
    offset_ = 0;
    return PORT_OK;
}

PortStatus SimulatedPort::ClearInput() {
    CollectReplies();
    replies_.clear();
    offset_ = 0;
    return PORT_OK;
}

}  // namespace autocut::sim
