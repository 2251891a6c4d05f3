#include "commands/rilo_top_bottom_logo_print_setting.h"

#include <cstring>

namespace autocut {

namespace {

constexpr uint8_t kAskTopBytes[] = {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x30};
constexpr uint8_t kAskBottomBytes[] = {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x31};
constexpr uint8_t kAskExtendedBytes[] = {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x32};
constexpr uint8_t kClearTopBytes[] = {0x1C, 0x28, 0x45, 0x06, 0x00, 0x3C, 0x02, 0x30, 0x43, 0x4C, 0x52};
constexpr uint8_t kClearBottomBytes[] = {0x1C, 0x28, 0x45, 0x06, 0x00, 0x3C, 0x02, 0x31, 0x43, 0x4C, 0x52};

constexpr uint8_t kSetTopPrefix[] = {0x1C, 0x28, 0x45, 0x06, 0x00, 0x3E, 0x02};
constexpr uint8_t kSetBottomPrefix[] = {0x1C, 0x28, 0x45, 0x05, 0x00, 0x3F, 0x02};
constexpr uint8_t kSetExtendedPrefix[] = {0x1C, 0x28, 0x45, 0x0C, 0x00, 0x40, 0x02};
constexpr uint32_t kPrefixLength = sizeof kSetTopPrefix;

constexpr uint8_t kTopHeader[] = {0x37, 0x48, 0x32, 0x30};            // "7H20"
constexpr uint8_t kBottomHeader[] = {0x37, 0x48, 0x32, 0x31};         // "7H21"
constexpr uint8_t kExtendedHeader[] = {0x37, 0x48, 0x32, 0x32, 0x32}; // "7H222"
constexpr uint8_t kLogoSet = 0x32;                                    // "2": a logo follows

constexpr uint32_t kItemMask = 0x1Fu;

}  // namespace

const CommandLengthEntry CRiloTopBottomLogoPrintSetting::kKeyTable[] = {
    {100, 8, kAskTopBytes},
    {101, 8, kAskBottomBytes},
    {102, 8, kAskExtendedBytes},
    {103, 11, nullptr},  // BuildSetLogoCommand
    {104, 10, nullptr},  // BuildSetLogoCommand
    {105, 17, nullptr},  // BuildSetExtendedCommand; the length with all five items
    {106, 11, kClearTopBytes},
    {107, 11, kClearBottomBytes},
    {0, 0, nullptr},
};

CommandStatus CRiloTopBottomLogoPrintSetting::BuildCommand(CommandKey key, uint8_t* buffer, uint32_t* length) const {
    return BuildFromTable(key, kKeyTable, buffer, length);
}

CommandStatus CRiloTopBottomLogoPrintSetting::BuildSetLogoCommand(CommandKey key, const LogoSettingValue* setting,
                                                                  uint8_t* buffer, uint32_t* length) const {
    if (buffer == nullptr || length == nullptr || setting == nullptr) return CMD_BAD_ARGUMENT;
    if (key != kSetTop && key != kSetBottom) return CMD_UNKNOWN_KEY;
    const uint32_t n = CommandLength(key);
    if (n > *length) return CMD_BUFFER_TOO_SMALL;
    // Checked before any byte is written, so a refused build leaves the buffer alone.
    if (setting->alignment < 0 || setting->alignment > 2) return CMD_BAD_ARGUMENT;

    std::memcpy(buffer, key == kSetTop ? kSetTopPrefix : kSetBottomPrefix, kPrefixLength);
    buffer[7] = setting->keyCode1;
    buffer[8] = setting->keyCode2;
    buffer[9] = static_cast<uint8_t>('0' + setting->alignment);
    if (key == kSetTop) buffer[10] = setting->lineCount;
    *length = n;
    return CMD_OK;
}

uint32_t CRiloTopBottomLogoPrintSetting::ExtendedCommandLength(uint32_t mask) const {
    if ((mask & kItemMask) == 0) return 0;
    uint32_t n = CommandLength(kSetExtended);
    for (int bit = 0; bit < ExtendedLogoSetting::kItems; ++bit) {
        if ((mask & (1u << bit)) == 0) n -= 2;
    }
    return n;
}

CommandStatus CRiloTopBottomLogoPrintSetting::BuildSetExtendedCommand(const ExtendedLogoSetting* setting,
                                                                      uint8_t* buffer, uint32_t* length) const {
    if (buffer == nullptr || length == nullptr || setting == nullptr) return CMD_BAD_ARGUMENT;
    const uint32_t n = ExtendedCommandLength(setting->selectMask);
    if (n > *length) return CMD_BUFFER_TOO_SMALL;
    if (n == 0) return CMD_UNKNOWN_KEY;

    std::memcpy(buffer, kSetExtendedPrefix, kPrefixLength);
    uint32_t count = kPrefixLength;
    for (int k = 0; k < ExtendedLogoSetting::kItems; ++k) {
        if ((setting->selectMask & (1u << k)) == 0) continue;
        buffer[count++] = kItemCodes[k];
        buffer[count++] = setting->item[k] != 0 ? '1' : '0';
    }
    const uint32_t parameters = count - 5;  // everything after pL pH
    buffer[3] = static_cast<uint8_t>(parameters & 0xFFu);
    buffer[4] = static_cast<uint8_t>(parameters >> 8);
    *length = count;
    return CMD_OK;
}

CommandStatus CRiloTopBottomLogoPrintSetting::ParseLogoReply(const uint8_t* data, uint32_t length, CommandKey key,
                                                             LogoSettingValue* record) const {
    if (data == nullptr || length == 0 || key == 0 || record == nullptr) return CMD_BAD_ARGUMENT;
    const uint8_t* header;
    if (key == kAskTop) {
        header = kTopHeader;
    } else if (key == kAskBottom) {
        header = kBottomHeader;
    } else {
        return CMD_UNKNOWN_KEY;
    }
    constexpr uint32_t kHeaderSize = sizeof kTopHeader;
    if (length < kHeaderSize) return CMD_BAD_REPLY;
    uint32_t end = 0;
    if (!FindHeader(data, length, header, kHeaderSize, &end)) return CMD_BAD_REPLY;

    record->keyCode1 = 0;
    record->keyCode2 = 0;
    record->alignment = 0;
    record->lineCount = 0;

    const uint32_t p = end + 1;
    if (p == length) return CMD_BAD_REPLY;
    if (data[p] == kReplyEnd) return CMD_OK;  // no logo set
    if (data[p] != kLogoSet) return CMD_BAD_REPLY;
    if (length - p < 4) return CMD_BAD_REPLY;

    record->keyCode1 = data[p + 1];
    record->keyCode2 = data[p + 2];
    const uint8_t alignment = data[p + 3];
    if (alignment < '0' || alignment > '2') return CMD_BAD_REPLY;
    record->alignment = alignment - '0';

    if (key == kAskBottom) {
        return p + 4 < length && data[p + 4] == kReplyEnd ? CMD_OK : CMD_BAD_REPLY;
    }
    uint32_t q = p + 4;
    const uint32_t lines = ReadDecimal(data, length, &q);
    if (q == p + 4 || q == length || data[q] != kReplyEnd || lines > 255) return CMD_BAD_REPLY;
    record->lineCount = static_cast<uint8_t>(lines);
    return CMD_OK;
}

CommandStatus CRiloTopBottomLogoPrintSetting::ParseExtendedReply(const uint8_t* data, uint32_t length,
                                                                 ExtendedLogoSetting* record) const {
    if (data == nullptr || length == 0 || record == nullptr) return CMD_BAD_ARGUMENT;
    constexpr uint32_t kHeaderSize = sizeof kExtendedHeader;
    if (length < kHeaderSize) return CMD_BAD_REPLY;
    uint32_t i = 0;
    if (!FindHeader(data, length, kExtendedHeader, kHeaderSize, &i)) return CMD_BAD_REPLY;
    if (length - i < 6) return CMD_BAD_REPLY;

    for (uint32_t j = 1; j <= 5; ++j) {
        const uint8_t digit = data[i + j];
        if (digit != '0' && digit != '1') return CMD_BAD_REPLY;
        record->item[j - 1] = digit - '0';
    }
    return i + 6 < length && data[i + 6] == kReplyEnd ? CMD_OK : CMD_BAD_REPLY;
}

}  // namespace autocut
