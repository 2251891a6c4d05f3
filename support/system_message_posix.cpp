#include "system_message.h"

#include <cstring>

namespace autocut::support {

std::string SystemMessage(unsigned long code) {
    const int number = static_cast<int>(code);
    char buffer[256] = "";
    // The GNU strerror_r, which may return its own static text instead of filling the buffer.
    const char* text = ::strerror_r(number, buffer, sizeof buffer);
    if (text == nullptr || *text == '\0') return "error " + std::to_string(code);
    return text;
}

}  // namespace autocut::support
