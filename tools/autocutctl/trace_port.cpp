#include "trace_port.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "autocut/result_names.h"
#include "traffic_names.h"

namespace autocut::tools {

TracePort::TracePort(std::unique_ptr<ports::HostPort> inner, std::string label, Sink sink, Clock clock)
    : inner_(std::move(inner)), label_(std::move(label)), sink_(std::move(sink)), clock_(std::move(clock)) {}

TracePort::~TracePort() {
    try {
        EndOfEmptyReads();
    } catch (...) {
        // Out of memory for the last line: the trace ends without it.
    }
}

std::string TracePort::LocalTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return text;
}

void TracePort::Line(const std::string& what) {
    try {
        sink_(clock_() + " " + label_ + " " + what);
    } catch (...) {
        // The trace must never change what the library sees of the port.
    }
}

void TracePort::EndOfEmptyReads() {
    if (emptyReads_ > 1) {
        Line("read " + std::string(AutocutPortStatusName(PORT_NO_DATA)) + " " + std::to_string(emptyReads_ - 1) +
             " more times in a row");
    }
    emptyReads_ = 0;
}

void TracePort::Status(const char* operation, PortStatus status) {
    if (status == PORT_NO_DATA && ++emptyReads_ > 1) return;
    if (status == PORT_OK || status == PORT_MORE_DATA) return;
    const std::string why = inner_->LastError();
    Line(std::string(operation) + " " + AutocutPortStatusName(status) + ": " + AutocutPortStatusMeaning(status) +
         (why.empty() || status == PORT_NO_DATA || status == PORT_STALLED ? "" : " (" + why + ")"));
}

PortStatus TracePort::Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) {
    const PortStatus status = inner_->Read(buffer, capacity, count, arg);
    if (status != PORT_NO_DATA) EndOfEmptyReads();
    if (*count > 0) {
        const std::string name = replyUnfinished_ ? "(more of the reply)" : ReplyName(buffer, *count);
        Line("recv " + HexBytes(buffer, *count) + (name.empty() ? "" : "  " + name));
    }
    replyUnfinished_ = status == PORT_MORE_DATA;
    Status("read", status);
    return status;
}

PortStatus TracePort::Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) {
    const PortStatus status = inner_->Write(data, length, count, arg);
    EndOfEmptyReads();
    if (*count > 0) {
        const std::string name = commandUnfinished_ ? "(rest of the command)" : CommandName(data, length);
        Line("send " + HexBytes(data, *count) + (name.empty() ? "" : "  " + name) +
             (*count < length ? " (" + std::to_string(*count) + " of " + std::to_string(length) + " bytes taken)"
                              : ""));
    }
    // The library writes the rest of a command that was taken in part.
    commandUnfinished_ = *count < length && (status == PORT_OK || status == PORT_STALLED) &&
                         (*count > 0 || commandUnfinished_);
    replyUnfinished_ = false;
    Status("write", status);
    return status;
}

PortStatus TracePort::QueryState() {
    const PortStatus status = inner_->QueryState();
    EndOfEmptyReads();
    Status("query", status);
    return status;
}

PortStatus TracePort::ClearInput() {
    const PortStatus status = inner_->ClearInput();
    EndOfEmptyReads();
    Status("clear input", status);
    return status;
}

}  // namespace autocut::tools
