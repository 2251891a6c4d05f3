#ifndef AUTOCUT_COMMAND_LINE_CLOSED_OUTPUT_H
#define AUTOCUT_COMMAND_LINE_CLOSED_OUTPUT_H

namespace autocut::command_line {

// An output whose reader has gone, as in `autocutctl get --json | head -1`:
// the run ends quietly, as the closed pipe ends `yes | head -1`. SIGPIPE is
// ignored meanwhile (see Interruption), so that the printers at work finish
// their transactions; no other is begun, and then the program ends by
// SIGPIPE itself, which a shell reports as exit status 141.
class ClosedOutput {
public:
    // 128 + SIGPIPE, as a shell reports a program that SIGPIPE ended; what
    // Windows, which has no SIGPIPE, exits with.
    static constexpr int kExitStatus = 141;

    // Whether a write or flush that failed with this errno value found the
    // reader gone (EPIPE).
    static bool Is(int error);
    // Ends the process, standard error flushed, as SIGPIPE's default action
    // does; never returns.
    [[noreturn]] static void End();
};

}  // namespace autocut::command_line

#endif
