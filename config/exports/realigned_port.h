#ifndef AUTOCUT_CONFIG_REALIGNED_PORT_H
#define AUTOCUT_CONFIG_REALIGNED_PORT_H

#include <memory>

#include "autocut/ports.h"
#include "stack_realignment.h"

namespace autocut::config {

// A port OpenPrinterPort hands out. Its operations are called by code built
// elsewhere (autocut.dll, which the host may hand it to, or the host itself),
// so each realigns the stack before the port it wraps runs.
class RealignedPort : public PrinterPort {
public:
    explicit RealignedPort(std::unique_ptr<ports::HostPort> port) : port_(std::move(port)) {}

    ports::HostPort& Port() const { return *port_; }

    AUTOCUT_REALIGN_STACK PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count,
                                                            int32_t arg) override;
    AUTOCUT_REALIGN_STACK PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count,
                                                             int32_t arg) override;
    AUTOCUT_REALIGN_STACK PortStatus AUTOCUT_PORT_CALL QueryState() override;
    AUTOCUT_REALIGN_STACK PortStatus AUTOCUT_PORT_CALL ClearInput() override;

private:
    std::unique_ptr<ports::HostPort> port_;
};

}  // namespace autocut::config

#endif
