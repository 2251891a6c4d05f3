#include <windows.h>

#include "interruption.h"

namespace autocut::tools {

namespace {

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI Handler(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    Interruption::OnSignal();
    return TRUE;
}

}  // namespace

void Interruption::Install() {
    static const bool installed = SetConsoleCtrlHandler(Handler, TRUE) != 0;
    (void)installed;
}

}  // namespace autocut::tools
