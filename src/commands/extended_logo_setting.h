#ifndef AUTOCUT_COMMANDS_EXTENDED_LOGO_SETTING_H
#define AUTOCUT_COMMANDS_EXTENDED_LOGO_SETTING_H

#include <cstdint>

namespace autocut {

// The five extended on/off items in the printer's order (item codes 30, 40,
// 41, 42, 43) and which of them a set command carries (bits 0 to 4).
struct ExtendedLogoSetting {
    static constexpr int kItems = 5;
    int32_t item[kItems];
    uint32_t selectMask;
};

}  // namespace autocut

#endif
