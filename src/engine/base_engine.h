#ifndef AUTOCUT_ENGINE_BASE_ENGINE_H
#define AUTOCUT_ENGINE_BASE_ENGINE_H

#include <cstdint>
#include <memory>
#include <new>

#include "autocut/autocut.h"
#include "commands/command_status.h"
#include "platform/lock.h"

namespace autocut {

// The lowest engine layer: all of the engine's state, the printer link
// (Transmit and Receive) and the two status translations.
class CBaseEngine {
public:
    static constexpr uint32_t kReadChunk = AUTOCUT_READ_CAPACITY;
    static constexpr uint32_t kStallPauseMs = 500;
    static constexpr int32_t kStallRepeats = 5;

    explicit CBaseEngine(PrinterPort* port) noexcept;
    virtual ~CBaseEngine();
    CBaseEngine(const CBaseEngine&) = delete;
    CBaseEngine& operator=(const CBaseEngine&) = delete;

    // Hands one complete command to the port, continuing after partial
    // writes and pausing over stalls.
    ResultCode Transmit(const uint8_t* data, uint32_t length, uint32_t* written) noexcept;
    // Discards the previous reply and collects a new one, in at most
    // limit + 1 reads.
    ResultCode Receive(int32_t limit) noexcept;

    static ResultCode CommandStatusToResult(CommandStatus status) noexcept;
    static ResultCode PortStatusToResult(PortStatus status) noexcept;

    ResultCode RegisterCallback(ProgressCallback callback, void* context) noexcept;
    void UnregisterCallback() noexcept;

    PrinterPort* Port() const noexcept { return port_; }
    const uint8_t* ReceiveBuffer() const noexcept { return receiveBuffer_; }
    uint32_t ReceiveLength() const noexcept { return receiveLength_; }

protected:
    // The one path of every command: a zero-filled buffer of exactly `length`
    // bytes, built by `build` (a CommandStatus from (buffer, in/out count)),
    // handed to `use` (a ResultCode from (bytes, count)) and released on every
    // path. A length of 0 means the command set does not know the command.
    template <typename Build, typename Use>
    ResultCode WithBuiltCommand(uint32_t length, Build&& build, Use&& use) noexcept {
        if (length == 0) return ERR_COMMAND;
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[length]());
        if (!buffer) return ERR_NO_MEMORY;
        uint32_t count = length;
        const CommandStatus status = build(buffer.get(), &count);
        if (status != CMD_OK) return CommandStatusToResult(status);
        return use(static_cast<const uint8_t*>(buffer.get()), count);
    }

    // Builds a command as above and transmits it.
    template <typename Build>
    ResultCode SendBuiltCommand(uint32_t length, Build&& build) noexcept {
        return WithBuiltCommand(length, build, [this](const uint8_t* bytes, uint32_t count) {
            uint32_t written = 0;
            return Transmit(bytes, count, &written);
        });
    }

    // Calls the registered callback, if any, with the percentage. The pair is
    // read under the lock so a registration changing on another thread is
    // never seen half done; the callback itself runs outside it.
    void ReportProgress(int32_t percent) noexcept;
    void ClearPortInput() noexcept;

private:
    void ReleaseReply() noexcept;
    bool AppendToReply(const uint8_t* bytes, uint32_t count) noexcept;

    PrinterPort* port_;
    CLock lock_;
    ProgressCallback callback_ = nullptr;
    void* context_ = nullptr;
    uint8_t* receiveBuffer_ = nullptr;
    uint32_t receiveLength_ = 0;
};

}  // namespace autocut

#endif
