#ifndef AUTOCUT_TOOLS_COMMAND_LINE_H
#define AUTOCUT_TOOLS_COMMAND_LINE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "inventory_paths.h"
#include "parsed_command_line.h"
#include "subcommand.h"

namespace autocut::tools {

// Printers worked on at once unless --jobs says otherwise: all of them, up to this.
inline constexpr unsigned kDefaultJobs = 64;

// What the command line asks for, checked: every address is one the ports
// know, and no printer is named twice.
struct Request {
    std::shared_ptr<const Subcommand> subcommand;  // the one given, its arguments read and checked
    std::vector<std::string> ports;  // as given: --port ones (or AUTOCUT_PORT) first, then the ports file's
    std::map<std::string, std::string> names;  // the ports file's name of a printer, by its address
    bool json = false;
    bool quiet = false;
    bool trace = false;  // each command and reply on stderr
    int timeoutMs = 3000;
    int lockWaitMs = 10000;  // for a printer that another process holds (a locked sim: state file)
    unsigned workers = 1;  // printers worked on at once
};

// What the command line comes to: a request, the versions asked for, or an
// exit with text to print.
using CommandLine = command_line::ParsedCommandLine<Request>;

// Parses and checks the arguments; sends nothing, opens no port (a ports
// file is read). `defaultPort` is AUTOCUT_PORT's value, null when it is not
// set: the printer when neither --port nor --ports-file is given; failing
// that, the printers are those of `inventory` (none is looked for unless
// given). Address schemes other than the built-in ones must be registered first.
CommandLine ParseCommandLine(int argc, const char* const* argv, const char* defaultPort = nullptr,
                             const InventoryPaths& inventory = InventoryPaths());

}  // namespace autocut::tools

#endif
