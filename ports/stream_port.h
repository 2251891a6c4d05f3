#ifndef AUTOCUT_PORTS_STREAM_PORT_H
#define AUTOCUT_PORTS_STREAM_PORT_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "autocut/ports.h"
#include "owed_replies.h"
#include "reply_recognizer.h"

namespace autocut::ports {

// The port contract over a byte stream (a socket, a serial line, a device
// file). Each request gets one deadline, set when its command is written.
//
// Where a reply ends: the port sees each command the library writes and, for
// the requests whose replies have a known form, hands the reply over at its
// last byte (ReplyRecognizer). Bytes that fit no form keep the quiet rule: a
// reply ending in NUL is complete once the line has been quiet for the gap;
// one that does not end so is awaited until the deadline. Bytes past a
// complete reply wait for the next read, so two replies are never merged.
//
// A late reply: a request whose wait ends before its reply has come is
// owed that reply (OwedReplies), and the replies that arrive later are
// matched to the owed requests by their headers and dropped, whether they
// come before the next request goes out (QueryState and ClearInput drop
// them) or while it waits; they are never handed over as a later request's
// reply. A failure then says that a late reply came.
//
// A silent printer: once a request has drawn no byte within the timeout (or
// a connection could not be made within it), later requests wait only
// ProbeMs, until a byte arrives (or a connection is made) again. Any byte
// counts, a late reply's too: a printer that answers late is not silent.
//
// A host that asks to stop at once (PortOptions::stop) ends every wait:
// the waits are cut in slices that look at the request, and a call that
// would have to wait fails (Halted). Bytes already there and writes the line
// takes at once still go through.
//
// A failure that no status could carry when it was seen (a connection
// closed under ClearInput, whose result the library ignores, or a read that
// still had bytes to hand over) is returned by the next call.
class StreamPort : public HostPort {
public:
    static constexpr uint8_t kReplyEnd = 0x00;

    // How long a request waits once the printer has been found silent: a
    // printer that answers at all starts its reply within milliseconds (on a
    // network, and at 9600 baud), so 5 % of the timeout, at least 100 ms,
    // gives one that has just woken up ample time, while a printer that
    // never answers costs `show` (four requests) 1.15 timeouts, not four.
    static int ProbeMs(int timeoutMs) {
        const int probe = timeoutMs / 20 > 100 ? timeoutMs / 20 : 100;
        return probe < timeoutMs ? probe : timeoutMs;
    }

    enum class Io { Done, Timeout, Closed, Failed };
    struct IoResult {
        Io status;
        size_t count;
        int error = 0;  // the system's error code when Failed
    };

    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL QueryState() override;
    PortStatus AUTOCUT_PORT_CALL ClearInput() override;

    // The last connection or I/O failure, its cause first, for messages.
    std::string LastError() const override { return lastError_; }

protected:
    using Clock = std::chrono::steady_clock;

    explicit StreamPort(PortOptions options) : options_(options) {}

    // Opens the connection, waiting at most timeoutMs.
    virtual bool Connect(int timeoutMs, std::string* error) = 0;
    virtual bool Connected() const = 0;
    virtual void Disconnect() = 0;
    // Reads what is there, waiting at most timeoutMs for the first byte.
    virtual IoResult ReadSome(uint8_t* buffer, size_t capacity, int timeoutMs) = 0;
    // Writes what the line takes, waiting at most timeoutMs for room.
    virtual IoResult WriteSome(const uint8_t* data, size_t length, int timeoutMs) = 0;
    // The cause of a failure with this system error code, for messages.
    virtual std::string ErrorText(int error) const;
    // The clock that deadlines are taken from; tests move it by hand.
    virtual Clock::time_point Now() const { return Clock::now(); }

    const PortOptions& Options() const { return options_; }
    // Whether the host asked to stop at once (PortOptions::stop).
    bool Stopped() const { return options_.stop != nullptr && options_.stop->load(); }
    // Runs wait(ms), true when what it waits for came, over at most
    // timeoutMs; where the host may ask to stop, in slices short enough to
    // see that request, and not at all once it is made.
    bool WaitUnlessStopped(int timeoutMs, const std::function<bool(int)>& wait) const;
    // Lines slower than the gap allows for widen it.
    void WidenGap(int gapMs) {
        if (gapMs > options_.gapMs) options_.gapMs = gapMs;
    }

private:
    int RemainingMs() const;
    void Heard() { silent_ = false; }
    PortStatus NoAnswer();
    // The failure of a call that would have to wait once the host asked to stop.
    PortStatus Halted();
    PortStatus Broken(const IoResult& io, const char* during, bool mayApply);
    PortStatus TakePending();
    // The request before is over: owes its reply if its wait ended first.
    void SettleReply();
    // Reads what the line has after the bytes kept, waiting at most timeoutMs.
    IoResult ReceiveMore(int timeoutMs);
    // Drops late replies at the head of the inbox; true when the bytes left
    // must wait for more before it is known whose they are.
    bool DropLate();
    // Before a request: drops the late replies that have come.
    PortStatus DropLateOnTheLine();

    PortOptions options_;
    ReplyRecognizer reply_;
    ReplyRecognizer::Form replyForm_ = ReplyRecognizer::Form::None;  // what the current request's reply is
    OwedReplies owed_;
    Clock::time_point requestStart_{};
    // Bytes read from the line and not handed over yet: those after a reply,
    // or those held until it is known whether they are a late reply.
    uint8_t inbox_[256];
    size_t inboxStart_ = 0;
    size_t inboxEnd_ = 0;
    size_t commandTaken_ = 0;   // bytes of the command being written that the line took
    bool midCommand_ = false;   // the last Write left part of its command to a next one
    bool silent_ = false;       // a request drew no byte within the timeout
    bool unreachable_ = false;  // a connection could not be made
    bool answered_ = false;     // the current request has been accounted for (a byte, or its silence)
    bool waitOver_ = false;     // the current request's wait ran out before its reply was complete
    bool lateCame_ = false;     // a late reply to an earlier request came during the current one's wait
    int silentWaitMs_ = 0;      // how long the request that found the printer silent waited
    int probesMissed_ = 0;      // later requests that went unanswered within the probe
    std::string firstConnectError_;  // why the first of a run of failed connections failed
    int connectsMissed_ = 0;         // later commands that could not connect either
    PortStatus pending_ = PORT_OK;
    std::string lastError_;
};

}  // namespace autocut::ports

#endif
