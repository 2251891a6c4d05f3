#include "realigned_port.h"

namespace autocut::config {

PortStatus RealignedPort::Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) {
    return port_->Read(buffer, capacity, count, arg);
}

PortStatus RealignedPort::Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) {
    return port_->Write(data, length, count, arg);
}

PortStatus RealignedPort::QueryState() { return port_->QueryState(); }

PortStatus RealignedPort::ClearInput() { return port_->ClearInput(); }

}  // namespace autocut::config
