#ifndef AUTOCUT_TOOLS_COMMAND_LINE_H
#define AUTOCUT_TOOLS_COMMAND_LINE_H

#include <optional>
#include <string>
#include <vector>

#include "printer_job.h"

namespace autocut::tools {

// autocutctl's exit codes, the same for every subcommand.
enum ExitCode : int {
    kExitSucceeded = 0,     // every printer read, or in the desired state
    kExitFailed = 1,        // a printer failed or a write was not confirmed, or the library could not be loaded
    kExitBadArguments = 2,  // bad arguments or a bad document: nothing was sent
    kExitDiffers = 3,       // diff, apply --dry-run: a printer differs from the document, none failed
    kExitInterrupted = 4,   // stopped by a signal before every printer reached the desired state
};

// Printers worked on at once unless --jobs says otherwise: all of them, up to this.
inline constexpr unsigned kDefaultJobs = 64;

// What the command line asks for, checked: every address is one the ports know.
struct Request {
    Operation operation;
    std::vector<std::string> ports;  // as given: --port ones first, then the ports file's
    bool json = false;
    bool quiet = false;
    int timeoutMs = 3000;
    unsigned workers = 1;  // printers worked on at once
    std::string outputPath;  // get -o: the one printer's document goes to this file
};

// What the command line comes to: a request, or an exit with text to print.
struct CommandLine {
    std::optional<Request> request;
    int exitCode = kExitSucceeded;  // without a request
    std::string output;             // without a request: for stdout (the help)
    std::string errors;             // without a request: for stderr (the reason and the usage)
};

// Parses and checks the arguments; sends nothing, opens no port. Address
// schemes other than the built-in ones must be registered first.
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace autocut::tools

#endif
