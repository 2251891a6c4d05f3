#include "lock.h"

namespace autocut {

CLock::CLock() noexcept { InitializeCriticalSection(&native_); }
CLock::~CLock() { DeleteCriticalSection(&native_); }
void CLock::Enter() noexcept { EnterCriticalSection(&native_); }
void CLock::Leave() noexcept { LeaveCriticalSection(&native_); }

}  // namespace autocut
