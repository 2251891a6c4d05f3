#ifndef AUTOCUT_COMMAND_LINE_LEFT_OVER_H
#define AUTOCUT_COMMAND_LINE_LEFT_OVER_H

namespace CLI {
class App;
}

namespace autocut::command_line {

// The subcommand of `app` that the command line gave; null when none.
const CLI::App* GivenSubcommand(const CLI::App& app);

// The words the parse of `app` (which allows extras) did not take, as a
// UsageError about the first of them: an unknown option, with its near miss
// among the options of `app` and of the subcommand given; an unknown
// subcommand, with its near miss; a second subcommand; or a word too many.
// Returns when nothing was left.
void RequireNothingLeft(const CLI::App& app);

}  // namespace autocut::command_line

#endif
