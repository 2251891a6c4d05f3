// Stands in for the platform's pause in unit tests: it records the pause and
// returns at once.
#include "counting_pause.h"

#include "platform/pause.h"

namespace autocut_test {

std::vector<uint32_t>& Pauses() {
    static std::vector<uint32_t> pauses;
    return pauses;
}

}  // namespace autocut_test

namespace autocut {

void PauseMilliseconds(uint32_t milliseconds) noexcept {
    try {
        autocut_test::Pauses().push_back(milliseconds);
    } catch (...) {
    }
}

}  // namespace autocut
