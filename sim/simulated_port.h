#ifndef AUTOCUT_SIM_SIMULATED_PORT_H
#define AUTOCUT_SIM_SIMULATED_PORT_H

#include <deque>

#include "autocut/autocut.h"
#include "sim_faults.h"
#include "virtual_printer.h"

namespace autocut::sim {

// A port over a virtual printer, honouring the port contract: Read delivers
// one reply in reads of at most the capacity, status 0 with its last bytes,
// PORT_MORE_DATA before, PORT_NO_DATA when nothing is there; ClearInput, and
// QueryState before each command, drop pending replies. Faults can be injected.
class SimulatedPort : public PrinterPort {
public:
    explicit SimulatedPort(VirtualPrinter& printer, SimFaults faults = {});
    virtual ~SimulatedPort() = default;

    void SetFaults(const SimFaults& faults);
    const SimFaults& Faults() const { return faults_; }
    VirtualPrinter& Printer() { return printer_; }

    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL QueryState() override;
    PortStatus AUTOCUT_PORT_CALL ClearInput() override;

private:
    void CollectReplies();

    VirtualPrinter& printer_;
    SimFaults faults_;
    std::deque<Bytes> replies_;
    size_t offset_ = 0;  // bytes of the front reply already read
};

}  // namespace autocut::sim

#endif
