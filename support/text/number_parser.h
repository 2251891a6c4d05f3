#ifndef AUTOCUT_SUPPORT_NUMBER_PARSER_H
#define AUTOCUT_SUPPORT_NUMBER_PARSER_H

#include <cstdint>
#include <string>

namespace autocut::support {

enum class NumberBase {
    Decimal,       // "9100"
    DecimalOrHex,  // "258" or "0x102"
    Hex,           // "41" or "0x41"
};

// Reads the whole of `text` as an unsigned number no larger than `max`: digits
// only (after an optional 0x where hex is allowed), no sign, no spaces.
// False, *value unchanged, for anything else. The one number reader of the
// ports, the virtual printer and the tools.
bool ParseNumber(const std::string& text, uint32_t max, uint32_t* value, NumberBase base = NumberBase::Decimal);

}  // namespace autocut::support

#endif
