#include "engine/auto_cut_set_engine.h"

namespace autocut {

namespace {

using Logos = CRiloTopBottomLogoPrintSetting;

constexpr uint32_t kExtendedBits = 0x1Fu;

// Copies the fields one by one: the padding of the caller's record is not ours.
void CopyLogo(const LogoSettingValue& from, LogoSettingValue* to, bool withLines) {
    to->keyCode1 = from.keyCode1;
    to->keyCode2 = from.keyCode2;
    to->alignment = from.alignment;
    to->lineCount = withLines ? from.lineCount : 0;
}

// The record's field for item k of the extended setting: the printer's order
// 30, 40, 41, 42, 43 is not the record's.
constexpr int32_t AutoCutLogoSetting::*kExtendedFields[ExtendedLogoSetting::kItems] = {
    &AutoCutLogoSetting::extended30, &AutoCutLogoSetting::extended40, &AutoCutLogoSetting::extended41,
    &AutoCutLogoSetting::extended42, &AutoCutLogoSetting::extended43};

}  // namespace

CAutoCutSetEngine::CAutoCutSetEngine(PrinterPort* port) noexcept : CCustValueBaseEngine(port) {}

CAutoCutSetEngine::~CAutoCutSetEngine() = default;

ResultCode CAutoCutSetEngine::ResetPrintMode() noexcept {
    const CRiloPRNCtrl control;
    return CModeChangeEngine::SendPrintModeReset(&control);
}

ResultCode CAutoCutSetEngine::WriteAutoCutValue(uint16_t value) noexcept {
    std::unique_ptr<CustomValueEntry[]> list(new (std::nothrow) CustomValueEntry[1]);
    if (!list) return ERR_NO_MEMORY;
    list[0] = CustomValueEntry::Make(CRiloCustumValue::kAutoCutSetting, value);

    const uint32_t fixed = customValues_.CommandLength(CRiloCustumValue::kSetValues);
    if (fixed == 0) return ERR_COMMAND;
    return WithBuiltCommand(
        fixed + 3,
        [&](uint8_t* buffer, uint32_t* count) {
            return customValues_.BuildSetValuesCommand(list.get(), 1, buffer, count);
        },
        [&](const uint8_t* command, uint32_t count) { return RunInSettingMode(&customValues_, command, count); });
}

ResultCode CAutoCutSetEngine::SendLogoCommand(CommandKey key) noexcept {
    ClearPortInput();
    return SendBuiltCommand(logos_.CommandLength(key), [&](uint8_t* buffer, uint32_t* count) {
        return logos_.BuildCommand(key, buffer, count);
    });
}

template <typename Decode>
ResultCode CAutoCutSetEngine::AskLogoSetting(CommandKey key, Decode&& decode) noexcept {
    ResultCode result = SendLogoCommand(key);
    if (result != RESULT_OK) return result;
    result = Receive(kReplyReads);
    if (result != RESULT_OK) return result;
    const CommandStatus status = decode(ReceiveBuffer(), ReceiveLength());
    return status == CMD_OK ? RESULT_OK : CommandStatusToResult(status);
}

ResultCode CAutoCutSetEngine::ReadLogoSetting(CommandKey key, LogoSettingValue* value) noexcept {
    if (value == nullptr) return ERR_PARAM;
    return AskLogoSetting(key, [&](const uint8_t* reply, uint32_t length) {
        return logos_.ParseLogoReply(reply, length, key, value);
    });
}

ResultCode CAutoCutSetEngine::ReadExtendedSetting(ExtendedLogoSetting* setting) noexcept {
    if (setting == nullptr) return ERR_PARAM;
    return AskLogoSetting(Logos::kAskExtended, [&](const uint8_t* reply, uint32_t length) {
        return logos_.ParseExtendedReply(reply, length, setting);
    });
}

ResultCode CAutoCutSetEngine::GetLogoSetting(CommandKey key, LogoSettingValue* value) noexcept {
    if (value == nullptr || Port() == nullptr) return ERR_PARAM;
    ReportProgress(0);
    LogoSettingValue read{};
    const ResultCode result = ReadLogoSetting(key, &read);
    if (result != RESULT_OK) return result;
    CopyLogo(read, value, key == Logos::kAskTop);
    ReportProgress(100);
    return RESULT_OK;
}

ResultCode CAutoCutSetEngine::GetTopLogoSetting(LogoSettingValue* value) noexcept {
    return GetLogoSetting(Logos::kAskTop, value);
}

ResultCode CAutoCutSetEngine::GetBottomLogoSetting(LogoSettingValue* value) noexcept {
    return GetLogoSetting(Logos::kAskBottom, value);
}

ResultCode CAutoCutSetEngine::ReadPaperCutSetting(AutoCutLogoSetting* setting, uint16_t* value) noexcept {
    if (setting == nullptr || value == nullptr || Port() == nullptr) return ERR_PARAM;
    ResultCode overall = RESULT_OK;
    auto note = [&overall](ResultCode step) {
        if (step != RESULT_OK) overall = step;
        return step == RESULT_OK;
    };

    ReportProgress(0);
    note(ReadAutoCutValue(value));
    ReportProgress(25);

    if (setting->selectMask & SELECT_TOP) {
        LogoSettingValue top{};
        if (note(ReadLogoSetting(Logos::kAskTop, &top))) CopyLogo(top, &setting->top, true);
    }
    ReportProgress(50);

    if (setting->selectMask & SELECT_BOTTOM) {
        LogoSettingValue bottom{};
        if (note(ReadLogoSetting(Logos::kAskBottom, &bottom))) CopyLogo(bottom, &setting->bottom, false);
    }
    ReportProgress(75);

    if (setting->selectMask & kExtendedBits) {
        ExtendedLogoSetting extended{};
        if (note(ReadExtendedSetting(&extended))) {
            for (int k = 0; k < ExtendedLogoSetting::kItems; ++k) setting->*kExtendedFields[k] = extended.item[k];
        }
    }
    ReportProgress(100);
    return overall;
}

ResultCode CAutoCutSetEngine::SendLogoSetCommand(CommandKey key, const LogoSettingValue& value) noexcept {
    ClearPortInput();
    return SendBuiltCommand(logos_.CommandLength(key), [&](uint8_t* buffer, uint32_t* count) {
        return logos_.BuildSetLogoCommand(key, &value, buffer, count);
    });
}

ResultCode CAutoCutSetEngine::SendExtendedSetCommand(const ExtendedLogoSetting& setting) noexcept {
    ClearPortInput();
    return SendBuiltCommand(logos_.ExtendedCommandLength(setting.selectMask), [&](uint8_t* buffer, uint32_t* count) {
        return logos_.BuildSetExtendedCommand(&setting, buffer, count);
    });
}

ResultCode CAutoCutSetEngine::WriteOneLogo(const LogoSettingValue& logo, CommandKey setKey, CommandKey clearKey,
                                           bool carriesLines, bool* cleared) noexcept {
    if (logo.keyCode1 == 0 && logo.keyCode2 == 0) {
        *cleared = true;
        return SendLogoCommand(clearKey);
    }
    LogoSettingValue sent{};
    sent.keyCode1 = logo.keyCode1;
    sent.keyCode2 = logo.keyCode2;
    // Codes other than 1 and 2 are sent as 0, never refused.
    sent.alignment = logo.alignment == 1 || logo.alignment == 2 ? logo.alignment : 0;
    sent.lineCount = carriesLines ? logo.lineCount : 0;
    return SendLogoSetCommand(setKey, sent);
}

ResultCode CAutoCutSetEngine::WriteLogoSetting(const AutoCutLogoSetting* setting) noexcept {
    if (setting == nullptr || Port() == nullptr) return ERR_PARAM;
    ReportProgress(0);
    ResultCode result = ResetPrintMode();
    if (result != RESULT_OK) return result;
    ReportProgress(10);

    bool topCleared = false;
    bool bottomCleared = false;
    if (setting->selectMask & SELECT_TOP) {
        result = WriteOneLogo(setting->top, Logos::kSetTop, Logos::kClearTop, true, &topCleared);
        if (result != RESULT_OK) return result;
    }
    ReportProgress(40);

    if (setting->selectMask & SELECT_BOTTOM) {
        result = WriteOneLogo(setting->bottom, Logos::kSetBottom, Logos::kClearBottom, false, &bottomCleared);
        if (result != RESULT_OK) return result;
    }
    ReportProgress(70);

    if (setting->selectMask & kExtendedBits) {
        ExtendedLogoSetting extended{};
        for (int k = 0; k < ExtendedLogoSetting::kItems; ++k) {
            extended.item[k] = setting->*kExtendedFields[k];
        }
        extended.selectMask = setting->selectMask & kExtendedBits;
        result = SendExtendedSetCommand(extended);
        if (result != RESULT_OK) return result;
    }
    ReportProgress(80);

    // With both logos gone the automatic cut has nothing to print with.
    if (topCleared && bottomCleared) {
        result = WriteAutoCutValue(0);
        if (result != RESULT_OK) return result;
    }
    ReportProgress(100);
    return RESULT_OK;
}

ResultCode CAutoCutSetEngine::ClearLogosAndWriteValue(uint16_t value) noexcept {
    if (Port() == nullptr) return ERR_PARAM;
    ReportProgress(0);
    ResultCode result = ResetPrintMode();
    if (result != RESULT_OK) return result;
    result = SendLogoCommand(Logos::kClearTop);
    if (result != RESULT_OK) return result;
    ReportProgress(33);
    result = SendLogoCommand(Logos::kClearBottom);
    if (result != RESULT_OK) return result;
    ReportProgress(66);
    result = WriteAutoCutValue(value);
    if (result != RESULT_OK) return result;
    ReportProgress(100);
    return RESULT_OK;
}

ResultCode CAutoCutSetEngine::ClearLogoSetting(int32_t selector) noexcept {
    if (Port() == nullptr) return ERR_PARAM;
    ReportProgress(0);
    ResultCode result = ResetPrintMode();
    if (result != RESULT_OK) return result;
    if (selector == 0 || selector == 1) {
        result = SendLogoCommand(Logos::kClearTop);
        if (result != RESULT_OK) return result;
    }
    ReportProgress(50);
    if (selector == 0 || selector == 2) {
        result = SendLogoCommand(Logos::kClearBottom);
        if (result != RESULT_OK) return result;
    }
    ReportProgress(100);
    return RESULT_OK;
}

}  // namespace autocut

