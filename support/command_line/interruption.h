#ifndef AUTOCUT_TOOLS_INTERRUPTION_H
#define AUTOCUT_TOOLS_INTERRUPTION_H

#include <atomic>

namespace autocut::tools {

// What SIGINT and SIGTERM (Ctrl-C and Ctrl-Break on Windows) do to
// autocutctl: the first one sets the stop flag, so that the export running
// finishes (a setting-mode transaction is never cut in half) and no further
// write or printer starts; a second one ends the process at once with exit
// code 4. SIGPIPE is ignored, so that a closed output is a failed write,
// which also sets the stop flag, rather than death with printers in the
// middle of a transaction.
class Interruption {
public:
    // Installs the one handler; later calls change nothing.
    static void Install();
    // Set by the first signal, or by whoever must stop new work for another reason.
    static std::atomic<bool>& StopFlag();
    // Whether a signal set the stop flag.
    static bool Signalled();
    // What the platform's handler calls for each signal.
    static void OnSignal();
};

}  // namespace autocut::tools

#endif
