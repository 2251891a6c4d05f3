#include "stream_port.h"

#include <algorithm>
#include <cstring>

namespace autocut::ports {

namespace {

constexpr char kLateNote[] = "; a late reply came afterwards and was dropped";

// How long one slice of a wait lasts where the host may ask to stop.
constexpr int kStopSliceMs = 20;

}  // namespace

std::string StreamPort::ErrorText(int error) const { return std::strerror(error); }

int StreamPort::RemainingMs() const {
    // A silent printer's request may wait only the probe; the first byte
    // clears silent_ and so gives the rest of the reply the whole timeout.
    const int budget = silent_ ? ProbeMs(options_.timeoutMs) : options_.timeoutMs;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(requestStart_ + std::chrono::milliseconds(budget) - Now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool StreamPort::WaitUnlessStopped(int timeoutMs, const std::function<bool(int)>& wait) const {
    if (options_.stop == nullptr) return wait(timeoutMs);
    // Once stopped, one look at what is there already, without waiting.
    for (int left = timeoutMs;;) {
        const int slice = Stopped() ? 0 : std::min(left, kStopSliceMs);
        if (wait(slice)) return true;
        left -= slice;
        if (left <= 0 || Stopped()) return false;
    }
}

PortStatus StreamPort::Halted() {
    lastError_ = "stopped waiting for the printer: the host asked to stop at once";
    return PORT_ERR_GENERAL;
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
    waitOver_ = true;
    if (lateCame_) {
        // The printer is slow, not silent: the next requests get the whole timeout.
        lastError_ = "the printer did not answer within " + std::to_string(options_.timeoutMs) +
                     " ms: only a late reply to an earlier request came, and was dropped";
        return PORT_NO_DATA;
    }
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

void StreamPort::SettleReply() {
    if (waitOver_) {
        if (reply_.Status() == ReplyRecognizer::State::Searching) owed_.Owe(replyForm_);
        if (reply_.Inside()) owed_.OweRest(reply_);
    }
    waitOver_ = false;
    replyForm_ = ReplyRecognizer::Form::None;
    reply_.Expect(replyForm_);
}

StreamPort::IoResult StreamPort::ReceiveMore(int timeoutMs) {
    if (inboxStart_ > 0) {
        std::memmove(inbox_, inbox_ + inboxStart_, inboxEnd_ - inboxStart_);
        inboxEnd_ -= inboxStart_;
        inboxStart_ = 0;
    }
    IoResult r{Io::Timeout, 0};
    WaitUnlessStopped(timeoutMs, [&](int ms) {
        r = ReadSome(inbox_ + inboxEnd_, sizeof inbox_ - inboxEnd_, ms);
        return r.status != Io::Timeout;
    });
    if (r.status == Io::Done) inboxEnd_ += r.count;
    if (r.status == Io::Done && r.count > 0) Heard();
    return r;
}

bool StreamPort::DropLate() {
    if (!owed_.Owing() || inboxStart_ == inboxEnd_) return false;
    const OwedReplies::Sorted sorted = owed_.Sort(inbox_ + inboxStart_, inboxEnd_ - inboxStart_);
    inboxStart_ += sorted.stale;
    if (sorted.late > 0) {
        lateCame_ = true;
        if (!lastError_.empty() && lastError_.find(kLateNote) == std::string::npos) lastError_ += kLateNote;
    }
    if (sorted.held == sizeof inbox_) {
        // A whole inbox without a header is no reply the printer owes.
        owed_.GiveUp();
        return false;
    }
    return sorted.held > 0;
}

PortStatus StreamPort::DropLateOnTheLine() {
    for (int i = 0; i < 64 && owed_.Owing(); ++i) {
        DropLate();
        const IoResult r = ReceiveMore(0);
        if (r.status == Io::Closed || r.status == Io::Failed) return Broken(r, "found before sending a command", false);
        if (r.status != Io::Done || r.count == 0) break;
    }
    DropLate();
    return PORT_OK;
}

PortStatus StreamPort::QueryState() {
    if (pending_ != PORT_OK) return TakePending();
    SettleReply();
    if (!Connected()) {
        if (Stopped()) return Halted();
        // An address that could not be reached costs one timeout in a run,
        // then short retries until a connection is made.
        const int wait = unreachable_ ? ProbeMs(options_.timeoutMs) : options_.timeoutMs;
        std::string error;
        if (!Connect(wait, &error)) {
            if (Stopped()) return Halted();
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
        // Nothing of an earlier connection answers a new request.
        inboxStart_ = inboxEnd_ = 0;
        owed_.GiveUp();
    } else if (const PortStatus dropped = DropLateOnTheLine(); dropped != PORT_OK) {
        return dropped;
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
        SettleReply();
        replyForm_ = ReplyRecognizer::FormFor(data, length);
        reply_.Expect(replyForm_);
        commandTaken_ = 0;
        answered_ = false;
        lateCame_ = false;
    }
    // Once the host asked to stop, only what the line takes at once goes out.
    const IoResult r = WriteSome(data, length, Stopped() ? 0 : options_.timeoutMs);
    // The reply to this command is due within the timeout from now.
    requestStart_ = Now();
    commandTaken_ += r.count;
    midCommand_ = r.count < length;
    *count = static_cast<uint32_t>(r.count);
    switch (r.status) {
        case Io::Done:
            return r.count > 0 ? PORT_OK : PORT_STALLED;
        case Io::Timeout:
            if (Stopped()) {
                midCommand_ = false;
                return Halted();
            }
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
    if (reply_.Complete()) {
        replyForm_ = ReplyRecognizer::Form::None;
        reply_.Expect(replyForm_);
    }

    size_t got = 0;
    for (;;) {
        const bool held = DropLate();
        if (!held && inboxStart_ < inboxEnd_) {
            const size_t offered = std::min(inboxEnd_ - inboxStart_, static_cast<size_t>(capacity) - got);
            const size_t used = reply_.Feed(inbox_ + inboxStart_, offered);
            std::memcpy(buffer + got, inbox_ + inboxStart_, used);
            got += used;
            inboxStart_ += used;
            answered_ = answered_ || used > 0;
            *count = static_cast<uint32_t>(got);
            if (reply_.Complete()) return PORT_OK;
            if (got == capacity) return PORT_MORE_DATA;
            continue;
        }
        // Inside a reply of known form a NUL may be a key code: only its own
        // end, or the deadline, ends it.
        const bool quietEnds = got > 0 && !reply_.Inside() && buffer[got - 1] == kReplyEnd;
        const IoResult r = ReceiveMore(quietEnds ? options_.gapMs : RemainingMs());
        if (r.status == Io::Done && r.count > 0) continue;
        if (r.status == Io::Done || r.status == Io::Timeout) {
            if (Stopped() && !quietEnds) {
                // What came so far goes to the library now, the failure with the next call.
                if (got == 0) return Halted();
                pending_ = Halted();
                return PORT_MORE_DATA;
            }
            if (held && RemainingMs() == 0) {
                // What came without a late reply's header is this request's.
                owed_.GiveUp();
                continue;
            }
            if (got == 0) return NoAnswer();
            if (quietEnds) return PORT_OK;
            if (RemainingMs() == 0) {
                waitOver_ = true;
                if (reply_.Inside()) {
                    lastError_ = "the printer's reply stopped part way: the rest did not come within " +
                                 std::to_string(options_.timeoutMs) + " ms";
                }
            }
            return PORT_MORE_DATA;
        }
        if (got == 0) return Broken(r, "waiting for the reply", false);
        // The bytes so far go to the library now, the failure with the next call.
        pending_ = Broken(r, "waiting for the rest of the reply", false);
        return PORT_MORE_DATA;
    }
}

PortStatus StreamPort::ClearInput() {
    SettleReply();
    // Late replies among what is dropped are accounted for, so that none is
    // awaited once it has come.
    if (!DropLate()) inboxStart_ = inboxEnd_ = 0;
    if (!Connected()) {
        inboxStart_ = inboxEnd_ = 0;
        return PORT_OK;
    }
    for (int i = 0; i < 64; ++i) {
        const IoResult r = ReceiveMore(0);
        if (r.status == Io::Closed || r.status == Io::Failed) {
            inboxStart_ = inboxEnd_ = 0;
            // The library ignores this status: the next call reports it.
            pending_ = Broken(r, "found while clearing input", false);
            return pending_;
        }
        if (r.status != Io::Done || r.count == 0) break;
        if (!DropLate()) inboxStart_ = inboxEnd_ = 0;
    }
    inboxStart_ = inboxEnd_ = 0;
    return PORT_OK;
}

}  // namespace autocut::ports
