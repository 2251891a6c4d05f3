// The exports of autocut/config.h. Each realigns the stack for what it runs
// (stack_realignment.h), checks its arguments, then runs inside a try that
// turns anything unexpected into a result: nothing unwinds into the host.
#include <climits>
#include <new>
#include <string>

#include "autocut/config.h"
#include "autocut/ports.h"
#include "configuration_calls.h"
#include "configuration_document.h"
#include "opened_ports.h"
#include "stack_realignment.h"
#include "utf8_cut.h"

namespace {

using autocut::config::OutputBuffer;
using autocut::config::PrinterCall;
using autocut::config::WriteFailure;

const nlohmann::ordered_json& PlainHead() {
    static const nlohmann::ordered_json head = {{"schema", autocut::config::ConfigurationDocument::kSchema}};
    return head;
}

// The object of a refused argument, or of a failure that came out of the
// call, written when there is room for it.
ResultCode Refused(ResultCode result, const char* message, char* buffer, uint32_t capacity, uint32_t* length) {
    if (length == nullptr) return result;
    try {
        return WriteFailure(PlainHead(), result, message, OutputBuffer(buffer, capacity, length));
    } catch (...) {
        *length = 0;  // not even that could be made
        return result;
    }
}

// Runs `call`, turning what it throws into a result.
template <typename Call>
ResultCode Guarded(char* buffer, uint32_t capacity, uint32_t* length, Call call) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return Refused(ERR_NO_MEMORY, "out of memory", buffer, capacity, length);
    } catch (...) {
        return Refused(ERR_UNKNOWN, "an unexpected failure inside the configuration library", buffer, capacity, length);
    }
}

// Writes `reason` into the host's error buffer, cut to fit with its NUL.
void TellError(const std::string& reason, char* error, uint32_t capacity) {
    if (error == nullptr || capacity == 0) return;
    const std::string cut = autocut::config::CutUtf8(reason, capacity - 1);
    cut.copy(error, cut.size());
    error[cut.size()] = '\0';
}

// The longest address taken: longer than any device path or host name.
constexpr size_t kAddressMost = 4096;

}  // namespace

extern "C" {

AUTOCUT_CONFIG_API AUTOCUT_REALIGN_STACK ResultCode AUTOCUT_CALL GetConfigurationDocument(PrinterPort* port,
                                                                                          char* document,
                                                                                          uint32_t capacity,
                                                                                          uint32_t* length) {
    if (port == nullptr || length == nullptr) {
        return Refused(ERR_PARAM, "no port", document, capacity, length);
    }
    return Guarded(document, capacity, length, [&] {
        PrinterCall call(port);
        return autocut::config::GetDocument(call, OutputBuffer(document, capacity, length));
    });
}

AUTOCUT_CONFIG_API AUTOCUT_REALIGN_STACK ResultCode AUTOCUT_CALL DiffConfigurationDocument(
    PrinterPort* port, const char* desired, char* differences, uint32_t capacity, uint32_t* length) {
    if (port == nullptr || desired == nullptr || length == nullptr) {
        return Refused(ERR_PARAM, port == nullptr ? "no port" : "no desired document", differences, capacity, length);
    }
    return Guarded(differences, capacity, length, [&] {
        PrinterCall call(port);
        return autocut::config::DiffDocument(call, desired, OutputBuffer(differences, capacity, length));
    });
}

AUTOCUT_CONFIG_API AUTOCUT_REALIGN_STACK ResultCode AUTOCUT_CALL ApplyConfigurationDocument(
    PrinterPort* port, const char* desired, uint32_t flags, ProgressCallback progress, void* context,
    const volatile int32_t* stop, char* outcome, uint32_t capacity, uint32_t* length) {
    if (port == nullptr || desired == nullptr || length == nullptr) {
        return Refused(ERR_PARAM, port == nullptr ? "no port" : "no desired document", outcome, capacity, length);
    }
    if ((flags & ~AUTOCUT_APPLY_DRY_RUN) != 0) {
        return Refused(ERR_PARAM, "unknown flags: only AUTOCUT_APPLY_DRY_RUN is known", outcome, capacity, length);
    }
    return Guarded(outcome, capacity, length, [&] {
        PrinterCall call(port);
        autocut::config::ApplyProgress told(progress, context);
        return autocut::config::ApplyDocument(call, desired, (flags & AUTOCUT_APPLY_DRY_RUN) != 0, told, stop,
                                              OutputBuffer(outcome, capacity, length));
    });
}

AUTOCUT_CONFIG_API AUTOCUT_REALIGN_STACK PrinterPort* AUTOCUT_CALL OpenPrinterPort(const char* address,
                                                                                   uint32_t timeout_ms, char* error,
                                                                                   uint32_t capacity) {
    try {
        if (address == nullptr) {
            TellError("no address", error, capacity);
            return nullptr;
        }
        const std::string text(address);
        if (text.size() > kAddressMost) {
            TellError("bad port address: longer than " + std::to_string(kAddressMost) + " bytes", error, capacity);
            return nullptr;
        }
        if (timeout_ms > static_cast<uint32_t>(INT_MAX)) {
            TellError("timeout_ms " + std::to_string(timeout_ms) + " is too long: at most " + std::to_string(INT_MAX),
                      error, capacity);
            return nullptr;
        }
        std::string reason;
        if (!autocut::ports::CheckPortAddress(text, &reason)) {
            TellError(reason, error, capacity);
            return nullptr;
        }
        autocut::ports::PortOptions options;
        if (timeout_ms != 0) options.timeoutMs = static_cast<int>(timeout_ms);
        std::unique_ptr<autocut::ports::HostPort> port = autocut::ports::OpenPort(text, options, &reason);
        if (!port) {
            TellError(reason, error, capacity);
            return nullptr;
        }
        return autocut::config::OpenedPorts::Instance().Add(std::move(port));
    } catch (const std::bad_alloc&) {
        TellError("out of memory", error, capacity);
    } catch (...) {
        TellError("an unexpected failure inside the configuration library", error, capacity);
    }
    return nullptr;
}

AUTOCUT_CONFIG_API AUTOCUT_REALIGN_STACK void AUTOCUT_CALL ClosePrinterPort(PrinterPort* port) {
    if (port == nullptr) return;
    try {
        autocut::config::OpenedPorts::Instance().Close(port);
    } catch (...) {
        // Nothing to tell: the port is left as it was.
    }
}

}  // extern "C"
