#include "control_character.h"

namespace autocut::support {

std::string ControlCharacterIn(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return std::string("0x") + kHex[c >> 4] + kHex[c & 15];
        const auto next = static_cast<unsigned char>(i + 1 < text.size() ? text[i + 1] : 0);
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) return std::string("U+00") + kHex[next >> 4] + kHex[next & 15];
    }
    return "";
}

}  // namespace autocut::support
