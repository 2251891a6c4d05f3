#include "number_parser.h"

#include <charconv>

namespace autocut::support {

bool ParseNumber(const std::string& text, uint32_t max, uint32_t* value, NumberBase base) {
    const char* first = text.data();
    const char* const last = text.data() + text.size();
    int radix = base == NumberBase::Hex ? 16 : 10;
    const bool prefixed = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (base != NumberBase::Decimal && prefixed) {
        first += 2;
        radix = 16;
    }
    // from_chars takes no sign and no spaces, but a bare "0x" or "" must fail too.
    if (first == last) return false;
    uint32_t parsed = 0;
    const auto [end, error] = std::from_chars(first, last, parsed, radix);
    if (error != std::errc() || end != last || parsed > max) return false;
    *value = parsed;
    return true;
}

}  // namespace autocut::support
