#ifndef AUTOCUT_PORTS_STREAM_PORT_H
#define AUTOCUT_PORTS_STREAM_PORT_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "autocut/ports.h"

namespace autocut::ports {

// The port contract over a byte stream (a socket, a serial line, a device
// file). Each request gets one deadline, set when its command is written: a
// silent printer costs one timeout per request, not one per read. A reply is
// taken as complete when it ends with the protocol's NUL and the line has
// then been quiet for the gap (a NUL may also stand inside a reply, as a key
// code); a reply that does not end so is awaited until the deadline.
class StreamPort : public HostPort {
public:
    static constexpr uint8_t kReplyEnd = 0x00;

    enum class Io { Done, Timeout, Closed, Failed };
    struct IoResult {
        Io status;
        size_t count;
    };

    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL QueryState() override;
    PortStatus AUTOCUT_PORT_CALL ClearInput() override;

    // The last connection or I/O failure, for messages.
    std::string LastError() const override { return lastError_; }

protected:
    explicit StreamPort(PortOptions options) : options_(options) {}

    // Opens the connection, waiting at most timeoutMs.
    virtual bool Connect(int timeoutMs, std::string* error) = 0;
    virtual bool Connected() const = 0;
    virtual void Disconnect() = 0;
    // Reads what is there, waiting at most timeoutMs for the first byte.
    virtual IoResult ReadSome(uint8_t* buffer, size_t capacity, int timeoutMs) = 0;
    // Writes what the line takes, waiting at most timeoutMs for room.
    virtual IoResult WriteSome(const uint8_t* data, size_t length, int timeoutMs) = 0;

    const PortOptions& Options() const { return options_; }
    // Lines slower than the gap allows for widen it.
    void WidenGap(int gapMs) {
        if (gapMs > options_.gapMs) options_.gapMs = gapMs;
    }

private:
    using Clock = std::chrono::steady_clock;
    int RemainingMs() const;
    PortStatus Broken(Io io, const char* what);

    PortOptions options_;
    Clock::time_point deadline_{};
    std::string lastError_;
};

}  // namespace autocut::ports

#endif
