#include "interruption.h"

#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#define write _write
#else
#include <unistd.h>
#endif

#include "exit_code.h"

namespace autocut::tools {

namespace {

// Both are touched by the handler, so they must be lock-free.
std::atomic<bool> g_stop{false};
std::atomic<int> g_signals{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// write(2) alone: nothing else is safe in a signal handler.
void Say(const char* text, unsigned length) { [[maybe_unused]] const auto ignored = write(2, text, length); }

}  // namespace

std::atomic<bool>& Interruption::StopFlag() { return g_stop; }

bool Interruption::Signalled() { return g_signals.load() > 0; }

void Interruption::OnSignal() {
    if (g_signals.fetch_add(1) > 0) {
        static const char kAtOnce[] = "\nautocutctl: interrupted again: stopping at once; a printer may be left "
                                      "in setting mode\n";
        Say(kAtOnce, sizeof kAtOnce - 1);
        std::_Exit(kExitInterrupted);
    }
    g_stop.store(true);
    static const char kFinishing[] = "\nautocutctl: interrupted: finishing the write under way, starting no "
                                     "other (interrupt again to stop at once)\n";
    Say(kFinishing, sizeof kFinishing - 1);
}

}  // namespace autocut::tools
