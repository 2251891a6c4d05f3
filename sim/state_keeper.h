#ifndef AUTOCUT_SIM_STATE_KEEPER_H
#define AUTOCUT_SIM_STATE_KEEPER_H

#include <string>

#include "virtual_printer.h"

namespace autocut::sim {

class StateFile;

// The one rule by which a virtual printer keeps its state file, whoever
// serves it (autocut-sim, the sim: port): after each run of bytes a host
// sends, and before any reply to them goes out, the state is saved if it
// changed, so that a host that has its answer has the change on the disk,
// and a host that only reads never writes the file. What becomes of a change
// that could not be saved is the server's to say: autocut-sim takes it back
// and closes the client; the sim: port keeps it and reports it from Save.
class StateKeeper {
public:
    // Without a file (null) nothing is kept. The printer's state now is the
    // one saved.
    StateKeeper(VirtualPrinter& printer, StateFile* file) : printer_(printer), file_(file), saved_(printer.State()) {}

    // Writes the state file when the printer's state differs from the one
    // last saved; false with the reason when it cannot, and the state then
    // stays unsaved until a later call succeeds or TakeBack.
    bool SaveIfChanged(std::string* error);
    // Puts the printer back in the state last saved.
    void TakeBack() { printer_.MutableState() = saved_; }

private:
    VirtualPrinter& printer_;
    StateFile* file_;
    PrinterState saved_;
};

}  // namespace autocut::sim

#endif
