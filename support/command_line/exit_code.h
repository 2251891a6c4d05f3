#ifndef AUTOCUT_COMMAND_LINE_EXIT_CODE_H
#define AUTOCUT_COMMAND_LINE_EXIT_CODE_H

namespace autocut::command_line {

// The exit codes of autocut's programs, for scripts to branch on: each means
// the same whichever program gives it. autocut-sim gives the first three,
// autocutctl all six, the same for every subcommand.
enum ExitCode : int {
    kExitSucceeded = 0,     // every printer read, or in the desired state; autocut-sim: served until stopped
    kExitFailed = 1,        // a printer failed or a write was not confirmed, or the library could not be loaded
    kExitBadArguments = 2,  // bad arguments or a bad document: nothing was sent
    kExitDiffers = 3,       // diff, apply --dry-run: a printer differs from the document, none failed
    kExitInterrupted = 4,   // stopped by a signal before every printer reached the desired state
    kExitNoneFound = 5,     // discover: no printer found (none attached, none answered)
};

}  // namespace autocut::command_line

#endif
