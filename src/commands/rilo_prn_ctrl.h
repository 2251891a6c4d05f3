#ifndef AUTOCUT_COMMANDS_RILO_PRN_CTRL_H
#define AUTOCUT_COMMANDS_RILO_PRN_CTRL_H

#include "commands/velk_cmd_base.h"

namespace autocut {

// Printer-control commands, keys 20 to 30. The engine sends key 20, the
// print-mode reset, before every settings write.
class CRiloPRNCtrl : public CVelkCmdBase {
public:
    static constexpr CommandKey kPrintModeReset = 20;

    static const CommandLengthEntry kKeyTable[];

    CommandStatus BuildCommand(CommandKey key, uint8_t* buffer, uint32_t* length) const override;
    uint32_t CommandLength(CommandKey key) const { return LookupLength(key, kKeyTable); }
};

}  // namespace autocut

#endif
