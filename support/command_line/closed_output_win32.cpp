#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "closed_output.h"
#include "console_text.h"

namespace autocut::command_line {

// The C runtime says EPIPE for a pipe whose reader has gone, or EINVAL with
// the system's own word behind it: ERROR_NO_DATA ("the pipe is being
// closed"), or ERROR_PIPE_NOT_CONNECTED where the pipe is a POSIX one (Wine).
bool ClosedOutput::Is(int error) {
    if (error == EPIPE) return true;
    const DWORD system = GetLastError();
    return error == EINVAL &&
           (system == ERROR_NO_DATA || system == ERROR_BROKEN_PIPE || system == ERROR_PIPE_NOT_CONNECTED);
}

void ClosedOutput::End() {
    std::fflush(stderr);
    ConsoleText::Restore();
    std::_Exit(kExitStatus);
}

}  // namespace autocut::command_line
