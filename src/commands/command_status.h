#ifndef AUTOCUT_COMMANDS_COMMAND_STATUS_H
#define AUTOCUT_COMMANDS_COMMAND_STATUS_H

#include <cstdint>

namespace autocut {

// What the command sets' builders and reply decoders return. The engine turns
// every non-zero status into a ResultCode before it reaches the host.
using CommandStatus = int32_t;

constexpr CommandStatus CMD_OK = 0;
constexpr CommandStatus CMD_BAD_ARGUMENT = 1;
constexpr CommandStatus CMD_BUFFER_TOO_SMALL = 3;
constexpr CommandStatus CMD_UNKNOWN_KEY = 4;
constexpr CommandStatus CMD_BAD_REPLY = 6;
constexpr CommandStatus CMD_TOO_MANY_VALUES = 8;
constexpr CommandStatus CMD_UNEXPECTED_SETTING = 9;

}  // namespace autocut

#endif
