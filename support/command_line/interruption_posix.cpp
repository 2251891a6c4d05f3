#include <signal.h>

#include "interruption.h"

namespace autocut::tools {

namespace {

void Handler(int) { Interruption::OnSignal(); }

}  // namespace

void Interruption::Install() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = Handler;
        sigemptyset(&action.sa_mask);
        // Reads and writes carry on after the handler: the ports wait on their own deadlines.
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)installed;
}

}  // namespace autocut::tools
