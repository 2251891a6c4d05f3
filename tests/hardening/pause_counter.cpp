// The pause for the hardening programs: it counts and allocates nothing, so
// every allocation measured is the library's.
#include "platform/pause.h"

namespace autocut {

unsigned long g_pauses = 0;

void PauseMilliseconds(uint32_t) noexcept { ++g_pauses; }

}  // namespace autocut
