#ifndef AUTOCUT_TOOLS_PRINTER_SELECTION_H
#define AUTOCUT_TOOLS_PRINTER_SELECTION_H

#include <string>
#include <vector>

#include "inventory_paths.h"
#include "ports_file.h"

namespace autocut::tools {

// The printers a command line comes to, from what it gives: --port values
// (each an address, or the name of a printer of the ports file or the
// inventory), --ports-file, --limit, AUTOCUT_PORT, and the inventory where
// nothing else names a printer. In this order of precedence:
//   1. --port and --ports-file: the addresses given, and the ports file's
//      printers; a --port NAME picks its printer out of the ports file, and
//      then only the printers picked so are taken from it;
//   2. AUTOCUT_PORT, when neither is given;
//   3. the inventory (InventoryPaths), when none of these is given.
// A --port NAME without --ports-file is looked up in the inventory.
// --limit then keeps the printers whose names it gives; without --port and
// --ports-file it selects from the inventory even where AUTOCUT_PORT is set.
class PrinterSelection {
public:
    struct Given {
        std::vector<std::string> ports;   // --port, as typed
        std::string portsFile;            // empty: none
        std::vector<std::string> limits;  // --limit's names and patterns, split at commas
        const char* defaultPort = nullptr;  // AUTOCUT_PORT; null when not set
    };

    // Throws command_line::UsageError naming the file (and the line) at
    // fault; each printer once.
    static std::vector<PrinterEntry> Select(const Given& given, const InventoryPaths& inventory);

    // Whether `word` is meant as an address rather than a name: it is one
    // the ports accept (sim), or it has a scheme or faults ("tcp:...", "sim?...").
    static bool IsAddress(const std::string& word);

    // `name` matches `pattern`: * any run of characters, ? any one.
    static bool Matches(const std::string& pattern, const std::string& name);
};

}  // namespace autocut::tools

#endif
