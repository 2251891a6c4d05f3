#ifndef AUTOCUT_SIM_SIM_SCHEME_H
#define AUTOCUT_SIM_SIM_SCHEME_H

#include <string>

#include "autocut/sim.h"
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

// RegisterSimScheme (autocut/sim.h) adds these addresses to the ports' table.

}  // namespace autocut::sim

#endif
