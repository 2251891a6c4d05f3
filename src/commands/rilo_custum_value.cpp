#include "commands/rilo_custum_value.h"

namespace autocut {

namespace {

constexpr uint8_t kEnter[] = {0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 0x49, 0x4E};        // function 01 "IN"
constexpr uint8_t kExit[] = {0x1D, 0x28, 0x45, 0x04, 0x00, 0x02, 0x4F, 0x55, 0x54};   // function 02 "OUT"
constexpr uint8_t kSetValuesPrefix[] = {0x1D, 0x28, 0x45, 0x00, 0x00, 0x05};         // pL pH filled in
constexpr uint8_t kFunction61[] = {0x1D, 0x28, 0x46, 0x02, 0x00, 0x61, 0x02};

// Function 06: transmit customized setting n.
template <uint8_t n>
constexpr uint8_t kRequest[] = {0x1D, 0x28, 0x45, 0x02, 0x00, 0x06, n};

constexpr uint8_t kHeader[] = {CVelkCmdBase::kReplyStart, CRiloCustumValue::kReplyType};

}  // namespace

const CommandLengthEntry CRiloCustumValue::kKeyTable[] = {
    {40, 8, kEnter},
    {41, 9, kExit},
    {42, 6, nullptr},  // fixed part only; BuildSetValuesCommand makes it
    {800, 7, kFunction61},
    {45, 7, kRequest<0x6F>},
    {46, 7, kRequest<0x70>},
    {47, 7, kRequest<0x08>},
    {48, 7, kRequest<0x09>},
    {60, 7, kRequest<0x03>},
    {61, 7, kRequest<0x05>},
    {62, 7, kRequest<0x06>},
    {63, 7, kRequest<0x61>},
    {64, 7, kRequest<0x62>},
    {65, 7, kRequest<0x75>},
    {66, 7, kRequest<0x0B>},
    {67, 7, kRequest<0x0C>},
    {68, 7, kRequest<0x7F>},
    {70, 7, kRequest<0x65>},
    {71, 7, kRequest<0x66>},
    {72, 7, kRequest<0x67>},
    {73, 7, kRequest<0x68>},
    {74, 7, kRequest<0x69>},
    {80, 7, kRequest<0x64>},
    {85, 7, kRequest<0x0A>},
    {190, 7, kRequest<0x77>},
    {191, 7, kRequest<0x78>},
    {192, 7, kRequest<0x79>},
    {193, 7, kRequest<0x7A>},
    {194, 7, kRequest<0x7B>},
    {195, 7, kRequest<0x7C>},
    {196, 7, kRequest<0x7D>},
    {197, 7, kRequest<0x7E>},
    {198, 7, kRequest<0xBE>},
    {199, 7, kRequest<0xBF>},
    {200, 7, kRequest<0xC0>},
    {201, 7, kRequest<0xC1>},
    {202, 7, kRequest<0xC2>},
    {203, 7, kRequest<0x74>},
    {204, 7, kRequest<0x75>},
    {280, 7, kRequest<0x76>},
    {281, 7, kRequest<0x78>},
    {282, 7, kRequest<0x79>},
    {283, 7, kRequest<0x7A>},
    {284, 7, kRequest<0x7B>},
    {285, 7, kRequest<0x7C>},
    {286, 7, kRequest<0x7D>},
    {287, 7, kRequest<0x7E>},
    {288, 7, kRequest<0x7F>},
    {290, 7, kRequest<0x74>},
    {291, 7, kRequest<0x78>},
    {292, 7, kRequest<0x7A>},
    {367, 7, kRequest<0x04>},
    {368, 7, kRequest<0x74>},
    {369, 7, kRequest<0x75>},
    {700, 7, kRequest<0x7D>},
    {701, 7, kRequest<0x7E>},
    {702, 7, kRequest<0x7F>},
    {703, 7, kRequest<0x7B>},
    {704, 7, kRequest<0x7C>},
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
    for (uint8_t byte : kSetValuesPrefix) buffer[at++] = byte;
    buffer[3] = static_cast<uint8_t>(parameters & 0xFFu);
    buffer[4] = static_cast<uint8_t>(parameters >> 8);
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
    const ReplyHeader header{2, kHeader};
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
