#ifndef AUTOCUT_CONFIG_UTF8_CUT_H
#define AUTOCUT_CONFIG_UTF8_CUT_H

#include <cstddef>
#include <string>

namespace autocut::config {

// The longest start of `text` of at most `most` bytes that does not end
// inside a UTF-8 sequence; the text itself when it is short enough.
std::string CutUtf8(const std::string& text, size_t most);

}  // namespace autocut::config

#endif
