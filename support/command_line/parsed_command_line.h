#ifndef AUTOCUT_COMMAND_LINE_PARSED_COMMAND_LINE_H
#define AUTOCUT_COMMAND_LINE_PARSED_COMMAND_LINE_H

#include <functional>
#include <optional>
#include <string>

#include "exit_code.h"
#include "help_subcommand.h"
#include "left_over.h"
#include "usage_error.h"

namespace autocut::command_line {

// What a command line comes to: the request it makes, the versions asked
// for, or an exit with text to print.
template <typename Request>
struct ParsedCommandLine {
    std::optional<Request> request;
    bool version = false;           // --version: the program's and the library's
    int exitCode = kExitSucceeded;  // without a request
    std::string output;             // without a request: for standard output (the help)
    std::string errors;             // without a request: for standard error (one line that names the word at fault)
};

// The help asked for (exit 0), or one line for a bad argument (exit 2).
struct Printout {
    int exitCode = kExitSucceeded;
    std::string output;
    std::string errors;
};

// Parses `argv` with `app` and calls `check` after, turning what either
// throws into the printout: the help asked for, CLI11's own errors in one
// line ("--port needs a value", "set-cut: VALUE is required", "--baud
// requires --pty") and UsageError. None when nothing was thrown.
std::optional<Printout> ParseAndCheck(CLI::App& app, int argc, const char* const* argv,
                                      const std::function<void()>& check);

// Parses `argv` with `app`, whose --version flag sets `version`. Unless it
// was given, the help subcommand, where `app` has it, gives its text; or
// else every word must have been taken, and `take` checks the values and
// makes the request, throwing UsageError for a bad one. Reads nothing but
// the arguments and what `take` reads.
template <typename Request>
ParsedCommandLine<Request> ParseCommandLine(CLI::App& app, int argc, const char* const* argv, const bool& version,
                                            const std::function<Request()>& take) {
    ParsedCommandLine<Request> result;
    const std::optional<Printout> printout = ParseAndCheck(app, argc, argv, [&] {
        // --version answers whatever else the line holds.
        if (version) {
            result.version = true;
            return;
        }
        if (std::optional<std::string> help = HelpSubcommand::Text(app)) {
            result.output = std::move(*help);
            return;
        }
        RequireNothingLeft(app);
        result.request = take();
    });
    if (printout) {
        result.exitCode = printout->exitCode;
        result.output = printout->output;
        result.errors = printout->errors;
    }
    return result;
}

}  // namespace autocut::command_line

#endif
