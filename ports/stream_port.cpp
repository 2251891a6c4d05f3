#include "stream_port.h"

namespace autocut::ports {

int StreamPort::RemainingMs() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

PortStatus StreamPort::Broken(Io io, const char* what) {
    lastError_ = std::string(what) + (io == Io::Closed ? ": connection closed by the printer" : ": I/O error");
    Disconnect();
    return io == Io::Closed ? PORT_ERR_CLOSED : PORT_ERR_IO;
}

PortStatus StreamPort::QueryState() {
    if (!Connected()) {
        std::string error;
        if (!Connect(options_.timeoutMs, &error)) {
            lastError_ = error;
            return PORT_ERR_OPEN;
        }
    }
    deadline_ = Clock::now() + std::chrono::milliseconds(options_.timeoutMs);
    return PORT_OK;
}

PortStatus StreamPort::Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t) {
    *count = 0;
    if (!Connected()) return PORT_ERR_NOT_OPEN;
    const IoResult r = WriteSome(data, length, options_.timeoutMs);
    // The reply to this command is due within the timeout from now.
    deadline_ = Clock::now() + std::chrono::milliseconds(options_.timeoutMs);
    switch (r.status) {
        case Io::Done:
            *count = static_cast<uint32_t>(r.count);
            return r.count > 0 ? PORT_OK : PORT_STALLED;
        case Io::Timeout:
            *count = static_cast<uint32_t>(r.count);
            return PORT_STALLED;
        default:
            return Broken(r.status, "write");
    }
}

PortStatus StreamPort::Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t) {
    *count = 0;
    if (!Connected()) return PORT_ERR_NOT_OPEN;
    IoResult r = ReadSome(buffer, capacity, RemainingMs());
    if (r.status == Io::Timeout) return PORT_NO_DATA;
    if (r.status != Io::Done) return Broken(r.status, "read");

    size_t got = r.count;
    while (got < capacity) {
        r = ReadSome(buffer + got, capacity - got, options_.gapMs);
        if (r.status != Io::Done) break;  // quiet, or broken: the next call will tell
        got += r.count;
    }
    *count = static_cast<uint32_t>(got);
    // Every reply of the protocol ends with a NUL: without one, more of it is
    // due, and the next read waits for it within the request's deadline.
    const bool ended = buffer[got - 1] == kReplyEnd;
    return got == capacity || !ended ? PORT_MORE_DATA : PORT_OK;
}

PortStatus StreamPort::ClearInput() {
    if (!Connected()) return PORT_OK;
    uint8_t discard[256];
    for (int i = 0; i < 64; ++i) {
        const IoResult r = ReadSome(discard, sizeof discard, 0);
        if (r.status != Io::Done || r.count == 0) break;
    }
    return PORT_OK;
}

}  // namespace autocut::ports
