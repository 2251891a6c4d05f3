#ifndef AUTOCUT_TOOLS_PRINTER_FILES_H
#define AUTOCUT_TOOLS_PRINTER_FILES_H

#include <map>
#include <string>
#include <vector>

#include "ports_file.h"

namespace autocut::tools {

// A printer's own document in a folder, DIR/NAME.json (get --output-dir,
// apply and diff --from-dir). NAME is the printer's name, or for one without
// a name its address; either with every character but letters, digits, '.',
// '-', '_' and '@' (and bytes of UTF-8 beyond ASCII) made '_', and a leading
// '.' too: tcp://192.0.2.10 is tcp___192.0.2.10.json.
class PrinterFiles {
public:
    static std::string FileName(const PrinterEntry& printer);

    // Every printer's path in `folder`; throws command_line::UsageError,
    // naming both printers, when two would share one file (names that
    // differ in case alone share one on Windows and macOS).
    PrinterFiles(const std::string& folder, const std::vector<PrinterEntry>& printers, const std::string& subcommand);

    // The printer's path, by its address; empty for one not given.
    std::string PathOf(const std::string& address) const;

private:
    std::map<std::string, std::string> paths_;  // by address
};

}  // namespace autocut::tools

#endif
