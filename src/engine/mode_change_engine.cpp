#include "engine/mode_change_engine.h"

#include "engine/setting_mode_progress.h"

namespace autocut {

ResultCode CModeChangeEngine::SendCustomValueCommand(const CRiloCustumValue* commands, CommandKey key) noexcept {
    if (commands == nullptr) return ERR_PARAM;
    return SendBuiltCommand(commands->CommandLength(key), [&](uint8_t* buffer, uint32_t* count) {
        return commands->BuildCommand(key, buffer, count);
    });
}

ResultCode CModeChangeEngine::SendPrintModeReset(const CRiloPRNCtrl* control) noexcept {
    if (control == nullptr) return ERR_PARAM;
    ClearPortInput();
    constexpr CommandKey key = CRiloPRNCtrl::kPrintModeReset;
    return SendBuiltCommand(control->CommandLength(key), [&](uint8_t* buffer, uint32_t* count) {
        return control->BuildCommand(key, buffer, count);
    });
}

ResultCode CModeChangeEngine::EnterSettingMode(const CRiloCustumValue* commands) noexcept {
    if (commands == nullptr) return ERR_PARAM;
    ResultCode result = SendCustomValueCommand(commands, CRiloCustumValue::kEnterSettingMode);
    if (result != RESULT_OK) return result;
    result = Receive(kAcknowledgementReads);
    if (result != RESULT_OK) return result;
    if (ReceiveBuffer() == nullptr || !CVelkCmdBase::HasAcknowledgement(ReceiveBuffer(), ReceiveLength())) {
        return ERR_PRINTER;
    }
    return RESULT_OK;
}

ResultCode CModeChangeEngine::ExitSettingMode(const CRiloCustumValue* commands) noexcept {
    if (commands == nullptr) return ERR_PARAM;
    return SendCustomValueCommand(commands, CRiloCustumValue::kExitSettingMode);
}

ResultCode CModeChangeEngine::RunInSettingMode(const CRiloCustumValue* commands, const uint8_t* command,
                                               uint32_t length) noexcept {
    if (commands == nullptr || command == nullptr || length == 0) return ERR_PARAM;

    const CRiloPRNCtrl control;
    ResultCode result = SendPrintModeReset(&control);
    if (result != RESULT_OK) return result;
    ReportProgress(setting_mode_progress::kReset);

    result = EnterSettingMode(commands);
    if (result != RESULT_OK) {
        // Leave setting mode whatever made entering fail; the result is the
        // failure of entering.
        ExitSettingMode(commands);
        return result;
    }
    ReportProgress(setting_mode_progress::kAcknowledged);

    uint32_t written = 0;
    result = Transmit(command, length, &written);
    if (result != RESULT_OK) return result;
    ReportProgress(setting_mode_progress::kCommandSent);

    result = ExitSettingMode(commands);
    if (result != RESULT_OK) return result;
    ReportProgress(setting_mode_progress::kLeft);
    return RESULT_OK;
}

}  // namespace autocut
