#ifndef AUTOCUT_TOOLS_INVENTORY_PATHS_H
#define AUTOCUT_TOOLS_INVENTORY_PATHS_H

#include <functional>
#include <string>
#include <vector>

#include "ports_file.h"

namespace autocut::tools {

// Where the printers are looked for when the command line names none: the
// file AUTOCUT_PRINTERS names, else the user's, else the machine's, the first
// that exists. A file the user named must exist; a default one may be absent.
//   POSIX:   $XDG_CONFIG_HOME/autocut/printers (~/.config/autocut/printers),
//            then /etc/autocut/printers
//   Windows: %APPDATA%\autocut\printers, then %ProgramData%\autocut\printers
class InventoryPaths {
public:
    // getenv's shape: the value of a variable, null when it is not set.
    using Environment = std::function<const char*(const char*)>;

    // None: no inventory is looked for (what a test gets unless it asks).
    InventoryPaths() = default;
    static InventoryPaths Posix(const Environment& environment);
    static InventoryPaths Windows(const Environment& environment);
    // This system's, from the process's environment.
    static InventoryPaths OfThisSystem();

    // In the order looked at.
    const std::vector<std::string>& Paths() const { return paths_; }
    // Whether the one path was named by AUTOCUT_PRINTERS, and so must exist.
    bool Named() const { return named_; }
    // The places, for "looked in ..." messages: "A, B".
    std::string Where() const;

    // Reads the first file that exists into *entries and its path into
    // *file; true with nothing read when none exists and none was named.
    // False with the reason (naming the file, and the line) otherwise.
    bool Read(std::vector<PrinterEntry>* entries, std::string* file, std::string* error) const;

private:
    // $AUTOCUT_PRINTERS, when it is set, is the one file to read.
    bool TakeNamed(const Environment& environment);

    std::vector<std::string> paths_;
    bool named_ = false;
};

}  // namespace autocut::tools

#endif
