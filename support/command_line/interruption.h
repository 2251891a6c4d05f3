#ifndef AUTOCUT_COMMAND_LINE_INTERRUPTION_H
#define AUTOCUT_COMMAND_LINE_INTERRUPTION_H

#include <atomic>
#include <string>

#include "exit_code.h"

namespace autocut::command_line {

// What SIGINT and SIGTERM (Ctrl-C and Ctrl-Break on Windows) do to a
// program: the first one sets the stop flag, which long work looks at
// between its steps (autocutctl lets the unit of writes under way finish, so
// that nothing it cleared is left so, and starts no further write or
// printer), and wakes whoever waits on the wake descriptor. A second one, if
// the program asks for it, sets the stop-at-once flag, which the ports see
// and end their waits by, so that the program can still say what it knows
// before it ends; a third then ends the process at once. SIGPIPE is ignored,
// so that a closed output is a failed write, which the program can tell,
// rather than death in the middle of its work (ClosedOutput ends the run once
// the work is done).
class Interruption {
public:
    // What the signals say on standard error, and what a second and a third
    // one do. The texts stand as they are written (a signal handler may not
    // format one): each holds its own newlines. Null: nothing is said.
    struct Notices {
        const char* first = nullptr;
        // Said by a second signal, which then sets the stop-at-once flag;
        // null: a second signal changes nothing.
        const char* again = nullptr;
        // Said by a third signal, which then ends the process with
        // lastExitCode; null: it changes nothing.
        const char* last = nullptr;
        int lastExitCode = kExitInterrupted;
    };

    // Installs the one handler; later calls change nothing.
    static void Install(const Notices& notices);
    // The same, saying nothing.
    static void Install();
    // Set by the first signal, or by whoever must stop new work for another reason.
    static std::atomic<bool>& StopFlag();
    // Set by the second signal when Notices::again asks for it: stop at once.
    static std::atomic<bool>& StopAtOnceFlag();
    // Whether a signal set the stop flag.
    static bool Signalled();
    // What the platform's handler calls for each signal.
    static void OnSignal();
    // A descriptor that becomes readable at the first signal, for a program
    // that waits in poll() rather than between steps (autocut-sim); made on
    // the first call, before Install. -1, with the reason in *error, when it
    // cannot be made (or on Windows, which has none).
    static int WakeDescriptor(std::string* error);

private:
    // The platform's part: installs its handler, which calls OnSignal.
    static bool InstallHandler();
    // Makes the wake descriptor readable, if there is one; safe in a signal handler.
    static void Wake();
};

}  // namespace autocut::command_line

#endif
