#include "interruption.h"

#include <cstdlib>
#include <cstring>

#include "console_text.h"

#ifdef _WIN32
#include <io.h>
#define write _write
#else
#include <unistd.h>
#endif

namespace autocut::command_line {

namespace {

// All are touched by the handler, so they must be lock-free.
std::atomic<bool> g_stop{false};
std::atomic<bool> g_stopAtOnce{false};
std::atomic<int> g_signals{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Set by Install before the handler can run, and only read after.
Interruption::Notices g_notices;
unsigned g_firstLength = 0;
unsigned g_againLength = 0;
unsigned g_lastLength = 0;

unsigned Length(const char* text) { return text != nullptr ? static_cast<unsigned>(std::strlen(text)) : 0; }

// write(2) alone: nothing else is safe in a signal handler.
void Say(const char* text, unsigned length) {
    if (length > 0) {
        [[maybe_unused]] const auto ignored = write(2, text, length);
    }
}

}  // namespace

std::atomic<bool>& Interruption::StopFlag() { return g_stop; }

std::atomic<bool>& Interruption::StopAtOnceFlag() { return g_stopAtOnce; }

bool Interruption::Signalled() { return g_signals.load() > 0; }

void Interruption::OnSignal() {
    const int earlier = g_signals.fetch_add(1);
    if (earlier == 0) {
        g_stop.store(true);
        Wake();
        Say(g_notices.first, g_firstLength);
    } else if (earlier == 1) {
        if (g_notices.again == nullptr) return;
        g_stopAtOnce.store(true);
        Say(g_notices.again, g_againLength);
    } else if (g_notices.last != nullptr) {
        Say(g_notices.last, g_lastLength);
        // Nothing on POSIX, where this runs in a signal handler; the Windows
        // handler runs on a thread of its own.
        ConsoleText::Restore();
        std::_Exit(g_notices.lastExitCode);
    }
}

void Interruption::Install() { Install(Notices{}); }

void Interruption::Install(const Notices& notices) {
    static const bool installed = [&notices] {
        g_notices = notices;
        g_firstLength = Length(notices.first);
        g_againLength = Length(notices.again);
        g_lastLength = Length(notices.last);
        return InstallHandler();
    }();
    (void)installed;
}

}  // namespace autocut::command_line
