#include "engine/base_engine.h"

#include <cstring>
#include <new>

#include "platform/pause.h"

namespace autocut {

namespace {

struct CommandResultRow {
    CommandStatus status;
    ResultCode result;
};

struct PortResultRow {
    PortStatus status;
    ResultCode result;
};

constexpr CommandResultRow kCommandResults[] = {
    {CMD_OK, RESULT_OK},
    {CMD_BAD_ARGUMENT, ERR_COMMAND},
    {2, ERR_NO_MEMORY},
    {CMD_BUFFER_TOO_SMALL, ERR_BUFFER_TOO_SMALL},
    {CMD_UNKNOWN_KEY, ERR_UNKNOWN_KEY},
    {5, ERR_COMMAND_7},
    {CMD_BAD_REPLY, ERR_BAD_REPLY},
    {7, ERR_COMMAND_24},
    {CMD_TOO_MANY_VALUES, ERR_TOO_MANY_VALUES},
    {CMD_UNEXPECTED_SETTING, ERR_PRINTER},
};

constexpr PortResultRow kPortResults[] = {
    {PORT_OK, RESULT_OK},
    {PORT_ERR_GENERAL, ERR_UNKNOWN},
    {PORT_ERR_NOT_OPEN, ERR_PORT_60},
    {PORT_ERR_OPEN, ERR_PORT_60},
    {PORT_NO_DATA, ERR_NO_RESPONSE},
    {PORT_ERR_NO_MEMORY, ERR_NO_MEMORY},
    {PORT_ERR_IO, ERR_PRINTER},
    {PORT_ERR_OFFLINE, ERR_PRINTER},
    {PORT_STALLED, ERR_PRINTER},
    {PORT_ERR_COVER, ERR_PRINTER},
    {PORT_ERR_PAPER, ERR_PRINTER},
    {PORT_ERR_DEVICE, ERR_PRINTER},
    {PORT_ERR_IN_USE, ERR_PORT_71},
    {PORT_ERR_CLOSED, ERR_PORT_5000},
};

}  // namespace

CBaseEngine::CBaseEngine(PrinterPort* port) noexcept : port_(port) {}

CBaseEngine::~CBaseEngine() { ReleaseReply(); }

ResultCode CBaseEngine::CommandStatusToResult(CommandStatus status) noexcept {
    for (const CommandResultRow& row : kCommandResults) {
        if (row.status == status) return row.result;
    }
    return ERR_UNKNOWN;
}

ResultCode CBaseEngine::PortStatusToResult(PortStatus status) noexcept {
    for (const PortResultRow& row : kPortResults) {
        if (row.status == status) return row.result;
    }
    return ERR_UNKNOWN;
}

ResultCode CBaseEngine::RegisterCallback(ProgressCallback callback, void* context) noexcept {
    if (callback == nullptr || context == nullptr) return ERR_PARAM;
    CLockGuard guard(lock_);
    callback_ = callback;
    context_ = context;
    return RESULT_OK;
}

void CBaseEngine::UnregisterCallback() noexcept {
    CLockGuard guard(lock_);
    callback_ = nullptr;
}

void CBaseEngine::ReportProgress(int32_t percent) noexcept {
    ProgressCallback callback;
    void* context;
    {
        CLockGuard guard(lock_);
        callback = callback_;
        context = context_;
    }
    if (callback != nullptr) callback(percent, context);
}

void CBaseEngine::ClearPortInput() noexcept {
    if (port_ != nullptr) port_->ClearInput();
}

ResultCode CBaseEngine::Transmit(const uint8_t* data, uint32_t length, uint32_t* written) noexcept {
    if (data == nullptr || length == 0 || written == nullptr || port_ == nullptr) return ERR_PARAM;
    *written = 0;

    const PortStatus ready = port_->QueryState();
    if (ready != PORT_OK) return PortStatusToResult(ready);

    uint32_t position = 0;
    uint32_t count = 0;
    PortStatus status = PORT_OK;
    int32_t stalls = 0;
    auto all_taken = [&] { return length - position <= count; };

    while (!all_taken()) {
        if (status == PORT_STALLED) PauseMilliseconds(kStallPauseMs);
        position += count;
        count = 0;
        status = port_->Write(data + position, length - position, &count, -1);
        // A port that reports more than it was given has taken everything.
        if (count > length - position) count = length - position;

        if (status == PORT_OK && count > 0) {
            stalls = 0;
            continue;
        }
        // A write that took nothing yet reported success counts as a stall;
        // such a port would otherwise be asked again for ever.
        if (status == PORT_OK) status = PORT_STALLED;
        if (status == PORT_STALLED) {
            if (all_taken()) break;
            if (++stalls <= kStallRepeats) continue;
        }
        break;
    }

    if (status == PORT_OK || (status == PORT_STALLED && all_taken())) {
        *written = position + count;
        return RESULT_OK;
    }
    return PortStatusToResult(status);
}

void CBaseEngine::ReleaseReply() noexcept {
    delete[] receiveBuffer_;
    receiveBuffer_ = nullptr;
    receiveLength_ = 0;
}

bool CBaseEngine::AppendToReply(const uint8_t* bytes, uint32_t count) noexcept {
    uint8_t* grown = new (std::nothrow) uint8_t[receiveLength_ + count];
    if (grown == nullptr) return false;
    if (receiveLength_ > 0) std::memcpy(grown, receiveBuffer_, receiveLength_);
    std::memcpy(grown + receiveLength_, bytes, count);
    delete[] receiveBuffer_;
    receiveBuffer_ = grown;
    receiveLength_ += count;
    return true;
}

ResultCode CBaseEngine::Receive(int32_t limit) noexcept {
    ReleaseReply();
    if (port_ == nullptr) return ERR_PARAM;

    uint8_t* chunk = new (std::nothrow) uint8_t[kReadChunk]();
    if (chunk == nullptr) return ERR_NO_MEMORY;

    ResultCode result = RESULT_OK;
    int32_t reads = 0;
    for (;;) {
        uint32_t count = 0;
        const PortStatus status = port_->Read(chunk, kReadChunk, &count, -1);
        if (status != PORT_OK && status != PORT_NO_DATA && status != PORT_MORE_DATA) {
            result = PortStatusToResult(status);
            break;
        }
        ++reads;
        // A port that claims more than the chunk holds delivered the chunk.
        if (count > kReadChunk) count = kReadChunk;
        if (count > 0 && !AppendToReply(chunk, count)) {
            ReleaseReply();
            result = ERR_NO_MEMORY;
            break;
        }
        if (status == PORT_OK) break;
        if (reads > limit) break;
        if (status == PORT_NO_DATA && receiveLength_ > 0) break;
    }
    delete[] chunk;

    if (result != RESULT_OK) return result;
    return receiveLength_ > 0 ? RESULT_OK : ERR_NO_RESPONSE;
}

}  // namespace autocut
