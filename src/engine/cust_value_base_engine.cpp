#include "engine/cust_value_base_engine.h"

#include "commands/wire_bytes.h"

namespace autocut {

ResultCode CCustValueBaseEngine::ReadAutoCutValue(uint16_t* value) noexcept {
    if (value == nullptr) return ERR_PARAM;
    const CRiloCustumValue commands;
    constexpr CommandKey key = CRiloCustumValue::kRequestAutoCut;

    ResultCode result = SendBuiltCommand(commands.CommandLength(key), [&](uint8_t* buffer, uint32_t* count) {
        return commands.BuildCommand(key, buffer, count);
    });
    if (result != RESULT_OK) return result;
    result = Receive(kReplyReads);
    if (result != RESULT_OK) return result;
    // A reply of one byte is taken as a stray byte ahead of the real reply:
    // listen once more, and look at the second reply alone.
    if (ReceiveLength() == 1) {
        result = Receive(kReplyReads);
        if (result != RESULT_OK) return result;
    }

    // The reply is walked in place as NUL-terminated segments; the first one
    // that decodes wins, bytes after the last NUL are never looked at.
    const uint8_t* reply = ReceiveBuffer();
    const uint32_t length = ReceiveLength();
    bool tried = false;
    CommandStatus last = CMD_OK;
    uint32_t start = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (reply[i] != wire::kReplyEnd) continue;
        uint16_t decoded = 0;
        last = commands.ParseAutoCutValueReply(reply + start, i + 1 - start, &decoded);
        tried = true;
        if (last == CMD_OK) {
            *value = decoded;
            return RESULT_OK;
        }
        start = i + 1;
    }
    return tried ? CommandStatusToResult(last) : ERR_COMMAND;
}

}  // namespace autocut
