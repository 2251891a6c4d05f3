#ifndef AUTOCUT_COMMAND_LINE_USAGE_ERROR_H
#define AUTOCUT_COMMAND_LINE_USAGE_ERROR_H

#include <string>

namespace autocut::command_line {

// A bad argument: one line that names the word at fault, and the subcommand
// whose help the line points to (empty: the program's own).
struct UsageError {
    std::string message;
    std::string subcommand;
};

// Throws UsageError{message, subcommand} unless `ok`.
void Require(bool ok, const std::string& message, const std::string& subcommand = "");

// A word of the command line as a message quotes it: 'shwo'.
std::string Quoted(const std::string& word);

// The one line a bad argument gets on standard error:
// "autocutctl: MESSAGE (see autocutctl set-cut --help)\n".
std::string UsageLine(const std::string& program, const UsageError& error);

}  // namespace autocut::command_line

#endif
