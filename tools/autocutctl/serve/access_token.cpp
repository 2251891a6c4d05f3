#include "access_token.h"

#include <cstdint>

#include "system_random.h"

namespace autocut::tools::serve {

std::optional<AccessToken> AccessToken::Make(std::string* error) {
    uint8_t bytes[kBytes];
    if (!SystemRandomBytes(bytes, kBytes, error)) return std::nullopt;
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return AccessToken(std::move(text));
}

bool AccessToken::Matches(const std::string& given) const {
    if (given.size() != text_.size()) return false;
    unsigned char differs = 0;
    for (size_t i = 0; i < text_.size(); ++i) {
        differs = static_cast<unsigned char>(differs | (given[i] ^ text_[i]));
    }
    return differs == 0;
}

}  // namespace autocut::tools::serve
