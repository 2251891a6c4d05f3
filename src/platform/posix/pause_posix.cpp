#include "pause.h"

#include <cerrno>
#include <ctime>

namespace autocut {

void PauseMilliseconds(uint32_t milliseconds) noexcept {
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal cuts nanosleep short; sleep out the rest so the pause keeps its length.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // namespace autocut
