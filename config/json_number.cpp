#include "json_number.h"

#include <algorithm>
#include <limits>

namespace autocut::config {

namespace {

// No int64_t has more digits; a longer integer is beyond the range without
// being computed, so 1e999999999 costs nothing.
constexpr size_t kMostDigits = 19;
// Beyond nine digits an exponent alone puts a number that is not 0 out of
// range or out of the integers.
constexpr size_t kMostExponentDigits = 9;

}  // namespace

nlohmann::json JsonNumber::Value(const std::string& text) {
    return nlohmann::json::binary(nlohmann::json::binary_t::container_type(text.begin(), text.end()));
}

bool JsonNumber::Is(const nlohmann::json& value) { return value.is_binary(); }

std::string JsonNumber::Text(const nlohmann::json& value) {
    const auto& bytes = value.get_binary();
    return std::string(bytes.begin(), bytes.end());
}

bool JsonNumber::Integer(const std::string& text, int64_t* value) {
    const bool negative = !text.empty() && text[0] == '-';
    const size_t exponentAt = std::min(text.find_first_of("eE"), text.size());
    // The digits without the point; the number is digits * 10^power.
    std::string digits;
    int64_t power = 0;
    bool fraction = false;
    for (size_t i = negative ? 1 : 0; i < exponentAt; ++i) {
        if (text[i] == '.') {
            fraction = true;
            continue;
        }
        digits += text[i];
        if (fraction) --power;
    }
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.empty()) {  // zero, whatever its exponent
        *value = 0;
        return true;
    }
    const size_t last = digits.find_last_not_of('0');
    power += static_cast<int64_t>(digits.size() - last - 1);
    digits.resize(last + 1);
    if (exponentAt < text.size()) {
        std::string exponent = text.substr(exponentAt + 1);
        const bool down = exponent[0] == '-';
        exponent.erase(0, exponent.find_first_not_of("+-"));
        exponent.erase(0, exponent.find_first_not_of('0'));
        if (exponent.size() > kMostExponentDigits) return false;
        const int64_t shift = exponent.empty() ? 0 : std::stoll(exponent);
        power += down ? -shift : shift;
    }
    // With no trailing zero left, a negative power leaves a fraction.
    if (power < 0 || digits.size() + static_cast<uint64_t>(power) > kMostDigits) return false;
    uint64_t magnitude = 0;
    for (const char digit : digits) magnitude = magnitude * 10 + static_cast<uint64_t>(digit - '0');
    for (int64_t i = 0; i < power; ++i) magnitude *= 10;
    const uint64_t most = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    if (magnitude > most) return false;
    *value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

}  // namespace autocut::config
