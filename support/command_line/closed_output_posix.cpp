#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "closed_output.h"

namespace autocut::command_line {

bool ClosedOutput::Is(int error) { return error == EPIPE; }

void ClosedOutput::End() {
    std::fflush(stderr);
    // The default action, even where the parent left SIGPIPE blocked or ignored.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    signal(SIGPIPE, SIG_DFL);
    sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    raise(SIGPIPE);
    _exit(kExitStatus);
}

}  // namespace autocut::command_line
