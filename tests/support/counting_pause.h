#ifndef AUTOCUT_TESTS_COUNTING_PAUSE_H
#define AUTOCUT_TESTS_COUNTING_PAUSE_H

#include <cstdint>
#include <vector>

namespace autocut_test {

// The pauses the engine asked for since the last reset, in milliseconds.
std::vector<uint32_t>& Pauses();

}  // namespace autocut_test

#endif
