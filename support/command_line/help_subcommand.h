#ifndef AUTOCUT_COMMAND_LINE_HELP_SUBCOMMAND_H
#define AUTOCUT_COMMAND_LINE_HELP_SUBCOMMAND_H

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace autocut::command_line {

// "help [SUBCOMMAND]", for a program with subcommands: the same text as
// --help or SUBCOMMAND --help, as git and go answer it.
class HelpSubcommand {
public:
    static constexpr const char* kName = "help";

    // Adds it to `app`, after the program's own subcommands.
    static void AddTo(CLI::App& app);
    // When it is the subcommand given: the help it asks for. Throws
    // UsageError for a name that is no subcommand of `app`, or for a word
    // after the name.
    static std::optional<std::string> Text(const CLI::App& app);
};

}  // namespace autocut::command_line

#endif
