#ifndef AUTOCUT_CONFIG_CONFIGURATION_CALLS_H
#define AUTOCUT_CONFIG_CONFIGURATION_CALLS_H

#include <cstdint>

#include "apply_progress.h"
#include "output_buffer.h"
#include "printer_call.h"

namespace autocut::config {

// The three calls of autocut/config.h on the printer, their arguments
// checked: each refuses a buffer too small for what it may write before
// anything is sent, and writes one object whatever the result.
ResultCode GetDocument(PrinterCall& call, const OutputBuffer& out);
ResultCode DiffDocument(PrinterCall& call, const char* desired, const OutputBuffer& out);
ResultCode ApplyDocument(PrinterCall& call, const char* desired, bool dryRun, ApplyProgress& progress,
                         const volatile int32_t* stop, const OutputBuffer& out);

// The object of a call that ended before it reached the printer, or of a
// failure of its own: the head, `result`'s name and code, and `message`.
ResultCode WriteFailure(const nlohmann::ordered_json& head, ResultCode result, const std::string& message,
                        const OutputBuffer& out);

}  // namespace autocut::config

#endif
