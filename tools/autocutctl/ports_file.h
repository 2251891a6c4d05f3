#ifndef AUTOCUT_TOOLS_PORTS_FILE_H
#define AUTOCUT_TOOLS_PORTS_FILE_H

#include <istream>
#include <string>
#include <vector>

#include "control_character.h"

namespace autocut::tools {

// One printer of the fleet: its address, the name an inventory gives it, and
// where it was given, for messages.
struct PrinterEntry {
    std::string address;
    std::string name;    // empty when none was given
    std::string origin;  // "printers.txt:4", "--port", "AUTOCUT_PORT"
};

// Names and addresses with a control character in them are refused.
using support::ControlCharacterIn;

// An inventory of printers, a line each: `[NAME] ADDRESS`, as in
//   kitchen  tcp://192.0.2.10   # by the fryer
// `#` starts a comment anywhere on a line, blank lines are skipped, and a
// UTF-8 byte-order mark at the start is skipped. Every address is checked,
// and a name or an address that holds a control character is refused.
class PortsFile {
public:
    // Reads the file at `path`, "-" for standard input. False with a reason
    // that names the file (and the line, for a bad line).
    static bool Read(const std::string& path, std::vector<PrinterEntry>* entries, std::string* error);
    // The same from a stream; `source` names it in messages and origins.
    static bool Parse(std::istream& in, const std::string& source, std::vector<PrinterEntry>* entries,
                      std::string* error);
};

}  // namespace autocut::tools

#endif
