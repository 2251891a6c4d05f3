#ifndef AUTOCUT_SIM_SIM_HOST_PORT_H
#define AUTOCUT_SIM_SIM_HOST_PORT_H

#include <memory>
#include <optional>

#include "autocut/ports.h"
#include "simulated_port.h"
#include "state_file.h"
#include "state_keeper.h"
#include "virtual_printer.h"

namespace autocut::sim {

// The built-in virtual printer as a host's port; with a state file it keeps
// its settings from one run to the next, saved as StateKeeper says: every
// change the printer takes is on the disk before the Write that brought it
// returns, and reading never creates or rewrites the file. A change that
// could not be saved stays in the printer, since the host's operation went
// through, and Save (which the host calls after a write) tries once more and
// reports it. The file stays locked while the port lives, so two hosts on
// one file take turns instead of overwriting each other.
class SimHostPort : public ports::HostPort {
public:
    SimHostPort(std::string statePath, SimFaults faults);

    // Locks the state file and loads it if there is one, waiting up to
    // lockWait for another holder (and saying so to `waiting`); false when it
    // cannot be locked, exists but cannot be read, or its folder cannot be
    // written (refused at the start rather than at the first save).
    bool Load(std::string* error, std::chrono::milliseconds lockWait = StateFile::kLockWait,
              const StateFile::Waiting& waiting = {});
    // Saves what is not saved yet, if the port has a file; false with a
    // reason when it cannot.
    bool Save(std::string* error) override;
    std::string Describe() const override;

    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override;
    PortStatus AUTOCUT_PORT_CALL QueryState() override;
    PortStatus AUTOCUT_PORT_CALL ClearInput() override;

private:
    std::string statePath_;
    std::unique_ptr<StateFile> file_;
    VirtualPrinter printer_;
    SimulatedPort port_;
    std::optional<StateKeeper> keeper_;  // once loaded
};

}  // namespace autocut::sim

#endif
