#ifndef AUTOCUT_COMMANDS_RILO_TOP_BOTTOM_LOGO_PRINT_SETTING_H
#define AUTOCUT_COMMANDS_RILO_TOP_BOTTOM_LOGO_PRINT_SETTING_H

#include "autocut/autocut.h"
#include "commands/extended_logo_setting.h"
#include "commands/velk_cmd_base.h"

namespace autocut {

// Top and bottom logo printing, keys 100 to 107: ask for, set and clear the
// logo settings and the extended items, and decode the printer's replies.
class CRiloTopBottomLogoPrintSetting : public CVelkCmdBase {
public:
    static constexpr CommandKey kAskTop = 100;
    static constexpr CommandKey kAskBottom = 101;
    static constexpr CommandKey kAskExtended = 102;
    static constexpr CommandKey kSetTop = 103;
    static constexpr CommandKey kSetBottom = 104;
    static constexpr CommandKey kSetExtended = 105;
    static constexpr CommandKey kClearTop = 106;
    static constexpr CommandKey kClearBottom = 107;

    static const CommandLengthEntry kKeyTable[];

    CommandStatus BuildCommand(CommandKey key, uint8_t* buffer, uint32_t* length) const override;
    uint32_t CommandLength(CommandKey key) const { return LookupLength(key, kKeyTable); }

    // Key 103 (top, with line count) or 104 (bottom).
    CommandStatus BuildSetLogoCommand(CommandKey key, const LogoSettingValue* setting, uint8_t* buffer,
                                      uint32_t* length) const;
    // The length of the key 105 command for a selection, 0 when nothing is selected.
    uint32_t ExtendedCommandLength(uint32_t mask) const;
    CommandStatus BuildSetExtendedCommand(const ExtendedLogoSetting* setting, uint8_t* buffer,
                                          uint32_t* length) const;

    // The reply to key 100 or 101. After the header is found the record is
    // cleared; use it only after CMD_OK.
    CommandStatus ParseLogoReply(const uint8_t* data, uint32_t length, CommandKey key, LogoSettingValue* record) const;
    // The reply to key 102: fills items 0 to 4, leaves the mask alone.
    CommandStatus ParseExtendedReply(const uint8_t* data, uint32_t length, ExtendedLogoSetting* record) const;
};

}  // namespace autocut

#endif
