#ifndef AUTOCUT_COMMANDS_CUSTOM_VALUE_ENTRY_H
#define AUTOCUT_COMMANDS_CUSTOM_VALUE_ENTRY_H

#include <cstdint>

namespace autocut {

// One customized setting and its value, three bytes as on the wire: the
// setting number, then the 16-bit value low byte first.
struct CustomValueEntry {
    uint8_t number;
    uint8_t value[2];

    static CustomValueEntry Make(uint8_t number, uint16_t value) {
        return {number, {static_cast<uint8_t>(value & 0xFFu), static_cast<uint8_t>(value >> 8)}};
    }
    uint16_t Value() const { return static_cast<uint16_t>(value[0] | (value[1] << 8)); }
};

static_assert(sizeof(CustomValueEntry) == 3, "an entry is three packed bytes");

}  // namespace autocut

#endif
