#ifndef AUTOCUT_TOOLS_TRACE_PORT_H
#define AUTOCUT_TOOLS_TRACE_PORT_H

#include <functional>
#include <memory>
#include <string>

#include "autocut/ports.h"

namespace autocut::tools {

// A port that tells what goes through another: each command sent and each
// reply received, as hex with a short name, and every status that is not
// plain success, a line each with a time stamp, for a technician to read or
// send with a bug report:
//   12:00:01.250 kitchen send 1D 28 45 03 00 01 49 4E  enter setting mode
//   12:00:01.262 kitchen recv 37 20 00  setting mode acknowledged
// A run of reads that find nothing is told as its first and a count.
// Everything else is the wrapped port's.
class TracePort : public ports::HostPort {
public:
    using Sink = std::function<void(const std::string& line)>;  // one line, without its line break
    using Clock = std::function<std::string()>;                 // the time stamp of a line

    TracePort(std::unique_ptr<ports::HostPort> inner, std::string label, Sink sink, Clock clock = LocalTime);
    ~TracePort() override;

    PortStatus AUTOCUT_PORT_CALL Reserved0() override { return inner_->Reserved0(); }
    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL QueryState() override;
    PortStatus AUTOCUT_PORT_CALL Reserved4() override { return inner_->Reserved4(); }
    PortStatus AUTOCUT_PORT_CALL ClearInput() override;

    std::string Describe() const override { return inner_->Describe(); }
    std::string LastError() const override { return inner_->LastError(); }
    bool Save(std::string* error) override { return inner_->Save(error); }

    // The local time of day to the millisecond, "12:00:01.250".
    static std::string LocalTime();

private:
    void Line(const std::string& what);
    // Says how many more reads in a row found nothing, once something else happens.
    void EndOfEmptyReads();
    // A status that is not plain success, with the port's own account.
    void Status(const char* operation, PortStatus status);

    std::unique_ptr<ports::HostPort> inner_;
    std::string label_;
    Sink sink_;
    Clock clock_;
    bool commandUnfinished_ = false;  // the last write took only part of a command
    bool replyUnfinished_ = false;    // the last read said more of its reply is due
    unsigned emptyReads_ = 0;         // reads in a row that found nothing; the first is told at once
};

}  // namespace autocut::tools

#endif
