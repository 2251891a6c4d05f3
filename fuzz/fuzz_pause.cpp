// The fuzzed library pauses by counting, not by sleeping.
#include "platform/pause.h"

namespace autocut {

unsigned long g_fuzzPauses = 0;

void PauseMilliseconds(uint32_t) noexcept { ++g_fuzzPauses; }

}  // namespace autocut
