#include "commands/rilo_prn_ctrl.h"

#include "commands/wire_bytes.h"

namespace autocut {

// Keys 21, 26 and 27 have lengths but no bytes: BuildCommand refuses them.
const CommandLengthEntry CRiloPRNCtrl::kKeyTable[] = {
    FixedCommand(20, wire::kPrintModeReset),
    {21, 3, nullptr},
    FixedCommand(22, wire::kFontA),
    FixedCommand(23, wire::kFontB),
    FixedCommand(24, wire::kNormalCharacters),
    FixedCommand(25, wire::kSmallCharacters),
    {26, 3, nullptr},
    {27, 6, nullptr},
    FixedCommand(28, wire::kUserCharactersOn),
    FixedCommand(29, wire::kUserCharactersOff),
    FixedCommand(30, wire::kKanjiOff),
    {0, 0, nullptr},
};

CommandStatus CRiloPRNCtrl::BuildCommand(CommandKey key, uint8_t* buffer, uint32_t* length) const {
    return BuildFromTable(key, kKeyTable, buffer, length);
}

}  // namespace autocut
