#ifndef AUTOCUT_SIM_SIM_SCHEME_H
#define AUTOCUT_SIM_SIM_SCHEME_H

#include <string>

#include "sim_faults.h"

namespace autocut::sim {

// The built-in virtual printer's address, sim[:STATEFILE][?FAULTS]:
//   sim                     a new printer that lives as long as its port
//   sim:printer.json        one that keeps its settings in that file
//   sim?stall=3,chunk=4     with faults (see SimFaults), with or without a file
struct SimAddress {
    std::string statePath;  // empty: no state file
    SimFaults faults;

    // false with a reason when the text is not such an address.
    static bool Parse(const std::string& text, SimAddress* address, std::string* error);
};

// Adds the sim scheme to the ports' address table, so that OpenPort opens
// sim addresses as SimHostPorts. Hosts that offer the virtual printer call it
// once before checking addresses; calling it again changes nothing.
bool RegisterSimScheme();

}  // namespace autocut::sim

#endif
