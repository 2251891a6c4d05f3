#ifndef AUTOCUT_TOOLS_SERVE_SYSTEM_RANDOM_H
#define AUTOCUT_TOOLS_SERVE_SYSTEM_RANDOM_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace autocut::tools::serve {

// Fills `out` with `size` bytes from the system's cryptographic generator
// (getrandom, BCryptGenRandom). False, with the reason in *error, when it
// gives none: a secret is never made of anything weaker.
bool SystemRandomBytes(uint8_t* out, size_t size, std::string* error);

}  // namespace autocut::tools::serve

#endif
