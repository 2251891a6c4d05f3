#include "stream_port.h"

#include <algorithm>
#include <cstring>

namespace autocut::ports {

std::string StreamPort::ErrorText(int error) const { return std::strerror(error); }

int StreamPort::RemainingMs() const {
    // A silent printer's request may wait only the probe; the first byte
    // clears silent_ and so gives the rest of the reply the whole timeout.
    const int budget = silent_ ? ProbeMs(options_.timeoutMs) : options_.timeoutMs;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(requestStart_ + std::chrono::milliseconds(budget) - Now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

PortStatus StreamPort::TakePending() {
    const PortStatus status = pending_;
    pending_ = PORT_OK;
    return status;
}

PortStatus StreamPort::Broken(const IoResult& io, const char* during, bool mayApply) {
    lastError_ =
        (io.error != 0 ? ErrorText(io.error) : std::string("connection closed by the printer")) + " (" + during + ")";
    if (mayApply) lastError_ += "; the printer may still apply this command";
    Disconnect();
    return io.status == Io::Closed ? PORT_ERR_CLOSED : PORT_ERR_IO;
}

PortStatus StreamPort::NoAnswer() {
    // Only a request's own deadline, passed without a byte, is silence.
    if (answered_ || RemainingMs() > 0) return PORT_NO_DATA;
    answered_ = true;
    if (!silent_) {
        silent_ = true;
        silentWaitMs_ = options_.timeoutMs;
        probesMissed_ = 0;
    } else {
        ++probesMissed_;
    }
    lastError_ = "the printer did not answer: no byte within " + std::to_string(silentWaitMs_) + " ms";
    if (probesMissed_ > 0) {
        lastError_ += ", nor within " + std::to_string(ProbeMs(options_.timeoutMs)) + " ms on " +
                      (probesMissed_ == 1 ? std::string("the request after it")
                                          : "each of the " + std::to_string(probesMissed_) + " requests after it");
    }
    return PORT_NO_DATA;
}

PortStatus StreamPort::QueryState() {
    if (pending_ != PORT_OK) return TakePending();
    if (!Connected()) {
        // An address that could not be reached costs one timeout in a run,
        // then short retries until a connection is made.
        const int wait = unreachable_ ? ProbeMs(options_.timeoutMs) : options_.timeoutMs;
        std::string error;
        if (!Connect(wait, &error)) {
            // Each command of the library's makes its own attempt: the message
            // tells the first failure, and what became of the attempts after it.
            if (!unreachable_) {
                firstConnectError_ = error;
                connectsMissed_ = 0;
                lastError_ = error;
            } else {
                ++connectsMissed_;
                const std::string after = connectsMissed_ == 1
                                              ? std::string("the command after it")
                                              : "each of the " + std::to_string(connectsMissed_) + " commands after it";
                lastError_ = firstConnectError_ + (error == firstConnectError_ ? "; the same for " + after
                                                                               : "; and for " + after + ": " + error);
            }
            unreachable_ = true;
            return PORT_ERR_OPEN;
        }
        unreachable_ = false;
        inboxStart_ = inboxEnd_ = 0;  // nothing of an earlier connection answers a new request
    }
    // The library asks before the first write of every command.
    midCommand_ = false;
    requestStart_ = Now();
    return PORT_OK;
}

PortStatus StreamPort::Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t) {
    *count = 0;
    if (pending_ != PORT_OK) return TakePending();
    if (!Connected()) return PORT_ERR_NOT_OPEN;
    if (!midCommand_) {
        reply_.Expect(ReplyRecognizer::FormFor(data, length));
        commandTaken_ = 0;
        answered_ = false;
    }
    const IoResult r = WriteSome(data, length, options_.timeoutMs);
    // The reply to this command is due within the timeout from now.
    requestStart_ = Now();
    commandTaken_ += r.count;
    midCommand_ = r.count < length;
    *count = static_cast<uint32_t>(r.count);
    switch (r.status) {
        case Io::Done:
            return r.count > 0 ? PORT_OK : PORT_STALLED;
        case Io::Timeout:
            lastError_ = "the printer took no more of the command within " + std::to_string(options_.timeoutMs) + " ms";
            if (commandTaken_ > 0) lastError_ += "; the printer may still apply this command";
            return PORT_STALLED;
        default:
            midCommand_ = false;
            return Broken(r, "sending a command", commandTaken_ > 0);
    }
}

PortStatus StreamPort::Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t) {
    *count = 0;
    if (inboxStart_ == inboxEnd_) {
        if (pending_ != PORT_OK) return TakePending();
        if (!Connected()) return PORT_ERR_NOT_OPEN;
    }
    // A read after a complete reply, with no request between: nothing is expected.
    if (reply_.Complete()) reply_.Expect(ReplyRecognizer::Form::None);

    size_t got = 0;
    for (;;) {
        if (inboxStart_ < inboxEnd_) {
            const size_t offered = std::min(inboxEnd_ - inboxStart_, static_cast<size_t>(capacity) - got);
            const size_t used = reply_.Feed(inbox_ + inboxStart_, offered);
            std::memcpy(buffer + got, inbox_ + inboxStart_, used);
            got += used;
            inboxStart_ += used;
            *count = static_cast<uint32_t>(got);
            if (reply_.Complete()) return PORT_OK;
            if (got == capacity) return PORT_MORE_DATA;
            continue;
        }
        // Inside a reply of known form a NUL may be a key code: only its own
        // end, or the deadline, ends it.
        const bool quietEnds = got > 0 && !reply_.Inside() && buffer[got - 1] == kReplyEnd;
        const IoResult r = ReadSome(inbox_, sizeof inbox_, quietEnds ? options_.gapMs : RemainingMs());
        if (r.status == Io::Done && r.count > 0) {
            Heard();
            answered_ = true;
            inboxStart_ = 0;
            inboxEnd_ = r.count;
            continue;
        }
        if (r.status == Io::Done || r.status == Io::Timeout) {
            if (got == 0) return NoAnswer();
            return quietEnds ? PORT_OK : PORT_MORE_DATA;
        }
        if (got == 0) return Broken(r, "waiting for the reply", false);
        // The bytes so far go to the library now, the failure with the next call.
        pending_ = Broken(r, "waiting for the rest of the reply", false);
        return PORT_MORE_DATA;
    }
}

PortStatus StreamPort::ClearInput() {
    inboxStart_ = inboxEnd_ = 0;
    if (!Connected()) return PORT_OK;
    uint8_t discard[256];
    for (int i = 0; i < 64; ++i) {
        const IoResult r = ReadSome(discard, sizeof discard, 0);
        if (r.status == Io::Closed || r.status == Io::Failed) {
            // The library ignores this status: the next call reports it.
            pending_ = Broken(r, "found while clearing input", false);
            return pending_;
        }
        if (r.status != Io::Done || r.count == 0) break;
        Heard();
    }
    return PORT_OK;
}

}  // namespace autocut::ports
