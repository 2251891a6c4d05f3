#ifndef AUTOCUT_PORTS_SIM_HOST_PORT_H
#define AUTOCUT_PORTS_SIM_HOST_PORT_H

#include "host_port.h"
#include "simulated_port.h"
#include "virtual_printer.h"

namespace autocut::ports {

// The built-in virtual printer as a host's port; with a state file it keeps
// its settings from one run to the next.
class SimHostPort : public HostPort {
public:
    SimHostPort(std::string statePath, sim::SimFaults faults);
    ~SimHostPort() override;

    // Loads the state file if there is one; false when it exists but cannot be read.
    bool Load(std::string* error);
    std::string Describe() const override;

    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL QueryState() override;
    PortStatus AUTOCUT_PORT_CALL ClearInput() override;

private:
    std::string statePath_;
    sim::VirtualPrinter printer_;
    sim::SimulatedPort port_;
};

}  // namespace autocut::ports

#endif
