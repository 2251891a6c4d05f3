#include "commands/velk_cmd_base.h"

#include <cstring>

#include "commands/wire_bytes.h"

namespace autocut {

const CommandLengthEntry* CVelkCmdBase::FindRow(CommandKey key, const CommandLengthEntry* table) {
    if (table == nullptr) return nullptr;
    for (const CommandLengthEntry* row = table; !(row->key == 0 && row->length == 0); ++row) {
        if (row->key == key) return row;
    }
    return nullptr;
}

uint32_t CVelkCmdBase::LookupLength(CommandKey key, const CommandLengthEntry* table) const {
    const CommandLengthEntry* row = FindRow(key, table);
    return row != nullptr ? row->length : 0;
}

CommandStatus CVelkCmdBase::BuildFromTable(CommandKey key, const CommandLengthEntry* table, uint8_t* buffer,
                                           uint32_t* length) {
    if (key == 0 || buffer == nullptr || length == nullptr) return CMD_BAD_ARGUMENT;
    const CommandLengthEntry* row = FindRow(key, table);
    const uint32_t n = row != nullptr ? row->length : 0;
    if (n > *length) return CMD_BUFFER_TOO_SMALL;
    if (n == 0 || row->bytes == nullptr) return CMD_UNKNOWN_KEY;
    std::memcpy(buffer, row->bytes, n);
    *length = n;
    return CMD_OK;
}

bool CVelkCmdBase::FindHeader(const uint8_t* data, uint32_t length, const uint8_t* header, uint32_t size,
                              uint32_t* end) {
    // The last header byte is tested first: it rules out most positions at once.
    for (uint32_t i = size - 1; i < length; ++i) {
        if (data[i] == header[size - 1] && std::memcmp(data + i - (size - 1), header, size) == 0) {
            *end = i;
            return true;
        }
    }
    return false;
}

uint32_t CVelkCmdBase::ReadDecimal(const uint8_t* data, uint32_t length, uint32_t* position) {
    if (position == nullptr) return 0;
    constexpr uint32_t kMax = 0xFFFFFFFFu;
    uint32_t i = *position;
    uint32_t value = 0;
    while (data != nullptr && i < length && data[i] >= '0' && data[i] <= '9') {
        const uint32_t digit = static_cast<uint32_t>(data[i] - '0');
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
        ++i;
    }
    *position = i;
    return value;
}

bool CVelkCmdBase::HasAcknowledgement(const uint8_t* data, uint32_t length) {
    uint32_t end = 0;
    return data != nullptr &&
           FindHeader(data, length, wire::kAcknowledgement.data(), wire::kAcknowledgement.size(), &end);
}

CommandStatus CVelkCmdBase::ReadKeyedValue(const ReplyHeader* header, const uint8_t* data, uint32_t length,
                                           KeyedValue* out) {
    if (data == nullptr || length == 0 || header == nullptr || out == nullptr) return CMD_BAD_ARGUMENT;
    const int64_t h = header->count;
    if (static_cast<int64_t>(length) < h) return CMD_BAD_REPLY;
    if (h < 2) return CMD_UNKNOWN_KEY;
    if (header->bytes == nullptr) return CMD_BAD_ARGUMENT;

    uint32_t found = 0;
    if (!FindHeader(data, length, header->bytes, static_cast<uint32_t>(h), &found)) return CMD_BAD_REPLY;

    const uint32_t p = found + 1;
    uint32_t end = p;
    const uint32_t number = ReadDecimal(data, length, &end);
    if (end == p || end == length || data[end] != wire::kFieldSeparator || number > 255) return CMD_BAD_REPLY;

    const uint32_t q = end + 1;
    end = q;
    const uint32_t value = ReadDecimal(data, length, &end);
    if (end == q || end == length || data[end] != wire::kReplyEnd) return CMD_BAD_REPLY;

    out->number = static_cast<uint8_t>(number);
    out->value = value;
    return CMD_OK;
}

}  // namespace autocut
