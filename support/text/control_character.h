#ifndef AUTOCUT_SUPPORT_CONTROL_CHARACTER_H
#define AUTOCUT_SUPPORT_CONTROL_CHARACTER_H

#include <string>

namespace autocut::support {

// The first character of `text` that a terminal would act on rather than
// show: below 0x20, 0x7F, or U+0080 to U+009F written in UTF-8. As "0x1b"
// or "U+009b"; empty when there is none. Names and addresses are printed in
// every outcome line, where one could clear the screen or hide a line.
std::string ControlCharacterIn(const std::string& text);

}  // namespace autocut::support

#endif
