#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <cstdio>

#include "system_random.h"

namespace autocut::tools::serve {

bool SystemRandomBytes(uint8_t* out, size_t size, std::string* error) {
    const NTSTATUS status = BCryptGenRandom(nullptr, out, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) {
        char text[64];
        std::snprintf(text, sizeof text, "BCryptGenRandom: status 0x%08lx", static_cast<unsigned long>(status));
        *error = text;
        return false;
    }
    return true;
}

}  // namespace autocut::tools::serve
