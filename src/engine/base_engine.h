#ifndef AUTOCUT_ENGINE_BASE_ENGINE_H
#define AUTOCUT_ENGINE_BASE_ENGINE_H

#include <cstdint>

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
