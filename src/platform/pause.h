#ifndef AUTOCUT_PLATFORM_PAUSE_H
#define AUTOCUT_PLATFORM_PAUSE_H

#include <cstdint>

namespace autocut {

// Blocks the calling thread for the given time. Each platform has its own
// definition, chosen by the build; tests link one that counts instead.
void PauseMilliseconds(uint32_t milliseconds) noexcept;

}  // namespace autocut

#endif
