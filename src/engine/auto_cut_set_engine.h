#ifndef AUTOCUT_ENGINE_AUTO_CUT_SET_ENGINE_H
#define AUTOCUT_ENGINE_AUTO_CUT_SET_ENGINE_H

#include "commands/extended_logo_setting.h"
#include "commands/rilo_custum_value.h"
#include "commands/rilo_top_bottom_logo_print_setting.h"
#include "engine/cust_value_base_engine.h"

namespace autocut {

// The engine the host holds: the write of customized setting 100 and the
// operations behind the exports.
class CAutoCutSetEngine : public CCustValueBaseEngine {
public:
    explicit CAutoCutSetEngine(PrinterPort* port) noexcept;
    ~CAutoCutSetEngine() override;

    // Writes setting 100 inside a setting-mode transaction.
    ResultCode WriteAutoCutValue(uint16_t value) noexcept;

    // Logo reads.
    ResultCode SendLogoCommand(CommandKey key) noexcept;
    ResultCode ReadLogoSetting(CommandKey key, LogoSettingValue* value) noexcept;
    ResultCode ReadExtendedSetting(ExtendedLogoSetting* setting) noexcept;
    ResultCode GetTopLogoSetting(LogoSettingValue* value) noexcept;
    ResultCode GetBottomLogoSetting(LogoSettingValue* value) noexcept;
    // Setting 100 and every selected logo setting; carries on after failures
    // and returns the last one.
    ResultCode ReadPaperCutSetting(AutoCutLogoSetting* setting, uint16_t* value) noexcept;

    // Setting writes.
    ResultCode WriteLogoSetting(const AutoCutLogoSetting* setting) noexcept;
    ResultCode ClearLogosAndWriteValue(uint16_t value) noexcept;
    ResultCode ClearLogoSetting(int32_t selector) noexcept;
    ResultCode SendLogoSetCommand(CommandKey key, const LogoSettingValue& value) noexcept;
    ResultCode SendExtendedSetCommand(const ExtendedLogoSetting& setting) noexcept;

private:
    // Sends a logo request, collects its reply and decodes it with `decode`,
    // a CommandStatus from (reply, length).
    template <typename Decode>
    ResultCode AskLogoSetting(CommandKey key, Decode&& decode) noexcept;
    // Reads one logo into the caller's record; the bottom logo carries no line count.
    ResultCode GetLogoSetting(CommandKey key, LogoSettingValue* value) noexcept;
    // Sets (some key code non-zero) or clears (both zero) one logo.
    ResultCode WriteOneLogo(const LogoSettingValue& logo, CommandKey setKey, CommandKey clearKey, bool carriesLines,
                            bool* cleared) noexcept;
    ResultCode ResetPrintMode() noexcept;

    CRiloCustumValue customValues_;
    CRiloTopBottomLogoPrintSetting logos_;
};

}  // namespace autocut

#endif
