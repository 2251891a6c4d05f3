#include "pause.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace autocut {

void PauseMilliseconds(uint32_t milliseconds) noexcept { Sleep(milliseconds); }

}  // namespace autocut
