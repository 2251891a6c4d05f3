#ifndef AUTOCUT_SIM_PRINTER_STATE_TEXT_H
#define AUTOCUT_SIM_PRINTER_STATE_TEXT_H

#include <string>

#include "virtual_printer.h"

namespace autocut::sim {

// The virtual printer's state file:
//   {"schema": 1, "configuration": {configuration document}, "customized": {"N": value, ...}}
// where the configuration document is the one `autocutctl get` prints and
// "customized" holds the other customized settings that are not 0 (setting
// 100 is the document's cutSetting). Files of the earlier form
//   {"customized": {...}, "top": {...}, "bottom": {...}, "extended": {"30": 0, ...}}
// are still read. Both are read strictly: a wrong type, a fraction, a value
// out of range or an unknown key is refused, naming the file and the key.
class PrinterStateText {
public:
    static std::string Print(const PrinterState& state);
    // On failure *state is unchanged and *error says why.
    static bool Read(const std::string& text, const std::string& source, PrinterState* state, std::string* error);
};

}  // namespace autocut::sim

#endif
