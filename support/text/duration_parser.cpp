#include "duration_parser.h"

#include "number_parser.h"

namespace autocut::support {

bool ParseDuration(const std::string& text, uint32_t minMs, uint32_t maxMs, uint32_t* ms, std::string* error) {
    const size_t digits = text.find_first_not_of("0123456789");
    const std::string number = text.substr(0, digits);
    const std::string unit = digits == std::string::npos ? "" : text.substr(digits);
    uint32_t value = 0;
    const uint32_t scale = unit == "s" ? 1000 : 1;
    if ((unit != "" && unit != "ms" && unit != "s") || !ParseNumber(number, 0xFFFFFFFFu / 1000, &value)) {
        *error = "is not a duration: give 500ms, 3s or a number of milliseconds";
        return false;
    }
    value *= scale;
    if (value < minMs || value > maxMs) {
        *error = "is out of range: " + std::to_string(minMs) + "ms to " + std::to_string(maxMs / 1000) + "s";
        return false;
    }
    *ms = value;
    return true;
}

}  // namespace autocut::support
