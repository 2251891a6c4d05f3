#include "utf8_cut.h"

namespace autocut::config {

std::string CutUtf8(const std::string& text, size_t most) {
    if (text.size() <= most) return text;
    size_t end = most;
    // Back over the continuation bytes (10xxxxxx) of a sequence the cut would split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace autocut::config
