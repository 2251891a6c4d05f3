// The virtual printer as a port address: once RegisterSimScheme has run,
// autocut/ports.h's OpenPort opens sim addresses as autocutctl does, for
// trying a host without hardware:
//   sim                     a new printer that lives as long as its port
//   sim:printer.json        one that keeps its settings in that file, saved
//                           after every change it takes (never by reading);
//                           the port's Save reports a change not kept
//   sim?stall=3,chunk=4     with faults, with or without a file: stall=N,
//                           chunk=K, read-chunk=K, junk=N, silent,
//                           silent-after=N, no-ack, busy
//
//   autocut::sim::RegisterSimScheme();
//   auto port = autocut::ports::OpenPort("sim?no-ack", {}, &error);
//
// C++17. Link libautocut-sim (a static library: CMake's autocut::sim,
// pkg-config --static's autocut-sim, which bring libautocut-config-model and
// libautocut-support after it) together with libautocut-ports, shared or static
// (autocut::ports or autocut::ports_static); the scheme goes into the table
// of whichever of the two the program links.
#ifndef AUTOCUT_SIM_H
#define AUTOCUT_SIM_H

#include "ports.h"

namespace autocut::sim {

// Adds the sim scheme to the ports' table of address schemes. Call it once
// before checking or opening addresses; calling it again changes nothing.
// True when the scheme is there; false when another scheme took its name or
// memory ran out. Never throws.
bool RegisterSimScheme();

}  // namespace autocut::sim

#endif
