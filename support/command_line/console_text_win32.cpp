#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "console_text.h"

namespace autocut::command_line {

namespace {

// The console's code page before Begin; 0: nothing to put back.
std::atomic<UINT> g_before{0};

}  // namespace

void ConsoleText::Begin() {
    const UINT before = GetConsoleOutputCP();  // 0 without a console: nothing to set
    if (before == 0 || before == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
    g_before = before;
    std::atexit(Restore);
}

void ConsoleText::Restore() {
    const UINT before = g_before.exchange(0);
    if (before != 0) SetConsoleOutputCP(before);
}

}  // namespace autocut::command_line
