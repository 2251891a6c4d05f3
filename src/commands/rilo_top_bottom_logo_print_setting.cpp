#include "commands/rilo_top_bottom_logo_print_setting.h"

#include <cstring>

#include "commands/wire_bytes.h"

namespace autocut {

namespace {

constexpr uint32_t kPrefixLength = wire::kSetTopLogoPrefix.size();
static_assert(wire::kSetBottomLogoPrefix.size() == kPrefixLength && wire::kSetExtendedPrefix.size() == kPrefixLength,
              "the set commands' values start at one place");

constexpr uint32_t kItemMask = 0x1Fu;

}  // namespace

const CommandLengthEntry CRiloTopBottomLogoPrintSetting::kKeyTable[] = {
    FixedCommand(100, wire::kAskTopLogo),
    FixedCommand(101, wire::kAskBottomLogo),
    FixedCommand(102, wire::kAskExtended),
    {103, kPrefixLength + 4, nullptr},  // BuildSetLogoCommand: key codes, alignment, lines
    {104, kPrefixLength + 3, nullptr},  // BuildSetLogoCommand: key codes, alignment
    {105, kPrefixLength + 2 * ExtendedLogoSetting::kItems, nullptr},  // BuildSetExtendedCommand, all five items
    FixedCommand(106, wire::kClearTopLogo),
    FixedCommand(107, wire::kClearBottomLogo),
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

    std::memcpy(buffer, (key == kSetTop ? wire::kSetTopLogoPrefix : wire::kSetBottomLogoPrefix).data(), kPrefixLength);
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

    std::memcpy(buffer, wire::kSetExtendedPrefix.data(), kPrefixLength);
    uint32_t count = kPrefixLength;
    for (int k = 0; k < ExtendedLogoSetting::kItems; ++k) {
        if ((setting->selectMask & (1u << k)) == 0) continue;
        buffer[count++] = wire::kExtendedItemCodes[k];
        buffer[count++] = setting->item[k] != 0 ? wire::kItemOn : wire::kItemOff;
    }
    const uint32_t parameters = count - static_cast<uint32_t>(wire::kCountAt + 2);  // everything after pL pH
    buffer[wire::kCountAt] = static_cast<uint8_t>(parameters & 0xFFu);
    buffer[wire::kCountAt + 1] = static_cast<uint8_t>(parameters >> 8);
    *length = count;
    return CMD_OK;
}

CommandStatus CRiloTopBottomLogoPrintSetting::ParseLogoReply(const uint8_t* data, uint32_t length, CommandKey key,
                                                             LogoSettingValue* record) const {
    if (data == nullptr || length == 0 || key == 0 || record == nullptr) return CMD_BAD_ARGUMENT;
    const uint8_t* header;
    if (key == kAskTop) {
        header = wire::kTopLogoHeader.data();
    } else if (key == kAskBottom) {
        header = wire::kBottomLogoHeader.data();
    } else {
        return CMD_UNKNOWN_KEY;
    }
    constexpr uint32_t kHeaderSize = wire::kTopLogoHeader.size();
    static_assert(wire::kBottomLogoHeader.size() == kHeaderSize, "both logo headers are as long");
    if (length < kHeaderSize) return CMD_BAD_REPLY;
    uint32_t end = 0;
    if (!FindHeader(data, length, header, kHeaderSize, &end)) return CMD_BAD_REPLY;

    record->keyCode1 = 0;
    record->keyCode2 = 0;
    record->alignment = 0;
    record->lineCount = 0;

    const uint32_t p = end + 1;
    if (p == length) return CMD_BAD_REPLY;
    if (data[p] == wire::kReplyEnd) return CMD_OK;  // no logo set
    if (data[p] != wire::kLogoSet) return CMD_BAD_REPLY;
    if (length - p < 4) return CMD_BAD_REPLY;

    record->keyCode1 = data[p + 1];
    record->keyCode2 = data[p + 2];
    const uint8_t alignment = data[p + 3];
    if (alignment < '0' || alignment > '2') return CMD_BAD_REPLY;
    record->alignment = alignment - '0';

    if (key == kAskBottom) {
        return p + 4 < length && data[p + 4] == wire::kReplyEnd ? CMD_OK : CMD_BAD_REPLY;
    }
    uint32_t q = p + 4;
    const uint32_t lines = ReadDecimal(data, length, &q);
    if (q == p + 4 || q == length || data[q] != wire::kReplyEnd || lines > 255) return CMD_BAD_REPLY;
    record->lineCount = static_cast<uint8_t>(lines);
    return CMD_OK;
}

CommandStatus CRiloTopBottomLogoPrintSetting::ParseExtendedReply(const uint8_t* data, uint32_t length,
                                                                 ExtendedLogoSetting* record) const {
    if (data == nullptr || length == 0 || record == nullptr) return CMD_BAD_ARGUMENT;
    constexpr uint32_t kHeaderSize = wire::kExtendedHeader.size();
    if (length < kHeaderSize) return CMD_BAD_REPLY;
    uint32_t i = 0;
    if (!FindHeader(data, length, wire::kExtendedHeader.data(), kHeaderSize, &i)) return CMD_BAD_REPLY;
    if (length - i < 6) return CMD_BAD_REPLY;

    for (uint32_t j = 1; j <= 5; ++j) {
        const uint8_t digit = data[i + j];
        if (digit != wire::kItemOff && digit != wire::kItemOn) return CMD_BAD_REPLY;
        record->item[j - 1] = digit == wire::kItemOn ? 1 : 0;
    }
    return i + 6 < length && data[i + 6] == wire::kReplyEnd ? CMD_OK : CMD_BAD_REPLY;
}

}  // namespace autocut
