#include <sys/random.h>

#include <cerrno>

#include "system_message.h"
#include "system_random.h"

namespace autocut::tools::serve {

bool SystemRandomBytes(uint8_t* out, size_t size, std::string* error) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = getrandom(out + done, size - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            *error = "getrandom: " + support::SystemMessage(static_cast<unsigned long>(errno));
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace autocut::tools::serve
