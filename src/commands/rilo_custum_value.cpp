#include "commands/rilo_custum_value.h"

#include "commands/wire_bytes.h"

namespace autocut {

const CommandLengthEntry CRiloCustumValue::kKeyTable[] = {
    FixedCommand(40, wire::kEnterSettingMode),
    FixedCommand(41, wire::kExitSettingMode),
    {42, wire::kSetValuesPrefix.size(), nullptr},  // fixed part only; BuildSetValuesCommand makes it
    FixedCommand(800, wire::kFunction61),
    FixedCommand(45, wire::kAskValue<0x6F>),
    FixedCommand(46, wire::kAskValue<0x70>),
    FixedCommand(47, wire::kAskValue<0x08>),
    FixedCommand(48, wire::kAskValue<0x09>),
    FixedCommand(60, wire::kAskValue<0x03>),
    FixedCommand(61, wire::kAskValue<0x05>),
    FixedCommand(62, wire::kAskValue<0x06>),
    FixedCommand(63, wire::kAskValue<0x61>),
    FixedCommand(64, wire::kAskValue<0x62>),
    FixedCommand(65, wire::kAskValue<0x75>),
    FixedCommand(66, wire::kAskValue<0x0B>),
    FixedCommand(67, wire::kAskValue<0x0C>),
    FixedCommand(68, wire::kAskValue<0x7F>),
    FixedCommand(70, wire::kAskValue<0x65>),
    FixedCommand(71, wire::kAskValue<0x66>),
    FixedCommand(72, wire::kAskValue<0x67>),
    FixedCommand(73, wire::kAskValue<0x68>),
    FixedCommand(74, wire::kAskValue<0x69>),
    FixedCommand(80, wire::kAskValue<0x64>),
    FixedCommand(85, wire::kAskValue<0x0A>),
    FixedCommand(190, wire::kAskValue<0x77>),
    FixedCommand(191, wire::kAskValue<0x78>),
    FixedCommand(192, wire::kAskValue<0x79>),
    FixedCommand(193, wire::kAskValue<0x7A>),
    FixedCommand(194, wire::kAskValue<0x7B>),
    FixedCommand(195, wire::kAskValue<0x7C>),
    FixedCommand(196, wire::kAskValue<0x7D>),
    FixedCommand(197, wire::kAskValue<0x7E>),
    FixedCommand(198, wire::kAskValue<0xBE>),
    FixedCommand(199, wire::kAskValue<0xBF>),
    FixedCommand(200, wire::kAskValue<0xC0>),
    FixedCommand(201, wire::kAskValue<0xC1>),
    FixedCommand(202, wire::kAskValue<0xC2>),
    FixedCommand(203, wire::kAskValue<0x74>),
    FixedCommand(204, wire::kAskValue<0x75>),
    FixedCommand(280, wire::kAskValue<0x76>),
    FixedCommand(281, wire::kAskValue<0x78>),
    FixedCommand(282, wire::kAskValue<0x79>),
    FixedCommand(283, wire::kAskValue<0x7A>),
    FixedCommand(284, wire::kAskValue<0x7B>),
    FixedCommand(285, wire::kAskValue<0x7C>),
    FixedCommand(286, wire::kAskValue<0x7D>),
    FixedCommand(287, wire::kAskValue<0x7E>),
    FixedCommand(288, wire::kAskValue<0x7F>),
    FixedCommand(290, wire::kAskValue<0x74>),
    FixedCommand(291, wire::kAskValue<0x78>),
    FixedCommand(292, wire::kAskValue<0x7A>),
    FixedCommand(367, wire::kAskValue<0x04>),
    FixedCommand(368, wire::kAskValue<0x74>),
    FixedCommand(369, wire::kAskValue<0x75>),
    FixedCommand(700, wire::kAskValue<0x7D>),
    FixedCommand(701, wire::kAskValue<0x7E>),
    FixedCommand(702, wire::kAskValue<0x7F>),
    FixedCommand(703, wire::kAskValue<0x7B>),
    FixedCommand(704, wire::kAskValue<0x7C>),
    {0, 0, nullptr},
};

CommandStatus CRiloCustumValue::BuildCommand(CommandKey key, uint8_t* buffer, uint32_t* length) const {
    return BuildFromTable(key, kKeyTable, buffer, length);
}

CommandStatus CRiloCustumValue::BuildSetValuesCommand(const CustomValueEntry* entries, size_t count, uint8_t* buffer,
                                                      uint32_t* length) const {
    if (buffer == nullptr || length == nullptr) return CMD_BAD_ARGUMENT;
    if (entries == nullptr || count == 0) return CMD_BAD_ARGUMENT;
    if (count > kMaxValues) return CMD_TOO_MANY_VALUES;
    const uint32_t n = static_cast<uint32_t>(count);
    const uint32_t size = CommandLength(kSetValues) + 3 * n;
    if (size > *length) return CMD_BUFFER_TOO_SMALL;

    const uint32_t parameters = 3 * n + 1;  // the function byte and three bytes per entry
    uint32_t at = 0;
    for (uint8_t byte : wire::kSetValuesPrefix) buffer[at++] = byte;
    buffer[wire::kCountAt] = static_cast<uint8_t>(parameters & 0xFFu);
    buffer[wire::kCountAt + 1] = static_cast<uint8_t>(parameters >> 8);
    for (size_t i = 0; i < count; ++i) {
        buffer[at++] = entries[i].number;
        buffer[at++] = entries[i].value[0];
        buffer[at++] = entries[i].value[1];
    }
    *length = at;
    return CMD_OK;
}

CommandStatus CRiloCustumValue::ParseCustomValueReply(const uint8_t* data, uint32_t length,
                                                      CustomValueEntry* entry) const {
    if (data == nullptr || length == 0 || entry == nullptr) return CMD_BAD_ARGUMENT;
    const ReplyHeader header{wire::kValueHeader.size(), wire::kValueHeader.data()};
    KeyedValue keyed{};
    const CommandStatus status = ReadKeyedValue(&header, data, length, &keyed);
    if (status != CMD_OK) return status;
    if (keyed.value > 0xFFFFu) return CMD_BAD_REPLY;
    *entry = CustomValueEntry::Make(keyed.number, static_cast<uint16_t>(keyed.value));
    return CMD_OK;
}

CommandStatus CRiloCustumValue::ParseAutoCutValueReply(const uint8_t* data, uint32_t length, uint16_t* value) const {
    if (data == nullptr || length == 0 || value == nullptr) return CMD_BAD_ARGUMENT;
    CustomValueEntry entry{};
    const CommandStatus status = ParseCustomValueReply(data, length, &entry);
    if (status != CMD_OK) return status;
    if (entry.number != kAutoCutSetting) return CMD_UNEXPECTED_SETTING;
    *value = entry.Value();
    return CMD_OK;
}

}  // namespace autocut
