#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "interruption.h"

namespace autocut::command_line {

namespace {

int g_wakePipe[2] = {-1, -1};

void Handler(int) { Interruption::OnSignal(); }

}  // namespace

bool Interruption::InstallHandler() {
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    // Reads and writes carry on after the handler: the ports wait on their own deadlines.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return true;
}

void Interruption::Wake() {
    if (g_wakePipe[1] < 0) return;
    const char byte = 1;
    // Nothing to do if the pipe is full: a wake is already pending.
    [[maybe_unused]] const ssize_t ignored = ::write(g_wakePipe[1], &byte, 1);
}

int Interruption::WakeDescriptor(std::string* error) {
    // Not blocking, so the handler never waits on a full pipe.
    if (g_wakePipe[0] < 0 && ::pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return -1;
    }
    return g_wakePipe[0];
}

}  // namespace autocut::command_line
