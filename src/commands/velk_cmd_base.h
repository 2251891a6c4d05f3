#ifndef AUTOCUT_COMMANDS_VELK_CMD_BASE_H
#define AUTOCUT_COMMANDS_VELK_CMD_BASE_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "commands/command_status.h"

namespace autocut {

using CommandKey = int32_t;

// One row of a command set's key table. `bytes` holds the command for the keys
// that BuildCommand builds as they stand, and is null for the keys it refuses
// or that need values. Every table ends with a row whose key and length are 0.
struct CommandLengthEntry {
    CommandKey key;
    uint32_t length;
    const uint8_t* bytes;
};

// The row of a key whose command is sent exactly as `bytes` holds it.
template <size_t N>
constexpr CommandLengthEntry FixedCommand(CommandKey key, const std::array<uint8_t, N>& bytes) {
    return {key, static_cast<uint32_t>(N), bytes.data()};
}

// The header a keyed reply starts with.
struct ReplyHeader {
    int32_t count;
    const uint8_t* bytes;
};

// A setting number and its value, as a keyed reply carries them.
struct KeyedValue {
    uint8_t number;
    uint32_t value;
};

// Base of the stateless command sets: the build contract and the reply
// routines that all sets share. Command sets never touch the port.
class CVelkCmdBase {
public:
    virtual ~CVelkCmdBase() = default;

    // Builds the command of `key` into `buffer`. `length` holds the capacity
    // on entry and the command's length after CMD_OK; nothing is written and
    // the count is unchanged on any other status.
    virtual CommandStatus BuildCommand(CommandKey key, uint8_t* buffer, uint32_t* length) const = 0;

    // The length of `key` in `table`, 0 when the key is not there.
    uint32_t LookupLength(CommandKey key, const CommandLengthEntry* table) const;

    // The value of the run of decimal digits at *position; moves *position
    // past it. A run too long for 32 bits gives 4294967295, so that no
    // overlong number can pass a caller's bound as a small one.
    static uint32_t ReadDecimal(const uint8_t* data, uint32_t length, uint32_t* position);

    // Whether the acknowledgement 37 20 00 occurs anywhere in the bytes.
    static bool HasAcknowledgement(const uint8_t* data, uint32_t length);

    // Finds the header and reads "digits 1F digits 00" after it. Only the
    // first occurrence of the header is parsed; `out` is written on CMD_OK only.
    static CommandStatus ReadKeyedValue(const ReplyHeader* header, const uint8_t* data, uint32_t length,
                                        KeyedValue* out);

protected:
    CVelkCmdBase() = default;

    // Finds the first complete occurrence of `header` (size >= 1) and sets
    // *end to the index of its last byte.
    static bool FindHeader(const uint8_t* data, uint32_t length, const uint8_t* header, uint32_t size,
                           uint32_t* end);

    static const CommandLengthEntry* FindRow(CommandKey key, const CommandLengthEntry* table);

    // The build contract for a set whose built commands stand in its table.
    static CommandStatus BuildFromTable(CommandKey key, const CommandLengthEntry* table, uint8_t* buffer,
                                        uint32_t* length);
};

}  // namespace autocut

#endif
