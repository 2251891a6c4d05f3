#ifndef AUTOCUT_COMMANDS_RILO_CUSTUM_VALUE_H
#define AUTOCUT_COMMANDS_RILO_CUSTUM_VALUE_H

#include <cstddef>

#include "commands/custom_value_entry.h"
#include "commands/velk_cmd_base.h"

namespace autocut {

// Setting mode and customized values, keys 40 to 800: enter and leave setting
// mode, set a list of customized values, and ask for one setting.
class CRiloCustumValue : public CVelkCmdBase {
public:
    static constexpr CommandKey kEnterSettingMode = 40;
    static constexpr CommandKey kExitSettingMode = 41;
    static constexpr CommandKey kSetValues = 42;
    static constexpr CommandKey kRequestAutoCut = 80;
    static constexpr uint8_t kAutoCutSetting = 100;
    // The largest list whose parameter length, 3 n + 1, fits in 16 bits.
    static constexpr size_t kMaxValues = 21844;

    static const CommandLengthEntry kKeyTable[];

    CommandStatus BuildCommand(CommandKey key, uint8_t* buffer, uint32_t* length) const override;
    uint32_t CommandLength(CommandKey key) const { return LookupLength(key, kKeyTable); }

    // Function 05 with the entries in list order.
    CommandStatus BuildSetValuesCommand(const CustomValueEntry* entries, size_t count, uint8_t* buffer,
                                        uint32_t* length) const;

    // "7'" digits 1F digits 00, the value bounded to 16 bits.
    CommandStatus ParseCustomValueReply(const uint8_t* data, uint32_t length, CustomValueEntry* entry) const;
    // The same reply, which must name setting 100.
    CommandStatus ParseAutoCutValueReply(const uint8_t* data, uint32_t length, uint16_t* value) const;
};

}  // namespace autocut

#endif
