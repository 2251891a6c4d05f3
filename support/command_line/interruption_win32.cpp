#include <windows.h>

#include "interruption.h"

namespace autocut::command_line {

namespace {

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI Handler(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    Interruption::OnSignal();
    return TRUE;
}

}  // namespace

bool Interruption::InstallHandler() { return SetConsoleCtrlHandler(Handler, TRUE) != 0; }

// Nothing on Windows waits in poll() for a signal.
void Interruption::Wake() {}

int Interruption::WakeDescriptor(std::string* error) {
    *error = "no wake descriptor on Windows";
    return -1;
}

}  // namespace autocut::command_line
