#include "usage_error.h"

namespace autocut::command_line {

void Require(bool ok, const std::string& message, const std::string& subcommand) {
    if (!ok) throw UsageError{message, subcommand};
}

std::string Quoted(const std::string& word) { return "'" + word + "'"; }

std::string UsageLine(const std::string& program, const UsageError& error) {
    const std::string help = program + (error.subcommand.empty() ? "" : " " + error.subcommand) + " --help";
    return program + ": " + error.message + " (see " + help + ")\n";
}

}  // namespace autocut::command_line
