#include "sim_host_port.h"

namespace autocut::sim {

SimHostPort::SimHostPort(std::string statePath, SimFaults faults)
    : statePath_(std::move(statePath)), port_(printer_, faults) {}

bool SimHostPort::Load(std::string* error, std::chrono::milliseconds lockWait, const StateFile::Waiting& waiting) {
    if (statePath_.empty()) return true;
    file_ = StateFile::Open(statePath_, error, lockWait, waiting);
    if (!file_) return false;
    if (!file_->Missing() && !printer_.Load(*file_, error)) return false;  // missing: a new printer
    keeper_.emplace(printer_, file_.get());
    return true;
}

bool SimHostPort::Save(std::string* error) { return !keeper_ || keeper_->SaveIfChanged(error); }

std::string SimHostPort::Describe() const {
    std::string text = "sim";
    if (!statePath_.empty()) text += ":" + statePath_;
    const std::string faults = port_.Faults().ToString();
    if (!faults.empty()) text += "?" + faults;
    return text;
}

PortStatus SimHostPort::Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) {
    return port_.Read(buffer, capacity, count, arg);
}
PortStatus SimHostPort::Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) {
    const PortStatus status = port_.Write(data, length, count, arg);
    std::string unsaved;  // Save tries again and tells the host
    if (keeper_) keeper_->SaveIfChanged(&unsaved);
    return status;
}
PortStatus SimHostPort::QueryState() { return port_.QueryState(); }
PortStatus SimHostPort::ClearInput() { return port_.ClearInput(); }

}  // namespace autocut::sim
